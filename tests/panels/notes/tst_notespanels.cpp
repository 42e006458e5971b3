// The notes box's panels: the range chip's size and the button over it, the
// button hidden while the first line is out of view, the progress logo by
// skin, and the result panel's drop-down and quit question.
#include "notesboxtestenv.h"

#include "panels/notes/kxbackbuttonscenarios.h"
#include "panels/notes/kyexsliderangecomboboxcommand.h"
#include "panels/widgets/ktext2texttextedit.h"
#include "panels/widgets/kyextextobjectedit.h"

#include "mralite/klitelabel.h"
#include "mralite/kstylecontrol.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>

using namespace notestest;

namespace {
// The panels are built directly, without a run of the box, under a plain widget that serves as
// their parent. They are created with new and never deleted by the tests, because that parent
// deletes its children.
class NotesPanelsTest : public NotesBoxFixture
{
protected:
    void SetUp() override
    {
        NotesBoxFixture::SetUp();
        parent = std::make_unique<QWidget>(window.get());
        parent->resize(900, 600);
        parent->show();
    }
    void TearDown() override
    {
        // The widget is also a child of the window. It goes before the base class cleans up, since
        // a window destroyed first would delete it and leave the unique_ptr with a dangling
        // pointer.
        parent.reset();
        kstylecontrol::setDarkSkin(false);
        NotesBoxFixture::TearDown();
    }
    std::unique_ptr<QWidget> parent;
};
} // namespace

TEST_F(NotesPanelsTest, TheChipFollowsItsLabelAndTheButtonFollowsTheChip)
{
    openDeck(QJsonArray{slide("One")});
    auto *edit = new KNotesEditWidget(parent.get(), doc.get());
    edit->show();
    edit->applyDefaultInstruction();
    ASSERT_TRUE(edit->rangeButton()->isVisible());
    // The expected widths are measured with the editor's own font, so they hold on machines with
    // different fonts.
    const QFontMetricsF metrics(edit->textEdit()->getEdit()->font());
    const QString shortLabel = QStringLiteral("p1");
    // The exact formula applies to labels up to 65 wide, so the test first makes sure that its
    // short label is one of them.
    ASSERT_LE(metrics.horizontalAdvance(shortLabel), 65);
    const QString longLabel = QStringLiteral("a label much wider than the chip may show");
    // The chip is 38 wider than its label up to 103 = 38 + 65. A label 12 wide gives 50, and the
    // long one stops at 103.
    EXPECT_DOUBLE_EQ(edit->chip()->sizeForLabel(shortLabel).width(), 38 + metrics.horizontalAdvance(shortLabel));
    EXPECT_DOUBLE_EQ(edit->chip()->sizeForLabel(longLabel).width(), 103);
    EXPECT_DOUBLE_EQ(edit->chip()->sizeForLabel(longLabel).height(), 28);
    emit edit->rangeCommand()->sigSelectedTextChange(longLabel);
    EXPECT_EQ(edit->rangeText(), longLabel);
    emit edit->chip()->sigSizeChange(QSizeF(103, 28));
    // The button is derived from the chip's size, 4 narrower and 1 taller: 103 by 28 becomes 99 by
    // 29.
    EXPECT_EQ(edit->rangeButton()->size(), QSize(99, 29));
    edit->onResetSlideRangeBtnState(false);
    EXPECT_FALSE(edit->rangeButton()->isVisible());
    edit->onResetSlideRangeBtnState(true);
    EXPECT_TRUE(edit->rangeButton()->isVisible());
}

TEST_F(NotesPanelsTest, TheProgressLogoFollowsTheSkinAndTheTitleCounts)
{
    kstylecontrol::setDarkSkin(true);
    auto *loading = new KNotesLoadingWidget(parent.get());
    EXPECT_TRUE(loading->movieFile().endsWith("zep_ai_logo_black.gif"));
    // The panel already exists here, so it has to react to the change of skin and not just choose
    // its picture when it is built.
    kstylecontrol::setDarkSkin(false);
    EXPECT_TRUE(loading->movieFile().endsWith("zep_ai_loading.gif"));
    loading->setProgress(0, 7);
    loading->setDone(3);
    EXPECT_EQ(loading->titleText(),
              QCoreApplication::translate("KNotesLoadingWidget", "Generating comments %1/%2page...").arg(3).arg(7));
    // The button and Escape lead to the same signal, one each, which makes 2.
    QSignalSpy stop(loading, &KNotesLoadingWidget::sigStopBtnClicked);
    loading->stopButton()->click();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(loading, &esc);
    EXPECT_EQ(stop.count(), 2);
}

// The progress box grows with its title: the count is never cut by the stop button.
TEST_F(NotesPanelsTest, TheProgressTitleIsNeverCutByTheStopButton)
{
    auto *loading = new KNotesLoadingWidget(parent.get());
    // The panel starts at its smallest width, so the long count fits only if the panel grows with
    // it.
    loading->resize(loading->minimumWidth(), loading->height());
    loading->show();
    loading->setProgress(120, 120);
    // Layouts are normally recomputed by a later event; activating this one now makes the geometry
    // below current.
    loading->layout()->activate();
    auto *title = loading->findChild<KLiteLabel *>();
    ASSERT_NE(title, nullptr);
    EXPECT_GE(title->width(), title->sizeHint().width()) << title->text().toStdString();
    EXPECT_LE(title->geometry().right(), loading->stopButton()->geometry().left());
}

TEST_F(NotesPanelsTest, TheResultOffersReplacingOnlyForOldNotesAndAsksBeforeQuitting)
{
    auto *result = new KNotesCompletedWidget(parent.get());
    result->show();
    result->setReplaceChoice(false);
    EXPECT_TRUE(result->completeButton()->menuList().empty());
    result->setReplaceChoice(true);
    ASSERT_EQ(result->completeButton()->menuList().size(), 2u);
    QSignalSpy complete(result, &KNotesCompletedWidget::sigCompletedBtnClicked);
    QSignalSpy replace(result, &KNotesCompletedWidget::sigReplaceOldContentBtnClicked);
    QSignalSpy exit(result, &KNotesCompletedWidget::sigExitWidget);
    // Command 1 keeps the notes and 2 replaces the old ones; an unknown one such as 9 must raise
    // neither signal.
    for (int id : {1, 2, 9})
        result->onIdentificationCommand(MenuListInfo{id, QString(), QString()});
    EXPECT_EQ(complete.count(), 1);
    EXPECT_EQ(replace.count(), 1);
    // The spy's count adds up over both passes, so the cancelled question has to come first: 0
    // after it, then 1 after the confirmed one.
    for (bool confirm : {false, true}) {
        klitewidgets::setContentDialogScript([confirm](KLiteContentDlg *dlg) {
            dlg->button(confirm ? KLiteContentDlg::Confirm : KLiteContentDlg::Cancel)->click();
        });
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(result, &esc);
        EXPECT_EQ(exit.count(), confirm ? 1 : 0);
    }
    klitewidgets::setContentDialogScript(nullptr);
}

// The complete button's face holds its whole text, with and without its
// menu, in the skin's button font.
TEST_F(NotesPanelsTest, TheCompleteButtonHoldsItsWholeText)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    // A fixed font is set before the panel is built, so the measured text width does not hang on
    // the default font.
    kstylecontrol::setThemeFont(QStringLiteral("KGenerateNoteContentComboboxBtn"), QStringLiteral("text"), font);
    auto *result = new KNotesCompletedWidget(parent.get());
    result->show();
    for (bool oldNotes : {false, true}) {
        SCOPED_TRACE(oldNotes ? "with its menu" : "without a menu");
        result->setReplaceChoice(oldNotes);
        KYexComboboxButtonWidget *button = result->completeButton();
        // The text is measured with the font the face really uses, and the rectangle compared is
        // that of the face without the menu part.
        const int text = QFontMetrics(button->faceFont()).horizontalAdvance(button->text());
        EXPECT_GT(button->buttonRect().width(), text) << button->text().toStdString();
        EXPECT_EQ(button->height(), 24);
    }
}

// The AI hint of the result panel keeps its fixed width: a hint wider than it
// is drawn cut with an ellipsis inside the label, and the whole hint is its tool tip.
TEST_F(NotesPanelsTest, TheResultHintFitsItsWidthAndKeepsTheWholeHintInItsToolTip)
{
    auto *result = new KNotesCompletedWidget(parent.get());
    result->show();
    KLiteLabel *hint = nullptr;
    // The panel has several labels, so the hint is picked by its theme class.
    for (KLiteLabel *label : result->findChildren<KLiteLabel *>())
        if (label->themeClass() == QLatin1String("KTextNumLabel"))
            hint = label;
    ASSERT_TRUE(hint);
    const QString whole = hint->text();
    // If the hint fitted, nothing would be cut and the checks below would prove nothing.
    ASSERT_GT(hint->fontMetrics().horizontalAdvance(whole), hint->width()) << "the hint is wider than its label";
    EXPECT_LE(hint->fontMetrics().horizontalAdvance(hint->displayedText()), hint->contentsRect().width());
    EXPECT_TRUE(hint->displayedText().endsWith(QChar(0x2026))) << hint->displayedText().toStdString();
    // Without its last character, the ellipsis, the drawn text must be an unchanged beginning of
    // the whole hint.
    EXPECT_TRUE(whole.startsWith(hint->displayedText().chopped(1)));
    EXPECT_EQ(hint->toolTip(), whole);
}
