#include "transport/shared/kyexgzip.h"

#include <QtGlobal>

#include <zlib.h>

bool gzipUncompress(const QByteArray &in, QByteArray &out)
{
    out.clear();
    if (in.size() <= 4) {
        qWarning("uncompress: Input data is truncated");
        return false;
    }

    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    stream.avail_in = uInt(in.size());
    // 32 + 15: a zlib or a gzip header, detected automatically.
    if (inflateInit2(&stream, 32 + MAX_WBITS) != Z_OK)
        return false;

    constexpr uInt chunk = 1024;
    char buffer[chunk];
    int ret = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = chunk;
        ret = inflate(&stream, Z_NO_FLUSH);
        if (ret == Z_NEED_DICT || ret == Z_DATA_ERROR || ret == Z_MEM_ERROR || ret == Z_STREAM_ERROR) {
            inflateEnd(&stream);
            out.clear();
            qWarning("uncompress: Input data is damaged");
            return false;
        }
        out.append(buffer, int(chunk - stream.avail_out));
    } while (ret != Z_STREAM_END && stream.avail_out == 0);
    inflateEnd(&stream);

    if (ret != Z_STREAM_END) {
        // The input ended before the stream did: what came out is not the whole.
        out.clear();
        qWarning("uncompress: Input data is truncated");
        return false;
    }
    return true;
}
