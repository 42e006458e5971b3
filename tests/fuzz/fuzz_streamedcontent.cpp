// The streamed content parsers: over a fixed outline, the content of one page
// fed in pieces (cut where the input has a 0x01 byte) in the dialect and at
// the place the first bytes pick, then the parsers called with the whole text.
#include "fuzzsupport.h"

#include "models/generation/kgenerationslidesinfo.h"
#include "models/generation/kstreamedcontentfeeder.h"

#include <memory>

namespace {
std::unique_ptr<KGenerationSlidesInfo> makeOutline(const OutlineLimits &limits)
{
    return std::make_unique<KGenerationSlidesInfo>(
        QStringLiteral("T: t\n# S1\n## P1\n### a\n## P2\n# S2\n## P3\n### b\n### c"), limits);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    if (size < 4)
        return 0;
    OutlineLimits limits;
    limits.maxTotal = 100;
    limits.maxSections = limits.maxPagesPerSection = limits.maxItemsPerPage = 10;
    limits.maxDetailLines = data[3] % 8;
    const auto dialect = KStreamedContentFeeder::Dialect(data[0] % 5);
    // Places a little outside the outline are fed too.
    const OutlinePosition position{int(data[1] % 12) - 1, int(data[2] % 6) - 1};
    const int groupCount = data[0] / 5 % 5;
    const QByteArray input = kyexfuzz::bytes(data + 4, size - 4);
    const QString whole = QString::fromUtf8(QByteArray(input).replace('\x01', QByteArray()));

    auto info = makeOutline(limits);
    KStreamedContentFeeder feeder(info.get(), dialect, position, limits, groupCount);
    for (const QByteArray &piece : input.split('\x01'))
        feeder.feed(QString::fromUtf8(piece));
    feeder.finish();
    feeder.feed(QStringLiteral("late"));
    feeder.finish();

    auto direct = makeOutline(limits);
    direct->setPageTextDiagram(position.page, whole);
    direct->parsePageLines(position.page, whole);
    (void)direct->parseMarkdownLevels(position.page, whole);
    (void)direct->parseHashLines(position, whole, limits);
    direct->parseMarkedLines(position, groupCount, whole, limits);
    for (int i = 0; i < direct->pages.size(); ++i)
        (void)direct->pageRequestJson(i);
    return 0;
}
