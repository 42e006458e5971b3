/*
 * Drives one generation box for one document, from its opening to its closing. The constructor
 * builds the helpers (window lock, request pool, composer stages, conversion, custom-template
 * flow, design flow) and connects their signals back to this object, so their results come
 * together here and go on to the page as signals. A start enters through openWithParams(), which
 * either hands a file to the conversion or calls showBox() to create the web panel and lock the
 * window. Page calls, stages and stop paths share runState(), above all its stopped flag.
 * closeBox(), onPanelClosed() and the destructor all end the box, and m_closed keeps one of them
 * from setting off another.
 */
#include "generation/kgeneratepptcontroller.h"
#include "transport/files/kyexopenedfile.h"

#include "generation/ikcustomgeneratehandle.h"
#include "generation/ikmultiformat2ppt.h"
#include "generation/ikpaper2ppt.h"
#include "generation/ikfigma2ppt.h"
#include "generation/krequestpromptpool.h"
#include "generation/kyexaigcgeneratepptclient.h"
#include "generation/kgenerationcomposer.h"
#include "panels/web/ikyexaiwebwidget.h"
#include "panels/widgets/kaitoastmanager.h"
#include "panels/box/kyexboxwindowlock.h"
#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/web/kyexaiwebmanager.h"
#include "panels/web/kyexaiwebwidget.h"
#include "support/hostui/kyexpanelhost.h"
#include "generation/kwebyexgeneratepptmanager.h"
#include "generation/kyexgeneratepptforweb.h"
#include "support/edits/ktransactioncontroller.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyextaghelpers.h"
#include "support/hostui/kyexjsreply.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexpageboundary.h"
#include "usage/kyexdocoperationinfo.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include "hoxel/kxmainwindow.h"
#include "mra/kcomptr.h"
#include "yexcore/kyexbeautifyapi.h"
#include "mra/mradocument.h"
#include "mralite/kjsapiutil.h"
#include "mralite/klitestyle.h"
#include "mralite/klitewidgets.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxapplication.h"
#include "vrx/kclientinfo.h"
#include "vrx/khostconfig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {
// Hides the task pane of the window when it is shown.
void hideTaskPane(KxMainWindow *window)
{
    // A pane is hidden just when GetVisible() is 2. Other values leave it as it is, and a null
    // window or a window without a pane is accepted and does nothing.
    KxTaskPaneContainer *pane = window ? window->taskpaneContainer() : nullptr;
    if (pane && pane->GetVisible() == 2)
        pane->hidePane();
}

using kyexjs::fail;

QString sourceTag()
{
    return kyextags::presentationSource();
}

QString sourceValue()
{
    return kyextags::presentationSourceValue();
}

// The input that eventFilter() may block. Moves, wheel turns and key releases are not in the list,
// so they go on to the window lock's watch() instead.
bool isInputEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
           || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress || type == QEvent::ContextMenu;
}
} // namespace

// The path already ends in a query ("?entry=..."), and showBox() relies on this when it appends
// its own items with "&". Without the "?" part the language and position items would become part
// of the path.
QString KGeneratePptController::pagePath()
{
    return QStringLiteral("/generateppt/entry/index.html?entry=generatePpt");
}

// The order of construction matters. The composer's services copy the pool, collector and toast
// pointers, the conversion takes the client, and both the custom-template and design flows take
// the transaction controller, so each of these has to exist before its user is made. With a null
// document no transaction controller is created, the flows receive an empty pointer, and the box
// is not registered with the web manager.
KGeneratePptController::KGeneratePptController(IKDocument *document, std::shared_ptr<KYexNavimoDispatcher> navimo,
                                               std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> ai)
    : IYexAigcWebBoxController(document), m_navimo(std::move(navimo)), m_ai(std::move(ai))
{
    adviseTransactionEvent();

    // The lock gets a function and not a pointer because the panel does not exist yet; showBox()
    // creates it later.
    m_windowLock = new KYexBoxWindowLock(this, [this] { return webWidget(); });
    connect(m_windowLock, &KYexBoxWindowLock::movedTo, this, &KGeneratePptController::onWindowMoved);
    m_toastManager = new KAiToastManager(this);
    m_infoCollect = std::make_unique<KYexGeneratePptInfoCollect>();
    m_promptPool = new KRequestPromptPool(this);
    // A direct connection runs execKppRequest() inside the pool's emit, so the pool continues
    // after the request has been handled and not before it.
    connect(m_promptPool, &KRequestPromptPool::sigExecKppRequest, this, &KGeneratePptController::execKppRequest,
            Qt::DirectConnection);
    connect(m_promptPool, &KRequestPromptPool::sigSendPptInfo, this, &KGeneratePptController::sendPoolRetryInfo);
    connect(m_promptPool, &KRequestPromptPool::sigFinishRequest, this,
            &KGeneratePptController::sendFinishRequestInfo);
    connect(m_promptPool, &KRequestPromptPool::sigSendLimitStatus, this,
            [this](const QString &text) { emit sendLLMOutLineMap(docId(), text); });
    // Has to come after the pool, the toast manager and the collector are set, since
    // makeComposer() reads all three members.
    makeComposer();
    m_infoCollect->setOpenPosition(kyexpanels::tpCommandTriggerSource());

    if (document) {
        m_transactionController = std::make_shared<KTransactionController>(document);
        m_transactionController->setName(vrx::kCachedTr("kyexnavimo_translate", "generatePpt"));
    }
    m_boxType = GeneratePpt;

    m_client = new KYexAigcGeneratepptClient(this);
    connect(m_client, &KYexAigcGeneratepptClient::sigSendSseOutlineFromPaste, this,
            [this](const QString &text) { emit sigRequestOutlineFromPasteFinished(docId(), text); });
    connect(m_client, &KYexAigcGeneratepptClient::sigRequestResult, this,
            &KGeneratePptController::sendRequestResultInfo);
    connect(m_client, &KYexAigcGeneratepptClient::sigPasteLanguageType, this,
            [this](const QString &language) { runState().setPasteLanguage(language); });

    m_multiFormat = IKMultiFormat2Ppt::create(this, m_client);

    if (document)
        KWebYexGeneratePptManager::instance()->registerController(docId(), this);

    m_genPptForWeb = new KYexGeneratePptForWeb(this);
    hideTaskPane(kyexpanels::currentMainWindow());
    m_requestParams.insert(QStringLiteral("product_name"), QStringLiteral("zep-yex-pc"));

    m_customHandle = IKCustomGenerateHandle::create(document, m_transactionController, m_navimo, this);
    // The page's callbacks are named with the box's document id.
    const auto forward = [this](const QString &name, const QVariantMap &args) { emit sigJsApiEvent(name + docId(), args); };
    connect(m_customHandle, &IKCustomGenerateHandle::sigJsApiEvent, this, forward);
    connect(m_customHandle, &IKCustomGenerateHandle::sigShowGeneratePptFinishedToast, this,
            &KGeneratePptController::onShowGeneratePptFinishedToast);
    connectConversion();

    m_figmaHandle = IKFigma2Ppt::create(document, m_navimo, m_ai, m_transactionController, this);
    connect(m_figmaHandle, &IKFigma2Ppt::sigJsApiEvent, this, forward);
    connect(m_figmaHandle, &IKFigma2Ppt::sigDownloadTemplateFont, this,
            &KGeneratePptController::onDownloadAiTemplateFont);
    connect(m_figmaHandle, &IKFigma2Ppt::sigShowGeneratePptFinishedToast, this,
            &KGeneratePptController::onShowGeneratePptFinishedToast);
    connect(m_figmaHandle, &IKFigma2Ppt::sigGenerateFigmaPptByService, this,
            &KGeneratePptController::onGenerateFigmaPptByService);
    connect(m_figmaHandle, &IKFigma2Ppt::sigStopGenerateFigmaPptByService, this,
            &KGeneratePptController::stopGenerateFigmaPptByService);

    // Decided once, when the box is made: a presentation that carries no source tag yet gets its
    // tag from this box, which may also take it away again. One that was tagged earlier keeps its
    // tag, whatever markPresentationGenerated() or onDiscard() do.
    m_ownsSourceTag = readPresentationTag(presentation(), sourceTag()).isEmpty();
}

// Releases what the box holds whether or not it was closed before. The panel is disconnected early
// and deleted last, so the steps in between can still hide it, while its close signal no longer
// reaches a half-destroyed controller.
KGeneratePptController::~KGeneratePptController()
{
    // The panel's closing must not end the box again while it goes.
    m_closed = true;
    endBoxInsertions();
    if (IKYexAiWebWidget *widget = webWidget())
        disconnect(widget, nullptr, this, nullptr);
    // Runs before the box's folder is removed, so the custom-template flow can finish with its
    // files while they are still there.
    if (m_customHandle)
        m_customHandle->cleanup();
    // Only this box's own sub-folder goes; other boxes keep theirs.
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    if (webWidget())
        webWidget()->hide();
    unadviseTransactionEvent();
    KWebYexGeneratePptManager::instance()->removeController(docId());
    KYexAiWebManager::instance()->removeController(docId(), this);
    if (m_boxSharedMemory.isAttached())
        m_boxSharedMemory.detach();
    // Null when abortRunningRequests() has already dropped the matcher, as it does on closeBox()
    // and on a stop.
    if (m_paper2Ppt)
        m_paper2Ppt->removeTempFiles();
    showOutlineEditorAfterGeneration();
    if (m_figmaHandle)
        m_figmaHandle->stopFigmaGeneratePpt();
    // At shutdown the application object can be gone before this box is, hence the test.
    if (qApp)
        qApp->removeEventFilter(this);
    delete webWidget();
}

// Made on the first call and remembered, so a box that writes no files leaves no folder. The
// unique name keeps boxes that share the base folder apart, which lets the destructor remove the
// whole sub-folder. Without a base folder the result is empty and nothing is remembered, so a
// later call tries again.
QString KGeneratePptController::generationFolder() const
{
    if (m_folder.isEmpty()) {
        const QString base = generatePptTempDir();
        if (base.isEmpty())
            return QString();
        m_folder = QDir(base).filePath(QStringLiteral("box_") + newUuidString());
        QDir().mkpath(m_folder);
    }
    return m_folder;
}

int KGeneratePptController::getSlidesNum() const
{
    return slideCount(presentation());
}

// Turns the index of a streamed slide into the one used for the presentation. An absolute index is
// returned unchanged. Otherwise it drops by one as soon as there was a first batch, whatever its
// size: with firstBatchPageCount 3, index 5 becomes 4, and with firstBatchPageCount 0 it stays 5.
int KGeneratePptController::adjustStreamedSlideIndex(int index, bool absolute) const
{
    if (absolute)
        return index;
    return runState().firstBatchPageCount != 0 ? index - 1 : index;
}

// The document's flag is set on any host, while the signal is sent just where the host supports
// the dialog.
void KGeneratePptController::markAiUsed()
{
    kyexpanels::setAiUsed(m_document, true);
    if (vrx::KHostConfig::supports(QStringLiteral("YexAINpsDlg")))
        emit aiUsed();
}

// m_sourceTagSet is noted even when the presentation was tagged before this box, because
// showOutlineEditorAfterGeneration() uses it to tell whether pages were generated here. The tag
// itself is written just by a box that owns it.
void KGeneratePptController::markPresentationGenerated()
{
    m_sourceTagSet = true;
    if (m_ownsSourceTag)
        setPresentationTag(presentation(), sourceTag(), sourceValue());
}

// Undoes markPresentationGenerated(): the note is cleared in any case, the tag is removed just
// when this box owns it.
void KGeneratePptController::onDiscard()
{
    m_sourceTagSet = false;
    if (m_ownsSourceTag)
        removePresentationTag(presentation(), sourceTag(), sourceValue());
}

// Ends the network replies sent directly and drops the picture matcher. It may be called
// repeatedly, since the list is emptied and the matcher pointer is reset.
void KGeneratePptController::abortRunningRequests()
{
    // Works on a copy with the member already cleared, because abort() emits the reply's finished
    // signal at once and a handler could reach m_directReplies while the loop runs. The guarded
    // pointers turn null when a reply was deleted in the meantime.
    const QList<QPointer<QNetworkReply>> replies = m_directReplies;
    m_directReplies.clear();
    for (const QPointer<QNetworkReply> &reply : replies) {
        if (reply) {
            reply->abort();
            reply->deleteLater();
        }
    }
    if (kyexpanels::isEditionVu())
        runState().trackedRequestIds.clear();
    if (m_paper2Ppt) {
        m_paper2Ppt->cancel();
        // deleteLater() leaves the matcher alive until the event loop runs again, so it is
        // disconnected first; otherwise a late finish could still be handled. With the pointer
        // null, the next startPaper2Ppt() makes a new matcher.
        disconnect(m_paper2Ppt, &IKPaper2Ppt::matchPictureFinished, this,
                   &KGeneratePptController::onPaper2pptMatchPictureFinished);
        m_paper2Ppt->deleteLater();
        m_paper2Ppt = nullptr;
    }
}

// Needs a reply shaped like {"data":{"paper2ppt":{...}}}; any other shape returns without creating
// or changing a matcher. An existing matcher is reused with new parameters, and the signal is
// connected just on creation, so a second reply does not lead to the finish being handled twice.
void KGeneratePptController::startPaper2Ppt(const QJsonObject &reply, const QVariantMap &params)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (!data.isObject() || !data.toObject().value(QStringLiteral("paper2ppt")).isObject())
        return;
    if (!m_paper2Ppt) {
        m_paper2Ppt = IKPaper2Ppt::create(this);
        connect(m_paper2Ppt, &IKPaper2Ppt::matchPictureFinished, this,
                &KGeneratePptController::onPaper2pptMatchPictureFinished);
    }
    m_paper2Ppt->setParams(data.toObject().value(QStringLiteral("paper2ppt")).toObject(),
                           QJsonObject::fromVariantMap(params));
}

// Does the closing steps of a paper run that were put off until its pictures were matched. If no
// finished toast is pending, nothing was put off and the signal is ignored.
void KGeneratePptController::onPaper2pptMatchPictureFinished()
{
    if (!m_paper2Ppt || !m_paper2Ppt->isFinishedToastPending())
        return;
    onShowGeneratePptFinishedToast(getSlidesNum());
    KJSVariant ignored;
    showChangeThemeTaskpane({}, ignored);
    if (vrx::KHostConfig::supports(QStringLiteral("YexAINpsDlg"))) {
        kyexpanels::setAiUsed(m_document, true);
        emit aiUsed();
    }
    // closeBox() deletes the matcher whose signal is being handled here, so it is put off until
    // control is back in the event loop. If the controller is destroyed first, Qt drops the call.
    QTimer::singleShot(0, this, &KGeneratePptController::closeBox);
}

// The stop of the whole run. The flag is set and the waiting texts are dropped before any request
// is ended, so code that runs during the aborts already finds the run stopped.
void KGeneratePptController::onStopGenerate()
{
    runState().stopped = true;
    runState().pendingTextItems.clear();
    stopGenerateOutline();
    if (m_multiFormat)
        m_multiFormat->disconnectDocFeatures();
}

// Ends the outline's requests. The flag is set here as well because this can be called without
// onStopGenerate().
void KGeneratePptController::stopGenerateOutline()
{
    // The outline's request id is put on the list that the composer's isTracked and takeTracked
    // services consult.
    runState().trackedRequestIds.append(m_composer->outline()->outlineRequestId());
    abortRunningRequests();
    runState().stopped = true;
    // The finish report goes out if one is still pending. It has to come before
    // clearGenerateState(), which resets the conversion the report belongs to.
    if (m_multiFormat)
        m_multiFormat->sendFinishReport(true);
    m_client->stopAllRequest();
    if (m_multiFormat)
        m_multiFormat->clearGenerateState();
}

void KGeneratePptController::startRetryRequest()
{
    m_promptPool->tryExecNextRequest();
}

// Brings the outline tab to the front after a generation. The widgets belong to the host and are
// found by object name in the active sub-window, so each lookup can fail, and a missing one ends
// the method quietly.
void KGeneratePptController::showOutlineEditorAfterGeneration()
{
    if (!isYexAIOutlineEditVisible())
        return;
    KxMainWindow *window = kyexpanels::currentMainWindow();
    KSubWindow *sub = window ? window->getMdiArea()->activeSubWindow() : nullptr;
    if (!sub)
        return;
    QWidget *area = sub->findChild<QWidget *>(QStringLiteral("KYexVpSlideNormalArea"));
    if (!area)
        return;
    QMetaObject::invokeMethod(area, "tryShowOutlineSwitch", Qt::DirectConnection);
    // The tab is switched just when this box generated pages and the presentation does not record
    // the outline as used. The call above, which offers the switch button, is made regardless.
    if (!m_sourceTagSet
        || readPresentationTag(presentation(), QStringLiteral("MRA_WM_PRESENTATION_AI_OUTLINE_STATE"))
               == QLatin1String("used"))
        return;
    auto *button = sub->findChild<QAbstractButton *>(QStringLiteral("YexAiOutlineEditor_Home_Outline_Switch"));
    auto *splitter = sub->findChild<QSplitter *>(QStringLiteral("Yex_Hori_Splitter"));
    auto *tabs = splitter && splitter->count() > 0 ? qobject_cast<QTabWidget *>(splitter->widget(0)) : nullptr;
    if (!button || !tabs)
        return;
    tabs->setCurrentIndex(0);
    // toggle() flips the state, so calling it on a checked button would turn the outline off
    // again.
    if (!button->isChecked())
        button->toggle();
}

// The names the page may call, added to those of the base class. A new page method needs its name
// here and, when it takes arguments, their kinds in jsApiFields().
QSet<QString> KGeneratePptController::jsApiMethods() const
{
    QSet<QString> names = IYexAigcWebBoxController::jsApiMethods();
    names += QSet<QString>{QStringLiteral("setGenOutlineLanguage"), QStringLiteral("setGenOutlineState"),
                           QStringLiteral("setGeneratePptParams"),  QStringLiteral("getIsStartByCommand"),
                           QStringLiteral("stopGeneratePpt"),       QStringLiteral("generateAItemplateFinished"),
                           QStringLiteral("openTemplateUrl"),       QStringLiteral("showChangeThemeTaskpane"),
                           QStringLiteral("downloadInsertSlide"),   QStringLiteral("stopGenerateSlide"),
                           QStringLiteral("downloadAiTemplateFont")};
    names += QSet<QString>{
        QStringLiteral("applyBackgroundFromCustom"),      QStringLiteral("applyCoverFromCustom"),
        QStringLiteral("applyLogoFromCustom"),            QStringLiteral("applySchemeColorForCover"),
        QStringLiteral("applySchemeColorFromCustom"),     QStringLiteral("cancelUploadTemplate"),
        QStringLiteral("changePageType"),                 QStringLiteral("choosePicture"),
        QStringLiteral("chooseTemplateFile"),             QStringLiteral("clearFigmaThumbnailCache"),
        QStringLiteral("deleteUserTemplate"),             QStringLiteral("exportPreviewImg"),
        QStringLiteral("generatePptFromTemplate"),        QStringLiteral("getCdnRequestUrl"),
        QStringLiteral("getDefaultTemplateSchemeColor"),  QStringLiteral("getGenerateSlidesCount"),
        QStringLiteral("getPictureInfo"),                 QStringLiteral("getUserLoginInfo"),
        QStringLiteral("requestThumbnailData"),           QStringLiteral("requestThumbnailDataFromCustom"),
        QStringLiteral("stopFigmaGeneratePpt"),           QStringLiteral("uploadFileToOx5"),
        QStringLiteral("uploadUserTemplateToOx5"),        QStringLiteral("generateFigmaPPTFromOutline")};
    return names;
}

// Describes the arguments per method. The keys have to be spelled as the handlers read them:
// setGenOutlineLanguage() looks for "language", setGenOutlineState() for "genOutlineState".
// insert() replaces an entry, so a method the base class also describes would take the fields
// given here.
QHash<QString, QList<KYexPageBoundary::Field>> KGeneratePptController::jsApiFields() const
{
    using K = KYexPageBoundary::ValueKind;
    auto field = [](const char *key, K kind) { return KYexPageBoundary::Field{QLatin1String(key), kind, false}; };
    const auto requestId = field("requestId", K::Text);
    QHash<QString, QList<KYexPageBoundary::Field>> fields = IYexAigcWebBoxController::jsApiFields();
    fields.insert(QStringLiteral("setGenOutlineLanguage"), {field("language", K::Text)});
    fields.insert(QStringLiteral("setGenOutlineState"), {field("genOutlineState", K::Integer)});
    for (const char *method : {"applyBackgroundFromCustom", "applyCoverFromCustom"})
        fields.insert(QLatin1String(method), {requestId, field("filePath", K::Text)});
    fields.insert(QStringLiteral("applyLogoFromCustom"),
                  {requestId, field("filePath", K::Text), field("position", K::Integer)});
    for (const char *method : {"applySchemeColorForCover", "applySchemeColorFromCustom"})
        fields.insert(QLatin1String(method),
                      {requestId, field("theme_colors", K::Array), field("background_type", K::Integer)});
    fields.insert(QStringLiteral("changePageType"), {requestId, field("pageType", K::Integer)});
    fields.insert(QStringLiteral("choosePicture"), {requestId, field("type", K::Integer), field("defaultPath", K::Text)});
    for (const char *method : {"chooseTemplateFile", "exportPreviewImg", "getDefaultTemplateSchemeColor"})
        fields.insert(QLatin1String(method), {requestId});
    fields.insert(QStringLiteral("getCdnRequestUrl"), {field("url", K::Text), field("fileName", K::Text)});
    fields.insert(QStringLiteral("getGenerateSlidesCount"), {field("pageType", K::Integer)});
    fields.insert(QStringLiteral("getPictureInfo"), {field("type", K::Integer), field("filePath", K::Text)});
    fields.insert(QStringLiteral("requestThumbnailData"), {requestId, field("filePath", K::Text)});
    // "intentionCode" and "intention_code" are two separate keys, as are the other spellings here;
    // merging them would drop one from the description.
    fields.insert(QStringLiteral("generateFigmaPPTFromOutline"),
                  {field("figmaid", K::Text), field("type", K::Integer), field("intentionCode", K::Text),
                   field("imageFrom", K::Integer), field("aiTemplate", K::Boolean), field("templateStyle", K::Text),
                   field("intention_code", K::Text), field("product_name", K::Text), field("figmaList", K::Array)});
    fields.insert(QStringLiteral("downloadAiTemplateFont"), {field("fontLists", K::Array)});
    return fields;
}

// Just the word "English", in any letter case, selects English: "english" gives true, while "en"
// or an empty text gives false. Without the parameter the call fails and the earlier choice stays.
HRESULT KGeneratePptController::setGenOutlineLanguage(const QVariantMap &args, KJSVariant &result)
{
    if (!args.contains(QStringLiteral("language"))) {
        fail(result, QStringLiteral("No language param"));
        return E_FAIL;
    }
    runState().outlineEnglish
        = args.value(QStringLiteral("language")).toString().compare(QLatin1String("English"), Qt::CaseInsensitive) == 0;
    return S_OK;
}

// Zero means stopped and any other number means running: 0 sets stopped to true, 1 sets it to
// false. Text that is not a number converts to 0 and so counts as stopped.
HRESULT KGeneratePptController::setGenOutlineState(const QVariantMap &args, KJSVariant &result)
{
    if (!args.contains(QStringLiteral("genOutlineState"))) {
        fail(result, QStringLiteral("No genOutlineState param"));
        return E_FAIL;
    }
    runState().stopped = args.value(QStringLiteral("genOutlineState")).toInt() == 0;
    return S_OK;
}

HRESULT KGeneratePptController::setGeneratePptParams(const QVariantMap &args, KJSVariant &result)
{
    return storeGeneratePptParams(QStringLiteral("KGeneratePptController::setGeneratePptParams"), args, result);
}

// The options stored in the run state win; the web helper is asked just when they are empty. The
// call succeeds even when both are empty, and the page then gets an empty object.
HRESULT KGeneratePptController::getIsStartByCommand(const QVariantMap &, KJSVariant &result)
{
    QVariantMap map = runState().startOptions;
    if (map.isEmpty() && m_genPptForWeb)
        map = m_genPptForWeb->getIsStartByCommand();
    KJSApiUtil::setRetVal(result, true, QString(), KJSApiUtil::variantMapToV8JsonValue(map));
    return S_OK;
}

// Passes the stop to the custom-template flow and returns its result. The run's own stopped flag
// is not touched here; onStopGenerate() and setGenOutlineState() set that one.
HRESULT KGeneratePptController::stopGeneratePpt(const QVariantMap &, KJSVariant &result)
{
    if (!m_customHandle) {
        fail(result, QStringLiteral("Nullptr Error"));
        return E_FAIL;
    }
    return m_customHandle->stopGeneratePpt();
}

HRESULT KGeneratePptController::generateAItemplateFinished(const QVariantMap &, KJSVariant &)
{
    if (m_figmaHandle)
        m_figmaHandle->sendShowFinishedToast();
    return S_OK;
}

HRESULT KGeneratePptController::openTemplateUrl(const QVariantMap &, KJSVariant &result)
{
    if (!m_customHandle) {
        fail(result, QStringLiteral("Nullptr Error"));
        return E_FAIL;
    }
    return m_customHandle->openTemplateHandbookUrl();
}

// --- usage events and the AI report

QString KGeneratePptController::getCurThemeSceneInfo() const
{
    // Each part brings its own leading comma because the text is meant to be appended to another.
    // A style tag "simple" with scene "report" gives ",theme: simple,scene: report"; with neither
    // set the result is empty.
    QString text;
    if (!runState().styleTag.isEmpty())
        text += QStringLiteral(",theme: ") + runState().styleTag;
    if (!runState().scene.isEmpty())
        text += QStringLiteral(",scene: ") + runState().scene;
    return text;
}

// Unlike the retry report below, this one also says whether the run was stopped, so an ended
// request can be told from one that failed by itself.
void KGeneratePptController::sendFinishRequestInfo(const QString &functionCode, const knavimo::KNavimoIpcResult &result)
{
    m_infoCollect->reportFinishRequest(getCurThemeSceneInfo(), result, functionCode, runState().stopped);
}

void KGeneratePptController::sendPoolRetryInfo(const QString &functionCode, const knavimo::KNavimoIpcResult &result)
{
    m_infoCollect->reportRequestResult(getCurThemeSceneInfo(), result, functionCode);
}

// The suffix "theme" marks a run started from typed content; any other suffix is reported as a
// file. fail_code is added just on failure: a failCode of 0 gives "success" without that field, 5
// gives "fail" with fail_code 5.
void KGeneratePptController::sendMonitorInfo(int totalDuration, int failCode)
{
    QVariantMap fields{
        {QStringLiteral("content_source"),
         m_infoCollect->uploadFileSuffix() == QLatin1String("theme") ? QStringLiteral("input_content")
                                                                      : QStringLiteral("file")},
        {QStringLiteral("request_type"), QStringLiteral("template_slide")},
        {QStringLiteral("total_duration"), totalDuration},
        {QStringLiteral("file_num"), 0},
        {QStringLiteral("request_result"), failCode == 0 ? QStringLiteral("success") : QStringLiteral("fail")},
    };
    if (failCode != 0)
        fields.insert(QStringLiteral("fail_code"), failCode);
    m_infoCollect->reportMap(AiMonitor, fields);
}

// Called when the client reports the result of a request; a failReason of 0 means success. The
// fields are filled first, so the client's current request id is read before the finish report is
// sent.
void KGeneratePptController::sendRequestResultInfo(int duration, int failReason)
{
    const QVariantMap fields{
        {QStringLiteral("result"), failReason != 0 ? QStringLiteral("fail") : QStringLiteral("success")},
        {QStringLiteral("fail_reason"), failReason},
        {QStringLiteral("session_id"), sessionId()},
        {QStringLiteral("content_detail"), getCurThemeSceneInfo()},
        {QStringLiteral("request_id"), m_client->currentRequestId()},
        {QStringLiteral("duration"), duration},
    };
    if (m_multiFormat) {
        // The pending mark is cleared and the report is then sent unconditionally. With the mark
        // gone, a later stop, which reports just what is pending, does not send it a second time.
        m_multiFormat->setFinishReportPending(false);
        m_multiFormat->sendFinishReport(false);
    }
    m_infoCollect->reportMap(AiRequestResult, fields);
}

// Sends a usage event either through the design flow or straight to the collector. Design events
// are those with the source "coordinated", the request type "coordinated_preview", or the source
// "aitemplate" when the template is local. For example, "aitemplate" with isAItemplateLocally
// false goes to the collector, and so does a design event when there is no design flow.
void KGeneratePptController::sendGeneratePptInfo(int event, const QVariantMap &fields)
{
    const QString source = fields.value(QStringLiteral("theme_resource_source")).toString();
    const bool design = source == QLatin1String("coordinated")
                        || fields.value(QStringLiteral("request_type")).toString() == QLatin1String("coordinated_preview")
                        || (source == QLatin1String("aitemplate")
                            && fields.value(QStringLiteral("isAItemplateLocally")).toBool());
    if (design && m_figmaHandle) {
        // The collector's present values are copied over before each design event, since the
        // design flow keeps its own set and ids or position may have changed since the last one.
        m_figmaHandle->setInfoCollectParams(m_infoCollect->uploadFileId(), m_infoCollect->uploadFileSuffix(),
                                            m_infoCollect->trackId(), m_infoCollect->openPosition(),
                                            m_infoCollect->fileWordCount(), m_infoCollect->actionId());
        m_figmaHandle->sendFigmaInfoCollect(event, fields);
        return;
    }
    m_infoCollect->reportMap(event, fields);
}

// Reports the input and output of a run. The input is the document's text for a document request
// and the typed topic otherwise.
void KGeneratePptController::generateAiReport(const QString &output)
{
    const QString input
        = m_promptPool->isDocRequest() && m_multiFormat ? m_multiFormat->docText() : runState().inputTopic;
    // Turns a text into a JSON string literal by writing a one-element array and cutting off its
    // brackets: a"b becomes ["a\"b"], 8 characters, and mid(1, 6) leaves "a\"b" with its quotes
    // and escape. The report is put together by hand because QJsonObject would sort the keys. The
    // single arg() call with three texts replaces the markers in one pass, so a "%2" typed in a
    // topic stays as it is.
    const auto quoted = [](const QString &text) {
        const QString array = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
        return array.mid(1, array.size() - 2);
    };
    // Keys in the order the report service reads them.
    const QString report = QStringLiteral("{\"content\":{\"input\":%1,\"output\":%2},\"id\":%3,\"type\":\"text\"}")
                               .arg(quoted(input), quoted(output), quoted(newUuidKey()));
    QString integrity;
    QString cloudFileId;
    kyexpanels::activeDocumentInfo(&integrity, &cloudFileId);
    const QVariantMap running{
        {QStringLiteral("scene"), QStringLiteral("zeppc_yex")},
        {QStringLiteral("report_content"), report},
        {QStringLiteral("open_positon"), m_requestParams.value(QStringLiteral("open_position")).toString()},
        {QStringLiteral("biz_type"), QStringLiteral("kyexnavimo")},
        {QStringLiteral("comp"), QStringLiteral("yex")},
        {QStringLiteral("ai_type"), QStringLiteral("generate_ppt")},
        {QStringLiteral("integrity_check_value"), integrity},
        {QStringLiteral("cloud_file_id"), cloudFileId},
        {QStringLiteral("session_id"), sessionId()},
        {QStringLiteral("function_code"), m_promptPool->sentFunctionCodes()},
    };
    if (KPluginManager *plugins = KPluginManager::getInstance())
        plugins->runPlugin(QStringLiteral("dazirezozeza"), {{QStringLiteral("RunningParams"), running}});
}

// --- opening, commands, window lock and closing

void KGeneratePptController::openWithParams(const QVariantMap &params)
{
    m_openParams = params;
    // For a toolbar start the given position is taken even when it is empty. The command branch
    // further down replaces it just with a text that is not empty.
    if (kyexpanels::tpCommandTriggerSource() == QLatin1String("toolbar"))
        m_infoCollect->setOpenPosition(params.value(QStringLiteral("open_position")).toString());
    // Three routes follow. Without cmdGeneratePpt the box is simply shown. A command with a file
    // or outline path goes to the conversion, and the box is not shown from here. Any other
    // command shows the box, after its theme, if there is one, was given to the conversion.
    if (!params.value(QStringLiteral("cmdGeneratePpt")).toBool()) {
        showBox(params);
        return;
    }
    const QString position = params.value(QStringLiteral("open_position")).toString();
    if (!position.isEmpty())
        m_infoCollect->setOpenPosition(position);
    if (!params.value(QStringLiteral("filePath")).toString().isEmpty()
        || !params.value(QStringLiteral("outlinePath")).toString().isEmpty()) {
        m_multiFormat->cmdTransform(params);
        return;
    }
    const QString theme = params.value(QStringLiteral("theme")).toString();
    if (!theme.isEmpty()) {
        // Has to come before showBox(), which asks the conversion for isAutoGenerate() to choose
        // the panel's size.
        m_multiFormat->setIsCmd(true);
        m_multiFormat->setCmdEnabled(true);
        m_multiFormat->setParams({{QStringLiteral("theme"), theme},
                                  {QStringLiteral("autoGenerate"),
                                   params.value(QStringLiteral("autoGenerate"), false).toBool()},
                                  {QStringLiteral("isCmd"), true}});
    }
    showBox(params);
}

void KGeneratePptController::showBox(const QVariantMap &params)
{
    QUrlQuery query;
    // On this platform the page learns its open position from the address, and the collector gets
    // the same text so that page and usage reports agree. An empty entry becomes "righttop_zepai".
    if (KMXqInfoCDetail::isFirebasePlatform()) {
        const QString entry = params.value(QStringLiteral("entry")).toString();
        const QString position = entry.isEmpty() ? QStringLiteral("righttop_zepai") : entry;
        query.addQueryItem(QStringLiteral("open_position"), position);
        m_infoCollect->setOpenPosition(position);
    }
    query.addQueryItem(QStringLiteral("lang"), vrx::i18n::language(2, true));
    QStringList fallback = vrx::i18n::userLanguages(true);
    // The first user language is left out of the fallback list, and an empty list is skipped
    // because removeFirst() needs an element. The rest change from locale to language separators:
    // if these are "_" and "-", the languages de_DE, fr_FR, en_US give "fr-FR,en-US".
    if (!fallback.isEmpty())
        fallback.removeFirst();
    for (QString &language : fallback)
        language.replace(vrx::locale::nameSeparator(), vrx::lang::nameSeparator());
    query.addQueryItem(QStringLiteral("fallback"), fallback.join(QLatin1Char(',')));

    m_aiFuncKey = params.value(QStringLiteral("ai_func_key")).toString();
    m_generateOnStartup = params.value(QStringLiteral("generateOnStartup")).toBool();
    m_generateOnStartupFilePath = params.value(QStringLiteral("generateOnStartupFilePath")).toString();
    // The file the user started the generation with (the host's command,
    // not a page, names it): the page may have it uploaded.
    if (!m_generateOnStartupFilePath.isEmpty())
        KYexPageBoundary::notePath(m_generateOnStartupFilePath, KYexPageBoundary::PathOrigin::UserChosen);
    m_generateOnStartupFileId = params.value(QStringLiteral("generateOnStartupFileId")).toString();
    m_generateOnStartupGroupId = params.value(QStringLiteral("generateOnStartupGroupId")).toInt();
    m_generateOnStartupFileSize = params.value(QStringLiteral("generateOnStartupFileSize")).toLongLong();

    m_multiFormat->loadDoc2PptPlugin();
    // The window has to be taken before the panel is made, because the panel gets it as its parent
    // and its host windows come from the lock.
    m_windowLock->takeCurrentWindow();
    // closeBox() and onPanelClosed() take this lock back by setting 0.
    if (m_document)
        hoxel::setAiBoxLock(m_document, 2, 0);

    m_windowLock->follow();
    onBoxShown();
    switchOutlineEditor(false);

    // The panel and its address are made once. When the box is shown again, the existing panel is
    // kept and the query built above is not used.
    if (!webWidget()) {
        // The query is encoded: a text of the host or the open map cannot change the address.
        auto *widget = new KYexAiWebWidget(pagePath() + QLatin1Char('&') + query.toString(QUrl::FullyEncoded),
                                           docId(), m_windowLock->mainWindow());
        connect(widget, &IKYexAiWebWidget::sigWebWidgetClose, this, [this](bool) { onPanelClosed(); });
        setWebWidget(widget);
        setHostWindows(m_windowLock->subWindow(), m_windowLock->toastAnchor(), m_windowLock->mainWindow());
    }
    // An automatic run uses a panel of 640 by 600. A start with "osmariData" gets 1000 by 560 if
    // its options ask for the templates, and takes its open position from those options. Both
    // sizes are scaled for the screen's DPI; in the remaining cases the panel keeps its own size.
    if (m_multiFormat->isAutoGenerate()) {
        webWidget()->updatePosition(KLiteStyle::dpiScaledSize(QSize(640, 600)), true);
    } else if (!params.value(QStringLiteral("osmariData")).toString().isEmpty()) {
        if (runState().startOptions.value(QStringLiteral("showTemplate")).toBool())
            webWidget()->updatePosition(KLiteStyle::dpiScaledSize(QSize(1000, 560)), true);
        m_infoCollect->setOpenPosition(runState().startOptions.value(QStringLiteral("open_position")).toString());
    }

    if (m_infoCollect->isFileEntry())
        m_infoCollect->reportClick();
    m_infoCollect->reportOpen();
    m_requestParams.insert(QStringLiteral("track_id"), m_infoCollect->trackId());

    // The segment's existence, with its byte set to 1, marks that a box is open. create() also
    // attaches, and fails when the segment already exists; that is just logged and the box opens
    // all the same. The destructor then has nothing to detach.
    m_boxSharedMemory.setKey(QStringLiteral("YexAigcBox"));
    if (m_boxSharedMemory.create(1, QSharedMemory::ReadWrite)) {
        m_boxSharedMemory.lock();
        *static_cast<char *>(m_boxSharedMemory.data()) = 1;
        m_boxSharedMemory.unlock();
    } else {
        logInfo(QStringLiteral("KGeneratePptController::showBox"),
                QStringLiteral("Shared memory already exists or cannot be created."));
    }

    // The panel is shown just over an operable main window that has a document window. Otherwise
    // it stays prepared but hidden at this point.
    auto *window = qobject_cast<KxMainWindow *>(m_windowLock->mainWindow());
    if (window && documentWindowOf(window) && m_windowLock->isOperable())
        webWidget()->showPanel();
}

// Continues with the stored outline source once the chat session has been renewed. Without a proxy
// or a session id no request can be sent, so the proxy is dropped and the box closes.
void KGeneratePptController::restartSession(const QString &chatSessionId)
{
    m_sessionPending = false;
    if (!m_aigcProxy || chatSessionId.isEmpty()) {
        deleteAigcProxy();
        closeBox();
        return;
    }
    clearViewSelection();
    // The parameters are renewed before prepareInfoParams(), which starts the next request; set
    // afterwards, they would come too late for it.
    m_requestParams.insert(QStringLiteral("session_id"), sessionId());
    m_requestParams.insert(QStringLiteral("open_position"), kyexpanels::tpCommandTriggerSource());
    m_requestParams.insert(QStringLiteral("product_name"), QStringLiteral("zep-yex-pc"));
    prepareInfoParams();
}

void KGeneratePptController::prepareInfoParams()
{
    // Starts the outline from the stored source: 1 is typed content, 2 a file to upload, 3 pasted
    // text. Any other value starts nothing.
    switch (runState().outlineSourceType) {
    case 1:
        onStartGenerate(runState().outlineSourceParams.value(QStringLiteral("content")).toString());
        break;
    case 2: {
        // The file is opened once and judged by what was opened: the upload
        // reads that open file, not the path again.
        const QString path = runState().outlineSourceParams.value(QStringLiteral("filePath")).toString();
        std::shared_ptr<KYexOpenedFile> file = KYexOpenedFile::openShared(path);
        if (!file || !KYexPageBoundary::isChosenOrWrittenFile(*file)) {
            logInfo(QStringLiteral("KGeneratePptController"), QStringLiteral("upload refused: the file was not chosen by the user"));
            // A file that could not be opened and one that was not chosen are answered alike: the
            // page gets {"code":-1,"finish":true} and no upload starts.
            emit sigFileUploadRequestFinished(
                docId(), QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("code"), -1},
                                                                     {QStringLiteral("finish"), true}})
                                               .toJson(QJsonDocument::Compact)));
            return;
        }
        m_client->startUpload(runState().outlineSourceParams.value(QStringLiteral("store")).toString(),
                              runState().outlineSourceParams.value(QStringLiteral("business")).toString(),
                              std::move(file));
        break;
    }
    case 3:
        buildPasteGenerateRequest(runState().outlineSourceParams);
        break;
    default:
        break;
    }
}

// Runs when the box is first shown and again after each move to another window, so the lock and
// the disabled command apply to the window the box is in now. unlockMainWindow() reverses both.
void KGeneratePptController::onBoxShown()
{
    m_windowLock->lock();
    setChangeThemeCommandEnabled(false);
    IYexAigcWebBoxController::onBoxShown();
}

void KGeneratePptController::unlockMainWindow()
{
    m_windowLock->unlock();
    setChangeThemeCommandEnabled(true);
}

void KGeneratePptController::onBoxHidden()
{
    IYexAigcWebBoxController::onBoxHidden();
    // The theme command comes back just when the lock reports true for this hiding; otherwise it
    // stays as it is.
    if (m_windowLock->onBoxHidden())
        setChangeThemeCommandEnabled(true);
}



bool KGeneratePptController::isWindowLocked() const
{
    return m_windowLock->isLocked();
}

bool KGeneratePptController::isWindowOperable() const
{
    return m_windowLock->isOperable();
}

void KGeneratePptController::operableStateChanged(bool operable)
{
    m_windowLock->setOperable(operable);
}

// The real command behind the proxy can be created after the box has locked the window. The
// earlier attempt to disable it had no target then, so it is repeated here.
void KGeneratePptController::onProxyTargetCmdInit()
{
    if (m_windowLock->isLocked())
        setChangeThemeCommandEnabled(false);
}

// Does nothing until onWindowMoved() has found the command and its target exists;
// onProxyTargetCmdInit() covers the time in between.
void KGeneratePptController::setChangeThemeCommandEnabled(bool enabled)
{
    if (m_changeThemeCommand && m_changeThemeCommand->targetCommand())
        m_changeThemeCommand->targetCommand()->setEnabled(19, enabled);
}

void KGeneratePptController::onWindowMoved(KxMainWindow *window)
{
    // During the first showing there may be no panel yet; showBox() sets the host windows itself
    // once it has created one.
    if (webWidget())
        setHostWindows(m_windowLock->subWindow(), m_windowLock->toastAnchor(), window);
    // Each main window has its own command. The former one is disconnected so that its late
    // initialisation no longer calls this box. The cast gives null when the new window has no such
    // command, and then nothing is connected.
    if (m_changeThemeCommand)
        disconnect(m_changeThemeCommand, nullptr, this, nullptr);
    m_changeThemeCommand = qobject_cast<KProxyCommand *>(window->commands()->command(QStringLiteral("YexChangeTheme")));
    if (m_changeThemeCommand)
        connect(m_changeThemeCommand, &KProxyCommand::targetCmdInit, this, &KGeneratePptController::onProxyTargetCmdInit);
    onBoxShown();
}

// Blocks input to the document's other views while the box is open. Returning true swallows the
// event; each early return of false lets it through.
bool KGeneratePptController::eventFilter(QObject *watched, QEvent *event)
{
    // Menus and modal dialogs have to stay usable, so nothing is blocked or watched while one is
    // open.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    const QEvent::Type type = event->type();
    if (isInputEvent(type)) {
        auto *widget = qobject_cast<QWidget *>(watched);
        KxView *view = nullptr;
        // The event may arrive at a child of the view, so the parents are searched up to the
        // nearest view. An object that is not a widget gives null and passes.
        for (QWidget *w = widget; w && !view; w = w->parentWidget())
            view = qobject_cast<KxView *>(w);
        if (!view)
            return false; // not a document view: the input passes
        KxApplication *app = KxApplication::instance();
        KxMainWindow *window = app ? app->findRelativeMainWindowX(view) : nullptr;
        KxView *active = window ? window->getActiveCoreView() : nullptr;
        if (!active || active->coreDocument() != m_document)
            return false; // another document
        if (active == presentationReportedView(presentation(), 0, 1))
            return false; // the presentation's own view takes input
        IKYexAiWebWidget *panel = webWidget();
        // With border types 3 and 4 no tip appears, yet the input is still swallowed below.
        if (panel && panel->borderType() != 3 && panel->borderType() != 4)
            showBlockedInputTip(window,
                                runState().stopped ? tr("please close AI dialog")
                                                   : tr("AI content is generating, please wait"));
        return true;
    }
    // Reached just by events that are not blockable input, since each path in the branch above
    // returns.
    m_windowLock->watch(watched, event);
    return false;
}

void KGeneratePptController::showBlockedInputTip(QWidget *mainWindow, const QString &text)
{
    if (!m_tipToast) {
        auto *toast = new KLiteToastWidget(mainWindow);
        toast->setWindowFlags(Qt::Tool);
        toast->setAttribute(Qt::WA_DeleteOnClose);
        toast->setMessageType(1);
        toast->setShadowThickness(mralite::isCompositingManagerRunning() ? int(KLiteStyle::dpiScaled(8)) : 0);
        toast->setShowUpTime(500);
        toast->setStayTime(2000);
        toast->setIconType(1);
        toast->setFadeOutTime(500);
        toast->setAutoHide(true);
        toast->setAutoVisible(true);
        m_tipToast = toast;
    }
    m_tipToast->setText(text);
    // A visible tip gets the new text and stays where it is, so repeated clicks do not make it
    // jump or start over.
    if (!m_tipToast->isVisible() && m_windowLock->toastAnchor())
        m_tipToast->showAt(m_windowLock->toastAnchor());
}

// Shows a text with a grey hint after it, reusing the box's present toast if there is one. stayMs
// counts just for a toast made here; a reused one keeps its own stay time. Without a main window
// nothing is shown.
void KGeneratePptController::showTwoPartToast(const QString &text, const QString &tip, int stayMs)
{
    KLiteToastWidget *shown = toast();
    if (!shown) {
        KxMainWindow *window = kyexpanels::currentMainWindow();
        if (!window)
            return;
        shown = new KLiteToastWidget(window);
        shown->setWindowFlags(Qt::Tool);
        shown->applyThemeClass(QStringLiteral("KLiteToastWidget"));
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->setShowUpTime(500);
        shown->setStayTime(stayMs);
        shown->setFadeOutTime(500);
        shown->setAutoHide(true);
        shown->setAutoVisible(true);
        adoptToast(shown);
    }
    // The toast reads its text as HTML, so both parts are escaped: "<b>" becomes "&lt;b&gt;" and
    // appears as typed. Both go in through one arg() call, which leaves a "%2" inside the first
    // text alone.
    shown->setText(QStringLiteral("<span>%1</span><span style='color:#848b81;'>&nbsp;&nbsp;&nbsp;&nbsp;%2</span>")
                       .arg(text.toHtmlEscaped(), tip.toHtmlEscaped()));
    if (!shown->isVisible() && m_windowLock->toastAnchor())
        shown->showAt(m_windowLock->toastAnchor());
}

void KGeneratePptController::closeBox()
{
    if (m_closed)
        return;
    // Set before anything else, because closing the widget below sends its close signal to
    // onPanelClosed(), which has to find the box already closed and return.
    m_closed = true;
    abortRunningRequests();
    endBoxInsertions();
    unlockMainWindow();
    if (m_document)
        hoxel::setAiBoxLock(m_document, 0, 0);
    cancelStageRequests();
    IYexAigcWebBoxController::closeBox();
    switchOutlineEditor(true);
    if (IKYexAiWebWidget *widget = webWidget()) {
        widget->activateWindow();
        widget->close();
    }
    if (m_figmaHandle)
        m_figmaHandle->stopFigmaGeneratePpt();
}

void KGeneratePptController::cancelStageRequests()
{
    // The steps send the box's requests under their own name: they end with
    // the box's own.
    m_composer->cancelRequests();
}

void KGeneratePptController::makeComposer()
{
    // The services are how the stages reach this box without knowing its class. The functions
    // capture this and read the run state when they are called, so they see the present stopped
    // flag and tracked ids. They are valid just as long as the controller lives, which holds
    // because it owns the composer.
    KStageServices services;
    services.pool = m_promptPool;
    services.collect = m_infoCollect.get();
    services.toasts = m_toastManager;
    services.sceneInfo = [this] { return getCurThemeSceneInfo(); };
    services.send = [this](const QString &code, const QVariantMap &parameters, QObject *receiver,
                           const QString &slot, bool stream) {
        return execKppRequest(code, parameters, receiver, slot, stream);
    };
    services.takeTracked = [this](const QString &requestId) { return runState().takeTracked(requestId); };
    services.isTracked = [this](const QString &requestId) { return runState().trackedRequestIds.contains(requestId); };
    services.stopped = [this] { return runState().stopped; };
    m_composer = std::make_unique<KGenerationComposer>(services);

    connect(m_composer.get(), &KGenerationComposer::pageMessage, this,
            [this](const QString &message) { emit sigRequestOutlineFromThemeFinished(docId(), message); });
    connect(m_composer.get(), &KGenerationComposer::outlineEnded, this, &KGeneratePptController::onOutlineEnded);
    connect(m_composer->outline(), &KOutlineStage::routeChosen, this, &KGeneratePptController::onOutlineRoute);

    KContentStage *content = m_composer->content();
    connect(content, &KContentStage::themeFound, this, &KGeneratePptController::requestStyleAndScene);
    connect(content, &KContentStage::replyFailed, this, [this](const QString &requestId, int code) {
        // The failed request's id is stored first, so the request parameters already name that
        // request when the error goes to the page.
        m_requestParams.insert(QStringLiteral("request_id"), requestId);
        sendOutlineErrorToPage(code);
    });
    connect(content, &KYexJob::finished, this, &KGeneratePptController::onContentFinished);

    connect(m_composer->shortening(), &KTextShorteningStage::rewriteFailed, this,
            &KGeneratePptController::reportShorteningFailure);
    connect(m_composer->shortening(), &KYexJob::finished, this, &KGeneratePptController::onTextShorteningFinished);

    KSlideStreamStage *slides = m_composer->slides();
    // The stage may signal this more than once; after downloadInsertStarted is set, further
    // signals start nothing.
    connect(slides, &KSlideStreamStage::insertionDue, this, [this] {
        if (!runState().downloadInsertStarted)
            tryStartDownloadInsert();
    });
    connect(slides, &KSlideStreamStage::slideNamed, this, &KGeneratePptController::onSlideNamed);
    connect(slides, &KSlideStreamStage::streamFailed, this, [this](int code) { handleException(-1, code); });

    connect(m_composer->fonts(), &KYexJob::finished, this, &KGeneratePptController::onTemplateFontsFinished);
}

// The way out when the panel itself was closed, for example by the user. When closeBox() closed
// the panel, m_closed is already set and nothing is done twice.
void KGeneratePptController::onPanelClosed()
{
    if (m_closed)
        return;
    // After a confirmed close the box leaves both managers at once and not just on destruction, so
    // they no longer find it under this document id.
    if (isDoubleConfirmed()) {
        KWebYexGeneratePptManager::instance()->removeController(docId());
        KYexAiWebManager::instance()->removeController(docId(), this);
    }
    m_closed = true;
    endBoxInsertions();
    unlockMainWindow();
    if (m_document)
        hoxel::setAiBoxLock(m_document, 0, 0);
    cancelStageRequests();
    IYexAigcWebBoxController::closeBox();
    switchOutlineEditor(true);
}

// Feeds the user's answer into the same closeDocument() call the page uses; there is no page
// waiting here, so the reply is dropped.
void KGeneratePptController::confirmCloseDocument(bool answer)
{
    KJSVariant ignored;
    closeDocument({{QStringLiteral("isDoubleConfirmed"), answer}}, ignored);
}

HRESULT KGeneratePptController::showChangeThemeTaskpane(const QVariantMap &, KJSVariant &)
{
    KxMainWindow *window = kyexpanels::currentMainWindow();
    KCommands *commands = window ? window->commands() : nullptr;
    KCommand *command = commands ? commands->command(QStringLiteral("changeThemeSideWidget")) : nullptr;
    KxTaskPaneContainer *pane = window ? window->taskpaneContainer() : nullptr;
    if (!command || !pane)
        return E_FAIL;
    // The command is added before it is activated, since the pane may not hold it yet; the test
    // keeps a second call from adding it again.
    if (!pane->isFixedCommand(command))
        pane->addCommand(command);
    // Just a pane that reports 0 is made visible; one in another state keeps it and merely changes
    // its active item.
    if (pane->GetVisible() == 0)
        pane->SetVisible(1);
    pane->activateItem(command);
    return S_OK;
}
