#include "panels/instructions/kyexaigcinstructionmanager.h"

#include "panels/instructions/kyexinstructionhelper.h"
#include "support/hostui/kyexpanelhost.h"
#include "core/records/knavimoreplymsg.h"
#include "core/records/knavimorequestmsg.h"
#include "core/sdk/yexaigcproxy.h"
#include "transport/shared/kserviceerrorcode.h"

#include "mra/mradocument.h"
#include "mralite/kjsapiutil.h"
#include "mralite/kpluginloader.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kzepextentionapimgr.h"

namespace {
const char kPlugin[] = "kwebzepinstructioncenter";
const QStringList &testEvents()
{
    static const QStringList names = {QStringLiteral("event.zepaigc.testcmdaireply"),
                                      QStringLiteral("event.zepaigc.testcmdfinished"),
                                      QStringLiteral("event.zepaigc.testcmderror")};
    return names;
}
} // namespace

KInstructionManagerControl::KInstructionManagerControl(IKDocument *doc) : IYexAigcBoxController(doc)
{
    m_boxType = GenerateText;
}

void KInstructionManagerControl::restartSession(const QString &sessionId)
{
    IYexAigcBoxController::restartSession(sessionId);
    emit sigCreateSuccess();
    // The waiting request goes out once, with the session that came.
    if (m_hasPending) {
        m_hasPending = false;
        const QJsonObject request = m_pendingRequest;
        m_pendingRequest = QJsonObject();
        if (m_aigcProxy && m_pendingReceiver) {
            QString id;
            m_aigcProxy->sendCompletionMsg(id, request, m_pendingReceiver, m_pendingSlot, QJsonObject());
        }
    }
}

QString KInstructionManagerControl::sendRequest(const QJsonObject &request, QObject *receiver,
                                                const QString &slotName, bool *queued)
{
    if (queued)
        *queued = false;
    if (!m_aigcProxy)
        return QString();
    if (!m_sessionPending) {
        QString id;
        m_aigcProxy->sendCompletionMsg(id, request, receiver, slotName, QJsonObject());
        return id;
    }
    m_pendingRequest = request;
    m_pendingReceiver = receiver;
    m_pendingSlot = slotName;
    m_hasPending = true;
    if (queued)
        *queued = true;
    return QString();
}

KYexAigcInstructionManager *KYexAigcInstructionManager::instance()
{
    static KYexAigcInstructionManager *manager = new KYexAigcInstructionManager;
    return manager;
}

KYexAigcInstructionManager::KYexAigcInstructionManager()
{
    knavimo::registerIpcTypes();
    KYexInstructionHelper *helper = KYexInstructionHelper::instance();
    connect(helper, &KYexInstructionHelper::sigInstructionRequestSuccess, this,
            &KYexAigcInstructionManager::sigInstructionRequestSuccess);
    connect(helper, &KYexInstructionHelper::sigUpdateCollectInstruction, this,
            &KYexAigcInstructionManager::sigUpdateCollectInstruction);
    m_pluginLoader = new KPluginLoader(this, QLatin1String(kPlugin), QString());
    m_pluginLoader->load(1);
}

namespace {
KYexAigcInstructionManager::PageObjectFactory g_pageObjectFactory = nullptr;
} // namespace

void KYexAigcInstructionManager::setPageObjectFactory(PageObjectFactory factory)
{
    g_pageObjectFactory = factory;
}

void KYexAigcInstructionManager::registerJsExtension()
{
    static const bool registered = [] {
        // Offered only to the browsers of the instruction centre.
        if (g_pageObjectFactory)
            KZepExtentionAPIMgr::getInstance()->registerExtentionObject(
                QStringLiteral("ZepAIGC"), g_pageObjectFactory,
                mralite::getDefaultBrowsersGroup(QLatin1String(kPlugin)));
        return true;
    }();
    Q_UNUSED(registered);
    if (m_pluginLoader->isLoaded()) {
        if (KPluginManager *plugins = KPluginManager::getInstance())
            plugins->runPlugin(QLatin1String(kPlugin), QVariantMap());
    }
}

void KYexAigcInstructionManager::searchInstruction(QObject *receiver, const QString &keyword, const QString &slotName)
{
    KYexInstructionHelper::instance()->searchInstruction(receiver, keyword, slotName);
}

void KYexAigcInstructionManager::updateCollectInstruction()
{
    KYexInstructionHelper::instance()->doRequestUpdateCollectInstruction();
}

void KYexAigcInstructionManager::cancelInstructionSearch(QObject *receiver)
{
    KYexInstructionHelper::instance()->cancelSearchInstruction(receiver);
}

QJsonArray KYexAigcInstructionManager::instructionToJson(const QString &itemContent)
{
    return KYexInstructionHelper::instance()->parseInstructionContent(itemContent);
}

const QMap<QString, InstructionData> *KYexAigcInstructionManager::presetInstructions()
{
    return &KYexInstructionHelper::instance()->presetInstructions();
}

InstructionData KYexAigcInstructionManager::parseInstruction(const QJsonObject &item)
{
    return KYexInstructionHelper::instance()->parseInstructionItem(item);
}

void KYexAigcInstructionManager::setJsObjectHandle(KJSEventHub *hub)
{
    m_jsApiEvent = hub;
}

HRESULT KYexAigcInstructionManager::addTestCmdListener(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret)
{
    if (!m_jsApiEvent)
        return removeTestCmdListener(ctx, args, ret);
    if (args.isEmpty() || !args[0].isFunction())
        return S_FALSE;
    KComPtr<IKDocument> doc = kyexpanels::requestDocument();
    if (!doc)
        return S_FALSE; // nothing registered: the page may try again
    if (!m_controls.contains(doc.get())) {
        auto *control = new KInstructionManagerControl(doc.get());
        connect(control, &IYexAigcBoxController::destroy, this, &KYexAigcInstructionManager::controlDestroy);
        control->openWithParams(QVariantMap());
        control->openInfoParams();
        m_controls.insert(doc.get(), control);
    }
    KJSVariant ex;
    for (const QString &name : testEvents())
        m_jsApiEvent->addListener(name, ctx, args[0], ex);
    KJSApiUtil::setRetCode(ret, -1, QString());
    return S_OK;
}

HRESULT KYexAigcInstructionManager::removeTestCmdListener(const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret)
{
    if (!m_jsApiEvent) {
        KJSApiUtil::setRetVal(ret, false, QStringLiteral("m_jsApiEvent is null"));
        return S_FALSE;
    }
    KJSVariant ex;
    const KJSVariant callback = args.isEmpty() ? KJSVariant() : args[0];
    for (const QString &name : testEvents())
        m_jsApiEvent->removeListener(name, ctx, callback, ex);
    KJSApiUtil::setRetCode(ret, -1, QString());
    return S_OK;
}

HRESULT KYexAigcInstructionManager::testCmd(const JSContextEnv &, const KJSArgs &args, KJSVariant &ret)
{
    const QString question = args.isEmpty() ? QString() : args[0].toString();
    if (question.isEmpty())
        return S_FALSE;
    KComPtr<IKDocument> doc = kyexpanels::requestDocument();
    KInstructionManagerControl *control = doc ? m_controls.value(doc.get()) : nullptr;
    if (!control)
        return S_FALSE;
    const QVariantMap params{{QStringLiteral("require"), question}};
    KNavimoRequestMsg msg(params);
    msg.setStream(true);
    msg.setFunctionCode(QStringLiteral("yex_generate_text_commandcenter"));
    msg.setFunctionParameters(params);
    bool queued = false;
    const QString id = control->sendRequest(msg.toJson(), this, QStringLiteral("onResponseContentResult"), &queued);
    if (id.isEmpty() && !queued) {
        KJSApiUtil::setRetCode(ret, -1, QStringLiteral("request not sent"));
        return S_FALSE;
    }
    KJSApiUtil::setRetCode(ret, -1, QString());
    return S_OK;
}

void KYexAigcInstructionManager::onResponseContentResult(const QString &, const knavimo::KNavimoIpcResult &result)
{
    const KNavimoReplyMsg reply(result, false);
    QString name;
    QString content;
    switch (reply.replyStatus()) {
    case ReplyStatusFinished:
        content = reply.msgBody().value(QStringLiteral("message")).toMap().value(QStringLiteral("content")).toString();
        name = QStringLiteral("event.zepaigc.testcmdfinished");
        break;
    case ReplyStatusProcess:
        if (reply.msgBody().isEmpty())
            return;
        content = reply.msgBody().value(QStringLiteral("message")).toMap().value(QStringLiteral("content")).toString();
        name = QStringLiteral("event.zepaigc.testcmdaireply");
        break;
    case ReplyStatusError:
        name = QStringLiteral("event.zepaigc.testcmderror");
        if (KServiceErrorCode::plainText(result.resultMap) == QString::number(servicecode::Unparsable))
            content = QStringLiteral("audit_no_pass");
        break;
    default:
        break;
    }
    if (!m_jsApiEvent)
        return;
    const QVariantMap payload{{QStringLiteral("event"), name}, {QStringLiteral("content"), content}};
    m_jsApiEvent->fire(name, JSContextEnv::allPages(), {KJSApiUtil::ConvertQVariantToJSVariant(payload)});
}

void KYexAigcInstructionManager::controlDestroy(IKDocument *doc, YexAigcBoxType)
{
    auto it = m_controls.find(doc);
    if (it == m_controls.end())
        return;
    KInstructionManagerControl *control = it.value();
    m_controls.erase(it);
    control->deleteLater();
}
