// The road a document takes by what it holds: the format its first bytes
// show (documentFormatOfContent) is one the box knows or none, and one shown
// by a mark of its own (RTF, PDF, an OpenDocument text) stays whatever
// follows it; a file of the bytes (documentSuffix) goes by that format, by
// text only under a word-processor name, else by its name, and only the
// head of the file counts.
#include "fuzzsupport.h"

#include "transport/shared/kyexidentifiers.h"

#include <QFile>
#include <QStringList>

namespace {
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    kyexfuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the document can be written");
    kyexfuzz::check(file.write(bytes) == bytes.size(), "the document is written whole");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray input = kyexfuzz::bytes(data, size);
    const QString format = documentFormatOfContent(input);
    static const QStringList marked{QStringLiteral("rtf"), QStringLiteral("pdf"), QStringLiteral("odt")};
    static const QStringList text{QStringLiteral("html"), QStringLiteral("txt")};
    kyexfuzz::check(format.isEmpty() || marked.contains(format) || text.contains(format), "a format the box does not know");
    if (marked.contains(format))
        kyexfuzz::check(documentFormatOfContent(input + QByteArray("\0\x01\xFF more", 8)) == format,
                        "a format shown by its mark changed with the bytes after it");

    static const QString folder = kyexfuzz::processFolder();
    const QString head = documentFormatOfContent(input.left(kDocumentHeadSize));
    for (const QString &name : {QStringLiteral("document.docx"), QStringLiteral("document.DOC"), QStringLiteral("outline.otl")}) {
        const QString path = folder + QLatin1Char('/') + name;
        writeFile(path, input);
        const QString suffix = documentSuffix(path);
        const QString named = name.section(QLatin1Char('.'), -1);
        const bool wordProcessor = fileTypeOfSuffix(named) == 2;
        if (head.isEmpty() || (text.contains(head) && !wordProcessor))
            kyexfuzz::check(suffix == named, "a file whose head shows no format it may take did not go by its name");
        else
            kyexfuzz::check(suffix == head, "a file did not go by the format its head shows");
        QFile::remove(path);
    }
    return 0;
}
