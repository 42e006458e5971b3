#include "check/controller/kslidestructurerecognizer.h"

#include "check/rules/kcheckgeometry.h"
#include "intentions/pictures/kyexairecognize.h"
#include "transport/shared/kyexhostqueries.h"
#include "support/slides/kyextaghelpers.h"
#include "transport/bridges/kaiyexdispatcher.h"
#include "transport/files/kyexox5uploader.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kyexcheckapi.h"

namespace kyexnavimocheckppt {

namespace {

quint64 presentationHandle(IKPresentation *presentation)
{
    return quint64(reinterpret_cast<quintptr>(presentation));
}

// Opens an undo transaction whose changes are cancelled again.
KComPtr<IKUndoTransaction> beginScratch(IKPresentation *presentation)
{
    KComPtr<IKUndoTransaction> undo;
    if (!presentation || FAILED(presentation->getUndoTransaction(0, undo.put())) || !undo)
        return {};
    try {
        undo->begin(KFALSE);
    } catch (...) {
        return {};
    }
    return undo;
}

void cancelScratch(const KComPtr<IKUndoTransaction> &undo)
{
    if (!undo)
        return;
    try {
        undo->cancel();
    } catch (...) {
    }
}

void collectTitleUnitShapes(IKShape *shape, QVector<IKShape *> &list, QVector<KComPtr<IKShape>> &keep)
{
    int kind = 0;
    if (FAILED(shape->getType(&kind)))
        return;
    if (kind == kShapeGroup) {
        forEachGroupMember(shape, true, [&](IKShape *member) { collectTitleUnitShapes(member, list, keep); });
        return;
    }
    if (isSingleLineTextShape(shape) && shapeTagText(shape, kyextags::unitType()) == QLatin1String("a")) {
        keep.append(KComPtr<IKShape>(shape));
        list.append(shape);
    }
}

} // namespace

bool isSingleLineTextShape(IKShape *shape)
{
    const drawing::AbstractShape *d = drawingOf(shape);
    if (!hasText(d))
        return false;
    const drawing::TextFrameKinds kinds = drawing::textFrameKinds(d);
    if (kinds.direction != 1 || kinds.layout == 2)
        return false;
    if (kinds.layout == 1 && drawing::textFrameKinds(d).direction != 1)
        return false;
    return KTextViewHitBase(d).lineCount() < 2;
}

KSlideStructureRecognizer::KSlideStructureRecognizer(QObject *parent)
    : QObject(parent),
      m_uploader(std::make_shared<KYexOx5Uploader>()),
      m_dispatcher(std::make_shared<kaiyexdispatcher::KaiYexDispatcher>(hostCoreApplication()))
{
    m_aiRecognize = new KYexAiRecognize(m_dispatcher, m_uploader, this);
    connect(m_aiRecognize, &KYexAiRecognize::sigSuccess, this, &KSlideStructureRecognizer::onRecognizeSuccess);
    connect(m_aiRecognize, &KYexAiRecognize::sigFailed, this, &KSlideStructureRecognizer::onRecognizeFailed);
}

KSlideStructureRecognizer::~KSlideStructureRecognizer() = default;

int KSlideStructureRecognizer::slideClassOfName(const QString &name)
{
    static const QStringList names = {QStringLiteral("title"), QStringLiteral("contents"),
                                      QStringLiteral("sectionTitle"), QStringLiteral("text"),
                                      QStringLiteral("endPage")};
    return names.indexOf(name);
}

bool KSlideStructureRecognizer::startRecognition(IKPresentation *presentation, int first, int last)
{
    if (!presentation)
        return false;
    m_titleShapes.clear();
    m_slideClasses.clear();
    m_classOfSlide.clear();
    m_presentation = KComPtr<IKPresentation>(presentation);
    int count = 0;
    if (!readSlideCount(presentation, count))
        return false;
    if (count == 0) {
        emit sigRecogizeSuccess();
        return true;
    }
    const KComPtr<IKUndoTransaction> undo = beginScratch(presentation);
    m_aiRecognize->reset();
    m_aiRecognize->exec(presentationHandle(presentation), first, last, true);
    cancelScratch(undo);
    return true;
}

void KSlideStructureRecognizer::onRecognizeSuccess()
{
    if (!m_presentation) {
        emit sigRecogizeFailed(0);
        return;
    }
    const KComPtr<IKUndoTransaction> undo = beginScratch(m_presentation.get());
    const kaiyexdispatcher::DispatchResult written =
        m_dispatcher->addTagByAiRecResultV2(presentationHandle(m_presentation.get()), m_aiRecognize->recognizeResult());
    if (!written.result) {
        // Without the tags no slide has a class: the checks that need them
        // could only report nothing, so the run fails as a local step.
        cancelScratch(undo);
        emit sigRecogizeFailed(9);
        return;
    }
    int count = 0;
    readSlideCount(m_presentation.get(), count);
    KComPtr<IKSlides> slides;
    m_presentation->getSlides(slides.put());
    for (int i = 1; slides && i <= count; ++i) {
        KComPtr<IKSlide> slide;
        if (SUCCEEDED(slides->getItem(VARIANT::fromI4(i), slide.put())) && slide)
            collectSlideStructure(slide.get());
    }
    cancelScratch(undo);
    emit sigRecogizeSuccess();
}

void KSlideStructureRecognizer::onRecognizeFailed(int code)
{
    emit sigRecogizeFailed(code);
}

void KSlideStructureRecognizer::collectSlideStructure(IKSlide *slide)
{
    const int slideId = slideIdOf(slide);
    const int cls = slideClassOfName(shapeTagText(slide, kyextags::slideType()));
    if (cls < 0 || slideId < 0)
        return;
    if (!m_classOfSlide.contains(slideId))
        m_classOfSlide.insert(slideId, cls);
    m_slideClasses[cls].insert(slideId);
    if (cls != 3)
        return;
    KComPtr<IKShapes> shapes;
    int count = 0;
    if (FAILED(slide->getShapes(shapes.put())) || !shapes || FAILED(shapes->getCount(&count)))
        return;
    KComPtr<IKShape> title;
    QVector<IKShape *> candidates;
    QVector<KComPtr<IKShape>> keep;
    for (int i = 1; i <= count && !title; ++i) {
        KComPtr<IKShape> shape;
        if (FAILED(shapes->getItem(VARIANT::fromI4(i), shape.put())) || !shape)
            continue;
        KComPtr<IKPlaceholderFormat> placeholder;
        int type = 0;
        if (SUCCEEDED(shape->getPlaceholderFormat(placeholder.put())) && placeholder
            && SUCCEEDED(placeholder->getType(&type)) && type == kPhTitle) {
            if (isSingleLineTextShape(shape.get()) && drawingOf(shape.get()))
                title = shape;
            continue;
        }
        collectTitleUnitShapes(shape.get(), candidates, keep);
    }
    if (!title) {
        for (IKShape *c : candidates) {
            if (!title) {
                title = KComPtr<IKShape>(c);
                continue;
            }
            const QRectF a = drawingOf(c)->frame(), b = drawingOf(title.get())->frame();
            if (a.left() < b.left() || (a.left() == b.left() && a.top() < b.top()))
                title = KComPtr<IKShape>(c);
        }
    }
    uint32_t shapeId = 0;
    if (!title || FAILED(title->getId(&shapeId)) || shapeId == 0)
        return;
    m_titleShapes.append(shapeRefOf(slideId, int32_t(shapeId), title.get()));
}

} // namespace kyexnavimocheckppt
