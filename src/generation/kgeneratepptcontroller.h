#pragma once
// The controller of the presentation-generation box: it shows the generation
// page in the AI web panel over the locked main window of its document,
// answers the page, and owns the objects that serve the box's runs (the
// service client, the request pool, the document, template and design flows,
// the usage collector). A run is its composer (KGenerationComposer, run()):
// it holds what the run is (KGenerationRunState) and the run's steps, jobs of
// their own (generation/stages/: outline, content, shortening, slide stream,
// template fonts) that each start on a typed input and end once with their
// result. The controller keeps the page's and the box's entry points, writes
// what the page gave into the run and acts on the steps' results.
#include "panels/box/iyexaigcwebboxcontroller.h"

#include "generation/kleveltexts.h"
#include "generation/koutlinestreamparser.h"
#include "generation/kgenerationcomposer.h"

#include "knavimosdk/knavimoipc.h"

#include <QJsonObject>
#include <QPointer>
#include <QSharedMemory>
#include <QSet>
#include <QTime>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class KNavimoRequestMsg;


struct IKPresentation;
class KAiToastManager;
class KYexBoxWindowLock;
class KxMainWindow;
class KDownloadInsertManger;
class KDownloadInsertSlides;
class KGenerationSlidesInfo;
class IKCustomGenerateHandle;
class IKFigma2Ppt;
class IKMultiFormat2Ppt;
class IKPaper2Ppt;
class KCustomGenerateHandle;
class KFigma2PPTHandle;
class KMultiFormat2PptController;
class KProxyCommand;
class QNetworkAccessManager;
class QNetworkReply;
class KRequestPromptPool;
class IKGenerationRun;
struct KContentResult;
struct KOutlineResult;
struct KOutlineRoute;
struct KShorteningResult;
class KYexAigcGeneratepptClient;
class KYexAiPaper2Ppt;
class KYexGeneratePptForWeb;
class KYexGeneratePptInfoCollect;
class KYexNavimoDispatcher;
class QTimer;
namespace kaiyexdispatcher {
class KaiYexDispatcher;
}

class KGeneratePptController : public IYexAigcWebBoxController
{
    Q_OBJECT
    // The run interface's owner side writes the run's request parameters.
    friend class IKGenerationRun;

public:
    KGeneratePptController(IKDocument *document, std::shared_ptr<KYexNavimoDispatcher> navimo,
                           std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> ai);
    ~KGeneratePptController() override;

    // The page of the box ("/generateppt/entry/index.html?entry=generatePpt").
    static QString pagePath();

    void openWithParams(const QVariantMap &params) override;
    void showBox(const QVariantMap &params) override;
    // Ends the box once; later calls do nothing.
    void closeBox() override;
    void onBoxShown() override;
    void onBoxHidden() override;
    void prepareInfoParams() override;
    void restartSession(const QString &chatSessionId) override;
    void markPresentationGenerated() override;
    void onDiscard();
    QSet<QString> jsApiMethods() const override;
    QHash<QString, QList<KYexPageBoundary::Field>> jsApiFields() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    virtual int adjustStreamedSlideIndex(int index, bool absolute) const;

    // Server-side slide generation (kgeneratepptcontrollerslides.cpp): the page
    // hands over its first slides and the theme, the rest is streamed.
    virtual void generateSlides(int code, const QVariantMap &slideData, const QVariantMap &theme, int pictureMode);
    // The page's outline tree becomes the outline model; gives the body of the
    // page's first-batch request ({"pptx", "theme"}), empty when the tree
    // holds no pages or the outline cannot be encrypted.
    virtual QJsonObject requestGeneratePptx(const QVariantMap &params);
    virtual QList<int> samplePageIndexes() const;
    // The body of the page's first-batch request: the outline part (to which
    // "rmsp", "product_name", "intention_code" and "page_num" are added) and
    // the theme filter of the recognised style and scenes.
    QJsonObject wrapGenerateRequest(QJsonObject pptx, int pageCount) const;
    // The thumbnail call's request id; empty, with the page's answer in
    // result, without the custom-template handle, the outline or an id.
    QString thumbnailRequestId(const QVariantMap &args, KJSVariant &result) const;
    // The parts of the run, as the class that provides each (whose header the
    // caller includes) or as the part's interface.
    template <class T = KCustomGenerateHandle>
    QPointer<T> customHandle() const
    {
        return qobject_cast<T *>(m_customHandle.data());
    }
    HRESULT beforeGeneratePPT(int code, const QVariantMap &slideData, const QVariantMap &theme);
    void sendGenerateRequest(QJsonObject &body);
    void tryStartDownloadInsert();
    void stopServiceGeneration();
    // A page's slide file named by the service: kept when it is a web address.
    void notePageFileUrl(int index, const QString &url);
    // Hands a master page to the running insertion's default route; false
    // without an insertion.
    bool insertDefaultPptPage(int index);
    // Ends the stream and the insertion; a running reveal shows all its shapes.
    void endSlideInsertion();
    // When the box ends: every insertion of the box stops.
    void endBoxInsertions();
    void runYexNps();
    void selectFirstGeneratedSlide(int count);
    // The file type of the run's document source (0 without one).
    int documentFileType() const;
    KDownloadInsertManger *downloadInsertManager() const { return m_downloadInsert; }

    // Template fonts (kgeneratepptcontrollerfonts.cpp).
    void requestTemplateFonts(int templateId);
    void downloadTemplateFonts(const QVariantList &fonts);

    // Sets the document's AI-used mark and reports it (while "YexAINpsDlg" is on).
    void markAiUsed();

    // The run as its conversion and custom-template parts see it.
    IKGenerationRun *generationRun();
    // The box's run: its state and its steps.
    KGenerationComposer &run() { return *m_composer; }
    const KGenerationComposer &run() const { return *m_composer; }

    // Accessors of the page objects.
    KYexAigcGeneratepptClient *getClient() const { return m_client; }
    QPointer<KYexGeneratePptForWeb> getGenPptForWeb() const { return m_genPptForWeb; }
    template <class T = KMultiFormat2PptController>
    QPointer<T> multiFormat() const
    {
        return qobject_cast<T *>(m_multiFormat.data());
    }
    KRequestPromptPool *promptPool() const { return m_promptPool; }
    template <class T = KFigma2PPTHandle>
    T *figmaHandle() const
    {
        return qobject_cast<T *>(m_figmaHandle);
    }
    KYexGeneratePptInfoCollect *infoCollect() const { return m_infoCollect.get(); }
    KAiToastManager *toastManager() const { return m_toastManager; }
    std::shared_ptr<KTransactionController> transaction() const { return m_transactionController; }
    QString getAiFuncKey() const { return m_aiFuncKey; }
    bool getGenerateOnStartup() const { return m_generateOnStartup; }
    QString getGenerateOnStartupFilePath() const { return m_generateOnStartupFilePath; }
    QString getGenerateOnStartupFileId() const { return m_generateOnStartupFileId; }
    int getGenerateOnStartupGroupId() const { return m_generateOnStartupGroupId; }
    qint64 getGenerateOnStartupFileSize() const { return m_generateOnStartupFileSize; }
    int getSlidesNum() const;
    // The box's own sub-folder of yexai/generateppt (made on first use).
    QString generationFolder() const;

    bool isSourceTagSet() const { return m_sourceTagSet; }
    bool ownsSourceTag() const { return m_ownsSourceTag; }
    bool isWindowLocked() const;
    bool isWindowOperable() const;
    bool isClosed() const { return m_closed; }

    // A paper reply of the document route: keeps its picture matcher.
    void startPaper2Ppt(const QJsonObject &reply, const QVariantMap &params);
    template <class T = KYexAiPaper2Ppt>
    T *paper2Ppt() const
    {
        return qobject_cast<T *>(m_paper2Ppt);
    }

    // The page's answer in the document-closing exchange.
    void confirmCloseDocument(bool answer);
    void stopGenerateOutline();
    // Usage events and the AI report.
    QString getCurThemeSceneInfo() const;
    void sendGeneratePptInfo(int event, const QVariantMap &fields);
    void generateAiReport(const QString &output);

    // JS methods of the page (reached through callJsApi).
    Q_INVOKABLE HRESULT setGenOutlineLanguage(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT setGenOutlineState(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT setGeneratePptParams(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT getIsStartByCommand(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT stopGeneratePpt(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT generateAItemplateFinished(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT openTemplateUrl(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT showChangeThemeTaskpane(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT downloadInsertSlide(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT stopGenerateSlide(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT downloadAiTemplateFont(const QVariantMap &args, KJSVariant &result);

    // --- custom templates, pictures and thumbnails (kgeneratepptcontrollercustom.cpp)
    Q_INVOKABLE HRESULT applyBackgroundFromCustom(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT applyCoverFromCustom(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT applyLogoFromCustom(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT applySchemeColorForCover(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT applySchemeColorFromCustom(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT cancelUploadTemplate(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT changePageType(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT choosePicture(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT chooseTemplateFile(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT clearFigmaThumbnailCache(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT deleteUserTemplate(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT exportPreviewImg(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT generatePptFromTemplate(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT getCdnRequestUrl(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT getDefaultTemplateSchemeColor(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT getGenerateSlidesCount(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT getPictureInfo(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT getUserLoginInfo(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT requestThumbnailData(const QVariantMap &args, KJSVariant &result);
    // Thumbnails of the default template filled with the whole outline.
    Q_INVOKABLE virtual HRESULT requestThumbnailDataFromCustom(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT stopFigmaGeneratePpt(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT uploadFileToOx5(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT uploadUserTemplateToOx5(const QVariantMap &args, KJSVariant &result);
    // A path a page names may be read: empty, chosen by the box, the
    // start-up file, or in the program's generation folder.
    bool isCustomPathAllowed(const QString &path) const;
    template <class T = KCustomGenerateHandle>
    T *customTemplateHandle() const
    {
        return qobject_cast<T *>(m_customHandle.data());
    }

    // --- designs and papers (kgeneratepptcontrollerfigma.cpp)
    Q_INVOKABLE HRESULT generateFigmaPPTFromOutline(const QVariantMap &args, KJSVariant &result);
    QJsonObject buildFigmaExtraParams(const QString &intention) const;
    void startFigmaDownloadInsert();
    bool isPaper2Ppt() const { return m_paper2Ppt != nullptr; }
    // "<megabytes with two decimals> MB" of a byte size.
    static QString fileSizeText(qint64 bytes);
    // The byte size of the active document's file (0 when it has none).
    static qint64 activeDocumentFileSize();

    // --- the outline stage of a run (kgeneratepptcontrolleroutline.cpp)
    void buildPasteGenerateRequest(const QVariantMap &sourceParams);
    QString sendAiRequest(KNavimoRequestMsg &request, QObject *receiver, const QString &slotName);
    void sendOutlineErrorToPage(int code);
    void promptLoginIfNeeded();
    void resetGenerateState();
    void applyStyleOrSceneReply(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void detectEnglishTopic(const QString &topic);

    // --- the content stage (kgeneratepptcontrollercontent.cpp)
    void generateContentFromOutline(const QString &outline);
    // Point mode: not a year-end summary and "isUse3And1Prompt" on, outside the special edition.
    bool isPointMode() const;
    QVariantMap buildOutlineModelMap() const;
    // The page's outline tree becomes the outline model, its content pages
    // cut to what fits a slide (kept whole in the unchanged document mode).
    void buildOutlineTreeJson(const QJsonObject &outline);

    // --- the direct completions route of the special edition (kgeneratepptcontrollerdirect.cpp)
    QString sendDirectCompletionsRequest(KNavimoRequestMsg &request, QObject *receiver, const QString &slotName);
    static QString buildDirectAuthorization(const QString &keyId, const QString &secret, const QString &path,
                                            const QString &method, const QString &requestId, const QByteArray &body);
    static QString signDirectRequest(const QString &keyId, const QString &secret, const QString &path,
                                     const QString &method, const QString &timeStamp, const QString &requestId,
                                     const QString &bodyDigest, const QString &sessionId);
    static QString hostSessionId();
    // Key material of the route from the settings group "kyexaigc"; empty when missing.
    static QString directKeyId(bool test);
    static QString directSigningSecret(bool test);
    static QString directAppKey(bool test);
    // Reads a body of the completions endpoint: the joined "reply" texts of
    // its "data:" events, or the "code" of a JSON object (server code).
    static QString readDirectReplyBody(const QByteArray &body, int *serverCode);

    // --- the streamed outline and the outline messages (kgeneratepptcontrollerstream.cpp)
    void sendOutlineMapToPage();
    QVariantMap buildFullOutlineMap() const;
    QVariantMap buildOutlinePageMap() const;
    void emitThemeMessage(const QVariantMap &message);
    // The same message built as JSON already (the outline stream sends one
    // for every new outline line; no round trip through variants).
    void emitThemeMessage(const QJsonObject &message);

    // --- shortening of the level texts (kgeneratepptcontrollershorten.cpp)
    void collectLevelTexts();
    void normalizeLevelTexts();
    void simplifyFourthLevelText();
    // A failed rewrite: the request id goes into the request parameters and
    // the error dialog opens after the reply has been handled.
    void reportShorteningFailure(const QString &requestId, const knavimo::KNavimoIpcResult &result);

signals:
    void getUrlCanDownload(int index);
    void updateWebProgress(const QString &docId, int total, int inserted, int code);
    void sigRequestOutlineFromThemeFinished(const QString &docId, const QString &text);
    void sigRequestOutlineFromPasteFinished(const QString &docId, const QString &text);
    void sendLLMOutLineMap(const QString &docId, const QString &text);
    void sigFileUploadRequestFinished(const QString &docId, const QString &text);
    void sigCloudFileDownloadFinished(const QString &docId, const QString &text);
    void aiUsed();

public slots:
    void onStopGenerate();
    void operableStateChanged(bool operable);
    void sendMonitorInfo(int totalDuration, int failCode);
    void sendRequestResultInfo(int duration, int failReason);
    void startRetryRequest();
    void handleException(int index, int code);
    // Whether a page of the run has no slide file named yet.
    bool hasUnnamedPages() const;
    void onStartGenerate(const QString &topic);
    void onHandle_Style_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void onHandle_Scene_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void onPaper2pptMatchPictureFinished();
    void onHandle_Doc2Ppt_Vu(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void startDoc2PptRequest(const QString &text);
    void updateProgressMsg(int done, int total);
    // The request pool's sender: the service request id (empty: not sent).
    QString execKppRequest(const QString &functionCode, const QVariantMap &parameters, QObject *receiver,
                           const QString &replySlot, bool stream);

protected:
    // What the running run is (the composer's state).
    KGenerationRunState &runState() { return m_composer->state(); }
    const KGenerationRunState &runState() const { return m_composer->state(); }

private slots:
    // The pool's rate-limit and first-reply notices, with the request's function code.
    void sendPoolRetryInfo(const QString &functionCode, const knavimo::KNavimoIpcResult &result);
    void sendFinishRequestInfo(const QString &functionCode, const knavimo::KNavimoIpcResult &result);
    void onProxyTargetCmdInit();
    void onShowGeneratePptFinishedToast(int pages);
    void processGenerationFinish();
    void onShowGeneratePptFinishedToastForMorePage(int slideCount);
    void onDownloadAiTemplateFont(const QVariantMap &args);
    void onGenerateFigmaPptByService(int index, const QString &fileUrl);
    void stopGenerateFigmaPptByService();

private:
    // One value of the open parameters; the style and scene of the topic asked.
    void setOpenParam(const QString &key, const QVariant &value) { m_openParams.insert(key, value); }
    void requestStyleAndScene();
    // The run's services as its steps use them.
    void makeComposer();
    // What the document conversion tells of the run (kgenerationrun.cpp).
    void connectConversion();
    // The generation service's answers to a run from an outline: the page
    // count, a page's slide file, the end of the slide stream.
    void onServicePagesAnnounced(int total);
    void onServicePageRead(int index, const QString &fileUrl, const QString &pageType);
    void onServiceSlideStreamEnded();
    // The shortening step ended: the normalized outline goes to the page.
    void onTextShorteningFinished(bool success, const QString &error, const QVariant &result);
    // The outline step chose its route or ended.
    void onOutlineRoute(const KOutlineRoute &route);
    void onOutlineEnded(bool success, const KOutlineResult &result);
    // The content step ended: the level texts of the filled pages are the run's.
    void onContentFinished(bool success, const QString &error, const QVariant &result);
    // The slide stream named a page's slide file.
    void onSlideNamed(int streamIndex, const QString &fileUrl, const QString &applyType);
    void onTemplateFontsFinished(bool success, const QString &error, const QVariant &fonts);
    void onIpcCompletionResult(QNetworkReply *reply, const QPointer<QObject> &receiver);
    void emitOutlineMap(const QVariantMap &message);
    void abortRunningRequests();
    void onWindowMoved(KxMainWindow *window);
    void unlockMainWindow();
    void setChangeThemeCommandEnabled(bool enabled);
    void showBlockedInputTip(QWidget *mainWindow, const QString &text);
    // The box's toast with a text and a grey tip beside it: made on first use
    // (500 ms to appear and to fade, the given stay time), shown at the
    // box's toast anchor; an existing toast only takes the new text.
    void showTwoPartToast(const QString &text, const QString &tip, int stayMs);
    // The finished run's toast: 2000 ms, message type 4, icon type 5.
    void showFinishedToast(const QString &title, const QString &message);
    void onPanelClosed();
    // Ends the running requests of the run's steps.
    void cancelStageRequests();
    void showOutlineEditorAfterGeneration();
    // Whether the box's main window still shows the box's document.
    bool windowShowsHostDocument() const;
    HRESULT applyCustomPicture(const QVariantMap &args, KJSVariant &result, int kind);

    QPointer<IKMultiFormat2Ppt> m_multiFormat;
    QPointer<IKCustomGenerateHandle> m_customHandle;
    IKPaper2Ppt *m_paper2Ppt = nullptr;
    KYexBoxWindowLock *m_windowLock = nullptr;
    std::unique_ptr<KYexGeneratePptInfoCollect> m_infoCollect;
    KAiToastManager *m_toastManager = nullptr;
    QPointer<KProxyCommand> m_changeThemeCommand;
    KRequestPromptPool *m_promptPool = nullptr;
    QPointer<KYexGeneratePptForWeb> m_genPptForWeb;
    QString m_aiFuncKey;
    QSharedMemory m_boxSharedMemory;
    KYexAigcGeneratepptClient *m_client = nullptr;
    IKFigma2Ppt *m_figmaHandle = nullptr;
    bool m_generateOnStartup = false;
    QString m_generateOnStartupFilePath;
    QString m_generateOnStartupFileId;
    int m_generateOnStartupGroupId = 0;
    bool m_ownsSourceTag = false;
    bool m_sourceTagSet = false;
    qint64 m_generateOnStartupFileSize = 0;
    QPointer<KLiteToastWidget> m_tipToast;
    bool m_closed = false;
    mutable QString m_folder;
    QNetworkAccessManager *m_directNetwork = nullptr;
    QList<QPointer<QNetworkReply>> m_directReplies;
    KDownloadInsertManger *m_downloadInsert = nullptr;
    KDownloadInsertSlides *m_slideDownloader = nullptr;
    std::unique_ptr<KGenerationComposer> m_composer;
    IKGenerationRun *m_generationRun = nullptr;
    std::shared_ptr<KYexNavimoDispatcher> m_navimo;
    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_ai;
};
