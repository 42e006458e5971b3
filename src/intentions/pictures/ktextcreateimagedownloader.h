#pragma once
// Pictures for the pages of a presentation that is filled into a custom
// template: the AI gateway's text-to-image matcher names candidates per
// picture slot of a page, one candidate per slot is chosen (a picture of the
// template service's library, asked for its address, or a generated one),
// every chosen picture is downloaded, and the page is reported once with a
// map from picture index to local file when all its pictures have finished
// (a failed one with an empty path).
//
// Every slot of a matcher answer is registered before any request or download
// starts, so a page is never reported before its last slot; a page whose
// slots all lack a usable candidate is reported too (empty paths).
//
// The strategy request is signed with the plug-in settings
// "imgStrategyAccessKeyId" and "imgStrategyAccessSecret" of the group
// "kyexaigc" (no built-in values).
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

class KxDocDownloadManger;

struct ImageInfo
{
    QString path;
    QString source;
};

struct TextImgDownloadInfo
{
    int slideIndex = 0;
    int diagramIndex = 0;
};

Q_DECLARE_METATYPE(TextImgDownloadInfo)

using ImageInfoMap = std::map<int, ImageInfo>;
Q_DECLARE_METATYPE(ImageInfoMap)

class KTextCreateImageDownloader : public QObject
{
    Q_OBJECT
public:
    explicit KTextCreateImageDownloader(QObject *parent = nullptr);
    ~KTextCreateImageDownloader() override;

    // False when the strategy credentials are missing (nothing is sent).
    bool requestImgStrategy();
    bool requestImgId(int pageIndex, const QString &presentationId, const QJsonObject &pageData, int pictureMode,
                      bool customTemplate);
    void downloadImg(int pageIndex, int pictureIndex, const QString &url);

    // The page description that the matcher is sent (empty: no picture asked).
    static QJsonObject buildPageInfo(const QJsonObject &pageData);

    // What a matcher answer chooses for the picture slots of a page, read
    // without acting on it.
    struct MatcherChoice
    {
        int pictureIndex = 0;
        int kind = 0; // 0 none, 1 library picture (id), 2 generated picture (id is its address)
        QString id;
    };
    struct MatcherAnswer
    {
        bool usable = false;    // a JSON object with code 0 and data
        bool emptySlot = false; // a slot without candidates: the page's match failed
        std::vector<MatcherChoice> choices; // in slot order (up to an empty slot)
    };
    // usedIds: library pictures taken before; each is chosen once, also
    // within the answer.
    static MatcherAnswer readMatcherAnswer(const QByteArray &data, const QSet<QString> &usedIds);
    // The address of the first picture of a library answer; none when the
    // answer is unusable or lists no picture.
    static std::optional<QString> readPictureAddress(const QByteArray &data);
    // The version of a strategy answer; none when the answer is unusable.
    static std::optional<QString> readStrategyVersion(const QByteArray &data);

signals:
    void sigImgStrategy(const QString &version);
    void sigTextMatchImgError(int pageIndex);
    void sigImgDownloadFinished(int pageIndex, const std::map<int, ImageInfo> &pictures);

private slots:
    void onRequestImgStrategyFinish(const QString &requestId, const QByteArray &data);
    void onRequestImgIdFinish(const QString &requestId, const QByteArray &data);
    void onRequestText2ImgFinish(const QString &requestId, const QByteArray &data);
    void onRequestImgUrlFinish(const QString &requestId, const QByteArray &data);
    void onDownloadImgFinished(const QVariant &tag, const QByteArray &path, bool ok);

private:
    struct PendingMatch
    {
        int pageIndex = 0;
        QJsonObject pageInfo;
    };
    struct PendingPicture
    {
        int pageIndex = 0;
        int pictureIndex = 0;
    };
    struct PageRecord
    {
        int finished = 0;
        std::map<int, ImageInfo> pictures;
    };

    bool requestImgUrl(const QString &libraryId, int pageIndex, int pictureIndex);
    QJsonObject buildPictureAdapterBody(const QString &libraryId) const;
    static QVariantMap pictureAdapterHeaders();
    void markImgFailed(int pageIndex, int pictureIndex);
    // Takes the pending entry of a picture request and logs its answer.
    bool takePendingPicture(const QString &requestId, const QString &writer, const QByteArray &data,
                            PendingPicture &picture);
    void registerPicture(int pageIndex, int pictureIndex, const QString &source);
    void startDownload(int pageIndex, int pictureIndex, const QString &url);
    void finishPicture(int pageIndex, int pictureIndex, const QString &path);

    KxDocDownloadManger *m_downloader = nullptr;
    bool m_customTemplate = false;
    QMap<QString, PendingMatch> m_pendingMatches;
    QMap<QString, PendingPicture> m_pendingPictures;
    QMap<int, PageRecord> m_pages;
    QSet<QString> m_usedIds;
};
