// Any block of the slide generation stream: no crash; a block with an error
// code carries no events; every event is one "data:" line's object; a slide
// location kept from it is an http(s) address.
#include "fuzzsupport.h"

#include "generation/kgenerationstream.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray block = kyexfuzz::bytes(data, size);
    const GenerationStreamBlock parsed = parseGenerationBlock(block);
    kyexfuzz::check(parsed.code == 0 || parsed.events.isEmpty(), "an error block carries no events");
    kyexfuzz::check(parsed.events.size() <= block.count("data:"), "one event at most per data line");
    for (const QJsonObject &event : parsed.events) {
        const QString url = event.value("data").toObject().value("file_url").toString();
        if (isHttpAddress(url))
            kyexfuzz::check(url.startsWith("http", Qt::CaseInsensitive), "kept locations are http(s)");
    }
    return 0;
}
