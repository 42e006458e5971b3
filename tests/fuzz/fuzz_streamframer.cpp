// The stream framer of the HTTP client: the input is cut into pieces whose
// sizes come from its first bytes; the events and the rest must give back
// exactly the bytes fed, every event ends with its blank line and holds no
// earlier one.
#include "fuzzsupport.h"

#include "transport/http/kxstreamframer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t sizesCount = std::min<size_t>(data[0] % 16, size - 1);
    const uint8_t *sizes = data + 1;
    const QByteArray stream = kyexfuzz::bytes(data + 1 + sizesCount, size - 1 - sizesCount);

    KxStreamFramer framer;
    QByteArray joined;
    int offset = 0;
    size_t piece = 0;
    while (offset < stream.size()) {
        const int length = sizesCount ? std::max(1, int(sizes[piece++ % sizesCount])) : stream.size();
        const QList<QByteArray> events = framer.append(stream.mid(offset, length));
        offset += length;
        for (const QByteArray &event : events) {
            kyexfuzz::check(event.endsWith("\n\n"), "an event ends with a blank line");
            kyexfuzz::check(event.indexOf("\n\n") == event.size() - 2, "an event holds one blank line");
            joined += event;
        }
        kyexfuzz::check(!framer.rest().contains("\n\n"), "the rest holds no whole event");
    }
    joined += framer.takeRest();
    kyexfuzz::check(joined == stream, "events and rest give back the stream");
    kyexfuzz::check(framer.isEmpty(), "takeRest empties the framer");
    return 0;
}
