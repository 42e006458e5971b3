/*
 * Takes the answer on display into the presentation by typing it at the selection, replacing the
 * selection, adding a text box or using its lines as titles of the selected paragraphs. Each way
 * first emits sigDropOut and then writes; inserting and replacing also sign the privacy terms and
 * report the decision before that. The first three go through a KText2TextInserter made for the
 * one call, while titling edits the host's text ranges itself inside one undo step.
 */
#include "text2text/box/ktext2textcontentwidget.h"

#include "text2text/insertion/ktext2textinserter.h"
#include "text2text/widgets/ktextcontentwidget.h"

#include "transport/shared/kyexhostqueries.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectiontext.h"
#include "support/selection/kyexshapetext.h"

#include "mralite/kxapplication.h"
#include "yexcore/abstractshape.h"

#include <algorithm>

// Putting the answer of the result panel into the presentation.

KText2TextInserter KText2TextContentWidget::inserter() const
{
    // The callback reads the levels from the panel when called and ignores the text passed in, so
    // the inserter must not outlive the panel.
    return KText2TextInserter(
        m_addTextFramePolicy, [this](const QString &) { return paragraphLevels(); }, &tagGeneratedShape);
}

void KText2TextContentWidget::tagGeneratedShape(IKShape *shape)
{
    // A missing shape, drawing shape or tag list just leaves the shape without a tag.
    drawing::AbstractShape *drawn = shape ? drawingShapeOf(shape) : nullptr;
    if (drawing::TagList *tags = drawn ? drawn->tagList(true) : nullptr)
        tags->set(QStringLiteral("yex_generatetext"), QStringLiteral("1"));
}

void KText2TextContentWidget::onMergeContent()
{
    signPrivacy();
    emit sigMakeDecison(QStringLiteral("insert"), true);
    emit sigDropOut();
    inserter().typeText(resultText(), m_send);
}

// The panel's replace is one undo step of its own (an outer host command
// holding the static guard takes only the description): the text, its
// levels and the tag are undone together. A selection that cannot take the
// text gets the new text box's own step instead.
void KText2TextContentWidget::onReplaceContent()
{
    signPrivacy();
    emit sigMakeDecison(QStringLiteral("replace"), true);
    emit sigDropOut();
    const QString text = resultText();
    // Two cases go without the outer step: a selection that cannot take text, and selected text
    // whose format state is not 0.
    if (!canUseSelectionForText() || (!activeSelectionText().isEmpty() && selectionTextFormatState() != 0)) {
        inserter().replaceText(text);
        return;
    }
    KText2TextInserter::Step step(KText2TextInserter::undoDescription("Typing", "DgUil_TextTyping"));
    inserter().replaceText(text);
    step.commit();
}

// Unlike insert and replace, this neither signs the privacy terms nor reports a decision.
void KText2TextContentWidget::onNewlyAdd()
{
    emit sigDropOut();
    inserter().insertTextBox(resultText());
}

// Gives each paragraph with text the next line of the answer as a title. The lines "A" and "B" on
// the paragraphs "x", "" and "y" give "A：x", "" and "B：y".
void KText2TextContentWidget::onInsertTitle()
{
    emit sigDropOut();
    QStringList lines = resultText().split(QLatin1Char('\n'));
    // A blank line would otherwise use up a paragraph and leave it with an empty title.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString &l) { return l.simplified().isEmpty(); }),
                lines.end());
    if (lines.isEmpty())
        return;
    KText2TextInserter::Step transaction(KText2TextInserter::undoDescription("Add Text", "DgUil_MRA_Cmd_AddText"));
    KComPtr<IKTextRange> range;
    KComPtr<IKSelection> window;
    int length = 0;
    if (SUCCEEDED(queryActiveWindow(hostCoreApplication(), window.put())) && window)
        window->getSelectedTextRange(range.put());
    // A missing or empty range from the window falls back to the text range of the selection, and
    // the length is read again to match.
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
    const QStringList paragraphs = rangeText.split(QLatin1Char('\r'));
    int used = 0;
    int offset = 0; // start of the paragraph in the range as it is now
    for (const QString &paragraph : paragraphs) {
        if (used == lines.size())
            break;
        if (!paragraph.simplified().isEmpty()) {
            const QString title = lines.at(used++) + QChar(0xFF1A);
            KComPtr<IKTextRange> caret;
            KComPtr<IKTextRange> inserted;
            // A range of length 0 at the paragraph's start is a caret, so inserting after it puts
            // the title before the text. The offset grows only when the insertion worked.
            if (SUCCEEDED(editable->getCharacters(offset, 0, caret.put())) && caret)
                if (KComPtr<IKTextRangeEx> at = caret.query<IKTextRangeEx>())
                    if (SUCCEEDED(at->insertAfter(title, inserted.put())))
                        offset += title.size();
        }
        // The extra 1 steps over the paragraph mark. It is added after the last paragraph too,
        // which the sum below takes off again.
        offset += paragraph.size() + 1;
    }
    // Lines left over follow the titled text; putting them in place of the
    // selection would wipe the paragraphs just titled.
    if (used < lines.size()) {
        int start = 0;
        editable->getStart(&start);
        // The bracket is the length of the titles put in. For "x\r\ry", of size 4, and two titles
        // of 2 characters, offset ends at 9 and 9 - 4 - 1 = 4.
        const int end = start + length + (offset - rangeText.size() - 1);
        KComPtr<IUnknown> owner;
        KComPtr<IKTextRange> whole;
        KComPtr<IKTextRange> last;
        KComPtr<IKTextRange> inserted;
        KComPtr<IKTextFrame> frame = SUCCEEDED(editable->getParent(owner.put())) ? owner.query<IKTextFrame>()
                                                                               : KComPtr<IKTextFrame>();
        // Positions now count from the start of the frame's text, as start does. The leading
        // paragraph mark puts the first leftover line in a paragraph of its own.
        if (frame && SUCCEEDED(frame->getTextRange(whole.put())) && whole)
            if (KComPtr<IKTextRangeEx> wholeEx = whole.query<IKTextRangeEx>())
                if (SUCCEEDED(wholeEx->getCharacters(end - 1, 1, last.put())) && last)
                    if (KComPtr<IKTextRangeEx> at = last.query<IKTextRangeEx>())
                        at->insertAfter(QLatin1Char('\r') + lines.mid(used).join(QLatin1Char('\r')), inserted.put());
    }
    transaction.commit();
}

