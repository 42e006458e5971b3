#include "figma/kfigma2pptservhandle.h"

#include "transport/shared/kserviceerrorcode.h"
#include "support/text/kyextextutils.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxrequestsign.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"

#include "vrx/kclientinfo.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {
const char kEventWho[] = "KFigma2PPTServHandle::onGenerateFigmaPptFinished";
const char kSessionWho[] = "KFigma2PPTServHandle::onCreateSession";

// The part of a line from its first "{" through its last "}".
QByteArray jsonTextOf(const QByteArray &line)
{
    const int from = line.indexOf('{');
    const int to = line.lastIndexOf('}');
    return from < 0 || to < from ? QByteArray() : line.mid(from, to - from + 1);
}

bool parseObject(const QByteArray &text, QJsonObject *out)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    *out = doc.object();
    return true;
}

QJsonObject billingObject()
{
    return QJsonObject{{"product_name", "tabbix-zep-web"}, {"intention_code", "tabbix_zep_generate_free"}};
}

// A transfer that ended in an error (the stream was cut, the service failed).
bool replyFailed(const QString &requestId)
{
    KxYexAigcNetwork *network = KxYexAigcNetwork::instance();
    QNetworkReply *reply = network->replyOf(requestId);
    if (!reply)
        reply = network->currentReply();
    return reply && reply->error() != QNetworkReply::NoError;
}
} // namespace

KFigmaGenSlideEvent parseFigmaGenSlideEvent(const QByteArray &event)
{
    KFigmaGenSlideEvent result;
    const QList<QByteArray> lines = event.split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        QJsonObject object;
        if (!parseObject(jsonTextOf(line), &object))
            continue;
        const QJsonValue code = object.value(QStringLiteral("code"));
        if (KServiceErrorCode::isFailure(code)) {
            result.failed = true;
            result.code = code.isString() ? code.toString().toInt() : code.toInt();
            return result;
        }
    }
    for (const QByteArray &line : lines) {
        if (!line.startsWith("data:"))
            continue;
        QJsonObject object;
        if (!parseObject(jsonTextOf(line), &object))
            continue;
        const QJsonObject pptx =
            object.value(QStringLiteral("data")).toObject().value(QStringLiteral("pptx_data")).toObject();
        if (!pptx.contains(QStringLiteral("file_url")) || !pptx.contains(QStringLiteral("slide_index")))
            continue;
        result.files.append({pptx.value(QStringLiteral("slide_index")).toInt() + 1,
                             pptx.value(QStringLiteral("file_url")).toString()});
    }
    return result;
}

KFigma2PPTServHandle::KFigma2PPTServHandle(IKDocument *, QObject *parent)
    : QObject(parent)
{
}

KFigma2PPTServHandle::~KFigma2PPTServHandle()
{
    cancelRequests();
}

HRESULT KFigma2PPTServHandle::startGenerate(const QString &figmaId, int, const QList<int> &,
                                            const QJsonObject &outline, const QJsonArray &, bool,
                                            const QJsonObject &, int)
{
    // A new run replaces the one before: its replies must not reach this run.
    cancelRequests();
    m_outline = outline;
    m_figmaId = figmaId;
    m_stopped = false;
    m_namedFiles = 0;
    m_streamFailed = false;
    createSession();
    return S_OK;
}

HRESULT KFigma2PPTServHandle::stopGenerate()
{
    if (!m_stopped) {
        m_stopped = true;
        cancelRequests();
        emit sigStopGenerateFigmaPptByService();
    }
    return S_OK;
}

void KFigma2PPTServHandle::cancelRequests()
{
    // Cleared first: what the cancel answers is not taken.
    m_sessionRequestId.clear();
    m_generateRequestId.clear();
    KxYexAigcNetwork::instance()->cancelAll(this);
}

void KFigma2PPTServHandle::sessionHeaders(QVariantMap &headers) const
{
    headers.insert(QStringLiteral("X-Client-Type"), QStringLiteral("zep-pc"));
    headers.insert(QStringLiteral("X-Product"), QStringLiteral("zep-yex-pc"));
    headers.insert(QStringLiteral("X-Component"), QStringLiteral("yex"));
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    headers.insert(QStringLiteral("X-Client-Request-ID"), newClientRequestId());
    headers.insert(QStringLiteral("X-Client-Version"), kxhttphost::hostVersion());
    headers.insert(QStringLiteral("X-Client-Chan"), kxhttphost::distribNumber());
    headers.insert(QStringLiteral("X-Client-Lang"), vrx::i18n::language(1, true));
    headers.insert(QStringLiteral("X-Device-Id"), kxhttphost::deviceId());
}

QString KFigma2PPTServHandle::generatorHeaders(QVariantMap &headers) const
{
    const QString requestId = newClientRequestId();
    headers.insert(QStringLiteral("X-Fenro-Version"), QStringLiteral("3.0"));
    headers.insert(QStringLiteral("X-Client-Type"), QStringLiteral("pcyex"));
    headers.insert(QStringLiteral("X-Client-Entrance"), QStringLiteral("aigc"));
    headers.insert(QStringLiteral("X-Client-Version"), kxhttphost::productVersion());
    headers.insert(QStringLiteral("X-Client-Product"), QStringLiteral("ZEP"));
    headers.insert(QStringLiteral("X-Client-Channel"), QStringLiteral("0.2.8"));
    headers.insert(QStringLiteral("X-Client-Language"), QStringLiteral("zh"));
    headers.insert(QStringLiteral("X-Client-Component"), QStringLiteral("yex"));
    headers.insert(QStringLiteral("X-Client-Device-ID"), kxhttphost::deviceId());
    headers.insert(QStringLiteral("X-Client-Request-ID"), requestId);
    headers.insert(QStringLiteral("X-Client-Guid"), QStringLiteral("otl"));
    headers.insert(QStringLiteral("env"), QStringLiteral("b"));
    return requestId;
}

void KFigma2PPTServHandle::createSession()
{
    const QJsonObject body{{"scene", QJsonObject{{"symbol", "aigc"}, {"type", 2}}},
                           {"filter", QJsonObject{{"product", "ZEP"},
                                                  {"component", "yex"},
                                                  {"client_type", "zep-pc"},
                                                  {"entry", "ai_panel"},
                                                  {"carrier", "ai_panel"}}}};
    QVariantMap headers;
    sessionHeaders(headers);
    m_sessionRequestId = KxYexAigcNetwork::instance()->request(QStringLiteral("POST"),
                                          kxhttphost::domainUrl(QStringLiteral("api"))
                                              + QStringLiteral("/office/v5/ai/sessions/create"),
                                          headers, QJsonDocument(body).toJson(QJsonDocument::Indented), this,
                                          QStringLiteral("onCreateSession"), QVariantMap(), true, false);
}

void KFigma2PPTServHandle::onCreateSession(const QString &requestId, const QByteArray &reply)
{
    // A stop or a new run cancels the session request; what still arrives
    // belongs to no run.
    if (m_stopped || requestId.isEmpty() || requestId != m_sessionRequestId)
        return;
    m_sessionRequestId.clear();
    QJsonObject root;
    const bool readable = !replyFailed(requestId) && parseObject(reply, &root);
    const QString sessionId =
        root.value(QStringLiteral("data")).toObject().value(QStringLiteral("session_id")).toString();
    if (sessionId.isEmpty()) {
        // The page waits for an end of the run: it hears the failure.
        logError(QLatin1String(kSessionWho),
                 readable ? QStringLiteral("the session reply names no session") : QStringLiteral("no session reply"));
        handleException(-1, KDownloadInsertManger::ServerError);
        return;
    }
    requestGenerateSlides(m_outline, m_figmaId, sessionId);
}

void KFigma2PPTServHandle::requestGenerateSlides(const QJsonObject &outline, const QString &figmaId,
                                                 const QString &sessionId)
{
    const QJsonObject billing = billingObject();
    const QJsonObject body{
        {"multi_page_outlines", outline},
        {"business_info", QJsonObject{{"billing_info", billing}}},
        {"billing_data", billing},
        {"theme_params",
         QJsonObject{{"designated_theme", QJsonObject{{"theme_key", QStringLiteral("emulate_") + figmaId}}}}},
        {"pptx_params", QJsonObject{{"slides_count", -1},
                                    {"merge_slides", false},
                                    {"get_theme_font", false},
                                    {"generate_state_with_fullpage", true}}},
        {"session_info", QJsonObject{{"session_id", sessionId}}}};
    QVariantMap headers;
    generatorHeaders(headers);
    // The body is JSON: left without a type, the network layer would send it
    // labelled as a form ("application/x-www-form-urlencoded").
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    m_generateRequestId = KxYexAigcNetwork::instance()->request(QStringLiteral("POST"),
                                          kxhttphost::domainUrl(QStringLiteral("api"))
                                              + QStringLiteral("/office/v5/ai/generator/slides/gen_slide"),
                                          headers, QJsonDocument(body).toJson(QJsonDocument::Indented), this,
                                          QStringLiteral("onGenerateFigmaPptFinished"), QVariantMap(), true, true);
}

void KFigma2PPTServHandle::onGenerateFigmaPptFinished(const QString &requestId, const QByteArray &event)
{
    if (m_stopped || requestId.isEmpty() || requestId != m_generateRequestId)
        return;
    if (kxhttphost::contentLogEnabled())
        logInfo(QLatin1String(kEventWho), QString::fromUtf8(event));
    if (event.isEmpty()) {
        // The end of the stream. A failed transfer, and a stream that named no
        // slide file (the page would wait for slides forever), end the run,
        // unless the page has already been told of a failure of this stream.
        const bool failed = replyFailed(requestId) || m_namedFiles == 0;
        m_generateRequestId.clear();
        if (failed && !m_streamFailed)
            handleException(-1, KDownloadInsertManger::Unauthorized);
        return;
    }
    const KFigmaGenSlideEvent parsed = parseFigmaGenSlideEvent(event);
    if (parsed.failed) {
        // One failed event is told to the page; the stream goes on, and the
        // slide files of its later events are still taken.
        m_streamFailed = true;
        handleException(-1, KDownloadInsertManger::ErrorCode(mapAiErrorCode(parsed.code)));
        return;
    }
    m_namedFiles += parsed.files.size();
    for (const KFigmaGenSlideEvent::File &file : parsed.files)
        emit sigGenerateFigmaPptByService(file.pageIndex, file.fileUrl);
}

void KFigma2PPTServHandle::onFigmaProgress(int index, int count)
{
    const bool finished = index == count;
    emit sigJsApiEvent(progressCallbackName(),
                       QVariantMap{{"code", 0}, {"index", index}, {"count", count}, {"isFinish", finished}});
    if (finished)
        emit sigShowGeneratePptFinishedToast(count);
}

void KFigma2PPTServHandle::handleException(int index, KDownloadInsertManger::ErrorCode code)
{
    emit sigJsApiEvent(progressCallbackName(),
                       QVariantMap{{"code", int(code)}, {"index", index}, {"count", 0}, {"isFinish", true}});
}
