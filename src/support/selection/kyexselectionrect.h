#pragma once
// Where the user's selection lies on the screen, in screen pixels, so that
// floating boxes can place themselves beside it. The texts that decide what
// is measured are those of the given view's own selection, and points become
// pixels at the dots per inch of the screen that shows the view's window.
#include "yexcore/kyexselectionapi.h"

#include <QLine>
#include <QRect>

// dpi / 72 × points × zoom / 100; dpi 0 stands for the primary screen's
// logical dots per inch.
double pointsToScreenPixels(double points, double zoom, double dpi = 0);
// The box of the view's selection: the shape when it shows no text of its
// own (empty, or only its prompt), else the selected characters, else the
// frame's whole text; group members are measured themselves.
QRect selectionScreenRect(IUnknown *view);
// The box of the view's selection: the selected range itself (a group as a
// whole); the whole text of a table cell or SmartArt.
QRect viewSelectionScreenRect(IUnknown *view);
// viewSelectionScreenRect of the active view as a line from its top-left to
// its bottom-right pixel; (0, 0, 0, 0) without active view.
QLine activeSelectionScreenRect();
