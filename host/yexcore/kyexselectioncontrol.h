#pragma once
// Control side of the presentation core's selections and screen placement,
// for tests and the demo host (not part of the host-facing interface). The
// selection belongs to the window's current slide: going to another slide
// leaves nothing selected.
#include "yexcore/kyexcoreapi.h"

#include <QPoint>
#include <QRectF>
#include <QVector>

class KYexSelectionControl
{
public:
    // Selects shapes of the current slide: top-level shapes, or members of
    // one group (a child range). false when a shape is not on the slide.
    static bool selectShapes(IKPresentation *presentation, const QVector<uint32_t> &ids);
    // Edits the text of a shape with the characters [start, start + length)
    // selected (length 0: a caret).
    static bool selectText(IKPresentation *presentation, uint32_t shapeId, int start, int length);
    // A caret (or characters) in the cell (firstRow, firstColumn) of a table
    // with the selected cell block; rows and columns are 1-based and a caret
    // in one cell has lastRow == firstRow, lastColumn == firstColumn.
    static bool selectTableCells(IKPresentation *presentation, uint32_t tableId, int firstRow, int lastRow,
                                 int firstColumn, int lastColumn, int start = 0, int length = 0);
    // Edits the text of a SmartArt node (1-based).
    static bool selectSmartArtNode(IKPresentation *presentation, uint32_t shapeId, int node, int start,
                                   int length);
    static void clearSelection(IKPresentation *presentation);
    // Chooses slides in the slide list (1-based, in that order; none for an
    // empty list); the last becomes the current slide. Selecting a slide
    // through the host ends the choice. Sends type 27 (selection changed) to
    // the document's filters. false when an index is outside.
    static bool selectSlides(IKPresentation *presentation, const QVector<int> &indexes);
    // The slide list's insertion point (slides before the caret; 0: none).
    static void setInsertionPoint(IKPresentation *presentation, int position);
    // "shapes 3,4 in 10 text 0+5": what is selected, for assertions.
    static QString selectionText(IKPresentation *presentation);
    // The view-state value the application reports (-1: from the selection).
    static void setViewState(IKPresentation *presentation, int state);
    // Zoom in percent, the screen pixel of the slide's origin, and the
    // screen's dots per inch (0: those of the screen at the origin).
    static void setZoom(IKPresentation *presentation, float zoom);
    static void setScreenOrigin(IKPresentation *presentation, const QPoint &origin);
    static void setScreenDpi(IKPresentation *presentation, double dpiX, double dpiY);
    // What vrx::logicalDpiX/Y report (0: the primary screen's); negative
    // values stand for a screen that reports none.
    static void setLogicalDpi(double dpiX, double dpiY);
    // Global memory blocks not freed yet.
    static int liveMemoryBlocks();
    // The laid-out box of characters of a shape's text, in points (length
    // -1: to the end), as text ranges report it.
    static QRectF textBounds(IKShape *shape, int start, int length);
};
