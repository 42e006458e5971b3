// A theme-template conversion stream cut into chunks: the first byte picks
// the chunk length, the rest is the stream, split into lines as a reply
// delivers them and handed to the reader. At most one failure is reported,
// and a success never follows the first failure's line.
#include "fuzzsupport.h"

#include "intentions/templates/design/kconvertthemetemplate.h"

#include <QList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    if (size == 0)
        return 0;
    const int chunk = 1 + data[0] % 64;
    const QByteArray stream = kyexfuzz::bytes(data + 1, size - 1);

    KConvertThemeTemplate reader;
    int failures = 0;
    QObject::connect(&reader, &KConvertThemeTemplate::sigFaild, [&failures](int, const QString &) { ++failures; });
    QByteArray pending;
    for (int at = 0; at < stream.size(); at += chunk) {
        pending += stream.mid(at, chunk);
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            QByteArray line = pending.left(end + 1);
            pending.remove(0, end + 1);
            reader.handleResponse(line);
        }
    }
    reader.handleResponse(pending);
    kyexfuzz::check(failures <= 1, "one failure per object");
    kyexfuzz::check(failures == 0 || reader.failureReported(), "a failure is remembered");
    return 0;
}
