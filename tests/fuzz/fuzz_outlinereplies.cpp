// Catalog bodies and the model's outline replies: any text gives entries with
// levels of their markers and no line breaks, "##" texts that are not empty,
// catalog pairs and a split depth of 0 to 3.
#include "fuzzsupport.h"

#include "conversion/kmultiformat2pptcontroller.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray bytes = kyexfuzz::bytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    // These levels set the range checked below: a marker added with a level above 4 needs that
    // check widened too.
    const QVector<QPair<QString, int>> markers{{"%", 3}, {"$", 2}, {"#", 1}, {"*", 4}};
    for (const auto &line : KMultiFormat2PptController::markedLines(text, markers)) {
        kyexfuzz::check(line.first >= 1 && line.first <= 4, "a level outside the outline");
        kyexfuzz::check(!line.second.contains(QLatin1Char('\r')) && !line.second.contains(QLatin1Char('\n')),
                        "a line break in an entry");
    }
    for (const QString &sub : KMultiFormat2PptController::subheadingLines(text))
        kyexfuzz::check(!sub.isEmpty() && !sub.contains(QLatin1Char('\n')), "an empty or broken \"##\" text");
    // Text that is not a JSON object gives an empty map, so the catalog reader also meets a body
    // without any entries.
    const QVariantMap body = QJsonDocument::fromJson(bytes).object().toVariantMap();
    const auto entries = KMultiFormat2PptController::parseCatalogEntries(body);
    QMap<int, QPair<int, QString>> paragraphs;
    int key = 0;
    for (const auto &entry : entries) {
        const int kind = KMultiFormat2PptController::catalogTagKind(entry.first);
        kyexfuzz::check((kind >= 1 && kind <= 7) || kind == 10 || kind == 11, "an unknown paragraph kind");
        // The key runs on across entries, which numbers the texts in reading order: an entry of
        // two texts gets 0 and 1, and the next starts at 2. At 10000 texts the map stops growing,
        // but the kinds of later entries are still checked.
        for (int i = 0; i < entry.second.size() && key < 10000; ++i)
            paragraphs.insert(key++, {kind, entry.second.at(i)});
    }
    // The map may be empty here, and the depth must stay in range for that as well.
    const int depth = KMultiFormat2PptController::levelCountOf(paragraphs);
    kyexfuzz::check(depth >= 0 && depth <= 3, "a split depth outside 0 to 3");
    return 0;
}
