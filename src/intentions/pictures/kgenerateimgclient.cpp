/*
 * Obtains pictures by a create call and repeated query calls over one chat session.
 * createChatSession has to deliver a proxy before generateImage can send; the create reply then
 * supplies the "msg_seq" with which queryTask asks for the outcome. An entry in m_pendingTasks is
 * what keeps a task alive between replies, and endTask or a failed create removes it as the result
 * is emitted. Tasks under way share one timer, while m_queries leads a query reply back to its
 * task.
 */
#include "intentions/pictures/kgenerateimgclient.h"

#include "core/sdk/knavimoclientsessionproxy.h"
#include "core/sdk/yexaigcproxy.h"
#include "intentions/pictures/kpicreplyresources.h"
#include "transport/shared/kyexhostdocument.h"

#include <QJsonObject>
#include <QTimer>

namespace {
constexpr int kPollIntervalMs = 500;
constexpr int kPollBudget = 600;

QJsonObject apiExt(const char *path)
{
    return QJsonObject{{QStringLiteral("use_http"), true},
                       {QStringLiteral("api_path"), QLatin1String(path)},
                       {QStringLiteral("api_method"), QStringLiteral("POST")},
                       {QStringLiteral("api_header"), QJsonObject{{QStringLiteral("X-Product"), QStringLiteral("zep-yex-pc")},
                                                                  {QStringLiteral("X-Ui-Position"), QStringLiteral("temp")}}}};
}

// Zero doubles as "not given": a missing value, a text that is no number and a plain 0 take the
// fallback, so "num" 0 gives 4 while 1 stays 1.
int intOr(const QVariant &value, int fallback)
{
    const int v = value.toInt();
    return v == 0 ? fallback : v;
}

QJsonObject billingData()
{
    return QJsonObject{{QStringLiteral("intention_code"), QStringLiteral("zep_yex_generate_picture")}};
}
} // namespace

KGenerateImgClient::KGenerateImgClient(IKDocument *owner, QObject *parent) : QObject(parent), m_owner(owner) {}

KGenerateImgClient::~KGenerateImgClient() = default;

void KGenerateImgClient::createChatSession()
{
    // The session's scene is the document under the picture function key.
    const QJsonObject info = hostdoc::buildClientInfoJson(m_owner, QStringLiteral("zep_yex_generate_picture"));
    QPointer<KGenerateImgClient> self(this);
    m_proxy.reset(yex_aigc::createAigcProxy<KGenerateImgClient>(
        info, [self](const QString &sessionId, const QString &expireAt) {
            if (!self)
                return;
            // The flag is set even for an empty session id, so that requests queued for sigBeReady
            // are released instead of waiting on.
            self->m_ready = true;
            self->m_expireTime = expireAt;
            emit self->sigBeReady();
            // A slot of sigBeReady may delete this object, hence the second look at self. Once the
            // proxy is dropped, generateImage returns an empty id although isReady stays true.
            if (self && sessionId.isEmpty())
                self->m_proxy.reset();
        }));
}

void KGenerateImgClient::resetChatSession()
{
    m_proxy.reset();
    m_ready = false;
}

QJsonObject KGenerateImgClient::messageBody() const
{
    return QJsonObject{{QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                                               {QStringLiteral("content"), m_prompt},
                                                               {QStringLiteral("content_type"), QStringLiteral("text")}}}};
}

QString KGenerateImgClient::generateImage(const QVariantMap &params)
{
    if (!m_proxy)
        return QString();
    // Kept in a member because the later queries repeat the prompt through messageBody.
    m_prompt = params.value(QStringLiteral("content")).toString();
    if (m_prompt.isEmpty())
        return QString();
    QString scene = params.value(QStringLiteral("scene")).toString();
    if (scene.isEmpty())
        scene = QStringLiteral("text_image");
    const QJsonObject bizParams{
        {QStringLiteral("model_key"), QString()},
        {QStringLiteral("provider"), QStringLiteral("bremolta")},
        {QStringLiteral("model_name"), QStringLiteral("text2img-v2")},
        {QStringLiteral("format"), QStringLiteral("jpg")},
        {QStringLiteral("width"), intOr(params.value(QStringLiteral("width")), 1280)},
        {QStringLiteral("height"), intOr(params.value(QStringLiteral("height")), 720)},
        {QStringLiteral("num"), intOr(params.value(QStringLiteral("num")), 4)},
        {QStringLiteral("replace_sensitive_words"), params.value(QStringLiteral("openReplaceSensitive")).toBool()},
        {QStringLiteral("search_res_offset"), params.value(QStringLiteral("search_res_offset")).toInt()}};
    const QJsonObject body{
        {QStringLiteral("chat_sess_id"), m_proxy->chatSessionId()},
        {QStringLiteral("synchronous"), false},
        {QStringLiteral("msg_body"), messageBody()},
        {QStringLiteral("biz_body"), QJsonObject{{QStringLiteral("biz_params"), bizParams},
                                                 {QStringLiteral("billing_data"), billingData()},
                                                 {QStringLiteral("sec_text"), QJsonObject{{QStringLiteral("from"), QStringLiteral("AI_ZEP_PPT")},
                                                                                          {QStringLiteral("scene"), scene}}}}}};
    return sendCreateRequest(body);
}

QString KGenerateImgClient::sendCreateRequest(const QJsonObject &body)
{
    QString taskId;
    // sendRequest fills taskId, and an empty one means that nothing was sent. The reply slot is
    // given by name, so renaming onSearchImgCallback means changing this text too.
    m_proxy->sendRequest(taskId, body, this, QStringLiteral("onSearchImgCallback"),
                         apiExt("/api/v2/images/generate/create"));
    // The empty text stands in until the create reply brings the sequence; the key alone already
    // marks the task as open.
    if (!taskId.isEmpty())
        m_pendingTasks.insert(taskId, QString());
    return taskId;
}

QString KGenerateImgClient::sendQueryRequest(const QJsonObject &body)
{
    QString queryId;
    m_proxy->sendRequest(queryId, body, this, QStringLiteral("onQueryImgCallBack"),
                         apiExt("/api/v2/images/generate/query"));
    return queryId;
}

void KGenerateImgClient::onSearchImgCallback(QString taskId, knavimo::KNavimoIpcResult result)
{
    const KNavimoIpcReply reply(result);
    if (reply.status == KNavimoIpcReply::Finished) {
        // Going through QVariant turns a numeric sequence into text as well: 17 becomes "17",
        // where QJsonValue::toString would give an empty string.
        m_pendingTasks.insert(taskId, reply.data.value(QStringLiteral("msg_seq")).toVariant().toString());
        queryTask(taskId);
        // The first query reply lowers 600 to 599 and the 600th lowers it to 0, which ends the
        // task; at one query per 500 ms that is about five minutes.
        m_pollBudget.insert(taskId, kPollBudget);
        return;
    }
    m_pendingTasks.remove(taskId);
    emit sigQueryImgFinish(taskId, result);
}

QString KGenerateImgClient::queryTask(const QString &taskId)
{
    if (!m_pendingTasks.contains(taskId) || !m_proxy)
        return QString();
    const QJsonObject body{
        {QStringLiteral("chat_sess_id"), m_proxy->chatSessionId()},
        {QStringLiteral("msg_seq"), m_pendingTasks.value(taskId)},
        {QStringLiteral("msg_body"), messageBody()},
        {QStringLiteral("biz_body"), QJsonObject{{QStringLiteral("billing_data"), billingData()},
                                                 {QStringLiteral("sec_text"), QJsonObject{{QStringLiteral("from"), QStringLiteral("AI_ZEP_PPT")}}}}}};
    const QString queryId = sendQueryRequest(body);
    // The mapping is stored after the call returns, so the reply has to arrive later than that:
    // onQueryImgCallBack drops ids it does not find here.
    m_queries.insert(queryId, taskId);
    return queryId;
}

void KGenerateImgClient::onQueryImgCallBack(QString queryId, knavimo::KNavimoIpcResult result)
{
    if (!m_queries.contains(queryId))
        return;
    const QString taskId = m_queries.value(queryId);
    const KNavimoIpcReply reply(result);
    const int budget = m_pollBudget.contains(taskId) ? m_pollBudget.value(taskId) - 1 : -1;
    if (m_pollBudget.contains(taskId))
        m_pollBudget.insert(taskId, budget);
    // A used-up budget hands on the last reply even if it still says RUNNING, so the receiver can
    // get an unfinished status.
    if (budget < 1 || reply.status != KNavimoIpcReply::Finished) {
        endTask(queryId, taskId, result);
    } else {
        const QString status = picreply::replyTaskStatus(result);
        if (status == QLatin1String("RUNNING"))
            startPolling(taskId);
        else if (status == QLatin1String("FINISH"))
            endTask(queryId, taskId, result);
    }
    stopPollingIfIdle();
}

void KGenerateImgClient::endTask(const QString &queryId, const QString &taskId, const knavimo::KNavimoIpcResult &result)
{
    m_queries.remove(queryId);
    // remove returns how many entries went, so when several queries of one task are still open,
    // only the first to end it emits the result.
    if (m_pendingTasks.remove(taskId) > 0)
        emit sigQueryImgFinish(taskId, result);
}

void KGenerateImgClient::startPolling(const QString &taskId)
{
    if (!m_pollTimer) {
        m_pollTimer = new QTimer(this);
        m_pollTimer->setInterval(kPollIntervalMs);
    }
    // A dynamic property per task, such as "task_abc", records that its tick is connected; a
    // second connection would send two queries per interval. The connection outlasts the task, but
    // queryTask ignores ids no longer in m_pendingTasks.
    const QByteArray mark = QByteArray("task_") + taskId.toUtf8();
    if (m_pollTimer->property(mark.constData()).toBool())
        return;
    m_pollTimer->setProperty(mark.constData(), true);
    connect(m_pollTimer.data(), &QTimer::timeout, this, [this, taskId] { queryTask(taskId); }, Qt::DirectConnection);
    m_pollTimer->start();
}

void KGenerateImgClient::stopPollingIfIdle()
{
    if (m_pollTimer && (m_queries.isEmpty() || m_pendingTasks.isEmpty()))
        m_pollTimer->stop();
}
