#pragma once
// The picture viewer of the picture pages: the pictures of a viewer event
// by URL, those the assistant has cached at once, the others downloaded
// first (a repeated click within 300 ms starts nothing new). The viewer
// opens once every download of a request has ended, failed pictures empty.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class KYexNavimo;
class KxDocDownloadManger;

struct ViewerDownload
{
    int index = 0;
    int failed = 0;
    int done = 0;
    QList<QPair<QString, QByteArray>> items;
};

struct ImgDownloadInfo
{
    int position = 0;
    QString key;
};
Q_DECLARE_METATYPE(ImgDownloadInfo)

class KPictureViewerRequests
{
public:
    // writer: the log writer of the owning intention.
    explicit KPictureViewerRequests(const QString &writer);
    ~KPictureViewerRequests();
    KPictureViewerRequests(const KPictureViewerRequests &) = delete;
    KPictureViewerRequests &operator=(const KPictureViewerRequests &) = delete;

    // The event {"index", "imgList": [{"url"}]}; the cache is the assistant's.
    void open(const QVariantMap &event, KYexNavimo *navimo);
    const QMap<QString, ViewerDownload> &pending() const { return m_pending; }

private:
    void downloadViewerImages(const ViewerDownload &download);
    void onViewerImageDownloaded(const QVariant &tag, const QByteArray &bytes, bool ok);
    static void showImageViewer(const ViewerDownload &download);

    QString m_writer;
    QPointer<KYexNavimo> m_navimo;
    KxDocDownloadManger *m_downloader = nullptr;
    QElapsedTimer m_lastOpen;
    QMap<QString, ViewerDownload> m_pending;
};
