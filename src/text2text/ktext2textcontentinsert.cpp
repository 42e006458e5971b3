/*
 * Writes the result panel's text into the presentation, either into the selection, into a
 * placeholder or new text box, or as titles in front of existing paragraphs. Each slot emits its
 * signals, reads the result and gives up on blank text before an undo step is opened. Merge and
 * replace hand over to insertNewTextBox when the selection takes no text. Text, paragraph levels
 * and tag are all written before the commit, so that one undo takes them back together.
 */
#include "text2text/ktext2textcontentwidget.h"

#include "text2text/widgets/ktextcontentwidget.h"

#include "support/kyexhostqueries.h"
#include "support/kyexselection.h"
#include "support/kyexselectiontext.h"
#include "support/kyexselectionwrite.h"
#include "support/kyexshapetext.h"
#include "support/kyexslidehelpers.h"

#include "mralite/kxapplication.h"
#include "vrx/kclientinfo.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kformattransguard.h"

#include <algorithm>

// Putting the answer of the result panel into the presentation.

namespace {

// The host's own undo step texts.
QString undoDescription(const char *text, const char *disambiguation)
{
    // Text and disambiguation are both lookup keys for the host's translation, so they have to
    // match its entries exactly.
    return vrx::kCachedTr("mra_dguil", text, disambiguation, -1);
}

// Opens the step unless an outer host command holds the static guard, which
// then only takes the description.
class KContentInsertTransaction
{
public:
    // The guard is only prepared by the initialiser; it starts when no outer command is active.
    // Otherwise the outer step takes the new description and covers the changes made here.
    explicit KContentInsertTransaction(const QString &description)
        : m_guard(hostCoreApplication(), description)
    {
        KFormatStaticTransGuard *outer = KFormatStaticTransGuard::instance();
        if (outer->isActive())
            outer->setDescription(description);
        else
            m_guard.start();
    }
    // Asks for the outer command again instead of remembering the constructor's choice, so an
    // outer command must not begin or end between the two.
    void commit()
    {
        if (!KFormatStaticTransGuard::instance()->isActive())
            m_guard.commit();
    }

private:
    KFormatTransGuard m_guard;
};

// Null when the selection yields no shape; the callers pass that on or test it.
KComPtr<IKShape> firstSelectedShape()
{
    KComPtr<IKShape> shape;
    firstSelectedItem(shape.put());
    return shape;
}

} // namespace

// Takes null and then does nothing, so callers can tag whatever shape they ended up with.
void KText2TextContentWidget::tagGeneratedShape(IKShape *shape)
{
    drawing::AbstractShape *drawn = shape ? drawingShapeOf(shape) : nullptr;
    if (drawing::TagList *tags = drawn ? drawn->tagList(true) : nullptr)
        tags->set(QStringLiteral("yex_generatetext"), QStringLiteral("1"));
}

void KText2TextContentWidget::onMergeContent()
{
    signPrivacy();
    emit sigMakeDecison(QStringLiteral("insert"), true);
    emit sigDropOut();
    // The decision has been reported by now, even if the text turns out to be blank and nothing is
    // inserted.
    const QString text = resultText();
    if (text.simplified().isEmpty())
        return;
    // Checked before the transaction below is made, because insertNewTextBox opens its own step
    // under another description.
    if (!canUseSelectionForText()) {
        insertNewTextBox();
        return;
    }
    KContentInsertTransaction transaction(undoDescription("Typing", "DgUil_TextTyping"));
    QString selected;
    selectedContentText(selected);
    // With m_send set, a bare caret or a selection equal to the whole selected content keeps the
    // old text and adds the answer behind it. If the content is "abcdef" and only "abc" is active,
    // the answer takes the place of "abc".
    const QString active = activeSelectionText();
    if (m_send && (active.isEmpty() || active == selected))
        appendSelectionText(text);
    else
        setSelectionText(text);
    tagGeneratedShape(firstSelectedShape().get());
    transaction.commit();
}

// Replace makes one undo step of its own (unless an outer host command
// holds the static guard): the text, the paragraph levels and the tag are
// undone together.
void KText2TextContentWidget::onReplaceContent()
{
    signPrivacy();
    emit sigMakeDecison(QStringLiteral("replace"), true);
    emit sigDropOut();
    QString text = resultText();
    if (text.simplified().isEmpty())
        return;
    // Line feeds become paragraph breaks here, "a" and "b" on two lines giving two paragraphs, so
    // that the levels set further down have a paragraph each.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const QString active = activeSelectionText();
    KComPtr<IKShape> shape = firstSelectedShape();
    if (!canUseSelectionForText()) {
        insertNewTextBox();
        return;
    }
    // Text is selected but no shape can be had, so there is nothing to set levels on or to tag;
    // the selection just takes the text.
    if (!shape && selectionTextKind() != 0) {
        KContentInsertTransaction transaction(undoDescription("Typing", "DgUil_TextTyping"));
        setSelectionText(text);
        transaction.commit();
        return;
    }
    int firstPosition = 0;
    KComPtr<IKTextRange> range;
    // A range is needed only when characters are selected. The returns in this block come before
    // the transaction is made, so giving up leaves no undo step behind.
    if (!active.isEmpty()) {
        KComPtr<IKSelection> window;
        if (FAILED(queryActiveWindow(hostCoreApplication(), window.put())) || !window)
            return;
        // Selected text the range cannot take as it is goes to a new box.
        if (selectionTextFormatState() != 0) {
            insertNewTextBox();
            return;
        }
        if (FAILED(window->getSelectedTextRange(range.put())) || !range)
            return;
    }
    KContentInsertTransaction transaction(undoDescription("Typing", "DgUil_TextTyping"));
    // Without selected characters the whole text is replaced: that of the frame the selection is
    // in, else that of the shape. The levels then start at position 0.
    if (!range) {
        if (isSelectionTextAvailable())
            setSelectionTextFrameText(text);
        else
            setShapeText(shape.get(), text);
    } else {
        // Read before setText, while the range still marks the old selection. If it began at
        // character 12, the levels go to the paragraphs from position 12 on and the ones before
        // keep theirs.
        int start = 0;
        if (KComPtr<IKTextRangeEx> located = range.query<IKTextRangeEx>())
            located->getStart(&start);
        firstPosition = start;
        range->setText(text);
    }
    tagGeneratedShape(shape.get());
    // The levels can only be set once the new paragraphs exist, and the layout is updated last
    // because they change it.
    setParagraphValues(shape.get(), firstPosition, paragraphLevels());
    updateShapeTextLayout(shape.get());
    transaction.commit();
}

void KText2TextContentWidget::onNewlyAdd()
{
    emit sigDropOut();
    // Blank text is turned away in there, and the undo step is opened there too.
    insertNewTextBox();
}

void KText2TextContentWidget::insertNewTextBox()
{
    QString text = resultText();
    if (text.simplified().isEmpty())
        return;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    KContentInsertTransaction transaction(undoDescription("Insert Text Box", "DgUil_MRA_Cmd_AddTextbox"));
    // Placeholder types in the order they are tried; a policy other than 0 and 1 leaves the list
    // empty.
    QVector<int> candidates;
    if (m_addTextFramePolicy == 0)
        candidates = {1, 4, 5, 3};
    else if (m_addTextFramePolicy == 1)
        candidates = {2, 7, 6};
    KComPtr<IKShape> target;
    KComPtr<IKSlide> slide;
    // All of it must hold: a shown slide, a successful fill and a shape that came back. A success
    // without a shape still leads to the text box.
    if (!(SUCCEEDED(currentViewSlide(slide.put())) && slide
          && SUCCEEDED(fillEmptyPlaceholder(slide.get(), candidates, text, target.put())) && target)) {
        // Drops whatever a failed attempt may have left, so that the target is only what the
        // selection yields below.
        target.reset();
        // A new text box of the view, then the text into it (it is the selection now).
        KComPtr<IKYexApplication> app = hostCoreApplication()
                                            ? KComPtr<IKApplication>(hostCoreApplication()).query<IKYexApplication>()
                                            : KComPtr<IKYexApplication>();
        KComPtr<IKView> view;
        if (app)
            app->getActiveView(view.put());
        if (KComPtr<IKViewEditing> editing = view ? view.query<IKViewEditing>() : KComPtr<IKViewEditing>()) {
            if (m_addTextFramePolicy == 0)
                editing->insertTextBox(KTRUE, 0);
            else if (m_addTextFramePolicy == 1)
                editing->insertTextBox(KTRUE, 2);
            replaceSelectionTextRange(text);
        }
        // The shape is found through the selection, so this has to follow the insertion and come
        // before anything that moves the selection.
        target = firstSelectedShape();
    }
    if (target) {
        // Position 0 fits both ways, since the placeholder was empty and a new box holds nothing
        // but this text.
        setParagraphValues(target.get(), 0, paragraphLevels());
        updateShapeTextLayout(target.get());
    }
    tagGeneratedShape(target.get());
    transaction.commit();
}

// Puts one line of the result, with a full-width colon, in front of each paragraph of the selected
// text that is not blank. Selected lines "ab" and "cd" with the titles X and Y become "X：ab" and
// "Y：cd". Lines beyond the number of such paragraphs are added behind them as paragraphs of their
// own.
void KText2TextContentWidget::onInsertTitle()
{
    emit sigDropOut();
    QStringList lines = resultText().split(QLatin1Char('\n'));
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString &l) { return l.simplified().isEmpty(); }),
                lines.end());
    if (lines.isEmpty())
        return;
    KContentInsertTransaction transaction(undoDescription("Add Text", "DgUil_MRA_Cmd_AddText"));
    KComPtr<IKTextRange> range;
    KComPtr<IKSelection> window;
    int length = 0;
    if (SUCCEEDED(queryActiveWindow(hostCoreApplication(), window.put())) && window)
        window->getSelectedTextRange(range.put());
    // A bare caret gives an empty range; the range of the selection's text is used instead, and
    // length then belongs to that one.
    if (!range || FAILED(range->getLength(&length)) || length == 0) {
        range.reset();
        selectionTextRange(range.put());
        if (range)
            range->getLength(&length);
    }
    KComPtr<IKTextRangeEx> editable = range ? range.query<IKTextRangeEx>() : KComPtr<IKTextRangeEx>();
    if (!editable) {
        transaction.commit();
        return;
    }
    QString rangeText;
    range->getText(&rangeText);
    // The paragraphs come from a copy taken before the first insertion, so the loop is not
    // disturbed by the text it adds.
    const QStringList paragraphs = rangeText.split(QLatin1Char('\r'));
    int used = 0;
    int offset = 0; // start of the paragraph in the range as it is now
    for (const QString &paragraph : paragraphs) {
        if (used == lines.size())
            break;
        // Blank paragraphs use up no title but still count towards the offset.
        if (!paragraph.simplified().isEmpty()) {
            const QString title = lines.at(used++) + QChar(0xFF1A);
            KComPtr<IKTextRange> caret;
            KComPtr<IKTextRange> inserted;
            // An insertion point of zero length at the paragraph's start. The offset grows by the
            // title only if the insertion succeeded, so later paragraphs are still found. In "ab",
            // "cd" with X as title, "cd" moves from 3 to 5.
            if (SUCCEEDED(editable->getCharacters(offset, 0, caret.put())) && caret)
                if (KComPtr<IKTextRangeEx> at = caret.query<IKTextRangeEx>())
                    if (SUCCEEDED(at->insertAfter(title, inserted.put())))
                        offset += title.size();
        }
        // The extra one is the paragraph mark that split took away.
        offset += paragraph.size() + 1;
    }
    // Lines left over follow the titled text; putting them in place of the
    // selection would wipe the paragraphs just titled.
    if (used < lines.size()) {
        int start = 0;
        editable->getStart(&start);
        // Lines are left over only if the loop walked all paragraphs, so offset is the old size,
        // plus the titles, plus one mark too many. "ab" and "cd" have size 5; two titles of 2
        // characters bring offset to 10, and 10 - 5 - 1 gives the 4 characters added.
        const int end = start + length + (offset - rangeText.size() - 1);
        KComPtr<IUnknown> owner;
        KComPtr<IKTextRange> whole;
        KComPtr<IKTextRange> last;
        KComPtr<IKTextRange> inserted;
        KComPtr<IKTextFrame> frame = SUCCEEDED(editable->getParent(owner.put())) ? owner.query<IKTextFrame>()
                                                                               : KComPtr<IKTextFrame>();
        // end counts from the start of the frame, so the character before it is fetched from the
        // frame's whole range and not from the selected one. The leading paragraph mark keeps the
        // first leftover line from running into the last paragraph.
        if (frame && SUCCEEDED(frame->getTextRange(whole.put())) && whole)
            if (KComPtr<IKTextRangeEx> wholeEx = whole.query<IKTextRangeEx>())
                if (SUCCEEDED(wholeEx->getCharacters(end - 1, 1, last.put())) && last)
                    if (KComPtr<IKTextRangeEx> at = last.query<IKTextRangeEx>())
                        at->insertAfter(QLatin1Char('\r') + lines.mid(used).join(QLatin1Char('\r')), inserted.put());
    }
    transaction.commit();
}

