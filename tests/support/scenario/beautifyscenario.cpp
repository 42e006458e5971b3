// Default answers of the beautify features behind the assistant session
// service: the colour, style and font descriptions, the merged text of
// several boxes and the SmartArt form. A font named in the request is the
// font description. An "input" that holds "[error <code>]"
// is answered with that "error_code".
#include "defaultscenario.h"
#include "requestreading.h"
#include "serviceemulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace kyextest {
namespace {
// The first match wins: a colour the request reader names, then a word for warmth, then a fixed
// default, so the description is not empty for any input. A request read as "green" that also says
// "warm" gives "green with warm accents".
QString colourOf(const QString &input)
{
    // Lower-cased for the Latin words below only; the reader gets the request as typed.
    const QString q = input.toLower();
    // A colour named, in either script ("green", "绿色").
    const QString named = readRequest(input).colour;
    if (!named.isEmpty())
        return QStringLiteral("%1 with warm accents").arg(named);
    // Warm or cool colours asked for by their warmth ("warm colours", "暖色调").
    if (q.contains(QLatin1String("warm")) || q.contains(QStringLiteral("暖")))
        return QStringLiteral("warm orange and red");
    // Tested after "warm", so a request that holds both words gets the warm colours.
    if (q.contains(QLatin1String("cool")) || q.contains(QStringLiteral("冷")))
        return QStringLiteral("cool blue and teal");
    return QStringLiteral("deep blue with warm accents");
}

// Wraps the data in one compact JSON message. A beautify answer fits in a single message, so its
// caller passes finished as true.
QByteArray part(const QJsonObject &data, bool finished)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}, {QStringLiteral("msg_finished"), finished}})
        .toJson(QJsonDocument::Compact);
}
} // namespace

// Returns false for a function code it does not serve and then leaves both outputs untouched. For
// a served code it sets the answer's text; the body gets fields of its own only for the SmartArt
// form. Neither pointer may be null.
bool beautifyFeatureAnswer(const QString &functionCode, const QJsonObject &parameters, QString *answer,
                           QJsonObject *body)
{
    const QString input = parameters.value(QStringLiteral("input")).toString();
    // A match by suffix: whatever function code ends so gets a colour description.
    if (functionCode.endsWith(QLatin1String("_nl_color"))) {
        *answer = colourOf(input);
        return true;
    }
    // This code ends in "_nl_style" too, so it must be tested before the suffix below; after it, a
    // font request would be answered "modern and clean".
    if (functionCode == QLatin1String("ppt_change_font_nl_style")) {
        // A font named in the request is the answer ("把字体换成黑体": "SimHei").
        const QString named = readRequest(input).font;
        if (!named.isEmpty()) {
            *answer = named;
            return true;
        }
        *answer = input.toLower().contains(QLatin1String("mono")) ? QStringLiteral("technical monospace")
                                                                  : QStringLiteral("elegant serif");
        return true;
    }
    if (functionCode.endsWith(QLatin1String("_nl_style"))) {
        *answer = QStringLiteral("modern and clean");
        return true;
    }
    if (functionCode == QLatin1String("yex_smartart_mergetext_prompt")) {
        // The input is itself JSON text. {"datas":[{"content":"A"},{"content":"B\rC"}]} gives the
        // line "A; B; C" under the heading. Input that does not parse gives an empty list, and the
        // answer is then the fenced heading with an empty line.
        const QJsonArray datas =
            QJsonDocument::fromJson(input.toUtf8()).object().value(QStringLiteral("datas")).toArray();
        QStringList lines;
        for (const QJsonValue &d : datas)
            lines.append(d.toObject().value(QStringLiteral("content")).toString().replace(QLatin1Char('\r'), QLatin1String("; ")));
        *answer = QStringLiteral("```markdown\n# Merged\n%1\n```").arg(lines.join(QLatin1String("; ")));
        return true;
    }
    if (functionCode == QLatin1String("yex_smartart_type_standard_prompt")) {
        // The items come from the "title" parameter here, not from "input".
        const QString title = parameters.value(QStringLiteral("title")).toString();
        QJsonArray items;
        // Splits at line ends and semicolons: "Plan; Build\r\nShip" gives Plan, Build and Ship.
        // The empty piece between \r and \n is skipped by the split, a piece of blanks by the test
        // below.
        for (const QString &item : title.split(QRegularExpression(QStringLiteral("[\r\n;]")), Qt::SkipEmptyParts)) {
            if (!item.trimmed().isEmpty())
                items.append(QJsonObject{{QStringLiteral("text"), item.trimmed()}, {QStringLiteral("level"), 0}});
        }
        *answer = QStringLiteral("process");
        body->insert(QStringLiteral("smartart_type"), QStringLiteral("process"));
        body->insert(QStringLiteral("smartart_items"), items);
        return true;
    }
    return false;
}

// Returns false, with the reply untouched, when the function code is not served here.
bool beautifyFeatureReply(const QString &functionCode, const QJsonObject &parameters, const QString &sessionId,
                          EmulatorReply *reply)
{
    QString text;
    QJsonObject body;
    if (!beautifyFeatureAnswer(functionCode, parameters, &text, &body))
        return false;
    // Looked for only once the code is known to be served, so the marker does not turn an unserved
    // code into a failure. "[error 20202]" sends the code as the string "20202", and the answer
    // already worked out is dropped.
    const QRegularExpressionMatch failure =
        QRegularExpression(QStringLiteral("\\[error (\\d+)\\]")).match(parameters.value(QStringLiteral("input")).toString());
    if (failure.hasMatch()) {
        *reply = EmulatorReply::json(QJsonObject{{QStringLiteral("error_code"), failure.captured(1)},
                                                 {QStringLiteral("error_message"), QStringLiteral("scripted failure")},
                                                 {QStringLiteral("msg_finished"), true}});
        return true;
    }
    // Added to the body beside the SmartArt fields, if the feature has set them.
    body.insert(QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), text}});
    const QJsonObject data{{QStringLiteral("msg_seq"), QStringLiteral("1")},
                           {QStringLiteral("stream"), false},
                           {QStringLiteral("chat_sess_id"), sessionId},
                           {QStringLiteral("biz_body"), QJsonObject{{QStringLiteral("function_code"), functionCode}}},
                           {QStringLiteral("msg_body"), body}};
    *reply = EmulatorReply::raw(part(data, true), "application/json");
    return true;
}

} // namespace kyextest
