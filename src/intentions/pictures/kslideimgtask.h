#pragma once
// One slide's picture task: for each picture placeholder of a generated
// slide (by slide key) it collects candidate picture ids from the template
// service's reply, asks the picture adapter for a stored picture of each
// candidate in turn, downloads the first one into the temporary folder,
// fills the placeholder with it and tells the page that the key is done.
#include "mra/kcomptr.h"
#include "yexcore/kyexcoreapi.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class KYexNavimoFileDownloader;

struct KSlideImgRecord
{
    KComPtr<IKShape> targetShape;
    QList<KComPtr<IKShape>> shapes;
    QString pictureUrl;
    QStringList candidateIds;
    int directPicture = 0;
};

class KSlideImgTask : public QObject
{
    Q_OBJECT
public:
    explicit KSlideImgTask(IKSlide *slide, QObject *parent = nullptr);

    void setRecord(const QString &key, const KSlideImgRecord &record) { m_records.insert(key, record); }
    bool hasRecord(const QString &key) const { return m_records.contains(key); }
    KSlideImgRecord record(const QString &key) const { return m_records.value(key); }
    // The downloader whose results come to this task's download slots.
    void setDownloader(KYexNavimoFileDownloader *downloader);

    // The body of the picture request for one candidate id.
    static QJsonObject pictureRequestBody(const QString &candidateId);
    // The picture adapter's address (looked up once per process).
    static QString pictureRequestUrl();
    // Where the picture of a storage URL is saved: its safe base name inside
    // the temporary folder.
    static QString pictureTargetPath(const QString &url);
    QStringList pendingRequestIds() const { return m_keyByRequest.keys(); }

signals:
    void sigJsApiEvent(QString eventName, QVariantMap data);

public slots:
    void onRequestImgIdFinish(QString requestId, QByteArray body);
    void onRequestImgUrlFinish(QString requestId, QByteArray body);
    void onDownloadPicSuccess(QString downloadId, QString url, QString filePath, QVariantMap extra);
    void onDownloadPicFailed(QString downloadId, int code, QVariantMap extra);

private:
    void sendPictureRequest(const QString &key);
    QString downloadPicture(const QString &url);
    void finishKey(const QString &key);

    KComPtr<IKSlide> m_slide;
    QMap<QString, KSlideImgRecord> m_records;
    QMap<QString, QString> m_keyByRequest;
    QMap<QString, QString> m_keyByDownload;
    QPointer<KYexNavimoFileDownloader> m_downloader;
};
