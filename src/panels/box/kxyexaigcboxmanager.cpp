/*
 * Opens the AI boxes, one controller per document and box type, and keeps them in m_boxMap until a
 * controller's destroy signal or the document's closing ends them. A request passes through
 * showYexAigcBox, which settles the type and the document, may divert to a web page or an open
 * box, and otherwise asks the registered factory for a controller. Generation boxes (presentation
 * or slide) exclude each other across documents and share two dispatchers, which are dropped once
 * the map is empty. Host notifications arrive in OnFilterNotify and drive hiding and showing,
 * clean-up on close and the usage survey after a save.
 */
#include "panels/box/kxyexaigcboxmanager.h"
#include "transport/shared/kyexpageboundary.h"

#include "core/sdk/kxexpandimage.h"

#include "panels/box/iyexaigcboxcontroller.h"
#include "panels/box/kyexaigcboxregistry.h"
#include "panels/instructions/kyexinstructiondata.h"
#include "support/system/kyexfileattributes.h"
#include "support/hostui/kyexpanelhost.h"
#include "transport/bridges/kaiyexdispatcher.h"
#include "transport/bridges/kyexnavimodispatcher.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexdocoperationinfo.h"
#include "usage/survey/knpsdialog.h"

#include "hoxel/kxmainwindow.h"
#include "mra/mradocument.h"
#include "mralite/kapplication.h"
#include "mralite/klitewidgets.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxapplication.h"
#include "vrx/khostconfig.h"
#include "vrx/klibraries.h"
#include "vrx/konlineparams.h"
#include "vrx/kprocess.h"
#include "vrx/ksettings.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace {
const char kWho[] = "KxYexAigcBoxManager::showYexAigcBox";

// Gates both the use counter and the survey: with the switch off the constructor leaves the stored
// count unread and wireUsageCounter connects nothing.
bool npsSwitchOn()
{
    return vrx::KHostConfig::supports(QStringLiteral("YexAINpsDlg"));
}

// Must agree with the exported function that showPubAigcBox resolves by name, because the cast
// there checks nothing.
typedef void (*ShowSelectContentFn)(QWidget *, const QVariantMap &);
// Holds the resolved library function for the whole run. It returns a reference so that
// showPubAigcBox can fill it in; until then it is null.
ShowSelectContentFn &selectContentEntry()
{
    static ShowSelectContentFn fn = nullptr;
    return fn;
}

// The counts of the online parameter "npsCount" ("5,20"): every part that is
// a whole number, in order; empty parts and other text are left out.
QList<int> npsCounts(bool *read)
{
    // read tells a missing parameter from one that is present but holds no usable number; both
    // give an empty list. For instance "5, x,,20" yields 5 and 20 with read true.
    const QVariant v = vrx::onlineparams::getParam_extra(QStringLiteral("pc_yex_ai"), QStringLiteral("npsCount"));
    *read = v.isValid() && !v.isNull();
    QList<int> counts;
    if (!*read)
        return counts;
    for (const QString &part : v.toString().split(QLatin1Char(','))) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok, 10);
        if (ok)
            counts << n;
    }
    return counts;
}
} // namespace

// The manager is built on the first call and destroyed with the other static objects, when the Qt
// application object may already be gone; the destructor allows for that.
KxYexAigcBoxManager *KxYexAigcBoxManager::instance()
{
    static KxYexAigcBoxManager manager;
    return &manager;
}

namespace {
// The assistant and the dock bridge open their boxes through this manager.
const bool boxEntrySet = [] {
    // A function is handed over instead of the object, so construction of the manager can wait
    // until somebody calls it.
    KYexAigcBoxEntry::setInstanceGetter([]() -> KYexAigcBoxEntry * { return KxYexAigcBoxManager::instance(); });
    return true;
}();
} // namespace

KxYexAigcBoxManager::KxYexAigcBoxManager()
{
    m_docOperationInfo = new KYexDocOperationInfo;
    registerWithApplication();
    // Carries the count on from earlier runs; onYexAiUsed writes the same key. If the key is
    // absent, m_usedCount keeps its initial value.
    if (npsSwitchOn()) {
        KVersionSettings settings(0);
        settings.beginGroup(QStringLiteral("yex"));
        if (settings.contains(QStringLiteral("yexaiusedCounts")))
            m_usedCount = settings.value(QStringLiteral("yexaiusedCounts")).toInt();
        settings.endGroup();
    }
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), SIGNAL(aboutToQuit()), this, SLOT(onAppAboutToQuit()));
}

KxYexAigcBoxManager::~KxYexAigcBoxManager()
{
    // Unregistering is left out when the application object no longer exists, as can happen during
    // static destruction.
    if (QCoreApplication::instance())
        unregisterFromAll();
    // Normally null here, since onAppAboutToQuit has freed it and cleared the pointer; deleting
    // null does nothing.
    delete m_docOperationInfo;
    m_navimoDispatcher.reset();
    m_aiDispatcher.reset();
}

void KxYexAigcBoxManager::registerWithApplication()
{
    for (IKCoreObject *source : kyexpanels::applicationNotifySources())
        registerToCoreObject(source);
}

// Takes a request through a fixed order of checks, and most refusals end it without a message. A
// controller is created last, once type, document and exclusivity are settled, so an early return
// leaves no half-registered box behind.
void KxYexAigcBoxManager::showYexAigcBox(QVariantMap params)
{
    if (params.value(QStringLiteral("showpubaigcbox")).toBool()) {
        showPubAigcBox(params);
        return;
    }
    // Kept beyond this call because refuseGenerationBox chooses its toast text by the
    // open_position stored here. The custom_params key is added when missing, so readers of
    // m_lastParams find it in either case.
    m_lastParams = params;
    if (!m_lastParams.contains(QStringLiteral("custom_params")))
        m_lastParams.insert(QStringLiteral("custom_params"), QVariant());
    const QVariantMap custom = m_lastParams.value(QStringLiteral("custom_params")).toMap();
    bool ok = false;
    int type = 0;
    const QString customType = custom.value(QStringLiteral("aigcboxType")).toString();
    // A non-empty aigcboxType in custom_params wins over AigcWidgetBoxType. If it is not a number,
    // ok becomes false and the request ends below; there is no fall-back to the other key.
    if (!customType.isEmpty()) {
        type = customType.toInt(&ok, 10);
        // This changes the stored copy alone; the controller is later opened with params, which
        // keep the caller's own open_position.
        if (ok && type == GenerateSlide)
            m_lastParams.insert(QStringLiteral("open_position"), QStringLiteral("toolbar"));
    } else {
        type = params.value(QStringLiteral("AigcWidgetBoxType")).toInt(&ok);
    }
    logInfo(QString::fromLatin1(kWho),
            QStringLiteral("open aigcbox: %1 [1:GeneratePpt|2:GenerateSlide|3:GenerateText|4:GenerateNotes]")
                .arg(type));
    // Tested after the log line, so a request without a readable type is still logged, as type 0.
    if (!ok)
        return;

    KComPtr<IKDocument> doc = kyexpanels::requestDocument();
    bool cmd = false;
    // The command flag counts for the two generation types alone; for the others cmd stays false,
    // so a missing document ends their request.
    if ((type == GeneratePpt || type == GenerateSlide) && params.contains(QStringLiteral("cmdGeneratePpt")))
        cmd = params.value(QStringLiteral("cmdGeneratePpt")).toBool();
    if (!doc) {
        if ((type == GeneratePpt || type == GenerateSlide) && cmd)
            doc = kyexpanels::createNewPresentationDocument();
        if (!doc)
            return;
    }
    // openRevisionWebPage declines command runs, so a presentation created just above never ends
    // up replaced by the web page.
    if (openRevisionWebPage(params, params.value(QStringLiteral("cmdGeneratePpt")).toBool(), type))
        return;

    // An open text or notes box of this document is reused with the new parameters. Generation
    // boxes skip this, because a second request for them is refused further down.
    if (type != GeneratePpt && type != GenerateSlide) {
        if (IYexAigcBoxController *existing = m_boxMap.value(doc.get()).value(type)) {
            existing->openWithParams(params);
            return;
        }
    }

    // Looks through all documents, not just the current one: a slide box open in document A also
    // blocks a presentation box in document B.
    auto anyGenerationBox = [this] {
        for (const auto &inner : m_boxMap) {
            if (inner.contains(GeneratePpt) || inner.contains(GenerateSlide))
                return true;
        }
        return false;
    };

    switch (type) {
    case GeneratePpt:
        // The usage event goes out before the exclusivity check, so a request from a new file is
        // reported even if the box is then refused.
        if (kyexpanels::tpCommandTriggerSource() == QLatin1String("newfile")) {
            QString icv, cloudId;
            if (kyexpanels::activeDocumentInfo(&icv, &cloudId)) {
                kyexpanels::postUsageEvent(QStringLiteral("ai_newfile"),
                                           {{QStringLiteral("comp"), QStringLiteral("yex")},
                                            {QStringLiteral("open_position"), QStringLiteral("newfile")},
                                            {QStringLiteral("ai_type"), QStringLiteral("generate_ppt")},
                                            {QStringLiteral("ai_theme"), QStringLiteral("generate_ppt")},
                                            {QStringLiteral("integritycheckvalue"), icv},
                                            {QStringLiteral("cloud_file_id"), cloudId},
                                            {QStringLiteral("rp"), QStringLiteral("1")}});
            }
        }
        if (anyGenerationBox()) {
            refuseGenerationBox(params, cmd, type);
            return;
        }
        break;
    case GenerateSlide:
        if (anyGenerationBox()) {
            refuseGenerationBox(params, cmd, type);
            return;
        }
        break;
    case GenerateText: {
        // Unlike the generation types, a text box is blocked only by a generation box in its own
        // document; one in another document does not matter.
        const auto inner = m_boxMap.value(doc.get());
        if (inner.contains(GeneratePpt) || inner.contains(GenerateSlide))
            return;
        break;
    }
    case GenerateNotes:
        break;
    default:
        return;
    }

    const KYexAigcBoxFactory factory = aigcBoxFactory(type);
    if (!factory) {
        logInfo(QString::fromLatin1(kWho), QStringLiteral("no controller for aigcbox: %1").arg(type));
        return;
    }
    KYexAigcBoxContext context;
    context.document = doc.get();
    // The dispatchers must exist before the factory runs, because the context carries them to the
    // new controller. Text and notes boxes get a context without them.
    if (type == GeneratePpt || type == GenerateSlide) {
        ensureDispatchers();
        context.navimoDispatcher = m_navimoDispatcher;
        context.aiDispatcher = m_aiDispatcher;
    }
    IYexAigcBoxController *controller = factory(context);
    if (!controller) {
        // The dispatchers may have been created a moment ago for a box that did not come about;
        // this releases them unless other boxes are open.
        dropDispatchersWhenIdle();
        return;
    }

    m_currentController = controller;
    if (type == GeneratePpt)
        wireUsageCounter(controller, doc.get());
    connect(controller, &IYexAigcBoxController::destroy, this, &KxYexAigcBoxManager::destroy);
    // The signal is connected and the entry made before the box opens. If the controller emits
    // destroy while opening, the entry is then found and removed, and deleteLater keeps the object
    // alive until openWithParams has returned. The key is a bare pointer, so the entry has to go
    // when the document closes.
    m_boxMap[doc.get()][type] = controller;
    controller->applyOsmariCommand(params);
    controller->openWithParams(params);
}

// Answers a generation request while another generation box is open. A user's request brings the
// holder's document window forward; a command run shows a toast instead and clears away the
// outline file it came with.
void KxYexAigcBoxManager::refuseGenerationBox(const QVariantMap &params, bool cmd, int type)
{
    IKDocument *holder = nullptr;
    // showYexAigcBox adds a generation box only when none exists, so the first match is the one
    // that blocks.
    for (auto it = m_boxMap.begin(); it != m_boxMap.end(); ++it) {
        if (it->contains(GeneratePpt) || it->contains(GenerateSlide)) {
            holder = it.key();
            break;
        }
    }
    if (!cmd) {
        if (holder)
            kyexpanels::activateDocumentWindow(holder);
        return;
    }
    KxMainWindow *mainWindow = kyexpanels::currentMainWindow();
    auto *toast = new KLiteToastWidget(mainWindow);
    toast->setWindowFlags(toast->windowFlags() | Qt::Tool);
    // No pointer to the toast is kept; Qt deletes the widget when it closes.
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setMessageType(1);
    toast->setIconType(1);
    toast->setShowUpTime(500);
    toast->setStayTime(type == GenerateSlide ? 2000 : 10000);
    toast->setFadeOutTime(500);
    toast->setAutoHide(true);
    toast->setAutoVisible(true);
    if (m_lastParams.value(QStringLiteral("open_position")).toString() == QLatin1String("desktop_newfile"))
        toast->setText(tr("Please turn off other presentation AI functions and try again"));
    else
        toast->setText(tr("Other Presentation have opend AI Dialog, please close it and try again"));
    toast->showAt(mainWindow ? mainWindow->workAreaWidget() : nullptr);

    // No box opens to take over the outline of the refused command, so its file is removed here.
    // An empty path means the name was not acceptable, and then nothing on disk is touched.
    if (type == GeneratePpt) {
        const QString path = commandOutlinePath(params.value(QStringLiteral("outlinePath")).toString());
        if (!path.isEmpty()) {
            cleanUpBesideOutlineFile(path);
            QFile::remove(path);
        }
    }
}

// Turns a bare file name into its path in the zepaigc folder under the temporary directory, or
// gives an empty string. With /tmp as that directory, "a.json" becomes "/tmp/zepaigc/a.json".
QString KxYexAigcBoxManager::commandOutlinePath(const QString &outlinePath)
{
    // Only a plain file name inside the folder: no separators, no "..".
    if (!KYexPageBoundary::isPlainFileName(outlinePath))
        return QString();
    const QString name = outlinePath;
    // cleanPath tidies the text of a path but does not resolve links, which is why the folder
    // itself is checked separately below.
    const QString folder = QDir::cleanPath(QDir::tempPath() + QLatin1Char('/') + QStringLiteral("zepaigc"));
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
    // The shared temporary folder may hold another user's link in place of the
    // folder: nothing is read or removed through it.
    if (!liesInsideFolder(path, folder, PathForm::AsWritten) || !isOwnFolder(folder))
        return QString();
    return path;
}

// Returns true when the request has been handed to the generation web page, and the caller then
// stops. On false the caller goes on to open a box, so an unset switch, an empty host or a URL
// that fails the check falls back to the box.
bool KxYexAigcBoxManager::openRevisionWebPage(const QVariantMap &params, bool cmd, int type)
{
    // Read once, on the first call; a later change of the remote value has no effect until the
    // program restarts.
    static const bool openRevision = [] {
        const RemoteConfigValuePtr item = remoteConfigItem(69670, QStringLiteral("openRevision"));
        return item && item->kind == RemoteConfigValue::Bool && item->boolValue;
    }();
    if (!openRevision || cmd || type != GeneratePpt)
        return false;
    static const QMap<QString, QString> table = {
        {QStringLiteral("ai_yex_theme_to_ppt"), QStringLiteral("zep_yex_generate_theme")},
        {QStringLiteral("ai_yex_doc_to_ppt"), QStringLiteral("zep_yex_generate_doc")},
        {QStringLiteral("ai_yex_paste_to_ppt"), QStringLiteral("zep_yex_generate_outline")},
    };
    // An unknown or missing ai_func_key counts as the theme case. "ai_yex_doc_to_ppt" gives
    // "zep_yex_generate_doc", while an empty key gives "zep_yex_generate_theme".
    const QString code =
        table.value(params.value(QStringLiteral("ai_func_key")).toString(), QStringLiteral("zep_yex_generate_theme"));
    const QString host = kyexpanels::generationWebSiteHost();
    if (host.isEmpty())
        return false;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("intentioncode"), code);
    query.addQueryItem(QStringLiteral("open_position"), params.value(QStringLiteral("open_position")).toString());
    query.addQueryItem(QStringLiteral("channel"), KMXqInfoCDetail::getMC());
    query.addQueryItem(QStringLiteral("version"), KMXqInfoCDetail::getVersion());
    url.setQuery(query);
    if (!KProcess::checkUrl(url.toString()))
        return false;
    if (KApplication::opensUrlsItself())
        KApplication::openUrl(url.toString());
    else
        QDesktopServices::openUrl(url);
    return true;
}

// Opens the select-content box from a plugin library. The first successful call loads the
// libraries and caches the function; later calls go straight to it. Each failure returns before
// anything is cached, so the next request tries the whole path again.
void KxYexAigcBoxManager::showPubAigcBox(const QVariantMap &params)
{
    QWidget *mainWindow = kyexpanels::currentMainWindowWidget();
    if (ShowSelectContentFn fn = selectContentEntry()) {
        fn(mainWindow, params);
        return;
    }
    // The library lies in the add-on folder beside the application, never in
    // the current directory.
    static const QString vuruPath = QCoreApplication::applicationDirPath() + QStringLiteral("/addons/vuruvuzered/")
                                    + vrx::getLibFileName(QStringLiteral("vuruvuzered"));
    if (!KLibraries::instance()->load(vuruPath, QString()))
        return;
    const QString who = QStringLiteral("KxYexAigcBoxManager::showPubAigcBox");
    KPluginManager *plugins = KPluginManager::getInstance();
    KPlugin *plugin = plugins ? plugins->getPlugin(QStringLiteral("kyexnavimo")) : nullptr;
    if (!plugin) {
        logInfo(who, QStringLiteral(" info: %1").arg(QStringLiteral("plugin is null")));
        return;
    }
    if (plugin->localPath().isEmpty()) {
        logInfo(who, QStringLiteral(" info: %1").arg(QStringLiteral("pluginPath empty")));
        return;
    }
    const QString fileName = vrx::getLibFileName(QStringLiteral("kyexselectcontent"));
    const QString folder = plugin->localPath() + QStringLiteral("/") + QStringLiteral("kyexselectcontent") + QStringLiteral("/");
    if (!KLibraries::instance()->load(fileName, folder)) {
        logInfo(who, QStringLiteral("function: %1, info: %2").arg(QStringLiteral("load fail"), folder));
        return;
    }
    QSharedPointer<QLibrary> lib = KLibraries::instance()->item(fileName);
    if (!lib) {
        logInfo(who, QStringLiteral("function: %1, info: %2").arg(QStringLiteral("kyexselecttext NULL"), folder));
        return;
    }
    auto fn = reinterpret_cast<ShowSelectContentFn>(lib->resolve("showSelectContentAIGCBox"));
    if (!fn) {
        logInfo(who, QStringLiteral("function: %1, info: %2").arg(QStringLiteral("showSelectContentAIGCBox NULL"), folder));
        return;
    }
    // The bare pointer outlives the local lib. Destroying a QLibrary object does not unload the
    // library, but an explicit unload would leave this pointer dangling.
    selectContentEntry() = fn;
    fn(mainWindow, params);
}

// Builds a request without custom_params, so the type is taken from AigcWidgetBoxType. If the
// document already has a text box, that box is opened again with the new text.
void KxYexAigcBoxManager::showTextAigcBox(const InstructionData &instruction)
{
    QVariantMap map;
    map.insert(QStringLiteral("AigcWidgetBoxType"), int(GenerateText));
    map.insert(QStringLiteral("Title"), instruction.name);
    map.insert(QStringLiteral("TextData"), instruction.textData);
    map.insert(QStringLiteral("ContainSelectionContent"), instruction.containSelectionContent);
    map.insert(QStringLiteral("ButtonType"), instruction.buttonType);
    showYexAigcBox(map);
}

bool KxYexAigcBoxManager::isGeneratePptBoxOpen() const
{
    for (const auto &inner : m_boxMap) {
        if (inner.contains(GeneratePpt))
            return true;
    }
    return false;
}

// Gives null when there is no such box. value() is used because operator[] would insert an empty
// entry, and dropDispatchersWhenIdle relies on the map being empty when no box is left.
IYexAigcBoxController *KxYexAigcBoxManager::box(IKDocument *doc, int type) const
{
    return m_boxMap.value(doc).value(type);
}

int KxYexAigcBoxManager::boxCount() const
{
    int n = 0;
    for (const auto &inner : m_boxMap)
        n += inner.size();
    return n;
}

// Ends one box, usually on the controller's own destroy signal. The change notification is emitted
// even when no matching entry exists.
void KxYexAigcBoxManager::destroy(IKDocument *doc, YexAigcBoxType type)
{
    emit notifyNavimoChange(true);
    auto it = m_boxMap.find(doc);
    if (it != m_boxMap.end()) {
        auto inner = it->find(type);
        if (inner != it->end()) {
            IYexAigcBoxController *controller = inner.value();
            if (controller == m_currentController)
                m_currentController = nullptr;
            // The controller may be the sender of the signal being handled, so deleting it at once
            // would destroy it in the middle of its own call.
            controller->deleteLater();
            it->remove(type);
        }
        // A document without boxes must not stay in the map, or the dispatchers would never count
        // as idle.
        if (it->isEmpty())
            m_boxMap.erase(it);
    }
    dropDispatchersWhenIdle();
}

void KxYexAigcBoxManager::endBoxesOf(IKDocument *doc)
{
    auto it = m_boxMap.find(doc);
    if (it == m_boxMap.end())
        return;
    // The copy is needed because erasing the entry invalidates the iterator. With the entry gone
    // first, the map no longer offers these controllers while they are being ended.
    const QMap<int, IYexAigcBoxController *> inner = it.value();
    m_boxMap.erase(it);
    for (IYexAigcBoxController *controller : inner) {
        if (controller == m_currentController)
            m_currentController = nullptr;
        // A controller waiting for its deletion could still emit destroy. Handled late, that might
        // remove a newer box registered under the same address and type.
        disconnect(controller, nullptr, this, nullptr);
        controller->deleteLater();
    }
    emit notifyNavimoChange(true);
    dropDispatchersWhenIdle();
}

void KxYexAigcBoxManager::startExpandImg()
{
    ::startExpandImage();
}

void KxYexAigcBoxManager::ensureDispatchers()
{
    IKApplication *app = kyexpanels::coreApplication();
    if (!m_navimoDispatcher)
        m_navimoDispatcher = std::make_shared<KYexNavimoDispatcher>(app);
    if (!m_aiDispatcher)
        m_aiDispatcher = std::make_shared<kaiyexdispatcher::KaiYexDispatcher>(app);
}

// Waits for boxes of every type, so the dispatchers can outlast the generation box that needed
// them while a text or notes box stays open; ensureDispatchers then reuses them for the next one.
void KxYexAigcBoxManager::dropDispatchersWhenIdle()
{
    if (!m_boxMap.isEmpty())
        return;
    m_navimoDispatcher.reset();
    m_aiDispatcher.reset();
}

// Connects a new presentation box to the use counter and registers for its document's
// notifications. The limit is tested here, when the box opens: with "5,20" a count of 19 is still
// wired and 20 is not.
void KxYexAigcBoxManager::wireUsageCounter(IYexAigcBoxController *controller, IKDocument *doc)
{
    if (!npsSwitchOn())
        return;
    bool read = false;
    const QList<int> counts = npsCounts(&read);
    // The last count of the list is the limit: counting goes on below it, and
    // without a valid list it goes on without limit.
    if (read && !counts.isEmpty() && m_usedCount >= counts.last())
        return;
    // The presentation controller tells each use of the generation by its
    // signal "aiUsed"; the manager knows it by name only.
    if (controller && controller->metaObject()->indexOfSignal("aiUsed()") >= 0)
        connect(controller, SIGNAL(aiUsed()), this, SLOT(onYexAiUsed()));
    // A document is registered once, however many boxes it opens. It enters the set only if
    // registration succeeds, so a failure is tried again with the next box, and onDocumentClosing
    // unregisters exactly those in the set.
    if (doc && !m_wiredDocs.contains(doc)) {
        if (registerToCoreObject(doc))
            m_wiredDocs.insert(doc);
    }
}

// Each use is stored at once, so the count survives a restart, when the constructor reads it back.
void KxYexAigcBoxManager::onYexAiUsed()
{
    KVersionSettings settings(0);
    settings.beginGroup(QStringLiteral("yex"));
    ++m_usedCount;
    settings.setValue(QStringLiteral("yexaiusedCounts"), m_usedCount);
    settings.endGroup();
    settings.sync();
}

void KxYexAigcBoxManager::onAppAboutToQuit()
{
    delete m_docOperationInfo;
    // Cleared so that the destructor, which runs later, does not delete the object a second time.
    m_docOperationInfo = nullptr;
}

// Returns 1 in every case, also for a missing notification or source, so the result does not
// depend on what the handlers do.
int KxYexAigcBoxManager::OnFilterNotify(mraNotify *notify)
{
    if (!notify || !notify->source)
        return 1;
    switch (notify->type) {
    case kNotifySaved:
        onDocumentSaved(notify);
        break;
    case kNotifyClosing:
        onDocumentClosing(notify);
        break;
    case kNotifyActivated:
        onActivated(notify);
        break;
    default:
        break;
    }
    return 1;
}

// Shows the survey after a save when AI was used in the document and the use count equals one of
// the listed numbers, at most once per document until it closes.
void KxYexAigcBoxManager::onDocumentSaved(mraNotify *notify)
{
    const uint32_t kind = kyexpanels::coreObjectKind(notify->source);
    if (!npsSwitchOn() || (kind != kCoreKindPresentation && kind != kCoreKindDocument))
        return;
    KComPtr<IKDocument> doc = kyexpanels::documentOfSource(notify->source);
    if (!doc || m_surveyedDocs.contains(doc.get()))
        return;
    KxMainWindow *mainWindow = kyexpanels::currentMainWindow();
    // These conditions come before the document is marked, so a save made before any AI use does
    // not spend its one chance.
    if (!kyexpanels::isAiUsed(doc.get()) || !QCoreApplication::instance() || !mainWindow)
        return;
    // Marked before the count is compared. With "5,20", a save at count 6 uses up this document's
    // turn, and a later save at 20 no longer asks in it.
    m_surveyedDocs.insert(doc.get());
    bool read = false;
    const QList<int> counts = npsCounts(&read);
    if (!read || !counts.contains(m_usedCount))
        return;
    auto *dialog = new KNPSDialog(mainWindow);
    connect(mainWindow, &KMainWindow::sizeChange, dialog, &KNPSDialog::updateNPSViewport, Qt::UniqueConnection);
    // The signal reports later size changes only, so the first placement is done by hand. show()
    // does not block, so the save notification is not held up.
    dialog->updateNPSViewport();
    dialog->show();
}

void KxYexAigcBoxManager::onDocumentClosing(mraNotify *notify)
{
    if (kyexpanels::coreObjectKind(notify->source) != kCoreKindDocument)
        return;
    KComPtr<IKDocument> doc = kyexpanels::documentOfSource(notify->source);
    if (!doc)
        return;
    if (npsSwitchOn())
        m_surveyedDocs.remove(doc.get());
    // The document's boxes end with it; the manager stays registered with the
    // application so that later documents still show and hide their boxes.
    endBoxesOf(doc.get());
    if (m_wiredDocs.remove(doc.get()))
        unregisterFromCoreObject(doc.get());
}

// Hides the boxes of the other documents first, then shows those of the activated one. If the
// source has no document, all boxes stay as they are.
void KxYexAigcBoxManager::onActivated(mraNotify *notify)
{
    KComPtr<IKDocument> doc = kyexpanels::documentOfSource(notify->source);
    if (!doc)
        return;
    for (auto it = m_boxMap.begin(); it != m_boxMap.end(); ++it) {
        if (it.key() == doc.get())
            continue;
        for (IYexAigcBoxController *c : it.value())
            c->onBoxHidden();
    }
    // value() gives a copy, so a document without boxes yields an empty loop and gets no entry in
    // the map.
    for (IYexAigcBoxController *c : m_boxMap.value(doc.get()))
        c->onBoxShown();
}
