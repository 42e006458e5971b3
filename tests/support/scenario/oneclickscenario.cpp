// The one-click presentation and the single page: the model's page count,
// outline, body texts, page text, the slide service's file addresses and
// files, and the style template service.
#include "defaultscenario.h"
#include "requestreading.h"
#include "serviceemulator.h"

#include "yexcore/kyexslidefile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

#include <atomic>

namespace kyextest {
namespace {

std::atomic<int> g_latencyMs{0};

QByteArray finishedPart(const QString &functionCode, const QString &sessionId, const QJsonObject &msgBody)
{
    const QJsonObject data{{QStringLiteral("msg_seq"), QStringLiteral("1")},
                           {QStringLiteral("stream"), false},
                           {QStringLiteral("chat_sess_id"), sessionId},
                           {QStringLiteral("biz_body"), QJsonObject{{QStringLiteral("function_code"), functionCode}}},
                           {QStringLiteral("msg_body"), msgBody}};
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}, {QStringLiteral("msg_finished"), true}})
        .toJson(QJsonDocument::Compact);
}

QJsonObject message(const QString &text)
{
    return QJsonObject{{QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), text}}}};
}

// The page count a request asks for ("a 10-slide deck", "10页"), else 8.
int pageCountOf(const QString &request)
{
    const int asked = readRequest(request).pageCount;
    return asked > 0 ? asked : 8;
}

const char *const kNumerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};

// The most pages the service makes of one request.
constexpr int kLargestDeck = 30;

// The most sections an outline has: the outline model lists up to six in
// its contents page and leaves the contents page out for more.
constexpr int kMostSections = 6;

// A theme line, then sections of two pages each, n - 2 lines in all (one at
// least, no more than the largest deck has): with its title, contents and
// end pages the outline model has n pages. A longer deck has six sections
// of more pages each, so that its contents page stays and the model has
// two pages more than the outline has lines, as the assistant says when
// the outline has fewer lines than pages were asked for.
QString outlineOf(const QString &request)
{
    // The subject of the request, as a service reads it: "a presentation
    // about coral reefs" is about "coral reefs".
    const QString topic = readRequest(request).topic;
    const int lines = qBound(1, pageCountOf(request) - 2, kLargestDeck - 2);
    QStringList out{QStringLiteral("主题：%1").arg(topic)};
    // The lines after the theme: a line for each section and its pages, two
    // a section while there are no more than six sections, the rest spread
    // over the six (the first sections take one more), the last section of
    // a short outline cut off where the lines end.
    const int body = lines - 1;
    const int sections = qMin(kMostSections, (body + 2) / 3);
    for (int section = 0; section < sections; ++section) {
        const int k = qMin(section, 11);
        out << QStringLiteral("%1、Part %2 of %3").arg(QString::fromUtf8(kNumerals[k])).arg(section + 1).arg(topic);
        const int pages = body <= 3 * kMostSections
                              ? qMin(2, body - 3 * section - 1)
                              : (body - sections) / sections + (section < (body - sections) % sections ? 1 : 0);
        for (int page = 1; page <= pages; ++page)
            out << QStringLiteral("%1.%2 Point %2 of part %1").arg(section + 1).arg(page);
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

void setModelLatency(int ms)
{
    g_latencyMs = qMax(0, ms);
}

int modelLatency()
{
    return g_latencyMs;
}

QString oneClickSlideAddress(const QString &host, const QString &title, const QStringList &items)
{
    QUrl url(QStringLiteral("https://%1/oneclick/slide.pptx").arg(host));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("title"), title);
    query.addQueryItem(QStringLiteral("items"), items.join(QLatin1Char('|')));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

bool oneClickCompletionReply(const EmulatorRequest &request, EmulatorReply *reply)
{
    const QJsonObject body = request.json().value(QStringLiteral("data")).toObject();
    const QJsonObject biz = body.value(QStringLiteral("biz_body")).toObject();
    const QString sessionId = body.value(QStringLiteral("chat_sess_id")).toString();
    const QString functionCode = biz.value(QStringLiteral("function_code")).toString();
    const QJsonObject parameters = biz.value(QStringLiteral("function_parameters")).toObject();
    const QString input = parameters.value(QStringLiteral("input")).toString();

    if (biz.value(QStringLiteral("biz_symbol")).toString() == QLatin1String("ppt_generate_slide_1.0")) {
        const QJsonObject params = biz.value(QStringLiteral("biz_params")).toObject();
        const QJsonObject slide = params.value(QStringLiteral("slide")).toObject();
        QStringList items;
        for (const QJsonValue &entry : slide.value(QStringLiteral("cpls")).toArray())
            items << (entry.isObject() ? entry.toObject().value(QStringLiteral("text")).toString() : entry.toString());
        const QString address =
            oneClickSlideAddress(QString::fromLatin1(request.header("Host")), slide.value(QStringLiteral("title")).toString(), items);
        *reply = EmulatorReply::raw(
            finishedPart(QString(), sessionId, QJsonObject{{QStringLiteral("file_url"), address}}), "application/json");
        return true;
    }
    QString text;
    if (functionCode == QLatin1String("ppt_generate_fulltext_number")) {
        text = QString::number(pageCountOf(input));
    } else if (functionCode == QLatin1String("ppt_generate_fulltext_outline")
               || functionCode == QLatin1String("ppt_generate_fulltext_outlined")) {
        text = outlineOf(input);
    } else if (functionCode == QLatin1String("ppt_generate_fulltext_content")) {
        const QString title = parameters.value(QStringLiteral("input3")).toString();
        text = QStringLiteral("%1\nWhy %1 matters\nHow %1 works\nWhat to do next").arg(title);
    } else if (functionCode == QLatin1String("ppt_generate_page_outline")) {
        // The page is titled with the subject of the request ("add a slide
        // about owl eyesight": "Owl eyesight").
        QString title = readRequest(input).topic;
        if (!title.isEmpty())
            title[0] = title.at(0).toUpper();
        text = QStringLiteral("Page: %1\n1. Background\n2. Key points\n3. Next steps").arg(title);
    } else {
        return false;
    }
    *reply = EmulatorReply::raw(finishedPart(functionCode, sessionId, message(text)), "application/json");
    return true;
}

QByteArray oneClickSlideFile(const QString &title, const QStringList &items)
{
    KYexSlideFile file;
    file.setPresentation(QJsonObject{
        {"slides", QJsonArray{QJsonObject{
                       {"id", 256},
                       {"layout", "标题和内容"},
                       {"shapes", QJsonArray{QJsonObject{{"id", 2}, {"placeholder", 1}, {"left", 50}, {"top", 40},
                                                         {"width", 860}, {"height", 60}, {"text", title}},
                                             QJsonObject{{"id", 3}, {"placeholder", 2}, {"left", 50}, {"top", 120},
                                                         {"width", 860}, {"height", 380},
                                                         {"text", items.join(QLatin1Char('\r'))}}}}}}}});
    QByteArray bytes;
    if (!file.writeBytes(&bytes, nullptr))
        return QByteArray();
    return bytes;
}

void addOneClickRoutes(ServiceEmulator &emu)
{
    emu.on(QStringLiteral("GET"), QStringLiteral("/oneclick/slide.pptx"), [](const EmulatorRequest &request) {
        const QByteArray bytes = oneClickSlideFile(request.queryValue(QStringLiteral("title")),
                                                   request.queryValue(QStringLiteral("items"))
                                                       .split(QLatin1Char('|'), Qt::SkipEmptyParts));
        return bytes.isEmpty() ? EmulatorReply::code(500)
                               : EmulatorReply::raw(bytes, "application/vnd.openxmlformats-officedocument.presentationml.presentation");
    });
    emu.on(QStringLiteral("POST"), QStringLiteral("/api/easy/v3/stylembs/aiExpSource"), [](const EmulatorRequest &) {
        return EmulatorReply::json(QJsonObject{
                                       {QStringLiteral("data"),
                                        QJsonObject{{QStringLiteral("slides"),
                                                     QJsonArray{QJsonObject{{QStringLiteral("tid"), 4001},
                                                                            {QStringLiteral("tdx"), 7},
                                                                            {QStringLiteral("cat"), QStringLiteral("business")}}}}}}})
            .withDelay(g_latencyMs);
    });
}

} // namespace kyextest
