#pragma once
// What the document conversion and the custom-template flow may ask of the
// generation run they serve: what the run is now (its ids, request
// parameters, theme and scene, the panel and the services it owns, in one
// value), the session's request path, whether it was stopped, and the notices
// the page hears. Everything a conversion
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

// What a generation run is at the moment it is asked: the values a
// conversion reads (it changes none of them through this value).
struct KGenerationRunContext
{
    QString docId;
    QString sessionId;
    // The run's theme and scene, as its usage reports name them.
    QString themeSceneInfo;
    QVariantMap requestParams;
    // The panel the run's page is shown in (the parent of a dialog); null
    // before the page is made.
    IKYexAiWebWidget *webWidget = nullptr;
    // The run's usage collector and request pool (they live as long as the run).
    KYexGeneratePptInfoCollect *infoCollect = nullptr;
    KRequestPromptPool *promptPool = nullptr;
};

class IKGenerationRun
{
public:
    virtual ~IKGenerationRun();

    // The run an object made with this parent serves (the generation
    // controller's own); null when the parent runs no generation.
    static IKGenerationRun *of(QObject *parent);

    // The object that lives as long as the run (a connection context).
    virtual QObject *object() const = 0;
    virtual KGenerationRunContext context() const = 0;
    virtual bool isGenerationStopped() const = 0;
    virtual QString sendAiRequest(KNavimoRequestMsg &request, QObject *receiver, const QString &slotName) = 0;

    // The run's signals to the page: the outline text (sendLLMOutLineMap),
    // the upload result (sigFileUploadRequestFinished), the pasted-text
    // outline (sigRequestOutlineFromPasteFinished), the cloud download
    // (sigCloudFileDownloadFinished), each with the document id.
    enum class PageNotice { OutlineMap, FileUploadFinished, OutlineFromPasteFinished, CloudFileDownloadFinished };
    virtual void notifyPage(PageNotice notice, const QString &docId, const QString &text) = 0;

    QString docId() const { return context().docId; }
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

    // The owner's side of its run (a conversion tells these by its signals):
    // a request parameter, that the service generates, that the slide of that
    // index may be downloaded (getUrlCanDownload).
    void setRequestParam(const QString &key, const QVariant &value);
    void setServiceGenerationRunning(bool running);
    void notifyUrlCanDownload(int index);
};
