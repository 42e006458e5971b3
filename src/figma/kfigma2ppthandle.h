#pragma once
// A design picked on the generation page becomes slides. Its thumbnails come
// from the service plug-in (mode 0); the slides (mode 1) take one of three
// roads: the generation service when "kyexaigc"/"isFigmaService" is on, an AI
// theme template when the request's extra object says "aiTemplate", else the
// service plug-in itself, which inserts the slides and reports page by page.
// The page hears everything through sigJsApiEvent.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <memory>

#include "figma/kfigmathumbnaillist.h"
#include "generation/ikfigma2ppt.h"
#include "mra/mratypes.h"
#include "slides/kdownloadinsertmanger.h"

struct IKDocument;
class KFigma2PPTAITemplateHandle;
class KFigma2PPTServHandle;
class KFigmaInfoCollect;
class KFigmaPreviewMgr;
class KFigmaSlideCopyHelper;
class KTransactionController;
class KYexNavimoDispatcher;
namespace kaiyexdispatcher {
class KaiYexDispatcher;
}

// What the last start was asked for, as the caller gave it.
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

// "kyexaigc"/"isFigmaService" of the plug-in settings, read now; and as read
// once per process.
bool readFigmaServiceSetting();
bool isFigmaServiceMode();
// {"sourceSlideWidth", "sourceSlideHeight", "sourceSlideOrientation"} of the
// active presentation; empty without one.
QJsonObject figmaSourceSlideSize();
// The end page a thumbnail request adds: "Reporter: ZEP" and "Thank You".
QJsonObject defaultFigmaEndPage(bool english);

class KFigma2PPTHandle : public IKFigma2Ppt
{
    Q_OBJECT
public:
    KFigma2PPTHandle(IKDocument *host, std::shared_ptr<KYexNavimoDispatcher> dispatcher,
                     std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> ai,
                     std::shared_ptr<KTransactionController> transaction, QObject *parent);
    ~KFigma2PPTHandle() override;

    // Mode 0 thumbnails, 1 slides, any other nothing (0). E_FAIL without a
    // design id, dispatcher or transaction scope, or (mode 1) a presentation.
    HRESULT generateFigmaPPTFromOutline(const QString &figmaId, int mode, int matchPictureType,
                                        const QList<int> &pages, const QJsonObject &outline,
                                        const QJsonArray &figmaList, bool isEnglishOutline, QJsonObject &extra,
                                        int slideIndex) override;
    HRESULT generateFigmaPPTFromOutline(const QString &figmaId, int mode, int matchPictureType,
                                        const QList<int> &pages, const QJsonObject &outline,
                                        const QJsonArray &figmaList, bool isEnglishOutline,
                                        const QJsonObject &extra, int slideIndex) override;
    HRESULT stopFigmaGeneratePpt() override;
    HRESULT clearFigmaThumbnailCache() override;
    void stopPreviewTasks() override;
    void setCreateRequestInfo(const QJsonObject &info) override { m_requestInfo = info; }
    QJsonObject createRequestInfo() const { return m_requestInfo; }
    void setInfoCollectParams(const QString &uploadFileId, const QString &uploadFileSuffix, const QString &trackId,
                              const QString &openPosition, const QString &fileWordCount,
                              const QString &actionId) override;
    bool isRunning() const override { return m_running; }
    void setRunning(bool running) { m_running = running; }
    QString currentDispatchId() const { return m_currentDispatchId; }
    QStringList thumbnailDispatchIds() const { return m_thumbnailDispatchIds; }
    QMap<QString, KFigmaThumbnailList> thumbnailCache() const { return m_thumbnailCache; }
    const KFigmaGenerateRequest &request() const { return m_request; }
    KFigmaInfoCollect *infoCollect() const { return m_infoCollect.get(); }
    KFigma2PPTServHandle *serviceClient() const;
    KFigma2PPTAITemplateHandle *templateHandle() const;
    KFigmaPreviewMgr *previewManager() const { return m_previewMgr; }
    QJsonObject sourceSlideSize() const { return m_sourceSlideSize; }

    static QVariantMap thumbnailCacheResult(const QString &figmaId, const QJsonArray &items);
    void pruneUnfinishedThumbnails();

    // Called by name by the dispatcher with the service plug-in's reports.
    Q_INVOKABLE void generateFigmaPPTFromOutlineTextPageFinished(const QString &dispatchId,
                                                                 const QJsonObject &flowData);
    Q_INVOKABLE void requestThumbnailByServiceCallBack(const QString &dispatchId, const QJsonObject &data);
    Q_INVOKABLE void requestThumbnailFlowCallBack(const QString &dispatchId, const QJsonObject &flowData);
    Q_INVOKABLE void generateFigmaPPTByServiceCallBack(const QString &dispatchId, const QJsonObject &data);

    static QString thumbnailCallbackName() { return QStringLiteral("yex_ai_figmathnumbnail_callback"); }
    static QString progressCallbackName() { return QStringLiteral("yex_ai_figma_insert_progress_callback"); }

public slots:
    void onSlideCopyFinished();
    void onAITemplatePPTDownloaded(int code, const QVariantMap &params);
    void sendFigmaInfoCollect(int event, const QVariantMap &fields) override;
    void sendShowFinishedToast() override;

private slots:
    void onRequestThumbnailFlow(const QString &dispatchId, const QJsonObject &flowData, const QVariantMap &pageData);
    void onUpdatePreCollectInfo(const QJsonObject &flowData);

private:
    struct ServicePage
    {
        QString pptxPath;
        QString url;
        int slideIndex = 0;
        int state = 0; // 1: ready to be copied in
    };

    HRESULT requestThumbnails(const QString &figmaId, const QList<int> &pages, const QJsonArray &children,
                              const QJsonArray &attachment, const QString &title, bool endsWithEndPage,
                              bool isEnglishOutline, int matchPictureType, const QJsonObject &extra);
    HRESULT generate(const QString &figmaId, int matchPictureType, const QList<int> &pages,
                     const QJsonObject &outline, QJsonArray children, const QJsonArray &attachment,
                     const QString &title, const QJsonArray &figmaList, bool isEnglishOutline, QJsonObject &extra,
                     int slideIndex);
    quint64 hostHandle() const;

    IKDocument *m_host = nullptr;
    std::shared_ptr<KYexNavimoDispatcher> m_dispatcher;
    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_ai;
    std::shared_ptr<KTransactionController> m_transaction;
    QMap<QString, KFigmaThumbnailList> m_thumbnailCache;
    QString m_currentDispatchId;
    QStringList m_thumbnailDispatchIds;
    int m_insertPosition = 0;
    int m_finishedCount = 0;
    QJsonObject m_sourceSlideSize;
    QJsonObject m_requestInfo;
    bool m_running = false;
    bool m_stopped = false;
    bool m_templateGeneration = false;
    QElapsedTimer m_elapsed;
    std::unique_ptr<KFigmaInfoCollect> m_infoCollect;
    KFigmaSlideCopyHelper *m_copyHelper = nullptr;
    KFigmaPreviewMgr *m_previewMgr = nullptr;
    QPointer<KFigma2PPTServHandle> m_servHandle;
    QPointer<KFigma2PPTAITemplateHandle> m_templateHandle;
    QVector<ServicePage> m_servicePages;
    int m_copyPosition = -1;
    int m_pageBase = 0;
    bool m_servicePagesComplete = false;
    KFigmaGenerateRequest m_request;
};
