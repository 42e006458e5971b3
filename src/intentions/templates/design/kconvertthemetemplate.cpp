/*
 * Reads a network reply line by line and turns its JSON events into signals. watch() connects the
 * reply and starts the watchdog; onReadyRead() passes each complete line to handleResponse(), and
 * onFinished() adds the unterminated rest. Failures from all paths meet in reportFailure(), which
 * lets only the first through, and cleanup() lets the reply go. The members are used from the
 * event loop, so a signal's receiver may change m_reply between two lines.
 */
#include "intentions/templates/design/kconvertthemetemplate.h"

#include <QJsonDocument>
#include <QStringList>

namespace {
// A stream that stays silent this long is given up.
constexpr int kWatchdogMs = 60 * 1000;

// The position in this list is the stage number used by the Stage enum below: "recognize_finish"
// is at 2 and "finish" at 12. An entry inserted or moved here needs the enum changed with it.
const QStringList &stageTypes()
{
    static const QStringList types{
        QStringLiteral("recognize_start"),   QStringLiteral("recognize_progressing"),
        QStringLiteral("recognize_finish"),  QStringLiteral("extract_start"),
        QStringLiteral("extract_progressing"), QStringLiteral("extract_progressing_color"),
        QStringLiteral("extract_progressing_font"), QStringLiteral("extract_finish"),
        QStringLiteral("export_start"),      QStringLiteral("export_result_thumb"),
        QStringLiteral("export_result_file"), QStringLiteral("export_finish"),
        QStringLiteral("finish")};
    return types;
}

enum Stage { RecognizeFinish = 2, ColorFinish = 5, FontFinish = 6, ExtractFinish = 7, ResultFile = 10, ExportFinish = 11, AllFinish = 12 };
} // namespace

KConvertThemeTemplate::KConvertThemeTemplate(QObject *parent) : QObject(parent)
{
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(kWatchdogMs);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        // cleanup() clears m_reply, so a copy is kept for abort(). Disconnecting first keeps the
        // signals that abort() raises from reaching the slots, and the copy is checked because a
        // receiver of the failure signal may have deleted the reply.
        QPointer<QNetworkReply> reply = m_reply;
        reportFailure(int(QNetworkReply::TimeoutError), QStringLiteral("qNetwork error"));
        cleanup();
        if (reply)
            reply->abort();
    });
}

KConvertThemeTemplate::~KConvertThemeTemplate()
{
    cleanup();
}

// Takes the reply over: cleanup() deletes it later. A null reply only drops the previous one and
// leaves the watchdog stopped.
void KConvertThemeTemplate::watch(QNetworkReply *reply)
{
    cleanup();
    m_reply = reply;
    if (!reply)
        return;
    connect(reply, SIGNAL(readyRead()), this, SLOT(onReadyRead()));
    connect(reply, SIGNAL(finished()), this, SLOT(onFinished()));
    connect(reply, SIGNAL(error(QNetworkReply::NetworkError)), this, SLOT(onError(QNetworkReply::NetworkError)));
    m_watchdog.start();
}

int KConvertThemeTemplate::stageIndex(const QString &type)
{
    return stageTypes().indexOf(type);
}

void KConvertThemeTemplate::reportFailure(int code, const QString &message)
{
    if (m_failureReported)
        return;
    m_failureReported = true;
    emit sigFaild(code, message);
}

QString KConvertThemeTemplate::requestId() const
{
    return m_reply ? QString::fromUtf8(m_reply->rawHeader("x-request-id")) : QString();
}

void KConvertThemeTemplate::onReadyRead()
{
    if (!m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_reply->error() != QNetworkReply::NoError || status != 200) {
        reportFailure(status, QString());
        return;
    }
    // m_reply is tested again for each line because a slot run by handleResponse() may have let
    // the reply go.
    while (m_reply && m_reply->canReadLine()) {
        QByteArray line = m_reply->readLine();
        handleResponse(line);
        // Restarted after each line, so the limit applies to the silence between lines and not to
        // the whole conversion.
        m_watchdog.start();
    }
}

void KConvertThemeTemplate::handleResponse(QByteArray &line)
{
    QByteArray text = line.trimmed();
    if (text.isEmpty())
        return;
    // A space after "data:" may stay, as the JSON parser skips it. A line that is no JSON object,
    // or an empty one, is ignored below and not treated as a failure.
    if (text.startsWith("data:"))
        text = text.mid(5);
    const QJsonObject event = QJsonDocument::fromJson(text).object();
    if (event.isEmpty())
        return;
    const int code = event.value(QStringLiteral("code")).toInt();
    const QString msg = event.value(QStringLiteral("msg")).toString();
    // A missing "msg" reads as an empty string and so counts as a failure too.
    if (event.contains(QStringLiteral("error_msg")) || msg != QLatin1String("success")) {
        reportFailure(code, msg);
        return;
    }
    const int stage = stageIndex(event.value(QStringLiteral("type")).toString());
    // These four stages must also carry "result": "ok"; an unknown type has index -1, needs no
    // result and emits nothing.
    const bool finishing = stage == RecognizeFinish || stage == ExtractFinish || stage == ExportFinish || stage == AllFinish;
    if (finishing && event.value(QStringLiteral("result")).toString() != QLatin1String("ok")) {
        reportFailure(code, msg);
        return;
    }
    const QJsonObject data = event.value(QStringLiteral("data")).toObject();
    switch (stage) {
    case RecognizeFinish:
        emit sigExtractFinish();
        break;
    case ColorFinish:
        emit sigGenarateColorFinish();
        break;
    case FontFinish:
        emit sigGenarateFontFinish();
        break;
    case ResultFile:
        emit sigExportingFileFinish(data.value(QStringLiteral("file_url")).toString());
        break;
    case ExportFinish:
        emit sigExportFinished(data, requestId());
        break;
    case AllFinish:
        emit sigSucceed();
        break;
    default:
        break;
    }
}

void KConvertThemeTemplate::onError(QNetworkReply::NetworkError code)
{
    reportFailure(int(code), QStringLiteral("qNetwork error"));
    cleanup();
}

void KConvertThemeTemplate::onFinished()
{
    // A last event without a line feed is still an event; on a reply that
    // failed nothing is read.
    if (m_reply && m_reply->error() == QNetworkReply::NoError
        && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200) {
        onReadyRead();
        QByteArray rest = m_reply ? m_reply->readAll() : QByteArray();
        handleResponse(rest);
    } else if (m_reply) {
        // On a failed reply this reads no line but reports the HTTP status, unless a failure was
        // reported before.
        onReadyRead();
    }
    cleanup();
}

void KConvertThemeTemplate::onExportFinished(QJsonObject data)
{
    emit sigExportFinished(data, requestId());
}

void KConvertThemeTemplate::cleanup()
{
    if (m_reply) {
        disconnect(m_reply, SIGNAL(readyRead()), this, SLOT(onReadyRead()));
        disconnect(m_reply, SIGNAL(finished()), this, SLOT(onFinished()));
        disconnect(m_reply, SIGNAL(error(QNetworkReply::NetworkError)), this, SLOT(onError(QNetworkReply::NetworkError)));
        // Deletion is deferred because cleanup() also runs inside slots called by the reply's own
        // signals.
        m_reply->deleteLater();
        m_reply.clear();
    }
    m_watchdog.stop();
}
