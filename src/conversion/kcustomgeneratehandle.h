#pragma once
// The native side of the generation page's custom-template flow: it keeps the
// default template and the user's imported template open, serialises the
// page's template operations (one runs at a time; requests that arrive
// meanwhile wait, merged by kind) and hands the current template to the page
// filler. It also runs the page's picture and template-file dialogs, reads
// pictures by their contents, uploads files to object storage and answers the
// user's sign-in state.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

#include <list>
#include <memory>
#include <vector>

#include "gorrin/kdownloadmgr.h"
#include "conversion/kcustomgenerateppt.h"
#include "generation/ikcustomgeneratehandle.h"
#include "intentions/pictures/kyexairecognize.h"
#include "mra/mratypes.h"

class IKDocument;
class KCustomDocumentLoader;
class KCustomGeneratePpt;
class KCustomTemplateFragments;
class KTransactionController;
class KYexNavimoDispatcher;
class KYexAiRecognize;
class KYexOx5Uploader;
class RequestSlideTemplateId;
class DownloadHelper;
namespace kaiyexdispatcher {
class KaiYexDispatcher;
}

class KCustomGenerateHandle : public IKCustomGenerateHandle
{
    Q_OBJECT
public:
    enum Operation {
        OpDefaultTemplate = 1,
        OpGenerateFromDefault = 2,
        OpCreateTemplate = 3,
        OpApplyCustom = 4,
        OpDefaultSchemeColor = 5,
        OpChangePageType = 6,
        OpCoverSchemeColor = 7,
        OpGenerateFromTemplate = 8,
        OpExportPreview = 9,
    };
    enum ImportStage {
        StageIdle = 0,
        StageLoading = 1,
        StageRecognized = 2,
        StageMakingTheme = 3,
        StageFilling = 4,
        StageCancelled = 5,
    };
    // A file the user picked in the cloud tab of a dialog, fetched one at a time.
    struct CloudFileRequest
    {
        bool isPicture = false;
        QString requestId;
        QString cloudFileId;
        QString filePath;
        QString groupId;
    };
    struct PendingOperation
    {
        int kind = 0;
        QString requestId;
        QJsonObject params;
        QString path;
        std::shared_ptr<KYexOpenedFile> file; // an import's template as opened
        QVariantMap options;
        int value = 0;
    };

    KCustomGenerateHandle(IKDocument *hostDocument, std::shared_ptr<KTransactionController> transaction,
                          std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher, QObject *parent);
    ~KCustomGenerateHandle() override;

    void cleanup() override;

    void enqueueOperation(int kind, const QString &path, const QJsonObject &params, const QString &requestId,
                          const QVariantMap &options, int value, std::shared_ptr<KYexOpenedFile> file = nullptr);
    void runNext();

    HRESULT changePageType(const QString &requestId, int pageType) override;
    HRESULT cancelUploadTemplate() override;
    HRESULT requestThumbnailData(std::shared_ptr<KYexOpenedFile> file, const QString &filePath,
                                 const QJsonObject &params, const QString &requestId) override;
    HRESULT stopGeneratePpt() override;
    HRESULT openTemplateHandbookUrl() override;
    int getDefaultTemplateSchemeColor(const QString &requestId) override;
    HRESULT generatePptFromDefaultTemplate(const QJsonObject &params, const QString &requestId, int imageFrom) override;
    HRESULT generatePptFromTemplate() override;

    // Customisation of the current template (served one at a time with the
    // other operations).
    HRESULT applyBackgroundFromCustom(const QString &requestId, const QString &path) override;
    HRESULT applyCoverFromCustom(const QString &requestId, const QString &path) override;
    HRESULT applyLogoFromCustom(const QString &requestId, const QString &path, int position) override;
    HRESULT applySchemeColorFromCustom(const QString &requestId, const QJsonArray &colors, int backgroundType) override;
    HRESULT applySchemeColorForCover(const QString &requestId, const QJsonArray &colors, int backgroundType) override;
    int applyQueuedCustomisation(const QString &requestId, const QVariantMap &options);
    QVariantMap exportPreviewImg(const QString &requestId) override;
    QVariantMap deleteUserTemplate() override;
    int getGenerateSlidesCount(int pageType) const override;

    // Dialogs, pictures, uploads and sign-in.
    QVariantMap choosePicture(int type, const QString &requestId, const QString &defaultPath = QString()) override;
    QVariantMap chooseTemplateFile(const QString &requestId) override;
    // Only files the handle gave the page (chosen or fetched) are read; others get 13.
    QVariantMap getPictureInfo(const QString &path, int type) const override;
    static QVariantMap templateFileInfo(const QString &path);
    void enqueueCloudDownload(const CloudFileRequest &request);
    void sendUserBackgroundImages();
    void sendUploadTemplateFinishedOperation(const QString &requestId, const QString &operation, int code);
    QVariantMap getUserLoginInfo() const override;
    QVariantMap uploadFileToOx5(const QString &path) override;
    QVariantMap uploadFileToOx5(std::shared_ptr<KYexOpenedFile> file) override;
    QVariantMap uploadUserTemplateToOx5(int pageType) override;
    // Suffixes and size limit (whole kilobytes) of a file kind (1 to 4), read
    // once per process; any other kind has none and the limit 0.
    static QStringList supportSuffixes(int type);
    static qint64 fileSizeLimit(int type);
    // The suffixes a kind allows when the remote configuration names none.
    static QStringList defaultSupportSuffixes(int type);
    // The host's file dialog of the template page (local and cloud tabs) with
    // one filter of the suffixes; cloud gets the dialog's record of a cloud file.
    static QStringList openCloudFileDialog(const QString &title, const QStringList &suffixes, QVariantMap *cloud);

    // The last generation asked of the default template (its body, request and picture source).
    QJsonObject lastOutline() const { return m_lastOutline; }
    QString lastRequestId() const { return m_lastRequestId; }
    int lastPictureSource() const { return m_lastPictureSource; }

    void rollBackUserTemplate();
    // True when a cancelled import was ended here.
    bool endCancelledImport();
    void continueWhenReady();
    // Builds the theme template in the user's presentation from its pages
    // and the fragments fetched for it.
    void createThemeTemplate();
    QJsonObject userSchemeColors() const { return m_userSchemeColors; }
    QJsonObject templateStructure() const { return m_templateStructure; }
    QStringList previewImages() const { return m_previewImages; }

    // Default template.
    void requestDefaultTemplate();
    // What the default template's download record says, read without acting
    // on it: whether it is a JSON object, its code (-1 when it has none) and
    // the file it names (address and MD5; no address when the record names
    // no file with a plain base name).
    struct DefaultTemplateRecord
    {
        bool readable = false;
        int code = -1;
        QString md5;
        QString storageUrl;
    };
    static DefaultTemplateRecord readDefaultTemplateRecord(const QByteArray &data);
    TASKID startDownload(const QString &url, const QString &savePath);
    static QString templateCachePath(const QString &url, const QString &folder);
    void readDefaultTemplateSchemeColors();

    // Remote configuration of project 55320.
    static int slideCountLimit();
    static int pageShapeLimit();
    static qint64 defaultTemplateId();
    static QString templateHandbookLink();

    static TemplateSlideId parseTemplateSlideId(const QVariant &element);
    static QVariantMap downloadFailureFields(const KDownloadErrorInfo *error, const QString &requestType,
                                             int milliseconds);
    static QVariantMap clipFailureFields(int code);

    // Observation of the run by the page's owner and by tests.
    int runningOperation() const { return m_runningOperation; }
    int importStage() const { return m_importStage; }
    const std::list<PendingOperation> &pendingOperations() const { return m_pendingOperations; }
    quint64 currentTemplate() const { return m_currentTemplate; }
    quint64 defaultTemplate() const { return m_defaultTemplate; }
    quint64 userTemplate() const { return m_userTemplate; }
    int defaultTemplateError() const { return m_defaultTemplateError; }
    QString defaultTemplatePath() const { return m_defaultTemplatePath; }
    KCustomGeneratePpt *filler() const { return m_filler; }
    KCustomTemplateFragments *fragments() const { return m_fragments; }
    QJsonObject generateParams() const { return m_generateParams; }
    QString requestId() const { return m_requestId; }
    int imageFrom() const { return m_imageFrom; }

public slots:
    void onDownloadSuccess(TASKID task, const QString &path, const QByteArray &data);
    void onDownloadFailed(TASKID task, const KDownloadErrorInfo &error);
    void onRequestDefaultTemplateFinished(QString requestId, QByteArray data);
    void onRequestIdSuccess(const QVariantList &slides);
    void onRequestIdFailed(int code);
    void onHandleError(int code);
    void onGenerateProgress(int index, int code, bool isFinish);

    void onLoadingFinished(int code, int slideCount, quint64 document, const QString &filePath,
                           const QString &requestId);
    void onRecognizeProgress(QString step);
    void onRecognizeFailed(int code);
    void onRecognizeSuccess();
    void onExportImgFinish(const QStringList &pictures);
    void onCloudFileDownloadFinished(bool ok, const QString &path);
    // Hands a usage event of the filler to the owning controller's collector.
    void onSendInfoCollect(AiInfoCollectEvent event, const QVariantMap &fields);
    // Only the uploads the page started are reported to it, one callback for
    // every path the page had join the key. The uploader tells a success once
    // per joined path (also paths of other users of the shared uploader) and
    // a failure once: the page's count is taken whole at the first signal.
    void onOx5UploaderSuccess(const QString &key, const QString &path, const QString &url);
    void onOx5UploaderFailed(const QString &key);

    // Copies the opened template (file, opened by filePath) and opens the copy.
    void asynCreateTemplateFromWeb(const QString &filePath, std::shared_ptr<KYexOpenedFile> file,
                                   const QJsonObject &params, const QString &requestId);
    Q_INVOKABLE void asynApplyBackgroundFromCustom(QString requestId, QString path);
    Q_INVOKABLE void asynApplyCoverFromCustom(QString requestId, QString path);
    Q_INVOKABLE void asynApplyLogoFromCustom(QString requestId, QString path, int position);
    Q_INVOKABLE void asynApplySchemeColorFromCustom(QString requestId, QJsonArray colors, int backgroundType);
    Q_INVOKABLE void asynApplySchemeColorForCover(QString requestId, QJsonArray colors, int backgroundType);

private:
    quint64 openPrivateCopy(const QString &source);
    // Copies the checked default template to target; false (nothing left
    // there) when there is none or it no longer is what was checked.
    bool copyCheckedDefaultTemplate(const QString &target) const;
    void reportMonitor(const QVariantMap &fields);
    void runCustomisation(const PendingOperation &entry);
    QJsonObject ownSchemeColors() const;
    void startNextCloudDownload();
    void rememberChosen(const QString &path);

    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_dispatcher;
    QPointer<KYexAiRecognize> m_recognizer;
    QPointer<KCustomGeneratePpt> m_filler;
    KCustomTemplateFragments *m_fragments = nullptr;
    QPointer<KMultiDownloadTasks> m_downloadTasks;
    RequestSlideTemplateId *m_templateIdRequest = nullptr;
    quint64 m_currentTemplate = 0;
    quint64 m_defaultTemplate = 0;
    quint64 m_userTemplate = 0;
    quint64 m_previousUserTemplate = 0;
    QJsonObject m_generateParams;
    QString m_defaultTemplatePath;
    // The MD5 the template service gave for the default template being downloaded.
    QString m_defaultTemplateMd5;
    // The default template as its MD5 was checked: every copy is of this open file.
    std::shared_ptr<KYexOpenedFile> m_defaultTemplateFile;
    QString m_userTemplatePath;
    QString m_previousUserTemplatePath;
    std::vector<TemplateSlideId> m_templateIds;
    bool m_readyCount = false;
    QJsonObject m_templateStructure;
    std::shared_ptr<KYexOx5Uploader> m_uploader;
    QElapsedTimer m_elapsed;
    TASKID m_defaultTemplateTaskId = TASKID(-1);
    int m_runningOperation = 0;
    std::list<PendingOperation> m_pendingOperations;
    QString m_requestId;
    QString m_callbackEvent;
    int m_defaultTemplateError = 0;
    DownloadHelper *m_cloudDownloader = nullptr;
    QPointer<QObject> m_owner;
    QTime m_defaultRequestTime;
    QTime m_downloadStartTime;
    QTime m_idRequestTime;
    QJsonObject m_defaultSchemeColors;
    int m_importStage = StageIdle;
    int m_imageFrom = 0;
    QJsonObject m_lastOutline;
    QString m_lastRequestId;
    int m_lastPictureSource = 0;
    QPointer<KCustomDocumentLoader> m_documentLoader;
    QJsonObject m_userSchemeColors;
    int m_titleRestrictedHeight = 0;
    QStringList m_previewImages;
    int m_pictureKind = 0;
    bool m_cloudDownloadRunning = false;
    std::list<CloudFileRequest> m_cloudDownloadQueue;
    QString m_cloudRequestId;
    QString m_cloudPictureName;
    QHash<QString, int> m_pageUploads; // upload key -> paths the page had join it
};
