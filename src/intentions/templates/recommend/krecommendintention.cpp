#include "intentions/templates/recommend/krecommendintention.h"

#include "core/entry/kyexnavimo.h"
#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kxapplication.h"
#include "support/hostui/kyexpanelhost.h"
#include "transport/shared/kyexidentifiers.h"
#include "usage/kyexnavimoinfocollect.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QUuid>

namespace {
QString md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString eventSuffix(int kind)
{
    switch (kind) {
    case RecommendEventClick: return QStringLiteral("_click");
    case RecommendEventDisplay: return QStringLiteral("_display");
    case RecommendEventLoad: return QStringLiteral("_load");
    case RecommendEventStay: return QStringLiteral("_stay");
    default: return QString();
    }
}
} // namespace

KRecommendIntention::KRecommendIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : IIntention(intentionCode, navimo, parent)
{
    KxApplication *app = KxApplication::instance();
    KxMainWindow *window = app ? app->currentMainWindow() : nullptr;
    KCommands *commands = window ? window->commands() : nullptr;
    if (commands)
        m_fenroBridge = commands->command(QStringLiteral("FenroNavimoBridge"));
    m_entryId = newUuidString();
    m_trackId = newUuidString();
    m_createdMs = QDateTime::currentMSecsSinceEpoch();
}

QString KRecommendIntention::searchId(const QString &bubbleId) const
{
    return md5Hex(m_entryId + bubbleId);
}

QString KRecommendIntention::resourceUuid(const QString &key)
{
    return md5Hex(key);
}

// ---- sending a request

void KRecommendIntention::handleRequest(const knavimo::KNavimoIpcResult &request)
{
    m_questionText = request.resultMap.value(QStringLiteral("msg_content")).toString();
    if (m_infoCollect) {
        m_infoCollect->requestEntry =
            m_intentionCode + (m_questionText.isEmpty() ? QStringLiteral("_recommend") : QStringLiteral("_search"));
        m_infoCollect->requestContent = m_questionText;
    }
    KNavimoRequestMsg message = buildRequest(completeIpcResultMap(request));

    KNavimoReplyMsg reply(request, false);
    reply.setNeedStopButton(true);
    sendGeneratingReply(reply);
    m_requestPhase = 1;

    const QString source = QStringLiteral("request") + requestSourceName(QString());
    m_requestSources.insert(m_bubbleId, source);
    setRequestFields(source);
    sendRequest(message);
    m_requestStartMs = QDateTime::currentMSecsSinceEpoch();
}

bool KRecommendIntention::handleMethodMessage(const QVariantMap &message)
{
    if (!message.value(QStringLiteral("method")).toString().isEmpty())
        return false;
    if (m_stopped) {
        // The assistant replaces the current intention (this one) by a new
        // intention of the code, which takes the request.
        QVariantMap request = message;
        request.insert(QStringLiteral("function_code"), m_intentionCode);
        if (request.value(QStringLiteral("chat_sess_id")).toString().isEmpty())
            request.insert(QStringLiteral("chat_sess_id"), chatSessionId());
        emit sigIntentionRecognized(request);
        return true;
    }
    // One request at a time: the panel keeps its input off while one is out.
    if (m_requestPhase == 1)
        return false;
    handleRequest(knavimo::KNavimoIpcResult(0, message));
    return true;
}

KNavimoRequestMsg KRecommendIntention::buildRequest(const QVariantMap &message)
{
    const QString bubbleId = message.value(QStringLiteral("bubble_id")).toString();
    if (!bubbleId.isEmpty() && bubbleId != m_bubbleId)
        m_bubbleId = bubbleId;
    const QVariantMap panel{{QStringLiteral("chat_sess_id"), message.value(QStringLiteral("chat_sess_id")).toString()},
                            {QStringLiteral("bubble_id"), m_bubbleId},
                            {QStringLiteral("stream"), false},
                            {QStringLiteral("intention"), false},
                            {QStringLiteral("msg_content"), m_questionText}};
    KNavimoRequestMsg request(panel);
    KNavimoBizInfo biz;
    biz.bizSymbol = resourceKindName() + QStringLiteral("_rec");
    biz.bizParams = requestParams();
    request.setBizInfo(biz);
    request.setSecText(QStringLiteral("AI_ZEP_PIC"), QString());
    return request;
}

void KRecommendIntention::sendGeneratingReply(KNavimoReplyMsg &reply)
{
    // The pattern is translated first, then filled, so a translation table
    // can hold it.
    sendReply(reply, tr("generating %1...").arg(resourceKindName()), ReplyStatusProcess, false);
}

void KRecommendIntention::setRequestFields(const QString &requestSource)
{
    if (!m_infoCollect)
        return;
    QHash<QString, QString> fields{{QStringLiteral("request_source"), requestSource}};
    if (m_questionText.isEmpty())
        fields.insert(QStringLiteral("request_import_way"), QStringLiteral("preset"));
    m_infoCollect->setExtraFields(fields);
}

void KRecommendIntention::sendRequest(KNavimoRequestMsg &request)
{
    sendCompletionMsg(request, this, "onHandleResponseResult", 0, false);
}

QString KRecommendIntention::clientId()
{
    return QStringLiteral("pc_%1_app_%2_%3_%4")
        .arg(QStringLiteral("kyexnavimo"), KMXqInfoCDetail::getVersion(), KMXqInfoCDetail::getMC(),
             KMXqInfoCDetail::getHdid());
}

void KRecommendIntention::sendReply(KNavimoReplyMsg &reply, const QString &text, int status, bool enableInput)
{
    if (m_stopped)
        return;
    sendTextReply(reply, text, status, enableInput);
}

// ---- hooks of the subclasses

QString KRecommendIntention::resourceKindName()
{
    return QString();
}

QVariantMap KRecommendIntention::requestParams()
{
    return QVariantMap();
}

QVariantMap KRecommendIntention::encryptParams()
{
    return QVariantMap();
}

QPair<QString, QString> KRecommendIntention::bubbleTitles()
{
    return {};
}

int KRecommendIntention::pageSize()
{
    return 0;
}

int KRecommendIntention::columnCount()
{
    return 0;
}

QString KRecommendIntention::requestSourceName(const QString &)
{
    return QString();
}

int KRecommendIntention::graphicMode(const QString &)
{
    return 0;
}

QVariantMap KRecommendIntention::libraryParams(const QVariantMap &)
{
    return QVariantMap();
}

QString KRecommendIntention::firstCatName(const QString &)
{
    return QString();
}

QHash<QString, QString> KRecommendIntention::eventFields(const QString &)
{
    return {};
}

// ---- usage events

QString KRecommendIntention::klmText(const KRecommendEventInfo &info)
{
    return recommendKlmText(info);
}

void KRecommendIntention::reportUsageEvent(int kind, const KRecommendEventInfo &info,
                                           const QHash<QString, QString> &given)
{
    if (!QCoreApplication::instance())
        return;
    QHash<QString, QString> fields = given;
    const std::pair<const char *, const QString *> members[] = {
        {"func", &info.func},
        {"first_entry", &info.first_entry},
        {"second_func", &info.second_func},
        {"second_entry", &info.second_entry},
        {"page_name", &info.page_name},
        {"page_position", &info.page_position},
        {"module_name", &info.module_name},
        {"second_module_name", &info.second_module_name},
        {"element_name", &info.element_name},
        {"element_position", &info.element_position},
        {"element_type", &info.element_type},
        {"act", &info.act},
        {"func_version", &info.func_version},
        {"is_login", &info.is_login},
        {"pre_klm", &info.pre_klm},
        {"component", &info.component},
        {"first_cat_name", &info.first_cat_name},
        {"search_id", &info.search_id},
        {"search_type", &info.search_type},
    };
    for (const auto &member : members)
        fields.insert(QLatin1String(member.first), *member.second);
    fields.insert(QStringLiteral("klm"), klmText(info));
    fields.insert(QStringLiteral("entry_id"), m_entryId);
    fields.insert(QStringLiteral("track_id"), m_trackId);
    fields.insert(QStringLiteral("event_time"),
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    fields.insert(QStringLiteral("request_import_way"),
                  m_questionText.isEmpty() ? QStringLiteral("preset") : QStringLiteral("language+preset"));
    fields.insert(QStringLiteral("keyword"), m_questionText);
    fields.insert(QStringLiteral("inputword"), m_questionText);
    kyexpanels::postUsageEvent(info.func + eventSuffix(kind), fields, 0);
}

void KRecommendIntention::reportFuncResult(const QString &bubbleId, const QString &funcName, int result)
{
    if (!m_infoCollect)
        return;
    m_infoCollect->setExtraFields({{QStringLiteral("request_source"), m_requestSources.value(bubbleId).toString()},
                                   {QStringLiteral("func_name"), funcName}});
    m_infoCollect->reportFuncResult(QVariantMap(), result);
}

void KRecommendIntention::reportFinish()
{
    if (m_infoCollect)
        m_infoCollect->setExtraFields(
            {{QStringLiteral("request_source"), m_requestSources.value(m_bubbleId).toString()}});
    reportFinishRequest();
}

QVariantMap KRecommendIntention::bridgeEncryptParams(const QString &dataName)
{
    if (!m_fenroBridge)
        return QVariantMap();
    QVariantMap answer;
    QMetaObject::invokeMethod(m_fenroBridge.data(), "getEncryptData", Qt::AutoConnection,
                              Q_RETURN_ARG(QVariantMap, answer));
    // The values are the bridge's and the service's: passed on unread.
    return {{QStringLiteral("kv"), answer.value(QStringLiteral("kv"))},
            {QStringLiteral("token"), answer.value(QStringLiteral("sk"))},
            {dataName, answer.value(QStringLiteral("en"))}};
}

QVariantMap KRecommendIntention::baseRequestParams()
{
    QVariantMap params{{QStringLiteral("recommend_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {QStringLiteral("rmsp"), clientId()}};
    const QVariantMap encrypt = encryptParams();
    for (auto it = encrypt.constBegin(); it != encrypt.constEnd(); ++it)
        params.insert(it.key(), it.value());
    return params;
}
