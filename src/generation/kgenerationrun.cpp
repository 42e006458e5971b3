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
    QString docId() const override { return m_controller->docId(); }
    QString sessionId() const override { return m_controller->sessionId(); }
    QString getCurThemeSceneInfo() const override { return m_controller->getCurThemeSceneInfo(); }
    IKYexAiWebWidget *webWidget() const override { return m_controller->webWidget(); }
    const QVariantMap &requestParams() const override { return m_controller->requestParams(); }
    void setRequestParam(const QString &key, const QVariant &value) override
    {
        m_controller->setRequestParam(key, value);
    }
    bool isGenerationStopped() const override { return m_controller->isGenerationStopped(); }
    void setServiceGenerationRunning(bool running) override { m_controller->setServiceGenerationRunning(running); }

    KYexGeneratePptInfoCollect *infoCollect() const override { return m_controller->infoCollect(); }
    KRequestPromptPool *promptPool() const override { return m_controller->promptPool(); }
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
    void notifyUrlCanDownload(int index) override { emit m_controller->getUrlCanDownload(index); }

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
    connect(conversion, &IKMultiFormat2Ppt::runRequestStarted, this, &KGeneratePptController::markRequestStart);
    connect(conversion, &IKMultiFormat2Ppt::runAborted, this, &KGeneratePptController::processGenerationAbort);
    connect(conversion, &IKMultiFormat2Ppt::runFinished, this, &KGeneratePptController::processGenerationFinish);
    connect(conversion, &IKMultiFormat2Ppt::stopRequested, this, &KGeneratePptController::onStopGenerate);
    connect(conversion, &IKMultiFormat2Ppt::runFailed, this, [this](int code) { handleException(-1, code); });
    connect(conversion, &IKMultiFormat2Ppt::topicRead, this, [this](const QString &topic) {
        setInputTopic(topic);
        requestStyleAndScene();
    });
    connect(conversion, &IKMultiFormat2Ppt::outlineRead, this,
            [this](const std::vector<LevelText> &items, bool condensed) {
                m_pendingTextItems.insert(m_pendingTextItems.end(), items.begin(), items.end());
                if (condensed)
                    simplifyFourthLevelText();
            });
    connect(conversion, &IKMultiFormat2Ppt::documentFeaturesRead, this, &KGeneratePptController::startDoc2PptRequest);
    connect(conversion, &IKMultiFormat2Ppt::boxNeeded, this, [this] { showBox(QVariantMap()); });
    connect(conversion, &IKMultiFormat2Ppt::paperOutlineRead, this, &KGeneratePptController::startPaper2Ppt);
    connect(conversion, &IKMultiFormat2Ppt::openParamRead, this, &KGeneratePptController::setOpenParam);
    connect(conversion, &IKMultiFormat2Ppt::sessionRequestFinished, this,
            &KGeneratePptController::sendFinishRequestInfo);
    connect(conversion, &IKMultiFormat2Ppt::serviceGenerationStarting, this, [this] {
        if (m_outlineModel)
            m_outlineModel->clearPageResults();
    });
    connect(conversion, &IKMultiFormat2Ppt::serviceFontsRead, this, [this](const QVariantList &fonts) {
        if (isServiceGenerationRunning())
            setTemplateFonts(fonts);
    });
    connect(conversion, &IKMultiFormat2Ppt::servicePagesAnnounced, this,
            &KGeneratePptController::onServicePagesAnnounced);
    connect(conversion, &IKMultiFormat2Ppt::servicePageRead, this, &KGeneratePptController::onServicePageRead);
    connect(conversion, &IKMultiFormat2Ppt::serviceSlideStreamEnded, this,
            &KGeneratePptController::onServiceSlideStreamEnded);
}

void KGeneratePptController::onServicePagesAnnounced(int total)
{
    if (!isServiceGenerationRunning() || !m_outlineModel)
        return;
    // The announced count sizes the page list: it may not go beyond the
    // outline's pages (or, for a run without an outline yet, the most pages a
    // generation makes). Beyond it the run ends as a failed stream does.
    const int known = m_outlineModel->pages.size();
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
    m_outlineModel->pages.resize(within);
    tryStartDownloadInsert();
}

void KGeneratePptController::onServicePageRead(int index, const QString &fileUrl, const QString &pageType)
{
    if (!isServiceGenerationRunning() || !m_outlineModel)
        return;
    auto &pages = m_outlineModel->pages;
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
    if (!isServiceGenerationRunning() || !hasUnnamedPages())
        return;
    if (m_client)
        m_client->setStop(true);
    onStopGenerate();
    handleException(-1, 401);
}
