/*
 * Answers the generation page's script calls on one process-wide handle and carries the
 * controllers' results back as page events. A call enters through invoke, which admits the page,
 * finds the member in the method table and checks the kinds of its fields; members bound to a
 * document then turn "docID" into a controller and act on it, its panel or its page companion. In
 * the other direction, an add-callback member registers a page function under a name ending in the
 * document id and connects the controller's signal to a slot here, which fires that name. The
 * event sink has to be set first: without it callbacks are refused and events dropped.
 */
#include "generation/page/kjyexgenppthandle.h"

#include "generation/ikfigma2ppt.h"

#include "generation/kgeneratepptcontroller.h"
#include "generation/kyexaigcgeneratepptclient.h"
#include "panels/web/ikyexaiwebwidget.h"
#include "panels/web/kyexaiwebmanager.h"
#include "panels/web/kyexaiwebwidget.h"
#include "panels/web/kyexpagetrust.h"
#include "support/hostui/kyexpanelhost.h"
#include "panels/web/kjsonvalue.h"
#include "generation/kwebyexgeneratepptmanager.h"
#include "panels/web/kyexdragarea.h"
#include "generation/kyexgeneratepptforweb.h"
#include "transport/shared/kyexhostqueries.h"
#include "support/slides/kyexslidehelpers.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "support/slides/kyexslidecopy.h"
#include "support/hostui/kyexjsreply.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexfeedback.h"
#include "transport/shared/kyexpageboundary.h"

#include "mra/kcomptr.h"
#include "mralite/kjsapiutil.h"
#include "vrx/khostconfig.h"
#include "mralite/kdomainmgr.h"
#include "mralite/kcoreapplication.h"
#include "vrx/kclientinfo.h"
#include "yexcore/kyexcoreapi.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {
const int kFeedbackCommandId = 1000201;

// The seven page callbacks: base name, page method pair.
enum Family { CloseFile, DownloadCloudFile, InsertSlide, OutlineFromDoc, OutlineFromPaste, OutlineFromTheme, UploadFile };
// Indexed by Family, so both lists must keep the same order: InsertSlide is 2 and selects the
// third text. The document id is appended to a base to form the event name, and isProgramEventName
// recognises names by these prefixes.
const char *const kCallbackBases[] = {
    "yex_gen_ppt_closeFile_callback",
    "yex_gen_ppt_downloadCloudFile_callback",
    "yex_gen_ppt_insert_slide_callback",
    "yex_gen_ppt_request_outline_fromdoc_callback",
    "yex_gen_ppt_request_outline_frompaste_callback",
    "yex_gen_ppt_request_outline_fromtheme_callback",
    "yex_gen_ppt_uploadfile_callback",
};

using kyexjs::fail;

// True (with the failure answer) when the call's map lacks the key.
bool missing(const QVariantMap &map, const char *key, const char *message, KJSVariant &ret)
{
    // Only presence counts: a key with a null or empty value is not missing. Since the answer is
    // already written, callers just return E_FAIL.
    if (map.contains(QString::fromLatin1(key)))
        return false;
    fail(ret, QString::fromLatin1(message));
    return true;
}

// The JSON value is not released here because setRetVal takes over the reference.
void succeed(KJSVariant &ret, const QVariantMap &data)
{
    IJSONValue *value = nullptr;
    KJSApiUtil::variantMapToV8JsonValue(data, &value);
    KJSApiUtil::setRetVal(ret, true, QString(), value);
}

// The translation context is fixed to the class name because these are free functions; the texts
// have to be filed under that context.
QString tr(const char *text)
{
    return QCoreApplication::translate("KjYexGenPptHandle", text);
}

template <class Signal, class Slot>
void wireOne(bool on, KGeneratePptController *c, Signal signal, KjYexGenPptHandle *h, Slot slot,
             Qt::ConnectionType type = Qt::AutoConnection)
{
    // UniqueConnection keeps a single connection however often the page adds callbacks, so one
    // result is not fired several times. It works because the slots are member functions; Qt
    // cannot recognise repeated lambdas this way.
    if (on)
        QObject::connect(c, signal, h, slot, Qt::ConnectionType(type | Qt::UniqueConnection));
    else
        QObject::disconnect(c, signal, h, slot);
}

// Connects (or disconnects) one callback family's signal of the controller.
void wire(bool on, int family, KGeneratePptController *c, KjYexGenPptHandle *h)
{
    // Signal and slot of a family are paired only here, for connecting and disconnecting alike. A
    // new family needs a case here besides its enum value and its base name.
    switch (family) {
    case CloseFile:
        wireOne(on, c, &IYexAigcWebBoxController::sigCloseDocument, h, &KjYexGenPptHandle::onCloseDocument);
        break;
    case DownloadCloudFile: // the only queued one: the result comes on a later turn
        wireOne(on, c, &KGeneratePptController::sigCloudFileDownloadFinished, h,
                &KjYexGenPptHandle::onDonwloadCloudFileFinished, Qt::QueuedConnection);
        break;
    case InsertSlide:
        wireOne(on, c, &KGeneratePptController::updateWebProgress, h, &KjYexGenPptHandle::onInsertSlideFinished);
        break;
    case OutlineFromDoc:
        wireOne(on, c, &KGeneratePptController::sendLLMOutLineMap, h, &KjYexGenPptHandle::onRequestOutlinesFromDoc);
        break;
    case OutlineFromPaste:
        wireOne(on, c, &KGeneratePptController::sigRequestOutlineFromPasteFinished, h,
                &KjYexGenPptHandle::onRequestOutlinesFromPaste);
        break;
    case OutlineFromTheme:
        wireOne(on, c, &KGeneratePptController::sigRequestOutlineFromThemeFinished, h,
                &KjYexGenPptHandle::onRequestOutlinesFromTheme);
        break;
    case UploadFile:
        wireOne(on, c, &KGeneratePptController::sigFileUploadRequestFinished, h,
                &KjYexGenPptHandle::onUploadFileRequestFinished);
        break;
    default:
        break;
    }
}
} // namespace

// The static is built on the first call and its address is returned, so the result is never null.
KjYexGenPptHandle *genPptHandleInstance()
{
    static KjYexGenPptHandle handle;
    return &handle;
}

namespace {
// A plain function, so it can be stored as the hook during static initialisation. The handle
// itself is built only when something first asks for it.
void forgetAskedDocumentId()
{
    genPptHandleInstance()->setAskedDocumentId(false);
}

// A panel that goes away takes the page's question for the document id with it.
const bool kPanelHookSet = (KYexAiWebWidget::setPanelDestroyedHook(&forgetAskedDocumentId), true);
} // namespace

// Turns the two compile-time values into ordinary arguments. Each instantiation has the signature
// of the other handlers, so the add and remove members fit into the method table without a
// function of their own.
template <bool Add, int Family>
HRESULT KjYexGenPptHandle::callbackMethod(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                          KJSVariant &ex)
{
    return changeCallback(Add, Family, ctx, args, ret, ex);
}

// One table serves three users: registerMembers defines the page's members from it in this order,
// memberFields gives the members with parameters their "docID" check, and invoke finds the handler
// by name. A new member needs its entry here, its further fields in memberFields and, if it works
// without a document, a place in missingObjectAnswer.
const QVector<KjYexGenPptHandle::Method> &KjYexGenPptHandle::methods()
{
    using H = KjYexGenPptHandle;
    static const QVector<Method> table = {
        {"destroy", ObjectParam, &H::destroy},
        {"getCurDocumentId", NoParam, &H::getCurDocumentId},
        {"getSlideInfos", ObjectParam, &H::getSlideInfos},
        {"getCdnRequestUrl", ObjectParam, &H::getCdnRequestUrl},
        {"getClientInfos", NoParam, &H::getClientInfos},
        {"getIsStartByCommand", ObjectParam, &H::getIsStartByCommand},
        {"startByCommandCallback", ObjectParam, &H::startByCommandCallback},
        {"sendPptInfo", ObjectParam, &H::sendPptInfo},
        {"chooseFile", NoParam, &H::chooseFile},
        {"uploadFile", ObjectParam, &H::uploadFile},
        {"requestOutlinesFromTheme", ObjectParam, &H::requestOutlinesFromTheme},
        {"discard", ObjectParam, &H::discard},
        {"feedback", NoParam, &H::feedback},
        {"feedbackWithParams", ObjectParam, &H::feedbackWithParams},
        {"report", ObjectParam, &H::report},
        {"addCloseFileCallback", ObjectAndCallback, &H::callbackMethod<true, CloseFile>},
        {"removeCloseFileCallback", ObjectAndCallback, &H::callbackMethod<false, CloseFile>},
        {"closeDocument", ObjectParam, &H::closeDocument},
        {"addUploadFileCallback", ObjectAndCallback, &H::callbackMethod<true, UploadFile>},
        {"removeUploadFileCallback", ObjectAndCallback, &H::callbackMethod<false, UploadFile>},
        {"addInsertSlideCallback", ObjectAndCallback, &H::callbackMethod<true, InsertSlide>},
        {"removeInsertSlideCallback", ObjectAndCallback, &H::callbackMethod<false, InsertSlide>},
        {"addRequestOutlinesFromThemeCallback", ObjectAndCallback, &H::callbackMethod<true, OutlineFromTheme>},
        {"removeRequestOutlinesFromThemeCallback", ObjectAndCallback, &H::callbackMethod<false, OutlineFromTheme>},
        {"addRequestOutlinesFromDocCallback", ObjectAndCallback, &H::callbackMethod<true, OutlineFromDoc>},
        {"removeRequestOutlinesFromDocCallback", ObjectAndCallback, &H::callbackMethod<false, OutlineFromDoc>},
        {"addRequestOutlinesFromPasteCallback", ObjectAndCallback, &H::callbackMethod<true, OutlineFromPaste>},
        {"removeRequestOutlinesFromPasteCallback", ObjectAndCallback, &H::callbackMethod<false, OutlineFromPaste>},
        {"stopGenerateSlides", ObjectParam, &H::stopGenerateSlides},
        {"stopGenerateOutlines", ObjectParam, &H::stopGenerateOutlines},
        {"requestOutlinesFromDoc", ObjectParam, &H::requestOutlinesFromDoc},
        {"requestOutlinesFromPaste", ObjectParam, &H::requestOutlinesFromPaste},
        {"resize", ObjectParam, &H::resize},
        {"showDlg", ObjectParam, &H::showDlg},
        {"addDragArea", ObjectParam, &H::addDragArea},
        {"openPrivacySecurityUrl", NoParam, &H::openPrivacySecurityUrl},
        {"setCurPageIndex", ObjectParam, &H::setCurPageIndex},
        {"notifyGenOutlineFinished", ObjectParam, &H::notifyGenOutlineFinished},
        {"setCefFocus", ObjectParam, &H::setCefFocus},
        {"downloadCloudFile", ObjectParam, &H::downloadCloudFile},
        {"addDownloadCloudFileCallback", ObjectAndCallback, &H::callbackMethod<true, DownloadCloudFile>},
        {"removeDownloadCloudFileCallback", ObjectAndCallback, &H::callbackMethod<false, DownloadCloudFile>},
        {"show", ObjectParam, &H::show},
        {"hide", ObjectParam, &H::hide},
        {"getClipboardText", NoParam, &H::getClipboardText},
        {"setClipboardText", ObjectParam, &H::setClipboardText},
        {"sendGeneratePptInfo", ObjectParam, &H::sendGeneratePptInfo},
        {"pos2PptRetry", ObjectParam, &H::pos2PptRetry},
        {"startRetryRequest", ObjectParam, &H::startRetryRequest},
        {"isBlankPptPage", ObjectParam, &H::isBlankPptPage},
        {"getSlidesNum", ObjectParam, &H::getSlidesNum},
        {"getAiFuncKey", ObjectParam, &H::getAiFuncKey},
        {"runYexNps", ObjectParam, &H::runYexNps},
        {"getGenerateOnStartup", NamedDocParam, &H::getGenerateOnStartup},
        {"dispatch", ObjectParam, &H::dispatch},
    };
    return table;
}

// Gives the failure text for a call whose parameter object did not arrive, so that the argument
// check answers as the member itself would. "resize" yields "No Active document", "showDlg" yields
// "Wrong Argument", and "chooseFile" yields no text of its own.
QString KjYexGenPptHandle::missingObjectAnswer(const QString &method)
{
    if (method == QLatin1String("downloadCloudFile") || method == QLatin1String("showDlg"))
        return QStringLiteral("Wrong Argument");
    // The members that act without looking for the document.
    static const QSet<QString> unbound = {
        QStringLiteral("chooseFile"),       QStringLiteral("dispatch"),
        QStringLiteral("feedback"),         QStringLiteral("feedbackWithParams"),
        QStringLiteral("getClientInfos"),   QStringLiteral("getClipboardText"),
        QStringLiteral("getCurDocumentId"), QStringLiteral("openPrivacySecurityUrl"),
        QStringLiteral("setClipboardText"), QStringLiteral("startByCommandCallback"),
    };
    return unbound.contains(method) ? QString() : QStringLiteral("No Active document");
}

void KjYexGenPptHandle::setEventSink(KJSEventHub *sink)
{
    // The first sink stays for good; later calls change nothing. Listeners already registered are
    // therefore never separated from the sink that fires them.
    if (!m_eventSink)
        m_eventSink = sink;
}

namespace {
// The fields of each member's parameter object that the member reads, with
// their kinds. A field of another kind is refused before the member does
// anything; a field left out is judged by the member itself as before.
const QHash<QString, QList<KYexPageBoundary::Field>> &memberFields()
{
    using K = KYexPageBoundary::ValueKind;
    using F = KYexPageBoundary::Field;
    // Built once, on first use, and read-only afterwards. Members declared with NoParam get no
    // entry, so invoke checks no fields for them.
    static const QHash<QString, QList<F>> fields = [] {
        const F doc{QStringLiteral("docID"), K::Text, false};
        auto text = [](const char *key) { return F{QString::fromLatin1(key), K::Text, false}; };
        // Sizes, indexes, types and codes are whole numbers (never rounded or cut into one).
        auto number = [](const char *key) { return F{QString::fromLatin1(key), K::Integer, false}; };
        auto boolean = [](const char *key) { return F{QString::fromLatin1(key), K::Boolean, false}; };
        auto object = [](const char *key) { return F{QString::fromLatin1(key), K::Object, false}; };
        auto array = [](const char *key) { return F{QString::fromLatin1(key), K::Array, false}; };
        QHash<QString, QList<F>> byName;
        // Every member that names a document reads "docID" as a text.
        for (const KjYexGenPptHandle::Method &entry : KjYexGenPptHandle::methods()) {
            if (entry.params != KjYexGenPptHandle::NoParam)
                byName.insert(QString::fromLatin1(entry.name), {doc});
        }
        // These lines extend the lists that the loop above created. They have to follow it,
        // because its insert would replace whatever was already stored under the name.
        byName[QStringLiteral("resize")] << number("width") << number("height") << boolean("moveToCenter");
        byName[QStringLiteral("addDragArea")] << array("dragAreas");
        byName[QStringLiteral("setCurPageIndex")] << number("pageIndex");
        byName[QStringLiteral("showDlg")] << boolean("hasContent") << boolean("isGenStatus") << number("index")
                                          << number("type") << boolean("hasThemeInput") << boolean("hasFileInput")
                                          << text("title") << text("content") << text("confirmBtnText")
                                          << text("cancleBtnText");
        byName[QStringLiteral("sendPptInfo")] << number("code") << object("slideData") << object("theme")
                                              << number("imageFrom");
        byName[QStringLiteral("report")] << text("outline");
        byName[QStringLiteral("closeDocument")] << boolean("isDoubleConfirmed");
        byName[QStringLiteral("sendGeneratePptInfo")] << number("icEvent");
        byName[QStringLiteral("getCdnRequestUrl")] << text("url") << text("fileName");
        byName[QStringLiteral("getSlideInfos")] << text("fileSuffix") << text("generate_type")
                                                << text("intention_code") << object("outline");
        byName[QStringLiteral("setClipboardText")] << text("text");
        byName[QStringLiteral("uploadFile")] << text("filePath") << text("store") << text("business");
        byName[QStringLiteral("requestOutlinesFromTheme")] << text("content");
        byName[QStringLiteral("requestOutlinesFromPaste")] << text("content") << text("intentionCode")
                                                           << text("productName");
        // "groupId" passes here as any number; requestOutlinesFromDoc itself demands a whole one
        // and answers "Wrong Argument" otherwise.
        byName[QStringLiteral("requestOutlinesFromDoc")] << text("filePath") << boolean("isCloudFile")
                                                         << text("fileId") << F{QStringLiteral("groupId"), K::Number, false}
                                                         << text("ext")
                                                         << text("store") << text("productName")
                                                         << text("intentionCode") << text("generate_type");
        byName[QStringLiteral("downloadCloudFile")] << text("cloudFileId") << text("cloudFileName");
        // Assigned rather than extended, which drops "docID": dispatch takes the document id from
        // inside "params", not from the top level.
        byName[QStringLiteral("dispatch")] = {text("method"), object("params")};
        return byName;
    }();
    return fields;
}
} // namespace

// The order matters: the page is admitted first, then the name is looked up, then the fields are
// checked, and only then does the handler run. A refused page gets no answer text that would tell
// it about names or fields.
HRESULT KjYexGenPptHandle::invoke(const QString &method, const JSContextEnv &ctx, const KJSArgs &args,
                                  KJSVariant &ret, KJSVariant &ex)
{
    // The calling frame's current address decides, whatever view it lies in.
    if (!kyexpagetrust::admitBridgeCall(ctx, QStringLiteral("YexGenPpt")))
        return E_FAIL;
    // Built from the method table on the first call, so later calls find their handler by hash
    // instead of walking the table.
    static const QHash<QString, Handler> handlers = [] {
        QHash<QString, Handler> byName;
        for (const Method &entry : methods())
            byName.insert(QString::fromLatin1(entry.name), entry.handler);
        return byName;
    }();
    const auto it = handlers.constFind(method);
    if (it != handlers.constEnd()) {
        // Every field the member reads is of its kind, else nothing is done.
        const auto fields = memberFields().constFind(method);
        // Without arguments there are no fields to judge, and the member gives its own answer
        // about what it lacks.
        if (fields != memberFields().constEnd() && !args.isEmpty()) {
            const QString error =
                KYexPageBoundary::checkFields(QJsonObject::fromVariantMap(argumentsToMap(args)), *fields);
            if (!error.isEmpty()) {
                fail(ret, error);
                return E_FAIL;
            }
        }
        return (this->*(*it))(ctx, args, ret, ex);
    }
    // A name outside the table is no method of the page.
    fail(ret, QStringLiteral("Not Supported"));
    return E_FAIL;
}

// Reads the first argument as a map. No argument, a value that is no object, or an object without
// the JSON interface all give an empty map, which callers then notice as missing keys.
QVariantMap KjYexGenPptHandle::argumentsToMap(const KJSArgs &args)
{
    if (args.isEmpty())
        return QVariantMap();
    IUnknown *unknown = args[0].toUnknown();
    if (!unknown)
        return QVariantMap();
    void *got = nullptr;
    QVariantMap map;
    // Two references are held here, one from toUnknown and one from QueryInterface. Each is
    // released exactly once, the first also when the query fails.
    if (SUCCEEDED(unknown->QueryInterface(mra_iidof<IJSONValue>(), &got)) && got) {
        auto *value = static_cast<IJSONValue *>(got);
        map = KJSApiUtil::v8JsonValueToQVariantMap(value);
        value->Release();
    }
    unknown->Release();
    return map;
}

// Fills the three out parameters for a member bound to a document. On failure the answer is
// already in ret and the controller stays null, so callers only have to return.
HRESULT KjYexGenPptHandle::resolveController(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                             QVariantMap *map, QString *docId, KGeneratePptController **controller)
{
    *map = argumentsToMap(args);
    if (!map->contains(QStringLiteral("docID"))) {
        fail(ret, QStringLiteral("No Active document"));
        return E_FAIL;
    }
    *docId = map->value(QStringLiteral("docID")).toString();
    // A page that shows a box speaks for that box's document only.
    QString pageDoc;
    // The page gets the same answer as for an unknown document; only the log tells the two cases
    // apart.
    if (KYexAiWebManager::instance()->pageDocId(ctx, &pageDoc) && pageDoc != *docId) {
        logInfo(QStringLiteral("KjYexGenPptHandle"), QStringLiteral("a page asked for another document's box"));
        fail(ret, QStringLiteral("No Active Controller"));
        return E_FAIL;
    }
    *controller = KWebYexGeneratePptManager::instance()->controller(*docId);
    if (!*controller) {
        fail(ret, QStringLiteral("No Active Controller"));
        return E_FAIL;
    }
    return S_OK;
}

// Shared body of the add and remove members. The listener is changed first and the signal second,
// so a call refused for want of a callback or sink leaves the controller's connections as they
// were.
HRESULT KjYexGenPptHandle::changeCallback(bool add, int family, const JSContextEnv &ctx, const KJSArgs &args,
                                          KJSVariant &ret, KJSVariant &ex)
{
    QVariantMap map;
    QString docId;
    KGeneratePptController *controller = nullptr;
    const HRESULT hr = resolveController(ctx, args, ret, &map, &docId, &controller);
    if (FAILED(hr))
        return hr;
    // For family InsertSlide and document id 7 the name is "yex_gen_ppt_insert_slide_callback7".
    // The slots build the same name when they fire, so both sides must join base and id alike.
    const QString name = QString::fromLatin1(kCallbackBases[family]) + docId;
    // The callback is the argument at index 1, after the parameter object with the document id.
    const HRESULT changed = add ? addCallback(name, ctx, args, ret, ex, 1) : removeCallback(name, ctx, args, ret, ex, 1);
    if (FAILED(changed))
        return changed;
    wire(add, family, controller, this);
    return S_OK;
}

HRESULT KjYexGenPptHandle::changeListener(bool add, const QString &name, const JSContextEnv &ctx,
                                          const KJSArgs &args, KJSVariant &ret, KJSVariant &ex, int index)
{
    // An index of 1 needs at least two arguments; a call with the object alone is answered here.
    if (args.size() <= index) {
        fail(ret, QStringLiteral("Need Callback"));
        return E_FAIL;
    }
    // The sink arrives when the page object is created, through setEventSink.
    if (!m_eventSink) {
        fail(ret, QStringLiteral("No Event Sink"));
        return E_FAIL;
    }
    if (add)
        m_eventSink->addListener(name, ctx, args[index], ex);
    else
        m_eventSink->removeListener(name, ctx, args[index], ex);
    return S_OK;
}

HRESULT KjYexGenPptHandle::addCallback(const QString &name, const JSContextEnv &ctx, const KJSArgs &args,
                                       KJSVariant &ret, KJSVariant &ex, int index)
{
    return changeListener(true, name, ctx, args, ret, ex, index);
}

HRESULT KjYexGenPptHandle::removeCallback(const QString &name, const JSContextEnv &ctx, const KJSArgs &args,
                                          KJSVariant &ret, KJSVariant &ex, int index)
{
    return changeListener(false, name, ctx, args, ret, ex, index);
}

bool KjYexGenPptHandle::isProgramEventName(const QString &name)
{
    // A prefix is compared because the real names continue with a document id, which is not known
    // here.
    for (const char *base : kCallbackBases) {
        if (name.startsWith(QLatin1String(base)))
            return true;
    }
    return false;
}

// Delivers an event browser by browser instead of by name alone, since any page may listen under
// any name. For document A, a page in A's box gets it, a page in B's box does not, and a page in
// no box gets it if its present address may hold the bridge.
void KjYexGenPptHandle::fire(const QString &name, const QString &docId, const KJSArgs &values)
{
    if (!m_eventSink)
        return;
    // The pages of the document, and pages of no box that asked for it; a
    // page of another document's box gets none, nor a view that shows
    // another page since it asked.
    for (int browser : m_eventSink->browsersListening(name)) {
        QString own;
        const bool bound = KYexAiWebManager::instance()->pageDocId(JSContextEnv{browser, 0}, &own);
        if (bound && own != docId)
            continue;
        // The address is looked up at the time of firing, not remembered from when the listener
        // was added, because the view may have moved on since.
        if (kyexpagetrust::mayHoldBridge(kyexpagetrust::callerUrl(JSContextEnv{browser, 0})))
            m_eventSink->fire(name, JSContextEnv{browser, -1}, values);
    }
}

void KjYexGenPptHandle::onUploadFileRequestFinished(const QString &docId, const QString &text)
{
    // The text is handed on as one JSON string, unparsed; the page reads the structure itself. The
    // other text slots do the same.
    fire(QString::fromLatin1(kCallbackBases[UploadFile]) + docId, docId, {KJSVariant(QJsonValue(text))});
}

void KjYexGenPptHandle::onInsertSlideFinished(const QString &docId, int pageNum, int slideIndex, int code)
{
    // The controller reports three numbers, while the page's other callbacks receive a text, so
    // the numbers are packed into compact JSON. Page 3, slide index 2, code 0 gives
    // {"code":0,"pageNum":3,"slideIndex":2}.
    const QVariantMap progress{{QStringLiteral("pageNum"), pageNum},
                               {QStringLiteral("slideIndex"), slideIndex},
                               {QStringLiteral("code"), code}};
    const QString text =
        QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(progress)).toJson(QJsonDocument::Compact));
    fire(QString::fromLatin1(kCallbackBases[InsertSlide]) + docId, docId, {KJSVariant(QJsonValue(text))});
}

void KjYexGenPptHandle::onRequestOutlinesFromTheme(const QString &docId, const QString &text)
{
    fire(QString::fromLatin1(kCallbackBases[OutlineFromTheme]) + docId, docId, {KJSVariant(QJsonValue(text))});
}

void KjYexGenPptHandle::onRequestOutlinesFromPaste(const QString &docId, const QString &text)
{
    fire(QString::fromLatin1(kCallbackBases[OutlineFromPaste]) + docId, docId, {KJSVariant(QJsonValue(text))});
}

void KjYexGenPptHandle::onRequestOutlinesFromDoc(const QString &docId, const QString &text)
{
    fire(QString::fromLatin1(kCallbackBases[OutlineFromDoc]) + docId, docId, {KJSVariant(QJsonValue(text))});
}

void KjYexGenPptHandle::onDonwloadCloudFileFinished(const QString &docId, const QString &text)
{
    fire(QString::fromLatin1(kCallbackBases[DownloadCloudFile]) + docId, docId, {KJSVariant(QJsonValue(text))});
}

void KjYexGenPptHandle::onCloseDocument(const QString &docId)
{
    // The document id is already part of the event name, so the event carries no values.
    fire(QString::fromLatin1(kCallbackBases[CloseFile]) + docId, docId, {});
}

// --- methods without a controller

HRESULT KjYexGenPptHandle::getCurDocumentId(const JSContextEnv &, const KJSArgs &, KJSVariant &ret, KJSVariant &)
{
    // Remembers that a page asked; forgetAskedDocumentId clears the mark when a panel goes away.
    // No controller is looked up, so the call succeeds without an open box.
    m_askedDocumentId = true;
    KJSApiUtil::setRetVal(ret, true, QString(), QString(QLatin1String("")));
    return S_OK;
}

HRESULT KjYexGenPptHandle::getClientInfos(const JSContextEnv &, const KJSArgs &, KJSVariant &ret, KJSVariant &)
{
    succeed(ret, {{QStringLiteral("ClientType"), QStringLiteral("zep-pc")},
                  {QStringLiteral("ClientVersion"), vrx::info::version()},
                  {QStringLiteral("FenroVersion"), QStringLiteral("3.0")},
                  {QStringLiteral("ClientEntrance"), QStringLiteral("aigc")}});
    return S_OK;
}

HRESULT KjYexGenPptHandle::chooseFile(const JSContextEnv &, const KJSArgs &, KJSVariant &ret, KJSVariant &)
{
    QVariantMap cloud;
    // The dialog fills the map for a cloud choice. Whether it holds a "CloudFileId" decides
    // between the local and the cloud branch below.
    const QStringList files = KYexnavimoUtilLite::openDocumentFileDialog(nullptr, &cloud);
    if (files.isEmpty()) {
        fail(ret, QStringLiteral("No Selected File"));
        return E_FAIL;
    }
    const QString first = files.first();
    const QString cloudFileId = cloud.value(QStringLiteral("CloudFileId")).toString();
    bool ok = false;
    // The group id arrives as text. Anything that is not one whole number, such as an empty text
    // or "12,13", leaves ok false, and the answer then carries 0.
    const qint64 groupId = cloud.value(QStringLiteral("CloudGroupIds")).toString().toLongLong(&ok, 10);
    QVariantMap answer{{QStringLiteral("fileName"), first},
                       {QStringLiteral("isCloudFile"), !cloudFileId.isEmpty()},
                       {QStringLiteral("cloudFileId"), cloudFileId},
                       {QStringLiteral("groupId"), ok ? groupId : 0},
                       {QStringLiteral("drive_id"), cloud.value(QStringLiteral("V7CloudDriveId")).toString()}};
    if (cloudFileId.isEmpty()) {
        answer.insert(QStringLiteral("isSupportedSuffix"), true);
        answer.insert(QStringLiteral("fileSize"), QFileInfo(first).size());
        // Noted before the page learns the path, because requestOutlinesFromDoc later checks where
        // a path came from. Without the note the page could not use the file the user has just
        // picked.
        KYexPageBoundary::notePath(first, KYexPageBoundary::PathOrigin::UserChosen);
    } else {
        // The cloud dialog's entry: the page may name it as a cloud file.
        KYexPageBoundary::notePath(first, KYexPageBoundary::PathOrigin::CloudFile);
        const QString suffix = QFileInfo(first).suffix();
        // A cloud file ending in pos, mmap or xmind is reported as unsupported, yet the choice
        // still succeeds; it is left to the page what to do with it.
        answer.insert(QStringLiteral("isSupportedSuffix"), suffix != QLatin1String("pos")
                                                               && suffix != QLatin1String("mmap")
                                                               && suffix != QLatin1String("xmind"));
        // The size of a cloud file comes from the dialog's data and not from disk. If the text is
        // no JSON or the "cloud" list is empty, the lookups give undefined values and the size
        // becomes 0.
        const QJsonObject batch =
            QJsonDocument::fromJson(cloud.value(QStringLiteral("BatchOpenData")).toString().toUtf8()).object();
        const QJsonObject entry = batch.value(QStringLiteral("cloud")).toArray().at(0).toObject();
        answer.insert(QStringLiteral("fileSize"), qint64(entry.value(QStringLiteral("fileSize")).toDouble(0)));
    }
    succeed(ret, answer);
    return S_OK;
}

HRESULT KjYexGenPptHandle::feedback(const JSContextEnv &, const KJSArgs &, KJSVariant &ret, KJSVariant &)
{
    openFeedback(kFeedbackCommandId, QVariantMap());
    KJSApiUtil::setRetVal(ret, true, QString());
    return S_OK;
}

HRESULT KjYexGenPptHandle::feedbackWithParams(const JSContextEnv &, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    // Differs from feedback only in passing the page's whole map along, including its "docID".
    openFeedback(kFeedbackCommandId, argumentsToMap(args));
    KJSApiUtil::setRetVal(ret, true, QString());
    return S_OK;
}

HRESULT KjYexGenPptHandle::openPrivacySecurityUrl(const JSContextEnv &, const KJSArgs &, KJSVariant &ret, KJSVariant &)
{
    KYexnavimoUtilLite::openPrivacyPolicyPage();
    KJSApiUtil::setRetVal(ret, true, QString());
    return S_OK;
}

namespace {
// The clipboard is the user's: only pages that the program's boxes show reach it.
bool isBoxPage(const JSContextEnv &ctx, KJSVariant &ret)
{
    // Only the returned bool matters here: true means that a box shows this page. The id itself is
    // not used.
    QString docId;
    if (KYexAiWebManager::instance()->pageDocId(ctx, &docId))
        return true;
    logInfo(QStringLiteral("KjYexGenPptHandle"), QStringLiteral("clipboard refused to a page outside the boxes"));
    fail(ret, QStringLiteral("Page Not Allowed"));
    return false;
}

// The clipboard for a box page; the failure answer when the page is not one or there is no clipboard.
QClipboard *boxPageClipboard(const JSContextEnv &ctx, KJSVariant &ret)
{
    // The page is judged before the clipboard is touched, so a page outside the boxes is told
    // "Page Not Allowed" and never learns whether there is a clipboard.
    if (!isBoxPage(ctx, ret))
        return nullptr;
    // QGuiApplication::clipboard needs a GUI application. The cast gives null under a plain
    // QCoreApplication or without an application, and the call is then avoided.
    QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                                          : nullptr;
    if (!clipboard)
        fail(ret, QStringLiteral("EmptyClipboard"));
    return clipboard;
}
} // namespace

HRESULT KjYexGenPptHandle::getClipboardText(const JSContextEnv &ctx, const KJSArgs &, KJSVariant &ret, KJSVariant &)
{
    QClipboard *clipboard = boxPageClipboard(ctx, ret);
    if (!clipboard)
        return E_FAIL;
    KJSApiUtil::setRetVal(ret, true, QString(), clipboard->text(QClipboard::Clipboard));
    return S_OK;
}

HRESULT KjYexGenPptHandle::setClipboardText(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    QClipboard *clipboard = boxPageClipboard(ctx, ret);
    if (!clipboard)
        return E_FAIL;
    const QVariantMap map = argumentsToMap(args);
    // Without a "text" key the clipboard keeps its content and the call still succeeds; an empty
    // text, by contrast, is written.
    if (map.contains(QStringLiteral("text")))
        clipboard->setText(map.value(QStringLiteral("text")).toString(), QClipboard::Clipboard);
    KJSApiUtil::setRetVal(ret, true, QString());
    return S_OK;
}

// --- panel methods (the controller's web panel)

namespace {
// The controller's panel; the failure answer when it is gone.
IKYexAiWebWidget *panelOf(KGeneratePptController *controller, KJSVariant &ret)
{
    // A controller can be there without a panel, so panel members ask for it on each call and do
    // not keep the pointer.
    IKYexAiWebWidget *panel = controller->webWidget();
    if (!panel)
        fail(ret, QStringLiteral("No Panel"));
    return panel;
}
} // namespace

// Opens a member that is bound to a document. It declares map, docId and controller in the calling
// function and returns E_FAIL from that function when the lookup fails, so it needs parameters
// named ctx, args and ret and fits only once per scope. It ends in a complete statement and is
// written without a semicolon.
#define KYEX_RESOLVE()                                                                                             \
    QVariantMap map;                                                                                               \
    QString docId;                                                                                                 \
    KGeneratePptController *controller = nullptr;                                                                  \
    if (FAILED(resolveController(ctx, args, ret, &map, &docId, &controller)))                                     \
        return E_FAIL;

HRESULT KjYexGenPptHandle::resize(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    KYEX_RESOLVE()
    if (missing(map, "width", "Need Width Argument", ret))
        return E_FAIL;
    if (missing(map, "height", "Need Height Argument", ret))
        return E_FAIL;
    IKYexAiWebWidget *panel = panelOf(controller, ret);
    if (!panel)
        return E_FAIL;
    const bool centre = map.value(QStringLiteral("moveToCenter"), false).toBool();
    const QSize asked(map.value(QStringLiteral("width")).toInt(), map.value(QStringLiteral("height")).toInt());
    // The size asked for is first fitted to the screens. The answer below therefore reads the
    // panel's width and height back instead of repeating the page's numbers.
    panel->updatePosition(kyexpanels::panelSizeWithinScreens(asked), centre);
    succeed(ret, {{QStringLiteral("width"), panel->width()}, {QStringLiteral("height"), panel->height()}});
    return S_OK;
}

HRESULT KjYexGenPptHandle::addDragArea(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    KYEX_RESOLVE()
    if (missing(map, "dragAreas", "Need dragAreas Argument", ret))
        return E_FAIL;
    // One flag covers the whole list: a single rectangle lacking a property refuses the call, and
    // the panel keeps its former areas.
    bool valid = true;
    QList<QRect> areas;
    for (const QVariant &element : map.value(QStringLiteral("dragAreas")).toList())
        areas << readDragAreaRects(valid, element);
    if (!valid) {
        fail(ret, QStringLiteral("Rect Value Invalid (x or y or width or height property missing)"));
        return E_FAIL;
    }
    IKYexAiWebWidget *panel = panelOf(controller, ret);
    if (!panel)
        return E_FAIL;
    // Replaces the panel's areas as a whole. An empty "dragAreas" list is valid and passes an
    // empty set.
    panel->setDragAreas(areas);
    KJSApiUtil::setRetVal(ret, true, QString());
    return S_OK;
}

HRESULT KjYexGenPptHandle::setCurPageIndex(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    KYEX_RESOLVE()
    if (missing(map, "pageIndex", "Need pageIndex Argument", ret))
        return E_FAIL;
    IKYexAiWebWidget *panel = panelOf(controller, ret);
    if (!panel)
        return E_FAIL;
    // The panel uses the page's index as its border type. Success leaves ret unfilled, so only the
    // result code tells the page.
    panel->setBorderType(map.value(QStringLiteral("pageIndex")).toInt());
    return S_OK;
}

// Common body of setCefFocus, show and hide, which differ only in the panel method called. The
// method is passed as a member pointer of the interface, and a virtual method still reaches the
// panel's own override.
HRESULT KjYexGenPptHandle::panelAction(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                       void (IKYexAiWebWidget::*action)())
{
    KYEX_RESOLVE()
    IKYexAiWebWidget *panel = panelOf(controller, ret);
    if (!panel)
        return E_FAIL;
    (panel->*action)();
    return S_OK;
}

HRESULT KjYexGenPptHandle::setCefFocus(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    return panelAction(ctx, args, ret, &IKYexAiWebWidget::takeFocus);
}

HRESULT KjYexGenPptHandle::show(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    return panelAction(ctx, args, ret, &IKYexAiWebWidget::fadeIn);
}

HRESULT KjYexGenPptHandle::hide(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    return panelAction(ctx, args, ret, &IKYexAiWebWidget::makeTransparent);
}

// Answers with a "decision", either known at once or taken from a dialog. Type 0 asks about going
// back, type 1 about quitting, type 2 shows the page's own texts, and any other type is answered
// with 2. Some quit cases return success without a decision, because there is nothing to ask.
HRESULT KjYexGenPptHandle::showDlg(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &aux)
{
    // Tested before the document is resolved; otherwise an argument that is no JSON object would
    // be answered with "No Active document" instead of "Wrong Argument".
    if (args.isEmpty() || !KJSApiUtil::isJsonArgs(args, aux)) {
        fail(ret, QStringLiteral("Wrong Argument"));
        return E_FAIL;
    }
    KYEX_RESOLVE()
    static const char *const required[][2] = {{"docID", "No Active document"},
                                              {"hasContent", "No hasContent"},
                                              {"isGenStatus", "No isGenStatus"},
                                              {"index", "No Index"},
                                              {"type", "No type"}};
    for (const auto &key : required) {
        if (missing(map, key[0], key[1], ret))
            return E_FAIL;
    }
    const bool hasContent = map.value(QStringLiteral("hasContent")).toBool();
    const bool isGenStatus = map.value(QStringLiteral("isGenStatus")).toBool();
    const int index = map.value(QStringLiteral("index")).toInt();
    const int type = map.value(QStringLiteral("type")).toInt();

    // The translated button texts hold for types 0 and 1; type 2 replaces both with the page's
    // own.
    QString title, content, confirm = tr("confirm"), cancel = tr("cancel");
    int decision = -1; // -1: a dialog decides
    bool quitDialog = false;
    if (type == 0) {
        if (index == 1) {
            // Without content nothing would be cleared, so the call answers 1, the value treated
            // as a confirmation below, and no dialog opens. The texts set next are then unused.
            if (!hasContent)
                decision = 1;
            title = tr("Whether to go back");
            content = tr("After go back, the current content will be cleared.");
        } else if (index == 2) {
            title = tr("Confirm back to Outline Editor?");
            content = tr("Re-enter after editing, templates will be slightly different");
        } else {
            fail(ret, QStringLiteral("No Such Index Page"));
            return E_FAIL;
        }
    } else if (type == 1) {
        if (missing(map, "hasThemeInput", "No hasThemeInput", ret))
            return E_FAIL;
        if (missing(map, "hasFileInput", "No hasFileInput", ret))
            return E_FAIL;
        QString action;
        // On index 0 a file input outranks a theme input when the text is chosen. With neither
        // there is nothing to lose, and the call returns without a dialog or a decision.
        if (index == 0) {
            if (map.value(QStringLiteral("hasFileInput")).toBool())
                action = tr("re-enter the current function again");
            else if (map.value(QStringLiteral("hasThemeInput")).toBool())
                action = tr("re-enter the content");
            else
                return S_OK;
        } else {
            // Index 1 asks only if there is content or a generation is running. Higher indexes
            // always ask, even when hasContent is false.
            if (index == 1 && !hasContent && !isGenStatus)
                return S_OK;
            action = tr("clear content");
        }
        quitDialog = true;
        title = tr("whether to quit?");
        // While a generation runs, its own warning replaces the sentence with the action.
        // Otherwise the action fills %1, as in "you will need to clear content".
        content = isGenStatus ? tr("AI is being generated, and exiting will empty existing content")
                              : tr("After quitting, you will need to %1.").arg(action);
    } else if (type == 2) {
        static const char *const texts[][2] = {{"title", "No Title Text"},
                                               {"content", "No Content Text"},
                                               {"confirmBtnText", "No confirmBtn Text"},
                                               {"cancleBtnText", "No cancleBtn Text"}};
        // The keys are matched letter by letter, "cancleBtnText" included, so the spelling here
        // has to stay the same as the one the page sends.
        for (const auto &key : texts) {
            if (!map.contains(QString::fromLatin1(key[0]))) {
                fail(ret, QString::fromLatin1(key[1]));
                return E_FAIL;
            }
        }
        title = map.value(QStringLiteral("title")).toString();
        content = map.value(QStringLiteral("content")).toString();
        confirm = map.value(QStringLiteral("confirmBtnText")).toString();
        cancel = map.value(QStringLiteral("cancleBtnText")).toString();
    } else {
        decision = 2;
    }

    if (decision < 0) {
        IKYexAiWebWidget *panel = panelOf(controller, ret);
        if (!panel)
            return E_FAIL;
        // The dialog keeps processing events while it is open, so the box may be closed and the
        // controller destroyed meanwhile. The QPointer shows this; the raw pointer must not be
        // used before that test.
        QPointer<KGeneratePptController> alive(controller);
        decision = KYexnavimoUtilLite::createLiteContentDialog(panel, title, content, confirm, cancel, false, 0);
        if (!alive) {
            fail(ret, QStringLiteral("No Active Controller"));
            return E_FAIL;
        }
        // Only a confirmed quit stops the run; closing the dialog keeps it going.
        if (quitDialog && index == 1 && decision == 1)
            controller->getClient()->stopAllRequest();
    }
    // From here on a decision is certain. The value is created, filled and handed over, and
    // setRetVal takes the reference, so nothing is released afterwards.
    IJSONValue *value = nullptr;
    createJSONValue(&value);
    if (!value) {
        fail(ret, QString());
        return E_FAIL;
    }
    value->setInt(QStringLiteral("decision"), decision);
    KJSApiUtil::setRetVal(ret, true, QString(), value);
    return S_OK;
}

HRESULT KjYexGenPptHandle::isBlankPptPage(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    KYEX_RESOLVE()
    IKApplication *app = hostCoreApplication();
    KComPtr<IKYexApplication> yex;
    // The interfaces are held in KComPtr, so each of the early returns below releases what was
    // obtained so far.
    KComPtr<IKPresentation> presentation;
    if (!app || FAILED(app->QueryInterface(mra_iidof<IKYexApplication>(), yex.putVoid())) || !yex
        || FAILED(yex->getActivePresentation(presentation.put())) || !presentation)
        return E_FAIL;
    KComPtr<IKSlides> slides;
    if (FAILED(presentation->getSlides(slides.put())) || !slides)
        return E_FAIL;
    // While the presentation's second list holds items the page's blank state stays as it was.
    if (presentationSecondItemCount(presentation.get()) > 0)
        return S_OK;
    int count = 0;
    slides->getCount(&count);
    bool blank = count == 0;
    // No slides count as blank, and so does a single slide that isBlankSlide accepts; two or more
    // never do. A single slide that cannot be fetched counts as not blank. The collection counts
    // from 1, hence the index.
    if (count == 1) {
        KComPtr<IKSlide> first;
        blank = SUCCEEDED(slides->getItem(VARIANT::fromI4(1), first.put())) && first && isBlankSlide(first.get());
    }
    // The result is also kept in the run state, so the call does more than answer the page: it
    // sets the mode for the controller's run.
    controller->run().state().blankPageMode = blank;
    succeed(ret, {{QStringLiteral("isBlankPptPage"), blank}});
    return S_OK;
}

// ---------------------------------------------------------------- generation steps

HRESULT KjYexGenPptHandle::destroy(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    // The controller is not used again after closeBox, and no value is put into ret.
    KYEX_RESOLVE()
    controller->closeBox();
    return S_OK;
}

HRESULT KjYexGenPptHandle::getIsStartByCommand(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                               KJSVariant &)
{
    KYEX_RESOLVE()
    const QVariantMap options = controller->run().state().startOptions;
    // The run's own start options come first, then those of the document flow through the
    // companion, and an empty map if neither exists. The call therefore succeeds in each case.
    QPointer<KYexGeneratePptForWeb> web = controller->getGenPptForWeb();
    succeed(ret, !options.isEmpty() ? options : (web ? web->getIsStartByCommand() : QVariantMap()));
    return S_OK;
}

HRESULT KjYexGenPptHandle::startByCommandCallback(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &)
{
    // Accepts the page's call and does nothing: no document is looked up and ret stays unfilled.
    return S_OK;
}

HRESULT KjYexGenPptHandle::sendPptInfo(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    // None of the four fields is demanded: a missing number is passed as 0 and a missing object as
    // an empty map.
    KYEX_RESOLVE()
    controller->generateSlides(map.value(QStringLiteral("code")).toInt(), map.value(QStringLiteral("slideData")).toMap(),
                               map.value(QStringLiteral("theme")).toMap(), map.value(QStringLiteral("imageFrom")).toInt());
    return S_OK;
}

HRESULT KjYexGenPptHandle::discard(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    // The edits are undone before the controller is told of the discard. Without a companion or a
    // transaction the undo is skipped, but onDiscard still runs.
    KYEX_RESOLVE()
    if (QPointer<KYexGeneratePptForWeb> web = controller->getGenPptForWeb())
        web->undoAll();
    controller->onDiscard();
    return S_OK;
}

HRESULT KjYexGenPptHandle::report(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    KYEX_RESOLVE()
    if (!map.contains(QStringLiteral("outline"))) {
        fail(ret, QStringLiteral("No Report Content"));
        return E_FAIL;
    }
    // The key has to be there, but its text is not examined: an empty outline is passed on as
    // well.
    controller->generateAiReport(map.value(QStringLiteral("outline")).toString());
    KJSApiUtil::setRetVal(ret, true, QString());
    return S_OK;
}

HRESULT KjYexGenPptHandle::closeDocument(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    KYEX_RESOLVE()
    if (!map.contains(QStringLiteral("isDoubleConfirmed"))) {
        fail(ret, QStringLiteral("No isDoubleConfirmed"));
        return E_FAIL;
    }
    controller->confirmCloseDocument(map.value(QStringLiteral("isDoubleConfirmed")).toBool());
    return S_OK;
}

HRESULT KjYexGenPptHandle::stopGenerateSlides(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                              KJSVariant &)
{
    KYEX_RESOLVE()
    if (QPointer<KYexGeneratePptForWeb> web = controller->getGenPptForWeb()) {
        // Two separate stops: the controller first ends the slide insertion, then the document
        // flow, if there is one, is disconnected. Without a companion neither happens and the call
        // still succeeds.
        web->stopGenerateSlides();
        web->disconnectDocFeatures();
    }
    return S_OK;
}

HRESULT KjYexGenPptHandle::stopGenerateOutlines(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                                KJSVariant &)
{
    // The stop goes through the companion to the controller's stopGenerateOutline. Without a
    // companion nothing is stopped, and the page still gets success.
    KYEX_RESOLVE()
    if (QPointer<KYexGeneratePptForWeb> web = controller->getGenPptForWeb())
        web->stopGenerateOutline();
    return S_OK;
}

HRESULT KjYexGenPptHandle::notifyGenOutlineFinished(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                                    KJSVariant &)
{
    // The page's notice only sets the flag in the run state; nothing is requested or fired from
    // here, so whoever depends on it has to read the state.
    KYEX_RESOLVE()
    controller->run().state().stopped = true;
    return S_OK;
}

HRESULT KjYexGenPptHandle::sendGeneratePptInfo(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                               KJSVariant &)
{
    KYEX_RESOLVE()
    if (!map.contains(QStringLiteral("icEvent"))) {
        fail(ret, QStringLiteral("No icEvent"));
        return E_FAIL;
    }
    const int event = map.value(QStringLiteral("icEvent")).toInt();
    map.remove(QStringLiteral("docId"));
    // The event number travels as an argument of its own and is taken out of the map, which leaves
    // the map to the event's details.
    map.remove(QStringLiteral("icEvent"));
    controller->sendGeneratePptInfo(event, map);
    return S_OK;
}

HRESULT KjYexGenPptHandle::pos2PptRetry(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    // Goes through the companion to the document flow, which generates again from the outline it
    // has. The page passes nothing but the document id.
    KYEX_RESOLVE()
    if (QPointer<KYexGeneratePptForWeb> web = controller->getGenPptForWeb())
        web->retryFromPosOutline();
    return S_OK;
}

HRESULT KjYexGenPptHandle::startRetryRequest(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                             KJSVariant &)
{
    KYEX_RESOLVE()
    controller->startRetryRequest();
    return S_OK;
}

HRESULT KjYexGenPptHandle::getSlidesNum(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    KYEX_RESOLVE()
    succeed(ret, {{QStringLiteral("slidesNum"), qint64(controller->getSlidesNum())}});
    return S_OK;
}

HRESULT KjYexGenPptHandle::getSlideInfos(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    KYEX_RESOLVE()
    const QJsonObject infos = controller->requestGeneratePptx(map);
    // The whole map, "docID" included, went to the controller. An empty object is the only sign of
    // failure it gives back, so one message covers every cause.
    if (infos.isEmpty()) {
        fail(ret, QStringLiteral("No slide infos"));
        return E_FAIL;
    }
    succeed(ret, infos.toVariantMap());
    return S_OK;
}

HRESULT KjYexGenPptHandle::getCdnRequestUrl(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                            KJSVariant &)
{
    KYEX_RESOLVE()
    const QString url = map.value(QStringLiteral("url")).toString();
    const QString fileName = map.value(QStringLiteral("fileName")).toString();
    // The handler is only tested for presence, since the signing itself is static. A missing
    // handler, url or file name, or a signature that comes back empty, all lead to the same answer
    // below.
    const QString signedUrl = controller->figmaHandle<IKFigma2Ppt>() && !url.isEmpty() && !fileName.isEmpty()
        ? IKFigma2Ppt::signHandedOutResource(url, fileName)
        : QString();
    if (signedUrl.isEmpty()) {
        fail(ret, QStringLiteral("No url Or fileName Or figmaHandler"));
        return E_FAIL;
    }
    succeed(ret, {{QStringLiteral("cdnUrl"), signedUrl}});
    return S_OK;
}

HRESULT KjYexGenPptHandle::getAiFuncKey(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    KYEX_RESOLVE()
    succeed(ret, {{QStringLiteral("aiFuncKey"), controller->getAiFuncKey()}});
    return S_OK;
}

HRESULT KjYexGenPptHandle::runYexNps(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    KYEX_RESOLVE()
    controller->runYexNps();
    return S_OK;
}

HRESULT KjYexGenPptHandle::dispatch(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    if (args.isEmpty() || !KJSApiUtil::isJsonArgs(args))
        return E_FAIL;
    const QVariantMap map = argumentsToMap(args);
    // Both keys are required even when the method takes no parameters; the page then sends an
    // empty "params" object.
    if (!map.contains(QStringLiteral("method")) || !map.contains(QStringLiteral("params"))) {
        fail(ret, QStringLiteral("No Method or Params"));
        return E_FAIL;
    }
    const QString method = map.value(QStringLiteral("method")).toString();
    const QVariantMap params = map.value(QStringLiteral("params")).toMap();
    QString docId;
    // The document named in "params" goes first. Only without that key is the host's active
    // document used, so such a call depends on which document is in front at the moment.
    if (params.contains(QStringLiteral("docID"))) {
        docId = params.value(QStringLiteral("docID")).toString();
    } else if (IKApplication *app = hostCoreApplication()) {
        KComPtr<IKDocument> active;
        if (SUCCEEDED(app->getActiveDocument(active.put())) && active)
            docId = kyexpanels::documentId(active.get());
    }
    // A page that shows a box reaches only that box's document.
    QString pageDoc;
    // Compared after the fallback above, so it covers the active document too. A box page that
    // sends no "docID" is refused while another document is in front.
    if (KYexAiWebManager::instance()->pageDocId(ctx, &pageDoc) && pageDoc != docId) {
        fail(ret, QStringLiteral("No Active Controller"));
        return E_FAIL;
    }
    // Asks the web manager and gets the general controller interface, whereas resolveController
    // asks the generation manager for a KGeneratePptController.
    IYexAigcWebBoxController *controller = KYexAiWebManager::instance()->controller(docId);
    if (!controller) {
        fail(ret, QStringLiteral("No Active Controller"));
        return E_FAIL;
    }
    // callJsApi reaches only the methods the controller offers to pages.
    return controller->callJsApi(method, params, ret);
}

HRESULT KjYexGenPptHandle::getGenerateOnStartup(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                                KJSVariant &)
{
    KYEX_RESOLVE()
    IJSONValue *value = nullptr;
    createJSONValue(&value);
    if (!value) {
        fail(ret, QString());
        return E_FAIL;
    }
    const QString fileId = controller->getGenerateOnStartupFileId();
    // The file id alone decides whether the startup file counts as a cloud file; the path is not
    // consulted.
    const bool cloud = !fileId.isEmpty();
    const QString path = controller->getGenerateOnStartupFilePath();
    value->setBool(QStringLiteral("generateOnStartup"), controller->getGenerateOnStartup());
    value->setString(QStringLiteral("fileName"), QFileInfo(path).fileName());
    value->setBool(QStringLiteral("isCloudFile"), cloud);
    // A cloud file is identified to the page by "cloudFileId", so its path is withheld. Its bare
    // name is still sent as "fileName".
    value->setString(QStringLiteral("filePath"), cloud ? QString() : path);
    value->setString(QStringLiteral("cloudFileId"), fileId);
    value->setInt(QStringLiteral("groupId"), controller->getGenerateOnStartupGroupId());
    value->setInt(QStringLiteral("fileSize"), int(controller->getGenerateOnStartupFileSize()));
    KJSApiUtil::setRetVal(ret, true, QString(), value); // takes our reference
    return S_OK;
}

namespace {

// The first of the keys the map lacks, as its message; empty when it has all.
QString firstMissing(const QVariantMap &map, const QList<QPair<const char *, const char *>> &keys)
{
    // Only presence is tested, and the order of the list decides which message wins. An uploadFile
    // call lacking all three keys is answered with "Need FilePath Argument".
    for (const auto &key : keys) {
        if (!map.contains(QLatin1String(key.first)))
            return QString::fromLatin1(key.second);
    }
    return QString();
}

// Tells uploadFile which way to take: true leads to prepareInfoParams, false to openInfoParams.
// The edition settles it alone; otherwise the host must support the encrypted request and the
// domain manager must report a non-zero encrypt mode.
bool uploadsGoDirectly()
{
    if (kyexpanels::isEditionVu())
        return true;
    if (!vrx::KHostConfig::supports(QStringLiteral("V7EncryptRequest")))
        return false;
    // The cast gives null when the application is of another class, and the answer is then false,
    // like that for a mode of 0.
    auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    KDomainMgr *domains = app ? app->getDomainMgr() : nullptr;
    return domains && domains->getConfigEncryptMode() != 0;
}

} // namespace

HRESULT KjYexGenPptHandle::uploadFile(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    KYEX_RESOLVE()
    const QString missing = firstMissing(map, {{"filePath", "Need FilePath Argument"},
                                               {"store", "Need File Store Type Argument"},
                                               {"business", "Need Business Type Argument"}});
    // The local text hides the helper function of the same name, so the helper cannot be called in
    // this member.
    if (!missing.isEmpty()) {
        fail(ret, missing);
        return E_FAIL;
    }
    // Neither call below takes an argument, so the source has to be in the run state before them.
    // The types used here are 1 for a theme, 2 for an uploaded file and 3 for pasted text.
    controller->run().state().outlineSourceType = 2;
    controller->run().state().outlineSourceParams = map;
    // The box uploads only files the user chose (checked when it sends).
    if (uploadsGoDirectly())
        controller->prepareInfoParams();
    else
        controller->openInfoParams();
    return S_OK;
}

// Common body for theme and paste, which differ in source type and in the message for a missing
// "content". The whole map is stored, so further fields such as "productName" stay available to
// the run.
HRESULT KjYexGenPptHandle::requestOutlines(int sourceType, const char *contentMessage, const JSContextEnv &ctx,
                                           const KJSArgs &args, KJSVariant &ret)
{
    KYEX_RESOLVE()
    if (!map.contains(QStringLiteral("content"))) {
        fail(ret, QString::fromLatin1(contentMessage));
        return E_FAIL;
    }
    controller->run().state().outlineSourceType = sourceType;
    controller->run().state().outlineSourceParams = map;
    // Only the edition decides here; the encrypt mode that uploadFile also weighs plays no part
    // for plain text.
    if (kyexpanels::isEditionVu())
        controller->prepareInfoParams();
    else
        controller->openInfoParams();
    return S_OK;
}

HRESULT KjYexGenPptHandle::requestOutlinesFromTheme(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                                    KJSVariant &)
{
    return requestOutlines(1, "Need ThemeInfo", ctx, args, ret);
}

HRESULT KjYexGenPptHandle::requestOutlinesFromPaste(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                                    KJSVariant &)
{
    return requestOutlines(3, "No content", ctx, args, ret);
}

HRESULT KjYexGenPptHandle::requestOutlinesFromDoc(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                                  KJSVariant &)
{
    // Checks in stages: the keys that are always needed, the extra upload keys, a whole group id,
    // and the origin of the path. Only after all of them does the document go to the flow.
    KYEX_RESOLVE()
    if (!KJSApiUtil::isJsonArgs(args)) {
        fail(ret, QStringLiteral("Wrong Argument"));
        return E_FAIL;
    }
    QString missing = firstMissing(map, {{"filePath", "Need FilePath Argument"},
                                         {"isCloudFile", "Need File isCloudFile Argument"}});
    const QString path = map.value(QStringLiteral("filePath")).toString();
    const QString suffix = QFileInfo(path).suffix();
    // These keys are needed when the server converts the document or when its suffix is one of the
    // three. A file a.pdf needs them in either case, a.docx only with useServerDoc2Ppt.
    const bool uploadKeys = KYexAigcGeneratepptClient::useServerDoc2Ppt() || suffix == QLatin1String("pdf")
        || suffix == QLatin1String("otl") || suffix == QLatin1String("motl");
    // Looked at only when the two basic keys are present, so a message about these is not replaced
    // by one about an upload key.
    if (missing.isEmpty() && uploadKeys)
        missing = firstMissing(map, {{"fileId", "Need File fileId Argument"},
                                     {"groupId", "Need File groupId Argument"},
                                     {"ext", "Need File ext Argument"},
                                     {"store", "Need File store Argument"},
                                     {"productName", "Need File productName Argument"},
                                     {"intentionCode", "Need File intentionCode Argument"}});
    if (!missing.isEmpty()) {
        fail(ret, missing);
        return E_FAIL;
    }
    // The group id reaches the service as an int: never one rounded or cut
    // from another number.
    if (map.contains(QStringLiteral("groupId"))
        && !KYexPageBoundary::isOfKind(QJsonValue::fromVariant(map.value(QStringLiteral("groupId"))),
                                       KYexPageBoundary::ValueKind::Integer)) {
        // A group id of 12.5 ends here. A document that needs no upload keys may leave the field
        // out and passes.
        fail(ret, QStringLiteral("Wrong Argument"));
        return E_FAIL;
    }
    // A local document must be one the user chose, as for uploads; a cloud
    // file one that the cloud dialog or a cloud download of this run produced.
    const bool cloud = map.value(QStringLiteral("isCloudFile")).toBool();
    // The page's own "isCloudFile" selects the test, so a path has to fit the kind of file the
    // page says it is.
    if (cloud ? !KYexPageBoundary::isNotedPath(path, KYexPageBoundary::PathOrigin::CloudFile)
              : !KYexPageBoundary::isChosenOrWrittenFile(path)) {
        logInfo(QStringLiteral("KjYexGenPptHandle"), QStringLiteral("document refused: the file was not chosen by the user"));
        fail(ret, QStringLiteral("Wrong Argument"));
        return E_FAIL;
    }
    // The call only starts the work; the outline comes back later through the callback added with
    // addRequestOutlinesFromDocCallback. Without a companion nothing starts, though the call
    // succeeds.
    if (QPointer<KYexGeneratePptForWeb> web = controller->getGenPptForWeb())
        web->generateFromDocument(map);
    return S_OK;
}

HRESULT KjYexGenPptHandle::downloadCloudFile(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                             KJSVariant &)
{
    // Has to come before the document is resolved, so that an argument of the wrong form is
    // answered with "Wrong Argument" and not with "No Active document".
    if (args.isEmpty() || !KJSApiUtil::isJsonArgs(args)) {
        fail(ret, QStringLiteral("Wrong Argument"));
        return E_FAIL;
    }
    KYEX_RESOLVE()
    const QString missing =
        firstMissing(map, {{"cloudFileId", "No Cloud File ID"}, {"cloudFileName", "No Cloud File Name"}});
    if (!missing.isEmpty()) {
        fail(ret, missing);
        return E_FAIL;
    }
    // The id is joined into the download service's task argument.
    if (!KYexPageBoundary::isPlainId(map.value(QStringLiteral("cloudFileId")).toString())) {
        fail(ret, QStringLiteral("Wrong Argument"));
        return E_FAIL;
    }
    // Success means only that the request was passed on. The result reaches the page through the
    // download callback, whose connection is queued, so it arrives after this call has returned.
    if (QPointer<KYexGeneratePptForWeb> web = controller->getGenPptForWeb())
        web->downloadCloudFile(map.value(QStringLiteral("cloudFileId")).toString(),
                               map.value(QStringLiteral("cloudFileName")).toString());
    return S_OK;
}
