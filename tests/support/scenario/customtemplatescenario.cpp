/*
 * Builds small slide files in memory and serves them as page fragments and as the default
 * template. A fragment request is answered with an address on the emulator, and the later GET
 * makes the file from the name in that address alone, so the name has to carry both the page type
 * and the kind. The default template's record gives the MD5 of the same bytes that its GET route
 * sends. Those bytes are the only content kept between requests; the other files are made anew on
 * each call.
 */
#include "defaultscenario.h"
#include "serviceemulator.h"

#include "yexcore/kyexslidefile.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace kyextest {

namespace {

// Each text box has the same left edge, width and height, so two on one page are told apart by
// their id, placeholder and top.
QJsonObject textShape(int id, int placeholder, const QString &text, int top)
{
    return QJsonObject{{"id", id},        {"placeholder", placeholder}, {"left", 60}, {"top", top},
                       {"width", 840},    {"height", 80},               {"text", text}};
}

// Shape ids are derived from the page's id: page 256 has the title 2561 and the body 2562. Pages
// with different ids therefore share no shape id while each has fewer than ten shapes. An empty
// body leaves the title alone on the page.
QJsonObject page(int id, const QString &kind, const QString &title, const QString &body)
{
    QJsonArray shapes{textShape(id * 10 + 1, 1, title, 40)};
    if (!body.isEmpty())
        shapes.append(textShape(id * 10 + 2, 2, body, 160));
    return QJsonObject{{"id", id}, {"tags", QJsonObject{{"page_kind", kind}}}, {"shapes", shapes}};
}

// The presentation gets slides only; a file that needs a theme as well has to be put together as
// the default template is.
QByteArray slideFileOf(const QJsonArray &slides)
{
    KYexSlideFile file;
    file.setPresentation(QJsonObject{{"slides", slides}});
    QByteArray out;
    file.writeBytes(&out, nullptr);
    return out;
}

// The fragment service: a fragment file per page type and kind; 403 for the
// page type "refused", 500 for "broken", an empty body for "silent" and a
// missing file for "lost".
EmulatorReply fragmentReply(const EmulatorRequest &r, const QString &base)
{
    const QJsonObject body = r.json();
    const QString type = body.value(QStringLiteral("slide_type")).toString();
    // The three scripted types come before the check of the body, so they work in a request
    // without a content position.
    if (type == QLatin1String("refused"))
        return EmulatorReply::json(QJsonObject{{"code", 403}, {"msg", "forbidden"}});
    if (type == QLatin1String("broken"))
        return EmulatorReply::json(QJsonObject{{"code", 500}, {"msg", "server error"}});
    if (type == QLatin1String("silent"))
        return EmulatorReply::text(QByteArray());
    // A "content_position" that is absent or no array counts as size 0 and is refused. An empty
    // type is refused too, as the fragment's name starts with it.
    if (body.value(QStringLiteral("content_position")).toArray().size() != 4 || type.isEmpty())
        return EmulatorReply::json(QJsonObject{{"code", 400}, {"msg", "no content position"}});
    // Type "text" with kind "list" gives "text-list". The plain "lost" has no hyphen, so the
    // fragment route's pattern does not match it and the address leads to no fragment.
    const QString name = type == QLatin1String("lost")
        ? QStringLiteral("lost")
        : type + QLatin1Char('-') + body.value(QStringLiteral("mb_type")).toString();
    return EmulatorReply::json(QJsonObject{
        {"code", 0}, {"data", QJsonObject{{"url", base + QStringLiteral("/fragments/") + name}, {"slide_type", type}}}});
}

} // namespace

// The id goes into the shapes and the title, while the slide's own id stays 256: id 2100 gives the
// title "Slide 2100" and the shapes 21001, 21002 and 21003.
QByteArray emulatorTemplateSlideFile(int id)
{
    QJsonArray shapes{textShape(id * 10 + 1, 1, QStringLiteral("Slide %1").arg(id), 40),
                      textShape(id * 10 + 2, 2, QStringLiteral("Body"), 160)};
    // Ids 2100 to 2199 get a third shape, a placeholder without text that starts at the body's
    // top.
    if (id >= 2100 && id < 2200)
        shapes.append(QJsonObject{{"id", id * 10 + 3}, {"placeholder", 18}, {"left", 600}, {"top", 160},
                                  {"width", 300}, {"height", 200}});
    return slideFileOf(QJsonArray{QJsonObject{{"id", 256}, {"tags", QJsonObject{{"page_kind", "text"}}},
                                              {"shapes", shapes}}});
}

// The part before the hyphen becomes the page kind and the whole name the title, so the title of a
// placed page tells which fragment it came from: "text-list" is of kind "text".
QByteArray emulatorFragmentFile(const QString &name)
{
    return slideFileOf(QJsonArray{page(256, name.section(QLatin1Char('-'), 0, 0), name, QString())});
}

qint64 emulatorDefaultTemplateId()
{
    return 3332429;
}

QByteArray emulatorDefaultTemplateFile()
{
    // Made once, on the first call. The record's MD5 and the download both use this one copy, so
    // they agree even if writing the same slides twice would give different bytes.
    static const QByteArray bytes = [] {
        KYexSlideFile file;
        file.setPresentation(QJsonObject{
            {"slides", QJsonArray{page(256, "title", "Title", "Subtitle"), page(257, "contents", "Contents", "One\nTwo"),
                                  page(258, "section", "Section", QString()), page(259, "text", "Text", "Body"),
                                  page(260, "endPage", "Thank you", QString())}},
            {"theme", QJsonObject{{"colors", QJsonObject{{"dk1", "#1F3A5F"}, {"lt1", "#FFFFFF"}, {"accent1", "#4A90D9"}, {"accent2", "#F5A623"}}}}}});
        QByteArray out;
        file.writeBytes(&out, nullptr);
        return out;
    }();
    return bytes;
}

EmulatorReply defaultTemplateRecordReply(const ServiceEmulator &emu)
{
    const QByteArray md5 = QCryptographicHash::hash(emulatorDefaultTemplateFile(), QCryptographicHash::Md5).toHex();
    // The code that goes with "ok" is 1000000 here, unlike the 0 of the fragment replies.
    return EmulatorReply::json(QJsonObject{
        {"code", 1000000},
        {"msg", "ok"},
        {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{
                                           {"md5", QString::fromLatin1(md5)},
                                           {"storage_url", emu.url(QStringLiteral("/templates/emu-default-template.pptx"))
                                                               .toString()}}}}}}});
}

void addCustomTemplateRoutes(ServiceEmulator &emu)
{
    // Copied into the handlers when the routes are added, so the emulator must have its final
    // address before this call.
    const QString base = emu.baseUrl().toString();
    for (const QString &path : {QStringLiteral("/beautify/mb/match/fragment"),
                                QStringLiteral("/fenro/beautify/mb/match/fragment")})
        emu.on(QStringLiteral("POST"), path, [base](const EmulatorRequest &r) { return fragmentReply(r, base); });
    // Letters, a hyphen and lower-case letters only: a type with a digit or a kind with a capital
    // would get an address that this route does not serve.
    emu.on(QStringLiteral("GET"), QRegularExpression(QStringLiteral("^/fragments/([A-Za-z]+-[a-z]+)$")),
           [](const EmulatorRequest &r) {
               return EmulatorReply::raw(emulatorFragmentFile(r.captures.value(1)), "application/octet-stream");
           });
    emu.on(QStringLiteral("GET"), QStringLiteral("/templates/emu-default-template.pptx"), [](const EmulatorRequest &) {
        return EmulatorReply::raw(emulatorDefaultTemplateFile(),
                                  "application/vnd.openxmlformats-officedocument.presentationml.presentation");
    });
}

} // namespace kyextest
