// The generation run of a generation box controller, as the document
// conversion and the custom-template flow see it: every call goes to the
// controller unchanged; and the controller's side of what the conversion
// tells of the run.
#include "generation/ikgenerationrun.h"

#include "generation/ikcustomgeneratehandle.h"
#include "generation/ikmultiformat2ppt.h"
#include "generation/kgeneratepptcontroller.h"
#include "generation/kyexaigcgeneratepptclient.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexpageboundary.h"

#include <QObject>

namespace {
class KGenerationRunLink : public QObject, public IKGenerationRun
{
public:
    explicit KGenerationRunLink(KGeneratePptController *controller) : QObject(controller), m_controller(controller)
    {
    }

    QObject *object() const override { return m_controller; }
    KGenerationRunContext context() const override
    {
        KGenerationRunContext context;
        context.docId = m_controller->docId();
        context.sessionId = m_controller->sessionId();
        context.themeSceneInfo = m_controller->getCurThemeSceneInfo();
        context.requestParams = m_controller->requestParams();
        context.webWidget = m_controller->webWidget();
        context.infoCollect = m_controller->infoCollect();
        context.promptPool = m_controller->promptPool();
        return context;
    }
    bool isGenerationStopped() const override { return m_controller->run().state().stopped; }
    QString sendAiRequest(KNavimoRequestMsg &request, QObject *receiver, const QString &slotName) override
    {
        return m_controller->sendAiRequest(request, receiver, slotName);
    }

    void notifyPage(PageNotice notice, const QString &docId, const QString &text) override
    {
        switch (notice) {
        case PageNotice::OutlineMap:
            emit m_controller->sendLLMOutLineMap(docId, text);
            break;
        case PageNotice::FileUploadFinished:
            emit m_controller->sigFileUploadRequestFinished(docId, text);
            break;
        case PageNotice::OutlineFromPasteFinished:
            emit m_controller->sigRequestOutlineFromPasteFinished(docId, text);
            break;
        case PageNotice::CloudFileDownloadFinished:
            emit m_controller->sigCloudFileDownloadFinished(docId, text);
            break;
        }
    }
private:
    KGeneratePptController *const m_controller;
};
} // namespace

IKGenerationRun::~IKGenerationRun() = default;

IKGenerationRun *IKGenerationRun::of(QObject *parent)
{
    auto *controller = qobject_cast<KGeneratePptController *>(parent);
    return controller ? controller->generationRun() : nullptr;
}

void IKGenerationRun::setRequestParam(const QString &key, const QVariant &value)
{
    if (auto *controller = qobject_cast<KGeneratePptController *>(object()))
        controller->m_requestParams.insert(key, value);
}

void IKGenerationRun::setServiceGenerationRunning(bool running)
{
    if (auto *controller = qobject_cast<KGeneratePptController *>(object()))
        controller->run().slides()->setServiceRunning(running);
}

void IKGenerationRun::notifyUrlCanDownload(int index)
{
    if (auto *controller = qobject_cast<KGeneratePptController *>(object()))
        emit controller->getUrlCanDownload(index);
}

IKGenerationRun *KGeneratePptController::generationRun()
{
    // One link per controller, made on first need and owned by it (its
    // parts may still ask for it while the controller's children go).
    if (!m_generationRun)
        m_generationRun = new KGenerationRunLink(this);
    return m_generationRun;
}

namespace {
// The most pages one generation makes; a run that knows no outline pages yet
// takes no larger count from a reply.
constexpr int kMostGeneratedPages = 200;
} // namespace

void KGeneratePptController::connectConversion()
{
    if (m_customHandle)
        connect(m_customHandle, &IKCustomGenerateHandle::presentationGenerated, this,
                &KGeneratePptController::markPresentationGenerated);
    IKMultiFormat2Ppt *conversion = m_multiFormat;
    if (!conversion)
        return;
    connect(conversion, &IKMultiFormat2Ppt::runStateResetNeeded, this, &KGeneratePptController::resetGenerateState);
    connect(conversion, &IKMultiFormat2Ppt::runRequestStarted, m_composer->outline(), &KOutlineStage::markRequestStart);
    connect(conversion, &IKMultiFormat2Ppt::runAborted, this, [this] { runState().stopped = true; });
    connect(conversion, &IKMultiFormat2Ppt::runFinished, this, &KGeneratePptController::processGenerationFinish);
    connect(conversion, &IKMultiFormat2Ppt::stopRequested, this, &KGeneratePptController::onStopGenerate);
    connect(conversion, &IKMultiFormat2Ppt::runFailed, this, [this](int code) { handleException(-1, code); });
    connect(conversion, &IKMultiFormat2Ppt::topicRead, this, [this](const QString &topic) {
        runState().inputTopic = topic;
        requestStyleAndScene();
    });
    connect(conversion, &IKMultiFormat2Ppt::outlineRead, this,
            [this](const std::vector<LevelText> &items, bool condensed) {
                runState().pendingTextItems.insert(runState().pendingTextItems.end(), items.begin(), items.end());
                if (condensed)
                    simplifyFourthLevelText();
            });
    connect(conversion, &IKMultiFormat2Ppt::documentFeaturesRead, this, &KGeneratePptController::startDoc2PptRequest);
    connect(conversion, &IKMultiFormat2Ppt::boxNeeded, this, [this] { showBox(QVariantMap()); });
    connect(conversion, &IKMultiFormat2Ppt::paperOutlineRead, this, &KGeneratePptController::startPaper2Ppt);
    connect(conversion, &IKMultiFormat2Ppt::openParamRead, this, &KGeneratePptController::setOpenParam);
    connect(conversion, &IKMultiFormat2Ppt::requestParamChanged, this,
            [this](const QString &key, const QVariant &value) { m_requestParams.insert(key, value); });
    connect(conversion, &IKMultiFormat2Ppt::serviceGenerationRunning, this,
            [this] { m_composer->slides()->setServiceRunning(true); });
    connect(conversion, &IKMultiFormat2Ppt::sessionRequestFinished, this,
            &KGeneratePptController::sendFinishRequestInfo);
    connect(conversion, &IKMultiFormat2Ppt::serviceGenerationStarting, this, [this] {
        if (runState().outlineModel)
            runState().outlineModel->clearPageResults();
    });
    connect(conversion, &IKMultiFormat2Ppt::serviceFontsRead, this, [this](const QVariantList &fonts) {
        if (m_composer->slides()->isServiceRunning())
            m_composer->fonts()->setTemplateFonts(fonts);
    });
    connect(conversion, &IKMultiFormat2Ppt::servicePagesAnnounced, this,
            &KGeneratePptController::onServicePagesAnnounced);
    connect(conversion, &IKMultiFormat2Ppt::servicePageRead, this, &KGeneratePptController::onServicePageRead);
    connect(conversion, &IKMultiFormat2Ppt::serviceSlideStreamEnded, this,
            &KGeneratePptController::onServiceSlideStreamEnded);
}

void KGeneratePptController::onServicePagesAnnounced(int total)
{
    if (!m_composer->slides()->isServiceRunning() || !runState().outlineModel)
        return;
    // The announced count sizes the page list: it may not go beyond the
    // outline's pages (or, for a run without an outline yet, the most pages a
    // generation makes). Beyond it the run ends as a failed stream does.
    const int known = runState().outlineModel->pages.size();
    const int within = KYexPageBoundary::countWithin(total, known > 0 ? known : kMostGeneratedPages);
    if (within < 0) {
        logInfo(QStringLiteral("KGeneratePptController::onServicePagesAnnounced"),
                QStringLiteral("the service announced %1 pages for a run of %2").arg(total).arg(known));
        if (m_client)
            m_client->setStop(true);
        onStopGenerate();
        handleException(-1, 401);
        return;
    }
    runState().outlineModel->pages.resize(within);
    tryStartDownloadInsert();
}

void KGeneratePptController::onServicePageRead(int index, const QString &fileUrl, const QString &pageType)
{
    if (!m_composer->slides()->isServiceRunning() || !runState().outlineModel)
        return;
    auto &pages = runState().outlineModel->pages;
    if (index < 0 || index >= pages.size())
        return;
    SlidePageInfo &page = pages[index];
    page.fileUrl = KYexPageBoundary::isHttpsFileAddress(fileUrl) ? fileUrl : QString();
    page.fileUrlReady = true;
    page.pageType = pageType;
    emit getUrlCanDownload(index);
}

void KGeneratePptController::onServiceSlideStreamEnded()
{
    // A slide stream that ended cleanly while pages are still missing failed:
    // the run ends with its failure instead of waiting for pages that never come.
    if (!m_composer->slides()->isServiceRunning() || !hasUnnamedPages())
        return;
    if (m_client)
        m_client->setStop(true);
    onStopGenerate();
    handleException(-1, 401);
}
