// The instruction editor: objects laid down and kept in step with edits,
// the JSON array both ways, plain text and the clipboard, undo of object
// changes, keys, mouse, input method and painting around objects.
#include "editortestutil.h"

#include "editor/objects/klabelobject.h"
#include "editor/objects/klineeditobject.h"
#include "editor/objects/ktextobjectinterfaces.h"
#include "editor/plaintext/qplaintextdocumentlayout.h"

#include "mralite/kstylecontrol.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QInputMethodEvent>
#include <QJsonObject>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QSignalSpy>

using namespace editortest;
using Layout = ktextobjectedit::QPlainTextDocumentLayout;

namespace {
// In document positions, with one marker at either end of an object, "Write " takes 0 to 5, the
// field 6 to 12, " in " 13 to 16, the label 17 to 27 and " now" 28 to 31. The label is thus 1 + 9
// + 1 = 11 positions wide, the 11 used in tests below, so changing its text here breaks them.
const char *kTemplate = R"([
  {"type":"label","text":"Write "},
  {"type":"text","placeholder":"topic"},
  {"type":"label","text":" in "},
  {"type":"dynamic_selection","text":"the slide"},
  {"type":"label","text":" now"}])";

// QTextCursor::charFormat() reports the character before the cursor, so the cursor goes to pos + 1
// to read the one at pos. The const_cast is needed because QTextCursor takes a non-const document;
// nothing is written through it.
QTextCharFormat formatAt(const QTextDocument *doc, int pos)
{
    QTextCursor c(const_cast<QTextDocument *>(doc));
    c.setPosition(pos + 1);
    return c.charFormat();
}

// Gives null when object 0 is not a line edit, so it suits documents whose first object is a
// field, such as kTemplate.
KLineEditObject *field(KTextObjectEdit *edit)
{
    return qobject_cast<KLineEditObject *>(edit->textObjectAt(0));
}
} // namespace

TEST(TextObjectJson, ReadsEveryElementTypeAndWritesItBack)
{
    // In a shape, square brackets stand for an object's markers and the text between them is what
    // the object displays, be it value or placeholder.
    struct Case
    {
        const char *name;
        const char *input;
        const char *shape;
        const char *output; // null: the input
    };
    // The \n in these raw strings is a JSON escape that the JSON parser turns into a line feed.
    // Written back, a line break in a label comes out as U+2029, the character Qt keeps between
    // blocks. Fields left out of the input are filled in on output, as with the empty "text" and
    // "extra" of the first case.
    const Case cases[] = {
        {"label and a line edit with only a placeholder",
         R"([{"type":"label","text":"Hi "},{"type":"text","placeholder":"name"}])", "Hi [name]",
         R"([{"type":"label","text":"Hi "},{"type":"text","text":"","placeholder":"name","extra":{}}])"},
        {"choices keep their selected text, items, extra and placeholder",
         R"([{"type":"select","selectedText":"b","items":[{"item":"a"},{"item":"b"}],"extra":{"k":1},"placeholder":""},
             {"type":"select_checkbox","selectedText":"","items":[{"item":"x"}],"extra":{},"placeholder":"pick"}])",
         "[b][pick]", nullptr},
        {"a dynamic label writes its own text", R"([{"type":"dynamic_selection","text":"slide 2","extra":{"id":3}}])",
         "[slide 2]", nullptr},
        {"a choice whose items are all empty creates nothing",
         R"([{"type":"select","selectedText":"","items":[{"item":""},{"x":"y"}]}])", "", "[]"},
        {"a choice without selected text creates nothing", R"([{"type":"select","items":[{"item":"a"}]}])", "", "[]"},
        {"line feeds inside the type are dropped",
         R"([{"type":"sel\nect","selectedText":"","items":[{"item":"a\nb"}]}])", "[Please choose]",
         R"([{"type":"select","selectedText":"","items":[{"item":"ab"}],"extra":{},"placeholder":""}])"},
        {"line feeds in a label make lines, in a field's values they are dropped",
         R"([{"type":"label","text":"a\nb"},{"type":"text","text":"x\ny","placeholder":"p\nq"}])", "a\nb[xy]",
         R"([{"type":"label","text":"a\u2029b"},{"type":"text","text":"xy","placeholder":"pq","extra":{}}])"},
        {"unknown types, empty dynamic labels and non-objects are skipped",
         R"([{"type":"image"},{"type":"dynamic_selection","text":""},3,"x",{"text":"t"}])", "", "[]"},
    };
    for (const Case &c : cases) {
        // A new editor for every case keeps objects and undo steps of one case out of the next.
        auto edit = shownEditor(c.input);
        EXPECT_EQ(shape(edit.get()), QString::fromUtf8(c.shape)) << c.name;
        EXPECT_EQ(edit->toJsonArray(), jsonArray(c.output ? c.output : c.input)) << c.name;
    }
}

TEST(TextObjectJson, LeadingScenarioCharacterAndTypedTextBetweenObjects)
{
    auto edit = shownEditor(nullptr);
    // Put in through a bare cursor, the character is document text with no object behind it, so
    // the array stays empty although the document does not.
    edit->textCursor().insertText(QString(QChar::ObjectReplacementCharacter));
    EXPECT_EQ(edit->toJsonArray(), QJsonArray());
    edit->insertJsonObjects(jsonArray(R"([{"type":"text","placeholder":"a"},{"type":"text","placeholder":"b"}])"), {});
    // The character is at 0, [a] at 1 to 3 and [b] at 4 to 6, so this is 4: after the end marker
    // of the first field and before the start marker of the second. Text typed there must belong
    // to neither.
    const int between = edit->textObjectAt(1)->position();
    setCursor(edit.get(), between);
    type(edit.get(), QStringLiteral("mid"));
    EXPECT_EQ(shape(edit.get()), QString(QChar::ObjectReplacementCharacter) + QStringLiteral("[a]mid[b]"));
    // Three elements: the first field, the typed text as a label, the second field. The leading
    // character adds none.
    const QJsonArray out = edit->toJsonArray();
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out.at(1).toObject(), (QJsonObject{{"type", "label"}, {"text", "mid"}}));
    // Clearing keeps the scenario character and takes the objects with the rest.
    edit->clearExceptFirstObject();
    EXPECT_EQ(edit->document()->toRawText(), QString(QChar::ObjectReplacementCharacter));
    EXPECT_EQ(edit->textObjectCount(), 0);
    // One undo must bring back the object entries as well as the characters, otherwise the markers
    // would return with no objects for them.
    edit->undo();
    EXPECT_EQ(edit->textObjectCount(), 2);
}

TEST(TextObjectEdit, ObjectsStandOnTheirMarkersAndFollowEditsBeforeThem)
{
    // One-letter placeholders make each field three positions wide: start marker, letter, end
    // marker. [a] takes 0 to 2 and [b] 3 to 5.
    auto edit = shownEditor(R"([{"type":"text","placeholder":"a"},{"type":"text","placeholder":"b"},{"type":"label","text":" end"}])");
    ASSERT_EQ(edit->textObjectCount(), 2);
    KTextObject *first = edit->textObjectAt(0), *second = edit->textObjectAt(1);
    EXPECT_EQ(second->position(), first->position() + 3); // back to back
    EXPECT_EQ(edit->objectAt(second->position()), second);
    for (KTextObject *o : {first, second}) {
        EXPECT_EQ(Layout::kindOf(formatAt(edit->document(), o->position())), Layout::StartMarker);
        EXPECT_EQ(Layout::kindOf(formatAt(edit->document(), o->position() + 2)), Layout::EndMarker);
    }
    // Refused inside an object; nothing changes.
    auto *extra = new KLineEditObject(QStringLiteral("z"));
    const QString before = shape(edit.get());
    // Position 4 lies between the markers of [b]. A refused object stays with the caller, which is
    // why the test deletes it below.
    EXPECT_FALSE(edit->insertObject(extra, second->position() + 1));
    EXPECT_EQ(shape(edit.get()), before);
    delete extra;

    // Two characters typed at 0 move the fields from 0 and 3 to 2 and 5. The pointers taken
    // earlier stay good; just the positions they report change.
    setCursor(edit.get(), 0);
    type(edit.get(), QStringLiteral("xy"));
    EXPECT_EQ(first->position(), 2);
    EXPECT_EQ(second->position(), 5);
    // Selects the "x" from 0 to 1. Deleting it moves the first field from 2 to 1, and the undo
    // must move it back along with the text.
    setCursor(edit.get(), 1, 0);
    press(edit.get(), Qt::Key_Delete);
    EXPECT_EQ(first->position(), 1);
    EXPECT_EQ(shape(edit.get()), QStringLiteral("y[a][b] end"));
    edit->undo();
    EXPECT_EQ(first->position(), 2);
}

TEST(TextObjectEdit, LineEditTypingSignalsPlaceholderLengthsAndUndoesAsOneStep)
{
    auto edit = shownEditor(kTemplate);
    KLineEditObject *topic = field(edit.get());
    // The signal carries the position within the displayed text, the length taken out and the
    // length put in. Placeholder text counts as displayed text.
    QSignalSpy changes(topic, &KTextObject::displayTextChanged);
    edit->moveCursorToObject(topic);
    type(edit.get(), QStringLiteral("c"));
    ASSERT_EQ(changes.count(), 1);
    // The first letter replaces the whole placeholder: at 0, the 5 characters of "topic" go and 1
    // comes.
    EXPECT_EQ(changes.at(0), (QVariantList{0, 5, 1}));
    EXPECT_EQ(shape(edit.get()), QStringLiteral("Write [c] in [the slide] now"));
    press(edit.get(), Qt::Key_Backspace);
    ASSERT_EQ(changes.count(), 2);
    // Removing the last letter brings the placeholder back in the same change, so 1 character goes
    // and 5 come. The field counts as empty although it shows text.
    EXPECT_EQ(changes.at(1), (QVariantList{0, 1, 5}));
    EXPECT_TRUE(topic->isEmpty());
    // This single undo takes back both the removal of "c" and the return of the placeholder. With
    // two steps the field would be left for a moment with neither.
    edit->undo();
    EXPECT_EQ(topic->text(), QStringLiteral("c"));
    edit->undo();
    EXPECT_EQ(shape(edit.get()), QStringLiteral("Write [topic] in [the slide] now"));
    edit->redo();
    EXPECT_EQ(shape(edit.get()), QStringLiteral("Write [c] in [the slide] now"));
    // Backspace at the first character of the text changes nothing.
    topic->removeText(0, 0, false);
    EXPECT_EQ(topic->text(), QStringLiteral("c"));
}

TEST(TextObjectEdit, PlainTextThroughTheBaseClassUsesObjectsAndProviders)
{
    auto edit = shownEditor(kTemplate);
    // Callers that hold just the base type must get the same text as callers of the editor itself,
    // so the call goes through a base pointer.
    ktextobjectedit::QPlainTextEdit *base = edit.get();
    // The field gives its placeholder and the label gives "provided", not the "the slide" that it
    // displays. What is shown and what is exported are two different texts.
    EXPECT_EQ(base->toPlainText(), QStringLiteral("Write topic in provided now"));
    // This label was not inserted into an editor, and it answers with an empty string.
    KLabelObject label(QStringLiteral("x"));
    EXPECT_EQ(label.providedText(), QString());
    // Raw characters as they stand: a stray object character stays, block
    // and line separators become line feeds, a no-break space a space.
    const QString raw = QStringLiteral("a") + QChar(0x2029) + QChar(0x00A0) + QChar(0x2028) + QChar(0xFFFC);
    // Replacement is one for one: five characters go in and five come out, so offsets in the
    // result still match those in the raw text.
    EXPECT_EQ(edit->plainTextOf(raw, 10000), QStringLiteral("a\n \n") + QChar(0xFFFC));
}

TEST(TextObjectEdit, VirtualOperationsThroughTheBaseClassTakeObjectsWhole)
{
    auto edit = shownEditor(kTemplate);
    ktextobjectedit::QPlainTextEdit *base = edit.get();
    KTextObject *label = edit->textObjectAt(1);
    // The range 15 to 20 begins at the "n" of " in " and ends two letters into the label. The
    // operations below must widen it to the label's end at 28 before they act.
    setCursor(edit.get(), label->position() + 3, label->position() - 2);
    base->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("n provided"));
    base->cut();
    // Cutting "n " with the label leaves " i" directly in front of " now".
    EXPECT_EQ(edit->textObjectCount(), 1);
    EXPECT_EQ(shape(edit.get()), QStringLiteral("Write [topic] i now"));
    base->undo();
    EXPECT_EQ(edit->textObjectCount(), 2);
    // Undo returns the same object, not a new one with equal content, so a pointer held across a
    // cut and its undo can be compared and used again.
    EXPECT_EQ(edit->textObjectAt(1), label);
    EXPECT_EQ(shape(edit.get()), QStringLiteral("Write [topic] in [the slide] now"));
    base->redo();
    EXPECT_EQ(edit->textObjectCount(), 1);
    // Puts the label back after the redo, so that the steps below start from the full template.
    base->undo();
    edit->moveCursorToObject(field(edit.get()));
    // A field holds a single line, so the line feed is dropped and "x" and "y" join without a
    // space.
    base->insertPlainText(QStringLiteral("x\ny"));
    EXPECT_EQ(field(edit.get())->text(), QStringLiteral("xy"));
    base->clear();
    EXPECT_EQ(edit->textObjectCount(), 0);
    EXPECT_TRUE(edit->document()->isEmpty());
    // Copy without a selection empties the clipboard text.
    QApplication::clipboard()->setText(QStringLiteral("old"));
    base->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
}

TEST(TextObjectEdit, PasteIntoObjectsDropsLineBreaksAndIgnoresLockedOnes)
{
    struct Case
    {
        const char *name;
        int object;     // target object index
        QString text;   // pasted
        QString shape;  // afterwards
    };
    // In the second case nothing is left once the breaks are gone, so the placeholder must survive
    // instead of being replaced by an empty value. In the third the cursor stands on a label,
    // whose text the user cannot edit.
    const QVector<Case> cases = {
        {"line breaks are removed", 0, QStringLiteral("a\r\nb"), QStringLiteral("Write [ab] in [the slide] now")},
        {"only line breaks change nothing", 0, QStringLiteral("\n\r\n"), QStringLiteral("Write [topic] in [the slide] now")},
        {"a read-only label takes nothing", 1, QStringLiteral("zz"), QStringLiteral("Write [topic] in [the slide] now")},
    };
    for (const Case &c : cases) {
        auto edit = shownEditor(kTemplate);
        edit->moveCursorToObject(edit->textObjectAt(c.object));
        QApplication::clipboard()->setText(c.text);
        edit->paste();
        EXPECT_EQ(shape(edit.get()), c.shape) << c.name;
    }
}

TEST(TextObjectEdit, ArrowsStepOverLockedObjectsAndIntoFields)
{
    auto edit = shownEditor(kTemplate);
    KTextObject *topic = edit->textObjectAt(0), *label = edit->textObjectAt(1);
    // From 17, Right goes to 28, behind the end marker. Left does not mirror it: it goes from 28
    // to the content start at 18, and a second Left is needed to reach 17.
    setCursor(edit.get(), label->position());
    press(edit.get(), Qt::Key_Right);
    EXPECT_EQ(edit->textCursor().position(), label->position() + 11); // jumped past
    press(edit.get(), Qt::Key_Left);
    EXPECT_EQ(edit->textCursor().position(), label->position() + 1); // on its content start
    press(edit.get(), Qt::Key_Left);
    EXPECT_EQ(edit->textCursor().position(), label->position());
    // A field is entered instead of jumped: from 6, Right goes to 7, between the start marker and
    // the first character.
    setCursor(edit.get(), topic->position());
    press(edit.get(), Qt::Key_Right);
    EXPECT_EQ(edit->textCursor().position(), topic->position() + 1);
    type(edit.get(), QStringLiteral("ab"));
    // Return is swallowed inside a field, since a line break there would split its content over
    // two blocks.
    press(edit.get(), Qt::Key_Return);
    EXPECT_EQ(shape(edit.get()), QStringLiteral("Write [ab] in [the slide] now"));
    // Typing on a label is swallowed.
    edit->moveCursorToObject(label);
    type(edit.get(), QStringLiteral("q"));
    EXPECT_EQ(shape(edit.get()), QStringLiteral("Write [ab] in [the slide] now"));
    // With the cursor on a locked label the input method is switched off as well, so composed text
    // cannot get in where typed text is refused.
    EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST(TextObjectEdit, ShiftSelectionsAndBackspaceTakeObjectsWhole)
{
    auto edit = shownEditor(kTemplate);
    KTextObject *label = edit->textObjectAt(1);
    const int start = label->position(), end = start + 11;
    // From 16, the first Shift+Right takes the space and reaches 17, the second takes the label in
    // one go and reaches 28. Shift+Left then gives the label up whole, from 28 back to 17.
    setCursor(edit.get(), start - 1);
    press(edit.get(), Qt::Key_Right, Qt::ShiftModifier);
    press(edit.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(edit->textCursor().selectionEnd(), end);
    EXPECT_EQ(edit->textCursor().selectionStart(), start - 1);
    press(edit.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(edit->textCursor().position(), start);

    // Backspace just after the object selects it, a second deletes it.
    setCursor(edit.get(), end);
    press(edit.get(), Qt::Key_Backspace);
    EXPECT_EQ(edit->textCursor().selectionStart(), start);
    EXPECT_EQ(edit->textCursor().selectionEnd(), end);
    press(edit.get(), Qt::Key_Backspace);
    EXPECT_EQ(edit->textObjectCount(), 1);
    // The undo restores the object at its old position, with the pointer taken at the start still
    // valid for it.
    edit->undo();
    ASSERT_EQ(edit->textObjectCount(), 2);
    EXPECT_EQ(label->position(), start);
    // Delete in front of an object selects it; Backspace at a second
    // object's position selects the object before it.
    setCursor(edit.get(), start);
    press(edit.get(), Qt::Key_Delete);
    EXPECT_EQ(edit->textCursor().selectionStart(), start);
    EXPECT_EQ(edit->textCursor().position(), start);
    // The cursor stays in front at 17 and the anchor goes behind the object to 28, so the
    // selection runs backwards.
    EXPECT_EQ(edit->textCursor().anchor(), end);

    // [a] takes 0 to 2 and [b] begins at 3, which is also the position just after [a]. Backspace
    // looks at what lies before the cursor, so it selects 0 to 3 and leaves [b] alone.
    auto twin = shownEditor(R"([{"type":"text","placeholder":"a"},{"type":"dynamic_selection","text":"b"}])");
    setCursor(twin.get(), twin->textObjectAt(1)->position());
    press(twin.get(), Qt::Key_Backspace);
    EXPECT_EQ(twin->textCursor().selectionStart(), 0);
    EXPECT_EQ(twin->textCursor().selectionEnd(), 3);
}

TEST(TextObjectEdit, TabGoesToTheNextObjectAndNeverInsertsATab)
{
    auto edit = shownEditor(R"([{"type":"label","text":"a "},{"type":"text","placeholder":"x"},{"type":"label","text":" b "},{"type":"text","placeholder":"y"},{"type":"label","text":" c"}])");
    KTextObject *x = edit->textObjectAt(0), *y = edit->textObjectAt(1);
    struct Case
    {
        int from;
        int key;
        KTextObject *target;
    };
    // characterCount() includes the closing paragraph separator, so one less is the last valid
    // cursor position: 13 here, with [x] at 2 and [y] at 8.
    const int endPos = edit->document()->characterCount() - 1;
    // Both directions wrap. Tab from 13 goes round to x, and Backtab from 0 goes round to y. From
    // inside an object the search moves on to the neighbour, not to the object itself.
    const QVector<Case> cases = {{0, Qt::Key_Tab, x},          {x->position() + 1, Qt::Key_Tab, y},
                                 {endPos, Qt::Key_Tab, x},      {endPos, Qt::Key_Backtab, y},
                                 {y->position() + 1, Qt::Key_Backtab, x}, {0, Qt::Key_Backtab, y}};
    for (const Case &c : cases) {
        setCursor(edit.get(), c.from);
        press(edit.get(), c.key);
        EXPECT_EQ(edit->textCursor().position(), c.target->position() + 1) << c.from << " " << c.key;
    }
    // With one object the wrap leads back to the same place, so the cursor stays at 1.
    auto single = shownEditor(R"([{"type":"text","placeholder":"x"}])");
    setCursor(single.get(), 1);
    press(single.get(), Qt::Key_Tab);
    EXPECT_EQ(single->textCursor().position(), 1);
    auto plain = shownEditor(R"([{"type":"label","text":"abc"}])");
    // The key event carries a real tab character as its text. Without that text the check would
    // pass even if tabs were inserted.
    press(plain.get(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_EQ(plain->toPlainText(), QStringLiteral("abc"));
}

TEST(TextObjectEdit, ReadOnlyEditorMovesBetweenObjectsButChangesNothing)
{
    auto edit = shownEditor(kTemplate);
    edit->setReadOnly(true);
    setCursor(edit.get(), 0);
    // Moving about remains possible when read-only; typing and Backspace afterwards run with the
    // cursor inside a field, where they would otherwise change it.
    press(edit.get(), Qt::Key_Tab);
    EXPECT_EQ(edit->textCursor().position(), field(edit.get())->position() + 1);
    type(edit.get(), QStringLiteral("abc"));
    press(edit.get(), Qt::Key_Backspace);
    EXPECT_EQ(shape(edit.get()), QStringLiteral("Write [topic] in [the slide] now"));
    EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(edit->inputMethodQuery(Qt::InputMethodQuery(0x40000)), QVariant(true));
}

TEST(TextObjectEdit, InputMethodCommitsGoIntoAndAcrossObjects)
{
    auto edit = shownEditor(kTemplate);
    KLineEditObject *topic = field(edit.get());
    KTextObject *label = edit->textObjectAt(1);
    const int labelPos = label->position();
    // A pre-edit before an object does not move it; the commit does.
    setCursor(edit.get(), 0);
    // Pre-edit text belongs to the block's layout and not to the document, so it must not be
    // counted when object positions are kept up to date.
    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QApplication::sendEvent(edit.get(), &preedit);
    EXPECT_EQ(label->position(), labelPos);
    // The pre-edit of this event is empty, so the composition ends as the commit string goes in.
    // One character moves the label from 17 to 18 and the field from 6 to 7.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你"));
    QApplication::sendEvent(edit.get(), &commit);
    EXPECT_EQ(label->position(), labelPos + 1);
    EXPECT_EQ(topic->position(), 7);
    // Into a field.
    edit->moveCursorToObject(topic);
    QInputMethodEvent into;
    into.setCommitString(QStringLiteral("好"));
    QApplication::sendEvent(edit.get(), &into);
    EXPECT_EQ(topic->text(), QStringLiteral("好"));
    EXPECT_EQ(shape(edit.get()), QStringLiteral("你Write [好] in [the slide] now"));
    // Across an object: the selection goes, the object with it.
    setCursor(edit.get(), label->position() + 11, label->position() - 2);
    QInputMethodEvent across;
    across.setCommitString(QStringLiteral("X"));
    QApplication::sendEvent(edit.get(), &across);
    EXPECT_EQ(edit->textObjectCount(), 1);
    EXPECT_EQ(shape(edit.get()), QStringLiteral("你Write [好] iX now"));
}

TEST(TextObjectEdit, SelectionSetFromOutsideIsTypedOverWhole)
{
    auto edit = shownEditor(kTemplate);
    KTextObject *label = edit->textObjectAt(1);
    // Selects 16 to 21, the space and part of the label, by setting the cursor directly, so no key
    // or mouse handling has widened it. Typing must do so first; deleting the bare range would
    // leave half an object behind.
    setCursor(edit.get(), label->position() + 4, label->position() - 1);
    type(edit.get(), QStringLiteral("Z"));
    EXPECT_EQ(edit->textObjectCount(), 1);
    EXPECT_EQ(shape(edit.get()), QStringLiteral("Write [topic] inZ now"));
}

TEST(TextObjectEdit, SelectionRangesSkipMarkersAndIcons)
{
    auto edit = shownEditor(R"([{"type":"label","text":"ab"},{"type":"text","placeholder":"cd"},{"type":"label","text":"ef"}])");
    const QTextBlock block = edit->document()->firstBlock();
    QTextCharFormat f;
    // Every entry is a start, a length and a format, with positions relative to the block. The
    // pieces of a split range take its place in the list, so three ranges become five and keep
    // their order.
    const auto ranges = edit->splitFormatRanges(block, {{1, 6, f}, {0, 1, f}, {3, 2, f}});
    QVector<QPair<int, int>> got;
    for (const auto &r : ranges)
        got.append({r.start, r.length});
    // "ab[cd]ef": 1..7 → "b", "cd", "e"; 0..1 untouched; 3..5 inside the object.
    EXPECT_EQ(got, (QVector<QPair<int, int>>{{1, 1}, {3, 2}, {6, 1}, {0, 1}, {3, 2}}));
}

TEST(TextObjectEdit, SkinChangeRefreshesColoursAndEmptiesTheUndoHistory)
{
    auto edit = shownEditor(kTemplate);
    edit->moveCursorToObject(field(edit.get()));
    type(edit.get(), QStringLiteral("ab"));
    // There has to be a step to lose, otherwise the check after the skin change would hold without
    // any work done.
    ASSERT_TRUE(edit->document()->isUndoAvailable());
    const QColor text(1, 2, 3), placeholder(4, 5, 6);
    kstylecontrol::setThemeValue(QStringLiteral("KLabelObject"), QStringLiteral("text"), text);
    kstylecontrol::setThemeValue(QStringLiteral("KTextObject"), QStringLiteral("object-placeholder"), placeholder);
    edit->onSkinChanged();
    EXPECT_FALSE(edit->document()->isUndoAvailable());
    const KTextObject *label = edit->textObjectAt(1);
    // Position + 1 is the first character behind the start marker, so this reads the colour of the
    // label's text, in a document that existed before the theme changed.
    EXPECT_EQ(formatAt(edit->document(), label->position() + 1).foreground().color(), text);
    // The field of the first editor now shows "ab", so its placeholder colour cannot be read
    // there. A new editor shows the placeholder and picks up the theme with no call to
    // onSkinChanged().
    auto fresh = shownEditor(kTemplate);
    EXPECT_EQ(formatAt(fresh->document(), field(fresh.get())->position() + 1).foreground().color(), placeholder);
    // Theme values are not tied to one editor, as the new editor above shows, so they are cleared
    // to keep them out of other tests.
    kstylecontrol::clearTheme();
}

TEST(TextObjectEdit, IconsShowThePopupImageOfTheirLiveOwnerOnly)
{
    // A minimal field with an icon: it says that it has one and supplies the format with a normal
    // and a popup image.
    class IconField : public KLineEditObject
    {
    public:
        IconField() : KLineEditObject(QStringLiteral("p")) {}
        bool hasIcon() const override { return true; }
        QTextCharFormat iconFormat() const override
        {
            return makeIconFormat(QStringLiteral(":/icons/arrow-down-tiny.svg"), QStringLiteral(":/icons/arrow-up-tiny.svg"),
                                  QSize(12, 12));
        }
    };
    auto edit = shownEditor(nullptr);
    auto *object = new IconField;
    ASSERT_TRUE(edit->insertObject(object));
    EXPECT_EQ(shape(edit.get()), QStringLiteral("[p^]"));
    const QTextCharFormat format = object->iconFormat();
    // The drawing code gets a lookup by id instead of a pointer to the object, so a format that
    // outlives its object leads to a null result and not to a dangling pointer.
    KImageObjectInterface iface([&](quint64 id) { return edit->objectById(id); }, nullptr);
    auto drawn = [&](QTextDocument *doc) {
        QImage image(20, 20, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels. They must be filled before painting, or comparing
        // two drawings would be down to chance.
        image.fill(Qt::transparent);
        QPainter p(&image);
        iface.drawObject(&p, QRectF(0, 0, 12, 12), doc, 3, format);
        return image;
    };
    const QImage normal = drawn(edit->document());
    object->setPopupShown(true);
    const QImage popup = drawn(edit->document());
    EXPECT_NE(normal, popup);
    object->setPopupShown(false);
    EXPECT_EQ(drawn(edit->document()), normal);
    // Once the object is gone its id finds nothing: the normal image shows.
    object->setPopupShown(true);
    // The id is read before clear(), because the object must not be touched once it has left the
    // editor.
    const quint64 id = object->objectId();
    edit->clear();
    EXPECT_EQ(edit->objectById(id), nullptr);
    EXPECT_EQ(drawn(edit->document()).size(), normal.size());
}

TEST(TextObjectEdit, DoubleClickBetweenObjectsNeverSelectsObjectCharacters)
{
    auto edit = shownEditor(R"([{"type":"dynamic_selection","text":"A"},{"type":"label","text":"word"},{"type":"dynamic_selection","text":"B"}])");
    const int wordStart = 3;
    // In "[A]word[B]" the word takes 3 to 6. The cursor that find() returns stands at the end of
    // its match, at 6, so the click lands inside the word.
    const QRect r = edit->cursorRect(edit->document()->find(QStringLiteral("or")));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, r.center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A scroll area receives mouse events through its viewport, so they are sent there and in its
    // coordinates.
    QApplication::sendEvent(edit->viewport(), &dbl);
    const QTextCursor c = edit->textCursor();
    // The bounds 3 and 7 admit any selection within the word and rule out the markers and letters
    // of both neighbours.
    EXPECT_GE(c.selectionStart(), wordStart);
    EXPECT_LE(c.selectionEnd(), wordStart + 4);
}

TEST(TextObjectEdit, FocusAndHoverLooksComeFromTheTheme)
{
    const QColor focus(255, 0, 0), hover(0, 0, 255);
    // The colours are set before the editor is created, and under two different groups: the
    // field's focus colour under KTextObject, the label's hover colour under KLabelObject.
    kstylecontrol::setThemeValue(QStringLiteral("KTextObject"), QStringLiteral("object-background-focus"), focus);
    kstylecontrol::setThemeValue(QStringLiteral("KLabelObject"), QStringLiteral("object-background-inputed-hover"), hover);
    auto edit = shownEditor(R"([{"type":"text","placeholder":"field"},{"type":"label","text":"  "},{"type":"dynamic_selection","text":"label"}])");
    KTextObject *fieldObject = edit->textObjectAt(0), *label = edit->textObjectAt(1);
    edit->moveCursorToObject(fieldObject);
    EXPECT_TRUE(edit->isObjectFocused(fieldObject, edit->textCursor()));
    EXPECT_FALSE(edit->isObjectFocused(label, edit->textCursor()));
    // textCursor() returns a copy. Moving it into the label gives objectRect() a position there
    // without taking the focus from the field.
    QTextCursor at = edit->textCursor();
    at.setPosition(label->position() + 2);
    const QRectF labelRect = edit->objectRect(at, label);
    // An empty rectangle has no useful centre, and the mouse move below would miss the label.
    ASSERT_FALSE(labelRect.isEmpty());
    QMouseEvent move(QEvent::MouseMove, labelRect.center().toPoint(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &move);
    EXPECT_TRUE(label->isHovered());
    const QImage image = edit->viewport()->grab().toImage();
    const QRectF fieldRect = edit->objectRect(edit->textCursor(), fieldObject);
    // The samples lie two pixels in from a lower corner, left for the field and right for the
    // label, where background shows and not letters.
    EXPECT_EQ(image.pixelColor(QPoint(int(fieldRect.left()) + 2, int(fieldRect.bottom()) - 2)), focus);
    EXPECT_EQ(image.pixelColor(QPoint(int(labelRect.right()) - 2, int(labelRect.bottom()) - 2)), hover);
    kstylecontrol::clearTheme();
}

TEST(TextObjectEdit, DragsAndTripleClicksTakeObjectsOrTheirContentWhole)
{
    auto edit = shownEditor(R"([{"type":"label","text":"ab "},{"type":"dynamic_selection","text":"label"},{"type":"label","text":" "},{"type":"text","text":"two words","placeholder":"p"}])");
    // The local name field hides the helper field() in this test, as press and type do further
    // down for the helpers of those names.
    KTextObject *label = edit->textObjectAt(0), *field = edit->textObjectAt(1);
    QTextCursor inLabel = edit->textCursor();
    inLabel.setPosition(label->position() + 3);
    const QPoint from = edit->cursorRect(edit->document()->find(QStringLiteral("b"))).center();
    const QPoint to = edit->objectRect(inLabel, label).center().toPoint();
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &press);
    // During a drag a move names no button of its own, but the held left button is in the list of
    // pressed ones; without it this would be mere hovering.
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &move);
    // The label takes 3 to 9. The mouse stops in its middle, yet the selection ends at 10, behind
    // the end marker.
    EXPECT_EQ(edit->textCursor().selectionEnd(), label->position() + 7);
    QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Ends the drag, so that the clicks below start from a released button.
    QApplication::sendEvent(edit->viewport(), &release);

    // Triple click inside the field: its content, not the line.
    QTextCursor inField = edit->textCursor();
    inField.setPosition(field->position() + 2);
    const QPoint at = edit->cursorRect(inField).center();
    // Qt has no triple-click event: the third click arrives as an ordinary press after a double
    // click. The editor has to recognise it from what came before, so the whole sequence is sent,
    // at one and the same point.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(edit->viewport(), &e);
    }
    // The field begins at 11 and holds the 9 characters of "two words" at 12 to 20. The selection
    // runs from 12 to 21, with both markers left out.
    EXPECT_EQ(edit->textCursor().selectionStart(), field->position() + 1);
    EXPECT_EQ(edit->textCursor().selectionEnd(), field->position() + 10);
}

TEST(TextObjectEdit, ContextMenuCopyDeleteUndoAndRedoGoThroughTheEditor)
{
    auto edit = shownEditor(kTemplate);
    KTextObject *label = edit->textObjectAt(1);
    setCursor(edit.get(), label->position() + 11, label->position() - 1);
    // Opens a new menu for each call and finds the action by object name, which does not depend on
    // the language of its text. The menu has to be still open when sendEvent() returns; one run
    // with exec() would hold the call until it was closed.
    auto menuAction = [&](const char *name) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(edit->viewport(), &event);
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction *action : menu->actions()) {
            if (action->objectName() == QLatin1String(name)) {
                action->trigger();
                // Closed before returning, so that the next call does not find this menu as the
                // active popup.
                menu->close();
                return true;
            }
        }
        menu->close();
        return false;
    };
    ASSERT_TRUE(menuAction("edit-copy"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" provided"));
    ASSERT_TRUE(menuAction("edit-delete"));
    EXPECT_EQ(edit->textObjectCount(), 1);
    EXPECT_EQ(shape(edit.get()), QStringLiteral("Write [topic] in now"));
    ASSERT_TRUE(menuAction("edit-undo"));
    EXPECT_EQ(edit->textObjectCount(), 2);
    EXPECT_EQ(shape(edit.get()), QStringLiteral("Write [topic] in [the slide] now"));
    ASSERT_TRUE(menuAction("edit-redo"));
    EXPECT_EQ(edit->textObjectCount(), 1);
    // Takes back the redone deletion, so the label is in the document again for the last step.
    edit->undo();
    edit->moveCursorToObject(field(edit.get()));
    // With the cursor in a field, select-all is confined to that field. Its placeholder is
    // displayed but is no content, so the rest of the document must not be selected in its stead.
    ASSERT_TRUE(menuAction("select-all"));
    EXPECT_FALSE(edit->textCursor().hasSelection()); // an empty field: nothing to select
}

TEST(TextObjectEdit, InternalDragMoveTakesObjectsWholeAndKeepsPositionsInStep)
{
    auto edit = shownEditor(R"([{"type":"label","text":"ab "},{"type":"dynamic_selection","text":"L"},{"type":"label","text":" cd "},{"type":"text","placeholder":"f"},{"type":"label","text":" gh"}])");
    KTextObject *label = edit->textObjectAt(0), *fieldObject = edit->textObjectAt(1);
    // "ab [L] cd [f] gh": select "b [L" (cutting into the label), drop after "gh".
    setCursor(edit.get(), label->position() + 1, 1);
    ASSERT_TRUE(edit->moveSelection(edit->document()->characterCount() - 1));
    EXPECT_EQ(edit->textObjectCount(), 1);
    // The label arrives as its plain text "provided" and no longer as an object, hence the count
    // of 1.
    EXPECT_EQ(shape(edit.get()), QStringLiteral("a cd [f] ghb provided"));
    EXPECT_EQ(fieldObject->position(), 5);
    // Into a field's content; onto a label nothing moves.
    setCursor(edit.get(), 4, 2);
    ASSERT_TRUE(edit->moveSelection(fieldObject->position() + 1));
    EXPECT_EQ(shape(edit.get()), QStringLiteral("a  [cd] ghb provided"));
    auto locked = shownEditor(R"([{"type":"label","text":"xy"},{"type":"dynamic_selection","text":"L"}])");
    // Takes the "x" and aims at position 3, inside the label that begins at 2. The result tells
    // the caller that nothing was moved.
    setCursor(locked.get(), 1, 0);
    EXPECT_FALSE(locked->moveSelection(locked->textObjectAt(0)->position() + 1));
}

TEST(TextObjectEdit, InlineHintFollowsTheFirstLinesContent)
{
    auto edit = shownEditor(R"([{"type":"dynamic_selection","text":"scenario"}])");
    QPalette palette = edit->palette();
    // Red makes the hint recognisable in a screenshot, where it is found by colour and not by
    // reading text.
    palette.setColor(QPalette::PlaceholderText, QColor(255, 0, 0));
    edit->setPalette(palette);
    edit->setPlaceholderText(QStringLiteral("HINT HINT"));
    const auto redColumns = [&] {
        const QImage image = edit->viewport()->grab().toImage();
        int first = -1;
        // Scans column by column from the left, so the result is the leftmost red column, or -1
        // for none. The inner break leaves just the one column; the test on first ends the outer
        // loop.
        for (int x = 0; x < image.width() && first < 0; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80) {
                    first = x;
                    break;
                }
        return first;
    };
    // It also shows that nothing else in the viewport is red, without which the later measurement
    // would mean little.
    EXPECT_EQ(redColumns(), -1); // a document with content shows no hint
    edit->setInlinePlaceholder(true);
    // The width of the first line's own text, markers and label included. It does not contain the
    // document margin, so the hint is expected within a range of 20 pixels from there and not at
    // an exact column.
    const int advance = int(edit->document()->firstBlock().layout()->lineAt(0).horizontalAdvance());
    const int first = redColumns();
    EXPECT_GE(first, advance);
    EXPECT_LT(first, advance + 20);
}
