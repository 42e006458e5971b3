// The AI gateway's merge classifier of the default scenario.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kyextest {

// Answers a merge classification with one reply picked by the request's own "emu_case" value, so a
// test chooses success or a kind of failure without touching the emulator's state. The cases are
// tried in order and each returns at once. A request with no case, or an unknown one, falls
// through to the normal answer built from its "images".
void addRecognitionRoutes(ServiceEmulator &emu)
{
    emu.on(QStringLiteral("POST"), QStringLiteral("/proxy/tervalogateway/v1/beautify/merge_classifier"),
           [](const EmulatorRequest &request) {
               const QJsonObject params = request.json();
               const QString scenario = params.value(QStringLiteral("emu_case")).toString();
               // The digits after "code" become the reply's code: "code17" gives 17. Plain "code",
               // or a tail that is no number, gives 0 through toInt, still without "data".
               if (scenario.startsWith(QLatin1String("code")))
                   return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), scenario.mid(4).toInt()},
                                                          {QStringLiteral("msg"), QStringLiteral("classifier failed")}});
               if (scenario == QLatin1String("nocode"))
                   return EmulatorReply::json(QJsonObject{{QStringLiteral("msg"), QStringLiteral("no code")}});
               if (scenario == QLatin1String("empty"))
                   return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("data"), QJsonArray()}});
               if (scenario == QLatin1String("text404"))
                   return EmulatorReply::text("page 404 not here");
               if (scenario == QLatin1String("status500"))
                   return EmulatorReply::code(500);
               if (scenario == QLatin1String("cut"))
                   return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 0}}).droppedAfter(2);
               QJsonArray result;
               const QJsonArray images = params.value(QStringLiteral("images")).toArray();
               // One entry per image, in the order sent, with a zero-based index and the image
               // echoed back: three images give title, text, text. No images give the same body as
               // the "empty" case.
               for (int i = 0; i < images.size(); ++i)
                   result.append(QJsonObject{{QStringLiteral("index"), i},
                                             {QStringLiteral("type"), i == 0 ? QStringLiteral("title") : QStringLiteral("text")},
                                             {QStringLiteral("image"), images.at(i)}});
               return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("data"), result}});
           });
}
} // namespace kyextest
