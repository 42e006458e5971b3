// Single and multiple choices: text and chosen items kept together,
// placeholders, typing, undoable choosing, pop-up requests, JSON.
#include "editortestutil.h"

#include "editor/choice/kchoicemenu.h"
#include "editor/choice/kchoiceobject.h"

#include "mralite/klitelineeditor.h"
#include "mralite/klitemenucontrol.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>

using namespace editortest;

namespace {
QVector<KChoiceItem> items(std::initializer_list<const char *> texts)
{
    QVector<KChoiceItem> out;
    for (const char *t : texts)
        out.append(KChoiceItem{QString::fromUtf8(t), 0});
    return out;
}
// Taken from the class itself, so the expected texts follow the separator it really uses.
const QString sep = KEditableMultipleChoiceObject::separator();
} // namespace

TEST(ChoiceObjects, SingleChoiceTextGivesTheIndexAndPlaceholdersFillIn)
{
    struct Case
    {
        const char *text;
        const char *placeholder;
        int index;
        const char *shown;
        bool empty;
    };
    // The index comes from comparing the text with the items: "b" is the second of a and b, so 1,
    // while "zz" matches none and gives -1 but still counts as content. Without text the
    // placeholder is shown, and "Please choose" stands in when that is empty too.
    const Case cases[] = {{"b", "", 1, "b", false},
                          {"zz", "", -1, "zz", false},
                          {"", "pick", -1, "pick", true},
                          {"", "", -1, "Please choose", true}};
    for (const Case &c : cases) {
        KEditableSingleChoiceObject choice(items({"a", "b"}), QString::fromUtf8(c.text));
        choice.setPlaceholder(QString::fromUtf8(c.placeholder));
        EXPECT_EQ(choice.index(), c.index) << c.text;
        EXPECT_EQ(choice.displayText(), QString::fromUtf8(c.shown)) << c.text;
        EXPECT_EQ(choice.isEmpty(), c.empty) << c.text;
    }
    KEditableSingleChoiceObject none(items({"a"}), QString());
    // No choice is reported as a set holding -1, not as an empty set, so callers can't test it
    // with isEmpty.
    EXPECT_EQ(none.selection(), QSet<int>{-1});
    QJsonObject json;
    EXPECT_TRUE(none.toJson(json));
    EXPECT_EQ(json.value("selectedText").toString(), QString()); // not the placeholder
    // A choice without items refuses to write itself even though it has text: toJson returns false
    // and leaves the passed object as it was.
    KEditableSingleChoiceObject noItems({}, QStringLiteral("x"));
    QJsonObject untouched;
    EXPECT_FALSE(noItems.toJson(untouched));
    EXPECT_TRUE(untouched.isEmpty());
}

TEST(ChoiceObjects, TypingIntoAnEmptySingleChoiceReplacesThePlaceholderAndSelectsATypedItem)
{
    auto edit = shownEditor(R"([{"type":"select","selectedText":"","items":[{"item":"ab"},{"item":"c"}]}])");
    auto *choice = qobject_cast<KEditableSingleChoiceObject *>(edit->textObjectAt(0));
    ASSERT_TRUE(choice);
    QSignalSpy changes(choice, &KTextObject::displayTextChanged);
    // Closes a menu as soon as it is handed to the script, so none stays open while the text is
    // edited.
    klitemenu::setShowScript([](KLiteMenu *menu) { menu->close(); });
    choice->replaceText(0, 0, QStringLiteral("a"));
    ASSERT_EQ(changes.count(), 1);
    // Position 0, 13 characters removed, 1 added: the 13 are the whole of "Please choose". The
    // call names an empty range, yet the placeholder has to go with the first typed character.
    EXPECT_EQ(changes.at(0), (QVariantList{0, 13, 1}));
    // The text is now "ab", which equals the first item, so the index becomes 0 without a call to
    // select.
    choice->replaceText(1, 1, QStringLiteral("b"));
    EXPECT_EQ(choice->index(), 0);
    EXPECT_EQ(shape(edit.get()), QStringLiteral("[ab]"));
    choice->removeText(0, 0, false); // Backspace at the start: nothing
    // Still the two changes of the two insertions; a removal that does nothing must not signal
    // either.
    EXPECT_EQ(changes.count(), 2);
    choice->removeText(0, 0, true); // Delete removes one character
    EXPECT_EQ(choice->text(), QStringLiteral("b"));
    // The "b" that is left is no item, so the choice made by typing is lost again.
    EXPECT_EQ(choice->index(), -1);
}

TEST(ChoiceObjects, ChoosingIsOneUndoStepAndChoosingAgainAddsNone)
{
    auto edit = shownEditor(R"([{"type":"label","text":"in "},{"type":"select","selectedText":"","items":[{"item":"English"},{"item":"French"}]}])");
    // Drops the steps recorded while the document was filled, so the undo calls below meet only
    // the choosing.
    edit->document()->clearUndoRedoStacks();
    // Index 0 is the select although a label stands before it: labels are plain text and don't
    // count as text objects.
    auto *choice = qobject_cast<KEditableSingleChoiceObject *>(edit->textObjectAt(0));
    choice->select(0);
    EXPECT_EQ(shape(edit.get()), QStringLiteral("in [English]"));
    EXPECT_FALSE(choice->isEmpty());
    const int steps = edit->document()->availableUndoSteps();
    QSignalSpy changes(choice, &KTextObject::displayTextChanged);
    choice->select(0);
    // An empty set does not clear a single choice; English stays chosen and nothing is signalled.
    choice->setSelection({});
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(edit->document()->availableUndoSteps(), steps); // nothing recorded
    choice->select(1);
    // Undo has to restore both the index and the characters: first from French to English, then
    // from English to the placeholder.
    edit->undo();
    EXPECT_EQ(choice->index(), 0);
    EXPECT_EQ(shape(edit.get()), QStringLiteral("in [English]"));
    edit->undo();
    EXPECT_EQ(choice->index(), -1);
    EXPECT_EQ(shape(edit.get()), QStringLiteral("in [Please choose]"));
}

TEST(ChoiceObjects, MultipleChoiceKeepsTypedPartsAndAppendsNewItems)
{
    auto edit = shownEditor(R"([{"type":"select_checkbox","selectedText":"x","items":[{"item":"a"},{"item":"b"}]}])");
    auto *choice = qobject_cast<KEditableMultipleChoiceObject *>(edit->textObjectAt(0));
    ASSERT_TRUE(choice);
    // Each step starts from the text the previous one left. "x" is no item and survives them all.
    // In the second step "a" goes behind "b" although it comes first in the list, because "b" was
    // already in the text; the third takes out "b" together with one separator.
    const QVector<QPair<QSet<int>, QString>> steps = {
        {{1}, QStringLiteral("x") + sep + QStringLiteral("b")},
        {{0, 1}, QStringLiteral("x") + sep + QStringLiteral("b") + sep + QStringLiteral("a")},
        {{0}, QStringLiteral("x") + sep + QStringLiteral("a")},
    };
    for (const auto &step : steps) {
        choice->setSelection(step.first);
        EXPECT_EQ(choice->text(), step.second);
        // The typed "x" has no index, so it never shows up in the selection.
        EXPECT_EQ(choice->selection(), step.first);
        EXPECT_EQ(shape(edit.get()), QStringLiteral("[") + step.second + QStringLiteral("]"));
    }
    KEditableMultipleChoiceObject empty(items({"a"}), QString());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.displayText(), QStringLiteral("Please choose"));
}

TEST(ChoiceObjects, CustomTextFromTheMenuChangesItemsAndValueInOneStep)
{
    auto edit = shownEditor(nullptr);
    QVector<KChoiceItem> all = items({"a"});
    // The 1 marks the custom item, whose text the user can edit in the menu; the plain items carry
    // 0.
    all.append(KChoiceItem{QStringLiteral("mine"), 1});
    auto *choice = new KEditableMultipleChoiceObject(all, QString());
    ASSERT_TRUE(edit->insertObject(choice));
    // Must come after insertObject: the check at the end that no undo is left holds only if the
    // insertion itself can't be undone.
    edit->document()->clearUndoRedoStacks();
    KChoiceMenu *shown = nullptr;
    // Keeps the menu instead of closing it, as the test works on its custom row while it is open.
    klitemenu::setShowScript([&](KLiteMenu *menu) { shown = qobject_cast<KChoiceMenu *>(menu); });
    choice->showPopup(QRectF(0, 0, 10, 10));
    // The menu may appear only after showPopup has returned, hence the wait before the pointer is
    // used.
    ASSERT_TRUE(kyextest::waitFor([&] { return shown != nullptr; }));
    KCustomChoiceMenuItem *custom = shown->list()->customRow();
    ASSERT_TRUE(custom);
    // Checked before its text is set, so that the new text has to reach the chosen value as well
    // as the item list.
    custom->setChecked(true);
    custom->editor()->setText(QStringLiteral("own"));
    EXPECT_EQ(choice->items().at(1).text, QStringLiteral("own"));
    EXPECT_EQ(choice->text(), QStringLiteral("own"));
    shown->close();
    edit->undo(); // one step takes both back
    EXPECT_EQ(choice->items().at(1).text, QStringLiteral("mine"));
    EXPECT_EQ(choice->text(), QString());
    EXPECT_FALSE(edit->document()->isUndoAvailable());
}

TEST(ChoiceObjects, MenusOpenOnLeftClickDownAndEmptyEntryUnlessTheOwnerShowsItsOwn)
{
    auto edit = shownEditor(R"([{"type":"select","selectedText":"a","items":[{"item":"a"},{"item":"b"}]}])");
    auto *choice = qobject_cast<KChoiceObject *>(edit->textObjectAt(0));
    int menus = 0;
    klitemenu::setShowScript([&](KLiteMenu *menu) {
        ++menus;
        menu->close();
    });
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), button, button, Qt::NoModifier);
        // False leaves the event unhandled: these buttons must not open the menu.
        EXPECT_FALSE(choice->mouseRelease(&release, QRectF()));
    }
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    EXPECT_TRUE(choice->keyPress(&down));
    EXPECT_TRUE(kyextest::waitFor([&] { return menus == 1; }));
    // Entering with the cursor opens the menu only for an empty choice; this one holds "a".
    EXPECT_FALSE(choice->cursorEntered(QRectF())); // not empty
    // From here on the owner claims the request by setting handled, and the choice must then not
    // open a menu of its own.
    QObject::connect(edit.get(), &KTextObjectEdit::objectRequestPopup, [](KTextObject *, QPoint, bool *handled) {
        *handled = true;
    });
    // The list already holds the menu opened with Down, so the count is compared with its earlier
    // value and not with 0.
    const int shownBefore = klitemenu::shownMenus().size();
    QMouseEvent left(QEvent::MouseButtonRelease, QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(choice->mouseRelease(&left, QRectF()));
    EXPECT_EQ(klitemenu::shownMenus().size(), shownBefore);
    EXPECT_FALSE(choice->isPopupShown());
}

// A choice's menu opens below the choice as it stands in the viewport: the
// document margin and a scrolled view move it with the text. Clicked or
// opened with Down, the menu's corner is the choice's left edge (narrowed by
// 4 px) on the bottom of its line, 4 px lower.
TEST(ChoiceObjects, TheMenuOpensUnderTheChoiceWithTheMarginAndTheScroll)
{
    QString after;
    // 27 more lines make the text far taller than the 200 px editor; without them the scroll bar
    // would have no range to move in.
    for (int i = 4; i <= 30; ++i)
        after += QStringLiteral("\\nline %1").arg(i);
    // Inside the raw string \n stays a backslash and an n, which the JSON parser turns into a line
    // break. The choice thus stands on the third line, and scrolling by 2 brings that line to the
    // top, still in view.
    const QByteArray json = QStringLiteral(R"([{"type":"label","text":"line 1\nline 2\nab "},
        {"type":"select","selectedText":"a","items":[{"item":"a"},{"item":"b"}]},{"type":"label","text":" cd%1"}])")
                                .arg(after)
                                .toUtf8();
    struct Case
    {
        qreal margin;
        int scroll; // blocks scrolled out of view at the top
    };
    for (const Case c : {Case{4, 0}, Case{14, 0}, Case{14, 1}, Case{14, 2}}) {
        SCOPED_TRACE(testing::Message() << "margin " << c.margin << ", scrolled " << c.scroll);
        auto edit = shownEditor(json.constData());
        edit->document()->setDocumentMargin(c.margin);
        edit->verticalScrollBar()->setValue(c.scroll);
        // setValue clamps to the range, so a text too short to scroll would quietly test the
        // unscrolled case again.
        ASSERT_EQ(edit->verticalScrollBar()->value(), c.scroll);
        KTextObject *choice = edit->textObjectAt(0);
        ASSERT_TRUE(choice);
        QList<QPoint> opened;
        QObject::connect(edit.get(), &KTextObjectEdit::objectRequestPopup,
                         [&](KTextObject *, QPoint at, bool *handled) {
                             opened << at;
                             *handled = true;
                         });
        // Where the choice's first character stands in the viewport.
        QTextCursor start = edit->textCursor();
        start.setPosition(choice->position());
        const QRect first = edit->cursorRect(start);
        ASSERT_TRUE(edit->viewport()->rect().contains(first)) << "the choice is in view";
        // QRect::bottom is top + height - 1, hence the + 1 for the real lower edge. A line from y
        // 10 with height 16 has bottom 25, edge 26 and the menu's corner at 30.
        const QPoint expected = edit->viewport()->mapToGlobal(QPoint(first.left() + 4, first.bottom() + 1 + 4));

        QTextCursor inside = edit->textCursor();
        // One past the start marker, so the click and the later key press both happen inside the
        // choice.
        inside.setPosition(choice->position() + 1);
        const QPoint click = edit->cursorRect(inside).center();
        QMouseEvent down(QEvent::MouseButtonPress, click, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit->viewport(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, click, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(edit->viewport(), &up);
        // Puts the cursor back into the choice, as Down only reaches the object the cursor is in.
        edit->setTextCursor(inside);
        press(edit.get(), Qt::Key_Down);
        // One request from the click and one from Down.
        ASSERT_EQ(opened.size(), 2);
        for (const QPoint &at : opened) {
            // Up to 2 px of rounding, both axes added: 1 and 1 passes, 2 and 1 does not.
            EXPECT_LE((at - expected).manhattanLength(), 2) << at.x() << "," << at.y() << " against " << expected.x()
                                                             << "," << expected.y();
        }
    }
}
