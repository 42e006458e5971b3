#pragma once
// The AI theme template of a design's slides: asks the template service which
// files make up the theme, downloads them into the design resource cache
// (reusing cached copies whose size and MD5 still match), hands the theme's
// cloud fonts on, trims the cache and tells the outcome once per run: 0 with
// the template presentation's path, else 401 or 500.
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTime>
#include <QVariantList>
#include <QVariantMap>

struct IKDocument;
class IKYexFileDownloader;

// What the template service answered: the download records of the theme's
// files and its cloud fonts. Every local path lies in the cache folder.
struct KFigmaTemplateReply
{
    int code = 0;           // the service's code; -1 for an unreadable reply
    bool hasTheme = false;  // an object in "lists"
    bool validRid = false;  // its "rid" is a whole number
    QString rid;
    QVariantList records;
    QVariantList fonts;
};
KFigmaTemplateReply parseTemplateResource(const QByteArray &reply, const QString &cacheDir);

class KFigma2PPTAITemplateHandle : public QObject
{
    Q_OBJECT
public:
    KFigma2PPTAITemplateHandle(IKDocument *host, QObject *parent = nullptr);
    ~KFigma2PPTAITemplateHandle() override;

    int downloadAITemplate(const QString &themeId, int matchPictureType, const QJsonObject &multiPageJsonObj,
                           const QJsonArray &figmaList, bool isToEnglish, const QJsonObject &extra, int slideInex);
    void stopDownload();

    QVariantMap requestMap() const { return m_params; }

    // The cache folder, with a trailing separator; made when missing.
    static QString templateCacheDir();
    // rid + ".pptx" for a presentation, else "assets_<rid>_<n>.zip" (n counts
    // the theme's other files from 1, so that none shares a name).
    static QString templateFileName(const QString &url, const QString &rid, int assetNumber, bool &isPptx);
    // Removes the oldest template files past the limit, never those kept.
    static void clearTemplateCache(const QStringList &keepPaths, int limit);
    static int templateResultCode(int code);
    // "maxTemplateCache" of project 67323 when whole, else 100.
    static int readTemplateCacheLimit();
    static int templateCacheLimit();

signals:
    void sigTemplateDownloaded(int code, const QVariantMap &params);
    void sigDownloadTemplateFont(const QVariantMap &fonts);
    // Always the monitor event (10).
    void sigSendFigmaInfoCollect(int event, const QVariantMap &fields);

public slots:
    void onRequestThemeTemplateFinished(const QString &requestId, const QByteArray &reply);
    void onDownloadFinished(const QString &taskId, const QString &url, const QString &savedPath,
                            const QVariantMap &record);
    void onDownloadFailed(const QString &taskId, int errorCode, const QVariantMap &record);
    void checkFinished(QVariantList &records, QVariantMap &params);

private:
    void requestThemeTemplate(const QString &themeId);
    QString downloadFile(QVariantMap &record);
    void fail(int code);
    bool isTaskOfRun(const QString &taskId) const;
    void sendUsage(const QString &type, const QString &result, const QVariant &failCode = QVariant());

    QVariantMap m_params;
    QPointer<IKYexFileDownloader> m_downloader;
    QTime m_startTime;
    bool m_stopped = false;
    bool m_reported = false; // the run's outcome went out
};
