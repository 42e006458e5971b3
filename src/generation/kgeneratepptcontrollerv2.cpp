#include "generation/kgeneratepptcontrollerv2.h"

#include "generation/ikcustomgeneratehandle.h"
#include "generation/ikmultiformat2ppt.h"
#include "generation/ikpaper2ppt.h"
#include "models/generation/kgenerationslidesinfov2.h"
#include "panels/box/kyexaigcboxregistry.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexidentifiers.h"


namespace {
bool isMultiPageCall(const QVariantMap &map)
{
    return map.value(QStringLiteral("multiPage")).toBool();
}
} // namespace

KGeneratePptControllerV2::~KGeneratePptControllerV2() = default;

std::shared_ptr<KGenerationSlidesInfov2> KGeneratePptControllerV2::outlineModelV2() const
{
    return std::dynamic_pointer_cast<KGenerationSlidesInfov2>(runState().outlineModel);
}

void KGeneratePptControllerV2::buildPagesRequest(KGenerationSlidesInfov2 *model, const QList<int> &pages,
                                                 QJsonObject &body)
{
    if (!paper2Ppt<IKPaper2Ppt>()) {
        model->buildGenerateRequest(pages, body);
        return;
    }
    QJsonObject document;
    model->buildOutlineDocument(pages, document);
    paper2Ppt<IKPaper2Ppt>()->rewriteOutlineInfoNodes(document);
    paper2Ppt<IKPaper2Ppt>()->readOutlineTree(document);
    model->addRequestOptions(document, body);
}

QJsonObject KGeneratePptControllerV2::requestGeneratePptx(const QVariantMap &params)
{
    if (!isMultiPageCall(params))
        return KGeneratePptController::requestGeneratePptx(params);
    const QString suffix = params.value(QStringLiteral("fileSuffix")).toString();
    if (!suffix.isEmpty() && multiFormat<IKMultiFormat2Ppt>())
        multiFormat<IKMultiFormat2Ppt>()->setFileType(fileTypeOfSuffix(suffix));
    const QString intention = params.value(QStringLiteral("intention_code")).toString();
    if (!intention.isEmpty())
        m_requestParams.insert(QStringLiteral("intention_code"), intention);
    const QString generateType = params.value(QStringLiteral("generate_type")).toString();
    if (!generateType.isEmpty() && multiFormat<IKMultiFormat2Ppt>())
        multiFormat<IKMultiFormat2Ppt>()->setDocHandlingMode(generateType);

    const QJsonObject outline = QJsonObject::fromVariantMap(params.value(QStringLiteral("outline")).toMap());
    if (paper2Ppt<IKPaper2Ppt>())
        paper2Ppt<IKPaper2Ppt>()->readOutlineTree(outline);
    runState().generateRequestJson = outline;
    if (!outline.isEmpty()) {
        auto model = std::make_shared<KGenerationSlidesInfov2>();
        runState().outlineModel = model;
        model->loadOutlineJson(outline);
    }
    // The page sends its outline with every multi-page call: without one
    // there is no second-version model to build from.
    const std::shared_ptr<KGenerationSlidesInfov2> model = outlineModelV2();
    if (!model)
        return QJsonObject();
    const int contents = model->contentsPageCount();
    runState().firstBatchPageCount = contents < 2 ? 3 : contents + 2;

    QJsonObject pptx;
    buildPagesRequest(model.get(), samplePageIndexes(), pptx);
    if (paper2Ppt<IKPaper2Ppt>() && paper2Ppt<IKPaper2Ppt>()->isMatchPicture()) {
        QList<int> all;
        for (int i = 0; i < model->pages.size(); ++i)
            all.append(i);
        QJsonObject document;
        model->buildOutlineDocument(all, document);
        paper2Ppt<IKPaper2Ppt>()->rewriteOutlineInfoNodes(document);
        paper2Ppt<IKPaper2Ppt>()->startMergeSlides(document);
    }
    return wrapGenerateRequest(pptx, model->pages.size());
}

void KGeneratePptControllerV2::generateSlides(int code, const QVariantMap &slideData, const QVariantMap &theme,
                                              int pictureMode)
{
    runState().aiImagesUsed = pictureMode != 0;
    if (!isMultiPageCall(slideData)) {
        m_multiPage = false;
        KGeneratePptController::generateSlides(code, slideData, theme, pictureMode);
        return;
    }
    m_multiPage = true;
    if (FAILED(beforeGeneratePPT(code, slideData, theme)))
        return;
    const std::shared_ptr<KGenerationSlidesInfov2> model = outlineModelV2();
    if (!model || model->pages.size() <= runState().firstBatchPageCount)
        return;
    m_remainingIndexes.clear();
    for (int i = 0; i < model->pages.size(); ++i) {
        if (!model->pages[i].fileUrlReady)
            m_remainingIndexes.append(i);
    }
    QJsonObject body;
    buildPagesRequest(model.get(), m_remainingIndexes, body);
    body.insert(QStringLiteral("generate_picture_mode"), pictureMode);
    sendGenerateRequest(body);
}

int KGeneratePptControllerV2::adjustStreamedSlideIndex(int index, bool absolute) const
{
    if (!m_multiPage)
        return KGeneratePptController::adjustStreamedSlideIndex(index, absolute);
    const QList<int> &list = absolute ? m_sampleIndexes : m_remainingIndexes;
    return index >= 0 && index < list.size() ? list.at(index) : -1;
}

QList<int> KGeneratePptControllerV2::samplePageIndexes() const
{
    m_sampleIndexes = KGeneratePptController::samplePageIndexes();
    return m_sampleIndexes;
}

HRESULT KGeneratePptControllerV2::requestThumbnailDataFromCustom(const QVariantMap &args, KJSVariant &result)
{
    if (!useAiOutlinePlugin())
        return KGeneratePptController::requestThumbnailDataFromCustom(args, result);
    const QString requestId = thumbnailRequestId(args, result);
    if (requestId.isEmpty())
        return E_FAIL;
    return customHandle<IKCustomGenerateHandle>()->generatePptFromDefaultTemplate(
        runState().generateRequestJson, requestId, args.value(QStringLiteral("imageFrom")).toInt());
}

namespace {
// The presentation box: the special edition keeps the first generation
// controller, every other edition gets this one.
IYexAigcBoxController *createGeneratePptBox(const KYexAigcBoxContext &context)
{
    if (kyexpanels::isEditionVu())
        return new KGeneratePptController(context.document, context.navimoDispatcher, context.aiDispatcher);
    return new KGeneratePptControllerV2(context.document, context.navimoDispatcher, context.aiDispatcher);
}
const KYexAigcBoxRegistration generatePptBox(GeneratePpt, &createGeneratePptBox);
} // namespace
