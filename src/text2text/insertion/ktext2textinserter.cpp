/*
 * Writes answer text into the document by typing at the selection, replacing it, or filling a new
 * text box. typeText and replaceText both turn to insertTextBox when the selection cannot take
 * text, and insertTextBox tries an empty placeholder of the current slide before it makes a box.
 * Where paragraph levels are set, they come from m_levelsOf, and the shape that was written to is
 * passed to m_shapeFilled. typeText and insertTextBox wrap their writes in a Step.
 */
#include "text2text/insertion/ktext2textinserter.h"

#include "transport/shared/kyexhostqueries.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectiontext.h"
#include "support/selection/kyexselectionwrite.h"
#include "support/slides/kyexslidehelpers.h"

#include "vrx/kclientinfo.h"

namespace {

KComPtr<IKShape> firstSelectedShape()
{
    KComPtr<IKShape> shape;
    firstSelectedItem(shape.put());
    return shape;
}

// Meant to be applied once, to text with bare line feeds: "a\nb" becomes "a\r\nb", but a second
// pass would give "\r\r\n". That is why insertTextBox is handed the unconverted text.
QString withParagraphBreaks(QString text)
{
    return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

} // namespace

// levelsOf is called without a test and has to be callable; shapeFilled may be empty.
KText2TextInserter::KText2TextInserter(int addTextFramePolicy, LevelsOf levelsOf, ShapeFilled shapeFilled)
    : m_policy(addTextFramePolicy), m_levelsOf(std::move(levelsOf)), m_shapeFilled(std::move(shapeFilled))
{
}

// Joins a transaction that is already active instead of starting its own, and only renames it;
// m_guard then stays unstarted.
KText2TextInserter::Step::Step(const QString &description) : m_guard(hostCoreApplication(), description)
{
    KFormatStaticTransGuard *outer = KFormatStaticTransGuard::instance();
    if (outer->isActive())
        outer->setDescription(description);
    else
        m_guard.start();
}

// Mirrors the constructor: inside an outer transaction the commit is left to whoever opened it.
void KText2TextInserter::Step::commit()
{
    if (!KFormatStaticTransGuard::instance()->isActive())
        m_guard.commit();
}

QString KText2TextInserter::undoDescription(const char *text, const char *disambiguation)
{
    return vrx::kCachedTr("mra_dguil", text, disambiguation, -1);
}

// Policy 0 gives the same four numbers that isTitleLikePlaceholder accepts. Any policy other than
// 0 and 1 gives no candidates.
QVector<int> KText2TextInserter::placeholderCandidates(int policy)
{
    if (policy == 0)
        return {1, 4, 5, 3};
    if (policy == 1)
        return {2, 7, 6};
    return {};
}

// Tests both the shape and the callback, so callers can pass a null shape.
void KText2TextInserter::filled(IKShape *shape) const
{
    if (shape && m_shapeFilled)
        m_shapeFilled(shape);
}

void KText2TextInserter::typeText(const QString &text, bool append)
{
    if (text.simplified().isEmpty())
        return;
    if (!canUseSelectionForText()) {
        insertTextBox(text);
        return;
    }
    Step transaction(undoDescription("Typing", "DgUil_TextTyping"));
    QString selected;
    selectedContentText(selected);
    const QString active = activeSelectionText();
    // Appends only if no text is selected or the selection covers the whole content. With "cd"
    // selected in "abcdef", "cd" is replaced even when append is true.
    if (append && (active.isEmpty() || active == selected))
        appendSelectionText(text);
    else
        setSelectionText(text);
    filled(firstSelectedShape().get());
    transaction.commit();
}

void KText2TextInserter::replaceText(const QString &text)
{
    if (text.simplified().isEmpty())
        return;
    const QString broken = withParagraphBreaks(text);
    const QString active = activeSelectionText();
    // Fetched before the write, because the levels and the callback below need the shape that was
    // selected at the start.
    KComPtr<IKShape> shape = firstSelectedShape();
    // The new text box makes the paragraph breaks itself: the text goes to
    // it as it came, so that every line feed becomes one break.
    if (!canUseSelectionForText()) {
        insertTextBox(text);
        return;
    }
    // Selected text without a shape is just overwritten: there is no shape to set levels on or to
    // report.
    if (!shape && selectionTextKind() != 0) {
        setSelectionText(broken);
        return;
    }
    int firstPosition = 0;
    // With no text selected the whole text is replaced, and firstPosition stays 0, so the levels
    // start at the first paragraph.
    if (active.isEmpty()) {
        if (isSelectionTextAvailable())
            setSelectionTextFrameText(broken);
        else
            setShapeText(shape.get(), broken);
    } else {
        KComPtr<IKSelection> window;
        if (FAILED(queryActiveWindow(hostCoreApplication(), window.put())) || !window)
            return;
        if (selectionTextFormatState() != 0) {
            insertTextBox(text);
            return;
        }
        KComPtr<IKTextRange> range;
        if (FAILED(window->getSelectedTextRange(range.put())) || !range)
            return;
        // Read before setText: the start of the old range is where the new text will begin.
        if (KComPtr<IKTextRangeEx> located = range.query<IKTextRangeEx>())
            located->getStart(&firstPosition);
        range->setText(broken);
    }
    filled(shape.get());
    // The helper indexes the values by the shape's paragraphs: the levels of
    // the new text start at the paragraph that holds the range.
    QVector<int> values(qMax(0, paragraphIndexAt(shape.get(), firstPosition)), 0);
    // If the range starts at paragraph index 2 and the new text has levels {0, 1}, the list
    // becomes {0, 0, 0, 1}. A negative index counts as 0.
    values += m_levelsOf(broken);
    setParagraphValues(shape.get(), firstPosition, values);
    updateShapeTextLayout(shape.get());
}

void KText2TextInserter::insertTextBox(const QString &text)
{
    if (text.simplified().isEmpty())
        return;
    const QString broken = withParagraphBreaks(text);
    Step transaction(undoDescription("Insert Text Box", "DgUil_MRA_Cmd_AddTextbox"));
    KComPtr<IKShape> target;
    KComPtr<IKSlide> slide;
    // The order counts: the placeholder is tried only once a slide is known, and success also
    // requires a shape in target.
    if (!(SUCCEEDED(currentViewSlide(slide.put())) && slide
          && SUCCEEDED(fillEmptyPlaceholder(slide.get(), placeholderCandidates(m_policy), broken, target.put()))
          && target)) {
        // Drops anything a failed attempt left behind, so that target is taken from the selection
        // below.
        target.reset();
        // A new text box of the view, then the text into it (it is the selection now).
        KComPtr<IKYexApplication> app = hostCoreApplication()
                                            ? KComPtr<IKApplication>(hostCoreApplication()).query<IKYexApplication>()
                                            : KComPtr<IKYexApplication>();
        KComPtr<IKView> view;
        if (app)
            app->getActiveView(view.put());
        if (KComPtr<IKViewEditing> editing = view ? view.query<IKViewEditing>() : KComPtr<IKViewEditing>()) {
            if (m_policy == 0)
                editing->insertTextBox(KTRUE, 0);
            else if (m_policy == 1)
                editing->insertTextBox(KTRUE, 2);
            replaceSelectionTextRange(broken);
        }
        target = firstSelectedShape();
    }
    if (target) {
        // The levels start at position 0 because the text was written from the start of the shape.
        setParagraphValues(target.get(), 0, m_levelsOf(broken));
        updateShapeTextLayout(target.get());
    }
    filled(target.get());
    transaction.commit();
}
