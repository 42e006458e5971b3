// Random editing (keys, typing, undo and redo, outside selections, choosing,
// drag moves, cut and paste, word deletion, input-method commits, mouse
// drags and double clicks, on a wrapping two-block text) never cuts
// an object apart: every listed object stands on its own markers, in order,
// and its characters are its shown text.
#include "editortestutil.h"

#include "editor/choice/kchoiceobject.h"

#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QMouseEvent>

#include <random>

using namespace editortest;

namespace {
::testing::AssertionResult objectsStandWhole(KTextObjectEdit *edit)
{
    // The raw text keeps object characters and paragraph separators one for one, so its indices
    // are document positions.
    const QString raw = edit->document()->toRawText();
    int previousEnd = 0;
    for (int i = 0; i < edit->textObjectCount(); ++i) {
        KTextObject *o = edit->textObjectAt(i);
        const int start = o->position();
        // Index of the end marker. "the slide" has 9 characters, so an object starting at 5 ends
        // at 5 + 9 + 1 = 15, or at 16 with an icon before the end marker.
        const int end = start + o->displayText().size() + 1 + (o->hasIcon() ? 1 : 0);
        if (start < previousEnd || end >= raw.size())
            return ::testing::AssertionFailure() << "object " << i << " out of order or outside: " << start << ".." << end;
        if (raw.at(start) != QChar::ObjectReplacementCharacter || raw.at(end) != QChar::ObjectReplacementCharacter)
            return ::testing::AssertionFailure() << "object " << i << " is not on its markers";
        // Catches an edit that changed the document but not the object, or the reverse, while both
        // markers stayed in place.
        if (raw.mid(start + 1, o->displayText().size()) != o->displayText())
            return ::testing::AssertionFailure() << "object " << i << " does not hold its shown text";
        // One past the end marker, so the next object may follow directly: after an end at 15 a
        // start at 16 is fine, 15 is not.
        previousEnd = end + 1;
    }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(EditingInvariants, RandomEditingNeverCutsAnObject)
{
    const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Tab,
                        Qt::Key_Backtab, Qt::Key_Home, Qt::Key_End, Qt::Key_Return};
    for (int seed = 1; seed <= 40; ++seed) {
        // A fixed seed per round, so the seed and step in a failure message lead back to the same
        // sequence of operations in the same build.
        std::mt19937 rng(seed);
        auto edit = shownEditor(R"([{"type":"label","text":"Write\n"},{"type":"text","placeholder":"topic"},
            {"type":"label","text":" in "},{"type":"select","selectedText":"","items":[{"item":"English"},{"item":"French"}]},
            {"type":"select_checkbox","selectedText":"x","items":[{"item":"a"},{"item":"b"}]},
            {"type":"dynamic_selection","text":"the slide"},{"type":"label","text":" now"}])", 90);
        for (int step = 0; step < 150; ++step) {
            // The number of case labels sets the weight: keys get 4 of 16 draws, typing 2, and the
            // others one each, with 15 going to the default branch.
            const int op = int(rng() % 16);
            // Counts the final paragraph separator too, so n is at least 1 even in an emptied
            // document. The modulo below can't divide by zero, and 0 to n - 1 are all valid cursor
            // positions.
            const int n = edit->document()->characterCount();
            switch (op) {
            case 0: case 1: case 2: case 3:
                press(edit.get(), keys[rng() % 9], rng() % 4 == 0 ? Qt::ShiftModifier : Qt::NoModifier);
                break;
            case 4: case 5: type(edit.get(), QStringLiteral("q")); break;
            case 6: edit->undo(); break;
            case 7: edit->redo(); break;
            case 8: setCursor(edit.get(), int(rng() % n), int(rng() % n)); break;
            case 9:
                // Editing may have deleted all objects, so qMax keeps the divisor at 1 or more.
                // The cast skips objects that are not choices.
                if (auto *c = qobject_cast<KChoiceObject *>(edit->textObjectAt(int(rng() % qMax(1, edit->textObjectCount())))))
                    c->setSelection({int(rng() % 2)});
                break;
            case 10: {
                const int a = int(rng() % n), b = int(rng() % n);
                setCursor(edit.get(), a, b);
                // The target is drawn independently of the selection, so it may fall inside the
                // moved text or inside another object.
                edit->moveSelection(int(rng() % n));
                break;
            }
            case 11: press(edit.get(), Qt::Key_X, Qt::ControlModifier); break;
            case 12: press(edit.get(), Qt::Key_V, Qt::ControlModifier); break;
            case 13: press(edit.get(), Qt::Key_Delete, Qt::ControlModifier); break;
            case 14: {
                // A drag with the mouse, a click or a double click.
                const QRect area = edit->viewport()->rect();
                // y stays below 60 so that the points fall on or near the few wrapped lines at the
                // top of the 200 px high widget.
                const QPoint from(int(rng() % area.width()), int(rng() % 60));
                const QPoint to(int(rng() % area.width()), int(rng() % 60));
                // Hides the press helper inside this block; type below is not affected, as it
                // calls the helper from its own scope.
                QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(edit->viewport(), &press);
                if (rng() % 3 == 0) {
                    QMouseEvent dbl(QEvent::MouseButtonDblClick, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(edit->viewport(), &dbl);
                }
                // A move carries no button of its own; the held left button in the second argument
                // is what makes it a drag.
                QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(edit->viewport(), &move);
                QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(edit->viewport(), &release);
                // Typing replaces what the drag selected, so a selection that ends inside an
                // object would show up as a damaged one.
                type(edit.get(), QStringLiteral("m"));
                break;
            }
            default: {
                QInputMethodEvent commit;
                commit.setCommitString(QStringLiteral("中"));
                QApplication::sendEvent(edit.get(), &commit);
            }
            }
            // Checked after each step, so the message names the operation that did the damage and
            // not a later one.
            ASSERT_TRUE(objectsStandWhole(edit.get())) << "seed " << seed << ", step " << step << ", operation " << op;
        }
    }
}
