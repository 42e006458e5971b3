// The template service's answer for an AI theme template: the input is the
// reply body. No crash; only a readable reply with a whole-number theme id
// gives files; every file lies directly in the cache folder under a name of
// the theme id, so no download or trim leaves the cache.
#include "fuzzsupport.h"

#include "figma/kfigma2pptaitemplatehandle.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), int(size));
    const QString cache = QStringLiteral("/cache/figma_res/");
    const KFigmaTemplateReply reply = parseTemplateResource(body, cache);
    kyexfuzz::check(reply.records.isEmpty() || (reply.code == 0 && reply.hasTheme && reply.validRid),
                    "files only from a good reply");
    static const QRegularExpression name(QStringLiteral("^-?[0-9]+(\\.pptx|_[0-9]+\\.zip)$"));
    for (const QVariant &value : reply.records) {
        const QString path = value.toMap().value(QStringLiteral("localPath")).toString();
        kyexfuzz::check(QDir::cleanPath(path) == path && path.startsWith(cache),
                        "a file lies in the cache");
        const QString file = path.mid(cache.size());
        kyexfuzz::check(!file.contains(QLatin1Char('/')) && !file.contains(QLatin1String("..")), "a plain name");
        kyexfuzz::check(name.match(file.startsWith(QLatin1String("assets_")) ? file.mid(7) : file).hasMatch(),
                        "named after the theme id");
    }
    return 0;
}
