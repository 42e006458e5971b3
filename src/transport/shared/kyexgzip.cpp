#include "transport/shared/kyexgzip.h"

#include <QtGlobal>

#include <zlib.h>

namespace {
bool startsWithGzipMagic(const Bytef *data, uInt size)
{
    return size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
}

// True when another member starts here: the gzip magic, or its first byte
// alone (a member cut right after it, which gzip also reports as cut).
bool memberFollows(const Bytef *data, uInt size)
{
    return startsWithGzipMagic(data, size) || (size == 1 && data[0] == 0x1f);
}
} // namespace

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
    // A gzip file is a series of members; a zlib stream stands alone.
    const bool gzip = startsWithGzipMagic(stream.next_in, stream.avail_in);
    // 32 + 15: a zlib or a gzip header, detected automatically.
    if (inflateInit2(&stream, 32 + MAX_WBITS) != Z_OK)
        return false;

    // Inflates straight into out, growing it whenever the space runs out.
    constexpr int firstBlock = 1024;
    int produced = 0;
    int ret = Z_OK;
    out.resize(int(qBound<qint64>(firstBlock, qint64(in.size()) * 4, 64 << 20)));
    for (;;) {
        if (produced == out.size()) {
            if (out.size() >= (1 << 30)) {  // a byte array holds less than 2 GiB
                inflateEnd(&stream);
                out.clear();
                qWarning("uncompress: Output data is too large");
                return false;
            }
            out.resize(out.size() * 2);
        }
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        stream.avail_out = uInt(out.size() - produced);
        ret = inflate(&stream, Z_NO_FLUSH);
        if (ret == Z_NEED_DICT || ret == Z_DATA_ERROR || ret == Z_MEM_ERROR || ret == Z_STREAM_ERROR) {
            inflateEnd(&stream);
            out.clear();
            qWarning("uncompress: Input data is damaged");
            return false;
        }
        produced = out.size() - int(stream.avail_out);
        if (ret == Z_STREAM_END) {
            // Another member follows while the rest starts with the gzip
            // magic; any other trailing bytes are ignored, as gzip does.
            if (!gzip || !memberFollows(stream.next_in, stream.avail_in))
                break;
            inflateReset(&stream);
        } else if (stream.avail_out != 0) {
            break;  // all input consumed before the member's end
        }
    }
    out.resize(produced);
    inflateEnd(&stream);

    if (ret != Z_STREAM_END) {
        // The input ended before the member did: what came out is not the whole.
        out.clear();
        qWarning("uncompress: Input data is truncated");
        return false;
    }
    return true;
}
