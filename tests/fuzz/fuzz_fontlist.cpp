// Any font list reply and any page font list: no crash; every record handed
// on has an http(s) "file_url" and "font_type" 1.
#include "fuzzsupport.h"

#include "generation/kgenerationstream.h"
#include "generation/ktemplatefonts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
void checkRecords(const QVariantList &fonts)
{
    for (const QVariant &font : fonts) {
        const QVariantMap record = font.toMap();
        kyexfuzz::check(isHttpAddress(record.value("file_url").toString()), "only http(s) font files");
        kyexfuzz::check(record.value("font_type").toInt() == 1, "font type 1");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray body = kyexfuzz::bytes(data, size);
    const TemplateFontReply reply = parseTemplateFontReply(body);
    kyexfuzz::check(reply.parsed || reply.fonts.isEmpty(), "no fonts from a body that is not an object");
    checkRecords(reply.fonts);
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject())
        checkRecords(pageFontRecords(doc.object().value("fontLists").toArray().toVariantList()));
    return 0;
}
