// The document reader of the application's conversion mode: a compound file's
// directory, streams, Word 97 header, paragraphs' outline levels and, where
// the header passes its check, the paragraphs the library reads (input
// beginning with the compound file's signature), or a .docx's document.xml,
// styles.xml, numbering.xml and the document's relationships (the input's
// parts between NUL bytes, in that order; missing parts are empty), with its
// symbol fonts, pictures and list styles. Any bytes give a list of names, or
// paragraphs numbered in order whose counted characters are those of their
// texts, a heading or title never without text and no text that is not whole
// characters; relationships name parts inside the package only.
#include "fuzzsupport.h"

#include "kzeppackage.h"
#include "kzepreader.h"

#include <QFile>
#include <QJsonObject>

namespace {
// The paragraphs a reader gave, as any document's must be.
void checkParagraphs(const QJsonArray &doc, int textCount)
{
    int counted = 0;
    for (int i = 0; i < doc.size(); ++i) {
        const QJsonObject paragraph = doc.at(i).toObject();
        kyexfuzz::check(paragraph.value(QStringLiteral("id")).toString() == QStringLiteral("0_%1").arg(i),
                        "a paragraph out of order");
        const QJsonObject para = paragraph.value(QStringLiteral("para")).toObject();
        const int level = para.value(QStringLiteral("outlineLevel")).toInt(-1);
        kyexfuzz::check(level >= 0 && level <= 9, "an outline level out of range");
        const QString content = paragraph.value(QStringLiteral("content")).toString().trimmed();
        kyexfuzz::check(level == 0 || !content.isEmpty(), "a heading without text");
        kyexfuzz::check(!para.value(QStringLiteral("isTitle")).toBool() || !content.isEmpty(), "a title without text");
        for (int at = 0; at < content.size(); ++at) {
            const QChar c = content.at(at);
            const bool pair = c.isHighSurrogate() && at + 1 < content.size() && content.at(at + 1).isLowSurrogate();
            kyexfuzz::check(!c.isSurrogate() || pair, "half of a character");
            if (pair)
                ++at;
        }
        counted += content.toUcs4().size();
    }
    kyexfuzz::check(counted == textCount, "the characters counted are not those of the paragraphs");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray input = kyexfuzz::bytes(data, size);
    if (input.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"))) {
        const zepreader::CompoundFile file = zepreader::readCompoundFile(input);
        kyexfuzz::check(file.valid || file.names.isEmpty(), "an unreadable compound file has entries");
        kyexfuzz::check(file.fat.size() <= input.size() / 512, "the allocation table is larger than the file");
        for (const QString &name : file.names) {
            kyexfuzz::check(name.size() < 32, "a directory entry's name is longer than an entry holds");
            QByteArray stream;
            if (file.stream(name, stream))
                kyexfuzz::check(stream.size() <= input.size(), "a stream is larger than the file");
        }
        const QString checked = zepreader::checkWord97(file);
        kyexfuzz::check(checked == QLatin1String("ok") || checked == QLatin1String("fileEncrypt")
                            || checked == QLatin1String("fileCorrupt"),
                        "a Word 97 header's check gave no failure name");
        if (checked == QLatin1String("ok")) {
            // The paragraphs' own outline levels: one property byte each.
            const zepreader::Word97Levels levels = zepreader::readWord97Levels(file);
            kyexfuzz::check(levels.spans.size() <= input.size() / 13, "more paragraph runs than the file holds");
            for (const auto &piece : levels.pieces) {
                for (quint32 cp : {piece.cp, piece.cpEnd - 1, (piece.cp + piece.cpEnd) / 2}) {
                    const int level = levels.levelAt(cp);
                    kyexfuzz::check(level >= -1 && level <= 255, "an outline level that is no property byte");
                }
            }
            // The text, as the library reads it from the file.
            if (file.names.contains(QStringLiteral("WordDocument"))) {
                QFile document(kyexfuzz::processFolder() + QStringLiteral("/input.doc"));
                if (document.open(QIODevice::WriteOnly | QIODevice::Truncate) && document.write(input) == input.size()) {
                    document.close();
                    QJsonArray doc;
                    int textCount = 0;
                    const QString status = zepreader::readWord97Here(document.fileName(), file, doc, textCount);
                    kyexfuzz::check(status == QLatin1String("ok") || status == QLatin1String("fileEncrypt")
                                        || status == QLatin1String("fileCorrupt"),
                                    "a Word 97 document's reading gave no failure name");
                    checkParagraphs(doc, textCount);
                }
            }
        }
        return 0;
    }
    const QList<QByteArray> parts = input.split('\0');
    const auto part = [&](int i) { return i < parts.size() ? parts.at(i) : QByteArray(); };
    for (const char *type : {"officeDocument", "styles", "numbering"}) {
        for (const QString &source : {QString(), QStringLiteral("word/document.xml")}) {
            const QString named = zepreader::relatedPart(part(3), source, QLatin1String(type));
            const QStringList segments = named.split(QLatin1Char('/'));
            kyexfuzz::check(named.isEmpty() || (!segments.contains(QStringLiteral("..")) && !segments.contains(QString())),
                            "a relationship names a part outside the package");
        }
    }
    QJsonArray doc;
    int textCount = 0;
    zepreader::readParagraphs(part(0), part(1), part(2), doc, textCount);
    checkParagraphs(doc, textCount);
    return 0;
}
