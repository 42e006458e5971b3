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

// The paragraphs of the document; false when the XML is broken.
bool readParagraphs(const QByteArray &xml, QJsonArray &doc, int &textCount)
{
    QXmlStreamReader reader(xml);
    QString text, style;
    int outlineLevel = -1;
    bool inParagraph = false, inText = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringRef name = reader.name();
        if (reader.isStartElement()) {
            if (name == QLatin1String("p")) {
                inParagraph = true;
                text.clear();
                style.clear();
                outlineLevel = -1;
            } else if (inParagraph && name == QLatin1String("pStyle")) {
                style = reader.attributes().value(QLatin1String("w:val")).toString();
            } else if (inParagraph && name == QLatin1String("outlineLvl")) {
                outlineLevel = reader.attributes().value(QLatin1String("w:val")).toInt();
            } else if (inParagraph && name == QLatin1String("t")) {
                inText = true;
            } else if (inParagraph && name == QLatin1String("tab")) {
                text += QLatin1Char('\t');
            } else if (inParagraph && name == QLatin1String("br")) {
                text += QLatin1Char('\n');
            }
        } else if (reader.isCharacters() && inText) {
            text += reader.text();
        } else if (reader.isEndElement()) {
            if (name == QLatin1String("t")) {
                inText = false;
            } else if (name == QLatin1String("p") && inParagraph) {
                inParagraph = false;
                const int level = headingLevel(style, outlineLevel);
                QJsonObject para{{QStringLiteral("style"), style.isEmpty() ? QStringLiteral("Normal") : style},
                                 {QStringLiteral("outlineLevel"), level},
                                 {QStringLiteral("isTitle"), style.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0}};
                doc.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("0_%1").arg(doc.size())},
                                       {QStringLiteral("content"), text},
                                       {QStringLiteral("para"), para}});
                textCount += text.trimmed().size();
            }
        }
    }
    return !reader.hasError();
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
    // An encrypted document is a compound file, not a zip archive.
    if (file.peek(4) == QByteArray::fromHex("d0cf11e0"))
        return "|||||fileEncrypt";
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
