// The choice drop-down menu: list and menu sizes, rows and eliding, keys
// that wrap with one row current, clicks in single and multiple mode, Tab
// back to the editor, one custom row, staying on screen.
#include "editortestutil.h"

#include "editor/choice/kchoicemenu.h"

#include "mralite/klitelineeditor.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QLineEdit>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>

using namespace editortest;

namespace {
// Sizes are design pixels at 100 %: the screen's DPI is the base one.
const bool s_baseDpi = (qputenv("QT_FONT_DPI", "96"), true);

QVector<KChoiceItem> numbered(int count)
{
    QVector<KChoiceItem> out;
    for (int i = 0; i < count; ++i)
        out.append(KChoiceItem{QStringLiteral("item %1").arg(i), 0});
    return out;
}

void click(KScrollableMenu *list, int pressRow, int releaseRow)
{
    QMouseEvent press(QEvent::MouseButtonPress, list->rowRect(pressRow).center(), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, list->rowRect(releaseRow).center(), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
}
} // namespace

TEST(ChoiceMenu, SevenRowsFitTheEighthAddsAScrollBar)
{
    struct Case
    {
        int rows;
        int height;
        bool scroll;
    };
    for (const Case &c : {Case{1, 24, false}, Case{7, 192, false}, Case{8, 192, true}, Case{20, 192, true}}) {
        KChoiceMenu menu(true, nullptr);
        menu.setItems(numbered(c.rows), {});
        EXPECT_EQ(menu.list()->height(), c.height) << c.rows;
        EXPECT_EQ(menu.list()->needsScrollBar(), c.scroll) << c.rows;
        const int base = qMax(164, menu.list()->sizeHint().width() + 16);
        EXPECT_EQ(menu.width(), base + (c.scroll ? menu.list()->verticalScrollBar()->sizeHint().width() : 0)) << c.rows;
        EXPECT_GE(menu.width(), 164);
    }
}

TEST(ChoiceMenu, RowsAreAtLeast148WideAndLongTextsAreElided)
{
    KChoiceMenu menu(true, nullptr);
    const QString longText(60, QLatin1Char('w'));
    menu.setItems({KChoiceItem{QStringLiteral("a"), 0}, KChoiceItem{longText, 0}}, {});
    const QFontMetricsF metrics(menu.list()->font());
    const qreal u = metrics.horizontalAdvance(QChar(0x4E2D));
    EXPECT_EQ(menu.list()->row(0)->sizeHint(), QSize(148, 24));
    EXPECT_NE(menu.list()->row(1)->shownText(), longText);
    EXPECT_TRUE(menu.list()->row(1)->shownText().endsWith(QChar(0x2026)));
    EXPECT_EQ(menu.list()->row(1)->sizeHint().width(), int(8 + 32 + 16 * u));
}

// Exactly one row is current (and drawn as such) after every key, at both
// ends: Up on the first row wraps to the last, Down on the last to the first;
// keys the list does not handle leave the current row where it is.
TEST(ChoiceMenu, UpAndDownWrapAroundWithExactlyOneRowCurrent)
{
    const auto hoveredRows = [](KScrollableMenu *list) {
        QList<int> rows;
        for (int i = 0; i < list->rowCount(); ++i) {
            if (list->row(i)->isHovered())
                rows << i;
        }
        return rows;
    };
    struct Step
    {
        int key;
        int current;
    };
    struct Case
    {
        int rows;
        QVector<Step> steps;
    };
    const Case cases[] = {
        {3, {{Qt::Key_Up, 2}, {Qt::Key_Up, 1}, {Qt::Key_Up, 0}, {Qt::Key_Up, 2}, {Qt::Key_Down, 0}, {Qt::Key_Down, 1},
             {Qt::Key_Down, 2}, {Qt::Key_Down, 0}, {Qt::Key_PageDown, 0}, {Qt::Key_End, 0}, {Qt::Key_Up, 2},
             {Qt::Key_PageUp, 2}, {Qt::Key_Home, 2}, {Qt::Key_Down, 0}}},
        {1, {{Qt::Key_Up, 0}, {Qt::Key_Down, 0}, {Qt::Key_PageUp, 0}, {Qt::Key_Up, 0}}},
        // Past a scrolled list's ends.
        {9, {{Qt::Key_Up, 8}, {Qt::Key_Down, 0}, {Qt::Key_Up, 8}, {Qt::Key_Up, 7}, {Qt::Key_PageDown, 7},
             {Qt::Key_Down, 8}, {Qt::Key_Down, 0}}},
    };
    for (const Case &c : cases) {
        KChoiceMenu menu(false, nullptr);
        menu.setItems(numbered(c.rows), {});
        KScrollableMenu *list = menu.list();
        EXPECT_EQ(list->currentRow(), 0) << c.rows; // the first row starts current
        EXPECT_EQ(hoveredRows(list), QList<int>{0}) << c.rows;
        for (int i = 0; i < c.steps.size(); ++i) {
            press(&menu, c.steps[i].key);
            EXPECT_EQ(list->currentRow(), c.steps[i].current) << c.rows << " rows, step " << i;
            EXPECT_EQ(hoveredRows(list), QList<int>{c.steps[i].current}) << c.rows << " rows, step " << i;
        }
    }
    // The mouse moves the current row too; the keys go on from there.
    KChoiceMenu menu(false, nullptr);
    menu.setItems(numbered(3), {});
    menu.show();
    KScrollableMenu *list = menu.list();
    QMouseEvent move(QEvent::MouseMove, list->rowRect(1).center(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    EXPECT_EQ(hoveredRows(list), QList<int>{1});
    press(&menu, Qt::Key_Up);
    EXPECT_EQ(hoveredRows(list), QList<int>{0});
    press(&menu, Qt::Key_Up);
    EXPECT_EQ(hoveredRows(list), QList<int>{2});
    // Leaving the list leaves no row current; Up then starts from the last.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list, &leave);
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_TRUE(hoveredRows(list).isEmpty());
    press(&menu, Qt::Key_Up);
    EXPECT_EQ(hoveredRows(list), QList<int>{2});
    press(&menu, Qt::Key_Down);
    EXPECT_EQ(hoveredRows(list), QList<int>{0});
}

TEST(ChoiceMenu, SingleModeClosesOnANewChoiceMultipleModeToggles)
{
    {
        KChoiceMenu menu(true, nullptr);
        menu.setItems(numbered(3), {1});
        menu.show();
        QSignalSpy changed(&menu, &KChoiceMenu::choiceChanged);
        click(menu.list(), 1, 1); // the checked row: nothing
        EXPECT_EQ(changed.count(), 0);
        EXPECT_TRUE(menu.isVisible());
        click(menu.list(), 0, 2); // pressed on one row, released on another
        EXPECT_EQ(changed.count(), 0);
        click(menu.list(), 2, 2);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(menu.selection(), QSet<int>{2});
        EXPECT_FALSE(menu.isVisible());
    }
    KChoiceMenu menu(false, nullptr);
    menu.setItems(numbered(3), {0});
    menu.show();
    QSignalSpy changed(&menu, &KChoiceMenu::choiceChanged);
    click(menu.list(), 2, 2);
    press(&menu, Qt::Key_Return); // toggles the current row (the first)
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(menu.selection(), QSet<int>{2});
    EXPECT_TRUE(menu.isVisible());
}

TEST(ChoiceMenu, TabClosesTheMenuAndReachesTheEditor)
{
    auto edit = shownEditor(R"([{"type":"text","placeholder":"a"},{"type":"text","placeholder":"b"}])");
    edit->moveCursorToObject(edit->textObjectAt(0));
    auto *menu = new KChoiceMenu(true, edit.get());
    menu->setItems(numbered(2), {});
    menu->show();
    QPointer<KChoiceMenu> guard(menu);
    press(menu, Qt::Key_Tab);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(kyextest::waitFor([&] { return edit->textCursor().position() == edit->textObjectAt(1)->position() + 1; }));
    if (guard)
        delete menu;
}

TEST(ChoiceMenu, OnlyOneCustomRowAndItsTextIsTheChoice)
{
    KChoiceMenu menu(false, nullptr);
    menu.setItems({KChoiceItem{QStringLiteral("a"), 0}, KChoiceItem{QStringLiteral("c1"), 1}, KChoiceItem{QStringLiteral("c2"), 1}},
                  {});
    EXPECT_EQ(menu.list()->rowCount(), 2);
    ASSERT_TRUE(menu.list()->customRow());
    EXPECT_EQ(menu.list()->customRow()->sizeHint(), QSize(148, 52));
    EXPECT_EQ(menu.customText(), QStringLiteral("c1"));
    EXPECT_EQ(menu.list()->customRow()->editor()->maxLength(), 100);
    QSignalSpy changed(&menu, &KChoiceMenu::choiceChanged);
    menu.list()->customRow()->editor()->setText(QStringLiteral("typed"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(menu.customText(), QStringLiteral("typed"));
    EXPECT_FALSE(menu.isCustomChecked());
    // Clicking into the line edit checks the custom row; Return closes the menu.
    menu.show();
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(menu.list()->customRow()->lineEdit(), &focus);
    EXPECT_TRUE(menu.isCustomChecked());
    EXPECT_EQ(changed.count(), 2);
    emit menu.list()->customRow()->returnPressed();
    EXPECT_FALSE(menu.isVisible());
}

TEST(ChoiceMenu, StaysInsideTheScreen)
{
    KChoiceMenu menu(true, nullptr);
    menu.setItems(numbered(3), {});
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    menu.move(screen.right() - 10, screen.bottom() - 10);
    menu.show();
    menu.resize(menu.width(), menu.height() + 1);
    EXPECT_TRUE(kyextest::waitFor([&] { return screen.contains(menu.geometry()); }));
}
