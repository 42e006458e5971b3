// The native survey card: its events, score groups, heights, text limit,
// closing rules, scaled style sheet and flow layout.
#include "usage/survey/disablebutton.h"
#include "usage/survey/flowlayout.h"
#include "usage/survey/knpsdialog.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitewidgets.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kstylecontrol.h"
#include "mralite/kxapplication.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {
using Fields = QHash<QString, QString>;

// Gives the newest card event, or an empty set of fields when none was posted, so a missing event
// shows up as a failed comparison and not as a crash.
Fields lastCard()
{
    const auto events = kmxqinfoc::control::eventsNamed("oversea_feature_nps");
    return events.isEmpty() ? Fields() : events.last().fields;
}

// Builds one card on a visible 1200 x 800 main window for each test. The tests find the card's
// widgets by object name and read the results back from the posted events.
class NpsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = new KxMainWindow;
        window->resize(1200, 800);
        window->show();
        // Main window events reach the card when it is the current main window.
        kxApp->setCurrentMainWindow(window);
        dialog = new KNPSDialog(window);
    }
    void TearDown() override
    {
        // The card may already have deleted itself; the QPointer is then null and the delete does
        // nothing. The application's current window is cleared before the window is destroyed, so
        // it isn't left pointing at a dead object.
        delete dialog.data();
        kxApp->setCurrentMainWindow(nullptr);
        delete window;
    }
    // All score buttons share one object name, so the score is read from their "id" property. An
    // unknown score gives null, which score() would dereference.
    QPushButton *scoreButton(int score)
    {
        for (QPushButton *b : dialog->findChildren<QPushButton *>("score_btn"))
            if (b->property("id").toInt() == score)
                return b;
        return nullptr;
    }
    // The tests address a box by its place in this list. Box 0 is reported as "negative_1" for a
    // low score, so the reported number is the index plus one.
    QList<QCheckBox *> boxes() { return dialog->findChildren<QCheckBox *>("checkbox"); }
    DisableButton *submit() { return dialog->findChild<DisableButton *>(); }
    void score(int s) { scoreButton(s)->click(); }

    KxMainWindow *window = nullptr;
    // A QPointer, because the card deletes itself after closing: the tests wait for it to become
    // null.
    QPointer<KNPSDialog> dialog;
};
} // namespace

TEST_F(NpsDialogTest, ShownAndClosedBeforeAScore)
{
    const auto shown = kmxqinfoc::control::eventsNamed("oversea_feature_nps");
    // SetUp constructs the card without calling show() on it, so this event comes from the
    // construction itself.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].fields, (Fields{{"feature", "ai_slides_2"}, {"item", "feedback_popup"}, {"action", "show"},
                                      {"point", "null"}, {"options", "null"}, {"options_contents", "null"},
                                      {"feedback_contents", "null"}}));
    EXPECT_EQ(shown[0].probability, 1u);
    dialog->findChild<QPushButton *>("close_btn")->click();
    EXPECT_EQ(lastCard().value("item"), QString("feedback_close_p1"));
    EXPECT_EQ(lastCard().value("action"), QString("click"));
    EXPECT_EQ(lastCard().value("point"), QString("null"));
    EXPECT_EQ(lastCard().value("feedback_contents"), QString("null"));
    // The deletion comes after the click has returned, so it has to be waited for.
    ASSERT_TRUE(kyextest::waitFor([&] { return dialog.isNull(); })); // deletes itself
}

TEST_F(NpsDialogTest, ScoreGroupsKeepOrClearTheOptions)
{
    // isVisibleTo() tells whether the label would show if the card did. isVisible() would be false
    // for every child here, as the card itself isn't shown.
    EXPECT_FALSE(dialog->findChild<QLabel *>("desc_lb")->isVisibleTo(dialog));
    score(3);
    EXPECT_EQ(dialog->score(), 3);
    EXPECT_EQ(boxes().size(), 8);
    EXPECT_EQ(boxes()[0]->text(), QString("Missing content"));
    EXPECT_EQ(boxes()[7]->text(), QString("Other"));
    boxes()[0]->setChecked(true);
    boxes()[2]->setChecked(true);
    score(5); // same group: kept
    EXPECT_TRUE(boxes()[0]->isChecked());
    EXPECT_TRUE(submit()->enabledLook());
    EXPECT_TRUE(dialog->findChild<QLabel *>("expression_lb")->styleSheet().contains("cry.svg"));
    score(8); // another group: cleared
    EXPECT_FALSE(boxes()[0]->isChecked());
    EXPECT_TRUE(dialog->findChild<QLabel *>("expression_lb")->styleSheet().contains("laugh.svg"));
    boxes()[1]->setChecked(true);
    // Score 9 has no options: the boxes are hidden and also unchecked, so the tick made under 8
    // can't end up in the submitted reasons.
    score(9);
    EXPECT_FALSE(boxes()[1]->isChecked());
    EXPECT_FALSE(boxes()[1]->isVisibleTo(dialog));
    EXPECT_TRUE(dialog->findChild<QLabel *>("expression_lb")->styleSheet().contains("love.svg"));
    EXPECT_EQ(dialog->findChild<QTextEdit *>("textedit")->placeholderText(), QString("How could we make it even better?"));
    dialog->findChild<QTextEdit *>("textedit")->setPlainText("more colours");
    submit()->click();
    // After a score, an empty choice is reported as "0" and an empty string. Before a score the
    // same fields hold the text "null".
    EXPECT_EQ(lastCard(), (Fields{{"feature", "ai_slides_2"}, {"item", "feedback_submit"}, {"action", "click"},
                                  {"point", "9"}, {"options", "0"}, {"options_contents", ""},
                                  {"feedback_contents", "more colours"}}));
}

TEST_F(NpsDialogTest, SubmittedReasonsAndCloseAfterAScore)
{
    score(3);
    boxes()[0]->setChecked(true);
    boxes()[2]->setChecked(true);
    score(5);
    submit()->click();
    // "options" is the number of ticked boxes and "options_contents" their keys. Boxes 0 and 2
    // give 2 and "negative_1,negative_3", and they survive the change from 3 to 5.
    EXPECT_EQ(lastCard().value("options"), QString("2"));
    EXPECT_EQ(lastCard().value("options_contents"), QString("negative_1,negative_3"));
    EXPECT_EQ(lastCard().value("point"), QString("5"));
    EXPECT_EQ(kmxqinfoc::control::eventsNamed("oversea_feature_nps").size(), 2); // one way out only
}

TEST_F(NpsDialogTest, HeightsFollowTheScore)
{
    score(8);
    // The card is 490 high plus whatever the option rows need when wrapped at a width of 460.
    // Score 9 hides the options, which leaves 490.
    const int options = dialog->optionsLayout()->heightForWidth(460);
    EXPECT_GT(options, 0);
    EXPECT_EQ(dialog->height(), 490 + options);
    score(9);
    EXPECT_EQ(dialog->height(), 490);
}

TEST_F(NpsDialogTest, EarlySubmitDoesNothingAndTextStopsAt500)
{
    // A real mouse click goes through the button's event handling, unlike click(). Without a score
    // it must neither close the card nor post anything, so the one event counted below is the
    // "show" from construction.
    QTest::mouseClick(submit(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isNull());
    EXPECT_EQ(kmxqinfoc::control::eventsNamed("oversea_feature_nps").size(), 1);
    EXPECT_TRUE(submit()->styleSheet().startsWith("background:#B3CCFD"));

    score(2);
    QTextEdit *edit = dialog->findChild<QTextEdit *>("textedit");
    QString pasted;
    // The letters run through the alphabet, so text cut at the wrong place would differ from the
    // first 500 characters.
    for (int i = 0; i < 600; ++i)
        pasted += QChar('a' + i % 26);
    edit->insertPlainText(pasted);
    EXPECT_EQ(edit->toPlainText(), pasted.left(500));
    // Typing into a full field drops the characters just before the cursor: the typed ones.
    QTextCursor cursor = edit->textCursor();
    // Inserting "XY" at 10 makes 502 characters. The two before the cursor, at 10 and 11, are
    // removed again, so the old text is back, and the cursor ends up at 500, not at 10.
    cursor.setPosition(10);
    edit->setTextCursor(cursor);
    edit->insertPlainText("XY");
    EXPECT_EQ(edit->toPlainText(), pasted.left(500));
    EXPECT_EQ(edit->textCursor().position(), 500);
}

TEST_F(NpsDialogTest, FlowLayoutWrapsItsItems)
{
    QWidget host;
    // No margin, 10 between the items of a row and 5 between rows, as the sizes below show.
    auto *layout = new FlowLayout(&host, 0, 10, 5);
    for (int i = 0; i < 5; ++i) {
        auto *w = new QWidget(&host);
        w->setFixedSize(100, 20);
        layout->addWidget(w);
    }
    EXPECT_TRUE(layout->hasHeightForWidth());
    // Five items need 5 * 100 + 4 * 10 = 540, so they fit in one row.
    EXPECT_EQ(layout->heightForWidth(1000), 20);
    // Two items take 210 and a third would need 320, so 230 gives rows of two, two and one.
    EXPECT_EQ(layout->heightForWidth(230), 20 + 5 + 20 + 5 + 20); // two in a row
    // The minimum is the size of one item, as the layout can wrap down to one per row.
    EXPECT_EQ(layout->minimumSize(), QSize(100, 20));
    EXPECT_EQ(layout->itemAt(5), nullptr);
    EXPECT_EQ(layout->takeAt(-1), nullptr);
    layout->setGeometry(QRect(0, 0, 230, 100));
    // The third item starts the second row, at 20 + 5 = 25.
    EXPECT_EQ(layout->itemAt(2)->geometry().topLeft(), QPoint(0, 25));
}

TEST_F(NpsDialogTest, TheMainWindowClosesTheCard)
{
    struct Case
    {
        const char *name;
        std::function<void(KxMainWindow *)> act;
        bool closes;
    };
    // Moving or a moderate resize keeps the card open. A window 690 wide or 550 high closes it, as
    // do hiding, closing and the host's own event 32798.
    const Case cases[] = {
        {"moved", [](KxMainWindow *w) { w->move(40, 40); QEvent e(QEvent::Move); QCoreApplication::sendEvent(w, &e); }, false},
        {"large", [](KxMainWindow *w) { w->resize(1000, 700); }, false},
        {"narrow", [](KxMainWindow *w) { w->resize(690, 700); }, true},
        {"low", [](KxMainWindow *w) { w->resize(1000, 550); }, true},
        {"hidden", [](KxMainWindow *w) { w->hide(); }, true},
        {"closed", [](KxMainWindow *w) { QCloseEvent e; QCoreApplication::sendEvent(w, &e); }, true},
        {"host event", [](KxMainWindow *w) { QEvent e(QEvent::Type(32798)); QCoreApplication::sendEvent(w, &e); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left the window small or hidden, which would affect the new
        // card.
        window->resize(1200, 800);
        window->show();
        // Reset before the new card is built, so its "show" event counts: one event means still
        // open, two mean shown and closed.
        kmxqinfoc::control::reset();
        delete dialog.data();
        dialog = new KNPSDialog(window);
        dialog->show();
        c.act(window);
        QCoreApplication::processEvents();
        const auto events = kmxqinfoc::control::eventsNamed("oversea_feature_nps");
        if (c.closes) {
            ASSERT_EQ(events.size(), 2);
            EXPECT_EQ(events.last().fields.value("item"), QString("feedback_close_p1"));
            EXPECT_TRUE(kyextest::waitFor([&] { return dialog.isNull(); }));
        } else {
            EXPECT_EQ(events.size(), 1);
            EXPECT_FALSE(dialog.isNull());
        }
    }
}

TEST_F(NpsDialogTest, PlacedAtTheBottomRightWithAScaledStyleSheet)
{
    dialog->updateNPSViewport();
    const QRect frame = window->frameGeometry();
    const QPoint p = window->mapToGlobal(frame.topLeft());
    // The offset uses the size of background(), not that of the dialog, plus 30 pixels on both
    // axes.
    EXPECT_EQ(dialog->pos(), QPoint(p.x() + frame.width() - dialog->background()->width() - 30,
                                    p.y() + frame.height() - dialog->background()->height() - 30));
    EXPECT_TRUE(dialog->styleSheet().contains("border-radius: 8px"));
    // The scale is set before the card is built. At 1.5 a radius of 8 becomes 12, a font of 14
    // becomes 21 and a width of 500 becomes 750.
    kstylecontrol::setDpiScale(1.5);
    KNPSDialog scaled(window);
    EXPECT_TRUE(scaled.styleSheet().contains("border-radius: 12px"));
    EXPECT_TRUE(scaled.styleSheet().contains("font-size: 21px"));
    EXPECT_EQ(scaled.background()->width(), 750);
    // The scale is shared by the whole process, so it is put back for the tests that follow.
    kstylecontrol::setDpiScale(1.0);
}
