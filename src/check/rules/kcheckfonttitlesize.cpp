/*
 * Reports a slide title when some of its text is below the minimum size and a trial at the minimum
 * keeps the layout intact. checkDocument takes the titles from the recognizer, tries the larger
 * size on a copy through simulateShapeChange and adds at most one result per slide.
 * collectSmallTitleRuns decides what is too small for checking, revalidating and highlighting
 * alike, so the three agree. A card is revalidated, and its text selected, only while its status
 * is 0.
 */
#include "check/rules/kcheckfonttitlesize.h"

#include "check/controller/kslidestructurerecognizer.h"
#include "check/controller/kslidestructurerecognizer.h"
#include "check/rules/kcheckgeometry.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kyexcheckapi.h"

namespace kyexnavimocheckppt {

namespace {

constexpr int kMinTitleSize = 480; // twentieths of a point

// Converts points to the unit of kMinTitleSize: 23.5 points give 470, just under 480. A negative
// size becomes -1, which collectSmallTitleRuns skips rather than taking it for tiny text.
int sizeValue(const drawing::RunFormat &r)
{
    return r.size < 0 ? -1 : qRound(r.size * 20);
}

// The runs below the minimum size; none when the title does not qualify.
QVector<TextRange> collectSmallTitleRuns(IKShape *shape)
{
    QVector<TextRange> out;
    const drawing::AbstractShape *d = drawingOf(shape);
    KComPtr<IKTextFrame> frame;
    int autoSize = 0;
    if (!hasText(d) || FAILED(shape->getTextFrame(frame.put())) || !frame || FAILED(frame->getAutoSize(&autoSize)))
        return out;
    // With auto size 2, a title that already runs over several lines is left alone; a single line
    // still goes on to the size test.
    if (autoSize == 2 && KTextViewHitBase(d).lineCount() > 1)
        return out;
    for (const drawing::RunFormat &r : drawing::textRuns(d)) {
        const int size = sizeValue(r);
        if (size >= 0 && size < kMinTitleSize)
            out.append(TextRange{r.start, r.length});
    }
    return out;
}

} // namespace

bool KCheckFontTitleSize::checkDocument()
{
    const QVector<CheckShapeRef> titles = m_recognizer->titleShapes();
    forEachSlide(
        m_presentation.get(),
        [&](IKSlide *slide) {
            const int slideId = slideIdOf(slide);
            if (slideId < 0)
                return true;
            auto hasTitle = std::any_of(titles.cbegin(), titles.cend(), [&](const CheckShapeRef &t) { return t.slideId == slideId; });
            if (!hasTitle)
                return true;
            KComPtr<IKShape> title;
            CheckShapeRef entry;
            QVector<drawing::AbstractShape *> others;
            forEachShape(slide, [&](IKShape *shape) {
                uint32_t id = 0;
                shape->getId(&id);
                for (const CheckShapeRef &t : titles) {
                    if (t.slideId == slideId && t.shapeId == int(id)) {
                        title = KComPtr<IKShape>(shape);
                        entry = t;
                        return true;
                    }
                }
                // These are plain pointers without a reference count, and some may be null;
                // simulateShapeChange skips those.
                others.append(drawingOf(shape));
                return true;
            });
            if (!title)
                return true;
            const QVector<TextRange> small = collectSmallTitleRuns(title.get());
            if (small.isEmpty())
                return true;
            bool grew = false, outside = false;
            const bool hits = simulateShapeChange(
                title.get(), others,
                [&](IKShape *, drawing::AbstractShape *copy) {
                    if (!hasText(copy))
                        return;
                    // The line count has to be read before the sizes change. A title going from
                    // one line to two is dropped even if it touches nothing.
                    const int before = KTextViewHitBase(copy).lineCount();
                    for (const TextRange &r : small)
                        drawing::setRunSize(copy, r.start, r.length, kMinTitleSize / 20.0);
                    grew = KTextViewHitBase(copy).lineCount() > before;
                    outside = textOutsideSafeArea(copy, m_presentation.get());
                },
                m_presentation.get());
            if (hits || grew || outside)
                return true;
            auto result = std::make_shared<CheckTitleFontSizeResult>();
            result->checkType = CheckTitleFontSize;
            result->targets.append(entry);
            results.append(result);
            return true;
        },
        slideFirst, slideLast);
    return true;
}

bool KCheckFontTitleSize::revalidateResult(CheckCard &card)
{
    if (card.type != CheckTitleFontSize || card.status != 0 || card.results.size() != 1)
        return false;
    KComPtr<IKShape> shape;
    const CheckResultPtr &r = card.results.first();
    if (!findResultShape(m_presentation.get(), *r, false, shape) || !drawingOf(shape.get()))
        return false;
    // Status 3 is set once no small run is left, for example after the user enlarged the text by
    // hand. It also stops highlightResult from doing anything.
    if (collectSmallTitleRuns(shape.get()).isEmpty())
        card.status = 3;
    return true;
}

void KCheckFontTitleSize::highlightResult(const CheckCard &card, IKSlide *slide)
{
    if (card.type != CheckTitleFontSize || card.status == 3 || card.results.size() != 1 || !slide)
        return;
    slide->select();
    if (card.status != 0)
        return;
    // Unlike revalidateResult, this asks for the very drawing object that was checked, not just a
    // matching shape id, before selecting text in it.
    KComPtr<IKShape> shape;
    const CheckResultPtr &r = card.results.first();
    if (!findResultShapeOnSlide(slide, *r, true, shape))
        return;
    const QVector<TextRange> small = collectSmallTitleRuns(shape.get());
    if (!small.isEmpty())
        selectTextRanges(shape.get(), small);
}

} // namespace kyexnavimocheckppt
