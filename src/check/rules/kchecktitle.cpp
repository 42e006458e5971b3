#include "check/rules/kchecktitle.h"

#include "check/controller/kslidestructurerecognizer.h"
#include "check/controller/kslidestructurerecognizer.h"
#include "check/rules/kcheckgeometry.h"
#include "support/slides/kyextaghelpers.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kyexcheckapi.h"

#include <cmath>

namespace kyexnavimocheckppt {

struct KCheckTitle::TitleRecord
{
    CheckShapeRef ref;
    drawing::AbstractShape *drawing = nullptr;
};

namespace {

using AlignmentKey = KCheckTitle::AlignmentKey;

AlignmentKey titleAlignmentKey(const drawing::AbstractShape *shape)
{
    const drawing::TextFrameKinds k = drawing::textFrameKinds(shape);
    int horizontal = -2;
    if (hasText(shape)) {
        if (k.horizontalAnchor == 2) {
            horizontal = 2;
        } else if (k.horizontalAnchor == 1) {
            switch (shape->paragraph(0).alignment) {
            case 1:
            case 4:
                horizontal = 1;
                break;
            case 2:
            case 5:
                horizontal = 2;
                break;
            case 3:
                horizontal = 3;
                break;
            default:
                break;
            }
        }
    }
    return {horizontal, k.verticalAnchor};
}

QRectF boundsTwips(const drawing::AbstractShape *shape)
{
    const QRectF f = shape->frame();
    return QRectF(f.x() * 20, f.y() * 20, f.width() * 20, f.height() * 20);
}

QPointF titleAnchorPoint(const QRectF &r, const AlignmentKey &key)
{
    const double x = key.first == 1 ? r.left() : key.first == 2 ? (r.left() + r.right()) * 0.5 : key.first == 3 ? r.right() : 0;
    const double y = key.second == 1 ? r.top() : key.second == 3 ? (r.top() + r.bottom()) * 0.5 : key.second == 4 ? r.bottom() : 0;
    return QPointF(x, y);
}

double pixelsToTwips(double pixels, int dpi)
{
    return pixels / dpi * 72 * 20 + 0.5;
}

bool isTitleMisaligned(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) > pixelsToTwips(2, roundedDpiX())
           || std::abs(a.y() - b.y()) > pixelsToTwips(2, roundedDpiY());
}

bool isTitleInSameGroup(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < pixelsToTwips(300, roundedDpiX())
           && std::abs(a.y() - b.y()) < pixelsToTwips(200, roundedDpiY());
}

} // namespace

bool KCheckTitle::checkDocument()
{
    if (readPresentationTag(m_presentation.get(), kyextags::presentationSource()) == kyextags::presentationSourceValue())
        return false;
    collectTitleAlignments();
    return true;
}

void KCheckTitle::collectTitleAlignments()
{
    QMap<AlignmentKey, int> counts;
    QVector<TitleRecord> titles;
    for (const CheckShapeRef &ref : m_recognizer->titleShapes()) {
        KComPtr<IKShape> shape;
        if (!findShapeInPresentation(m_presentation.get(), ref.slideId, ref.shapeId, shape))
            continue;
        drawing::AbstractShape *d = drawingOf(shape.get());
        if (!d)
            continue;
        const AlignmentKey key = titleAlignmentKey(d);
        if (key.first != 1 || key.second == -2)
            continue;
        ++counts[key];
        titles.append(TitleRecord{ref, d});
    }
    if (titles.isEmpty())
        return;
    AlignmentKey key = counts.firstKey();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(key))
            key = it.key();
    }
    collectMisalignedTitles(findReferenceTitlePoint(key, titles), key, titles);
}

QPointF KCheckTitle::findReferenceTitlePoint(const AlignmentKey &key, const QVector<TitleRecord> &titles)
{
    // Groups of titles at nearly the same point, keyed by their first member's point.
    QVector<QPair<QPointF, QVector<int>>> groups;
    for (int i = 0; i < titles.size(); ++i) {
        const QPointF p = titleAnchorPoint(boundsTwips(titles.at(i).drawing), key);
        bool placed = false;
        for (auto &g : groups) {
            if (!isTitleMisaligned(g.first, p)) {
                g.second.append(i);
                placed = true;
                break;
            }
        }
        if (!placed)
            groups.append({p, {i}});
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) {
        return a.first.x() != b.first.x() ? a.first.x() < b.first.x() : a.first.y() < b.first.y();
    });
    int largest = -1, size = 0;
    bool unique = false;
    for (int i = 0; i < groups.size(); ++i) {
        if (groups.at(i).second.size() > size) {
            size = groups.at(i).second.size();
            largest = i;
            unique = true;
        } else if (groups.at(i).second.size() == size) {
            unique = false;
        }
    }
    if (unique && size >= 2) {
        baseTitle = titles.at(groups.at(largest).second.first()).ref;
        return groups.at(largest).first;
    }
    baseTitle = titles.first().ref;
    return titleAnchorPoint(boundsTwips(titles.first().drawing), key);
}

void KCheckTitle::collectMisalignedTitles(const QPointF &reference, const AlignmentKey &key,
                                          const QVector<TitleRecord> &titles)
{
    auto slideTextShapes = [&](int slideId) {
        QVector<drawing::AbstractShape *> out;
        KComPtr<IKSlide> slide;
        if (findSlideById(m_presentation.get(), slideId, slide)) {
            forEachShape(slide.get(), [&](IKShape *s) {
                if (drawing::AbstractShape *d = drawingOf(s); hasText(d))
                    out.append(d);
                return true;
            });
        }
        return out;
    };
    auto moveTo = [](const QPointF &topLeftTwips) {
        return [topLeftTwips](IKShape *copy, drawing::AbstractShape *) {
            copy->setLeft(float(topLeftTwips.x() / 20));
            copy->setTop(float(topLeftTwips.y() / 20));
        };
    };
    for (const TitleRecord &t : titles) {
        const QVector<drawing::AbstractShape *> others = slideTextShapes(t.ref.slideId);
        const QRectF r = boundsTwips(t.drawing);
        const QPointF p = titleAnchorPoint(r, key);
        if (!isTitleMisaligned(reference, p) || !isTitleInSameGroup(reference, p))
            continue;
        auto result = std::make_shared<CheckTitlePosResult>();
        result->checkType = CheckTitlePosition;
        result->targets.append(t.ref);
        result->sourceTopLeft = r.topLeft();
        result->targetTopLeft = r.topLeft() + (reference - p);
        KComPtr<IKShape> shape;
        if (!findShapeInPresentation(m_presentation.get(), t.ref.slideId, t.ref.shapeId, shape))
            continue;
        if (!simulateShapeChange(shape.get(), others, moveTo(result->targetTopLeft), m_presentation.get()))
            results.append(result);
    }
    if (results.isEmpty())
        return;
    KComPtr<IKShape> base;
    if (!findShapeInPresentation(m_presentation.get(), baseTitle.slideId, baseTitle.shapeId, base) || !drawingOf(base.get()))
        return;
    auto reference_ = std::make_shared<CheckTitlePosResult>();
    reference_->checkType = CheckTitlePosition;
    reference_->targets.append(baseTitle);
    reference_->sourceTopLeft = reference_->targetTopLeft = boundsTwips(drawingOf(base.get())).topLeft();
    reference_->isBase = true;
    if (!simulateShapeChange(base.get(), slideTextShapes(baseTitle.slideId), moveTo(reference_->targetTopLeft),
                             m_presentation.get()))
        results.append(reference_);
}

bool KCheckTitle::revalidateResult(CheckCard &card)
{
    if (card.type != CheckTitlePosition || card.status != 0 || card.results.isEmpty())
        return false;
    for (const CheckResultPtr &r : card.results) {
        const auto *title = dynamic_cast<const CheckTitlePosResult *>(r.get());
        KComPtr<IKShape> shape;
        if (!title || !findResultShape(m_presentation.get(), *r, true, shape))
            continue;
        // QPointF compares fuzzily.
        if (boundsTwips(drawingOf(shape.get())).topLeft() != title->targetTopLeft)
            return true;
    }
    card.status = 3;
    return true;
}

void KCheckTitle::highlightResult(const CheckCard &card, IKSlide *slide)
{
    if (card.type != CheckTitlePosition || card.status == 3 || card.results.isEmpty() || !slide)
        return;
    const int slideId = slideIdOf(slide);
    if (slideId == -1)
        return;
    slide->select();
    bool first = true;
    for (const CheckResultPtr &r : card.results) {
        if (r->slideId() != slideId)
            continue;
        for (const CheckShapeRef &t : r->targets) {
            KComPtr<IKShape> shape;
            if (findShapeOnSlide(slide, t.shapeId, shape)) {
                selectShape(shape.get(), first ? KFALSE : KTRUE);
                first = false;
            }
        }
    }
}

} // namespace kyexnavimocheckppt
