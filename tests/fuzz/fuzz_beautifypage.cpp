// The beautify page description: any JSON object loaded, its contents pages
// regrouped, and the texts of every page document collected.
#include "fuzzsupport.h"

#include "models/beautify/beautifypagedescription.h"

#include <QJsonDocument>
#include <QJsonObject>

// Takes the first byte as an item count and the rest as JSON, loads the description from it, and
// on success regroups the pages and walks each page document.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    if (size < 1)
        return 0;
    // One to six items: a first byte of 13 gives 1 + 13 % 6 = 2.
    const int itemCount = 1 + data[0] % 6;
    const QJsonObject object = QJsonDocument::fromJson(kyexfuzz::bytes(data + 1, size - 1)).object();
    BeautifyPageDescription description;
    if (description.load(object)) {
        (void)description.buildSlideShapes(itemCount);
        kyexfuzz::check(description.pageList().size() == description.documentList().size(),
                        "one document per page entry");
        for (const QJsonObject &document : description.documentList()) {
            QString title;
            QStringList texts;
            QJsonArray kinds;
            BeautifyPageDescription::collectPageTexts(document, title, texts, kinds);
            QJsonObject copy = document;
            BeautifyPageDescription::removePictureNodes(copy);
        }
    }
    // Read from the raw input, so picture removal runs here even when load() refused the object.
    QJsonObject root = object.value(QStringLiteral("root_node")).toObject();
    BeautifyPageDescription::removePictureNodes(root);
    description.clear();
    return 0;
}
