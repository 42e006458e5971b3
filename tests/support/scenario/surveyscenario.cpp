// The survey forms service and the remote configuration of the survey that
// goes with it.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kyextest {

void addSurveyRoutes(ServiceEmulator &emu)
{
    emu.on(QStringLiteral("GET"), QStringLiteral("/office/v5/extensions/nps/forms"), [](const EmulatorRequest &r) {
        const QJsonObject data{
            {QStringLiteral("nps_id"), r.queryValue(QStringLiteral("nps_id"))},
            {QStringLiteral("lang"), r.queryValue(QStringLiteral("lang"))},
            {QStringLiteral("title"), QStringLiteral("How satisfied are you with the output ?")},
            {QStringLiteral("questions"),
             QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("score")},
                                    {QStringLiteral("min"), 0},
                                    {QStringLiteral("max"), 10}}}}};
        return EmulatorReply::json(
            QJsonObject{{QStringLiteral("msg"), QStringLiteral("success")}, {QStringLiteral("data"), data}});
    });
}

QJsonObject surveyRemoteConfig()
{
    const QJsonObject position{{QStringLiteral("position_key"), QStringLiteral("pc_ppt_generateppt_brcorner")},
                               {QStringLiteral("nps_id"), surveyEmulatorNpsId()},
                               {QStringLiteral("delay"), 0}};
    const QJsonObject project60{
        {QStringLiteral("53334"), QJsonArray{QJsonObject{{QStringLiteral("yex"), QStringLiteral("70001")}}}},
        {QStringLiteral("70001"), QJsonArray{QJsonObject{{QStringLiteral("position_list"), QJsonArray{position}}}}}};
    return QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("60"), project60}}}};
}

QString surveyEmulatorNpsId()
{
    return QStringLiteral("nps-emu-1");
}

} // namespace kyextest
