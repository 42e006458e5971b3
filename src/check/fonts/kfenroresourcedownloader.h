#pragma once
// Fetches a cloud font of the template service for a font card: asks the
// service for the font's files (the batch request for an apply, the cloud-font
// token request for a preview), downloads them with the host's download
// service into the hidden font folder, unpacks archives, and puts the font
// file in place under the font's name with ".ttf".
//
// Every request is answered exactly once, by a direct call of the receiver's
// slot by name with (int card number, int code, KFenroFontInfo record): code 0
// only when the font file is in place (the record's filePath then names it);
// -1 when the service gave no usable answer or no font file came of it; else
// the service's or the download service's code. A receiver that is gone gets
// nothing. A request leaves pendingRequests with its answer.
#include "check/fonts/kfenrofontinfo.h"
#include "gorrin/kdownloadmgr.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace kyexnavimocheckppt {

// The template service's answer to a font request: "code" (-1 for an empty
// body or one that is not JSON, 0 when the member is missing or the document
// holds no object, -1 for a code that is not a number) and the "storage_url"
// of every entry of "data"."lists", in order.
struct FontServiceReply
{
    int code = -1;
    QStringList storageUrls;
};
FontServiceReply readFontServiceReply(const QByteArray &reply);

class KFenroResourceDownloader : public QObject
{
    Q_OBJECT
public:
    explicit KFenroResourceDownloader(QObject *parent = nullptr);
    ~KFenroResourceDownloader() override;

    // The batch download request (for an apply).
    void requestFontBatch(int cmdId, const KFenroFontInfo &font, QObject *receiver, const QString &slot);
    // The cloud-font token request (for a preview). Without the "token" key
    // ("kyexaigc"/"aes256EcbEncryptKey") nothing is sent and the receiver gets -1.
    void requestCloudFontToken(int cmdId, const KFenroFontInfo &font, QObject *receiver, const QString &slot);

    int pendingRequestCount() const { return pendingRequests.size(); }
    int runningDownloadCount() const { return taskRequests.size(); }

public Q_SLOTS:
    void onRequestFontFinish(const QString &requestId, const QByteArray &reply);
    void onDownloadSuccess(TASKID task, const QString &filePath, const QByteArray &data);
    void onDownloadFailure(TASKID task, const KDownloadErrorInfo &error);

private:
    struct PendingRequest
    {
        int cmdId = 0;
        QPointer<QObject> receiver;
        QString callbackSlot;
        KFenroFontInfo font;
    };

    void send(const QString &url, const QVariantMap &headers, const QByteArray &body, int cmdId,
              const KFenroFontInfo &font, QObject *receiver, const QString &slot);
    // Starts the download of one file of the request; false when it cannot be started.
    bool queueFontDownloads(const QString &requestId, const QString &url);
    // The font file of a finished download moved to its place; empty when none.
    QString placeFontFile(const QString &downloadedPath, const QString &fontName) const;
    // One file of the request did not come: the request is answered with the
    // code when no other file of it is still downloading.
    void fileFailed(const QString &requestId, int code);
    void answer(const QString &requestId, int code);
    static void invoke(const PendingRequest &request, int code);

    QPointer<KMultiDownloadTasks> downloadTasks;
    QMap<QString, PendingRequest> pendingRequests;
    QMap<TASKID, QString> taskRequests;
};

} // namespace kyexnavimocheckppt
