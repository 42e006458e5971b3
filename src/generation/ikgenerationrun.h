#pragma once
// What the document conversion and the custom-template flow may ask of the
// generation run they serve: its ids and request parameters, the services it
// owns (usage collector, request pool, the session's request path), whether
// it was stopped, and the notices the page hears. Everything a conversion
// decides about the run (a topic, an outline, an abort, a stop, a failure,
// the service's fonts and pages) it tells through its own signals, which the
// run's owner connects; a conversion never sees the owner's class.
#include "knavimosdk/knavimoipc.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

class IKYexAiWebWidget;
class KNavimoRequestMsg;
class KRequestPromptPool;
class KYexGeneratePptInfoCollect;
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
    // The run's theme and scene, as its usage reports name them.
    virtual QString getCurThemeSceneInfo() const = 0;
    // The panel the run's page is shown in (the parent of a dialog); null
    // before the page is made.
    virtual IKYexAiWebWidget *webWidget() const = 0;
    virtual const QVariantMap &requestParams() const = 0;
    virtual void setRequestParam(const QString &key, const QVariant &value) = 0;
    virtual bool isGenerationStopped() const = 0;
    virtual void setServiceGenerationRunning(bool running) = 0;

    virtual KYexGeneratePptInfoCollect *infoCollect() const = 0;
    virtual KRequestPromptPool *promptPool() const = 0;
    virtual QString sendAiRequest(KNavimoRequestMsg &request, QObject *receiver, const QString &slotName) = 0;

    // The run's signals to the page: the outline text (sendLLMOutLineMap),
    // the upload result (sigFileUploadRequestFinished), the pasted-text
    // outline (sigRequestOutlineFromPasteFinished), the cloud download
    // (sigCloudFileDownloadFinished), each with the document id; and that the
    // slide of that index may be downloaded (getUrlCanDownload).
    enum class PageNotice { OutlineMap, FileUploadFinished, OutlineFromPasteFinished, CloudFileDownloadFinished };
    virtual void notifyPage(PageNotice notice, const QString &docId, const QString &text) = 0;
    virtual void notifyUrlCanDownload(int index) = 0;

    void notifyOutlineMap(const QString &docId, const QString &text)
    {
        notifyPage(PageNotice::OutlineMap, docId, text);
    }
    void notifyFileUploadFinished(const QString &docId, const QString &text)
    {
        notifyPage(PageNotice::FileUploadFinished, docId, text);
    }
    void notifyOutlineFromPasteFinished(const QString &docId, const QString &text)
    {
        notifyPage(PageNotice::OutlineFromPasteFinished, docId, text);
    }
    void notifyCloudFileDownloadFinished(const QString &docId, const QString &text)
    {
        notifyPage(PageNotice::CloudFileDownloadFinished, docId, text);
    }
};
