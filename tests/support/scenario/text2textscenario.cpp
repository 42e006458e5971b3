// Text to text on the AI server: the completions of the controller (by the
// system prompt id of a compose request, or the function code of a chat
// proxy message) and the feedback interface.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace kyextest {
namespace {
QByteArray failurePart(int code)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("error_code"), code},
                                     {QStringLiteral("error_message"), QStringLiteral("scripted failure")},
                                     {QStringLiteral("msg_failed"), true},
                                     {QStringLiteral("msg_finished"), true}})
        .toJson(QJsonDocument::Compact);
}

// The marks of the request's texts: "[error N]", "[stuck]", "[late]".
struct Marks
{
    int error = 0;
    bool stuck = false;
    bool late = false;
};

Marks marksOf(const QString &text)
{
    Marks marks;
    const QRegularExpressionMatch failure = QRegularExpression(QStringLiteral("\\[error (\\d+)\\]")).match(text);
    if (failure.hasMatch())
        marks.error = failure.captured(1).toInt();
    marks.stuck = text.contains(QLatin1String("[stuck]"));
    marks.late = text.contains(QLatin1String("[late]"));
    return marks;
}

QStringList pieces(const QString &text)
{
    QStringList out;
    for (int i = 0; i < text.size(); i += 12)
        out.append(text.mid(i, 12));
    return out;
}
} // namespace

bool isText2TextThemeCode(const QString &code)
{
    return code == QLatin1String("yex_generate_text_refine_theme");
}

// A polished text as a writing service gives it: the same text in better
// words (no label of what was done).
QString polishedText(const QString &text)
{
    static const std::pair<const char *, const char *> better[] = {
        {"shipped", "delivered"}, {"on time", "on schedule"}, {"Silent", "Quiet"}, {"Sharp", "Keen"},
        {"Hearing", "Listening"}, {"big", "large"}, {"good", "fine"}, {"very", "truly"}, {"late", "delayed"}};
    // A service asked to polish nothing says so.
    if (text.trimmed().isEmpty())
        return QStringLiteral("Nothing to polish yet.");
    QString out = text;
    for (const auto &[word, replacement] : better)
        out.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(word))), QLatin1String(replacement));
    if (out == text && !out.trimmed().isEmpty() && !out.trimmed().endsWith(QLatin1Char('.')))
        out = out.trimmed() + QLatin1Char('.');
    return out;
}

QString text2TextAnswer(const QString &code, const QJsonObject &params)
{
    if (isText2TextThemeCode(code))
        return QStringLiteral("Theme: ") + params.value(QStringLiteral("paragraphy")).toString().section(QLatin1Char('\n'), 0, 0);
    const QString question = params.value(QStringLiteral("question")).toString();
    if (!question.isEmpty())
        return QStringLiteral("Answer to \"%1\" about: %2")
            .arg(question, params.value(QStringLiteral("context_selection")).toString());
    const QString text = params.value(QStringLiteral("text")).toString();
    if (code.contains(QLatin1String("polishing")))
        return polishedText(text);
    if (code.contains(QLatin1String("expand")))
        return text + QStringLiteral(" Each point is shown step by step, with an example.");
    if (code.contains(QLatin1String("shorter")))
        return text.left(qMax(1, text.size() / 2));
    if (code.contains(QLatin1String("continue")))
        return QStringLiteral(" And the story goes on.");
    // A user's own instruction is echoed, so that a test sees it arrived.
    const QString require = params.value(QStringLiteral("require")).toString();
    if (!require.isEmpty())
        return QStringLiteral("Rewritten (%1): %2").arg(require, text);
    return polishedText(text);
}

// Format 1: a compose request of the AI session. Theme codes answer in one
// "done" part with "full"; content codes stream "begin", "reply" deltas and a
// "done" with an empty delta.
EmulatorReply text2TextComposeReply(const QJsonObject &data)
{
    const QJsonObject prompt = data.value(QStringLiteral("system_prompt")).toObject();
    const QString code = prompt.value(QStringLiteral("id")).toString();
    const QJsonObject params = prompt.value(QStringLiteral("attrs")).toObject().value(QStringLiteral("prompt_replace")).toObject();
    const Marks marks = marksOf(params.value(QStringLiteral("text")).toString() + QLatin1Char(' ')
                                + params.value(QStringLiteral("question")).toString() + QLatin1Char(' ')
                                + params.value(QStringLiteral("paragraphy")).toString());
    if (marks.error)
        return EmulatorReply::raw(failurePart(marks.error), "application/json");
    const QString answer = text2TextAnswer(code, params);
    auto step = [&](int seq, const char *status, const QString &full, const QString &delta) {
        return QJsonObject{{QStringLiteral("sequence_num"), seq},
                           {QStringLiteral("stream_status"), QLatin1String(status)},
                           {QStringLiteral("message_data"),
                            QJsonObject{{QStringLiteral("id"), QStringLiteral("emu-t2t-msg")},
                                        {QStringLiteral("parent_id"), QStringLiteral("emu-t2t-question")},
                                        {QStringLiteral("content"),
                                         QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                     {QStringLiteral("type"), QStringLiteral("text")},
                                                     {QStringLiteral("full"), full},
                                                     {QStringLiteral("delta"), delta}}}}}};
    };
    if (isText2TextThemeCode(code))
        return EmulatorReply::raw(sdkReplyPart(step(0, "done", answer, QString()), true), "application/json");
    QList<QByteArray> parts{sdkReplyPart(step(0, "begin", QString(), QString()), marks.stuck)};
    if (!marks.stuck) {
        QString full;
        int seq = 1;
        for (const QString &piece : pieces(answer)) {
            full += piece;
            parts.append(sdkReplyPart(step(seq++, "reply", full, piece), false));
        }
        parts.append(sdkReplyPart(step(seq, "done", full, QString()), true));
    }
    return EmulatorReply::stream(parts, marks.late ? 400 : 10);
}

// Format 2: a chat proxy message ("send_completion_msg"), answered alike in
// process parts and a finished part.
bool text2TextMessageReply(const QString &code, const QJsonObject &params, const QString &sessionId,
                           EmulatorReply *reply)
{
    if (!code.startsWith(QLatin1String("yex_generate_text")) && code != QLatin1String("yex_normal"))
        return false;
    const Marks marks = marksOf(params.value(QStringLiteral("text")).toString() + QLatin1Char(' ')
                                + params.value(QStringLiteral("question")).toString() + QLatin1Char(' ')
                                + params.value(QStringLiteral("paragraphy")).toString());
    if (marks.error) {
        *reply = EmulatorReply::raw(failurePart(marks.error), "application/json");
        return true;
    }
    auto message = [&](int seq, const QString &text) {
        return QJsonObject{{QStringLiteral("msg_seq"), QString::number(seq)},
                           {QStringLiteral("parent_msg_seq"), QStringLiteral("0")},
                           {QStringLiteral("stream"), true},
                           {QStringLiteral("chat_sess_id"), sessionId},
                           {QStringLiteral("biz_body"), QJsonObject{{QStringLiteral("function_code"), code}}},
                           {QStringLiteral("msg_body"),
                            QJsonObject{{QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), text}}}}}};
    };
    const QString answer = text2TextAnswer(code, params);
    if (isText2TextThemeCode(code)) {
        *reply = EmulatorReply::raw(sdkReplyPart(message(1, answer), true), "application/json");
        return true;
    }
    QList<QByteArray> parts;
    int seq = 1;
    for (const QString &piece : pieces(answer))
        parts.append(sdkReplyPart(message(seq++, piece), false));
    if (!marks.stuck)
        parts.append(sdkReplyPart(message(seq, QString()), true));
    *reply = EmulatorReply::stream(parts, marks.late ? 400 : 10);
    return true;
}

void addText2TextRoutes(ServiceEmulator &emu)
{
    emu.onJson(QStringLiteral("POST"), QStringLiteral("/api/v2/session/message/feedback"),
               QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("msg"), QStringLiteral("ok")}});
}
} // namespace kyextest
