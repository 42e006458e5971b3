/*
 * Checks how the selection in a presentation becomes a rectangle on the screen. A helper opens the
 * fixture with a fixed origin, zoom and resolution, a test selects something, and the measured
 * rectangle is compared with one worked out from the bounds in points by expected(). The two
 * measuring functions agree for a plain text box but differ inside a group. The later tests change
 * the resolution, put a second presentation in front, or take away what is needed to measure, so
 * the setup from openPlaced() has to come first.
 */
#include "docfixtures/selectionfixture.h"

#include "support/selection/kyexselectionrect.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonDocument>

#include <cmath>

namespace {

// The two coordinates differ and neither is zero, so an origin that is left out or has x and y
// swapped changes the result.
const QPoint kOrigin(10, 20);

// The screen rectangle of a box in points at 96 dots per inch and 100 %.
QRect expected(const QRectF &points, double dpi = 96, QPoint origin = kOrigin)
{
    // A point is 1/72 inch, so 96 dpi gives 4/3 pixel per point and 144 dpi gives 2.
    const double k = dpi / 72.0;
    QRect r;
    // The origin is added before the cut, while width and height are cut on their own and not
    // taken from the right and bottom edges. The box (100, 200, 150, 40) at 96 dpi gives left 143,
    // top 286 (from 286.67), width 200 and height 53 (from 53.33).
    r.setLeft(int(std::trunc(points.left() * k + origin.x())));
    r.setTop(int(std::trunc(points.top() * k + origin.y())));
    r.setWidth(int(std::trunc(points.width() * k)));
    r.setHeight(int(std::trunc(points.height() * k)));
    return r;
}

KComPtr<IKPresentation> openPlaced()
{
    KComPtr<IKPresentation> p = openSelectionFixture();
    KYexSelectionControl::setScreenOrigin(p.get(), kOrigin);
    KYexSelectionControl::setZoom(p.get(), 100);
    KYexSelectionControl::setScreenDpi(p.get(), 96, 96); // the window shows on a 96-dpi screen
    return p;
}

// Goes through the presentation's own first window, counted from 1, so the result does not depend
// on which presentation is in front.
KComPtr<IKView> viewOf(IKPresentation *p)
{
    KComPtr<IKDocumentWindows> windows;
    KComPtr<IKDocumentWindow> window;
    KComPtr<IKView> view;
    p->getWindows(windows.put());
    windows->getItem(1, window.put());
    window->getView(view.put());
    return view;
}

} // namespace

TEST(SelectionRect, PointsToPixels)
{
    // 72 points are one inch, so the result is the resolution scaled by the zoom: 96 * 50 / 100 =
    // 48.
    EXPECT_DOUBLE_EQ(pointsToScreenPixels(72, 100, 96), 96.0);
    EXPECT_DOUBLE_EQ(pointsToScreenPixels(72, 50, 96), 48.0);
    EXPECT_DOUBLE_EQ(pointsToScreenPixels(72, 100, 144), 144.0);
    // without a resolution: the primary screen's
    const double primary = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    EXPECT_DOUBLE_EQ(pointsToScreenPixels(72, 100), primary);
}

TEST(SelectionRect, WhatIsMeasured)
{
    KComPtr<IKPresentation> p = openPlaced();
    KComPtr<IKView> view = activeHostView();
    KComPtr<IKShape> box3 = shapeAt(p.get(), 1, 3);
    KComPtr<IKTable> table;
    KComPtr<IKShape> cell;
    shapeAt(p.get(), 1, 8)->getTable(table.put());
    // Row 2, column 1 is the cell that the caret case below selects.
    table->getCellShape(2, 1, cell.put());
    struct Case
    {
        const char *name;
        // Runs only when its case has its turn, so each selection replaces the one before; the
        // expected rectangles are already computed while the array is built.
        std::function<bool()> select;
        QRectF first;  // selectionScreenRect
        QRectF second; // viewSelectionScreenRect
    };
    // Text decides what is measured: an empty box counts with its frame, a box with text with the
    // bounds of that text. Only the group case separates the two functions: the first gives the
    // member's 150 x 50, the second the 300 x 100 area around it.
    const Case cases[] = {
        {"an empty text box as a whole", [&] { return KYexSelectionControl::selectShapes(p.get(), {4}); },
         QRectF(100, 200, 150, 40), QRectF(100, 200, 150, 40)},
        {"a word of a text box", [&] { return KYexSelectionControl::selectText(p.get(), 3, 6, 5); },
         KYexSelectionControl::textBounds(box3.get(), 6, 5), KYexSelectionControl::textBounds(box3.get(), 6, 5)},
        {"a text box with text, no characters", [&] { return KYexSelectionControl::selectShapes(p.get(), {3}); },
         KYexSelectionControl::textBounds(box3.get(), 0, -1), KYexSelectionControl::textBounds(box3.get(), 0, -1)},
        {"a caret in a table cell", [&] { return KYexSelectionControl::selectTableCells(p.get(), 8, 2, 2, 1, 1); },
         KYexSelectionControl::textBounds(cell.get(), 0, -1), KYexSelectionControl::textBounds(cell.get(), 0, -1)},
        {"an empty shape in a group", [&] { return KYexSelectionControl::selectShapes(p.get(), {30}); },
         QRectF(400, 150, 150, 50), QRectF(400, 100, 300, 100)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A failed selection has to end the test, otherwise the previous case's selection would be
        // measured.
        ASSERT_TRUE(c.select());
        EXPECT_EQ(selectionScreenRect(view.get()), expected(c.first));
        EXPECT_EQ(viewSelectionScreenRect(view.get()), expected(c.second));
    }
    // a placeholder that only shows its prompt is measured as a whole by the first variant
    ASSERT_TRUE(KYexSelectionControl::selectText(p.get(), 13, 0, 0));
    EXPECT_EQ(selectionScreenRect(view.get()), expected(QRectF(300, 460, 300, 40)));
    // fractions are cut: 200 pt is 266.67 px
    EXPECT_EQ(expected(QRectF(100, 200, 150, 40), 96, QPoint()).top(), 266);
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {4}));
    KYexSelectionControl::setScreenOrigin(p.get(), QPoint());
    EXPECT_EQ(selectionScreenRect(view.get()), QRect(133, 266, 200, 53));
    // The line holds the corner points with QRect's inclusive right and bottom: 133 + 200 - 1 =
    // 332 and 266 + 53 - 1 = 318.
    const QLine line = activeSelectionScreenRect();
    EXPECT_EQ(line, QLine(133, 266, 332, 318));
}

TEST(SelectionRect, TheWindowsOwnScreenAndView)
{
    KComPtr<IKPresentation> p = openPlaced();
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {4}));
    KYexSelectionControl::setScreenDpi(p.get(), 144, 144);
    EXPECT_EQ(selectionScreenRect(activeHostView().get()), expected(QRectF(100, 200, 150, 40), 144, QPoint(10, 20)));
    // a window that states no resolution: that of the screen it shows on
    KYexSelectionControl::setScreenDpi(p.get(), 0, 0);
    const double screenDpi = QGuiApplication::screenAt(QPoint(10, 20))->logicalDotsPerInchX();
    EXPECT_EQ(selectionScreenRect(activeHostView().get()), expected(QRectF(100, 200, 150, 40), screenDpi));
    // Back to 96 dpi, because the checks below rely on the default resolution of expected().
    KYexSelectionControl::setScreenDpi(p.get(), 96, 96);

    // a second presentation in front: the first one's view is measured with its own texts
    QFile file(QStringLiteral(KYEX_DOC_FIXTURE_DIR "/selection.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    KComPtr<IKPresentation> front = KYexHostControl::openPresentation(QJsonDocument::fromJson(file.readAll()).object());
    ASSERT_TRUE(front);
    // A word is selected here while the first presentation keeps shape 4 selected, so mixing up
    // the two would give the word's rectangle.
    ASSERT_TRUE(KYexSelectionControl::selectText(front.get(), 3, 6, 5));
    EXPECT_EQ(selectionScreenRect(viewOf(p.get()).get()), expected(QRectF(100, 200, 150, 40)));
    EXPECT_EQ(viewSelectionScreenRect(viewOf(p.get()).get()), expected(QRectF(100, 200, 150, 40)));
}

TEST(SelectionRect, NothingToMeasure)
{
    KComPtr<IKPresentation> p = openPlaced();
    KYexSelectionControl::clearSelection(p.get());
    EXPECT_EQ(selectionScreenRect(activeHostView().get()), QRect());
    // These are the corners of a null QRect, whose right and bottom are -1. After the reset at the
    // end the same function gives four zeros instead, so there are two forms of an empty result.
    EXPECT_EQ(activeSelectionScreenRect(), QLine(0, 0, -1, -1));
    EXPECT_EQ(selectionScreenRect(nullptr), QRect());
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {4}));
    // Shape 4 is selected, so the empty rectangle comes from the failed zoom call alone; no
    // default zoom is put in its place.
    KYexHostControl::failCall(QStringLiteral("IKZoomHolder::getZoom"), E_FAIL, 1);
    EXPECT_EQ(viewSelectionScreenRect(activeHostView().get()), QRect());
    KYexHostControl::reset();
    EXPECT_EQ(activeSelectionScreenRect(), QLine(0, 0, 0, 0));
}
