// The stream framer of the HTTP client: the input is cut into pieces whose
// sizes come from its first bytes; the events and the rest must give back
// exactly the bytes fed, every event ends with its blank line and holds no
// earlier one. A second framer with a largest event size gives the first
// events of the first that fit, and none past the first that does not. A
// third reads the same pieces straight from a device into its buffer, taking
// the events one at a time into one array (every other one kept while the
// next is taken), and gives the same events and rest as the first.
#include "fuzzsupport.h"

#include "transport/http/kxstreamframer.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t sizesCount = std::min<size_t>(data[0] % 16, size - 1);
    const uint8_t *sizes = data + 1;
    const QByteArray stream = kyexfuzz::bytes(data + 1 + sizesCount, size - 1 - sizesCount);

    KxStreamFramer framer;
    KxStreamFramer capped;
    constexpr int kCap = 64;
    capped.setMaxEventSize(kCap);
    KxStreamFramer reading;
    QBuffer device;
    device.setData(stream);
    device.open(QIODevice::ReadOnly);
    QList<QByteArray> all;
    QList<QByteArray> fitting;
    QList<QByteArray> read;
    QByteArray event;
    QByteArray joined;
    int offset = 0;
    size_t piece = 0;
    while (offset < stream.size()) {
        const int length = sizesCount ? std::max(1, int(sizes[piece++ % sizesCount])) : stream.size();
        const QByteArray piece = stream.mid(offset, length);
        const QList<QByteArray> events = framer.append(piece);
        all += events;
        fitting += capped.append(piece);
        kyexfuzz::check(reading.readFrom(&device, length) == piece.size(), "a read takes the whole piece");
        while (reading.takeEvent(&event))
            read << (read.size() % 2 ? event : QByteArray(event.constData(), event.size()));
        offset += length;
        for (const QByteArray &event : events) {
            kyexfuzz::check(event.endsWith("\n\n"), "an event ends with a blank line");
            kyexfuzz::check(event.indexOf("\n\n") == event.size() - 2, "an event holds one blank line");
            joined += event;
        }
        kyexfuzz::check(!framer.rest().contains("\n\n"), "the rest holds no whole event");
    }
    for (const QByteArray &event : fitting)
        kyexfuzz::check(event.size() <= kCap, "a capped event fits the cap");
    kyexfuzz::check(fitting == all.mid(0, fitting.size()), "the capped events are the first events");
    if (capped.overflowed())
        kyexfuzz::check(capped.isEmpty(), "an overflowed framer holds nothing");
    else
        kyexfuzz::check(fitting == all, "a framer that never overflowed gives every event");
    kyexfuzz::check(read == all, "events read into the framer are those pushed");
    kyexfuzz::check(reading.rest() == framer.rest(), "the rest read is the rest pushed");
    joined += framer.takeRest();
    kyexfuzz::check(joined == stream, "events and rest give back the stream");
    kyexfuzz::check(framer.isEmpty(), "takeRest empties the framer");
    return 0;
}
