// Default answers of the template service's picture adapter ("fenroapizep"):
// a stored picture for every candidate id, except ids starting with "miss"
// (code 500010203: try the next id); the id "hostile" names a storage file
// "..\..\x.png". The pictures, and the two loading pictures, are served
// under /files/slidepics/.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kyextest {

void addSlidePictureRoutes(ServiceEmulator &emu)
{
    const QString base = emu.baseUrl().toString();
    emu.on(QStringLiteral("POST"), QStringLiteral("/download/v2/adapter/picture/1"), [base](const EmulatorRequest &r) {
        const QString id = r.json().value(QStringLiteral("ids")).toArray().at(0).toObject()
                               .value(QStringLiteral("third_id")).toString();
        if (id.isEmpty() || id.startsWith(QLatin1String("miss")))
            return EmulatorReply::json(QJsonObject{{QStringLiteral("code"), 500010203}});
        const QString name = id == QLatin1String("hostile") ? QStringLiteral("..\\..\\x.png") : id + QStringLiteral(".png");
        return EmulatorReply::json(QJsonObject{
            {QStringLiteral("code"), 0},
            {QStringLiteral("data"),
             QJsonObject{{QStringLiteral("lists"),
                          QJsonArray{QJsonObject{{QStringLiteral("storage_url"),
                                                  base + QStringLiteral("/files/slidepics/") + name}}}}}}});
    });
    emu.on(QStringLiteral("GET"), QRegularExpression(QStringLiteral("^/files/slidepics/.+")), [](const EmulatorRequest &r) {
        if (r.path.endsWith(QLatin1String(".svg")))
            return EmulatorReply::raw("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>",
                                      "image/svg+xml");
        // A one-pixel PNG.
        static const QByteArray png = QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
        return EmulatorReply::raw(png, "image/png");
    });
}

} // namespace kyextest
