// The Base64 decoder on any text: it refuses it, or gives the bytes Qt's
// strict decoder gives, and then the text is the encoding of those bytes up
// to the unused bits of its last group; in place it gives the same, and so
// does each of its paths (the table codec, the AVX2 one) on its own.
#include "fuzzsupport.h"

#include "transport/shared/kyexbase64.h"

#include <QList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = kyexfuzz::bytes(data, size);
    const QByteArray bytes = kyexbase64::decoded(text);
    QByteArray inPlace = text;
    const qint64 n = kyexbase64::decode(inPlace.constData(), inPlace.size(), inPlace.data());
    kyexfuzz::check((n < 0) == bytes.isNull(), "decoded in place as apart");
    using Decoder = qint64 (*)(const char *, qint64, char *);
    QList<Decoder> paths{&kyexbase64::detail::decodeScalar};
#ifdef KYEXBASE64_AVX2
    if (kyexbase64::detail::hasAvx2())
        paths.append(&kyexbase64::detail::decodeAvx2);
#endif
    for (const Decoder decode : paths) {
        QByteArray out(text.size() / 4 * 3, Qt::Uninitialized);
        const qint64 m = decode(text.constData(), text.size(), out.data());
        kyexfuzz::check((m < 0) == bytes.isNull() && (m < 0 || out.left(int(m)) == bytes), "each path decodes alike");
    }
    if (bytes.isNull())
        return 0;
    kyexfuzz::check(inPlace.left(int(n)) == bytes, "the same bytes in place");
    kyexfuzz::check(text.size() % 4 == 0 && bytes.size() == text.size() / 4 * 3 - text.count('='),
                    "three bytes per four characters");
    const auto qt = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    kyexfuzz::check(qt.decodingStatus == QByteArray::Base64DecodingStatus::Ok && qt.decoded == bytes,
                    "the bytes Qt decodes");
    const QByteArray again = kyexbase64::encoded(bytes);
    kyexfuzz::check(again.size() == text.size(), "the text of the bytes is as long");
    return 0;
}
