#pragma once
// The picture intention behind the assistant panel's picture page
// ("yex_ai_generate_img_intention"). The page calls the slots of an explicit
// table by name with its whole message; the intention answers through the
// host callback pair with messages whose "method" names the page's handler.
// It sizes the selected shape or the slide for the page, optimises prompts,
// generates pictures in batches through its picture worker, writes finished
// generations into the chat history, shows a bubble's pictures in the
// read-only viewer, and inserts, copies and saves pictures.
#include "core/intentions/iintention.h"
#include "intentions/pictures/kgenpicrecord.h"
#include "intentions/pictures/kpictureviewerrequests.h"
#include "mra/kcomptr.h"
#include "mra/mradocument.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QElapsedTimer>
#include <QVariantMap>

#include <memory>

class KGenerateImg;
class KGenPicHistory;
class KGenPicUsage;
class KTransactionController;
namespace drawing {
class AbstractShape;
}
class KLiteToastWidget;
class KxDocDownloadManger;
struct IKSlide;
struct IKPresentation;
namespace history {
class KYexAiHistorySession;
}

// Calls the slot that message["method"] names on the target, if the target
// names it among its page methods, with the whole message; false when the
// name is empty or not a page method of the target.
bool invokeMessageMethod(IIntention *target, const QVariantMap &message, const QStringList &pageMethods);

// Outcome of a picture action on the document.
enum PicActionCode : int {
    PicActionDone = 0,
    PicActionNoSlide = 1,
    PicActionWrongView = 2,
    PicActionFailed = 4,
};


class KGenerateImgIntention : public IIntention, public IKCoreNotifyFilter
{
    Q_OBJECT
public:
    KGenerateImgIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);
    ~KGenerateImgIntention() override;

    // The page methods, in the order of the class's slot table.
    static const QStringList &pageMethods();

    // ---- entry points from the assistant
    bool handleMethodMessage(const QVariantMap &message) override; // a further page call
    void handleRequest(const knavimo::KNavimoIpcResult &request) override; // the first page call
    bool handleEntryPanelClick(const QString &clickName, const QVariantMap &params) override;
    QVariant callFunction(const QString &name, const QVariantMap &args) override;
    const char *defaultFunctionCode() override;
    bool receiveNotifyEvent(const QString &event, const QVariantMap &data);
    int OnFilterNotify(mraNotify *notify) override;

    // ---- page channel
    void sendToPage(const QVariantMap &message);
    void sendErrorMsg(const QString &bubbleId, const QString &method, const QString &content);
    void updateShapeInfo();

    // ---- generation
    void requestGeneratePicBatch(GenPicRecord &record);
    void requestPicStyleRecommend(GenPicRecord &record);
    void ensurePicSession();
    void showPicToast(const QString &text, int anchor, int messageType);
    static bool pictureConfigBool(const QString &key);
    static QString pictureConfigString(const QString &key);
    // The batch of "genPicBatch"; a value below 1 counts as 1.
    static int pictureBatch();
    // The requests of a batch: number / batch pictures at offsets 0, batch,
    // 2 × batch …, then the remainder at the next offset; requests for no
    // picture are left out.
    static QList<PicBatchStep> batchPlan(int number, int batch);
    // The picture size for a call's width and height (both positive).
    static QSize pictureSize(int width, int height);
    bool isSuccessResponseResult(const knavimo::KNavimoIpcResult &result, bool showError);
    bool canContinueCode(const knavimo::KNavimoIpcResult &result);

    // ---- usage events
    void reportPicCreateRequest(const QString &eventName, const QVariantMap &fields, const GenPicRecord &record);
    void reportPicRequestResult(const QString &eventName, const knavimo::KNavimoIpcResult &result,
                                const PicTrackInfo &track, const GenPicRecord &record);
    static QString contentDetail(const GenPicRecord &record);

    // ---- history
    // The question, then the answer with every picture that has a source.
    void writeHistoryPictures(const GenPicRecord &record, const QList<PicUrlItem> &pictures, bool interrupted);
    QString historyKey() const;

    // ---- actions
    // Shared with the web panel's picture intention.
    static int applyPictureToSelection(KTransactionController *scope, const QByteArray &picture);
    static int setSlideBackgroundPicture(IKPresentation *window, const QByteArray &picture);
    static void changeInTransaction(KTransactionController *scope, const char *changeId);
    // The toast text for a failed action; empty for success and unknown codes.
    static QString pictureActionFailureText(int code, bool background);
    // Puts the picture on the clipboard as PNG; false when it is no picture.
    static bool copyPictureToClipboard(const QByteArray &picture);
    static QByteArray pictureOfParams(const QVariantMap &params);
    // The pixel size of a drawing shape: its frame, else its picture's own size.
    static QSize drawingShapeSize(drawing::AbstractShape *shape);
    // The toast over the main window that shows the document (made on first
    // use, dropped while one is visible). Anchor 0: the window's task pane
    // title (while the pane is shown), or its work area without a pane;
    // anchor 1: the current main window's work area.
    static void showToastWith(QPointer<KLiteToastWidget> &toast, IKDocument *document, const QString &text, int anchor,
                              int messageType);
    static QString pictureTempDir(const QString &intentionId);
    static void removePictureTempDir(const QString &intentionId);
    // The code of putting the picture on the current slide or its background.
    static int insertPictureIntoSlide(KTransactionController *scope, const QByteArray &picture, bool background);
    void reportPictureActionFailure(int code, bool background);

    // ---- state, for tests and the demo
    bool backgroundFlag() const { return m_background; }
    KGenerateImg *worker() const { return m_worker; }
    const QMap<QString, GenPicRecord> &records() const { return m_records; }
    const QHash<QString, QString> &usageBaseFields() const;
    const QMap<QString, history::KYexAiHistorySession *> &historySessions() const;
    const QMap<QString, ViewerDownload> &viewerDownloads() const { return m_viewer->pending(); }
    // The intention's own folder inside the generation folder (not made here);
    // destruction removes it, and nothing else.
    QString ownTempDir() const;

public Q_SLOTS:
    void requestShapeInfo(const QVariantMap &message);
    void requestPromptOptimize(const QVariantMap &message);
    void requestGeneratePic(const QVariantMap &message);
    void insertPicture(const QVariantMap &message);
    void downPicture(const QVariantMap &message);
    void copyPicture(const QVariantMap &message);
    void requestCSource(const QVariantMap &message);
    void showErrorMsg(const QVariantMap &message);
    void onHandlePicturePromptOptimize(QString requestId, knavimo::KNavimoIpcResult result);
    void onHandleOptimizePromptDefault(QString requestId, knavimo::KNavimoIpcResult result);
    void OnHandleForeignIdentify(QString requestId, knavimo::KNavimoIpcResult result);
    void onHandlePicStyleRecommended(QString requestId, knavimo::KNavimoIpcResult result);
    void onHandleGeneratePicRequest(QString requestId, knavimo::KNavimoIpcResult result);
    void closeHistorySession(const QString &key);
    void onCurrentAccountChanged();
    void requestPresetData(const QVariantMap &message);

private:
    IKPresentation *presentation() const;
    KComPtr<IKCoreObject> documentCoreObject() const;
    void sendPreparatoryRequest(const QVariantMap &message, GenPicRecord &record, bool optimise);
    QString sendModelRequest(KNavimoRequestMsg &request, const char *slot);
    void secText(KNavimoRequestMsg &request) const;
    void sendGeneratePicRequest(GenPicRecord &record, int num, const QString &content, int offset);
    void sendGeneratePicRequestOfTexts(GenPicRecord &record, int num, const QString &textA, const QString &textB,
                                       bool useA, int offset);
    void sendGeneratePicRequestAfterReply(GenPicRecord &record, const QString &previousId, int num,
                                          const QString &textA, const QString &textB, bool useA, int offset);
    QString submitPicture(GenPicRecord &record, const QString &content, int num, int offset);
    void styledTexts(const GenPicRecord &record, QString &textA, QString &textB) const;
    // The batch of the record with the styled texts; with a previous id the
    // record moves from that id to each new request.
    void sendStyledBatch(GenPicRecord &record, const QString &previousId);
    // A new generation of the record's bubble expecting that many replies.
    void beginGeneration(GenPicRecord &record, int expectedReplies);
    // The picture of an action's call; false (and the page told) without
    // "params" or "data".
    bool actionPicture(const QVariantMap &message, const QString &method, QVariantMap &params);
    // Starts the reply slot of a generation step: the record under the id, the
    // usage event, the log; false (and the step taken) when the reply failed
    // or has no text.
    bool openGenerationReply(const QString &requestId, const knavimo::KNavimoIpcResult &result,
                             GenPicRecord &record, QString &text);
    PicTrackInfo trackOf(const QString &bubbleId) const;
    QVariantMap trackFields(const GenPicRecord &record, const QString &functionCode, const QString &requestId,
                            const QString &content) const;
    int savePicture(const QByteArray &picture);

    bool m_background = false;
    KGenerateImg *m_worker = nullptr;
    QPointer<KLiteToastWidget> m_toast;
    bool m_shapeInfoSent = false;
    int m_lastShapeWidth = 0;
    int m_lastShapeHeight = 0;
    QMap<QString, QPair<QString, QString>> m_optimizeRequests;
    QMap<QString, GenPicRecord> m_records;
    // The chat history writes; a child of the intention.
    KGenPicHistory *m_history = nullptr;
    // The usage events: base fields and the track of each bubble.
    std::unique_ptr<KGenPicUsage> m_usage;
    std::unique_ptr<KPictureViewerRequests> m_viewer;
    // Counted per generation: a new generation in a bubble starts its count
    // afresh, and replies of the one it replaced are left out.
    QMap<QString, int> m_repliesPerBubble;
    QMap<QString, int> m_generationOfBubble;
    int m_lastGeneration = 0;
    QMap<QString, QList<PicUrlItem>> m_picturesPerBubble; // each with its own source
    QString m_scene;
    bool m_replaceSensitive = false;
    bool m_filterRegistered = false;
};
