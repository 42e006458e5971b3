#include "assist/proofread/kxproofreaddispatcher.h"

#include "assist/proofread/kxyexproofreadtip.h"
#include "support/hostui/kyexpanelhost.h"
#include "panels/box/kxyexaigcboxmanager.h"
#include "safelaunch/librarytrust.h"
#include "support/config/kyexremoteconfig.h"

#include "hoxel/kappmgr.h"
#include "hoxel/kcommand.h"
#include "hoxel/kmenubutton.h"
#include "hoxel/kxmainwindow.h"
#include "mra/kcomptr.h"
#include "mralite/kaccountsdk.h"
#include "mralite/kvivaror.h"
#include "mralite/kxapplication.h"
#include "vrx/khostconfig.h"
#include "vrx/klibraries.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexdocumentstate.h"

#include <QDateTime>
#include <QDir>
#include <QLibrary>
#include <QObject>
#include <QStatusBar>

namespace {
const qint64 kProjectId = 70860;
const char kAppName[] = "rivivizezu";
const char kCommandName[] = "app_proofread_statusbar";

IKApplication *coreApplication()
{
    return kxApp ? kxApp->coreApplication() : nullptr;
}

KComPtr<IKDocument> activeDocument()
{
    KComPtr<IKDocument> doc;
    if (IKApplication *app = coreApplication())
        app->getActiveDocument(doc.put());
    return doc;
}

// The document identity of a sender; the query's reference is given back at once.
IKDocument *documentOf(IKCoreObject *sender)
{
    if (!sender)
        return nullptr;
    IKDocument *doc = nullptr;
    if (FAILED(sender->QueryInterface(mra_iidof<IKDocument>(), reinterpret_cast<void **>(&doc))) || !doc)
        return nullptr;
    doc->Release();
    return doc;
}

QString settingKey(const char *name)
{
    return vrx::kcc::pluginPerfix() + QStringLiteral("kyexnavimoproofread/") + QLatin1String(name);
}

qint64 readSetting(const char *name)
{
    vrx::KApplicationSettingsSettings settings;
    return settings.value(settingKey(name), 0).toLongLong();
}

void writeSetting(const char *name, qint64 value)
{
    vrx::KApplicationSettingsSettings settings;
    settings.setValue(settingKey(name), value);
}

bool sameLocalDay(qint64 a, qint64 b)
{
    return QDateTime::fromSecsSinceEpoch(a).date() == QDateTime::fromSecsSinceEpoch(b).date();
}

QString localDate(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).date().toString(Qt::ISODate);
}

bool proofreadAppLoaded()
{
    KAppMgr *mgr = KAppMgr::getInstance();
    if (!mgr || !mgr->isLoaded())
        return false;
    KAppObj *app = mgr->getApp(QLatin1String(kAppName));
    return app && app->isLoaded();
}

// An unknown sign-in state counts as signed out.
bool isLoggedIn()
{
    KAccountSDK *sdk = kxApp ? kxApp->getAccountSDK() : nullptr;
    KAccount *account = sdk ? sdk->getAccount(QString()) : nullptr;
    return account && account->isSignedIn();
}

// -1 when the document has no lock-state object.
int lockState(IKDocument *doc)
{
    KComPtr<IKDocumentLockState> lock = KComPtr<IKDocument>(doc).query<IKDocumentLockState>();
    int state = 0;
    if (!lock || FAILED(lock->getLockState(&state)))
        return -1;
    return state;
}

// 0 without a protection service.
int protectionState(IKPresentation *presentation)
{
    KComPtr<IKPresentationProtection> protection =
        KComPtr<IKPresentation>(presentation).query<IKPresentationProtection>();
    int state = 0;
    if (!protection || FAILED(protection->getProtectionState(&state)))
        return 0;
    return state;
}

void postEvent(const QString &name, const QHash<QString, QString> &fields)
{
    kyexpanels::postUsageEvent(name, fields);
}

KComPtr<IKDocument> safeDocument(IKDocument *doc)
{
    return KComPtr<IKDocument>(doc);
}
} // namespace

ProofreadPopoverConfig proofreadPopoverConfig()
{
    static ProofreadPopoverConfig config;
    if (config.loaded)
        return config;
    KVivaror *vivaror = KVivaror::getInstance();
    if (!vivaror)
        return config;
    const QSharedPointer<KVivarorData> data = vivaror->getData(128, kProjectId);
    if (!data || data->records.isEmpty() || !data->records.first())
        return config;
    const RemoteConfigValueMap &items = data->records.first()->items;
    config.loaded = true;
    auto text = [&](const char *key, QString &field) { field = remoteText(items.value(QLatin1String(key)), field); };
    auto number = [&](const char *key, int &field) { field = remoteInt(items.value(QLatin1String(key)), field); };
    auto flag = [&](const char *key, bool &field) { field = remoteBool(items.value(QLatin1String(key)), field); };
    text("title", config.title);
    text("content", config.content);
    text("button_text", config.buttonText);
    number("today_usable_count", config.todayUsableCount);
    number("first_close_day", config.firstCloseDay);
    number("second_close_day", config.secondCloseDay);
    number("other_close_day", config.otherCloseDay);
    number("min_slide_count", config.minSlideCount);
    flag("need_check_login", config.needCheckLogin);
    flag("need_check_edit", config.needCheckEdit);
    flag("need_check_played", config.needCheckPlayed);
    flag("not_use_proofread", config.notUseProofread);
    flag("bEnable", config.enabled);
    return config;
}

ProofreadDocumentText activeDocumentText()
{
    ProofreadDocumentText result;
    KComPtr<IKPresentation> presentation = activeDocument().query<IKPresentation>();
    KComPtr<IKSlides> slides;
    if (!presentation || FAILED(presentation->getSlides(slides.put())) || !slides)
        return result;
    int count = 0;
    if (FAILED(slides->getCount(&count)))
        return result;
    result.slideCount = count;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKSlide> slide;
        KComPtr<IKShapes> shapes;
        if (FAILED(slides->getItem(VARIANT::fromI4(i), slide.put())) || !slide ||
            FAILED(slide->getShapes(shapes.put())) || !shapes)
            continue;
        int shapeCount = 0;
        shapes->getCount(&shapeCount);
        for (int j = 1; j <= shapeCount; ++j) {
            KComPtr<IKShape> shape;
            KComPtr<IKTextFrame> frame;
            KComPtr<IKTextRange> range;
            BSTR text;
            if (SUCCEEDED(shapes->getItem(VARIANT::fromI4(j), shape.put())) && shape &&
                SUCCEEDED(shape->getTextFrame(frame.put())) && frame &&
                SUCCEEDED(frame->getTextRange(range.put())) && range && SUCCEEDED(range->getText(&text)))
                result.text += text;
        }
    }
    return result;
}

KxProofreadDispatcher::KxProofreadDispatcher()
{
    const ProofreadPopoverConfig config = proofreadPopoverConfig();
    IKApplication *app = coreApplication();
    if (!config.enabled || !app)
        return;
    KComPtr<IKDocuments> documents;
    if (SUCCEEDED(app->getDocuments(documents.put())) && documents) {
        registerToCoreObject(documents.get());
        KComPtr<IKDocument> active = activeDocument();
        if (active)
            registerToCoreObject(active.get());
        m_currentActive = active.get();
        m_activeSince = now();
    }
}

KxProofreadDispatcher::~KxProofreadDispatcher()
{
    if (m_tip)
        delete m_tip.data();
    // The library object goes with the dispatcher; QLibrary does not unmap it.
}

qint64 KxProofreadDispatcher::now()
{
    return QDateTime::currentSecsSinceEpoch();
}

int KxProofreadDispatcher::trackedDocumentCount() const
{
    QSet<IKDocument *> docs;
    for (auto it = m_selectionIntervals.cbegin(); it != m_selectionIntervals.cend(); ++it)
        docs.insert(it.key());
    for (auto it = m_activeSeconds.cbegin(); it != m_activeSeconds.cend(); ++it)
        docs.insert(it.key());
    if (m_currentActive)
        docs.insert(m_currentActive);
    if (m_lastSelectionDocument)
        docs.insert(m_lastSelectionDocument);
    return docs.size();
}

int KxProofreadDispatcher::OnFilterNotify(mraNotify *notify)
{
    return OnNormalNotify(notify);
}

void KxProofreadDispatcher::forgetDocument(IKDocument *document)
{
    if (!document)
        return;
    m_selectionIntervals.remove(document);
    m_activeSeconds.remove(document);
    if (m_currentActive == document) {
        m_currentActive = nullptr;
        m_activeSince = 0;
    }
    if (m_lastSelectionDocument == document)
        m_lastSelectionDocument = nullptr;
    unregisterFromCoreObject(document);
}

int KxProofreadDispatcher::OnNormalNotify(mraNotify *notify)
{
    if (!notify || m_presented)
        return 1;
    IKDocument *doc = documentOf(notify->source);
    switch (notify->type) {
    case kNotifySaved:
        if (doc) {
            reportPrePopover();
            if (shouldShowPopover(doc) && showTip())
                reportPopover(Shown);
        }
        break;
    case kNotifyDocumentOpened:
        if (doc)
            registerToCoreObject(doc);
        break;
    case kNotifyActivated:
        if (doc && coreApplication()) {
            KComPtr<IKDocument> active = activeDocument();
            if (active) {
                const qint64 t = now();
                const qint64 delta = m_activeSince > 0 ? t - m_activeSince : 0;
                if (m_currentActive && delta >= 1)
                    m_activeSeconds[m_currentActive] += delta;
                m_activeSince = t;
                m_currentActive = active.get();
            }
        }
        break;
    case 22:
        if (m_tip)
            m_tip->close();
        break;
    case kNotifySelectionChanged:
        if (doc && doc != m_lastSelectionDocument) {
            const qint64 t = now();
            if (m_lastSelectionDocument)
                m_selectionIntervals[m_lastSelectionDocument].append(t);
            m_selectionIntervals[doc].append(t);
            m_lastSelectionDocument = doc;
        }
        break;
    case kNotifyClosing:
    case kNotifyObjectGoing:
    case kNotifyDocumentRemoved:
        // A closed document is never asked again.
        forgetDocument(doc);
        break;
    case 8210:
        m_presented = true;
        break;
    default:
        break;
    }
    return 1;
}

bool KxProofreadDispatcher::shouldShowPopover(IKDocument *document)
{
    const ProofreadPopoverConfig config = proofreadPopoverConfig();
    if (config.needCheckEdit && (!m_lastSelectionDocument || !m_selectionIntervals.contains(document)))
        return false;
    if (config.notUseProofread && proofreadAppLoaded())
        return false;
    if (config.needCheckPlayed && m_presented)
        return false;
    if (!document || lockState(document) != 0)
        return false;
    KComPtr<IKPresentation> presentation = safeDocument(document).query<IKPresentation>();
    KComPtr<IKSlides> slides;
    int count = 0;
    if (!presentation || FAILED(presentation->getSlides(slides.put())) || !slides ||
        FAILED(slides->getCount(&count)) || count < config.minSlideCount)
        return false;
    if (protectionState(presentation.get()) != 0)
        return false;
    if (config.needCheckLogin && !isLoggedIn())
        return false;

    const qint64 closes = readSetting("proofreadCloseCount");
    const qint64 last = readSetting("proofreadLastTime");
    const qint64 t = now();
    if (closes != 0) {
        const qint64 days = closes == 1 ? config.firstCloseDay : closes == 2 ? config.secondCloseDay : config.otherCloseDay;
        if (t - last <= days * 86400)
            return false;
    } else if (sameLocalDay(last, t)) {
        return readSetting("proofreadPopShowCount") < config.todayUsableCount;
    } else {
        writeSetting("proofreadPopShowCount", 0);
    }
    return true;
}

void KxProofreadDispatcher::reportPrePopover()
{
    KComPtr<IKDocument> active = activeDocument();
    if (!active)
        return;
    const ProofreadDocumentText content = activeDocumentText();
    QHash<QString, QString> fields;
    BSTR icv;
    if (SUCCEEDED(active->getIntegrityCheckValue(&icv)))
        fields.insert(QStringLiteral("icv"), icv);
    qint64 duration = m_activeSeconds.value(active.get());
    if (m_activeSince > 0)
        duration += now() - m_activeSince;
    fields.insert(QStringLiteral("active_duration"), QString::number(duration));
    fields.insert(QStringLiteral("file_wordcount"), QString::number(content.text.size()));
    fields.insert(QStringLiteral("slide_count"), QString::number(content.slideCount));
    fields.insert(QStringLiteral("is_proofread_today"), proofreadAppLoaded() ? QStringLiteral("1") : QStringLiteral("0"));
    fields.insert(QStringLiteral("is_presented"), m_presented ? QStringLiteral("1") : QStringLiteral("0"));
    fields.insert(QStringLiteral("is_login"), isLoggedIn() ? QStringLiteral("1") : QStringLiteral("0"));
    KComPtr<IKPresentation> presentation = active.query<IKPresentation>();
    const bool locked = lockState(active.get()) > 0 || (presentation && protectionState(presentation.get()) != 0);
    fields.insert(QStringLiteral("is_file_locked"), locked ? QStringLiteral("1") : QStringLiteral("0"));
    fields.insert(QStringLiteral("is_popover_showed_today"),
                  sameLocalDay(readSetting("proofreadLastTime"), now()) ? QStringLiteral("1") : QStringLiteral("0"));
    const qint64 closes = readSetting("proofreadCloseCount");
    fields.insert(QStringLiteral("popover_close_type"),
                  closes < 0 ? QString() : closes > 2 ? QStringLiteral("#") : QString::number(closes));
    const qint64 lastClose = readSetting("proofreadLastCloseTime");
    if (lastClose > 0)
        fields.insert(QStringLiteral("last_popover_date_dt"), localDate(lastClose));
    const qint64 firstClose = readSetting("proofreadFirstCloseTime");
    if (firstClose > 0)
        fields.insert(QStringLiteral("first_popover_close_dt"), localDate(firstClose));
    postEvent(QStringLiteral("pcyex_proofread_prepopover"), fields);
}

void KxProofreadDispatcher::reportPopover(int kind)
{
    QHash<QString, QString> fields;
    if (kind == Shown)
        fields.insert(QStringLiteral("popover_show"), QStringLiteral("1"));
    else
        fields.insert(QStringLiteral("popover_click"), kind == Closed ? QStringLiteral("close") : QStringLiteral("proofread"));
    const ProofreadDocumentText content = activeDocumentText();
    fields.insert(QStringLiteral("file_wordcount"), QString::number(content.text.size()));
    fields.insert(QStringLiteral("slide_count"), QString::number(content.slideCount));
    KComPtr<IKDocument> active = activeDocument();
    if (coreApplication()) {
        if (active && active.get() == m_lastSelectionDocument)
            m_selectionIntervals[m_lastSelectionDocument].append(now());
        BSTR icv;
        if (active && SUCCEEDED(active->getIntegrityCheckValue(&icv)))
            fields.insert(QStringLiteral("icv"), icv);
    }
    qint64 duration = 0;
    const QList<qint64> times = active ? m_selectionIntervals.value(active.get()) : QList<qint64>();
    for (int i = 0; i + 1 < times.size(); i += 2)
        duration += times[i + 1] - times[i];
    fields.insert(QStringLiteral("active_duration"), QString::number(duration));
    postEvent(QStringLiteral("pcyex_proofread_popover"), fields);
}

bool KxProofreadDispatcher::showTip()
{
    KxMainWindow *mainWindow = kxApp ? kxApp->currentMainWindow() : nullptr;
    QStatusBar *statusBar = mainWindow ? mainWindow->findChild<QStatusBar *>() : nullptr;
    if (!statusBar)
        return false;
    KxYexAigcBoxManager::instance();
    KCommand *command = mainWindow->commands() ? mainWindow->commands()->command(QLatin1String(kCommandName)) : nullptr;
    if (!command)
        return false;
    for (KToolButton *button : statusBar->findChildren<KToolButton *>()) {
        if (button->command() != command)
            continue;
        if (!button->isVisible())
            return false;
        if (m_tip)
            m_tip->close();
        auto *tip = new KxYexProofreadTip(button);
        m_tip = tip;
        tip->setImmutableRelatedWindow(mainWindow);
        QObject::connect(mainWindow, &KMainWindow::operableStateChanged, tip,
                         [this](bool operable) { onMainWindowOperableChanged(operable); });
        QObject::connect(tip, &KxYexProofreadTip::processUserClick, tip,
                         [this](const QString &name, int type) { onTipUserClick(name, type); });
        tip->setAttribute(Qt::WA_DeleteOnClose);
        tip->setAutoReverseDirection(true);
        tip->setPopupDirection(KLitePopupWidget::Top, true, 0, 0);
        tip->presetPopupAnchor(button, 1, false);
        tip->popup(button);
        return true;
    }
    return false;
}

void KxProofreadDispatcher::onTipUserClick(const QString &name, int type)
{
    Q_UNUSED(name);
    reportPopover(type);
    const qint64 t = now();
    if (type == TutorialSkip) {
        writeSetting("proofreadLastCloseTime", t);
        if (readSetting("proofreadFirstCloseTime") < 1)
            writeSetting("proofreadFirstCloseTime", t);
        writeSetting("proofreadCloseCount", readSetting("proofreadCloseCount") + 1);
        writeSetting("proofreadLastTime", t);
    } else if (type == TutorialTurnOn) {
        writeSetting("proofreadCloseCount", 0);
        writeSetting("proofreadLastTime", t);
        writeSetting("proofreadPopShowCount", readSetting("proofreadPopShowCount") + 1);
        openProofread();
    }
}

void KxProofreadDispatcher::onMainWindowOperableChanged(bool operable)
{
    Q_UNUSED(operable);
    if (m_tip && m_tip->isVisible())
        m_tip->hidePopup();
    KxMainWindow *mainWindow = kxApp ? kxApp->currentMainWindow() : nullptr;
    if (mainWindow && mainWindow->isOperable()) {
        if (m_tip)
            m_tip->close();
        showTip();
    }
}

void KxProofreadDispatcher::openProofread()
{
    KxMainWindow *mainWindow = kxApp ? kxApp->currentMainWindow() : nullptr;
    if (!mainWindow)
        return;
    if (IKAppPersistEntryHandler *handler = GetAppPersistEntryHandler()) {
        if (!handler->checkAppEntry(QLatin1String(kAppName), mainWindow))
            return;
    }
    KAppMgr *mgr = KAppMgr::getInstance();
    KAppObj *app = mgr && mgr->isLoaded() ? mgr->getApp(QLatin1String(kAppName)) : nullptr;
    if (!app)
        return;
    QSharedPointer<KAppContext> context(new KAppContext);
    context->number = 1;
    context->entrance = QStringLiteral("yex_popover");
    context->window = mainWindow;
    context->params.insert(QStringLiteral("action"), QStringLiteral("CommonProofread"));
    context->params.insert(QStringLiteral("ai_open_position"), QStringLiteral("popover"));
    if (!app->isLoaded() && !m_commandLibrary) {
        const QString path = app->appPath() + QDir::separator() + vrx::getLibFileName(QStringLiteral("rivivizezucmd"));
        // Only a library that the system trusts and that the maker signed is
        // mapped into the process; the app runs without it otherwise.
        if (safelaunch::isTrustedLibrary(path.toStdWString())) {
            m_commandLibrary.reset(new QLibrary(path));
            m_commandLibrary->load();
        }
    }
    if (KAppRunner *runner = mgr->getAppRunner())
        runner->runApp(QLatin1String(kAppName), context, QVariant(), 0);
}
