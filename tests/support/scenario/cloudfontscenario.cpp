/*
 * Answers two kinds of font download request with a JSON record of file addresses, and serves the
 * font file those addresses lead to. Each POST route checks the headers and the body first, then
 * passes the font's id to one shared function that picks the record or the failure. The addresses
 * point back to the emulator, where the GET route sends the same system font for every id it
 * matches. The POST handlers hold the emulator by reference, so it must outlive them.
 */
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace kyextest {

namespace {

// The text names the check that failed ("headers", "body" or "token"), so a failing test shows
// which part of the request was wrong.
EmulatorReply refused(const char *why)
{
    return EmulatorReply::json(QJsonObject{{"code", 400}, {"msg", QLatin1String(why)}}, 400);
}

EmulatorReply filesReply(const QStringList &urls)
{
    QJsonArray lists;
    for (const QString &url : urls)
        lists.append(QJsonObject{{"storage_url", url}});
    return EmulatorReply::json(QJsonObject{{"code", 0}, {"msg", "ok"}, {"data", QJsonObject{{"lists", lists}}}});
}

// The answer to a font request by the font's id (the failure ids of the header).
EmulatorReply fontRecordReply(const ServiceEmulator &emu, qint64 id)
{
    const auto file = [&](const QString &name) { return emu.url(QStringLiteral("/cloudfonts/") + name).toString(); };
    switch (id) {
    case emulatorCloudFontEmptyBodyId:
        return EmulatorReply::text(QByteArray());
    case emulatorCloudFontNotJsonId:
        return EmulatorReply::text("<html>busy</html>");
    case emulatorCloudFontErrorId:
        return EmulatorReply::json(QJsonObject{{"code", 40010}, {"msg", "font not found"}});
    case emulatorCloudFontNoFilesId:
        // Code 0 with an empty list: the request succeeds but there is no file to fetch.
        return filesReply({});
    case emulatorCloudFontTwoFilesId:
        // Both names fit the GET pattern below, whose optional "-a" or "-b" is there for them.
        return filesReply({file(QStringLiteral("%1-a.ttf").arg(id)), file(QStringLiteral("%1-b.ttf").arg(id))});
    case emulatorCloudFontMissingFileId:
        // The GET pattern wants digits right after the folder, so "missing-" keeps this address
        // from being served by it.
        return filesReply({file(QStringLiteral("missing-%1.ttf").arg(id))});
    default:
        return filesReply({file(QStringLiteral("%1.ttf?sign=emu").arg(id))});
    }
}

// An id that is absent or not a number becomes -1.
qint64 requestedFontId(const QJsonObject &body)
{
    return qint64(body.value(QStringLiteral("id")).toDouble(-1));
}

} // namespace

// The GET route sends this file from disk, so the font has to be installed at this path.
QString emulatorCloudFontFile()
{
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
}

// 32 Latin-1 characters make the 32 bytes an AES-256 key needs; text of another length would not
// fit.
QString emulatorCloudFontTokenKey()
{
    return QStringLiteral("emu-cloud-font-token-key-32bytes");
}

void addCloudFontRoutes(ServiceEmulator &emu)
{
    emu.on(QStringLiteral("POST"), QStringLiteral("/download/v2/adapter/batch/0"), [&emu](const EmulatorRequest &r) {
        const QJsonObject body = r.json();
        // Only the first entry counts. With no entries this is an empty object, which the test for
        // "id" and "rid" then refuses.
        const QJsonObject ids = body.value(QStringLiteral("ids")).toArray().at(0).toObject();
        if (!r.header("rmsp").startsWith("pc_kyexnavimo_app_") || r.header("zep-fenro-request-id").isEmpty())
            return refused("headers");
        // The key is checked for its form only, 32 lower-case hex digits, and "id" and "rid" only
        // for being there.
        if (body.value(QStringLiteral("channel")) != QLatin1String("newest_0_pptagent")
            || !QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(body.value(QStringLiteral("download_key")).toString()).hasMatch()
            || !ids.contains(QStringLiteral("id")) || !ids.contains(QStringLiteral("rid")))
            return refused("body");
        return fontRecordReply(emu, requestedFontId(ids));
    });
    emu.on(QStringLiteral("POST"), QStringLiteral("/download/pre/v2/token/cloudfont"), [&emu](const EmulatorRequest &r) {
        // The token is the request body, encrypted and in Base64. What it opens to must equal the
        // body byte for byte, so the same JSON with other spacing or key order is refused.
        const QByteArray opened =
            emulatorAes256EcbOpen(emulatorCloudFontTokenKey().toLatin1(), QByteArray::fromBase64(r.header("token")));
        if (!r.queryValue(QStringLiteral("rmsp")).startsWith(QLatin1String("pc_kyexnavimo_app_"))
            || r.header("zep-fenro-request-id").isEmpty() || r.header("caller") != "pc_windows")
            return refused("headers");
        // Tested for emptiness first, as an empty result would otherwise equal an empty body and
        // pass.
        if (opened.isEmpty() || opened != r.body)
            return refused("token");
        return fontRecordReply(emu, requestedFontId(r.json()));
    });
    emu.on(QStringLiteral("GET"), QRegularExpression(QStringLiteral("^/cloudfonts/([0-9]+)(-[ab])?\\.ttf$")),
           [](const EmulatorRequest &) { return EmulatorReply::file(emulatorCloudFontFile(), "font/ttf"); });
}

} // namespace kyextest
