#pragma once
// What the document conversion and the custom-template flow may ask of the
// generation run they serve: its ids and parameters, its outline model and
// request pool, its stop and finish steps, and the notices the page hears.
// The run's owner provides it; a conversion never sees the owner's class.
#include "generation/kleveltexts.h"

#include "knavimosdk/knavimoipc.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <vector>

class IKYexAiWebWidget;
class KGenerationSlidesInfo;
class KNavimoRequestMsg;
class KRequestPromptPool;
class KYexGeneratePptInfoCollect;
class QJsonObject;
class QObject;

class IKGenerationRun
{
public:
    virtual ~IKGenerationRun();

    // The run an object made with this parent serves (the generation
    // controller's own); null when the parent runs no generation.
    static IKGenerationRun *of(QObject *parent);

    // The object that lives as long as the run (a connection context).
    virtual QObject *object() const = 0;
    virtual QString docId() const = 0;
    virtual QString sessionId() const = 0;
    virtual const QVariantMap &requestParams() const = 0;
    virtual IKYexAiWebWidget *webWidget() const = 0;
    virtual void showBox(const QVariantMap &params) = 0;
    virtual void markPresentationGenerated() = 0;

    virtual QString getCurThemeSceneInfo() const = 0;
    virtual KYexGeneratePptInfoCollect *infoCollect() const = 0;
    virtual KRequestPromptPool *promptPool() const = 0;
    virtual std::shared_ptr<KGenerationSlidesInfo> outlineModel() const = 0;
    virtual std::vector<LevelText> &pendingTextItems() = 0;
    virtual bool hasUnnamedPages() const = 0;
    virtual bool isGenerationStopped() const = 0;
    virtual bool isServiceGenerationRunning() const = 0;
    virtual void setServiceGenerationRunning(bool running) = 0;
    virtual void setInputTopic(const QString &topic) = 0;
    virtual void setRequestParam(const QString &key, const QVariant &value) = 0;
    virtual void setOpenParam(const QString &key, const QVariant &value) = 0;
    virtual void setTemplateFonts(const QVariantList &fonts) = 0;
    virtual void markRequestStart() = 0;

    virtual QString sendAiRequest(KNavimoRequestMsg &request, QObject *receiver, const QString &slotName) = 0;
    virtual void sendFinishRequestInfo(const QString &functionCode, const knavimo::KNavimoIpcResult &result) = 0;
    virtual void requestStyleAndScene() = 0;
    virtual void resetGenerateState() = 0;
    virtual void simplifyFourthLevelText() = 0;
    virtual void startDoc2PptRequest(const QString &text) = 0;
    virtual void startPaper2Ppt(const QJsonObject &reply, const QVariantMap &params) = 0;
    virtual void tryStartDownloadInsert() = 0;
    virtual void handleException(int index, int code) = 0;
    virtual void onStopGenerate() = 0;
    virtual void processGenerationAbort() = 0;
    virtual void processGenerationFinish() = 0;

    // The run's signals to the page: the outline text (sendLLMOutLineMap),
    // the upload result (sigFileUploadRequestFinished), the pasted-text
    // outline (sigRequestOutlineFromPasteFinished), the cloud download
    // (sigCloudFileDownloadFinished), each with the document id; and that the
    // slide of that index may be downloaded (getUrlCanDownload).
    virtual void notifyOutlineMap(const QString &docId, const QString &text) = 0;
    virtual void notifyFileUploadFinished(const QString &docId, const QString &text) = 0;
    virtual void notifyOutlineFromPasteFinished(const QString &docId, const QString &text) = 0;
    virtual void notifyCloudFileDownloadFinished(const QString &docId, const QString &text) = 0;
    virtual void notifyUrlCanDownload(int index) = 0;
};
