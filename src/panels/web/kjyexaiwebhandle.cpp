#include "panels/web/kjyexaiwebhandle.h"

#include "panels/box/iyexaigcwebboxcontroller.h"
#include "panels/web/kyexaiwebmanager.h"
#include "panels/web/kyexpagetrust.h"
#include "support/hostui/kyexpanelhost.h"
#include "core/context/kdockpanelsend.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "support/hostui/kyexjsreply.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexpageboundary.h"

#include "mralite/kjsapiutil.h"
#include "mralite/kpluginmanager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QMetaMethod>

namespace {
const char kJsSignature[] = "(QVariantMap,JSContextEnv,KJSVariant&,KJSVariant&,KJSVariant&)";

// The handle's JS methods that pages may call through dispatch.
const QSet<QString> &pageMethods()
{
    static const QSet<QString> names = {
        QStringLiteral("sendCollectInfo"),
        QStringLiteral("setClipboardText"),
        QStringLiteral("getClipboardText"),
        QStringLiteral("getCreateSessionResponseData"),
        QStringLiteral("getClientInfos"),
        QStringLiteral("openPrivacySecurityUrl"),
        QStringLiteral("openFeedbackUrl"),
        QStringLiteral("openReport"),
        QStringLiteral("getDocid"),
        QStringLiteral("getCsource"),
        QStringLiteral("showAiSetting"),
        QStringLiteral("aesEncryptBodyDataToBase64"),
        QStringLiteral("aesDecryptBase64BodyData"),
        QStringLiteral("sendThumbnailPic"),
    };
    return names;
}

using kyexjs::fail;
using Kind = KYexPageBoundary::ValueKind;

// The fields of the handle's own methods that must be of one kind (a field
// not named here is not read as anything but what the method makes of it).
const QHash<QString, QList<KYexPageBoundary::Field>> &methodFields()
{
    static const QHash<QString, QList<KYexPageBoundary::Field>> fields = {
        {QStringLiteral("sendCollectInfo"), {{QStringLiteral("icEvent"), Kind::Text, false}}},
        {QStringLiteral("setClipboardText"), {{QStringLiteral("text"), Kind::Text, false}}},
        {QStringLiteral("openFeedbackUrl"), {{QStringLiteral("AigcBoxType"), Kind::Integer, false}}},
        {QStringLiteral("getCsource"), {{QStringLiteral("intentionCode"), Kind::Text, false}}},
        {QStringLiteral("aesEncryptBodyDataToBase64"), {{QStringLiteral("content"), Kind::Text, false}}},
        {QStringLiteral("aesDecryptBase64BodyData"), {{QStringLiteral("content"), Kind::Text, false}}},
        {QStringLiteral("sendThumbnailPic"), {{QStringLiteral("data"), Kind::Array, false}}},
        // What the report plug-in is handed: the seven texts of the report.
        {QStringLiteral("openReport"),
         {{QStringLiteral("scene"), Kind::Text, false},
          {QStringLiteral("open_position"), Kind::Text, false},
          {QStringLiteral("biz_type"), Kind::Text, false},
          {QStringLiteral("comp"), Kind::Text, false},
          {QStringLiteral("ai_type"), Kind::Text, false},
          {QStringLiteral("session_id"), Kind::Text, false},
          {QStringLiteral("report_content"), Kind::Text, false}}},
    };
    return fields;
}

// The fields every call's parameters may carry.
const QList<KYexPageBoundary::Field> &commonFields()
{
    static const QList<KYexPageBoundary::Field> fields = {{QStringLiteral("docID"), Kind::Text, false}};
    return fields;
}

// A usage event's fields are texts, numbers or true/false.
QString checkUsageFields(const QJsonObject &params)
{
    for (auto it = params.begin(); it != params.end(); ++it) {
        const QJsonValue v = it.value();
        if (!v.isString() && !v.isDouble() && !v.isBool())
            return QStringLiteral("\"%1\" must be a text, a number or true or false").arg(KYexPageBoundary::forLog(it.key()));
    }
    return QString();
}

// The call {"method": text, "params": object} of dispatch and
// dispatchCallback; false (with the answer set) when it is not one.
bool readCall(const KJSArgs &args, KJSVariant &ret, QString *method, QJsonObject *params)
{
    const QJsonObject call = args.value(0).toJson().toObject();
    if (!call.contains(QStringLiteral("method")) || !call.contains(QStringLiteral("params"))) {
        fail(ret, QStringLiteral("No Method or Params"));
        return false;
    }
    QString error = KYexPageBoundary::checkFields(call, {{QStringLiteral("method"), Kind::Text, true},
                                                         {QStringLiteral("params"), Kind::Object, true}});
    if (error.isEmpty())
        error = KYexPageBoundary::checkFields(call.value(QStringLiteral("params")).toObject(), commonFields());
    if (!error.isEmpty()) {
        fail(ret, error);
        return false;
    }
    *method = call.value(QStringLiteral("method")).toString();
    *params = call.value(QStringLiteral("params")).toObject();
    return true;
}

void ok(KJSVariant &ret, const QVariantMap &data)
{
    KJSApiUtil::setRetVal(ret, true, QString(), KJSApiUtil::variantMapToV8JsonValue(data));
}

void ok(KJSVariant &ret)
{
    KJSApiUtil::setRetVal(ret, true, QString());
}

bool registerTypes()
{
    qRegisterMetaType<JSContextEnv>("JSContextEnv");
    qRegisterMetaType<KJSVariant>("KJSVariant");
    qRegisterMetaType<HRESULT>("HRESULT");
    return true;
}
} // namespace

KjYexAiWebHandle *KjYexAiWebHandle::instance()
{
    static KjYexAiWebHandle *handle = new KjYexAiWebHandle;
    return handle;
}

KjYexAiWebHandle::KjYexAiWebHandle()
{
    static const bool registered = registerTypes();
    Q_UNUSED(registered);
}

KjYexAiWebHandle::~KjYexAiWebHandle() = default;

void KjYexAiWebHandle::setEventHub(KJSEventHub *hub)
{
    if (!m_eventHub)
        m_eventHub = hub;
}

bool KjYexAiWebHandle::isCallbackAdded() const
{
    return m_callbackAdded;
}

bool KjYexAiWebHandle::isCallbackAdded(const QString &eventName) const
{
    return m_registeredNames.value(eventName) > 0;
}

bool KjYexAiWebHandle::isProgramEventName(const QString &eventName) const
{
    if (m_firedNames.contains(eventName) || m_registeredNames.contains(eventName))
        return true;
    static const QStringList bases = {QStringLiteral("yex_aiweb_"), QStringLiteral("aiReferenceClosed"),
                                      QStringLiteral("setReferenceContent")};
    for (const QString &b : bases) {
        if (eventName.startsWith(b))
            return true;
    }
    return false;
}

bool KjYexAiWebHandle::targetDocument(const JSContextEnv &ctx, const QVariantMap &args, bool allowUnbound,
                                      QString *docId) const
{
    QString own;
    const bool bound = KYexAiWebManager::instance()->pageDocId(ctx, &own);
    if (args.contains(QStringLiteral("docID"))) {
        const QString asked = args.value(QStringLiteral("docID")).toString();
        if (bound && asked != own)
            return false; // a page reaches only its own document
        if (!bound && !allowUnbound)
            return false;
        // A page of no box (the reference panel) speaks for the document
        // the user works in now, never for one it names.
        QString active;
        if (!bound && (!kyexpanels::activeDocumentId(&active) || asked != active))
            return false;
        *docId = asked;
        return true;
    }
    if (bound) {
        *docId = own;
        return true;
    }
    if (!allowUnbound)
        return false;
    return kyexpanels::activeDocumentId(docId);
}

void KjYexAiWebHandle::fireToDocument(const QString &eventName, const QString &docId, const KJSArgs &values)
{
    if (!m_eventHub)
        return;
    m_firedNames.insert(eventName);
    for (int browser : KYexAiWebManager::instance()->pagesOf(docId)) {
        // A view that now shows a page of elsewhere gets none of the document's events.
        if (kyexpagetrust::mayHoldBridge(kyexpagetrust::callerUrl(JSContextEnv{browser, 0})))
            m_eventHub->fire(eventName, JSContextEnv{browser, -1}, values);
    }
}

HRESULT KjYexAiWebHandle::dispatch(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &ex)
{
    if (!KJSApiUtil::isJsonArgs(args))
        return E_FAIL;
    // The calling frame's current address decides, for the handle's own
    // methods and for the box's alike (before anything of the call is read).
    const QString named = args[0].toJson().toObject().value(QStringLiteral("method")).toString();
    if (!kyexpagetrust::admitPage(ctx, named, ret))
        return E_FAIL;
    QString method;
    QJsonObject fields;
    if (!readCall(args, ret, &method, &fields))
        return E_FAIL;
    // Every field the method reads is of its kind, else nothing is done.
    QString error = KYexPageBoundary::checkFields(fields, methodFields().value(method));
    if (error.isEmpty() && method == QLatin1String("sendCollectInfo"))
        error = checkUsageFields(fields);
    if (!error.isEmpty()) {
        fail(ret, error);
        return E_FAIL;
    }
    const QVariantMap params = fields.toVariantMap();

    if (pageMethods().contains(method)) {
        const QByteArray signature = QMetaObject::normalizedSignature((method.toLatin1() + kJsSignature).constData());
        const int index = metaObject()->indexOfMethod(signature.constData());
        if (index >= 0 && metaObject()->method(index).methodType() == QMetaMethod::Method) {
            KJSVariant second = args.size() > 1 ? args[1] : KJSVariant();
            HRESULT hr = E_FAIL;
            const bool ran = QMetaObject::invokeMethod(
                this, method.toLatin1().constData(), Qt::DirectConnection, Q_RETURN_ARG(HRESULT, hr),
                Q_ARG(QVariantMap, params), Q_ARG(JSContextEnv, ctx), Q_ARG(KJSVariant &, ret),
                Q_ARG(KJSVariant &, second), Q_ARG(KJSVariant &, ex));
            return ran ? hr : E_FAIL;
        }
    }

    QString docId;
    IYexAigcWebBoxController *controller = nullptr;
    if (targetDocument(ctx, params, false, &docId))
        controller = KYexAiWebManager::instance()->controller(docId);
    if (!controller) {
        fail(ret, QStringLiteral("No Active Controller"));
        return E_FAIL;
    }
    return controller->callJsApi(method, params, ret);
}

HRESULT KjYexAiWebHandle::dispatchCallback(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                           KJSVariant &ex)
{
    if (args.size() < 2 || !KJSApiUtil::isJsonArgs(args))
        return E_FAIL;
    QString method;
    QJsonObject fields;
    if (!readCall(args, ret, &method, &fields))
        return E_FAIL;
    const QString error = KYexPageBoundary::checkFields(fields, {{QStringLiteral("eventName"), Kind::Text, false}});
    if (!error.isEmpty()) {
        fail(ret, error);
        return E_FAIL;
    }
    const QVariantMap params = fields.toVariantMap();
    if (method == QLatin1String("add"))
        return addCallback(params, args[1], ctx, ret, ex);
    if (method == QLatin1String("remove"))
        return removeCallback(params, args[1], ctx, ret, ex);
    fail(ret, QStringLiteral("Invalid method"));
    return E_FAIL;
}

HRESULT KjYexAiWebHandle::addCallback(QVariantMap params, KJSVariant callback, JSContextEnv ctx, KJSVariant &ret,
                                      KJSVariant &ex)
{
    return changeCallback(true, params, callback, ctx, ret, ex);
}

HRESULT KjYexAiWebHandle::removeCallback(QVariantMap params, KJSVariant callback, JSContextEnv ctx, KJSVariant &ret,
                                         KJSVariant &ex)
{
    return changeCallback(false, params, callback, ctx, ret, ex);
}

HRESULT KjYexAiWebHandle::changeCallback(bool add, const QVariantMap &params, const KJSVariant &callback,
                                         const JSContextEnv &ctx, KJSVariant &ret, KJSVariant &ex)
{
    if (!params.contains(QStringLiteral("eventName"))) {
        fail(ret, QStringLiteral("Need EventName"));
        return E_FAIL;
    }
    QString name = params.value(QStringLiteral("eventName")).toString();
    if (params.contains(QStringLiteral("docID"))) {
        QString id;
        if (!targetDocument(ctx, params, false, &id) || !KYexAiWebManager::instance()->controller(id)) {
            fail(ret, QStringLiteral("No Active Controller"));
            return E_FAIL;
        }
        name += id;
    } else {
        // Without "docID" a name is the page's own: never one under which
        // another document's pages hear their events.
        QString own;
        KYexAiWebManager::instance()->pageDocId(ctx, &own);
        for (const QString &doc : KYexAiWebManager::instance()->documentIds()) {
            if (!doc.isEmpty() && doc != own && name.endsWith(doc)) {
                fail(ret, QStringLiteral("No Active Controller"));
                return E_FAIL;
            }
        }
    }
    if (name.isEmpty()) {
        fail(ret, QStringLiteral("Need EventName"));
        return E_FAIL;
    }
    if (!m_eventHub)
        return E_FAIL;
    if (add) {
        const HRESULT hr = m_eventHub->addListener(name, ctx, callback, ex);
        if (hr == S_OK) {
            m_callbackAdded = true;
            ++m_registeredNames[name];
        }
        return hr;
    }
    const HRESULT hr = m_eventHub->removeListener(name, ctx, callback, ex);
    if (hr == S_OK) {
        auto it = m_registeredNames.find(name);
        if (it != m_registeredNames.end() && --it.value() <= 0)
            it.value() = 0;
    }
    return hr;
}

void KjYexAiWebHandle::onReceiveControllJsApiEvent(const QString &eventName, const QVariantMap &data)
{
    if (!m_eventHub)
        return;
    const KJSArgs values = {KJSVariant(QJsonValue(KJSApiUtil::convertQVariantMapToJsonString(data)))};
    auto *controller = qobject_cast<IYexAigcWebBoxController *>(sender());
    if (!controller) {
        // Not from a controller connection: the name carries no document.
        return;
    }
    fireToDocument(eventName, controller->docId(), values);
}

HRESULT KjYexAiWebHandle::aiReferenceClosed(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    if (!KJSApiUtil::isJsonArgs(args))
        return E_FAIL;
    const QVariantMap map = KJSApiUtil::v8JsonValueToQVariantMap(args[0]);
    KYexPageBoundary::logPageValue(QStringLiteral("KjYexAiWebHandle::aiReferenceClosed"), args[0].toJson());
    const QString error = KYexPageBoundary::checkFields(args[0].toJson().toObject(), commonFields());
    if (!error.isEmpty()) {
        fail(ret, error);
        return E_FAIL;
    }
    QString id;
    if (!targetDocument(ctx, map, true, &id) || !m_eventHub)
        return E_FAIL;
    fireToDocument(QStringLiteral("aiReferenceClosed") + id, id,
                   {KJSVariant(QJsonValue(QStringLiteral("aiReferenceClosed")))});
    return S_OK;
}

HRESULT KjYexAiWebHandle::setReferenceContent(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                              KJSVariant &)
{
    if (!KJSApiUtil::isJsonArgs(args))
        return E_FAIL;
    const QVariantMap map = KJSApiUtil::v8JsonValueToQVariantMap(args[0]);
    KYexPageBoundary::logPageValue(QStringLiteral("KjYexAiWebHandle::setReferenceContent"), args[0].toJson());
    if (!map.contains(QStringLiteral("refs"))) {
        fail(ret, QStringLiteral("No refs"));
        return E_FAIL;
    }
    const QJsonObject given = args[0].toJson().toObject();
    QString error = KYexPageBoundary::checkFields(given, {{QStringLiteral("refs"), Kind::Object, true},
                                                          {QStringLiteral("extendData"), Kind::Object, false}});
    if (error.isEmpty())
        error = KYexPageBoundary::checkFields(given.value(QStringLiteral("extendData")).toObject(), commonFields());
    if (!error.isEmpty()) {
        fail(ret, error);
        return E_FAIL;
    }
    QVariantMap target;
    if (map.contains(QStringLiteral("extendData"))) {
        const QJsonObject extend = QJsonObject::fromVariantMap(map.value(QStringLiteral("extendData")).toMap());
        target.insert(QStringLiteral("docID"), extend.value(QStringLiteral("docID")).toString());
    }
    QString id;
    if (!targetDocument(ctx, target, true, &id) || !m_eventHub)
        return E_FAIL;
    const QJsonObject refs = QJsonObject::fromVariantMap(map.value(QStringLiteral("refs")).toMap());
    fireToDocument(QStringLiteral("setReferenceContent") + id, id,
                   {KJSVariant(QJsonValue(KJSApiUtil::convertQJsonObjectToJsonString(refs)))});
    return S_OK;
}

HRESULT KjYexAiWebHandle::showToastTip(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &)
{
    QString activeId;
    if (!kyexpanels::activeDocumentId(&activeId) || !KJSApiUtil::isJsonArgs(args))
        return E_FAIL;
    QVariantMap map = KJSApiUtil::v8JsonValueToQVariantMap(args[0]);
    // The toast goes to the calling page's own box; a page of no box reaches none.
    QString docId;
    IYexAigcWebBoxController *controller = nullptr;
    if (KYexAiWebManager::instance()->pageDocId(ctx, &docId))
        controller = KYexAiWebManager::instance()->controller(docId);
    if (!controller) {
        fail(ret, QStringLiteral("No Active Controller"));
        return E_FAIL;
    }
    if (!map.contains(QStringLiteral("messageType")))
        map.insert(QStringLiteral("messageType"), QVariant());
    const int messageType = map.value(QStringLiteral("messageType")).toInt();
    int iconType = 0;
    switch (messageType) {
    case 1: iconType = 1; break;
    case 2: iconType = 3; break;
    case 3: iconType = 2; break;
    case 4: iconType = 5; break;
    default: iconType = 0; break;
    }
    map.insert(QStringLiteral("iconType"), iconType);
    if (map.contains(QStringLiteral("isAutoHide")))
        map.insert(QStringLiteral("autoHide"), map.value(QStringLiteral("isAutoHide")));
    // The page hears whether the box showed its toast, and why not.
    return controller->callJsApi(QStringLiteral("showAiToast"), map, ret);
}

HRESULT KjYexAiWebHandle::getSessLocalFileId(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                             KJSVariant &)
{
    if (!kyexpagetrust::admitPage(ctx, QStringLiteral("getSessLocalFileId"), ret))
        return E_FAIL;
    if (!KJSApiUtil::isJsonArgs(args))
        return E_FAIL;
    KYexPageBoundary::logPageValue(QStringLiteral("KjYexAiWebHandle::getSessLocalFileId"), args[0].toJson());
    QString id;
    if (!kyexpanels::activeDocumentId(&id))
        return S_FALSE;
    ok(ret, {{QStringLiteral("icv"), id}, {QStringLiteral("filePath"), kyexpanels::activeDocumentFullPath()}});
    return S_OK;
}

HRESULT KjYexAiWebHandle::sendCollectInfo(QVariantMap params, JSContextEnv, KJSVariant &ret, KJSVariant &, KJSVariant &)
{
    if (!params.contains(QStringLiteral("icEvent"))) {
        fail(ret, QStringLiteral("icEvent is nullptr"));
        return E_FAIL;
    }
    const QString name = params.take(QStringLiteral("icEvent")).toString();
    QHash<QString, QString> fields;
    for (auto it = params.begin(); it != params.end(); ++it)
        fields.insert(it.key(), it.value().toString());
    kyexpanels::postUsageEvent(name, fields);
    return S_OK;
}

HRESULT KjYexAiWebHandle::setClipboardText(QVariantMap params, JSContextEnv, KJSVariant &ret, KJSVariant &, KJSVariant &)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        fail(ret, QStringLiteral("EmptyClipboard"));
        return E_FAIL;
    }
    if (params.contains(QStringLiteral("text")))
        clipboard->setText(params.value(QStringLiteral("text")).toString());
    return S_OK;
}

HRESULT KjYexAiWebHandle::getClipboardText(QVariantMap, JSContextEnv, KJSVariant &ret, KJSVariant &, KJSVariant &)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        fail(ret, QStringLiteral("EmptyClipboard"));
        return E_FAIL;
    }
    KJSApiUtil::setRetVal(ret, true, QString(), clipboard->text());
    return S_OK;
}

HRESULT KjYexAiWebHandle::getCreateSessionResponseData(QVariantMap, JSContextEnv, KJSVariant &ret, KJSVariant &,
                                                       KJSVariant &)
{
    const KComPtr<IKDocument> doc = kyexpanels::activeDocument();
    if (!doc) {
        fail(ret, QStringLiteral("No Active document"));
        return E_FAIL;
    }
    ok(ret, kyexpanels::clientInfoJson(doc.get()).toVariantMap());
    return S_OK;
}

HRESULT KjYexAiWebHandle::getClientInfos(QVariantMap, JSContextEnv, KJSVariant &ret, KJSVariant &, KJSVariant &)
{
    ok(ret, kyexpanels::clientInfos());
    return S_OK;
}

HRESULT KjYexAiWebHandle::openPrivacySecurityUrl(QVariantMap, JSContextEnv, KJSVariant &ret, KJSVariant &, KJSVariant &)
{
    KYexnavimoUtilLite::openPrivacyPolicyPage();
    ok(ret);
    return S_OK;
}

int KjYexAiWebHandle::feedbackCommandId(int boxType)
{
    static const QMap<int, int> table = {
        {1, 1000201}, {2, 1000240}, {3, 1000239}, {4, 1000204}, {5, 1000245},
    };
    return table.value(boxType, 0);
}

HRESULT KjYexAiWebHandle::openFeedbackUrl(QVariantMap params, JSContextEnv, KJSVariant &ret, KJSVariant &, KJSVariant &)
{
    if (!params.contains(QStringLiteral("AigcBoxType"))) {
        fail(ret, QStringLiteral("No AigcBoxType"));
        return E_FAIL;
    }
    kyexpanels::openFeedbackPage(feedbackCommandId(params.value(QStringLiteral("AigcBoxType")).toInt()));
    ok(ret);
    return S_OK;
}

HRESULT KjYexAiWebHandle::openReport(QVariantMap params, JSContextEnv, KJSVariant &ret, KJSVariant &, KJSVariant &)
{
    static const QStringList required = {QStringLiteral("scene"),      QStringLiteral("open_position"),
                                         QStringLiteral("biz_type"),   QStringLiteral("comp"),
                                         QStringLiteral("ai_type"),    QStringLiteral("session_id"),
                                         QStringLiteral("report_content")};
    for (const QString &key : required) {
        if (!params.contains(key)) {
            fail(ret, QStringLiteral("Check following necessary params: scene,\t\t\topen_position, biz_type, comp, "
                                     "ai_type, session_id, report_content"));
            return E_FAIL;
        }
    }
    KPluginManager *manager = KPluginManager::getInstance();
    if (!manager)
        return E_FAIL;
    manager->runPlugin(QStringLiteral("dazirezozeza"), {{QStringLiteral("RunningParams"), params}});
    return S_OK;
}

HRESULT KjYexAiWebHandle::getDocid(QVariantMap, JSContextEnv, KJSVariant &ret, KJSVariant &, KJSVariant &)
{
    QString id;
    if (!kyexpanels::activeDocumentId(&id)) {
        fail(ret, QStringLiteral("No Active document"));
        return E_FAIL;
    }
    ok(ret, {{QStringLiteral("id"), id}});
    return S_OK;
}

HRESULT KjYexAiWebHandle::getCsource(QVariantMap params, JSContextEnv, KJSVariant &ret, KJSVariant &, KJSVariant &)
{
    if (!params.contains(QStringLiteral("intentionCode"))) {
        fail(ret, QStringLiteral("intentionCode is nullptr"));
        return E_FAIL;
    }
    ok(ret, {{QStringLiteral("csource"), kyexpanels::csource(params.value(QStringLiteral("intentionCode")).toString())}});
    return S_OK;
}

HRESULT KjYexAiWebHandle::showAiSetting(QVariantMap, JSContextEnv, KJSVariant &ret, KJSVariant &, KJSVariant &)
{
    if (!KYexnavimoUtilLite::openAISettingWidget(QStringLiteral("toolbar"))) {
        fail(ret, QStringLiteral("deruduvoriruzovo return false"));
        return E_FAIL;
    }
    return S_OK;
}

HRESULT KjYexAiWebHandle::aesEncryptBodyDataToBase64(QVariantMap params, JSContextEnv, KJSVariant &ret, KJSVariant &,
                                                     KJSVariant &)
{
    if (!params.contains(QStringLiteral("content"))) {
        fail(ret, QStringLiteral("need content!"));
        return E_FAIL;
    }
    const QByteArray out = kyexpanels::encryptBody(params.value(QStringLiteral("content")).toString().toUtf8());
    ok(ret, {{QStringLiteral("content"), QString::fromUtf8(out)}});
    return S_OK;
}

HRESULT KjYexAiWebHandle::aesDecryptBase64BodyData(QVariantMap params, JSContextEnv, KJSVariant &ret, KJSVariant &,
                                                   KJSVariant &)
{
    if (!params.contains(QStringLiteral("content"))) {
        fail(ret, QStringLiteral("need content!"));
        return E_FAIL;
    }
    const QByteArray out = kyexpanels::decryptBody(params.value(QStringLiteral("content")).toString().toUtf8());
    ok(ret, {{QStringLiteral("content"), QString::fromUtf8(out)}});
    return S_OK;
}

HRESULT KjYexAiWebHandle::sendThumbnailPic(QVariantMap params, JSContextEnv ctx, KJSVariant &ret, KJSVariant &,
                                           KJSVariant &)
{
    if (!params.contains(QStringLiteral("data"))) {
        fail(ret, QStringLiteral("need content!"));
        return E_FAIL;
    }
    // Only the calling page's own document (a page of no document reaches none).
    QString docId;
    IYexAigcWebBoxController *controller = nullptr;
    if (targetDocument(ctx, params, false, &docId))
        controller = KYexAiWebManager::instance()->controller(docId);
    const QVariantList list = params.value(QStringLiteral("data")).toList();
    if (list.isEmpty())
        return S_OK;
    // A page of no box has no task to tell the dock about: nothing is sent,
    // and the page hears so.
    if (!controller) {
        fail(ret, QStringLiteral("No Active Controller"));
        return E_FAIL;
    }
    const QString error = KYexPageBoundary::checkFields(QJsonObject::fromVariantMap(list.first().toMap()),
                                                        {{QStringLiteral("thumb_url"), Kind::Text, true}});
    if (!list.first().canConvert<QVariantMap>() || !error.isEmpty()) {
        fail(ret, error.isEmpty() ? QStringLiteral("\"data\" must hold objects") : error);
        return E_FAIL;
    }
    const QString picture = list.first().toMap().value(QStringLiteral("thumb_url")).toString();
    const QVariantMap start = controller->osmariParams();
    if (start.isEmpty())
        return E_FAIL;
    QJsonObject message;
    message.insert(QStringLiteral("messageId"), start.value(QStringLiteral("messageId")).toString());
    message.insert(QStringLiteral("picPath"), picture);
    message.insert(QStringLiteral("method"), QStringLiteral("sendThumbnailPic"));
    KYexnavimoUtilLite::sendOsmariDockMessage(
        message, QJsonObject::fromVariantMap(start.value(QStringLiteral("basic_info")).toMap()),
        start.value(QStringLiteral("task_id")).toString());
    return S_OK;
}
