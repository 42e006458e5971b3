// The direct completions route of the special edition: each model request
// is posted, signed, to the completions endpoint; its one reply body becomes
// a finished reply record for the slot the request named.
#include "generation/kgeneratepptcontroller.h"

#include "core/records/knavimoreplymsg.h"
#include "core/records/knavimorequestmsg.h"
#include "transport/shared/kserviceerrorcode.h"
#include "generation/krequestpromptpool.h"
#include "transport/http/kxrequestsign.h"
#include "transport/shared/hostuserinforecord.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kcoreapplication.h"
#include "mralite/kdomainmgr.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kxapplication.h"
#include "vrx/kclientinfo.h"
#include "vrx/ksettings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace {
const char kPath[] = "/v1/gpt/pscompletions";
const char kWriter[] = "KGeneratePptController::sendDirectCompletionsRequest";

QString setting(const QString &key)
{
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    return settings.value(key).toString();
}

QString braced()
{
    return QUuid::createUuid().toString();
}

knavimo::KNavimoIpcResult replyRecord(const QString &functionCode, const QString &text, int serverCode,
                                      const QString &taskId)
{
    const QJsonObject data{
        {QStringLiteral("biz_body"), QJsonObject{{QStringLiteral("function_code"), functionCode},
                                                 {QStringLiteral("resultType"), QStringLiteral("text")},
                                                 {QStringLiteral("messageType"), QStringLiteral("TEXT")}}},
        {QStringLiteral("msg_body"),
         QJsonObject{{QStringLiteral("messages"), QJsonArray{QJsonObject{{QStringLiteral("content"), text},
                                                                         {QStringLiteral("role"), QStringLiteral("assistant")}}}}}},
        {QStringLiteral("parent_msg_seq"), QStringLiteral("overseaVersion")},
        {QStringLiteral("stream"), false}};
    return knavimo::KNavimoIpcResult(
        0, {{QStringLiteral("data"), QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))},
            {QStringLiteral("error_code"), QString()},
            {QStringLiteral("error_message"), QString()},
            {QStringLiteral("msg_finished"), QStringLiteral("true")},
            {QStringLiteral("server_code"), serverCode},
            {QStringLiteral("taskId"), taskId}});
}

knavimo::KNavimoIpcResult failedRecord(const QString &message, const QString &taskId)
{
    return knavimo::KNavimoIpcResult(0, {{QStringLiteral("error_code"), -1},
                                         {QStringLiteral("error_message"), message},
                                         {QStringLiteral("msg_finished"), true},
                                         {QStringLiteral("taskId"), taskId}});
}
} // namespace

QString KGeneratePptController::directKeyId(bool test)
{
    return setting(test ? QStringLiteral("testDirectKeyId") : QStringLiteral("directKeyId"));
}

QString KGeneratePptController::directSigningSecret(bool test)
{
    return setting(test ? QStringLiteral("testDirectSigningSecret") : QStringLiteral("directSigningSecret"));
}

QString KGeneratePptController::directAppKey(bool test)
{
    return setting(test ? QStringLiteral("testDirectAppKey") : QStringLiteral("directAppKey"));
}

QString KGeneratePptController::hostSessionId()
{
    hostUserInfoRecord record;
    return record.fillFromHost() ? record.sessionId : QString();
}

QString KGeneratePptController::signDirectRequest(const QString &, const QString &secret, const QString &path,
                                                  const QString &method, const QString &timeStamp,
                                                  const QString &requestId, const QString &bodyDigest,
                                                  const QString &sessionId)
{
    QStringList fields;
    for (const QString &field :
         {method, path, timeStamp, bodyDigest, requestId, KMXqInfoCDetail::getUuid(), sessionId}) {
        if (!field.isEmpty())
            fields << field.toLower();
    }
    const QByteArray mac = QMessageAuthenticationCode::hash(fields.join(QLatin1Char('&')).toUtf8(), secret.toUtf8(),
                                                            QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.toHex().toBase64());
}

QString KGeneratePptController::buildDirectAuthorization(const QString &keyId, const QString &secret,
                                                         const QString &path, const QString &method,
                                                         const QString &requestId, const QByteArray &body)
{
    const QString timeStamp = QString::number(QDateTime::currentSecsSinceEpoch());
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex());
    const QString session = hostSessionId();
    const QString signature = signDirectRequest(keyId, secret, path, method, timeStamp, requestId, digest, session);
    return QStringList{QStringLiteral("ZEP-INTL-1"), keyId, timeStamp, digest, KMXqInfoCDetail::getUuid(), session,
                       path, requestId, signature}
        .join(QLatin1Char(':'));
}

QString KGeneratePptController::sendDirectCompletionsRequest(KNavimoRequestMsg &request, QObject *receiver,
                                                             const QString &slotName)
{
    KxApplication *app = KxApplication::instance();
    if (!app)
        return QString();
    QString base = vrx::product::serverUrl(QStringLiteral("yexAiTestUrl"));
    if (base.isEmpty()) {
        KDomainMgr *domains = app->getDomainMgr();
        base = domains ? domains->getDomainUrl(QStringLiteral("ai")) : QString();
    }
    const QString taskId = braced();
    QPointer<QObject> target(receiver);
    const QByteArray callback = slotName.toLatin1();
    // A request that cannot be posted is answered at once with an error under its id.
    auto refuse = [&](const QString &why) {
        logInfo(QLatin1String(kWriter), why);
        QTimer::singleShot(0, this, [target, callback, taskId, why] {
            if (target)
                QMetaObject::invokeMethod(target, callback.constData(), Qt::DirectConnection, Q_ARG(QString, taskId),
                                          Q_ARG(knavimo::KNavimoIpcResult, failedRecord(why, taskId)));
        });
        return taskId;
    };
    // The request carries the user's session id: it goes only to an https address.
    if (QUrl(base).scheme() != QLatin1String("https"))
        return refuse(QStringLiteral("no https address for the completions endpoint"));
    const bool test = isAIGCTestEnv();
    const QString keyId = directKeyId(test);
    const QString secret = directSigningSecret(test);
    const QString appKey = directAppKey(test);
    if (keyId.isEmpty() || secret.isEmpty() || appKey.isEmpty())
        return refuse(QStringLiteral("the key material of the completions endpoint is missing in the settings group kyexaigc"));
    if (!m_directNetwork)
        m_directNetwork = new QNetworkAccessManager(this);

    const QJsonObject record = QJsonDocument::fromJson(request.toJsonBytes()).object();
    const QJsonObject biz = record.value(QStringLiteral("biz_body")).toObject();
    const QJsonObject fp = biz.value(QStringLiteral("function_parameters")).toObject();
    const QString functionCode = biz.value(QStringLiteral("function_code")).toString();
    QJsonObject parameters{{QStringLiteral("outline"), QStringLiteral("ChatGPT")}};
    for (const char *key : {"input", "input1", "input2", "input3", "title", "text", "topic", "request", "user_input"})
        parameters.insert(QLatin1String(key), fp.value(QLatin1String(key)).toString());
    const QJsonArray messages =
        record.value(QStringLiteral("msg_body")).toObject().value(QStringLiteral("messages")).toArray();
    parameters.insert(QStringLiteral("question"), messages.first().toObject().value(QStringLiteral("content")).toString());
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("function_code"), QStringLiteral("ovs_") + functionCode},
                                                      {QStringLiteral("component"), QStringLiteral("yex")},
                                                      {QStringLiteral("stream"), false},
                                                      {QStringLiteral("function_parameters"), parameters}})
                                .toJson();
    const QString component = !m_promptPool                ? QStringLiteral("aigc_ppt")
                              : m_promptPool->isDocRequest() ? QStringLiteral("ai_slides|doc_ppt")
                                                             : QStringLiteral("ai_slides|aigc_ppt");

    QNetworkRequest post(QUrl(base + QLatin1String(kPath + 1)));
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    post.setRawHeader("Service-Url", QByteArray());
    post.setRawHeader("Zep-Sid", hostSessionId().toLatin1());
    post.setRawHeader("App-Key", appKey.toUtf8());
    post.setRawHeader("Authorization",
                      buildDirectAuthorization(keyId, secret, QLatin1String(kPath), QStringLiteral("post"), braced(), body)
                          .toLatin1());
    post.setRawHeader("client-request-id", braced().toLatin1());
    post.setRawHeader("Client-Lang", "en_US");
    post.setRawHeader("Client-Type", "pc");
    post.setRawHeader("Client-Ver", vrx::info::version().toUtf8());
    post.setRawHeader("Component", component.toUtf8());
    post.setRawHeader("Client-Chan", vrx::product::distribNumber().toUtf8());
    post.setRawHeader("CType", "business");
    const int timeoutMs = setting(QStringLiteral("directTimeoutMs")).toInt();
    post.setTransferTimeout(timeoutMs > 0 ? timeoutMs : 60000);

    QNetworkReply *reply = m_directNetwork->post(post, body);
    reply->setProperty("taskId", taskId);
    reply->setProperty("object", QVariant::fromValue(qint64(reinterpret_cast<quintptr>(receiver))));
    reply->setProperty("callback", slotName);
    reply->setProperty("function_code", functionCode);
    connect(reply, &QNetworkReply::finished, this, [this, reply, target] { onIpcCompletionResult(reply, target); });
    m_directReplies.append(reply);
    return taskId;
}

QString KGeneratePptController::readDirectReplyBody(const QByteArray &body, int *serverCode)
{
    if (serverCode)
        *serverCode = 0;
    const QByteArray trimmed = body.trimmed();
    if (trimmed.startsWith("data:")) {
        // Each event on its own; the replies of several events are joined.
        QString text;
        for (const QByteArray &event : trimmed.split('\n')) {
            const QByteArray line = event.trimmed();
            if (!line.startsWith("data:"))
                continue;
            const QJsonValue data = QJsonDocument::fromJson(line.mid(5).trimmed()).object().value(QStringLiteral("data"));
            if (data.isObject() && data.toObject().contains(QStringLiteral("reply")))
                text += data.toObject().value(QStringLiteral("reply")).toVariant().toString();
        }
        return text;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed);
    if (doc.isObject() && doc.object().contains(QStringLiteral("code")) && serverCode)
        *serverCode = doc.object().value(QStringLiteral("code")).toVariant().toInt();
    return QString();
}

void KGeneratePptController::onIpcCompletionResult(QNetworkReply *reply, const QPointer<QObject> &receiver)
{
    if (!reply || !m_directReplies.contains(reply))
        return;
    m_directReplies.removeAll(reply);
    reply->deleteLater();
    const QString taskId = reply->property("taskId").toString();
    const QByteArray callback = reply->property("callback").toString().toLatin1();
    knavimo::KNavimoIpcResult record;
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (reply->error() != QNetworkReply::NoError)
        record = failedRecord(reply->error() == QNetworkReply::OperationCanceledError ? QStringLiteral("timed out")
                                                                                     : reply->errorString(),
                              taskId);
    else if (body.trimmed().isEmpty())
        record = failedRecord(QStringLiteral("empty reply"), taskId);
    else {
        int serverCode = 0;
        const QString text = readDirectReplyBody(body, &serverCode);
        record = replyRecord(reply->property("function_code").toString(), text, serverCode, taskId);
    }
    if (receiver)
        QMetaObject::invokeMethod(receiver, callback.constData(), Qt::QueuedConnection, Q_ARG(QString, taskId),
                                  Q_ARG(knavimo::KNavimoIpcResult, record));
}

void KGeneratePptController::startDoc2PptRequest(const QString &text)
{
    resetGenerateState();
    runState().documentSource = true;
    execKppRequest(QStringLiteral("doc_create_ppt_haiku"), {{QStringLiteral("user_input"), text}}, this,
                   QStringLiteral("onHandle_Doc2Ppt_Vu"), false);
}

void KGeneratePptController::onHandle_Doc2Ppt_Vu(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    if (requestId.isEmpty() || !runState().trackedRequestIds.contains(requestId))
        return;
    runState().trackedRequestIds.removeAll(requestId);
    if (runState().stopped)
        return;
    const KNavimoReplyMsg reply(result, false);
    if (reply.replyStatus() == ReplyStatusFinished) {
        runState().serverCode = result.resultMap.value(QStringLiteral("server_code")).toInt();
        generateContentFromOutline(stageMessageContent(result.resultMap.value(QStringLiteral("data")).toString()));
        // The level texts are this outline's alone, also when the content
        // stage has collected them already.
        runState().pendingTextItems.clear();
        collectLevelTexts();
        sendOutlineMapToPage();
    } else if (reply.replyStatus() == ReplyStatusError) {
        runState().stopped = true;
        sendOutlineErrorToPage(KServiceErrorCode::number(result.resultMap));
    }
}
