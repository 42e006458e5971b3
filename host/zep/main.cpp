// The application started as "zep /w /nosplash -doc2ppt=<pipe>": it connects
// to the pipe, reads one request "<serial>||||<path>||*||[<min>||*||]<max>||*||<full>",
// opens the .docx named there and answers its features
// {"docJson": {"doc": [{"id", "content", "para"}]}, "docTextCount": n} followed by
// "|||||ok", or a failure name after "|||||".
//
// Scripting (environment, set through kprocess::control::setChildValue):
//   KZEP_RECORD=<file>        the request received is written to the file
//   KZEP_ANSWER=<text>        answer this text instead of reading the document
//   KZEP_CONNECT_DELAY=<ms>   connect late
//   KZEP_NO_CONNECT=1         never connect
//   KZEP_SPLIT=<ms>           write the answer in two halves, this far apart
//   KZEP_CLOSE_EARLY=1        close the pipe without answering
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>
#include <QXmlStreamReader>

#include <unzip.h>

namespace {
QString env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// word/document.xml of the archive; empty when it is no readable .docx.
QByteArray readDocumentXml(const QString &path)
{
    unzFile archive = unzOpen64(QFile::encodeName(path).constData());
    if (!archive)
        return {};
    QByteArray xml;
    if (unzLocateFile(archive, "word/document.xml", 0) == UNZ_OK && unzOpenCurrentFile(archive) == UNZ_OK) {
        char buffer[16384];
        int n = 0;
        while ((n = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0)
            xml.append(buffer, n);
        if (n < 0)
            xml.clear();
        unzCloseCurrentFile(archive);
    }
    unzClose(archive);
    return xml;
}

int headingLevel(const QString &style, int outlineLevel)
{
    static const QRegularExpression heading(QStringLiteral("^heading\\s*(\\d)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = heading.match(style);
    if (m.hasMatch())
        return m.captured(1).toInt();
    return outlineLevel >= 0 && outlineLevel < 9 ? outlineLevel + 1 : 0;
}

const QLatin1String kWordNs("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QLatin1String kMarkupNs("http://schemas.openxmlformats.org/markup-compatibility/2006");

struct Paragraph
{
    QString text, style;
    int outlineLevel = -1;
};

// The paragraphs of the document, in reading order; false when the XML is
// broken. A paragraph of a text box is a paragraph of its own that follows the
// paragraph holding the box; of alternative content only the first choice is
// read; tab stops of the paragraph properties are no tabs, and a page or column
// break is no line break.
bool readParagraphs(const QByteArray &xml, QJsonArray &doc, int &textCount)
{
    QXmlStreamReader reader(xml);
    QVector<Paragraph> open;          // the paragraph being read and those it holds
    QVector<QVector<Paragraph>> held; // per open paragraph: text-box paragraphs to follow it
    QVector<bool> alternatives;       // per open alternative content: one branch read
    int inText = 0, inProperties = 0;
    const auto emitParagraph = [&](const Paragraph &p) {
        const int level = headingLevel(p.style, p.outlineLevel);
        QJsonObject para{{QStringLiteral("style"), p.style.isEmpty() ? QStringLiteral("Normal") : p.style},
                         {QStringLiteral("outlineLevel"), level},
                         {QStringLiteral("isTitle"), p.style.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0}};
        doc.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("0_%1").arg(doc.size())},
                               {QStringLiteral("content"), p.text},
                               {QStringLiteral("para"), para}});
        textCount += p.text.trimmed().size();
    };
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringRef name = reader.name();
        const bool word = reader.namespaceUri() == kWordNs;
        if (reader.isStartElement()) {
            if (reader.namespaceUri() == kMarkupNs) {
                // Alternative content holds the same content once per choice
                // and once more as fallback: only the first of them is read.
                if (name == QLatin1String("AlternateContent")) {
                    alternatives.append(false);
                } else if ((name == QLatin1String("Choice") || name == QLatin1String("Fallback")) && !alternatives.isEmpty()) {
                    if (alternatives.last())
                        reader.skipCurrentElement();
                    alternatives.last() = true;
                }
                continue;
            }
            if (!word)
                continue;
            if (name == QLatin1String("p")) {
                open.append(Paragraph());
                held.append(QVector<Paragraph>());
            } else if (open.isEmpty()) {
                continue;
            } else if (name == QLatin1String("pPr")) {
                ++inProperties;
            } else if (inProperties > 0 && name == QLatin1String("pStyle")) {
                open.last().style = reader.attributes().value(kWordNs, QLatin1String("val")).toString();
            } else if (inProperties > 0 && name == QLatin1String("outlineLvl")) {
                open.last().outlineLevel = reader.attributes().value(kWordNs, QLatin1String("val")).toInt();
            } else if (inProperties > 0) {
                continue; // tab stops and every other property carry no text
            } else if (name == QLatin1String("t")) {
                ++inText;
            } else if (name == QLatin1String("tab")) {
                open.last().text += QLatin1Char('\t');
            } else if (name == QLatin1String("br")) {
                const QStringRef type = reader.attributes().value(kWordNs, QLatin1String("type"));
                if (type != QLatin1String("page") && type != QLatin1String("column"))
                    open.last().text += QLatin1Char('\n');
            }
        } else if (reader.isCharacters() && inText > 0 && !open.isEmpty()) {
            open.last().text += reader.text();
        } else if (reader.isEndElement() && reader.namespaceUri() == kMarkupNs) {
            if (name == QLatin1String("AlternateContent") && !alternatives.isEmpty())
                alternatives.removeLast();
        } else if (reader.isEndElement() && word) {
            if (name == QLatin1String("t")) {
                inText = qMax(0, inText - 1);
            } else if (name == QLatin1String("pPr")) {
                inProperties = qMax(0, inProperties - 1);
            } else if (name == QLatin1String("p") && !open.isEmpty()) {
                const Paragraph done = open.takeLast();
                const QVector<Paragraph> following = held.takeLast();
                if (open.isEmpty()) {
                    emitParagraph(done);
                    for (const Paragraph &p : following)
                        emitParagraph(p);
                } else {
                    held.last().append(done);
                    held.last() += following;
                }
            }
        }
    }
    return !reader.hasError();
}

quint32 le32(const QByteArray &data, qint64 at)
{
    if (at < 0 || at + 4 > data.size())
        return 0xFFFFFFFFu;
    const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// The names of the entries of a compound file's directory; empty when the
// file's structure cannot be followed.
QStringList compoundFileStreams(const QByteArray &data)
{
    if (data.size() < 512)
        return {};
    const int shift = int(le32(data, 0x1E) & 0xFFFF);
    if (shift != 9 && shift != 12)
        return {};
    const qint64 sectorSize = qint64(1) << shift;
    const qint64 sectorCount = (data.size() - 512 + sectorSize - 1) / sectorSize;
    const auto sectorAt = [&](quint32 sector) { return 512 + qint64(sector) * sectorSize; };
    // The allocation table, from the header's list and its chain of list sectors.
    QVector<quint32> fatSectors;
    for (int i = 0; i < 109; ++i)
        fatSectors << le32(data, 0x4C + 4 * i);
    quint32 difat = le32(data, 0x44);
    for (qint64 guard = 0; difat < quint32(sectorCount) && guard < sectorCount; ++guard) {
        for (qint64 i = 0; i + 1 < sectorSize / 4; ++i)
            fatSectors << le32(data, sectorAt(difat) + 4 * i);
        difat = le32(data, sectorAt(difat) + sectorSize - 4);
    }
    QVector<quint32> fat;
    for (quint32 sector : qAsConst(fatSectors)) {
        if (sector >= quint32(sectorCount))
            continue;
        for (qint64 i = 0; i < sectorSize / 4; ++i)
            fat << le32(data, sectorAt(sector) + 4 * i);
    }
    QStringList names;
    quint32 sector = le32(data, 0x30);
    for (qint64 guard = 0; sector < quint32(sectorCount) && guard < sectorCount; ++guard) {
        for (qint64 entry = 0; entry < sectorSize / 128; ++entry) {
            const qint64 at = sectorAt(sector) + entry * 128;
            const int length = int(le32(data, at + 0x40) & 0xFFFF);
            if (length < 2 || length > 64 || at + 64 > data.size())
                continue;
            QString name;
            for (int i = 0; i + 1 < length / 2; ++i)
                name += QChar(ushort(uchar(data.at(int(at) + 2 * i)) | uchar(data.at(int(at) + 2 * i + 1)) << 8));
            names << name;
        }
        sector = sector < quint32(fat.size()) ? fat.at(int(sector)) : 0xFFFFFFFFu;
    }
    return names;
}

QByteArray answerFor(const QString &request)
{
    const QStringList fields = request.split(QStringLiteral("||*||"));
    if (fields.size() != 3 && fields.size() != 4)
        return "|||||parameterFailed";
    const QString path = fields.first();
    const int minChars = fields.size() == 4 ? fields.at(1).toInt() : 0;
    const int maxChars = fields.at(fields.size() - 2).toInt();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "|||||fileCorrupt";
    // A password-protected document is a compound file holding the encrypted
    // package; any other compound file (an old binary document) is one this
    // application cannot read.
    if (file.peek(8) == QByteArray::fromHex("d0cf11e0a1b11ae1")) {
        const QStringList streams = compoundFileStreams(file.readAll());
        return streams.contains(QStringLiteral("EncryptionInfo")) && streams.contains(QStringLiteral("EncryptedPackage"))
                   ? "|||||fileEncrypt"
                   : "|||||fileCorrupt";
    }
    file.close();
    const QByteArray xml = readDocumentXml(path);
    QJsonArray doc;
    int textCount = 0;
    if (xml.isEmpty() || !readParagraphs(xml, doc, textCount))
        return "|||||fileCorrupt";
    if (textCount == 0)
        return "|||||emptyFile";
    if (maxChars > 0 && textCount > maxChars)
        return "|||||exceedCharacterLimit";
    if (minChars > 0 && textCount < minChars)
        return "|||||belowCharacterMinLimit";
    const QJsonObject features{{QStringLiteral("docJson"), QJsonObject{{QStringLiteral("doc"), doc}}},
                               {QStringLiteral("docTextCount"), textCount}};
    return QJsonDocument(features).toJson(QJsonDocument::Compact) + "|||||ok";
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString pipe;
    for (const QString &argument : app.arguments()) {
        if (argument.startsWith(QLatin1String("-doc2ppt=")))
            pipe = argument.mid(9);
    }
    if (pipe.isEmpty() || env("KZEP_NO_CONNECT") == QLatin1String("1"))
        return 1;
    QThread::msleep(env("KZEP_CONNECT_DELAY").toULong());
    QLocalSocket socket;
    socket.connectToServer(pipe);
    if (!socket.waitForConnected(5000))
        return 2;
    QByteArray received;
    while (!received.contains("||||") && socket.waitForReadyRead(30000))
        received += socket.readAll();
    received += socket.readAll();
    if (!env("KZEP_RECORD").isEmpty()) {
        QFile record(env("KZEP_RECORD"));
        if (record.open(QIODevice::WriteOnly | QIODevice::Truncate))
            record.write(received);
    }
    if (env("KZEP_CLOSE_EARLY") == QLatin1String("1")) {
        socket.disconnectFromServer();
        return 0;
    }
    const QString text = QString::fromUtf8(received);
    const int at = text.indexOf(QLatin1String("||||"));
    const QByteArray answer = env("KZEP_ANSWER").isEmpty() ? answerFor(text.mid(at + 4)) : env("KZEP_ANSWER").toUtf8();
    const int split = env("KZEP_SPLIT").toInt();
    if (split > 0) {
        socket.write(answer.left(answer.size() / 2));
        socket.waitForBytesWritten(5000);
        socket.flush();
        QThread::msleep(ulong(split));
        socket.write(answer.mid(answer.size() / 2));
    } else {
        socket.write(answer);
    }
    socket.waitForBytesWritten(5000);
    socket.flush();
    socket.waitForDisconnected(10000);
    return 0;
}
