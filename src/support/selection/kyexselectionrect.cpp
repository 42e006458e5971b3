/*
 * Works out where the selection lies on the screen. startMeasure collects the window, zoom,
 * resolution, origin and first shape; each public function then chooses a box in points from the
 * shapes, the selected characters or the frame's text, and toScreen converts it to pixels. The two
 * view functions choose the box by different rules. Failure gives an empty QRect.
 */
#include "support/selection/kyexselectionrect.h"

#include "transport/shared/kyexhostqueries.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectiontext.h"

#include "mra/kcomptr.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

using namespace kyexselection;

namespace {

struct Box
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

// The reads stop at the first failure, so on false the box may be partly filled and must not be
// used.
bool rangeBox(IKShapeRangeEx *range, Box *box)
{
    return range && SUCCEEDED(range->getLeft(&box->left)) && SUCCEEDED(range->getTop(&box->top))
           && SUCCEEDED(range->getWidth(&box->width)) && SUCCEEDED(range->getHeight(&box->height));
}

// Bounds belong to the extended text interface, so a range that does not offer it has no box.
bool textBox(IKTextRange *range, Box *box)
{
    KComPtr<IKTextRangeEx> ex = KComPtr<IKTextRange>(range).query<IKTextRangeEx>();
    return ex && SUCCEEDED(ex->getBoundLeft(&box->left)) && SUCCEEDED(ex->getBoundTop(&box->top))
           && SUCCEEDED(ex->getBoundWidth(&box->width)) && SUCCEEDED(ex->getBoundHeight(&box->height));
}

bool frameBox(IKTextFrame *frame, Box *box)
{
    KComPtr<IKTextRange> text;
    return frame && SUCCEEDED(frame->getTextRange(text.put())) && text && textBox(text.get(), box);
}

// What both functions start from.
struct Measure
{
    KComPtr<IKDocumentWindowEx> window;
    KComPtr<IKSelection> selection;
    KComPtr<IKShapeRangeEx> range;
    KComPtr<IKShape> item;
    // Zoom is a percentage: 100 leaves sizes unchanged.
    float zoom = 100;
    double dpiX = 0;
    double dpiY = 0;
    // The origin is the screen pixel of point 0 on each axis, added to positions but not to sizes.
    int originX = 0;
    int originY = 0;
    int kind = 0;
    bool placeholderTable = false;
    bool placeholderSmartArt = false;

    bool tableOrSmartArt() const
    {
        return kind == kShapeTable || kind == kShapeSmartArt || placeholderTable || placeholderSmartArt;
    }
};

// Fills m step by step and may leave it partly filled on false. On true, the window, selection,
// range and first item are present and the kind has been read.
bool startMeasure(IUnknown *view, Measure *m)
{
    KComPtr<IKCoreView> coreView = KComPtr<IUnknown>(view).query<IKCoreView>();
    KComPtr<IUnknown> windowObject;
    if (!view || !coreView || FAILED(coreView->getWindowObject(windowObject.put())) || !windowObject)
        return false;
    m->window = windowObject.query<IKDocumentWindowEx>();
    KComPtr<IKZoomHolder> zoom = KComPtr<IUnknown>(view).query<IKZoomHolder>();
    if (!m->window || !zoom || FAILED(zoom->getZoom(&m->zoom)))
        return false;
    if (FAILED(m->window->pointsToScreenPixelsX(0, &m->originX)) || FAILED(m->window->pointsToScreenPixelsY(0, &m->originY)))
        return false;
    if (FAILED(m->window->getScreenDpi(&m->dpiX, &m->dpiY)) || m->dpiX <= 0 || m->dpiY <= 0)
        m->dpiX = m->dpiY = 0; // the primary screen's
    if (FAILED(m->window->getSelection(m->selection.put())) || !m->selection)
        return false;
    m->range = shapeRange(m->selection.get());
    m->item = rangeItem(m->range.get(), 1);
    if (!m->item)
        return false;
    bool ok = false;
    m->kind = rangeKind(m->range.get(), &ok);
    if (!ok)
        return false;
    // The two flags let tableOrSmartArt treat a table or SmartArt in a placeholder like one
    // standing alone.
    if (m->kind == kShapePlaceholder) {
        m->placeholderTable = shapeHas(m->item.get(), &IKShape::getHasTable);
        m->placeholderSmartArt = shapeHas(m->item.get(), &IKShape::getHasSmartArt);
    }
    return true;
}

QRect toScreen(const Measure &m, const Box &box)
{
    QRect r;
    // Left and top must be set before the size: in QRect, setLeft keeps the right edge and so
    // alters the width, while setWidth keeps the left edge. At 96 dpi and zoom 100, a left of 10
    // points with origin 200 gives 213.33, cut to 213.
    r.setLeft(int(std::trunc(pointsToScreenPixels(box.left, m.zoom, m.dpiX) + m.originX)));
    r.setTop(int(std::trunc(pointsToScreenPixels(box.top, m.zoom, m.dpiY) + m.originY)));
    r.setWidth(int(std::trunc(pointsToScreenPixels(box.width, m.zoom, m.dpiX))));
    r.setHeight(int(std::trunc(pointsToScreenPixels(box.height, m.zoom, m.dpiY))));
    return r;
}

// The box of the text of the frame of the selection's native range (its
// child range when it has one).
bool nativeFrameBox(IKSelection *selection, Box *box)
{
    KComPtr<IKShapeRangeEx> range = effectiveRange(selection);
    KComPtr<IKTextFrame> frame;
    return range && SUCCEEDED(range->getTextFrame(frame.put())) && frame && frameBox(frame.get(), box);
}

} // namespace

// A point is 1/72 inch: 36 points at 144 dpi and zoom 150 give 144 / 72 * 36 * 1.5 = 108 pixels. A
// dpi of 0 or less takes the primary screen's value, or 96 without a screen.
double pointsToScreenPixels(double points, double zoom, double dpi)
{
    if (dpi <= 0) {
        QScreen *screen = QGuiApplication::primaryScreen();
        dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    }
    return dpi / 72.0 * points * zoom / 100.0;
}

QRect selectionScreenRect(IUnknown *view)
{
    Measure m;
    if (!startMeasure(view, &m))
        return QRect();
    KComPtr<IKShapeRangeEx> range = m.range;
    KComPtr<IKShape> item = m.item;
    int child = KFALSE;
    // Inside a group the member is measured instead of the whole group. SmartArt is left out and
    // keeps the outer range.
    if (SUCCEEDED(m.selection->getHasChildShapeRange(&child)) && child == KTRUE && m.kind != kShapeSmartArt
        && !m.placeholderSmartArt) {
        KComPtr<IKShapeRangeEx> childRange;
        if (FAILED(m.selection->getChildShapeRange(childRange.put())) || !childRange)
            return QRect();
        range = childRange;
        item = rangeItem(range.get(), 1);
        if (!item)
            return QRect();
    }
    const QString selected = selectedCharacters(m.selection.get());
    QString whole;
    frameTextOf(m.selection.get(), whole);
    Box box;
    // Three cases: a shape with blank or preset text gives the shape's box, selected characters
    // give their own box, and otherwise the frame's text is measured. A text box holding "Hello"
    // gives the box of "ell" when that is selected. Tables and SmartArt skip the first case;
    // simplified() makes white space count as blank.
    if (!m.tableOrSmartArt() && (whole.simplified().isEmpty() || isPresetTextOf(item.get(), whole))) {
        if (!rangeBox(range.get(), &box))
            return QRect();
    } else if (!selected.simplified().isEmpty()) {
        KComPtr<IKTextRange> text;
        if (FAILED(m.selection->getSelectedTextRange(text.put())) || !text || !textBox(text.get(), &box))
            return QRect();
    } else if (!nativeFrameBox(m.selection.get(), &box)) {
        return QRect();
    }
    return toScreen(m, box);
}

// Differs from selectionScreenRect: the shape's box comes from the outer range, preset text counts
// as ordinary text, and tables and SmartArt use the frame's text even when characters are
// selected.
QRect viewSelectionScreenRect(IUnknown *view)
{
    Measure m;
    if (!startMeasure(view, &m))
        return QRect();
    Box box;
    if (!m.tableOrSmartArt()) {
        const QString selected = selectedCharacters(m.selection.get());
        QString whole;
        frameTextOf(m.selection.get(), whole);
        // The shape's box is used when there is no text at all; with text but no selected
        // characters, the first shape's whole text is measured.
        if (selected.simplified().isEmpty() && whole.simplified().isEmpty()) {
            if (!rangeBox(m.range.get(), &box))
                return QRect();
        } else if (selected.simplified().isEmpty()) {
            KComPtr<IKShapeEx> ex = m.item.query<IKShapeEx>();
            KComPtr<IKTextFrame> frame;
            if (!ex || FAILED(ex->getTextFrame2(frame.put())) || !frameBox(frame.get(), &box))
                return QRect();
        } else {
            KComPtr<IKTextRange> text;
            if (FAILED(m.selection->getTextRange(text.put())) || !text || !textBox(text.get(), &box))
                return QRect();
        }
    } else if (!nativeFrameBox(m.selection.get(), &box)) {
        return QRect();
    }
    return toScreen(m, box);
}

QLine activeSelectionScreenRect()
{
    IKApplication *core = hostCoreApplication();
    KComPtr<IKYexApplication> app = core ? KComPtr<IKApplication>(core).query<IKYexApplication>() : KComPtr<IKYexApplication>();
    KComPtr<IKView> view;
    if (!app || FAILED(app->getActiveView(view.put())) || !view)
        return QLine(0, 0, 0, 0);
    const QRect r = viewSelectionScreenRect(view.get());
    // The line carries two corners, not a position and size. QRect's right edge is left + width -
    // 1, so left 100 and width 50 end at 149. An empty QRect gives (0, 0) to (-1, -1), unlike the
    // all-zero line for a missing view.
    return QLine(r.topLeft(), r.bottomRight());
}
