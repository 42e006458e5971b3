// Designs made into slides: the generation service's streamed gen_slide with
// the slide files it names, and the AI theme templates of "ai_ppt/5" with
// their presentation, asset archives and cloud fonts.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include "yexcore/kyexslidefile.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

namespace kyextest {
namespace {

// Plays the service side of turning designs into slides, without storing anything between
// requests. The gen_slide handler walks a posted outline and streams one event per page. Each
// event carries a link that holds the page's text, so the later slide download rebuilds its file
// from the link alone. The theme handler works the same way: its entries describe files that the
// template route generates again on request. Failures are picked by the request itself, through
// words in the theme key or particular rid values. addFigmaRoutes must run on an emulator before
// it answers any of this.
QString firstTextOf(const QJsonObject &node)
{
    // A node's own text wins over its children's; otherwise the search goes depth first, in order.
    // A "text" that is not a string reads as empty, so the search goes on below it.
    const QString text = node.value(QStringLiteral("text")).toString();
    if (!text.isEmpty())
        return text;
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray()) {
        const QString found = firstTextOf(child.toObject());
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QByteArray slideFileBytes(const QString &text, const QString &fill)
{
    const QJsonObject title{{"id", 2},
                            {"left", 60},
                            {"top", 200},
                            {"width", 840},
                            {"height", 120},
                            {"text", text},
                            {"font", QJsonObject{{"family", "DejaVu Sans"}, {"size", 32}, {"color", "#203040"}}}};
    const QJsonObject band{{"id", 3}, {"left", 0}, {"top", 0}, {"width", 960}, {"height", 40}, {"fill", fill}};
    KYexSlideFile file;
    file.setPresentation(
        QJsonObject{{"slides", QJsonArray{QJsonObject{{"id", 256}, {"shapes", QJsonArray{band, title}}}}}});
    QByteArray bytes;
    file.writeBytes(&bytes, nullptr);
    return bytes;
}

// Compact JSON holds no line breaks, so the object fits on one data line. The tail lands on that
// same line, right behind the closing brace.
QByteArray genSlideEvent(const QJsonObject &object, const QByteArray &tail = QByteArray())
{
    return "event: message\ndata: " + QJsonDocument(object).toJson(QJsonDocument::Compact) + tail;
}

EmulatorReply genSlideReply(const ServiceEmulator &emu, const EmulatorRequest &request)
{
    const QJsonObject body = request.json();
    // A missing session_id reads as empty too, and is refused by a single event, before any
    // "start".
    if (body.value(QStringLiteral("session_info")).toObject().value(QStringLiteral("session_id")).toString().isEmpty())
        return EmulatorReply::stream({genSlideEvent({{"code", 400}, {"msg", "no session"}})});
    // The first eight characters of the key are dropped without being compared, and the rest
    // steers the reply: "emulate_code403" leaves "code403". A missing or shorter key leaves
    // nothing, which gives the ordinary run.
    const QString design = body.value(QStringLiteral("theme_params"))
                               .toObject()
                               .value(QStringLiteral("designated_theme"))
                               .toObject()
                               .value(QStringLiteral("theme_key"))
                               .toString()
                               .mid(int(qstrlen("emulate_")));
    const QJsonArray pages = body.value(QStringLiteral("multi_page_outlines"))
                                 .toObject()
                                 .value(QStringLiteral("root_node"))
                                 .toObject()
                                 .value(QStringLiteral("children"))
                                 .toArray();
    QList<QByteArray> events{genSlideEvent({{"code", 0}, {"data", QJsonObject{{"stage", "start"}}}})};
    // Looked for anywhere in the name and handled first, so a code keeps "junk" and "cut" from
    // having any effect.
    const QRegularExpressionMatch failure = QRegularExpression(QStringLiteral("code(\\d+)")).match(design);
    if (failure.hasMatch()) {
        // A code line after a good one: the first failing code counts.
        events.append("data: {\"code\": 0}\ndata: {\"code\": " + failure.captured(1).toLatin1() + ", \"msg\": \"refused\"}");
        return EmulatorReply::stream(events);
    }
    // Only the page events get the tail; "start" and "finish" remain parseable JSON.
    const QByteArray junk = design.contains(QLatin1String("junk")) ? QByteArray(" ]]trailing junk") : QByteArray();
    for (int k = 0; k < pages.size(); ++k) {
        QString text = firstTextOf(pages.at(k).toObject());
        // The fallback title counts from 1, while the link and slide_index count from 0: the first
        // page without text is "Page 1" at /figma/slides/0.pptx.
        if (text.isEmpty())
            text = QStringLiteral("Page %1").arg(k + 1);
        QUrl url = emu.url(QStringLiteral("/figma/slides/%1.pptx").arg(k));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("text"), text);
        url.setQuery(query);
        const QJsonObject pptx{{"file_url", url.toString(QUrl::FullyEncoded)}, {"slide_index", k}};
        events.append(genSlideEvent({{"code", 0}, {"data", QJsonObject{{"pptx_data", pptx}}}}, junk));
    }
    events.append(genSlideEvent({{"code", 0}, {"data", QJsonObject{{"stage", "finish"}}}}));
    EmulatorReply reply = EmulatorReply::stream(events, 20);
    // Independent of "junk": a key with both words gets both effects.
    if (design.contains(QLatin1String("cut")))
        reply.droppedInEvent(2);
    return reply;
}

// The bytes of a theme's file, the same on every call.
QByteArray templateFile(qint64 rid, const QString &name)
{
    if (name.endsWith(QLatin1String(".pptx")))
        return slideFileBytes(QStringLiteral("Theme %1").arg(rid), QStringLiteral("#2E75B6"));
    // The signature and 18 zero bytes make the 22-byte end record of an empty zip archive. The
    // name behind it gives differently named archives different bytes and MD5s: "pictures.zip"
    // comes to 34 bytes. The rid plays no part here.
    return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0') + name.toUtf8();
}

QJsonObject templateFileEntry(const ServiceEmulator &emu, qint64 rid, const QString &name, const QString &restType,
                              bool wrongMd5)
{
    const QByteArray bytes = templateFile(rid, name);
    // Hashing one extra byte gives a well-formed MD5 that does not match the download, while
    // file_size below remains right.
    const QByteArray md5 = QCryptographicHash::hash(wrongMd5 ? bytes + "x" : bytes, QCryptographicHash::Md5).toHex();
    return QJsonObject{{"rest_type", restType},
                       {"storage_url", emu.url(QStringLiteral("/figma/templates/%1/%2").arg(rid).arg(name)).toString()},
                       {"md5", QString::fromLatin1(md5)},
                       {"file_size", bytes.size()}};
}

EmulatorReply aiTemplateReply(const ServiceEmulator &emu, const EmulatorRequest &request)
{
    // Only the first resource counts. An absent list or rid reads as 0, which gets an ordinary
    // theme.
    const qint64 rid = qint64(request.json()
                                  .value(QStringLiteral("resources"))
                                  .toArray()
                                  .at(0)
                                  .toObject()
                                  .value(QStringLiteral("rid"))
                                  .toDouble());
    // The rid comes back as the error code: 1000001 is refused with code 1000001.
    if (rid >= 1000000)
        return EmulatorReply::json(QJsonObject{{"code", double(rid)}, {"msg", "refused"}});
    // Success with an empty list, as opposed to a refusal.
    if (rid == 404)
        return EmulatorReply::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"lists", QJsonArray()}}}});
    QJsonObject theme;
    QJsonArray rely;
    // Here the theme entry is itself an archive, so the reply names no pptx at all.
    if (rid == 407) {
        theme = templateFileEntry(emu, rid, QStringLiteral("only-assets.zip"), QStringLiteral("zip"), false);
    } else {
        theme = templateFileEntry(emu, rid, QStringLiteral("theme.pptx"), QStringLiteral("pptx"), false);
        // Theme 406 gets a wrong MD5 for its pictures only; its other files match theirs.
        rely.append(templateFileEntry(emu, rid, QStringLiteral("pictures.zip"), QStringLiteral("zip"), rid == 406));
        // The entry for 405 looks complete, with MD5 and size, but the template route answers 404
        // to names starting with "missing".
        rely.append(templateFileEntry(emu, rid, rid == 405 ? QStringLiteral("missing.zip") : QStringLiteral("layouts.zip"),
                                      QStringLiteral("zip"), false));
    }
    // Added for 407 as well. Unlike the file entries, a font has neither MD5 nor size.
    rely.append(QJsonObject{{"rest_type", "cloudfont"},
                            {"name", QStringLiteral("Emu Theme Font %1").arg(rid)},
                            {"storage_url", emu.url(QStringLiteral("/fonts/emu-%1-1.ttf").arg(rid)).toString()}});
    theme.insert(QStringLiteral("rid"), double(rid));
    theme.insert(QStringLiteral("rely_file_list"), rely);
    return EmulatorReply::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"lists", QJsonArray{theme}}}}});
}

} // namespace

// Has the root_node and children layout that genSlideReply reads. Sent as multi_page_outlines, two
// pages give slides titled "Point 1" and "Point 2"; zero pages give only the start and finish
// events.
QJsonObject figmaServiceOutline(int pages)
{
    QJsonArray children;
    for (int i = 0; i < pages; ++i)
        children.append(QJsonObject{{"page_type", "pt_text"},
                                    {"children", QJsonArray{QJsonObject{{"text", QStringLiteral("Point %1").arg(i + 1)}}}}});
    return QJsonObject{{"root_node", QJsonObject{{"children", children}}}, {"doc_name", "D"}};
}

void addFigmaRoutes(ServiceEmulator &emu)
{
    // The handlers keep this pointer for building links, so the emulator must stay at its address
    // while they can run.
    ServiceEmulator *server = &emu;
    emu.on(QStringLiteral("POST"), QStringLiteral("/office/v5/ai/generator/slides/gen_slide"),
           [server](const EmulatorRequest &r) { return genSlideReply(*server, r); });
    emu.on(QStringLiteral("GET"), QRegularExpression(QStringLiteral("^/figma/slides/([0-9]+)\\.pptx$")),
           [](const EmulatorRequest &r) {
               static const char *const fills[] = {"#2E75B6", "#C55A11", "#548235", "#7030A0"};
               // The colours repeat every four slides: slide 5 takes index 1, "#C55A11". The route
               // admits digits only, so the index cannot be negative.
               const int n = r.captures.value(1).toInt();
               return EmulatorReply::raw(slideFileBytes(r.queryValue(QStringLiteral("text")), QLatin1String(fills[n % 4])),
                                         "application/vnd.openxmlformats-officedocument.presentationml.presentation");
           });
    emu.on(QStringLiteral("POST"), QStringLiteral("/download/beautify/v2/ai_ppt/5"),
           [server](const EmulatorRequest &r) { return aiTemplateReply(*server, r); });
    // A new template name must keep to lower-case letters, dots and hyphens, or its link will not
    // match this route.
    emu.on(QStringLiteral("GET"), QRegularExpression(QStringLiteral("^/figma/templates/([0-9]+)/([a-z.-]+)$")),
           [](const EmulatorRequest &r) {
               const QString name = r.captures.value(2);
               if (name.startsWith(QLatin1String("missing")))
                   return EmulatorReply::code(404);
               // The same function supplied the bytes for the entry's md5 and file_size, so both
               // sides agree only while it depends on nothing but rid and name.
               return EmulatorReply::raw(templateFile(r.captures.value(1).toLongLong(), name), "application/octet-stream");
           });
}

} // namespace kyextest
