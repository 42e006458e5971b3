// The slide-range choice of the notes input and the custom range editor:
// page lists accepted and refused on a deck of seven slides, the validator,
// the options, a press outside the popup.
#include "notesboxtestenv.h"

#include "panels/notes/knoteseditwidget.h"
#include "panels/notes/kyexeditrangewidget.h"
#include "panels/notes/kyexsliderangecomboboxcommand.h"

#include "mralite/klitelabel.h"
#include "mralite/klitelineeditor.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>

using namespace notestest;

namespace {
// Gives each test a deck of seven slides and one range command with its popup. The command and
// popup are held as raw pointers, and TearDown deletes neither by name: it only resets the parent
// widget both were made with.
class SlideRangeTest : public NotesBoxFixture
{
protected:
    void SetUp() override
    {
        NotesBoxFixture::SetUp();
        QJsonArray slides;
        // The deck ends at page 7, so in the cases below "8" is the first page number past the
        // end.
        for (int i = 1; i <= 7; ++i)
            slides.append(slide(QString("S%1").arg(i)));
        openDeck(slides);
        // This widget has two owners, the unique_ptr and its Qt parent, the window. TearDown
        // resets it before the base fixture is torn down, because a child deleted first leaves its
        // parent's list and is not deleted a second time.
        parent = std::make_unique<QWidget>(window.get());
        command = new KYexSlideRangeComboboxCommand(parent.get(), parent.get(), doc.get());
        popup = command->createPopupWidget(parent.get());
    }
    void TearDown() override
    {
        parent.reset();
        NotesBoxFixture::TearDown();
    }
    QString tr(const char *text) const
    {
        // Looks the text up in the command's own translation context, so the expected labels hold
        // with or without a loaded translation.
        return QCoreApplication::translate("KYexSlideRangeComboboxCommand", text);
    }
    std::unique_ptr<QWidget> parent;
    KYexSlideRangeComboboxCommand *command = nullptr;
    QWidget *popup = nullptr;
};
} // namespace

TEST_F(SlideRangeTest, PageListsAreAcceptedOrRefusedOnEnter)
{
    QSignalSpy labels(command, &KYexSlideRangeComboboxCommand::sigSelectedTextChange);
    command->onCustomBtnClicked();
    EXPECT_EQ(command->rangeMode(), 4);
    const struct
    {
        const char *text;
        std::set<int> slides; // empty: refused
    } cases[] = {
        {"1,2,4", {1, 2, 4}}, {"3-5", {3, 4, 5}}, {"1,3-5,7", {1, 3, 4, 5, 7}}, {"8", {}}, {"0", {}}, {"5-3", {}},
        {"3-3", {}},          {"1,,2", {}},       {",1", {}},                    {"1-", {}}, {"1,", {}}, {"", {}},
    };
    for (const auto &c : cases) {
        // Cleared for each case, so the count of one below belongs to this Enter alone. A refused
        // text also sends one label change.
        labels.clear();
        command->customInput()->setText(QString::fromUtf8(c.text));
        command->onCustomInputFinished();
        const bool ok = !c.slides.empty();
        ASSERT_EQ(labels.count(), 1) << c.text;
        // An accepted "3-5" is shown between the two translated words, while a refused text falls
        // back to the "assign slide" label.
        EXPECT_EQ(labels.at(0).at(0).toString(), ok ? tr("the") + c.text + tr("page") : tr("assign slide")) << c.text;
        EXPECT_EQ(KYexSlideRangeComboboxCommand::isWarningStyle(command->customInput()), !ok) << c.text;
        // isHidden() tells whether the label itself was hidden, so the check does not need the
        // popup to be on the screen.
        EXPECT_EQ(!command->invalidLabel()->isHidden(), !ok) << c.text;
        EXPECT_EQ(command->customText(), ok ? QString::fromUtf8(c.text) : QString()) << c.text;
        // Three outcomes: an accepted text gives exactly its pages, a refused one gives none, and
        // for the empty text the selection is left unchecked.
        if (ok)
            EXPECT_EQ(command->selectedSlides(), c.slides) << c.text;
        else if (*c.text)
            EXPECT_TRUE(command->selectedSlides().empty()) << c.text;
    }
}

TEST_F(SlideRangeTest, TheValidatorRefusesLettersAndSpacesAndTurnsFullWidthCommas)
{
    KxYexSlideRangeLineEditValidator validator;
    const struct
    {
        QString in;
        QValidator::State state;
        QString out;
    } cases[] = {
        {"", QValidator::Acceptable, ""},
        {"1,3-5", QValidator::Acceptable, "1,3-5"},
        {QString::fromUtf8("1，2"), QValidator::Acceptable, "1,2"},
        {"1a", QValidator::Invalid, "1a"},
        {"1 2", QValidator::Invalid, "1 2"},
    };
    for (const auto &c : cases) {
        // validate() takes the text by reference and may rewrite it, as it does with the
        // full-width comma, so it works on a copy.
        QString input = c.in;
        int pos = 0;
        EXPECT_EQ(validator.validate(input, pos), c.state) << c.in.toStdString();
        EXPECT_EQ(input, c.out);
        // A refusal moves the position to the end of the text: for "1a" it becomes 2.
        if (c.state == QValidator::Invalid)
            EXPECT_EQ(pos, input.length());
    }
}

TEST_F(SlideRangeTest, AllSlidesClearsTheCustomTextAndCurrentSlideFollowsTheView)
{
    command->onCustomBtnClicked();
    // A custom range is applied first, so the emptiness checked after the switch to all slides is
    // a real change.
    command->customInput()->setText("2-3");
    command->onCustomInputFinished();
    ASSERT_EQ(command->customText(), QStringLiteral("2-3"));
    command->onAllSlideBtnClicked();
    EXPECT_EQ(command->rangeMode(), 2);
    EXPECT_TRUE(command->customText().isEmpty());
    EXPECT_TRUE(command->customInput()->text().isEmpty());
    EXPECT_EQ(command->selectedSlides(), (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(command->allButton()->isChecked());
    EXPECT_FALSE(command->customButton()->isChecked());
    command->onCurrentSlideBtnClicked();
    EXPECT_EQ(command->selectedSlides().size(), 1u);
}

TEST_F(SlideRangeTest, APressOutsideThePopupAppliesAValidTextOrCloses)
{
    // Each pass builds its own button, list and command, so the text applied in the first pass
    // cannot show up in the second.
    for (bool valid : {true, false}) {
        auto *button = new KYexSlideRangeButton(parent.get());
        auto *list = new KListCommand(parent.get(), parent.get());
        auto *cmd = new KYexSlideRangeComboboxCommand(parent.get(), parent.get(), doc.get());
        list->addSubCommand(cmd);
        button->setDefaultCommand(list);
        button->popupChildWidget();
        // A guarded pointer, since closing may delete the popup or just hide it; the check after
        // the press accepts both.
        QPointer<KPopupWidgetEx> open = button->openPopup();
        ASSERT_TRUE(open && open->isVisible());
        cmd->onCustomBtnClicked();
        // "1-2" is typed but not finished, so only the press can apply it. "9" lies past the seven
        // slides and is finished beforehand, which leaves the popup in its warning state.
        cmd->customInput()->setText(valid ? "1-2" : "9");
        if (!valid)
            cmd->onCustomInputFinished(); // the invalid label shows
        cmd->customInput()->innerEdit()->setFocus();
        open->activateWindow();
        QApplication::setActiveWindow(open);
        // Focus asked for in an inactive window takes hold only once the window is active, so it
        // is set again after the activation.
        cmd->customInput()->innerEdit()->setFocus();
        const QPoint far = open->mapToGlobal(QPoint(-50, -50));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(-50, -50), QPointF(far), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The press goes straight to the popup's filter with the main window as the watched
        // object. True means that the filter consumes it.
        EXPECT_TRUE(cmd->popupWidget()->eventFilter(window.get(), &press));
        // No event loop runs here, so objects waiting for deleteLater() go only when these events
        // are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(open.isNull() || !open->isVisible()) << valid;
        EXPECT_EQ(cmd->customText(), valid ? QStringLiteral("1-2") : QString());
    }
}

TEST_F(SlideRangeTest, TheRangeEditorAppliesAnAcceptedListAndCloses)
{
    const struct
    {
        const char *text;
        bool ok;
    } cases[] = {{"1,3-5,7", true}, {"8", false}, {"", false}};
    for (const auto &c : cases) {
        auto *editor = new KYexEditRangeWidget(parent.get(), doc.get());
        // Turns null when the editor deletes itself, which is how the test tells a closed editor
        // from one that stays open.
        QPointer<KYexEditRangeWidget> alive(editor);
        editor->show();
        QSignalSpy applied(editor, &KYexEditRangeWidget::sigCustomSlideRangeApply);
        QSignalSpy selected(editor, &KYexEditRangeWidget::sigSelectedChanged);
        editor->input()->setText(c.text);
        editor->onCustomInputFinished();
        EXPECT_EQ(applied.count(), c.ok ? 1 : 0) << c.text;
        EXPECT_EQ(selected.count(), c.ok ? 1 : 0);
        if (c.ok)
            EXPECT_EQ(selected.at(0).at(0).value<std::set<int>>(), (std::set<int>{1, 3, 4, 5, 7}));
        // The signal counts are read before this step, because an accepting editor is gone after
        // it, and its spies have nothing left to watch.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(alive.isNull(), c.ok) << c.text;
        if (alive) {
            EXPECT_TRUE(alive->input()->property("warning").toBool());
            EXPECT_FALSE(alive->invalidLabel()->isHidden());
            // A refusing editor stays open with its warning, so it is deleted here before the next
            // case.
            delete alive.data();
        }
    }
}
