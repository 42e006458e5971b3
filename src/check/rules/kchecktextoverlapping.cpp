#include "check/rules/kchecktextoverlapping.h"

#include "check/rules/kcheckgeometry.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kyexcheckapi.h"

#include <QPair>
#include <QSet>

namespace kyexnavimocheckppt {

namespace {

struct SeenShape
{
    KComPtr<IKShape> shape;
    drawing::AbstractShape *drawing = nullptr;
    QRectF bounds;
    int shapeId = -1;
    int slideId = -1;
};

// The shape, or the group on the slide's own list that holds it.
drawing::AbstractShape *topLevelShape(drawing::AbstractShape *shape)
{
    while (shape) {
        drawing::AbstractShape *parent = drawing::parentShapeOf(shape);
        if (!parent)
            return shape;
        shape = parent;
    }
    return nullptr;
}

void addExcluded(IKShape *shape, QSet<drawing::AbstractShape *> &out)
{
    int kind = 0;
    if (!shape || FAILED(shape->getType(&kind)))
        return;
    if (kind == kShapeGroup) {
        forEachGroupMember(shape, false, [&](IKShape *member) { addExcluded(member, out); });
        return;
    }
    if (drawing::AbstractShape *d = drawingOf(shape))
        out.insert(d);
}

} // namespace

bool KCheckTextOverlapping::checkDocument()
{
    QList<QPair<drawing::AbstractShape *, drawing::AbstractShape *>> reported;
    return forEachSlide(
        m_presentation.get(),
        [&](IKSlide *slide) {
            const int slideId = slideIdOf(slide);
            if (slideId < 0)
                return true;
            QVector<SeenShape> seen;
            QSet<drawing::AbstractShape *> excluded;
            QVector<uint32_t> mainIds;
            QVector<QVector<uint32_t>> interactive;
            if (SUCCEEDED(slideEffectShapeIds(slide, &mainIds, &interactive))) {
                for (const QVector<uint32_t> &seq : interactive)
                    mainIds += seq;
                for (uint32_t id : mainIds) {
                    KComPtr<IKShape> s;
                    if (findShapeOnSlide(slide, int(id), s))
                        addExcluded(s.get(), excluded);
                }
            }
            forEachShape(slide, [&](IKShape *shape) {
                uint32_t shapeId = 0;
                drawing::AbstractShape *d = drawingOf(shape);
                if (FAILED(shape->getId(&shapeId)) || !d || !d->hasTextBody() || excluded.contains(d) || !hasText(d))
                    return true;
                const SeenShape me{KComPtr<IKShape>(shape), d, textBoundsRect(d, TextRange{0, 0}), int(shapeId), slideId};
                const SeenShape *earlier = nullptr;
                for (const SeenShape &s : seen) {
                    if (s.bounds.intersects(me.bounds)) {
                        earlier = &s;
                        break;
                    }
                }
                if (!earlier || (earlier->slideId == slideId && earlier->shapeId == me.shapeId)) {
                    seen.append(me);
                    return true;
                }
                const auto pair = qMakePair(topLevelShape(earlier->drawing), topLevelShape(d));
                if (reported.contains(pair) || reported.contains(qMakePair(pair.second, pair.first)))
                    return true;
                QPainterPath overlap;
                if (FAILED(textOverlapPath(earlier->drawing, d, overlap)))
                    return true;
                if (overlap.isEmpty()) {
                    seen.append(me);
                    return true;
                }
                auto result = std::make_shared<CheckPptTextOverlapResult>();
                result->checkType = CheckTextOverlap;
                result->targets = {shapeRefOf(slideId, me.shapeId, shape),
                                   shapeRefOf(slideId, earlier->shapeId, earlier->shape.get())};
                result->overlapPath = overlap;
                results.append(result);
                reported.append(pair);
                seen.append(me);
                return true;
            });
            return true;
        },
        slideFirst, slideLast);
}

void KCheckTextOverlapping::highlightResult(const CheckCard &card, IKSlide *slide)
{
    if (card.type != CheckTextOverlap || card.status == 3 || card.results.size() != 1 || !slide)
        return;
    slide->select();
    const CheckResultPtr &r = card.results.first();
    if (card.status != 0 || r->targets.size() != 2)
        return;
    bool first = true;
    forEachShape(slide, [&](IKShape *shape) {
        const quintptr key = drawingShapeOf(shape);
        if (key == r->targets.at(0).shapeKey || key == r->targets.at(1).shapeKey) {
            selectShape(shape, first ? KFALSE : KTRUE);
            first = false;
        }
        return true;
    });
}

} // namespace kyexnavimocheckppt
