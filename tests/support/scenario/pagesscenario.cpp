// The pages of the boxes and panels (tools/emulator/pages), served where the
// program looks for them: /addons/kyexnavimo/<path> on the "personallocal"
// domain.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kyextest {

namespace {
QByteArray contentTypeOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("html"))
        return "text/html; charset=utf-8";
    if (suffix == QLatin1String("js"))
        return "text/javascript; charset=utf-8";
    if (suffix == QLatin1String("css"))
        return "text/css; charset=utf-8";
    if (suffix == QLatin1String("svg"))
        return "image/svg+xml";
    if (suffix == QLatin1String("png"))
        return "image/png";
    return "application/octet-stream";
}
} // namespace

QString boxPagesFolder()
{
    return QStringLiteral(KYEX_EMULATOR_PAGES);
}

void addBoxPageRoutes(ServiceEmulator &emu)
{
    emu.on(QStringLiteral("GET"), QRegularExpression(QStringLiteral("^/addons/kyexnavimo/([\\w./-]+)$")),
           [](const EmulatorRequest &r) {
               // Only files below the pages folder.
               const QString root = QDir::cleanPath(boxPagesFolder()) + QLatin1Char('/');
               const QString path = QDir::cleanPath(root + r.captures.value(1));
               QFile file(path);
               if (!path.startsWith(root) || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
                   return EmulatorReply::code(404);
               return EmulatorReply::raw(file.readAll(), contentTypeOf(path));
           });
}

} // namespace kyextest
