#pragma once
// Downloads of files that the AI services publish by URL, through the host's
// download service, each result handed to one callback of the owner: per
// slide (slide index, bytes, error code) or per caller-chosen tag (tag, bytes,
// ok). downloadFile saves a URL's file in the generation folder and lets
// several callers wait for the same URL.
//
// Saved files are kept by URL: "<generation folder>/<MD5 of the URL>/<name>",
// the name being the URL's last path segment made safe (no separators, no
// "..", never empty), so another URL with the same last segment never gets
// this one's file. Every call answers its callback exactly once, also when
// nothing could be started (a forbidden folder, a task the host refused).
#include <QByteArray>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

#include "gorrin/kdownloadmgr.h"

class KxDocDownloadManger : public QObject
{
    Q_OBJECT
public:
    using SlideCallback = std::function<void(int slideIndex, const QByteArray &data, int errorCode)>;
    using TagCallback = std::function<void(const QVariant &tag, const QByteArray &data, bool ok)>;

    // The object pointer is not used: the manager has no parent.
    KxDocDownloadManger(QObject *unused, SlideCallback callback);
    KxDocDownloadManger(QObject *unused, TagCallback callback);
    ~KxDocDownloadManger() override;

    // Answers the callback with kdownload::ErrorBadParams, without a request,
    // for an address other than https (isHttpsFileAddress).
    void downloadSlide(int slideIndex, const QString &url);
    // Whether url is a valid https address with a host (the page boundary's
    // isHttpsFileAddress): the only addresses that files opened into the
    // user's document (slides, templates and their pictures) are fetched
    // from, never over a plain-text connection.
    static bool isHttpsFileAddress(const QString &url);
    // Fetches url's bytes for the tag (a picture put into the user's deck):
    // an address other than https is answered as failed, without a request.
    void downloadTagged(const QVariant &tag, const QString &url);
    // Saves the URL's file in the generation folder; the tag callback gets the
    // id and the saved file's path as UTF-8 bytes. The file is placed in the
    // user's deck: an address other than https is answered as failed, without
    // a request. A file saved there earlier is handed out again only when this
    // run saved it.
    void downloadFile(const QVariant &id, const QString &url);
    bool cancel();

    // The file name that downloadFile saves a URL under (made safe).
    static QString saveNameOfUrl(const QString &url);
    // The path that downloadFile saves a URL at.
    static QString savePathOfUrl(const QString &url);

public slots:
    void onDownloadSuccess(TASKID task, const QString &path, const QByteArray &data);
    void onDownloadFailure(TASKID task, const KDownloadErrorInfo &error);

private:
    void prepareDownload(const QString &url, KDownloadParams &params);
    TASKID startTask(const KDownloadParams &params);
    void answerFileWaiters(const QString &url, const QByteArray &data, bool ok);
    void later(std::function<void()> call);

    SlideCallback m_slideCallback;
    TagCallback m_tagCallback;
    QPointer<KMultiDownloadTasks> m_multiTasks;
    QMap<TASKID, int> m_slideByTask;
    QMap<TASKID, QVariant> m_tagByTask;
    QMap<TASKID, QString> m_urlByTask;
    QMultiMap<QString, QVariant> m_waitersByUrl;
};
