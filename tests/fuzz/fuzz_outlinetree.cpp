// The page's outline tree turned into the outline model: any JSON (the first
// byte picks the unchanged mode and small cutting limits) gives a cover first,
// an end page last and content pages only between them.
#include "fuzzsupport.h"

#include "generation/koutlinepagecutter.h"
#include "models/generation/kgenerationslidesinfo.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    if (size < 1)
        return 0;
    const bool uncut = data[0] & 1;
    KOutlinePageCutter::Limits limits;
    if (data[0] & 2)
        limits = KOutlinePageCutter::Limits{int(data[0] >> 2), double(data[0] & 0x0c) / 8.0, int(data[0] >> 4)};
    const QJsonObject outline = QJsonDocument::fromJson(kyexfuzz::bytes(data + 1, size - 1)).object();
    KGenerationSlidesInfo model(QString(), false, false);
    KOutlinePageCutter(model, uncut, limits).buildOutlineTreeJson(outline);
    kyexfuzz::check(model.pages.size() >= 2, "a cover and an end page");
    kyexfuzz::check(model.pages.first().pageType == QLatin1String("title"), "the cover comes first");
    kyexfuzz::check(model.pages.last().pageType == QLatin1String("endPage"), "the end page comes last");
    for (int i = 1; i + 1 < model.pages.size(); ++i) {
        const QString &type = model.pages.at(i).pageType;
        kyexfuzz::check(type == QLatin1String("contents") || type == QLatin1String("sectionTitle")
                            || type == QLatin1String("text_diagram"),
                        "only contents, section and content pages in between");
    }
    return 0;
}
