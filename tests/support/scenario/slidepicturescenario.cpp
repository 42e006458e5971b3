// The stored placeholder pictures of generated slides and the two loading
// pictures, served under /files/slidepics/ (the picture adapter that names
// them is answered with the template service's routes).
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kyextest {

void addSlidePictureRoutes(ServiceEmulator &emu)
{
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
