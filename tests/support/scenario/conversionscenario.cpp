// The theme-template conversion stream of the default scenario.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kyextest {
namespace {
// Makes one line of the stream. An empty result leaves the "result" key out, while "data" is there
// even when it is an empty object. Without the prefix the line is bare JSON.
QByteArray stageEvent(const QString &type, const QString &result = QString(), const QJsonObject &data = {},
                      bool prefixed = true)
{
    QJsonObject event{{QStringLiteral("msg"), QStringLiteral("success")}, {QStringLiteral("type"), type},
                      {QStringLiteral("code"), 0}, {QStringLiteral("data"), data}};
    if (!result.isEmpty())
        event.insert(QStringLiteral("result"), result);
    const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact);
    return prefixed ? QByteArray("data:") + line : line;
}
} // namespace

QList<QByteArray> conversionStreamEvents(const QString &scenario)
{
    // The two progress events go without "data:", so a client of this stream has to read both
    // forms of line.
    QList<QByteArray> events{stageEvent(QStringLiteral("recognize_start")),
                             stageEvent(QStringLiteral("recognize_finish"), QStringLiteral("ok")),
                             stageEvent(QStringLiteral("extract_progressing_color"), QString(), {}, false),
                             stageEvent(QStringLiteral("extract_progressing_font"), QString(), {}, false)};
    // A second error follows the first, with another code and its text under other keys. A client
    // that lets the last error win would report 6 in place of 5 and "extract failed".
    if (scenario == QLatin1String("fail")) {
        events << QByteArray(R"(data:{"msg":"extract failed","type":"extract_finish","result":"fail","code":5})")
               << QByteArray(R"(data:{"error_msg":"later","msg":"again","code":6})");
        return events;
    }
    // The file's address comes with "export_result_file" and the thumbnail with "export_finish",
    // so a client has to keep the data of both until "finish".
    events << stageEvent(QStringLiteral("extract_finish"), QStringLiteral("ok"))
           << stageEvent(QStringLiteral("export_result_file"), QString(),
                         QJsonObject{{QStringLiteral("file_url"), QStringLiteral("https://files.example/theme.yex")}})
           << stageEvent(QStringLiteral("export_finish"), QStringLiteral("ok"),
                         QJsonObject{{QStringLiteral("thumb"), QStringLiteral("t.png")}})
           << stageEvent(QStringLiteral("finish"), QStringLiteral("ok"));
    return events;
}

// The request's "scenario" field picks the course of the stream; a value that is absent or unknown
// gives the full successful one.
void addConversionRoutes(ServiceEmulator &emu)
{
    emu.on(QStringLiteral("POST"), QStringLiteral("/v1/theme_template/convert"), [](const EmulatorRequest &request) {
        const QString scenario = request.json().value(QStringLiteral("scenario")).toString();
        // Answered before a stream is made, so this case has an HTTP status and no events.
        if (scenario == QLatin1String("status500"))
            return EmulatorReply::code(500, "server error");
        EmulatorReply reply = EmulatorReply::stream(conversionStreamEvents(scenario), 0,
                                                    scenario == QLatin1String("lastline"));
        reply.contentType = "text/event-stream";
        reply.withHeader("x-request-id", "conv-1");
        // The event list knows only "fail" by name, so "cut" starts from the eight events of
        // success and differs only in how the reply is delivered.
        if (scenario == QLatin1String("cut"))
            reply.droppedInEvent(2);
        return reply;
    });
}
} // namespace kyextest
