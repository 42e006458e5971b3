#pragma once
// The design-to-slides flow of a generation box, as far as the boxes need it
// so far: its signals, a generation request (handed to the service
// dispatcher's extra fields and kept as the handle's current request), its
// stop, its thumbnail cache, its finished toast and its usage events
// (reported through a collector of its own). The design generation itself is
// not built yet.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <memory>

#include "mra/mratypes.h"
#include "slides/kdownloadinsertmanger.h"

struct IKDocument;
class KFigmaInfoCollect;
class KTransactionController;
class KYexNavimoDispatcher;
namespace kaiyexdispatcher {
class KaiYexDispatcher;
}

// What a design generation was asked for.
struct KFigmaGenerateRequest
{
    QString figmaId;
    int type = 0;
    int imageFrom = 0;
    QList<int> pageIndexes;
    QJsonObject outline;
    QJsonArray figmaList;
    bool englishOutline = false;
    QJsonObject extra;
    int position = 0;
};

class KFigma2PPTHandle : public QObject
{
    Q_OBJECT
public:
    KFigma2PPTHandle(IKDocument *document, std::shared_ptr<KYexNavimoDispatcher> navimo,
                     std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> ai,
                     std::shared_ptr<KTransactionController> transaction, QObject *owner);
    ~KFigma2PPTHandle() override;

    HRESULT generateFigmaPPTFromOutline(const QString &figmaId, int type, int imageFrom, const QList<int> &pageIndexes,
                                        const QJsonObject &outline, const QJsonArray &figmaList, bool englishOutline,
                                        const QJsonObject &extra, int position);
    void setOutlineJson(const QJsonObject &outline) { m_outlineJson = outline; }
    QJsonObject outlineJson() const { return m_outlineJson; }
    HRESULT stopFigmaGeneratePpt();
    // True from the start of a generation from an outline until its text
    // pages are finished.
    bool isRunning() const { return m_running; }
    void setRunning(bool running) { m_running = running; }
    HRESULT clearFigmaThumbnailCache();
    void stopPreviewTasks() { ++m_previewStops; }
    // The current request (the last one asked for) and how often each call came.
    const KFigmaGenerateRequest &request() const { return m_request; }
    int requestCount() const { return m_requests; }
    int stopCount() const { return m_stops; }
    int previewStopCount() const { return m_previewStops; }
    int cacheClearCount() const { return m_cacheClears; }
    void sendShowFinishedToast() { emit sigShowGeneratePptFinishedToast(0); }
    void setInfoCollectParams(const QString &uploadFileId, const QString &uploadFileSuffix, const QString &trackId,
                              const QString &openPosition, const QString &fileWordCount, const QString &actionId);
    void sendFigmaInfoCollect(int event, const QVariantMap &fields);
    KFigmaInfoCollect *infoCollect() const { return m_infoCollect.get(); }

    // The setting of the plug-in group "kyexaigc" that holds the key of the
    // slide-resource addresses (at most 32 characters).
    static const char *resourceSigningKeySetting() { return "figmaResourceSigningKey"; }
    // The time-limited address of fileName in the resource folder url: the
    // query "t" (expiry, milliseconds since the epoch, ten minutes ahead) and
    // "k" (MD5 of key, "/", the path from "slide_res" on, "/", fileName, t).
    // Empty when no key is set.
    static QString buildSignedResourceUrl(const QString &url, const QString &fileName);
    static QString buildSignedResourceUrl(const QString &url, const QString &fileName, qint64 expiryMs);

signals:
    void sigJsApiEvent(const QString &name, const QVariantMap &args);
    void sigShowGeneratePptFinishedToast(int pages);
    void sigGenerateFigmaPptByService(int slideIndex, const QString &fileUrl);
    void sigStopGenerateFigmaPptByService();
    void sigFigmaProgress(int done, int total);
    void sigOcrException(int index, KDownloadInsertManger::ErrorCode code);
    void sigDownloadTemplateFont(const QVariantMap &fonts);

private:
    IKDocument *m_document = nullptr;
    std::shared_ptr<KYexNavimoDispatcher> m_navimo;
    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_ai;
    std::shared_ptr<KTransactionController> m_transaction;
    std::unique_ptr<KFigmaInfoCollect> m_infoCollect;
    QJsonObject m_outlineJson;
    KFigmaGenerateRequest m_request;
    bool m_running = false;
    int m_requests = 0;
    int m_stops = 0;
    int m_previewStops = 0;
    int m_cacheClears = 0;
};
