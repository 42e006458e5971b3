// The template service's slide generation and template fonts: the streamed
// "generate_pptx" route, the stand-in slide files it points at, and the font
// list with its font files.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include "yexcore/kyexslidefile.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

#include <memory>
#include <mutex>

namespace kyextest {
namespace {

QByteArray dataEvent(const QJsonObject &event)
{
    return "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact);
}

// The first "text" of an outline node, depth first.
QString firstText(const QJsonObject &node)
{
    const QString text = node.value(QStringLiteral("text")).toString();
    if (!text.isEmpty())
        return text;
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray()) {
        const QString found = firstText(child.toObject());
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// The texts under the node's first text, depth first: the page's points.
void collectPoints(const QJsonObject &node, bool skipOwn, QStringList *points)
{
    const QString text = node.value(QStringLiteral("text")).toString();
    if (!skipOwn && !text.isEmpty() && !points->contains(text))
        points->append(text);
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray())
        collectPoints(child.toObject(), false, points);
}

// A text page's points; a contents page lists its sections (numbers left
// out); title, section and end pages have none.
QStringList pointsOf(const QJsonObject &page, const QString &title)
{
    const QString type = page.value(QStringLiteral("page_type")).toString();
    const bool contents = type == QLatin1String("pt_contents");
    if (type != QLatin1String("pt_text") && !contents)
        return QStringList();
    QStringList points;
    collectPoints(page, !contents && page.value(QStringLiteral("text")).toString() == title, &points);
    if (!contents)
        points.removeAll(title);
    QStringList kept;
    for (const QString &point : qAsConst(points)) {
        bool number = false;
        point.toInt(&number);
        if (!number)
            kept.append(point);
    }
    return kept.mid(0, 6);
}

// The slides the generation made, by their keys: a slide file's address
// names its slide by key, so that it stays short whatever the page holds (a
// page of emoji in the address would pass the server's limit of a request
// line and the slide could not be fetched).
class MadeSlides
{
public:
    QString keep(const QString &text, const QStringList &points)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const QString key = QStringLiteral("s%1").arg(++m_count);
        m_slides.insert(key, qMakePair(text, points));
        return key;
    }
    bool find(const QString &key, QString *text, QStringList *points) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_slides.constFind(key);
        if (it == m_slides.constEnd())
            return false;
        *text = it->first;
        *points = it->second;
        return true;
    }

private:
    mutable std::mutex m_mutex;
    int m_count = 0;
    QHash<QString, QPair<QString, QStringList>> m_slides;
};

QString slideUrl(const ServiceEmulator &emu, MadeSlides &made, int index, const QString &text, const QStringList &points)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("slide"), made.keep(text, points));
    QUrl url = emu.url(QStringLiteral("/v1/ppt_generator/slides/%1.pptx").arg(index));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// The generation state handed back with a first batch: how many pages it held.
QString firstBatchState(int pages)
{
    return QStringLiteral("emu-first-%1").arg(pages);
}

int pagesOfFirstBatch(const QString &state)
{
    const QString prefix = QStringLiteral("emu-first-");
    return state.startsWith(prefix) ? state.mid(prefix.size()).toInt() : 0;
}

EmulatorReply generateReply(const ServiceEmulator &emu, MadeSlides &made, const EmulatorRequest &request)
{
    const QJsonObject body = request.json();
    const bool firstBatch = body.contains(QStringLiteral("pptx"));
    const QJsonObject options = firstBatch ? body.value(QStringLiteral("pptx")).toObject() : body;
    const QJsonObject outline = emulatorOpenJson(options.value(QStringLiteral("encrypted_aes_key")).toString(),
                                                 options.value(QStringLiteral("encrypted_pptx")).toString());
    const QJsonArray pages = outline.value(QStringLiteral("root_node")).toObject().value(QStringLiteral("children")).toArray();
    if (pages.isEmpty())
        return EmulatorReply::stream({dataEvent({{"code", 40003}, {"msg", "outline not readable"}})});
    QList<QByteArray> events{dataEvent({{"code", 0}, {"type", "generate_pptx_start"}})};
    // A first batch's indexes are those of the outline. The emulator's first
    // batch ends with the end page, so the rest starts at the page after the
    // batch's others, and its indexes count from 1 past them.
    const int delivered = firstBatch ? 0 : pagesOfFirstBatch(body.value(QStringLiteral("generate_state")).toString());
    for (int k = 0; k < pages.size(); ++k) {
        // The first batch brought the end page already.
        if (delivered > 0 && pages.at(k).toObject().value(QStringLiteral("page_type")).toString() == QLatin1String("pt_end"))
            continue;
        const int pageIndex = delivered > 0 ? delivered - 1 + k : k;
        const QJsonObject page = pages.at(k).toObject();
        // A contents page without a text of its own is headed "Contents".
        const QString text = page.value(QStringLiteral("page_type")).toString() == QLatin1String("pt_contents")
                                     && page.value(QStringLiteral("text")).toString().isEmpty()
                                 ? QStringLiteral("Contents")
                                 : firstText(page);
        const QString title = text.isEmpty() ? QStringLiteral("Page %1").arg(pageIndex + 1) : text;
        const bool endPage = k == pages.size() - 1 && (firstBatch || delivered == 0);
        QJsonObject data{{"slide_index", delivered > 0 ? delivered + k : k},
                         {"slide_type", endPage ? "endPage" : (k == 0 && !delivered ? "title" : "text")},
                         {"slide_id", 5000 + pageIndex},
                         {"file_url", slideUrl(emu, made, pageIndex, title, pointsOf(page, text))}};
        if (firstBatch)
            data.insert(QStringLiteral("generate_state"), firstBatchState(pages.size()));
        events << dataEvent({{"code", 0}, {"data", data}});
    }
    // The end of the run, as the developer harness reads it.
    events << dataEvent({{"code", 0}, {"type", "generate_pptx_finish"}, {"data", QJsonObject{{"page_num", pages.size()}}}});
    return EmulatorReply::stream(events, 30);
}

EmulatorReply slideFileReply(const MadeSlides &made, const EmulatorRequest &request)
{
    QString text = request.queryValue(QStringLiteral("text"));
    QStringList points = request.queryValue(QStringLiteral("points")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString key = request.queryValue(QStringLiteral("slide"));
    if (!key.isEmpty() && !made.find(key, &text, &points))
        return EmulatorReply::code(404);
    // The page's text in the title placeholder across the slide, over a
    // coloured band; a page with points has its title at the top and the
    // points in the body placeholder below it.
    const bool body = !points.isEmpty();
    const QJsonObject title{{"id", 2},
                            {"placeholder", 1},
                            {"left", 60},
                            {"top", body ? 30 : 200},
                            {"width", 840},
                            {"height", body ? 80 : 120},
                            {"text", text.isEmpty() ? request.captures.value(1) : text},
                            {"font", QJsonObject{{"family", "DejaVu Sans"}, {"size", 32}, {"color", "#1F3864"}}}};
    const QJsonObject band{{"id", 3}, {"left", 60}, {"top", body ? 118 : 330}, {"width", 840}, {"height", 8}, {"fill", "#2E75B6"}};
    QJsonArray shapes{title, band};
    if (body)
        shapes.append(QJsonObject{{"id", 4},
                                  {"placeholder", 2},
                                  {"left", 60},
                                  {"top", 140},
                                  {"width", 840},
                                  {"height", 360},
                                  {"text", points.join(QLatin1Char('\r'))},
                                  {"font", QJsonObject{{"family", "DejaVu Sans"}, {"size", 20}, {"color", "#262626"}}}});
    KYexSlideFile file;
    file.setPresentation(QJsonObject{{"slides", QJsonArray{QJsonObject{{"id", 256}, {"shapes", shapes}}}}});
    QByteArray bytes;
    if (!file.writeBytes(&bytes, nullptr))
        return EmulatorReply::code(500);
    return EmulatorReply::raw(bytes, "application/vnd.openxmlformats-officedocument.presentationml.presentation");
}

} // namespace

void addPptGenerationRoutes(ServiceEmulator &emu)
{
    ServiceEmulator *server = &emu;
    auto made = std::make_shared<MadeSlides>();
    emu.on(QStringLiteral("POST"), QRegularExpression(QStringLiteral("^(/fenro)?/v1/ppt_generator/generate_pptx$")),
           [server, made](const EmulatorRequest &r) { return generateReply(*server, *made, r); });
    // The key pair is made per process: a client in another process (the
    // demo host) reads the public half here.
    emu.on(QStringLiteral("GET"), QStringLiteral("/emulator/template-public-key"), [](const EmulatorRequest &) {
        return EmulatorReply::text(emulatorTemplatePublicKey().toLatin1());
    });
    emu.on(QStringLiteral("GET"), QRegularExpression(QStringLiteral("^/v1/ppt_generator/slides/([0-9]+)\\.pptx$")),
           [made](const EmulatorRequest &r) { return slideFileReply(*made, r); });
    emu.on(QStringLiteral("POST"), emulatorFontListPath(), [server](const EmulatorRequest &r) {
        const int id = r.json().value(QStringLiteral("ids")).toArray().first().toObject().value(QStringLiteral("id")).toInt();
        if (id == emulatorDefaultTemplateId())
            return defaultTemplateRecordReply(*server);
        QJsonArray fonts;
        for (int i = 1; i <= 2; ++i)
            fonts.append(QJsonObject{{"name", QStringLiteral("Emu Font %1-%2").arg(id).arg(i)},
                                     {"rid", id * 10 + i},
                                     {"storage_url", server->url(QStringLiteral("/fonts/emu-%1-%2.ttf").arg(id).arg(i)).toString()}});
        // A gap: a font without a file address is left out by the client.
        fonts.append(QJsonObject{{"name", QStringLiteral("Emu Font %1-none").arg(id)}});
        return EmulatorReply::json(QJsonObject{
            {"code", 1000000},
            {"msg", "ok"},
            {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{{"extra", QJsonObject{{"font_list", fonts}}}}}}}}});
    });
    emu.on(QStringLiteral("GET"), QRegularExpression(QStringLiteral("^/fonts/emu-[0-9]+-[0-9]+\\.ttf$")),
           [](const EmulatorRequest &) {
               // Enough of a TrueType header for a file-type check; not a usable font.
               return EmulatorReply::raw(QByteArray::fromHex("0001000000000000") + QByteArray(56, '\0'), "font/ttf");
           });
}

QString emulatorFontListPath()
{
    return QStringLiteral("/download/v1/theme_mb/fonts");
}

} // namespace kyextest
