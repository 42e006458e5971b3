/*
 * Runs the box in which a page generates slides over a locked document window, and puts the
 * results into the presentation. In an ordered run, downloadInsertSlide records a slide under its
 * number, a download or a service answer makes the record ready, and a timer inserts ready
 * records, each after its predecessor. Slides routed as "generateSingle" and design pages go to
 * helpers that share the run's transaction controller, so one undo covers them all. Late outcomes
 * reach the page through forwardEvent. Closing passes through endBox, which ends the run and
 * unlocks the window.
 */
#include "generation/slide/kgenerateslidecontroller.h"
#include "transport/shared/kyexpageboundary.h"

#include "generation/ikfigma2ppt.h"
#include "intentions/templates/upload/kxtokenservice.h"
#include "intentions/templates/upload/kxuploadpptfile.h"
#include "panels/web/ikyexaiwebwidget.h"
#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/box/kyexaigcboxregistry.h"
#include "panels/box/kyexboxwindowlock.h"
#include "panels/web/kyexaiwebmanager.h"
#include "panels/web/kyexaiwebwidget.h"
#include "support/hostui/kyexpanelhost.h"
#include "slides/kdownloadinsertslides.h"
#include "generation/kwebyexgeneratepptmanager.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/shared/kxdeployment.h"
#include "support/config/kyexconfiggetters.h"
#include "support/system/kyexfileattributes.h"
#include "transport/shared/kyexhostqueries.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/hostui/kyextelemetryevents.h"
#include "support/slides/kyexslidecopy.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyexslidelayouts.h"
#include "support/hostui/kyexjsreply.h"
#include "transport/bridges/kyexnavimodispatcher.h"
#include "transport/files/kxdocdownloadmanger.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexdocoperationinfo.h"

#include "hoxel/kxmainwindow.h"
#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "mralite/kjsapiutil.h"
#include "mralite/klitestyle.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxapplication.h"
#include "vrx/kclientinfo.h"
#include "yexcore/kyexslideexportapi.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

namespace {
const char kInsertCallback[] = "yex_aiweb_insertslide_callback";
const char kFeatureText[] = "generate_single_page";

using kyexjs::fail;

void hideTaskPane(KxMainWindow *window)
{
    // A null window gives a null pane, so the constructor can pass the current main window
    // unchecked.
    KxTaskPaneContainer *pane = window ? window->taskpaneContainer() : nullptr;
    if (pane && pane->GetVisible() == 2)
        pane->hidePane();
}

// The input that eventFilter may swallow while the box is up. Press, release and double click are
// listed together, so no part of a click gets through alone; key releases and mouse moves are not
// in the set.
bool isBlockedInput(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
           || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress || type == QEvent::Wheel
           || type == QEvent::ContextMenu;
}

bool isHttp(const QString &url)
{
    return url.startsWith(QLatin1String("http"), Qt::CaseInsensitive);
}

// Turns a download or service code into the one the page receives: -6 becomes 401 and every other
// value 500. Call it for failures only, since 0 would come out as 500 too.
int failureCode(int code)
{
    return code == -6 ? 401 : 500;
}

// The active view's slide number (0 when there is none).
int activeViewSlideIndex()
{
    KComPtr<IKSlide> slide;
    KComPtr<IKPresentation> active;
    if (FAILED(activePresentation(active.put())) || !active || !windowCurrentSlide(active.get(), slide.put()))
        return 0;
    int index = 0;
    return SUCCEEDED(slide->getSlideIndex(&index)) ? index : 0;
}

void tagCurrentSlide(IKPresentation *presentation, const QString &name, const QString &value)
{
    KComPtr<IKSlide> slide;
    getSlideAt(presentation, activeViewSlideIndex(), slide.put());
    KComPtr<IKTags> tags;
    // Without a slide or a tag list nothing is written, and the caller is not told.
    if (slide && SUCCEEDED(slide->getTags(tags.put())) && tags)
        tags->add(name, value);
}

void tagCurrentSlideSource(IKPresentation *presentation)
{
    tagCurrentSlide(presentation, QStringLiteral("MRA_WM_SLIDE_SOURCE"), QStringLiteral("YEXAIGenerateSlide"));
}

void tagCurrentSlideSigPptEx(IKPresentation *presentation)
{
    tagCurrentSlide(presentation, QStringLiteral("generateSigPptEx"), QStringLiteral("1"));
}

// Adds each line of the text as a paragraph with a leading tab: "a\nb" becomes "\ta\n\tb" and is
// then split into "\ta" and "\tb". An empty text still adds one paragraph, a lone tab.
void appendSplitLines(const QString &text, QStringList *paragraphs)
{
    QString indented = QLatin1Char('\t') + text;
    indented.replace(QLatin1String("\n"), QLatin1String("\n\t"));
    *paragraphs += indented.split(QLatin1Char('\n'));
}

// Stands in for an empty title, so that its place in the paragraph list is held by a line break
// and not by an empty string.
QString orLineBreak(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("\n") : text;
}
} // namespace

QString KGenerateSlideController::pagePath()
{
    return QStringLiteral("/generateppt/entry/index.html?entry=generateSlide");
}

KGenerateSlideController::KGenerateSlideController(IKDocument *document, std::shared_ptr<KYexNavimoDispatcher> navimo,
                                                   std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> ai)
    : IYexAigcWebBoxController(document), m_ai(std::move(ai))
{
    m_boxType = GenerateSlide;
    // The lock is given a function and not a pointer, because the web widget does not exist yet:
    // showBox makes it later.
    m_windowLock = new KYexBoxWindowLock(this, [this] { return webWidget(); });
    connect(m_windowLock, &KYexBoxWindowLock::movedTo, this, &KGenerateSlideController::onWindowMoved);
    adviseTransactionEvent();
    // Without a document there is no transaction controller, so each later use has to check the
    // pointer first.
    if (document) {
        m_transactionController = std::make_shared<KTransactionController>(document);
        m_transactionController->setName(vrx::kCachedTr("kyexnavimo_translate", "generateSlide"));
    }
    // With a null controller this call only makes sure that the page object is registered; the
    // table gets no entry for the document.
    KWebYexGeneratePptManager::instance()->registerController(docId(), nullptr);
    hideTaskPane(kyexpanels::currentMainWindow());
    // Has to follow the creation of the transaction controller, which it receives by value of the
    // pointer: made earlier, the handle would get an empty one.
    m_figmaHandle = IKFigma2Ppt::create(document, navimo, m_ai, m_transactionController, this);
    connect(m_figmaHandle, &IKFigma2Ppt::sigJsApiEvent, this, &KGenerateSlideController::onFigmaEvent);
    // Moved last because the create call above still reads navimo. The parameter ai was already
    // moved in the initializer list, which is why the member m_ai is passed there.
    m_dispatcher = std::move(navimo);
}

KGenerateSlideController::~KGenerateSlideController()
{
    // Set before anything else, so that closeBox and onPanelClosed return at once if the teardown
    // below leads back to them.
    m_closed = true;
    if (IKYexAiWebWidget *widget = webWidget()) {
        // Cut before the widget is hidden and deleted, or its close signal could call into a
        // controller that is half destroyed.
        disconnect(widget, nullptr, this, nullptr);
        widget->hide();
    }
    if (qApp)
        qApp->removeEventFilter(this);
    unadviseTransactionEvent();
    KYexAiWebManager::instance()->removeController(docId(), this);
    delete m_slideDownloader;
    m_dispatcher.reset();
    m_pendingSlides.clear();
    // Its callback captures this controller, so the downloader must not outlive it.
    delete m_docDownloader;
    delete webWidget();
}

QSet<QString> KGenerateSlideController::jsApiMethods() const
{
    QSet<QString> names = IYexAigcWebBoxController::jsApiMethods();
    names += QSet<QString>{
        QStringLiteral("getOpenPosition"),      QStringLiteral("getIsStartByCommand"),
        QStringLiteral("getDefaultPageType"),   QStringLiteral("calWidgetSize"),
        QStringLiteral("setCurGenerateState"),  QStringLiteral("setGeneratePptParams"),
        QStringLiteral("showHistory"),          QStringLiteral("getPptxUrlAsync"),
        QStringLiteral("downloadInsertSlide"),  QStringLiteral("generateAITemplateSlide"),
        QStringLiteral("generateDefaultSlide"), QStringLiteral("stopGenerateSlide"),
        QStringLiteral("deprecateSlide"),       QStringLiteral("generateFigmaPPTFromOutline"),
        QStringLiteral("stopFigmaGeneratePpt"), QStringLiteral("clearFigmaThumbnailCache"),
        QStringLiteral("getCurSlideFigmaId")};
    return names;
}

// Gives the argument names and value kinds of four page methods on top of those of the base class.
// insert replaces a base entry of the same name. Keep the kinds in step with how the methods read
// the values: slideIndex with toInt, slideJson and outlineJson with toMap.
QHash<QString, QList<KYexPageBoundary::Field>> KGenerateSlideController::jsApiFields() const
{
    using K = KYexPageBoundary::ValueKind;
    auto field = [](const char *key, K kind) { return KYexPageBoundary::Field{QLatin1String(key), kind, false}; };
    QHash<QString, QList<KYexPageBoundary::Field>> fields = IYexAigcWebBoxController::jsApiFields();
    fields.insert(QStringLiteral("setCurGenerateState"), {field("curState", K::Integer)});
    fields.insert(QStringLiteral("downloadInsertSlide"),
                  {field("slideFrom", K::Text), field("slideIndex", K::Integer), field("slideCount", K::Integer),
                   field("url", K::Text), field("slideJson", K::Object)});
    fields.insert(QStringLiteral("generateDefaultSlide"), {field("outlineJson", K::Object)});
    fields.insert(QStringLiteral("generateFigmaPPTFromOutline"),
                  {field("figmaid", K::Text), field("imageFrom", K::Integer), field("multiPageJsonObj", K::Object)});
    return fields;
}

bool KGenerateSlideController::isInsertTimerActive() const
{
    // Also false before the first ordered slide, when the timer has not been made yet.
    return m_insertTimer && m_insertTimer->isActive();
}

// --- the box over the locked window

void KGenerateSlideController::showBox(const QVariantMap &)
{
    // The window has to be taken first: the lock set in onBoxShown, the parent of the web widget
    // and the host windows below all come from m_windowLock.
    m_windowLock->takeCurrentWindow();
    if (m_document)
        hoxel::setAiBoxLock(m_document, 2, 0);
    m_windowLock->follow();
    onBoxShown();
    switchOutlineEditor(false);
    // restartSession can show the box again. The widget is then reused, which also keeps its close
    // signal connected only once.
    if (!webWidget()) {
        auto *widget = new KYexAiWebWidget(pagePath(), docId(), m_windowLock->mainWindow());
        connect(widget, &IKYexAiWebWidget::sigWebWidgetClose, this, [this](bool) { onPanelClosed(); });
        setWebWidget(widget);
    }
    setHostWindows(m_windowLock->subWindow(), m_windowLock->toastAnchor(), m_windowLock->mainWindow());
    if (m_osmariParams.value(QStringLiteral("dataSource")).toString() == QLatin1String("osmari"))
        webWidget()->resize(KLiteStyle::dpiScaledSize(QSize(1, 1)));
    auto *window = qobject_cast<KxMainWindow *>(m_windowLock->mainWindow());
    // The panel appears only when the locked window has a document window and is operable.
    // Otherwise the widget is made and stays as it is.
    if (window && documentWindowOf(window) && m_windowLock->isOperable())
        webWidget()->showPanel();
}

void KGenerateSlideController::onBoxShown()
{
    m_windowLock->lock();
}

void KGenerateSlideController::unlockDocumentWindow()
{
    m_windowLock->unlock();
}

void KGenerateSlideController::onBoxHidden()
{
    m_windowLock->onBoxHidden();
}



void KGenerateSlideController::operableStateChanged(bool operable)
{
    m_windowLock->setOperable(operable);
}

bool KGenerateSlideController::isWindowLocked() const
{
    return m_windowLock->isLocked();
}

bool KGenerateSlideController::isWindowOperable() const
{
    return m_windowLock->isOperable();
}

void KGenerateSlideController::onWindowMoved(KxMainWindow *window)
{
    // The sub-window and the toast anchor are read from the lock, the main window from the signal.
    // They are set before onBoxShown locks again, so that the widget already belongs to the new
    // window.
    if (webWidget())
        setHostWindows(m_windowLock->subWindow(), m_windowLock->toastAnchor(), window);
    onBoxShown();
}

// Chooses the text from the page's border type and the state last set through setCurGenerateState.
// Page 1 in state 2 gives the outline text, for instance, while page 1 in state 1 matches no pair
// and gets the general text at the end. Without a panel the page counts as -1, which also leads
// there.
QString KGenerateSlideController::lockToastText() const
{
    IKYexAiWebWidget *panel = webWidget();
    const int page = panel ? panel->borderType() : -1;
    if (page == 6)
        return tr("Please decide the style of the slide first");
    if (page == 0 && m_generateState == 1)
        return tr("AI command optimizing, press ESC to terminate");
    if (page == 1 && m_generateState == 2)
        return tr("Outline generating, press ESC to terminate");
    if (page == 1 && m_generateState == 3)
        return tr("Please decide on the slide outline first");
    return tr("please close AI dialog");
}

bool KGenerateSlideController::eventFilter(QObject *watched, QEvent *event)
{
    // While a popup or a modal dialog is open, events pass untouched and the window lock does not
    // see them either.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (isBlockedInput(type)) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // An enabled widget that is not a KxView keeps its input. What goes on to the checks below
        // is input for a KxView, for a disabled widget or for an object that is no widget at all.
        if (widget && widget->isEnabled() && !qobject_cast<KxView *>(widget))
            return QObject::eventFilter(watched, event);
        KxApplication *app = KxApplication::instance();
        KxMainWindow *window = app ? app->findRelativeMainWindowX(watched) : nullptr;
        KxView *view = window ? window->getActiveCoreView() : nullptr;
        // Only the view of this controller's document is blocked; windows showing other documents
        // work on.
        if (!view || view->coreDocument() != m_document)
            return QObject::eventFilter(watched, event);
        IKYexAiWebWidget *panel = webWidget();
        // On pages with border type 3 or 4 the user may work in the document while the box is
        // open.
        if (!panel || panel->borderType() == 3 || panel->borderType() == 4)
            return QObject::eventFilter(watched, event);
        // The toast explains the swallowed input; returning true keeps the event from its target.
        showToast(window, lockToastText(), 1, 1, QString(), QString(), -1, true);
        return true;
    }
    // Reached only by events outside the blocked set, since each branch above returns.
    m_windowLock->watch(watched, event);
    return QObject::eventFilter(watched, event);
}

void KGenerateSlideController::closeBox()
{
    if (m_closed)
        return;
    // Must come before the widget is closed: it sets m_closed, so a close signal raised by close()
    // finds onPanelClosed already barred and the box is ended once.
    endBox();
    if (IKYexAiWebWidget *widget = webWidget()) {
        widget->activateWindow();
        widget->close();
    }
}

void KGenerateSlideController::onPanelClosed()
{
    if (m_closed)
        return;
    // A confirmed close takes the controller out of the web manager here. Without confirmation the
    // entry stays until the destructor removes it.
    if (isDoubleConfirmed())
        KYexAiWebManager::instance()->removeController(docId(), this);
    endBox();
}

void KGenerateSlideController::endBox()
{
    // Set before the steps below, so that a close caused by one of them does not start a second
    // ending.
    m_closed = true;
    endRun();
    // A slide being revealed shows all of it at once.
    if (m_slideDownloader)
        m_slideDownloader->stopDownloadInsert();
    if (m_figmaHandle)
        m_figmaHandle->stopFigmaGeneratePpt();
    unlockDocumentWindow();
    // The base version is named explicitly, because the override in this class would return at
    // once now that m_closed is set.
    IYexAigcWebBoxController::closeBox();
    switchOutlineEditor(true);
}

void KGenerateSlideController::detachHost()
{
    // The destructor calls this again, so unadvising has to tolerate a second call.
    unadviseTransactionEvent();
    IYexAigcWebBoxController::detachHost();
}

void KGenerateSlideController::restartSession(const QString &chatSessionId)
{
    m_sessionPending = false;
    // Only a live proxy together with a session id continues: the box is shown again with the
    // parameters it was opened with. If either is missing, the proxy is deleted and the box
    // closed.
    if (m_aigcProxy && !chatSessionId.isEmpty()) {
        clearViewSelection();
        showBox(m_openParams);
        return;
    }
    deleteAigcProxy();
    closeBox();
}

// --- page methods of the box

HRESULT KGenerateSlideController::getOpenPosition(const QVariantMap &, KJSVariant &result)
{
    // Without that key the page gets an empty string and still a success.
    const QVariantMap data{
        {QStringLiteral("open_position"), m_openParams.value(QStringLiteral("open_position")).toString()}};
    KJSApiUtil::setRetVal(result, true, QString(), KJSApiUtil::variantMapToV8JsonValue(data));
    return S_OK;
}

HRESULT KGenerateSlideController::getIsStartByCommand(const QVariantMap &, KJSVariant &result)
{
    KJSApiUtil::setRetVal(result, true, QString(), KJSApiUtil::variantMapToV8JsonValue(m_osmariParams));
    return S_OK;
}

HRESULT KGenerateSlideController::getDefaultPageType(const QVariantMap &, KJSVariant &result)
{
    QString type = m_openParams.value(QStringLiteral("custom_params"))
                       .toMap()
                       .value(QStringLiteral("defaultpagetype"))
                       .toString();
    // The value nested in "custom_params" wins; the one at the top level is used only when the
    // nested one is missing or empty.
    if (type.isEmpty())
        type = m_openParams.value(QStringLiteral("defaultpagetype")).toString();
    KJSApiUtil::setRetVal(result, true, QString(),
                          KJSApiUtil::variantMapToV8JsonValue({{QStringLiteral("defaultpagetype"), type}}));
    return S_OK;
}

// Offers the page the width of the view area and a quarter of the height between the top of that
// area and the bottom of the window. Without a window or a view area both are 0, and the call
// still succeeds.
HRESULT KGenerateSlideController::calWidgetSize(const QVariantMap &, KJSVariant &result)
{
    auto *window = qobject_cast<KxMainWindow *>(m_windowLock->mainWindow());
    QWidget *area = window ? window->viewAreaWidget() : nullptr;
    int width = 0;
    int height = 0;
    if (window && area) {
        width = area->width();
        // mapTo gives the offset inside the window, so the window's own top is added to compare it
        // with geometry().bottom(). With a window top of 100, a bottom of 999 and an area offset
        // of 180, the area starts at 280 and the height is 719 / 4 = 179.
        const int areaTop = area->mapTo(window, QPoint(0, 0)).y() + window->geometry().top();
        height = (window->geometry().bottom() - areaTop) / 4;
    }
    KJSApiUtil::setRetVal(result, true, QString(),
                          KJSApiUtil::variantMapToV8JsonValue({{QStringLiteral("width"), width},
                                                               {QStringLiteral("height"), height}}));
    return S_OK;
}

HRESULT KGenerateSlideController::setCurGenerateState(const QVariantMap &args, KJSVariant &result)
{
    if (!args.contains(QStringLiteral("curState"))) {
        fail(result, QStringLiteral("No curState"));
        return E_FAIL;
    }
    // lockToastText reads this and has texts of its own for states 1, 2 and 3. A value that is no
    // number becomes 0.
    m_generateState = args.value(QStringLiteral("curState")).toInt();
    KJSApiUtil::setRetVal(result, true, QString());
    return S_OK;
}

HRESULT KGenerateSlideController::setGeneratePptParams(const QVariantMap &args, KJSVariant &result)
{
    const HRESULT hr = storeGeneratePptParams(QStringLiteral("KGenerateSlideController::setGeneratePptParams"), args, result);
    // Only success is answered here; after a failure the result stays as storeGeneratePptParams
    // left it.
    if (SUCCEEDED(hr))
        KJSApiUtil::setRetVal(result, true, QString());
    return hr;
}

HRESULT KGenerateSlideController::showHistory(const QVariantMap &, KJSVariant &result)
{
    KPluginManager *plugins = KPluginManager::getInstance();
    QObject *plugin = plugins ? plugins->getPluginInstanceObject(QStringLiteral("deruduvoriruzovo")) : nullptr;
    if (!plugin) {
        fail(result, QStringLiteral("No PluginManager"));
        return E_FAIL;
    }
    const QVariantMap entry{{QStringLiteral("entry"), QStringLiteral("generateSlide")}};
    const QVariantMap request{{QStringLiteral("entry"), QStringLiteral("generateSlide")},
                              {QStringLiteral("RunningParams"), entry},
                              {QStringLiteral("ai_func_key"), QStringLiteral("ai_history")},
                              {QStringLiteral("exec_action"), QStringLiteral("open_taskpanel")}};
    KxApplication *app = KxApplication::instance();
    QWidget *window = app ? app->findRelativeMainWindowX(this) : nullptr;
    // The plug-in's method takes the window first and the request last.
    QMetaObject::invokeMethod(plugin, "triggerNavimo", Qt::QueuedConnection, Q_ARG(QWidget *, window),
                              Q_ARG(QString, QStringLiteral("yex_tabbarAIEntry_visible")), Q_ARG(QVariantMap, request));
    // The plug-in call is queued and runs later, so this success does not tell whether the history
    // was opened.
    KJSApiUtil::setRetVal(result, true, QString());
    return S_OK;
}

// --- the ordered insertion of a run

void KGenerateSlideController::beginTransaction()
{
    // The mode depends on whether earlier steps are already held; deprecateSlide and a new design
    // page take those steps back with undoAll.
    if (m_transactionController)
        m_transactionController->begin(m_transactionController->hasSteps() ? 2 : 0);
}

void KGenerateSlideController::endTransaction()
{
    // The insert methods come here after a failed insertion as well, so that each begin is matched
    // by an end.
    if (m_transactionController)
        m_transactionController->end(true);
}

bool KGenerateSlideController::isGenerationFile(const QString &path) const
{
    // Inserted and deleted: only a file of the generation folder this run
    // wrote, never one the page merely names there.
    return QFileInfo(path).isFile() && liesInsideFolder(path, generatePptTempDir())
        && KYexPageBoundary::isNotedPath(path, KYexPageBoundary::PathOrigin::Written);
}

HRESULT KGenerateSlideController::downloadInsertSlide(const QVariantMap &args, KJSVariant &result)
{
    logVariantMap(QStringLiteral("KGenerateSlideController::downloadInsertSlide"), args);
    // Renewed with each call, because stopGenerateSlide and deprecateSlide decide by it whether
    // the single-slide helper has to be stopped.
    m_singleSlideRoute = args.value(QStringLiteral("slideFrom")).toString() == QLatin1String("generateSingle");
    if (m_singleSlideRoute)
        return generateAITemplateSlide(args, result);
    if (!args.contains(QStringLiteral("slideIndex"))) {
        fail(result, QStringLiteral("Argument error"));
        return E_FAIL;
    }
    // Numbers count from 1: insertReadySlides treats 1 as the slide that has no predecessor to
    // wait for.
    const int number = args.value(QStringLiteral("slideIndex")).toInt();
    // A call without a count keeps the last one received. insertReadySlides ends the run when that
    // many slides are in.
    if (args.contains(QStringLiteral("slideCount")))
        m_runSlideCount = args.value(QStringLiteral("slideCount")).toInt();
    // The switch to the normal view is tied to the first use of the downloader and is not repeated
    // for later slides.
    if (!m_docDownloader) {
        switchToNormalView(presentation());
        m_docDownloader = new KxDocDownloadManger(
            nullptr, [this](int index, const QByteArray &bytes, int code) { onSlideDownloaded(index, bytes, code); });
    }
    if (!m_insertTimer) {
        m_insertTimer = new QTimer(this);
        m_insertTimer->setInterval(kInsertTickMs);
        connect(m_insertTimer, &QTimer::timeout, this, &KGenerateSlideController::insertReadySlides);
    }
    // startRun empties the records, so it has to come before this call stores its own, and only
    // when no run is active. Otherwise the slides asked for earlier would be lost.
    if (!m_runActive)
        startRun();
    if (!m_insertTimer->isActive())
        m_insertTimer->start(kInsertTickMs);

    SlideRecord record;
    const QString url = args.value(QStringLiteral("url")).toString();
    // A url takes precedence over slideJson. A web address is downloaded; anything else is taken
    // as a local path and has to pass isGenerationFile.
    if (!url.isEmpty()) {
        record.url = url;
        record.requestTime = QTime::currentTime();
        if (isHttp(url)) {
            requestDownload(record, number);
        } else if (isGenerationFile(url)) {
            record.ready = true;
            m_pendingSlides[number] = record;
        } else {
            logError(QStringLiteral("KGenerateSlideController::downloadInsertSlide"),
                     QStringLiteral("refused a slide file outside the generation folder"));
            // One refused slide ends the whole run. The call itself still answers success below,
            // so the page learns of the refusal through the callback event with code 500.
            failSlide(number, 500);
        }
    } else if (args.contains(QStringLiteral("slideJson"))) {
        record.slideJson = QJsonObject::fromVariantMap(args.value(QStringLiteral("slideJson")).toMap());
        if (defaultPpt()) {
            // Held as a placeholder until the service answers with the slide file.
            m_pendingSlides[number] = record;
            requestServiceDefaultSlide(record.slideJson, number);
        } else {
            // Ready at once, since there is nothing to fetch: the empty url later makes
            // insertReadySlides build the slide from slideJson.
            record.ready = true;
            m_pendingSlides[number] = record;
        }
    } else {
        // With neither url nor slideJson the record only holds its number. It is not ready, so the
        // following numbers wait until a later call for this number brings content.
        m_pendingSlides[number] = record;
    }
    KJSApiUtil::setRetVal(result, true, QString());
    return S_OK;
}

void KGenerateSlideController::requestDownload(SlideRecord &record, int number)
{
    // Downloads are numbered across runs: the callback names the download,
    // and only the record that asked for it takes its answer.
    record.download = ++m_lastDownload;
    // Both tables are filled before the download starts, so that an answer arriving within the
    // call already finds its record.
    m_slideOfDownload.insert(record.download, number);
    m_pendingSlides[number] = record;
    if (m_docDownloader)
        m_docDownloader->downloadSlide(record.download, record.url);
}

void KGenerateSlideController::onSlideDownloaded(int download, const QByteArray &bytes, int code)
{
    // Suppose slide 3 was asked for as download 7 and then again as download 8. Both still map to
    // slide 3, but the record now holds 8, so the bytes of 7 are dropped by the check below and
    // those of 8 are kept.
    const auto owner = m_slideOfDownload.find(download);
    if (owner == m_slideOfDownload.end())
        return; // a download of an ended run
    const int number = owner.value();
    // Removed before the record is checked, so a download is answered once even when its bytes
    // turn out to be unwanted.
    m_slideOfDownload.erase(owner);
    auto it = m_pendingSlides.find(number);
    if (!m_runActive || it == m_pendingSlides.end() || it->download != download || it->ready)
        return; // a record of that number asked again since
    const int duration = it->requestTime.isValid() ? it->requestTime.msecsTo(QTime::currentTime()) : 0;
    KYexnavimoUtilLite::reportTelemetryEvent(QStringLiteral("ai_monitor"),
                         {{QStringLiteral("request_type"), QStringLiteral("singlepage_download")},
                          {QStringLiteral("total_duration"), duration},
                          {QStringLiteral("request_result"), code != 0 ? QStringLiteral("fail") : QStringLiteral("success")},
                          {QStringLiteral("fail_code"), code},
                          {QStringLiteral("open_position"), m_openParams.value(QStringLiteral("open_position")).toString()}});
    // The slide is only marked ready here. Inserting it is left to the timer, because downloads
    // may finish in another order than the slide numbers.
    if (code == 0) {
        it->ready = true;
        it->data = bytes;
        return;
    }
    failSlide(number, failureCode(code));
}

void KGenerateSlideController::startRun()
{
    // A run that completed in insertReadySlides leaves its records behind, marked as inserted.
    // Unless they are cleared here, the same numbers in the new run would count as done.
    m_pendingSlides.clear();
    m_slideOfDownload.clear();
    m_slideOfDispatch.clear();
    m_runActive = true;
}

void KGenerateSlideController::endRun()
{
    // endBox ends the run even if no ordered slide was ever asked for, so the timer may not exist.
    if (m_insertTimer)
        m_insertTimer->stop();
    // With the tables empty and m_runActive false, answers still on their way are turned away.
    // Slides already inserted stay in the presentation.
    m_pendingSlides.clear();
    m_slideOfDownload.clear();
    m_slideOfDispatch.clear();
    m_runActive = false;
}

void KGenerateSlideController::failSlide(int number, int code)
{
    // The run ends before the event goes out: if the page reacts by asking for slides again, the
    // new run must not be cleared by this one's ending.
    endRun();
    forwardEvent(QString::fromLatin1(kInsertCallback),
                 {{QStringLiteral("slideIndex"), number}, {QStringLiteral("code"), code}});
}

// Timer tick that inserts at most one slide and counts those already in. Say a run of 3 has slide
// 1 inserted, 3 ready and 2 still loading: 3 has to wait for 2, so the count stays 1. Once 2 is
// ready, a tick inserts it, and a later one inserts 3 and brings the count to 3, which completes
// the run.
void KGenerateSlideController::insertReadySlides()
{
    int count = 0;
    // A copy of the keys, because the look at the previous number may add a record while the loop
    // is running.
    const QList<int> numbers = m_pendingSlides.keys();
    for (int number : numbers) {
        SlideRecord &record = m_pendingSlides[number];
        if (record.inserted) {
            ++count;
            continue;
        }
        // Looking at the previous number makes an empty record for a gap.
        if (number != 1 && !m_pendingSlides[number - 1].inserted)
            continue;
        // Fetched again, since the check above may just have added a record to the container.
        SlideRecord &current = m_pendingSlides[number];
        if (!current.ready)
            continue;
        // Stays a failure if no branch applies, as when a local file has disappeared since it was
        // recorded: isGenerationFile is asked a second time before the insertion.
        HRESULT hr = E_FAIL;
        if (current.url.isEmpty()) {
            // Not used afterwards, but insertDefaultSlide writes through this pointer without a
            // check. The picture pointer, by contrast, may be null.
            QString message;
            hr = insertDefaultSlide(current.slideJson, nullptr, &message);
        } else if (isHttp(current.url)) {
            hr = insertSlidesAtCurrent(current.data, 1, QString(), false);
        } else if (isGenerationFile(current.url)) {
            hr = insertSlidesAtCurrent(QByteArray(), 0, current.url, true);
        }
        if (FAILED(hr)) {
            // This clears m_pendingSlides, so the references into it are dead and the method has
            // to return right away.
            failSlide(number, 500);
            return;
        }
        // Marked before the event is sent: a receiver that stops the run clears the records, after
        // which current may no longer be touched.
        current.inserted = true;
        forwardEvent(QString::fromLatin1(kInsertCallback),
                     {{QStringLiteral("slideIndex"), number}, {QStringLiteral("code"), 0}});
        ++count;
        // One slide per tick; the next one waits for the next timeout.
        break;
    }
    if (count == m_runSlideCount) {
        // The run is complete: what still arrives for it is dropped.
        m_insertTimer->stop();
        m_runActive = false;
        m_slideOfDownload.clear();
        m_slideOfDispatch.clear();
        // Selects the first slide of the run. If three slides were inserted after slide 4, the
        // current one is 7, and 7 - 3 + 1 gives 5.
        selectSlideAt(presentation(), currentSlideIndex(presentation()) - m_runSlideCount + 1);
    }
}

HRESULT KGenerateSlideController::insertSlidesAtCurrent(const QByteArray &bytes, int flag, const QString &path,
                                                        bool fromFile)
{
    IKPresentation *p = presentation();
    if (!p)
        return E_FAIL;
    beginTransaction();
    // The position is the number of slides that stay in front; a negative index becomes 0 and puts
    // the slide at the start. With position 4 the new slide is number 5, which is where goToSlide
    // then moves.
    const int position = qMax(0, currentSlideIndex(p));
    const QString feature = QString::fromLatin1(kFeatureText);
    const HRESULT hr = fromFile ? insertSlidesFromFile(p, path, position, flag, p, feature)
                                : insertSlidesFromBytes(p, bytes, position, flag, p, feature);
    if (SUCCEEDED(hr)) {
        // The new slide becomes the current one: the next goes in after it.
        goToSlide(position + 1, p);
        // The tag goes to the slide shown in the active view, so it can be set only after the move
        // to the new slide.
        tagCurrentSlideSource(p);
    }
    endTransaction();
    // Done after a failure too, once the transaction is closed.
    updateHostApplication();
    return hr;
}

// Flattens the outline tree into one title and a list of body paragraphs. Text nodes are appended
// as they are; diagram nodes are opened two levels deep, to their items and the titles and texts
// of these. Nodes of other types are skipped, and both outputs are only added to or overwritten,
// so the caller passes them in empty.
void KGenerateSlideController::defaultSlideTexts(const QJsonObject &outline, QString *title, QStringList *paragraphs)
{
    const QJsonArray children =
        outline.value(QStringLiteral("root_node")).toObject().value(QStringLiteral("children")).toArray();
    for (const QJsonValue &value : children) {
        const QJsonObject node = value.toObject();
        const QString type = node.value(QStringLiteral("node_type")).toString();
        const QString text = node.value(QStringLiteral("text")).toString();
        // If there are several title nodes, the last one wins.
        if (type == QLatin1String("nt_title")) {
            *title = text;
        } else if (type == QLatin1String("nt_text")) {
            paragraphs->append(text);
        } else if (type == QLatin1String("nt_diagram")) {
            // Starts anew for each diagram. It becomes true only when the title is met, so a title
            // influences just the items that come after it.
            bool diagramTitled = false;
            for (const QJsonValue &childValue : node.value(QStringLiteral("children")).toArray()) {
                const QJsonObject child = childValue.toObject();
                const QString childType = child.value(QStringLiteral("node_type")).toString();
                if (childType == QLatin1String("nt_title")) {
                    paragraphs->append(orLineBreak(child.value(QStringLiteral("text")).toString()));
                    diagramTitled = true;
                    continue;
                }
                if (childType != QLatin1String("nt_diagram_item"))
                    continue;
                for (const QJsonValue &itemValue : child.value(QStringLiteral("children")).toArray()) {
                    const QJsonObject item = itemValue.toObject();
                    const QString itemType = item.value(QStringLiteral("node_type")).toString();
                    const QString itemText = item.value(QStringLiteral("text")).toString();
                    // An item's title stands flush left only if the diagram has no title of its
                    // own. For an item "A" with the text "b\nc" that gives "A", "\tb", "\tc";
                    // under the diagram title "Steps" it gives "Steps", "\tA", "\tb", "\tc".
                    if (itemType == QLatin1String("nt_title") && !diagramTitled)
                        paragraphs->append(orLineBreak(itemText));
                    else if (itemType == QLatin1String("nt_title") || itemType == QLatin1String("nt_text"))
                        appendSplitLines(itemText, paragraphs);
                }
            }
        }
    }
}

// Builds a title-and-body slide from the outline after the current slide and, when jpegData is
// given, returns a picture of it. The message is filled only for an empty outline; after other
// failures it stays empty and the return code alone tells.
HRESULT KGenerateSlideController::insertDefaultSlide(const QJsonObject &outline, QString *jpegData, QString *message)
{
    const QJsonArray children =
        outline.value(QStringLiteral("root_node")).toObject().value(QStringLiteral("children")).toArray();
    if (children.isEmpty()) {
        *message = QStringLiteral("outline is empty");
        return E_FAIL;
    }
    QString title;
    QStringList paragraphs;
    defaultSlideTexts(outline, &title, &paragraphs);
    IKPresentation *p = presentation();
    if (!p)
        return E_FAIL;
    // n slides lie in front of the new one, so n + 1 is its number both for moving there and for
    // fetching it below.
    const int n = qMax(0, currentSlideIndex(p));
    beginTransaction();
    const HRESULT hr = addTitleBodySlide(p, title, paragraphs, n);
    if (SUCCEEDED(hr))
        goToSlide(n + 1, p);
    endTransaction();
    updateHostApplication();
    // Checked only after the transaction has been closed and the host updated, so a failed
    // insertion leaves neither step out.
    if (FAILED(hr))
        return hr;
    KComPtr<IKSlide> slide;
    getSlideAt(p, n + 1, slide.put());
    if (!slide)
        return E_FAIL;
    // Only generateDefaultSlide asks for the picture; the timed insertion passes null and skips
    // the rendering.
    if (jpegData) {
        KComPtr<IKSlideImage> imaging;
        QImage image;
        if (FAILED(slide->QueryInterface(mra_iidof<IKSlideImage>(), imaging.putVoid())) || !imaging
            || FAILED(imaging->renderImage(1.0, &image)))
            return E_FAIL;
        // The picture is encoded in memory and returned as a data URL, so no file is written for
        // it.
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        *jpegData = QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64());
    }
    // Marks the slide in the active view, which is the new one after the move above.
    tagCurrentSlideSigPptEx(p);
    return S_OK;
}

HRESULT KGenerateSlideController::generateDefaultSlide(const QVariantMap &args, KJSVariant &result)
{
    switchToNormalView(presentation());
    if (!args.contains(QStringLiteral("outlineJson"))) {
        fail(result, QStringLiteral("No outlineJson"));
        return E_FAIL;
    }
    const QJsonObject outline = QJsonObject::fromVariantMap(args.value(QStringLiteral("outlineJson")).toMap());
    logVariantMap(QStringLiteral("KGenerateSlideController::generateDefaultSlide"), outline.toVariantMap());
    QString data;
    QString message;
    const HRESULT hr = insertDefaultSlide(outline, &data, &message);
    // An empty message means that the failure came from the presentation and not from the outline;
    // then only the code is returned.
    if (FAILED(hr)) {
        if (!message.isEmpty())
            fail(result, message);
        return hr;
    }
    // The page gets the picture of the inserted slide as the data of the answer, without any
    // callback event.
    KJSApiUtil::setRetVal(result, true, QString(), data);
    return S_OK;
}

void KGenerateSlideController::requestServiceDefaultSlide(const QJsonObject &description, int number)
{
    logVariantMap(QStringLiteral("KGenerateSlideController::generateDefaultSlide"), description.toVariantMap());
    const QJsonObject root = description.value(QStringLiteral("root_node")).toObject();
    // Only attachments of the format "af_pic" are sent along; others are left out.
    QJsonArray pictures;
    for (const QJsonValue &value : description.value(QStringLiteral("attachment")).toArray()) {
        if (value.toObject().value(QStringLiteral("attachment_format")).toString() == QLatin1String("af_pic"))
            pictures.append(value);
    }
    if (!m_dispatcher)
        return;
    QString dispatchId;
    // Taken before the request goes out, so that a file written for it shows up as new when
    // onGenerateDefaultPPTFinish compares the folder.
    const KYexPageBoundary::FolderSnapshot before = KYexPageBoundary::FolderSnapshot::of(generatePptTempDir());
    // The answer comes back through the method named in the string, so renaming
    // onGenerateDefaultPPTFinish means changing this text as well.
    m_dispatcher->generateDefaultPPTFromOutline(dispatchId, root, pictures, QString(), number, false, false, true,
                                                this, QStringLiteral("onGenerateDefaultPPTFinish"));
    // Looked up only after the call. Without an id or a record there is nothing to tie an answer
    // to, and a later one is then refused for lack of an entry in m_slideOfDispatch.
    auto it = m_pendingSlides.find(number);
    if (dispatchId.isEmpty() || it == m_pendingSlides.end())
        return;
    // The id is kept on both sides: the table leads from the answer to the slide number, and the
    // record shows whether it is still waiting for this very answer.
    it->dispatchId = dispatchId;
    it->folderBefore = before;
    m_slideOfDispatch.insert(dispatchId, number);
}

HRESULT KGenerateSlideController::onGenerateDefaultPPTFinish(const QString &dispatchId, const QJsonObject &result)
{
    // The answer belongs to the record that sent the request, whatever
    // number it names.
    const auto owner = m_slideOfDispatch.constFind(dispatchId);
    if (!m_runActive || dispatchId.isEmpty() || owner == m_slideOfDispatch.constEnd())
        return S_FALSE; // an answer of an ended run, or of a request this controller did not send
    const int number = owner.value();
    const int code = result.value(QStringLiteral("code")).toInt();
    auto it = m_pendingSlides.find(number);
    // The record must still be the placeholder of this request: same id, not ready, not inserted
    // and without a url. If slide 2 was asked for again meanwhile, its new record carries another
    // id or a url, and the old answer changes nothing.
    if (it == m_pendingSlides.end() || it->dispatchId != dispatchId || it->ready || it->inserted
        || !it->url.isEmpty())
        return S_FALSE; // a record of that number asked again since
    // Removed as soon as the answer is accepted, so a second one with the same id is turned away
    // above.
    m_slideOfDispatch.remove(dispatchId);
    if (code != 0) {
        failSlide(number, failureCode(code));
        return E_FAIL;
    }
    // Replaces the whole placeholder further down; its snapshot therefore has to be read from it
    // before that.
    SlideRecord record;
    record.url = result.value(QStringLiteral("file_url")).toString();
    // The default page this run asked for: its local file is one this run
    // wrote only when the library wrote it there since it was asked (a file
    // that lay in the generation folder already is merely named).
    if (!isHttp(record.url) && it->folderBefore.isWrittenSince(record.url))
        KYexPageBoundary::notePath(record.url, KYexPageBoundary::PathOrigin::Written);
    // A web address needs a second step: the record stays unready until onSlideDownloaded brings
    // the bytes.
    if (isHttp(record.url)) {
        record.requestTime = QTime::currentTime();
        requestDownload(record, number);
        return S_OK;
    }
    if (!isGenerationFile(record.url)) {
        failSlide(number, 500);
        return E_FAIL;
    }
    // With its url set to a local path, the record takes the file branch of insertReadySlides at a
    // coming tick.
    record.ready = true;
    m_pendingSlides[number] = record;
    return S_OK;
}

HRESULT KGenerateSlideController::generateAITemplateSlide(const QVariantMap &args, KJSVariant &result)
{
    // Made on first use and kept for later slides, so the open position given below is the one
    // known at that moment.
    if (!m_slideDownloader) {
        m_slideDownloader = new KDownloadInsertSlides([this] { markPresentationGenerated(); }, m_transactionController,
                                                       presentation(), this);
        connect(m_slideDownloader, &KDownloadInsertSlides::sigJsApiEvent, this,
                &KGenerateSlideController::forwardEvent);
        // The same callback name as in the ordered run, so the page hears of both kinds of
        // insertion through one event.
        m_slideDownloader->setCallbackName(QString::fromLatin1(kInsertCallback));
        m_slideDownloader->setInfoCollectParams(
            {{QStringLiteral("request_type"), QStringLiteral("singlepage_download")},
             {QStringLiteral("ai_type"), QStringLiteral("generate_ppt")},
             {QStringLiteral("open_position"), m_openParams.value(QStringLiteral("open_position")).toString()}});
    }
    return m_slideDownloader->downloadInsertSlides(args, result);
}

HRESULT KGenerateSlideController::stopGenerateSlide(const QVariantMap &, KJSVariant &result)
{
    // Stops whichever route the last downloadInsertSlide call took: the helper for a single slide,
    // or else the ordered run.
    if (m_singleSlideRoute && m_slideDownloader)
        m_slideDownloader->stopDownloadInsert();
    else
        endRun();
    KJSApiUtil::setRetVal(result, true, QString());
    return S_OK;
}

HRESULT KGenerateSlideController::deprecateSlide(const QVariantMap &args, KJSVariant &result)
{
    logVariantMap(QStringLiteral("KGenerateSlideController::deprecateSlide"), args);
    // Takes back all steps in the shared controller, which the single-slide helper and the design
    // handle received as well.
    if (m_transactionController)
        m_transactionController->undoAll();
    if (m_singleSlideRoute && m_slideDownloader)
        m_slideDownloader->stopDownloadInsert();
    KJSApiUtil::setRetVal(result, true, QString());
    return S_OK;
}

void KGenerateSlideController::forwardEvent(const QString &name, const QVariantMap &data)
{
    // The document id is appended to the name, so that a page listening for its own document does
    // not receive the results of another.
    emit sigJsApiEvent(name + docId(), data);
}

// --- single design pages

void KGenerateSlideController::onFigmaEvent(const QString &name, const QVariantMap &data)
{
    forwardEvent(name, data);
    // The event is passed on first. Those without a code and those with 401 leave the slide
    // untagged.
    if (data.contains(QStringLiteral("code")) && data.value(QStringLiteral("code")).toInt() != 401)
        tagCurrentSlideSource(presentation());
}

HRESULT KGenerateSlideController::generateFigmaPPTFromOutline(const QVariantMap &args, KJSVariant &result)
{
    if (!args.contains(QStringLiteral("figmaid")) || !args.contains(QStringLiteral("multiPageJsonObj"))
        || !m_figmaHandle) {
        fail(result, QStringLiteral("No figmaid Or type Or figmaHandler"));
        return E_FAIL;
    }
    // A missing imageFrom counts as 0, as it is not among the arguments checked above.
    const int imageFrom = args.value(QStringLiteral("imageFrom")).toInt();
    const QJsonObject page = QJsonObject::fromVariantMap(args.value(QStringLiteral("multiPageJsonObj")).toMap());
    // Earlier insertions are undone first, so the new design page takes their place and is not
    // added to them. It also has to precede the reading of the active slide's number below, which
    // the undo can change.
    if (m_transactionController)
        m_transactionController->undoAll();
    switchToNormalView(presentation());
    const QJsonObject extra{{QStringLiteral("aiType"), QString::fromLatin1(kFeatureText)},
                            {QStringLiteral("img_sources"), imageSourcesFor(imageFrom)}};
    // The handle's return code is passed on as it is; later outcomes arrive through onFigmaEvent.
    return m_figmaHandle->generateFigmaPPTFromOutline(args.value(QStringLiteral("figmaid")).toString(), 1, imageFrom,
                                                      {0}, page, QJsonArray(), false, extra,
                                                      activeViewSlideIndex());
}

HRESULT KGenerateSlideController::stopFigmaGeneratePpt(const QVariantMap &, KJSVariant &result)
{
    if (!m_figmaHandle) {
        fail(result, QStringLiteral("No figmaHandler"));
        return E_FAIL;
    }
    return m_figmaHandle->stopFigmaGeneratePpt();
}

HRESULT KGenerateSlideController::clearFigmaThumbnailCache(const QVariantMap &, KJSVariant &result)
{
    if (!m_figmaHandle) {
        fail(result, QStringLiteral("FigmaHandler nullptr!"));
        return E_FAIL;
    }
    return m_figmaHandle->clearFigmaThumbnailCache();
}

HRESULT KGenerateSlideController::getCurSlideFigmaId(const QVariantMap &, KJSVariant &result)
{
    KComPtr<IKPresentation> active;
    if (!hostCoreApplication()) {
        fail(result, QStringLiteral("No Application"));
        return E_FAIL;
    }
    KComPtr<IKDocumentWindow> window;
    KComPtr<IKView> view;
    if (FAILED(activePresentation(active.put())) || !active || FAILED(presentationWindow(active.get(), window.put()))
        || !window || FAILED(window->getView(view.put())) || !view) {
        fail(result, QStringLiteral("No SelectionInfo"));
        return E_FAIL;
    }
    KComPtr<IKSlide> slide;
    if (FAILED(view->getSlide(slide.put())) || !slide) {
        fail(result, QStringLiteral("No ActivationSlide"));
        return E_FAIL;
    }
    // The id is stored with the slide's design and not on the slide, so slides that share a design
    // give the same answer.
    KComPtr<IKDesign> master;
    if (FAILED(slide->getDesign(master.put())) || !master) {
        fail(result, QStringLiteral("No Master"));
        return E_FAIL;
    }
    KComPtr<IKTagOwner> owner;
    KComPtr<IKTags> tags;
    if (FAILED(master->QueryInterface(mra_iidof<IKTagOwner>(), owner.putVoid())) || !owner
        || FAILED(owner->getTagList(KTRUE, tags.put())) || !tags) {
        fail(result, QStringLiteral("No Master Tags"));
        return E_FAIL;
    }
    // A tag that cannot be read comes back as an empty string, which the fallback below relies on.
    const auto tagValue = [&tags](const char *name) {
        BSTR value;
        return SUCCEEDED(tags->getValueByName(QString::fromLatin1(name), &value)) ? QString(value) : QString();
    };
    // The AI template's id comes first and the ordinary template's id is the fallback. If neither
    // is there, tempId is empty and the call still succeeds.
    QString id = tagValue("MRA_WM_AITEMPLATE_STYLE_ID");
    if (id.isEmpty())
        id = tagValue("MRA_WM_TEMPLATE_STYLE_ID");
    KJSApiUtil::setRetVal(result, true, QString(),
                          KJSApiUtil::variantMapToV8JsonValue({{QStringLiteral("tempId"), id}}));
    return S_OK;
}

// --- the current slide handed to the page

HRESULT KGenerateSlideController::getPptxUrlAsync(const QVariantMap &args, KJSVariant &result)
{
    logVariantMap(QStringLiteral("KGenerateSlideController::getPptxUrlAsync"), args);
    KComPtr<IKPresentation> active;
    if (FAILED(activePresentation(active.put())) || !active) {
        fail(result, QStringLiteral("No Presentation Object"));
        return E_FAIL;
    }
    // Each call gets an uploader of its own, so that overlapping uploads cannot mix up their
    // answers. The signal is connected before the upload starts, in case it finishes at once.
    auto *uploader = new aislidebeautify::KxUploadPptFile(this);
    connect(uploader, &aislidebeautify::KxUploadPptFile::sigFinish, this,
            [this, uploader](bool ok, const QString &text) { uploadFinished(uploader, ok, text); });
    uploader->uploadSlide(active.get(), currentSlideIndex(active.get()));
    // Means only that the upload was started; the address follows in the event sent by
    // uploadFinished.
    KJSApiUtil::setRetVal(result, true, QString());
    return S_OK;
}

void KGenerateSlideController::uploadFinished(aislidebeautify::KxUploadPptFile *uploader, bool ok, const QString &text)
{
    QString url = text; // the intranet proxy names the object itself
    // Outside an intranet deployment the address comes from the token service, and only after a
    // successful upload. In every other case there it is empty.
    if (!isIntranetDeployment()) {
        aislidebeautify::KxTokenService *token = uploader->tokenService();
        url = ok && token ? token->objectUrl() : QString();
    }
    // One upload per uploader: it goes once it has answered.
    uploader->deleteLater();
    const QVariantMap data{{QStringLiteral("pptxUrl"), url}};
    // Sent after a failure too. It carries no code, so an empty pptxUrl is the page's only sign
    // that the upload did not work.
    forwardEvent(QStringLiteral("yex_aiweb_getpptxurl_callback"), data);
    logVariantMap(QStringLiteral("KGenerateSlideController::doGetPptxUrlCallback"), data);
}

namespace {
IYexAigcBoxController *createGenerateSlideBox(const KYexAigcBoxContext &context)
{
    return new KGenerateSlideController(context.document, context.navimoDispatcher, context.aiDispatcher);
}
// A static object, constructed when the program loads, that ties the box type GenerateSlide to its
// factory. Nothing here calls the factory by name, so without this line the box type would have no
// entry from this code.
const KYexAigcBoxRegistration generateSlideBox(GenerateSlide, &createGenerateSlideBox);
} // namespace
