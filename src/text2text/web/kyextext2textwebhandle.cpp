/*
 * Answers the calls of the web page in the box and sends events back to it. callJsApi checks a
 * call's name and field kinds before passing it to the dispatcher; the handlers then work through
 * the controller, the box or the host and put their answer into ret. Events travel the other way
 * through emitJsEvent, under names tied to the document. Text the page has produced goes through
 * onDecisiononClick to the inserter, and request headers are signed only for addresses below the
 * configured server base. A call kept in m_pendingCall waits for the page to report itself with
 * webInited.
 */
#include "text2text/web/kyextext2textwebhandle.h"

#include "text2text/controller/ktext2textcontroller.h"
#include "text2text/insertion/ktext2textinserter.h"

#include "panels/web/ikyexaiwebwidget.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexhostqueries.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexpageboundary.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectionrect.h"
#include "support/selection/kyexselectiontext.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/hostui/kyexjsreply.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxrequestsign.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kaccountsdk.h"
#include "mralite/kcoreapplication.h"
#include "mralite/kjsapiutil.h"
#include "mralite/klitestyle.h"
#include "mralite/klitewidgets.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxapplication.h"
#include "vrx/kclientinfo.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexcoreapi.h"

#include <QHash>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {
using kyexjs::fail;

// Filling ret and returning S_OK are separate matters: a handler that skips this call still
// succeeds, but gives the page no result.
void succeed(KJSVariant &ret, const QVariantMap &data)
{
    KJSApiUtil::setRetVal(ret, true, QString(), KJSApiUtil::variantMapToV8JsonValue(data));
}

void succeed(KJSVariant &ret)
{
    KJSApiUtil::setRetVal(ret, true, QString());
}

// Logical pixels: halves go up (2.5 gives 3, -2.5 gives -2).
int logical(qreal devicePixels)
{
    // A factor of zero or less would spoil the division, so it counts as 1. With a factor of 1.5,
    // 300 device pixels become 200.
    const qreal factor = KLiteStyle::dpi() > 0 ? KLiteStyle::dpi() : 1.0;
    return int(std::floor(devicePixels / factor + 0.5));
}

// Entries may be separate list items or joined by commas, so "/a, /b" gives "/a" and "/b"; blanks
// are dropped. The setting is read at each call. When it is empty the list is empty too, and
// isSignableUrl then refuses every address.
QStringList signPrefixes()
{
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    QStringList out;
    for (const QString &entry : settings.value(QStringLiteral("webSignPrefixes")).toStringList())
        for (const QString &prefix : entry.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!prefix.trimmed().isEmpty())
                out << prefix.trimmed();
    return out;
}

// Matches whole path segments: "/api" covers "/api" and "/api/x" but not "/apix", while a prefix
// that ends in a slash covers whatever follows it. Reading the character behind the prefix stays
// in range, because at that point the path is known to be longer.
bool underPrefix(const QString &path, const QString &prefix)
{
    if (!path.startsWith(prefix))
        return false;
    return path.size() == prefix.size() || prefix.endsWith(QLatin1Char('/')) || path.at(prefix.size()) == QLatin1Char('/');
}
} // namespace

KYexText2TextWebHandle::KYexText2TextWebHandle(KText2TextController *controller, IKPresentation *presentation,
                                               QObject *parent)
    : QObject(parent), m_controller(controller), m_presentation(presentation)
{
}

KYexText2TextWebHandle::~KYexText2TextWebHandle() = default;

KText2TextController *KYexText2TextWebHandle::controller() const
{
    return m_controller.data();
}

// The names a page may call; callJsApi refuses others before any dispatch. A new page method
// therefore needs an entry here, and one in pageMethodFields as well if it reads fields.
const QSet<QString> &KYexText2TextWebHandle::pageMethods()
{
    static const QSet<QString> names = {
        QStringLiteral("webInited"),         QStringLiteral("showOSRBox"),
        QStringLiteral("hideOSRBox"),        QStringLiteral("closeOSRBox"),
        QStringLiteral("onDecisiononClick"), QStringLiteral("getRunParams"),
        QStringLiteral("showErrorToast"),    QStringLiteral("showHistory"),
        QStringLiteral("showToast"),         QStringLiteral("onAIReply"),
        QStringLiteral("onAIReplyFinished"), QStringLiteral("getPopupModelType"),
        QStringLiteral("getContextText"),    QStringLiteral("getFileScenesInfo"),
        QStringLiteral("getHeaderFromUrl"),  QStringLiteral("getPrivacyDataVisible"),
        QStringLiteral("onNetworkError"),    QStringLiteral("showErrorCodeToast"),
        QStringLiteral("showToastTip"),
    };
    return names;
}

namespace {
// The fields each page method reads, with their kinds: a field of another
// kind is refused before the method does anything (a field left out is
// judged by the method itself).
const QHash<QString, QList<KYexPageBoundary::Field>> &pageMethodFields()
{
    using K = KYexPageBoundary::ValueKind;
    // Methods missing from this table ignore their parameters; looking them up yields an empty
    // field list.
    static const QHash<QString, QList<KYexPageBoundary::Field>> fields = {
        {QStringLiteral("onNetworkError"), {{QStringLiteral("errorCode"), K::Integer, false}}},
        {QStringLiteral("showErrorToast"), {{QStringLiteral("errorCode"), K::Integer, false}}},
        {QStringLiteral("showErrorCodeToast"),
         {{QStringLiteral("errorCode"), K::Integer, false}, {QStringLiteral("messageType"), K::Integer, false}}},
        {QStringLiteral("showToast"),
         {{QStringLiteral("text"), K::Text, false}, {QStringLiteral("type"), K::Integer, false}}},
        {QStringLiteral("showToastTip"),
         {{QStringLiteral("toastText"), K::Text, false}, {QStringLiteral("messageType"), K::Integer, false}}},
        {QStringLiteral("getHeaderFromUrl"), {{QStringLiteral("url"), K::Text, false}}},
        {QStringLiteral("onDecisiononClick"),
         {{QStringLiteral("type"), K::Integer, false}, {QStringLiteral("content"), K::Text, false}}},
    };
    return fields;
}
} // namespace

HRESULT KYexText2TextWebHandle::callJsApi(const QString &method, const QVariantMap &params, KJSVariant &ret)
{
    // An unknown name fails without touching ret, whereas a field of the wrong kind below also
    // leaves an error text for the page.
    if (!pageMethods().contains(method))
        return E_FAIL;
    const QString error =
        KYexPageBoundary::checkFields(QJsonObject::fromVariantMap(params), pageMethodFields().value(method));
    if (!error.isEmpty()) {
        fail(ret, error);
        return E_FAIL;
    }
    return IYexAigcWebBoxController::invokeJsMethod(this, method, params, ret);
}

// Writes the error into ret itself, so a handler only has to return E_FAIL when this answers
// false.
bool KYexText2TextWebHandle::hasController(KJSVariant &ret) const
{
    if (m_controller)
        return true;
    fail(ret, QStringLiteral("controller is null"));
    return false;
}

// ---- geometry and events

QVariantMap KYexText2TextWebHandle::rectToVariantMap(const QRect &rect)
{
    return {{QStringLiteral("x"), rect.left()},
            {QStringLiteral("y"), rect.top()},
            {QStringLiteral("width"), rect.width()},
            {QStringLiteral("height"), rect.height()}};
}

QVariantMap KYexText2TextWebHandle::sizeToVariantMap(const QSize &size)
{
    return {{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}};
}

// A missing widget gives an empty map, not a size of zero, so the page can tell the two apart.
QVariantMap KYexText2TextWebHandle::logicalSizeOf(const QWidget *widget)
{
    if (!widget)
        return QVariantMap();
    return sizeToVariantMap(QSize(logical(widget->width()), logical(widget->height())));
}

QRect KYexText2TextWebHandle::selectionRectInBox() const
{
    IKYexAiWebWidget *box = m_controller ? m_controller->webWidget() : nullptr;
    KxMainWindow *main = kxApp ? kxApp->currentMainWindow() : nullptr;
    // Where there is no box, no document view or no usable selection, the page gets a rectangle of
    // zeros.
    if (!box || !main || !main->viewAreaWidget() || !canUseSelectionForText())
        return QRect(0, 0, 0, 0);
    const QRect screen = selectionScreenRect(m_controller->hostView().get());
    // The corner is moved into the box's coordinates first and scaled afterwards. With a factor of
    // 2, a box at (100, 100) and a selection at (300, 200) sized 400 by 80 give the corner (200,
    // 100), which is reported as (100, 50) with size 200 by 40.
    const QPoint corner = box->mapFromGlobal(screen.topLeft());
    return QRect(logical(corner.x()), logical(corner.y()), logical(screen.width()), logical(screen.height()));
}

void KYexText2TextWebHandle::emitJsEvent(const QString &callback, const QVariantMap &payload)
{
    // The document id becomes part of the event name, so pages of different documents listen to
    // different names. Without a controller the bare name is used.
    emit sigJsApiEvent(m_controller ? callback + m_controller->docId() : callback, payload);
}

void KYexText2TextWebHandle::onOsrWidgetSizeChanged()
{
    // The event waits for the next turn of the event loop, so the sizes are read after the current
    // resize handling has returned. With this object as the context, the timer does not fire once
    // the handle is destroyed.
    QTimer::singleShot(0, Qt::PreciseTimer, this, &KYexText2TextWebHandle::sendStateChange);
}

void KYexText2TextWebHandle::sendStateChange()
{
    // The box is looked up when the event is sent, as it may have gone since the resize.
    IKYexAiWebWidget *box = m_controller ? m_controller->webWidget() : nullptr;
    if (!box)
        return;
    emitJsEvent(QStringLiteral("yex_ai_aigcbox_state_change_callback"),
                {{QStringLiteral("viewId"), box->viewId()},
                 {QStringLiteral("rect"), rectToVariantMap(selectionRectInBox())},
                 {QStringLiteral("size"), logicalSizeOf(box)},
                 {QStringLiteral("midArea"), logicalSizeOf(m_midAreaWidget.data())}});
}

void KYexText2TextWebHandle::onOsrBoxShown(const QString &viewId)
{
    emitJsEvent(QStringLiteral("yex_ai_aigcbox_show_callback"), {{QStringLiteral("viewId"), viewId}});
}

void KYexText2TextWebHandle::onMouseDownOutOsr()
{
    emitJsEvent(QStringLiteral("yex_ai_aigcbox_mouseclick_callback"), QVariantMap());
}

void KYexText2TextWebHandle::onCurrentAccountChanged()
{
    IKYexAiWebWidget *box = m_controller ? m_controller->webWidget() : nullptr;
    auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    KAccountSDK *sdk = box && app ? app->getAccountSDK() : nullptr;
    KAccount *account = sdk ? sdk->getAccount(QString()) : nullptr;
    // Only a signed-in account is announced; signing out sends the box nothing.
    if (account && account->isSignedIn())
        box->accountLoggedIn();
}

// ---- start-up and box commands

HRESULT KYexText2TextWebHandle::webInited(const QVariantMap &, KJSVariant &ret)
{
    if (!hasController(ret))
        return E_FAIL;
    // With no box the page gets success without data, and m_inited stays false.
    if (!m_controller->webWidget())
        return S_OK;
    m_inited = true;
    if (m_pendingCall) {
        // The call is moved out and the member emptied before it runs, so it may store a new
        // pending call, and a second webInited does not repeat it.
        const std::function<void()> call = std::move(m_pendingCall);
        m_pendingCall = nullptr;
        call();
        // The pending call can run code that ends the controller, so the check is made once more
        // before the controller is used again.
        if (!hasController(ret))
            return E_FAIL;
    }
    QVariantMap map;
    map.insert(QStringLiteral("rect"), rectToVariantMap(selectionRectInBox()));
    map.insert(QStringLiteral("runParams"), m_controller->usageParams());
    map.insert(QStringLiteral("size"), logicalSizeOf(m_controller->webWidget()));
    map.insert(QStringLiteral("midArea"), logicalSizeOf(m_midAreaWidget.data()));
    const qlonglong pages = slideCount(m_presentation.get());
    map.insert(QStringLiteral("pageNum"), pages);
    QString allText;
    activePresentationText(allText);
    map.insert(QStringLiteral("firstPageText"), allText);
    map.insert(QStringLiteral("presetText"), m_controller->getContentPresetText());
    // Must come before the selection text is read, in the same order as in getPopupModelType.
    // simplified then turns runs of spaces and line breaks into single spaces.
    m_controller->selectWholeSelectionText();
    map.insert(QStringLiteral("selectText"), windowSelectionText(m_controller->hostView().get()).simplified());
    // With exactly one slide the text already gathered serves as the current page's text too;
    // otherwise the current slide is read by its index.
    map.insert(QStringLiteral("currentPageText"),
               pages != 1 ? slideTextAt(m_presentation.get(), currentSlideIndex(m_presentation.get())) : allText);
    succeed(ret, map);
    return S_OK;
}

HRESULT KYexText2TextWebHandle::showOSRBox(const QVariantMap &, KJSVariant &ret)
{
    if (!hasController(ret))
        return E_FAIL;
    // A missing box is no error for the three box commands: they do nothing and still return S_OK.
    if (IKYexAiWebWidget *box = m_controller->webWidget())
        box->fadeIn();
    return S_OK;
}

HRESULT KYexText2TextWebHandle::hideOSRBox(const QVariantMap &, KJSVariant &ret)
{
    if (!hasController(ret))
        return E_FAIL;
    // Hiding only makes the box transparent, so it stays in place for a later fadeIn; closeOSRBox
    // is the call that closes it.
    if (IKYexAiWebWidget *box = m_controller->webWidget())
        box->makeTransparent();
    return S_OK;
}

HRESULT KYexText2TextWebHandle::closeOSRBox(const QVariantMap &, KJSVariant &ret)
{
    if (!hasController(ret))
        return E_FAIL;
    if (IKYexAiWebWidget *box = m_controller->webWidget())
        box->close();
    return S_OK;
}

// ---- queries

HRESULT KYexText2TextWebHandle::getRunParams(const QVariantMap &, KJSVariant &ret)
{
    if (!hasController(ret))
        return E_FAIL;
    succeed(ret, m_controller->usageParams());
    return S_OK;
}

HRESULT KYexText2TextWebHandle::getContextText(const QVariantMap &, KJSVariant &ret)
{
    if (!hasController(ret))
        return E_FAIL;
    // Whatever the key suggests, this is the text of the current slide and does not depend on what
    // is selected.
    succeed(ret, {{QStringLiteral("context_selection"), currentSlideText()}});
    return S_OK;
}

HRESULT KYexText2TextWebHandle::getPopupModelType(const QVariantMap &, KJSVariant &ret)
{
    if (!hasController(ret))
        return E_FAIL;
    m_controller->selectWholeSelectionText();
    int type = 0;
    // 0 means the slide has no text, 1 that it has text but none is selected, 2 that text is
    // selected. Whitespace counts as nothing: a slide reading "Plan" with just a blank selected
    // gives 1.
    if (!currentSlideText().simplified().isEmpty())
        type = windowSelectionText(m_controller->hostView().get()).simplified().isEmpty() ? 1 : 2;
    succeed(ret, {{QStringLiteral("type"), type},
                  {QStringLiteral("isGlobalEntryPopup"),
                   m_controller->openParams().contains(QStringLiteral("ai_func_key"))}});
    return S_OK;
}

HRESULT KYexText2TextWebHandle::getPrivacyDataVisible(const QVariantMap &, KJSVariant &ret)
{
    // Both are needed: the switch turned on and an address to open. The controller plays no part
    // in this, so it isn't checked.
    const bool visible = isShowAIPrivacySecurity() && !aiPrivacySecurityWebSite().isEmpty();
    succeed(ret, {{QStringLiteral("privacyDataVisible"), visible}});
    return S_OK;
}

HRESULT KYexText2TextWebHandle::getFileScenesInfo(const QVariantMap &, KJSVariant &ret)
{
    if (!hasController(ret))
        return E_FAIL;
    IKApplication *app = hostCoreApplication();
    KComPtr<IKDocument> document;
    // Three cases share one error: no host application, a failed call, and a call that succeeds
    // but gives no document.
    if (!app || FAILED(app->getActiveDocument(document.put())) || !document) {
        fail(ret, QStringLiteral("pDoc is null"));
        return E_FAIL;
    }
    QString integrity;
    document->getIntegrityCheckValue(&integrity);
    CloudFileEntry entry;
    document->getCloudFileEntry(&entry);
    // The cloud file id decides the kind of symbol: with an id the page gets type 2 and that id,
    // without one type 3 and the document's hash key.
    const bool cloud = !entry.cloudFileId.isEmpty();
    KComPtr<IKDocument> own;
    // The hash key is taken from this handle's own presentation, while the path, the integrity
    // value and the cloud entry describe the active document.
    if (m_presentation)
        m_presentation->QueryInterface(mra_iidof<IKDocument>(), own.putVoid());
    succeed(ret, {{QStringLiteral("filePath"), activeDocumentFullPath()},
                  {QStringLiteral("integrity_check_value"), integrity},
                  {QStringLiteral("openPosition"),
                   m_controller->openParams().value(QStringLiteral("selectcontentposition")).toString()},
                  {QStringLiteral("type"), cloud ? 2 : 3},
                  {QStringLiteral("symbol"), cloud ? entry.cloudFileId : documentHashKey(own.get())},
                  {QStringLiteral("openId"), newUuidString()}});
    return S_OK;
}

// ---- toasts, messages and history

HRESULT KYexText2TextWebHandle::onNetworkError(const QVariantMap &params, KJSVariant &ret)
{
    if (!hasController(ret))
        return E_FAIL;
    // A missing errorCode is read as 0 and still passed on, whereas showErrorToast refuses it.
    m_controller->showServiceErrorToast(params.value(QStringLiteral("errorCode")).toInt());
    succeed(ret);
    return S_OK;
}

HRESULT KYexText2TextWebHandle::showErrorToast(const QVariantMap &params, KJSVariant &ret)
{
    if (!hasController(ret))
        return E_FAIL;
    // Without this check a missing code could not be told from a real 0.
    if (!params.contains(QStringLiteral("errorCode"))) {
        fail(ret, QStringLiteral("No errorCode"));
        return E_FAIL;
    }
    m_controller->showErrorToastByCode(
        KText2TextController::ErrorCode(params.value(QStringLiteral("errorCode")).toInt()));
    return S_OK;
}

HRESULT KYexText2TextWebHandle::showErrorCodeToast(const QVariantMap &params, KJSVariant &ret)
{
    if (!hasController(ret))
        return E_FAIL;
    const int type = params.value(QStringLiteral("messageType")).toInt();
    // A messageType that is 0 or missing becomes 3, the warning toast; others pass unchanged, so 2
    // stays an error toast.
    m_controller->showErrorToastWithType(params.value(QStringLiteral("errorCode")).toInt(), type == 0 ? 3 : type);
    succeed(ret);
    return S_OK;
}

HRESULT KYexText2TextWebHandle::showToast(const QVariantMap &params, KJSVariant &ret)
{
    if (!hasController(ret))
        return E_FAIL;
    // Both fields must be present, though their values are not judged: an empty text passes.
    if (!params.contains(QStringLiteral("text"))) {
        fail(ret, QStringLiteral("need text"));
        return E_FAIL;
    }
    if (!params.contains(QStringLiteral("type"))) {
        fail(ret, QStringLiteral("need type"));
        return E_FAIL;
    }
    m_controller->showToast(params.value(QStringLiteral("text")).toString(),
                            params.value(QStringLiteral("type")).toInt());
    return S_OK;
}

HRESULT KYexText2TextWebHandle::showToastTip(const QVariantMap &params, KJSVariant &ret)
{
    if (!hasController(ret))
        return E_FAIL;
    // Nothing is required here: missing fields arrive as an empty text and type 0.
    m_controller->showStyledToast(params.value(QStringLiteral("toastText")).toString(),
                                  params.value(QStringLiteral("messageType")).toInt());
    succeed(ret);
    return S_OK;
}

HRESULT KYexText2TextWebHandle::showHistory(const QVariantMap &, KJSVariant &ret)
{
    KPluginManager *manager = KPluginManager::getInstance();
    // The history panel belongs to a plugin that is reached by its registered name, so this works
    // without a controller.
    QObject *entry = manager ? manager->getPluginInstanceObject(QStringLiteral("deruduvoriruzovo")) : nullptr;
    if (!entry) {
        fail(ret, QStringLiteral("entry is null"));
        return E_FAIL;
    }
    const QVariantMap request{
        {QStringLiteral("entry"), QStringLiteral("generatext")},
        {QStringLiteral("RunningParams"), QVariantMap{{QStringLiteral("entry"), QStringLiteral("generatext")}}},
        {QStringLiteral("ai_func_key"), QStringLiteral("ai_history")},
        {QStringLiteral("exec_action"), QStringLiteral("open_taskpanel")}};
    QWidget *window = kxApp ? kxApp->findRelativeMainWindowX(this) : nullptr;
    // A queued call copies its arguments by their registered type, so the pointer type has to be
    // known before invokeMethod.
    qRegisterMetaType<QWidget *>("QWidget*");
    // The call is only posted and runs later in the event loop. S_OK thus says that the request
    // was handed over, not that the panel has opened.
    QMetaObject::invokeMethod(entry, "triggerNavimo", Qt::QueuedConnection, Q_ARG(QWidget *, window),
                              Q_ARG(QString, QStringLiteral("yex_textGenerateTextRightTextEntry_visible")),
                              Q_ARG(QVariantMap, request));
    return S_OK;
}

HRESULT KYexText2TextWebHandle::onAIReply(const QVariantMap &, KJSVariant &ret)
{
    // A reply notice only tells the page whether a controller is there; the text itself comes with
    // onDecisiononClick.
    return hasController(ret) ? S_OK : E_FAIL;
}

HRESULT KYexText2TextWebHandle::onAIReplyFinished(const QVariantMap &, KJSVariant &ret)
{
    return hasController(ret) ? S_OK : E_FAIL;
}

// ---- request headers

bool KYexText2TextWebHandle::isSignableUrl(const QString &base, const QString &url)
{
    // A leading double slash names another host, and some parsers read a backslash as a slash, so
    // both are refused before parsing.
    if (url.contains(QLatin1Char('\\')) || url.startsWith(QLatin1String("//")))
        return false;
    // Only a plain relative address may go on: one with a scheme or a host of its own fails here.
    const QUrl relative(url, QUrl::StrictMode);
    if (!relative.isValid() || !relative.isRelative() || !relative.host().isEmpty())
        return false;
    const QUrl baseUrl(base);
    const QUrl full(base + url);
    // Pasting the text must not reach another server, nor a path that
    // climbs out of the base (the boundary's canonical form refuses dot
    // segments, backslashes and user information).
    const KYexPageBoundary::CanonicalAddress checked = KYexPageBoundary::canonicalAddress(base + url);
    // The origin is compared after pasting, because a base that ends with its host name could have
    // that name lengthened by the first characters of url.
    if (!full.isValid() || !checked.isValid()
        || checked.origin() != KYexPageBoundary::canonicalAddress(base).origin())
        return false;
    // Both paths are compared in decoded form, the same form getHeaderFromUrl signs, so an escaped
    // character cannot make the checked path differ from the signed one.
    const QString basePath = baseUrl.path(QUrl::FullyDecoded);
    const QString path = full.path(QUrl::FullyDecoded);
    if (!path.startsWith(basePath))
        return false;
    // The configured prefixes apply to what follows the base. With the base path "/gateway" and
    // the url "/api/x", the rest is "/api/x" and the prefix "/api" fits. With "/gateway/" and
    // "api/x" the rest has no leading slash, so a prefix has to be written without one.
    const QString below = path.mid(basePath.size());
    // Below the base at a segment boundary ("/gatewayx" is no path of "/gateway").
    if (!basePath.endsWith(QLatin1Char('/')) && !below.isEmpty() && !below.startsWith(QLatin1Char('/')))
        return false;
    for (const QString &prefix : signPrefixes())
        if (underPrefix(below, prefix))
            return true;
    // An address below the base is still refused unless a prefix covers it.
    return false;
}

HRESULT KYexText2TextWebHandle::getHeaderFromUrl(const QVariantMap &params, KJSVariant &ret)
{
    if (!params.contains(QStringLiteral("url"))) {
        fail(ret, QStringLiteral("need url"));
        return E_FAIL;
    }
    if (!hasController(ret))
        return E_FAIL;
    const QString url = params.value(QStringLiteral("url")).toString();
    // Read once and used for both the check and the signature, so both concern the same address.
    const QString base = aiServerBaseUrl();
    if (!isSignableUrl(base, url)) {
        fail(ret, QStringLiteral("url not allowed"));
        return E_FAIL;
    }
    const KxSigningCredentials credentials = signingCredentials();
    // Without credentials the page gets an error, not a set of headers lacking a signature.
    if (!credentials.ok) {
        fail(ret, QStringLiteral("no signing credentials"));
        return E_FAIL;
    }
    // Only the path is signed; a query in url does not enter the signature.
    const QString path = QUrl(base + url).path(QUrl::FullyDecoded);
    // Kept in a variable because the signed date and the Date header must be the same string.
    // Taking the time twice could give two different seconds.
    const QString date = httpDateNow();
    // The method, content type and client type go into the signature. The page therefore has to
    // send a POST, and the literals here must stay equal to the header values below.
    const QString signature = buildRequestSignature(credentials.secret, QStringLiteral("post"), path, date, QString(),
                                                    QStringLiteral("application/json"), QStringLiteral("zep-pc"));
    succeed(ret, {{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                  {QStringLiteral("X-Client-Type"), QStringLiteral("zep-pc")},
                  {QStringLiteral("X-Component"), QStringLiteral("zep")},
                  {QStringLiteral("X-Client-Request-ID"), newClientRequestId()},
                  {QStringLiteral("X-Client-Ver"), kxhttphost::hostVersion()},
                  {QStringLiteral("X-Client-Chan"), kxhttphost::distribNumber()},
                  {QStringLiteral("X-Client-Lang"), vrx::i18n::language(1, true)},
                  {QStringLiteral("X-Device-Id"), kxhttphost::deviceId()},
                  {QStringLiteral("Date"), date},
                  {QStringLiteral("Authorization"), QStringLiteral("ZEP:%1:%2").arg(credentials.accessId, signature)}});
    return S_OK;
}

// ---- putting the page's text into the presentation

QVector<int> KYexText2TextWebHandle::paragraphLevels(const QString &text)
{
    // The list starts with the first paragraph's entry and gains one at each line break, so even
    // an empty text has one level.
    QVector<int> levels{0};
    int count = 0;
    for (int i = 0; i < text.size();) {
        // This runs before the next character is taken and consumes none. For "#### A" followed by
        // a line "B", the fourth mark makes the count 4, the next pass sets the first level to 1,
        // and the line break adds a 0, giving 1 and 0.
        if (count == 4) {
            count = 0;
            levels.last() = 1;
            continue;
        }
        const QChar c = text.at(i++);
        if (c == QLatin1Char('#'))
            ++count;
        else if (c == QLatin1Char('\n'))
            levels.append(0);
    }
    return levels;
}

HRESULT KYexText2TextWebHandle::onDecisiononClick(const QVariantMap &params, KJSVariant &ret)
{
    // A missing type would read as 0, which means replacing text, so it has to be refused
    // explicitly.
    if (!params.contains(QStringLiteral("type"))) {
        fail(ret, QStringLiteral("No type"));
        return E_FAIL;
    }
    if (!params.contains(QStringLiteral("content"))) {
        fail(ret, QStringLiteral("No content"));
        return E_FAIL;
    }
    const int type = params.value(QStringLiteral("type")).toInt();
    QString content = params.value(QStringLiteral("content")).toString();
    // Each line break later starts a paragraph, so a blank line between two paragraphs is folded
    // away. It is a single pass: two breaks become one, but four become two.
    content.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    // 0 replaces and 1 types; another number changes nothing and still returns S_OK.
    if (type == 0)
        replaceText(content);
    else if (type == 1)
        typeText(content);
    return S_OK;
}

void KYexText2TextWebHandle::replaceText(const QString &text)
{
    // An inserter is made for each call and holds nothing between calls. paragraphLevels is passed
    // as a plain function, so it has to remain static.
    KText2TextInserter(m_addTextFramePolicy, &paragraphLevels).replaceText(text);
}

void KYexText2TextWebHandle::typeText(const QString &text)
{
    // Typing also passes on m_appendToSelection, which replacing has no use for.
    KText2TextInserter(m_addTextFramePolicy, &paragraphLevels).typeText(text, m_appendToSelection);
}

void KYexText2TextWebHandle::insertTextBox(const QString &text)
{
    KText2TextInserter(m_addTextFramePolicy, &paragraphLevels).insertTextBox(text);
}
