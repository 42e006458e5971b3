// The outline text parsers: the input's first byte picks the dialect (the
// special edition's "<li>" JSON lines or "Theme:" outline, the numbered
// outline in Chinese or English, or heading levels with caps taken from the
// next bytes); the outline is then described for the page requests and as a
// page document, and the loose JSON readers get the text too.
#include "fuzzsupport.h"

#include "models/generation/kgenerationslidesinfo.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    if (size < 4)
        return 0;
    const uint8_t mode = data[0];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 4), int(size - 4));

    std::unique_ptr<KGenerationSlidesInfo> info;
    if (mode & 1) {
        OutlineLimits limits;
        limits.minTotal = data[1] % 8;
        limits.maxTotal = data[1] / 8;
        limits.maxSections = data[2] % 16;
        limits.maxPagesPerSection = data[2] / 16;
        limits.maxItemsPerPage = data[3] % 16;
        limits.maxDetailLines = data[3] / 16;
        info = std::make_unique<KGenerationSlidesInfo>(text, limits);
    } else {
        info = std::make_unique<KGenerationSlidesInfo>(text, bool(mode & 2), bool(mode & 4));
    }
    info->setRandomSeed(1);
    const int count = info->pages.size();
    (void)info->contentsPageCount();
    (void)info->lastPageIsEndPage();
    for (int i = 0; i < count && i < 64; ++i)
        (void)info->pageRequestJson(i);
    (void)info->pageRequestJson(count);
    (void)info->buildPageDocument(0, count, bool(mode & 8), (mode >> 4) % 3, bool(mode & 4));
    if (count > 1)
        (void)info->buildPageDocument(1, count - 1, !(mode & 8), 0, false);

    QJsonObject object;
    (void)KGenerationSlidesInfo::parseLooseJsonObject(text, object);
    (void)KGenerationSlidesInfo::repairJsonText(text, object);
    (void)KGenerationSlidesInfo::headingLevel(text);
    return 0;
}
