// The instruction box, its popup and the controller's window tracking.
#include "text2texttestenv.h"

#include "panels/gallery/kxyexaigcgalleryview.h"
#include "panels/instructions/kyexinstructionhelper.h"
#include "text2text/box/ktext2textaigcbox.h"
#include "panels/widgets/ktext2texttextedit.h"
#include "text2text/box/ktext2texteditwidget.h"
#include "panels/widgets/kxyexsendbutton.h"
#include "panels/widgets/kyextextobjectedit.h"

#include <QPushButton>

using t2ttest::clickAt;
using t2ttest::Text2TextFixture;

TEST_F(Text2TextFixture, InstructionTextTakesTheSelectionAsItsPreset)
{
    openDeck(QStringLiteral("Hello world. More"));
    // The 17 characters are the whole text, so the preset goes past the first sentence here.
    KYexSelectionControl::selectText(presentation.get(), 3, 0, 17);
    KText2TextAIGCBox box(window.get(), {}, nullptr);
    EXPECT_EQ(box.contentPresetText(), "Hello world. More");
    // The selection goes into the field behind a "#", as if the instruction had been written that
    // way; an instruction without the field comes back as plainly parsed.
    EXPECT_EQ(box.adaptInstruction(QString::fromUtf8("Rewrite [!选中内容] now"), "Rewrite"),
              KYexInstructionHelper::parseInstructionContent(QString::fromUtf8("Rewrite [!选中内容#Hello world. More] now")));
    EXPECT_EQ(box.adaptInstruction("No field", "Rewrite"), KYexInstructionHelper::parseInstructionContent("No field"));
    // Only the frame selected: its first sentence.
    KYexSelectionControl::selectShapes(presentation.get(), {3});
    KText2TextAIGCBox frameBox(window.get(), {}, nullptr);
    EXPECT_EQ(frameBox.contentPresetText(), "Hello world");
}

// Markup characters in the selection stay text of the selection object: they
// neither close it, nor open parts, nor reach other parts of the instruction.
TEST_F(Text2TextFixture, TheSelectionGoesWholeIntoTheSelectionObject)
{
    struct Case
    {
        const char *instruction;
        const char *selection;
        int selectionPart; // index of the part that takes the selection; -1: none
    };
    // The text between fields counts as parts of its own: "Use [(tone)单选{calm,bold}] on [!选中内容]"
    // gives "Use ", the choice, " on " and the selection, which therefore has index 3.
    const Case cases[] = {
        {"Rewrite [!选中内容] now", "a]b[c#d{e,f}g", 1},
        {"Rewrite [!选中内容] now", "[!x] [(p)单选{a,b}]", 1},
        {"Use [(tone)单选{calm,bold}] on [!选中内容]", "x] y, z", 3},
        {"Set [tone#calm] for [!选中内容] in [(size)多选{s,m}]", "#]{,}", 3},
        {"Write about [topic] now", "x] y", -1},
        {"No field", "x]", -1},
    };
    for (const Case &c : cases) {
        const QString instruction = QString::fromUtf8(c.instruction), selection = QString::fromUtf8(c.selection);
        SCOPED_TRACE((instruction + " / " + selection).toStdString());
        openDeck(selection);
        ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, 0, selection.size()));
        KText2TextAIGCBox box(window.get(),
                              {{"TextData", QVariantList{QVariantMap{{"item_content", instruction}}}}, {"Title", "T"}},
                              nullptr);
        ASSERT_EQ(box.contentPresetText(), selection);
        // Parsed without the selection, which is then added to the finished part. Putting
        // "a]b[c#d{e,f}g" into the string first would expose its brackets to the parser and spoil
        // the expected value.
        QJsonArray expected = KYexInstructionHelper::parseInstructionContent(instruction);
        if (c.selectionPart >= 0) {
            QJsonObject part = expected.at(c.selectionPart).toObject();
            // A wrong index in the table stops the test here instead of changing another part.
            ASSERT_EQ(part.value("type").toString(), "dynamic_selection");
            part.insert("text", part.value("text").toString() + "#" + selection);
            // at() gave a copy, so the changed part has to be put back into the array.
            expected.replace(c.selectionPart, part);
        }
        EXPECT_EQ(box.adaptInstruction(instruction, "T"), expected);
        // What the input holds and hands to the controller: the same parts.
        const QJsonArray held = box.input()->objectEdit()->getJsonData();
        ASSERT_EQ(held.size(), expected.size());
        for (int i = 0; i < held.size(); ++i) {
            EXPECT_EQ(held.at(i).toObject().value("type"), expected.at(i).toObject().value("type")) << i;
            EXPECT_EQ(held.at(i).toObject().value("text"), expected.at(i).toObject().value("text")) << i;
        }
    }
}

TEST_F(Text2TextFixture, BoxLoadsItsInstructionAndAsksBeforeDiscardingChanges)
{
    openDeck();
    // On the heap and held weakly, because the box deletes itself once it has quit.
    QPointer<KText2TextAIGCBox> box = new KText2TextAIGCBox(
        window.get(), {{"TextData", QVariantList{QVariantMap{{"item_content", "Make it shorter"}}}},
                       {"Title", "Shorten"}, {"function_code", "yex_generate_text_shorter"}}, nullptr);
    EXPECT_TRUE(box->hasScenario());
    EXPECT_FALSE(box->isModified());
    EXPECT_TRUE(box->input()->objectEdit()->sendButton()->isEnabled());
    QSignalSpy starts(box.data(), &KText2TextAIGCBox::sigStartGenerate);
    box->entryGeneratingState();
    ASSERT_EQ(starts.count(), 1);
    EXPECT_EQ(starts[0][1].toString(), "yex_generate_text_shorter");
    EXPECT_EQ(starts[0][0].toString(), box->contentData().value("plainText").toString());

    // textCursor() returns a copy, yet inserting through it edits the document itself, which is
    // what marks the box as modified.
    box->input()->objectEdit()->getEdit()->textCursor().insertText(" please");
    ASSERT_TRUE(box->isModified());
    int asked = 0;
    // Must be in place before askQuit(), whose question it answers with Cancel. It holds a
    // reference to the local counter, hence the reset further down.
    klitewidgets::setContentDialogScript([&asked](KLiteContentDlg *d) {
        ++asked;
        d->button(KLiteContentDlg::Cancel)->click();
    });
    box->askQuit();
    EXPECT_EQ(asked, 1);
    // Cancel leaves the box open and ends the asking, so a later askQuit() can start afresh.
    EXPECT_FALSE(box->isClosing());
    EXPECT_FALSE(box->isQuitAsking());
    klitewidgets::setContentDialogScript({});
    box->input()->resetInput(true);
    box->askQuit();
    EXPECT_TRUE(box->isClosing());
    // Deferred deletion normally waits for the event loop, which does not run here; without this
    // call the pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box);
}

TEST_F(Text2TextFixture, SelectionInstructionWithoutSelectionCannotBeSent)
{
    openDeck();
    // Cleared by hand, so the result does not depend on what openDeck leaves selected.
    KYexSelectionControl::clearSelection(presentation.get());
    KText2TextAIGCBox box(window.get(), {{"ContainSelectionContent", true}}, nullptr);
    EXPECT_FALSE(box.input()->objectEdit()->sendButton()->isEnabled());
    EXPECT_EQ(box.input()->objectEdit()->sendButton()->toolTip(), "This instruction needs to be checked and used.");
}

TEST_F(Text2TextFixture, ChipClickTogglesThePopupWhichOpensAboveWithoutRoomBelow)
{
    openDeck();
    KText2TextAIGCBox box(window.get(), {}, nullptr);
    box.show();
    box.onHitScenarios();
    ASSERT_TRUE(box.popup());
    EXPECT_TRUE(box.popup()->isVisible());
    box.onHitScenarios();
    EXPECT_FALSE(box.popup()->isVisible());
    // Near the window's bottom the popup goes above the input.
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    // Puts the middle of the box on the window's bottom edge, so a popup 300 high has no room
    // below. The check wants the popup's top above that middle.
    box.move(box.pos().x(), area.bottom() - box.height() / 2);
    box.popup()->resize(200, 300);
    EXPECT_LT(box.popupPosition().y(), box.mapToGlobal(QPoint(0, 0)).y() + box.height() / 2);
}

TEST_F(Text2TextFixture, OutsideClicksCloseTheBoxOrAreRefusedByTheDialog)
{
    openDeck();
    open({{"Title", "Free"}});
    ASSERT_EQ(box->currentPage(), 0);
    QPointer<KText2TextAIGCBox> aigc = box->aigcBox();
    ASSERT_TRUE(aigc);
    // A running animation could still move the box after the positions for the clicks are taken.
    ASSERT_TRUE(kyextest::waitFor([&] { return aigc->isVisible() && !aigc->isAnimating(); }));
    // Five pixels in from the bottom left corner of the window, clear of the box and the dialog,
    // which are both moved to 600, 100.
    const QPoint outside = window->mapToGlobal(QPoint(5, window->height() - 5));
    aigc->move(window->mapToGlobal(QPoint(600, 100)));
    // A click on the box itself keeps it.
    clickAt(window.get(), aigc->mapToGlobal(aigc->rect().center()));
    EXPECT_TRUE(aigc && !box->isClosing());
    // The result page: outside clicks are swallowed with a toast.
    box->switchPage(1);
    KText2TextGeneratingDlg *dlg = box->generatingDlg();
    ASSERT_TRUE(kyextest::waitFor([&] { return dlg->isVisible(); }));
    dlg->move(window->mapToGlobal(QPoint(600, 100)));
    dlg->startGenerating({{"plainText", "x"}});
    // Emptied first, so the text read after the click belongs to that click.
    klitewidgets::clearToasts();
    clickAt(window.get(), outside);
    EXPECT_EQ(toastText(), "AI content is being generated, please wait patiently");
    // The last piece of the answer, followed by the end of its display: isGenerating() must be
    // false before the second click, since the toast text depends on it.
    dlg->appendText("done", true);
    dlg->contentWidget()->finishTextView();
    ASSERT_FALSE(dlg->isGenerating());
    box->plainToast()->hide(); // a shown toast is not replaced
    clickAt(window.get(), outside);
    EXPECT_EQ(toastText(), "AI has generated new content, please confirm first.");
    EXPECT_TRUE(dlg->isVisible());
    // Back on the box page an outside click closes.
    box->switchPage(0);
    ASSERT_TRUE(kyextest::waitFor([&] { return aigc && aigc->isVisible() && !aigc->isAnimating(); }));
    clickAt(window.get(), outside);
    // The click may have destroyed the controller already, so the pointer is tested before it is
    // asked.
    EXPECT_TRUE(!box || box->isClosing());
}
