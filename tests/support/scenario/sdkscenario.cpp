// Default answers of the assistant session service behind the SDK stand-in
// (POST /sdk/<method>, see host/knavimosdk/knavimosdkcontrol.h).
#include "defaultscenario.h"
#include "requestreading.h"
#include "serviceemulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace kyextest {
QByteArray sdkReplyPart(const QJsonObject &data, bool finished)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}, {QStringLiteral("msg_finished"), finished}})
        .toJson(QJsonDocument::Compact);
}

namespace {
QByteArray part(const QJsonObject &data, bool finished)
{
    return sdkReplyPart(data, finished);
}

EmulatorReply completion(const EmulatorRequest &request)
{
    const QJsonObject body = request.json().value(QStringLiteral("data")).toObject();
    const QJsonObject biz = body.value(QStringLiteral("biz_body")).toObject();
    const QString content =
        body.value(QStringLiteral("msg_body")).toObject().value(QStringLiteral("message")).toObject().value(QStringLiteral("content")).toString();
    const QString sessionId = body.value(QStringLiteral("chat_sess_id")).toString();
    // A recognition request: the intention the reading of the question by
    // its parts gives (none when no feature serves it).
    if (body.value(QStringLiteral("intention")).toBool()) {
        QString question = biz.value(QStringLiteral("function_parameters")).toObject().value(QStringLiteral("question")).toString();
        if (question.isEmpty())
            question = content;
        const QJsonObject data{{QStringLiteral("msg_seq"), QStringLiteral("1")},
                               {QStringLiteral("stream"), false},
                               {QStringLiteral("chat_sess_id"), sessionId},
                               {QStringLiteral("biz_body"), QJsonObject{{QStringLiteral("function_code"), readRequest(question).code}}}};
        return EmulatorReply::raw(part(data, true), "application/json");
    }
    EmulatorReply oneClick;
    if (oneClickCompletionReply(request, &oneClick))
        return oneClick;
    const QString functionCode = biz.value(QStringLiteral("function_code")).toString();
    const QJsonValue parameterValue = biz.value(QStringLiteral("function_parameters"));
    const QJsonObject parameters = parameterValue.isObject()
                                       ? parameterValue.toObject()
                                       : QJsonDocument::fromJson(parameterValue.toString().toUtf8()).object();
    EmulatorReply textReply = EmulatorReply::code(500);
    if (text2TextMessageReply(functionCode, parameters, sessionId, &textReply))
        return textReply;
    EmulatorReply beautifyReply = EmulatorReply::code(500);
    if (beautifyFeatureReply(functionCode, parameters, sessionId, &beautifyReply))
        return beautifyReply;
    // "[error <code>]" in a step's question or text makes that step fail
    // with the code (401, 500, 50014 …).
    const QRegularExpressionMatch failure =
        QRegularExpression(QStringLiteral("\\[error (\\d+)\\]"))
            .match(parameters.value(QStringLiteral("question")).toString() + QLatin1Char(' ')
                   + parameters.value(QStringLiteral("text")).toString());
    if (failure.hasMatch())
        return EmulatorReply::raw(
            QJsonDocument(QJsonObject{{QStringLiteral("error_code"), failure.captured(1).toInt()},
                                      {QStringLiteral("error_message"), QStringLiteral("scripted failure")},
                                      {QStringLiteral("msg_failed"), true},
                                      {QStringLiteral("msg_finished"), true}})
                .toJson(QJsonDocument::Compact),
            "application/json");
    QList<QByteArray> documentParts;
    int documentDelay = 5;
    if (documentOutlineParts(functionCode, biz, sessionId, &documentParts, &documentDelay))
        return EmulatorReply::stream(documentParts, documentDelay);
    QList<QByteArray> generationParts;
    if (generationCompletionParts(functionCode, parameters, sessionId, &generationParts))
        return EmulatorReply::stream(generationParts, 5);
    QString featureText;
    if (pictureFeatureAnswer(functionCode, parameters, &featureText))
        return EmulatorReply::raw(part(QJsonObject{{QStringLiteral("msg_seq"), QStringLiteral("1")},
                                                   {QStringLiteral("chat_sess_id"), sessionId},
                                                   {QStringLiteral("biz_body"), QJsonObject{{QStringLiteral("function_code"), functionCode}}},
                                                   {QStringLiteral("msg_body"), QJsonObject{{QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), featureText}}}}}},
                                       true),
                                  "application/json");
    const bool feature = textFeatureAnswer(functionCode, parameters, &featureText);
    auto answer = [&](const QString &seq, const QString &text) {
        return QJsonObject{{QStringLiteral("msg_seq"), seq},
                           {QStringLiteral("stream"), true},
                           {QStringLiteral("chat_sess_id"), sessionId},
                           {QStringLiteral("biz_body"), QJsonObject{{QStringLiteral("function_code"), functionCode}}},
                           {QStringLiteral("msg_body"), QJsonObject{{QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), text}}}}}};
    };
    if (feature)
        return EmulatorReply::stream({part(answer(QStringLiteral("1"), QString()), false),
                                      part(answer(QStringLiteral("2"), featureText), true)},
                                     10);
    return EmulatorReply::stream({part(answer(QStringLiteral("1"), QStringLiteral("Generated answer for: ")), false),
                                  part(answer(QStringLiteral("2"), content), true)},
                                 10);
}

EmulatorReply genericRequest(const EmulatorRequest &request)
{
    const QString path = request.json().value(QStringLiteral("ext")).toObject().value(QStringLiteral("api_path")).toString();
    if (isPictureServicePath(path))
        return pictureServiceReply(request);
    if (path == QLatin1String("/office/v5/ai/sessions/create"))
        return EmulatorReply::raw(part(QJsonObject{{QStringLiteral("session_id"), QStringLiteral("emu-ai-session-1")}}, true),
                                  "application/json");
    if (path.startsWith(QLatin1String("/office/v5/ai/sessions/")) && path.endsWith(QLatin1String("/close")))
        return EmulatorReply::raw(part(QJsonObject(), true), "application/json");
    if (path == QLatin1String("/office/v5/ai/aigc/completions/compose")) {
        const QJsonObject data = request.json().value(QStringLiteral("data")).toObject();
        if (!data.value(QStringLiteral("system_prompt")).toObject().value(QStringLiteral("id")).toString().isEmpty())
            return text2TextComposeReply(data);
        auto step = [](int seq, const char *status, const QString &full, const QString &delta) {
            return QJsonObject{{QStringLiteral("sequence_num"), seq},
                               {QStringLiteral("stream_status"), QLatin1String(status)},
                               {QStringLiteral("message_data"),
                                QJsonObject{{QStringLiteral("id"), QStringLiteral("emu-msg-1")},
                                            {QStringLiteral("content"),
                                             QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                         {QStringLiteral("type"), QStringLiteral("text")},
                                                         {QStringLiteral("full"), full},
                                                         {QStringLiteral("delta"), delta}}}}}};
        };
        return EmulatorReply::stream({part(step(0, "begin", QString(), QString()), false),
                                      part(step(1, "reply", QStringLiteral("Rewritten text."), QStringLiteral("Rewritten text.")), false),
                                      part(step(2, "done", QStringLiteral("Rewritten text."), QString()), true)},
                                     10);
    }
    return EmulatorReply::json(QJsonObject{{QStringLiteral("error_code"), QStringLiteral("404")},
                                           {QStringLiteral("error_message"), QStringLiteral("unknown api path")}},
                               404);
}
} // namespace

EmulatorReply sdkCompletionReply(const EmulatorRequest &request)
{
    EmulatorReply reply = completion(request);
    reply.delayMs += modelLatency();
    return reply;
}

void addSdkRoutes(ServiceEmulator &emu)
{
    emu.onJson(QStringLiteral("POST"), QStringLiteral("/sdk/get_chat_session"),
               QJsonObject{{QStringLiteral("data"),
                            QJsonObject{{QStringLiteral("chat_sess_id"), QStringLiteral("emu-chat-1")},
                                        {QStringLiteral("sess_info"), QJsonObject{{QStringLiteral("expire_at"), 4102444800.0}}}}},
                           {QStringLiteral("msg_finished"), true}});
    emu.onJson(QStringLiteral("POST"), QStringLiteral("/sdk/close_session"),
               QJsonObject{{QStringLiteral("msg_finished"), true}});
    emu.onJson(QStringLiteral("POST"), QStringLiteral("/sdk/getSessMsgHistory"),
               QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("msg_list"), QJsonArray()}}},
                           {QStringLiteral("msg_finished"), true}});
    emu.on(QStringLiteral("POST"), QStringLiteral("/sdk/send_completion_msg"), sdkCompletionReply);
    emu.on(QStringLiteral("POST"), QStringLiteral("/sdk/__request__"), genericRequest);
}
} // namespace kyextest
