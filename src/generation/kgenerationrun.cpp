// The generation run of a generation box controller, as the document
// conversion and the custom-template flow see it: every call goes to the
// controller unchanged.
#include "generation/ikgenerationrun.h"

#include "generation/kgeneratepptcontroller.h"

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
    const QVariantMap &requestParams() const override { return m_controller->requestParams(); }
    IKYexAiWebWidget *webWidget() const override { return m_controller->webWidget(); }
    void showBox(const QVariantMap &params) override { m_controller->showBox(params); }
    void markPresentationGenerated() override { m_controller->markPresentationGenerated(); }

    QString getCurThemeSceneInfo() const override { return m_controller->getCurThemeSceneInfo(); }
    KYexGeneratePptInfoCollect *infoCollect() const override { return m_controller->infoCollect(); }
    KRequestPromptPool *promptPool() const override { return m_controller->promptPool(); }
    std::shared_ptr<KGenerationSlidesInfo> outlineModel() const override { return m_controller->outlineModel(); }
    std::vector<LevelText> &pendingTextItems() override { return m_controller->pendingTextItems(); }
    bool hasUnnamedPages() const override { return m_controller->hasUnnamedPages(); }
    bool isGenerationStopped() const override { return m_controller->isGenerationStopped(); }
    bool isServiceGenerationRunning() const override { return m_controller->isServiceGenerationRunning(); }
    void setServiceGenerationRunning(bool running) override { m_controller->setServiceGenerationRunning(running); }
    void setInputTopic(const QString &topic) override { m_controller->setInputTopic(topic); }
    void setRequestParam(const QString &key, const QVariant &value) override
    {
        m_controller->setRequestParam(key, value);
    }
    void setOpenParam(const QString &key, const QVariant &value) override { m_controller->setOpenParam(key, value); }
    void setTemplateFonts(const QVariantList &fonts) override { m_controller->setTemplateFonts(fonts); }
    void markRequestStart() override { m_controller->markRequestStart(); }

    QString sendAiRequest(KNavimoRequestMsg &request, QObject *receiver, const QString &slotName) override
    {
        return m_controller->sendAiRequest(request, receiver, slotName);
    }
    void sendFinishRequestInfo(const QString &functionCode, const knavimo::KNavimoIpcResult &result) override
    {
        m_controller->sendFinishRequestInfo(functionCode, result);
    }
    void requestStyleAndScene() override { m_controller->requestStyleAndScene(); }
    void resetGenerateState() override { m_controller->resetGenerateState(); }
    void simplifyFourthLevelText() override { m_controller->simplifyFourthLevelText(); }
    void startDoc2PptRequest(const QString &text) override { m_controller->startDoc2PptRequest(text); }
    void startPaper2Ppt(const QJsonObject &reply, const QVariantMap &params) override
    {
        m_controller->startPaper2Ppt(reply, params);
    }
    void tryStartDownloadInsert() override { m_controller->tryStartDownloadInsert(); }
    void handleException(int index, int code) override { m_controller->handleException(index, code); }
    void onStopGenerate() override { m_controller->onStopGenerate(); }
    void processGenerationAbort() override { m_controller->processGenerationAbort(); }
    void processGenerationFinish() override { m_controller->processGenerationFinish(); }

    void notifyOutlineMap(const QString &docId, const QString &text) override
    {
        emit m_controller->sendLLMOutLineMap(docId, text);
    }
    void notifyFileUploadFinished(const QString &docId, const QString &text) override
    {
        emit m_controller->sigFileUploadRequestFinished(docId, text);
    }
    void notifyOutlineFromPasteFinished(const QString &docId, const QString &text) override
    {
        emit m_controller->sigRequestOutlineFromPasteFinished(docId, text);
    }
    void notifyCloudFileDownloadFinished(const QString &docId, const QString &text) override
    {
        emit m_controller->sigCloudFileDownloadFinished(docId, text);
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
