// gzipUncompress on any bytes: either true with some output, or false with
// the output left empty.
#include "fuzzsupport.h"

#include "transport/shared/kyexgzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray out("stale");
    const bool ok = gzipUncompress(kyexfuzz::bytes(data, size), out);
    if (!ok)
        kyexfuzz::check(out.isEmpty(), "a failed inflate leaves the output empty");
    return 0;
}
