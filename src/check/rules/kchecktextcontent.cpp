#include "check/rules/kchecktextcontent.h"

#include "check/rules/kcheckgeometry.h"
#include "yexcore/abstractshape.h"

namespace kyexnavimocheckppt {

bool KCheckTextContent::checkDocument()
{
    return true;
}

bool KCheckTextContent::revalidateResult(CheckCard &card)
{
    if (card.type != CheckTextContent || card.status != 0 || card.results.isEmpty() || !card.results.first())
        return false;
    const auto *r = dynamic_cast<const CheckPptTextContentResult *>(card.results.first().get());
    KComPtr<IKShape> shape;
    if (!r || !findResultShape(m_presentation.get(), *r, true, shape))
        return false;
    const drawing::AbstractShape *d = drawingOf(shape.get());
    if (!d || !d->hasTextBody())
        return false;
    // An empty text to replace matches nowhere: such a card has nothing left to do.
    if (r->srcText.isEmpty() || !d->text().contains(r->srcText))
        card.status = 3;
    return true;
}

void KCheckTextContent::highlightResult(const CheckCard &card, IKSlide *slide)
{
    if (card.type != CheckTextContent || card.status == 3 || card.results.size() != 1 || !slide)
        return;
    slide->select();
    if (card.status != 0)
        return;
    const auto *r = dynamic_cast<const CheckPptTextContentResult *>(card.results.first().get());
    KComPtr<IKShape> shape;
    if (!r || !findResultShapeOnSlide(slide, *r, true, shape))
        return;
    const drawing::AbstractShape *d = drawingOf(shape.get());
    if (!d || !d->hasTextBody() || r->srcText.isEmpty())
        return;
    const QString text = d->text();
    QVector<TextRange> ranges;
    int at = 0;
    while (at < text.size()) {
        const int i = text.indexOf(r->srcText, at);
        if (i < 0)
            break;
        ranges.append(TextRange{i, int32_t(r->srcText.size())});
        at = i + r->srcText.size();
    }
    selectTextRanges(shape.get(), ranges);
}

} // namespace kyexnavimocheckppt
