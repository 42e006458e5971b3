// The split send button: one face without entries, main and arrow parts with
// them, the drop-down above when it does not fit below, the bound command.
#include "panels/widgets/kyexcomboboxbuttonwidget.h"

#include "kyextestutil.h"

#include "hoxel/kcommand.h"
#include "mralite/kapplication.h"
#include "mralite/klitemenu.h"
#include "mralite/klitemenucontrol.h"
#include "mralite/kstylecontrol.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>

namespace {
// Sends the event straight to the widget and returns only after it has been handled. A press that
// opens a menu therefore comes back when that menu has closed, which the menu tests rely on.
void press(QWidget *w, const QPoint &at, QEvent::Type type = QEvent::MouseButtonPress)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void click(QWidget *w, const QPoint &at)
{
    press(w, at);
    press(w, at, QEvent::MouseButtonRelease);
}
const std::vector<MenuListInfo> kEntries = {{7, "Continue", ""}, {9, "Insert", "insert_icon"}};
} // namespace

TEST(ComboboxButton, WithoutEntriesTheWholeFaceTriggersTheCommand)
{
    KTriggerCommand command;
    // Has to come before the button is built, since the first check is about the text taken over
    // at binding.
    command.setText("Send");
    KYexComboboxButtonWidget button(&command, nullptr);
    // The text the command had when it was bound is drawn from the start.
    EXPECT_EQ(button.text(), QStringLiteral("Send"));
    QSignalSpy ran(&command, &KCommand::triggered);
    button.resize(120, 32);
    button.show();
    EXPECT_EQ(button.buttonRect(), QRect(0, 0, 120, 32));
    EXPECT_TRUE(button.arrowRect().isNull());
    // With entries, x = 110 would fall on the arrow part, columns 102 to 118 of 120. Here it
    // belongs to the face and runs the command.
    click(&button, QPoint(110, 16));
    EXPECT_EQ(ran.count(), 1);
    // A press on the main part, then a move, still triggers on release inside it.
    press(&button, QPoint(10, 10));
    press(&button, QPoint(20, 12), QEvent::MouseMove);
    press(&button, QPoint(20, 12), QEvent::MouseButtonRelease);
    EXPECT_EQ(ran.count(), 2);

    // The command's state and text reach the button; a disabled button ignores the mouse.
    command.setText("Go");
    // Disabling the command disables the button through the binding; the test never calls
    // setEnabled() on the button itself.
    command.setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.text(), QStringLiteral("Go"));
    click(&button, QPoint(10, 10));
    EXPECT_EQ(ran.count(), 2);
    command.setVisible(false);
    EXPECT_FALSE(button.isVisible());
}

TEST(ComboboxButton, PartsFollowResizesAndListChanges)
{
    KYexComboboxButtonWidget button(nullptr, nullptr);
    button.setMenuList(kEntries);
    button.resize(120, 32);
    button.show();
    // The arrow part takes columns 102 to 118 and leaves the last one free. The main part is 102
    // wide, columns 0 to 101, so the two meet without a gap or an overlap.
    EXPECT_EQ(button.arrowRect(), QRect(119 - 17, 0, 17, 32));
    EXPECT_EQ(button.buttonRect(), QRect(0, 0, 120 - 17 - 1, 32));
    button.resize(200, 40);
    EXPECT_EQ(button.arrowRect(), QRect(199 - 17, 0, 17, 40));
    EXPECT_EQ(button.buttonRect().width(), 200 - 17 - 1);
    // Clearing the list gives the whole face back to the main part at once, without another
    // resize.
    button.clearMenuList();
    EXPECT_EQ(button.buttonRect(), QRect(0, 0, 200, 40));
    EXPECT_TRUE(button.arrowRect().isNull());
}

TEST(ComboboxButton, ArrowOpensTheMenuBelowOrAboveAndHandsBackTheEntry)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect avail = screen->availableGeometry();
    for (const bool nearBottom : {false, true}) {
        SCOPED_TRACE(nearBottom);
        KYexComboboxButtonWidget button(nullptr, nullptr);
        button.setWindowFlags(Qt::FramelessWindowHint);
        button.setMenuList(kEntries);
        button.setMenuWidth(140);
        // Near the bottom the button ends 9 pixels above the edge of the available area, too
        // little for the gap of 4 and a menu of two entries, so the menu has to go above.
        button.setGeometry(avail.left() + 50, nearBottom ? avail.bottom() - 40 : avail.top() + 50, 120, 32);
        button.show();
        QList<MenuListInfo> chosen;
        QObject::connect(&button, &KYexComboboxButtonWidget::onMenuClicked,
                         [&](const MenuListInfo &e) { chosen << e; });
        QRect menuGeometry;
        int actions = 0;
        bool iconless = false;
        bool pressedWhileOpen = false;
        // The script acts as the user while the menu is open. Everything the checks need from the
        // menu is copied out here, as it no longer exists once press() has returned. It must also
        // close the menu.
        klitemenu::setShowScript([&](KLiteMenu *menu) {
            menuGeometry = menu->geometry();
            actions = menu->actions().size();
            iconless = menu->actions().value(0)->icon().isNull();
            pressedWhileOpen = button.isPressed();
            EXPECT_EQ(menu->dropShadowType(), 2);
            EXPECT_GE(menu->minimumWidth(), 140);
            // Picks the second entry, so the id handed back has to be 9; a button that always
            // returned its first entry would give 7.
            menu->actions().value(1)->trigger();
            menu->close();
        });
        press(&button, QPoint(button.arrowRect().center()));
        EXPECT_EQ(KApplication::mouseEnterWidget(), &button);
        // Stops the test here if nothing was chosen, because the lines below read chosen[0].
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen[0].id, 9);
        EXPECT_EQ(chosen[0].text, QStringLiteral("Insert"));
        EXPECT_EQ(actions, 2);
        EXPECT_TRUE(iconless);
        EXPECT_TRUE(pressedWhileOpen);
        EXPECT_FALSE(button.isPressed());
        // Both gaps are 4 pixels, measured from the button's top left corner. QRect::bottom() is
        // the last row inside the menu, hence the + 1 above the button; below it, the button's
        // height of 32 is added.
        const QPoint top = button.mapToGlobal(QPoint(0, 0));
        if (nearBottom)
            EXPECT_EQ(menuGeometry.bottom() + 1, top.y() - 4);
        else
            EXPECT_EQ(menuGeometry.top(), top.y() + 32 + 4);
        EXPECT_EQ(klitemenu::shownMenus().last(), nullptr); // deleted after it closed
    }
}

TEST(ComboboxButton, ArrowPressWhileTheMenuIsOpenOnlyResets)
{
    KYexComboboxButtonWidget button(nullptr, nullptr);
    button.setMenuList(kEntries);
    button.resize(120, 32);
    button.show();
    QCursor::setPos(button.mapToGlobal(button.arrowRect().center()));
    QApplication::processEvents(); // the move the cursor makes goes first
    int opened = 0;
    klitemenu::setShowScript([&](KLiteMenu *menu) {
        // Guards against recursion: a second menu would run this script again and press again. It
        // is closed at once, and the count of 2 then fails the last check.
        if (++opened > 1) {
            menu->close();
            return;
        }
        button.repaint(); // the open menu shows the arrow part pressed
        EXPECT_TRUE(button.isMenuShown());
        // This press arrives while the first one is still being handled, inside its open menu. It
        // may only clear the pressed state and must not open another menu.
        press(&button, button.arrowRect().center());
        EXPECT_FALSE(button.isPressed());
        menu->close();
    });
    press(&button, button.arrowRect().center());
    EXPECT_EQ(opened, 1);
}

TEST(ComboboxButton, FaceColoursFollowTheStateAndTheTheme)
{
    const QString cls = QStringLiteral("KText2TextContentComboboxButton");
    // Each state gets a colour of its own, so a sampled pixel tells which theme value was used.
    kstylecontrol::setThemeValue(cls, "background", QColor(Qt::blue));
    kstylecontrol::setThemeValue(cls, "background-disable", QColor(Qt::gray));
    kstylecontrol::setThemeValue(cls, "background-hover", QColor(Qt::green));
    kstylecontrol::setThemeValue(cls, "splitter", QColor(Qt::yellow));
    kstylecontrol::setThemeValue(cls, "splitter-disable", QColor(Qt::black));
    const struct
    {
        bool entries;
        bool enabled;
        bool hovered;
        QColor face;     // in the main part
        bool splitter;   // a splitter line between the parts
    } cases[] = {
        {false, true, false, Qt::blue, false},
        {false, true, true, Qt::green, false},
        {true, true, false, Qt::blue, true},
        {true, false, false, Qt::gray, true},
        {true, true, true, Qt::green, false}, // the hovered part, no splitter
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << c.enabled << c.hovered);
        KYexComboboxButtonWidget button(nullptr, nullptr);
        button.setThemeClass(cls);
        if (c.entries)
            button.setMenuList(kEntries);
        button.resize(120, 32);
        button.setEnabled(c.enabled);
        button.show();
        // The cursor goes either into the main part or far away from the button. The events have
        // to run before the picture is taken, or the hover state would still be the old one.
        QCursor::setPos(c.hovered ? button.mapToGlobal(QPoint(20, 16)) : QPoint(5000, 5000));
        QApplication::processEvents();
        const QImage face = button.grab().toImage();
        EXPECT_EQ(face.pixelColor(20, 16), c.face);
        // Samples the last column of the main part, where the splitter is drawn: column 101 with
        // entries. Without entries it is column 119, which must show the plain face colour.
        const QColor line = face.pixelColor(button.buttonRect().right(), 16);
        if (c.splitter)
            EXPECT_NE(line, c.face);
        else
            EXPECT_EQ(line, c.face);
    }
}
