// The features of a word-processor document read by the child program over
// the pipe: the reply framing, real .docx files, the child's failures, split
// writes, early closes, stops before the exchange, refused paths, the
// user-only socket and the child that proves itself.
#include "conversion/kgetdocfeatures.h"
#include "conversion/kmultiformat2pptcontroller.h"
#include "conversion/kyexdoc2pptpiphost.h"
#include "support/system/kyexpeerprocess.h"

#include "kyextestutil.h"
#include "writtendocuments.h"

#include "mralite/kthreadpool.h"
#include "vrx/kprocess.h"
#include "vrx/ksettings.h"
#include "vrx/kstandinreset.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>
#include <cstdio>
#include <tuple>

#include <zlib.h>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QString fixture(const char *name)
{
    return QStringLiteral(KYEX_CONVERSION_FIXTURES "/") + QLatin1String(name);
}

struct Outcome
{
    bool done = false;
    QString features;
    int code = -1;
};

// Runs a task on the host's pool and waits for its one result.
Outcome runTask(KGetDocFeatures *task, const std::function<void()> &whileRunning = {})
{
    Outcome outcome;
    QObject context;
    QObject::connect(task, &KGetDocFeatures::getDocFeaturesFinish, &context, [&](const QString &features) {
        outcome.features = features;
        outcome.done = true;
    });
    QObject::connect(task, &KGetDocFeatures::sigSendOpenDocFailedMessage, &context, [&](int code) {
        outcome.code = code;
        outcome.done = true;
    });
    KThreadPool::globalInstance()->start(task);
    if (whileRunning)
        whileRunning();
    EXPECT_TRUE(kyextest::waitFor([&] { return outcome.done; }, 20000));
    return outcome;
}

class DocFeaturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vrx::standin::resetAll();
        kprocess::control::setChildValue(QStringLiteral("record"), record.filePath(QStringLiteral("request.txt")));
    }
    void TearDown() override
    {
        for (const char *name :
             {"answer", "answer_file", "connect_delay", "no_connect", "split", "split_at", "close_early", "hold", "hand_on",
              "key_gate"})
            kprocess::control::setChildValue(QLatin1String(name), QString());
        kprocess::control::refuseStart(false);
    }
    QString recordedRequest() const
    {
        QFile file(record.filePath(QStringLiteral("request.txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QTemporaryDir record;
};

// The non-empty paragraphs of the features, with their outline levels.
using Paragraphs = QList<QPair<QString, int>>;
Paragraphs paragraphsOf(const QString &features)
{
    Paragraphs list;
    const QJsonArray doc = QJsonDocument::fromJson(features.toUtf8()).object().value("docJson").toObject().value("doc").toArray();
    for (const QJsonValue &value : doc) {
        const QJsonObject paragraph = value.toObject();
        if (!paragraph.value("content").toString().isEmpty())
            list << qMakePair(paragraph.value("content").toString(), paragraph.value("para").toObject().value("outlineLevel").toInt());
    }
    return list;
}

// Every paragraph's text, empty ones too.
QStringList contentsOf(const QString &features)
{
    QStringList list;
    const QJsonArray doc = QJsonDocument::fromJson(features.toUtf8()).object().value("docJson").toObject().value("doc").toArray();
    for (const QJsonValue &value : doc)
        list << value.toObject().value("content").toString();
    return list;
}

// The child program's answer for the document, asked for directly: the reply's
// bytes, with how the child ended.
struct ChildAnswer
{
    QByteArray reply;
    bool exitedNormally = false;
    int exitCode = -1;
};
ChildAnswer childAnswer(const QString &path)
{
    ChildAnswer answer;
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    EXPECT_TRUE(server.listen(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    QProcess child;
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zep"),
                {QStringLiteral("/w"), QStringLiteral("/nosplash"), QStringLiteral("-doc2ppt=") + server.fullServerName()});
    EXPECT_TRUE(kyextest::waitFor([&] { return server.hasPendingConnections(); }, 20000));
    QLocalSocket *socket = server.nextPendingConnection();
    if (socket) {
        socket->write(QStringLiteral("1||||%1||*||20000||*||2000").arg(path).toUtf8());
        // Until the answer is whole, or the child closes the pipe or ends;
        // then the pipe is closed, as the parent closes it.
        EXPECT_TRUE(kyextest::waitFor([&] {
            answer.reply += socket->readAll();
            return KYexDoc2PptPipHostCore::isWholeReply(answer.reply) || socket->state() != QLocalSocket::ConnectedState
                   || child.state() == QProcess::NotRunning;
        }, 120000));
        answer.reply += socket->readAll();
        socket->abort();
    }
    EXPECT_TRUE(kyextest::waitFor([&] { return child.state() == QProcess::NotRunning; }, 20000));
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(5000);
    }
    answer.exitedNormally = child.exitStatus() == QProcess::NormalExit;
    answer.exitCode = child.exitCode();
    return answer;
}

void put32(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// A compound file of 512-byte sectors holding a 4096-byte "WordDocument"
// stream: sector 0 the allocation table, 1 the directory, 2 to 9 the stream.
// fault changes the header and the sectors before the file is padded to size.
QByteArray compoundFile(const std::function<void(QByteArray &, QVector<QByteArray> &)> &fault, int size)
{
    const quint32 end = 0xFFFFFFFEu, free = 0xFFFFFFFFu;
    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
    put32(header, 0x18, 0x0003003E);
    put32(header, 0x1C, 0x0009FFFE);
    put32(header, 0x20, 6);
    put32(header, 0x2C, 1);
    put32(header, 0x30, 1);
    put32(header, 0x38, 4096);
    put32(header, 0x3C, end);
    put32(header, 0x44, end);
    for (int i = 0; i < 109; ++i)
        put32(header, 0x4C + 4 * i, i == 0 ? 0 : free);
    QVector<QByteArray> sectors(10, QByteArray(512, '\0'));
    for (int i = 0; i < 128; ++i)
        put32(sectors[0], 4 * i, i == 0 ? 0xFFFFFFFDu : i == 1 || i == 9 ? end : i < 9 ? quint32(i + 1) : free);
    const auto entry = [&](int index, const QString &name, int type, quint32 start, quint32 length) {
        QByteArray &directory = sectors[1];
        const int at = 128 * index;
        for (int i = 0; i < name.size(); ++i) {
            directory[at + 2 * i] = char(name.at(i).unicode() & 0xFF);
            directory[at + 2 * i + 1] = char(name.at(i).unicode() >> 8);
        }
        directory[at + 0x40] = char(2 * (name.size() + 1));
        directory[at + 0x42] = char(type);
        put32(directory, at + 0x44, free);
        put32(directory, at + 0x48, free);
        put32(directory, at + 0x4C, type == 5 ? 1 : free);
        put32(directory, at + 0x74, start);
        put32(directory, at + 0x78, length);
    };
    entry(0, QStringLiteral("Root Entry"), 5, end, 0);
    entry(1, QStringLiteral("WordDocument"), 2, 2, 4096);
    sectors[2].replace(0, 4, QByteArray::fromHex("eca5c100"));
    fault(header, sectors);
    QByteArray file = header;
    for (const QByteArray &sector : qAsConst(sectors))
        file += sector;
    if (file.size() < size)
        file += QByteArray(size - file.size(), '\0');
    return file;
}

void put16(QByteArray &bytes, int at, quint16 value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

// An archive whose word/document.xml inflates to megabytes MB of zeros: a MB
// of zeros deflated and flushed in full is the same bytes every time.
QByteArray inflatingDocx(int megabytes)
{
    const QByteArray zeros(1 << 20, '\0');
    QByteArray block(1 << 16, '\0');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    z.avail_in = uInt(zeros.size());
    z.next_out = reinterpret_cast<Bytef *>(block.data());
    z.avail_out = uInt(block.size());
    deflate(&z, Z_FULL_FLUSH);
    block.resize(block.size() - int(z.avail_out));
    char last[16];
    z.next_out = reinterpret_cast<Bytef *>(last);
    z.avail_out = sizeof last;
    deflate(&z, Z_FINISH);
    const QByteArray finish(last, int(sizeof last - z.avail_out));
    deflateEnd(&z);
    uLong crc = 0;
    const uLong crcOfBlock = crc32(0, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(zeros.size()));
    for (int i = 0; i < megabytes; ++i)
        crc = crc32_combine(crc, crcOfBlock, zeros.size());
    const QByteArray name("word/document.xml");
    const quint32 packed = quint32(block.size()) * quint32(megabytes) + quint32(finish.size());
    const quint32 size = quint32(megabytes) << 20;
    QByteArray local(30, '\0');
    put32(local, 0, 0x04034b50);
    put16(local, 4, 20);
    put16(local, 8, 8);
    put32(local, 14, quint32(crc));
    put32(local, 18, packed);
    put32(local, 22, size);
    put16(local, 26, quint16(name.size()));
    QByteArray archive = local + name;
    archive.reserve(archive.size() + int(packed) + 128);
    for (int i = 0; i < megabytes; ++i)
        archive += block;
    archive += finish;
    QByteArray central(46, '\0');
    put32(central, 0, 0x02014b50);
    put16(central, 4, 20);
    put16(central, 6, 20);
    put16(central, 10, 8);
    put32(central, 16, quint32(crc));
    put32(central, 20, packed);
    put32(central, 24, size);
    put16(central, 28, quint16(name.size()));
    const int directoryAt = archive.size();
    archive += central + name;
    QByteArray end(22, '\0');
    put32(end, 0, 0x06054b50);
    put16(end, 8, 1);
    put16(end, 10, 1);
    put32(end, 12, quint32(46 + name.size()));
    put32(end, 16, quint32(directoryAt));
    return archive + end;
}

// A .docx of the given document body, styles and list numbering (none when
// empty), zipped by Info-ZIP's zip the way a small writer packs one.
QString zippedDocx(const QTemporaryDir &dir, const QString &name, const QString &body, const QString &styles,
                   const QString &numbering = QString())
{
    const QString w = QStringLiteral("xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"");
    const QString folder = dir.filePath(name + QStringLiteral(".parts"));
    QDir().mkpath(folder + QStringLiteral("/word"));
    const QList<QPair<QString, QString>> parts{
        {QStringLiteral("[Content_Types].xml"),
         QStringLiteral("<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")},
        {QStringLiteral("word/document.xml"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document %1><w:body>%2</w:body></w:document>").arg(w, body)},
        {QStringLiteral("word/styles.xml"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles %1>%2</w:styles>").arg(w, styles)},
        {QStringLiteral("word/numbering.xml"),
         numbering.isEmpty() ? QString()
                             : QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:numbering %1>%2</w:numbering>").arg(w, numbering)}};
    for (const auto &part : parts) {
        if (part.second.isEmpty())
            continue;
        QFile file(folder + QLatin1Char('/') + part.first);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(part.second.toUtf8());
    }
    const QString docx = dir.filePath(name + QStringLiteral(".docx"));
    kyextest::runProgram(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-X"), QStringLiteral("-r"), docx,
                                                 QStringLiteral("[Content_Types].xml"), QStringLiteral("word")},
                         folder);
    return QFileInfo(docx).isFile() ? docx : QString();
}
} // namespace

QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QPair<QString, int> &p, std::ostream *os)
{
    *os << p.second << ":" << p.first.toStdString();
}
QT_END_NAMESPACE

TEST(DocFeaturesReplyTest, FramingAndFailureNames)
{
    struct Case
    {
        const char *buffer;
        bool ok;
        const char *payload;
        int code;
    };
    const Case cases[] = {
        {R"({"a":1}|||||ok)", true, R"({"a":1})", 13},
        {R"({"a":1}|||||ok|||||more)", false, "", 13},
        {"|||||fileEncrypt", false, "", 8},
        {"|||||FileEncrypt", false, "", 13},
        {"no separator", false, "", 13},
        {"|||||emptyFile", false, "", 0},
        {"|||||belowCharacterMinLimit", false, "", 12},
        {R"({"a":1}x|||||ok)", true, R"({"a":1}x)", 13},
        // A paragraph of the document may hold the separator: the status is
        // what follows the last one.
        {R"({"c":"a|||||b"}|||||ok)", true, R"({"c":"a|||||b"})", 13},
        {R"({"c":"a|||||b"}|||||fileCorrupt)", false, "", 9},
    };
    for (const Case &c : cases) {
        QString payload;
        int code = -1;
        EXPECT_EQ(KYexDoc2PptPipHostCore::readReply(QString::fromUtf8(c.buffer), &payload, &code), c.ok) << c.buffer;
        EXPECT_EQ(payload, QString::fromUtf8(c.payload)) << c.buffer;
        EXPECT_EQ(code, c.code) << c.buffer;
    }
    // Whole: the payload is empty or one whole JSON text before the last
    // separator and its status. A reply cut right after a separator and a
    // status inside the payload's text is not whole yet.
    const QPair<const char *, bool> whole[] = {
        {"{}|||||ok", true},
        {"|||||fileCorrupt", true},
        {"{}|||||timeoutFailed", true},
        {R"({"c":"a|||||b"}|||||ok)", true},
        {"{}|||||o", false},
        {R"({"a":"|||||)", false},
        {R"({"c":"a|||||ok)", false},
        {R"({"c":"a|||||fileCorrupt)", false},
        {R"({"docJson":{"doc":[{"content":"x|||||ok"},{"content":"y|||||ok)", false},
    };
    for (const auto &w : whole)
        EXPECT_EQ(KYexDoc2PptPipHostCore::isWholeReply(QByteArray(w.first)), w.second) << w.first;
}

TEST_F(DocFeaturesTest, AShortDocumentIsReadByTheChild)
{
    const Outcome outcome = runTask(new KGetDocFeatures(fixture("short.docx"), 20000, 2000));
    ASSERT_EQ(outcome.code, -1);
    const QJsonObject features = QJsonDocument::fromJson(outcome.features.toUtf8()).object();
    const QJsonArray doc = features.value("docJson").toObject().value("doc").toArray();
    ASSERT_EQ(doc.size(), 3);
    EXPECT_EQ(doc[0].toObject().value("content").toString(), QStringLiteral("Harbour lights"));
    EXPECT_TRUE(doc[0].toObject().value("para").toObject().value("isTitle").toBool());
    EXPECT_EQ(features.value("docTextCount").toInt(), 14 + 59 + 57);
    EXPECT_EQ(recordedRequest(), QStringLiteral("1||||%1||*||20000||*||2000").arg(fixture("short.docx")));
    const auto starts = kprocess::control::detachedStarts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_TRUE(starts[0].program.endsWith(QLatin1String("/zep")));
    EXPECT_EQ(starts[0].arguments.mid(0, 2), (QStringList{"/w", "/nosplash"}));
    EXPECT_TRUE(starts[0].arguments.at(2).startsWith(QLatin1String("-doc2ppt=")));
}

TEST_F(DocFeaturesTest, ADocumentWrittenByAWordProcessorIsReadAsItReads)
{
    KYEX_WRITTEN_DOCUMENT(path, "boxes", "docx");
    const Outcome outcome = runTask(new KGetDocFeatures(path, 20000, 2000));
    ASSERT_EQ(outcome.code, -1);
    const QJsonArray doc = QJsonDocument::fromJson(outcome.features.toUtf8()).object().value("docJson").toObject().value("doc").toArray();
    QStringList contents;
    for (const QJsonValue &paragraph : doc) {
        if (!paragraph.toObject().value("content").toString().isEmpty())
            contents << paragraph.toObject().value("content").toString();
    }
    // The heading's tab stops are no tabs; the box's paragraph follows the
    // paragraph holding it, once; a page break is no line break; the
    // separator of the reply inside a paragraph is the paragraph's text.
    EXPECT_EQ(contents, (QStringList{"Quarterly report", "Finance", "Before the box after the box.", "Inside the box",
                                     "Tab\tbetween.", "Line\nbroken.", "After the page break.", "Keys", "Documents",
                                     "Phone charger", "Region", "Sales", "Change", "North", "12", "+3",
                                     "Pipes ||||| inside"}));
    EXPECT_EQ(doc[1].toObject().value("para").toObject().value("outlineLevel").toInt(), 1);
    EXPECT_TRUE(doc[0].toObject().value("para").toObject().value("isTitle").toBool());
}

// What a reader of the document sees is read, and only that, in documents as
// LibreOffice writes them and in small ones packed by hand where it cannot
// write the construct.
TEST_F(DocFeaturesTest, WhatAReaderOfTheDocumentSeesIsRead)
{
    const QString noBreak(QChar(0x2011));
    struct Case
    {
        const char *name;
        Paragraphs expected;
    };
    const Case written[] = {
        // Hidden text, directly and through a character style.
        {"hidden", {{"Shown before shown after.", 0}, {"Shown again and the end.", 0}}},
        // A tracked move: only the copy where the text went.
        {"moved", {{"First paragraph. Still first.", 0}, {"Second paragraph. The moved sentence. End.", 0}}},
        // Ruby text is not part of its base text; a non-breaking hyphen is a hyphen.
        {"marks", {{QStringLiteral("注音：港口很繁忙"), 0}, {QStringLiteral("A well%1known non%1breaking hyphen.").arg(noBreak), 0}}},
        // A paragraph mark removed by a tracked deletion joins its paragraph with the next.
        {"joined", {{"The first half and the second half.", 0}, {"Another paragraph.", 0}}},
        // Headings of paragraph styles of the document's own.
        {"customheadings", {{"Chapter one", 1}, {"Body of chapter one.", 0}, {"A section", 2}, {"Body of the section.", 0}}},
    };
    for (const Case &c : written) {
        SCOPED_TRACE(c.name);
        KYEX_WRITTEN_DOCUMENT(path, c.name, "docx");
        const Outcome outcome = runTask(new KGetDocFeatures(path, 20000, 2000));
        ASSERT_EQ(outcome.code, -1);
        EXPECT_EQ(paragraphsOf(outcome.features), c.expected);
    }

    // By hand: a heading style based on a style with an outline level, text
    // hidden by its paragraph style (and shown again by its run), a hidden
    // run style based on a hidden one, deleted text a writer kept in plain
    // text elements, and a carriage return.
    QTemporaryDir dir;
    const QString styles = QStringLiteral(
        "<w:style w:type=\"paragraph\" w:styleId=\"Part\"><w:name w:val=\"Part\"/><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"PartPlain\"><w:name w:val=\"Part plain\"/><w:basedOn w:val=\"Part\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Aside\"><w:name w:val=\"Part body\"/><w:basedOn w:val=\"Part\"/>"
        "<w:pPr><w:outlineLvl w:val=\"9\"/></w:pPr><w:rPr><w:vanish/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Quiet\"><w:rPr><w:vanish/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Quieter\"><w:basedOn w:val=\"Quiet\"/></w:style>");
    const QString body = QStringLiteral(
        "<w:p><w:pPr><w:pStyle w:val=\"PartPlain\"/></w:pPr><w:r><w:t>Part one</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:pStyle w:val=\"Aside\"/></w:pPr><w:r><w:t>Not seen. </w:t></w:r>"
        "<w:r><w:rPr><w:vanish w:val=\"false\"/></w:rPr><w:t>Seen.</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Plain</w:t></w:r><w:r><w:rPr><w:rStyle w:val=\"Quieter\"/></w:rPr><w:t> quiet</w:t></w:r>"
        "<w:r><w:t> text.</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Kept</w:t></w:r><w:del><w:r><w:t> gone</w:t></w:r></w:del><w:r><w:cr/><w:t>next line</w:t></w:r></w:p>");
    const QString docx = zippedDocx(dir, QStringLiteral("styles"), body, styles);
    ASSERT_FALSE(docx.isEmpty()) << "zip (Info-ZIP) is needed";
    const Outcome outcome = runTask(new KGetDocFeatures(docx, 20000, 2000));
    ASSERT_EQ(outcome.code, -1);
    EXPECT_EQ(paragraphsOf(outcome.features),
              (Paragraphs{{"Part one", 1}, {"Seen.", 0}, {"Plain text.", 0}, {"Kept\nnext line", 0}}));
}

// A Word 97 document is read with its headings, as the .docx LibreOffice
// writes from the same source.
TEST_F(DocFeaturesTest, AWord97DocumentIsRead)
{
    for (const char *name : {"chapters", "plain", "hidden", "moved", "joined"}) {
        SCOPED_TRACE(name);
        KYEX_WRITTEN_DOCUMENT(doc, name, "doc");
        KYEX_WRITTEN_DOCUMENT(docx, name, "docx");
        const Outcome fromDoc = runTask(new KGetDocFeatures(doc, 20000, 2000));
        const Outcome fromDocx = runTask(new KGetDocFeatures(docx, 20000, 2000));
        ASSERT_EQ(fromDoc.code, -1);
        ASSERT_EQ(fromDocx.code, -1);
        EXPECT_EQ(paragraphsOf(fromDoc.features), paragraphsOf(fromDocx.features));
    }
}

// A Word 97 document's main text ends where the file says: its footnotes,
// endnotes, header and footer are no body paragraphs, and the marks that end
// table cells and rows are none either; it reads as the same document as .docx.
TEST_F(DocFeaturesTest, AWord97DocumentReadsItsMainTextOnly)
{
    KYEX_WRITTEN_DOCUMENT(doc, "notes", "doc");
    KYEX_WRITTEN_DOCUMENT(docx, "notes", "docx");
    const QStringList expected{"Findings", "A claim and another.", "Region", "Sales", "North", "12", "The last line."};
    for (const QString &path : {doc, docx}) {
        SCOPED_TRACE(path.toStdString());
        const Outcome outcome = runTask(new KGetDocFeatures(path, 20000, 2000));
        ASSERT_EQ(outcome.code, -1);
        EXPECT_EQ(contentsOf(outcome.features), expected);
        EXPECT_EQ(paragraphsOf(outcome.features).first(), qMakePair(QStringLiteral("Findings"), 1));
    }
    // A text box's text follows the main text, where the file keeps it.
    KYEX_WRITTEN_DOCUMENT(boxes, "boxes", "doc");
    const Outcome outcome = runTask(new KGetDocFeatures(boxes, 20000, 2000));
    ASSERT_EQ(outcome.code, -1);
    EXPECT_EQ(contentsOf(outcome.features),
              (QStringList{"Quarterly report", "Finance", "Before the box after the box.", "Tab\tbetween.", "Line\nbroken.",
                           "After the page break.", "Keys", "Documents", "Phone charger", "Region", "Sales", "Change",
                           "North", "12", "+3", "Pipes ||||| inside", "Inside the box"}));
}

// Fields read as their shown results, content controls as what they show,
// equations as their text and positional tabs as tabs: in documents written by
// LibreOffice and by pandoc, and packed by hand for what neither writes.
TEST_F(DocFeaturesTest, FieldsControlsAndEquationsReadAsShown)
{
    // An empty control's placeholder is no content; the legacy drop-down shows
    // its chosen entry and the legacy check box its mark.
    KYEX_WRITTEN_DOCUMENT(controls, "controls", "docx");
    const Outcome read = runTask(new KGetDocFeatures(controls, 20000, 2000));
    ASSERT_EQ(read.code, -1);
    EXPECT_EQ(contentsOf(read.features),
              (QStringList{"Name: (none).", "Filled: Ada.", QStringLiteral("Done ☒ yes."), "Colour Blue chosen.",
                           "Pick Beta, picked.", QStringLiteral("Tick ☒, ticked."), "Page 1 of 1."}));

    // Equations in line and on their own line, as pandoc writes them.
    if (!kyextest::hasPandoc())
        GTEST_SKIP() << "pandoc is needed to write the document";
    QTemporaryDir dir;
    QString whyNot;
    const QString equations = kyextest::pandocDocument(
        QStringLiteral("# Energy\n\nThe relation $E = mc^2$ holds, with $x_1$ and $\\sqrt{x}$.\n\n"
                       "$$\\frac{a+b}{2} = \\sum_{i=1}^{n} i$$\n\nLast.\n"),
        dir.path(), QStringLiteral("equations"), QStringLiteral("docx"), &whyNot);
    ASSERT_FALSE(equations.isEmpty()) << whyNot.toStdString();
    const Outcome math = runTask(new KGetDocFeatures(equations, 20000, 2000));
    ASSERT_EQ(math.code, -1);
    EXPECT_EQ(contentsOf(math.features),
              (QStringList{"Energy", QStringLiteral("The relation E=mc² holds, with x₁ and √x."),
                           QStringLiteral("(a+b)/2=∑ᵢ₌₁ⁿ i"), "Last."}));

    // By hand: a field nested in a field's instructions, a simple field there
    // too, a field without a result, a positional tab, a block-level control
    // showing its placeholder and a check box whose content is a symbol.
    const QString w14 = QStringLiteral("xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"");
    const QString field = QStringLiteral("<w:r><w:fldChar w:fldCharType=\"%1\"/></w:r>");
    const QString instructions = QStringLiteral("<w:r><w:instrText xml:space=\"preserve\">%1</w:instrText></w:r>");
    const QString text = QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>");
    const QString body =
        QStringLiteral("<w:p>") + text.arg("Answer: ") + field.arg("begin") + instructions.arg(" IF ") + field.arg("begin")
        + instructions.arg("PAGE") + field.arg("separate") + text.arg("1") + field.arg("end")
        + instructions.arg(" = 1 \"NESTED-YES\" \"NO\" ") + field.arg("separate") + text.arg("NESTED-YES") + field.arg("end")
        + QStringLiteral("</w:p><w:p>") + text.arg("Seen ") + field.arg("begin")
        + QStringLiteral("<w:fldSimple w:instr=\"PAGE\"><w:r><w:t>7</w:t></w:r></w:fldSimple>") + field.arg("separate")
        + text.arg("result") + field.arg("end") + text.arg(", ") + field.arg("begin") + instructions.arg(" SET x 1 ")
        + field.arg("end") + QStringLiteral("<w:fldSimple w:instr=\" NUMPAGES \"><w:r><w:t>9</w:t></w:r></w:fldSimple>")
        + QStringLiteral("</w:p><w:p><w:r><w:t>a</w:t><w:ptab w:relativeTo=\"margin\" w:alignment=\"right\" w:leader=\"none\"/>"
                         "<w:t>PTAB-RIGHT</w:t></w:r></w:p>"
                         "<w:sdt><w:sdtPr><w:showingPlcHdr/></w:sdtPr><w:sdtContent><w:p><w:r><w:t>Click or tap here to enter text."
                         "</w:t></w:r></w:p></w:sdtContent></w:sdt>"
                         "<w:p><w:r><w:t xml:space=\"preserve\">Open </w:t></w:r><w:sdt><w:sdtPr><w14:checkbox %1><w14:checked w14:val=\"0\"/>"
                         "</w14:checkbox></w:sdtPr><w:sdtContent><w:r><w:sym w:font=\"Wingdings\" w:char=\"F0A8\"/></w:r></w:sdtContent>"
                         "</w:sdt></w:p>")
              .arg(w14);
    const QString docx = zippedDocx(dir, QStringLiteral("fields"), body, QString());
    ASSERT_FALSE(docx.isEmpty()) << "zip (Info-ZIP) is needed";
    const Outcome packed = runTask(new KGetDocFeatures(docx, 20000, 2000));
    ASSERT_EQ(packed.code, -1);
    EXPECT_EQ(contentsOf(packed.features),
              (QStringList{"Answer: NESTED-YES", "Seen result, 9", "a\tPTAB-RIGHT", QStringLiteral("Open ☐")}));
}

// What a reader does not see (zero-width spaces, word joiners, direction
// marks, a byte-order mark) does not reach the outline's text, and a tab keeps
// the words it stands between apart.
TEST_F(DocFeaturesTest, CharactersAReaderDoesNotSeeStayOutOfTheOutline)
{
    KYEX_WRITTEN_DOCUMENT(path, "invisible", "docx");
    const Outcome outcome = runTask(new KGetDocFeatures(path, 20000, 2000));
    ASSERT_EQ(outcome.code, -1);
    QStringList cleaned;
    for (const QString &content : contentsOf(outcome.features))
        cleaned << KMultiFormat2PptController::cleanParagraph(content);
    EXPECT_EQ(cleaned, (QStringList{"Zerowidth and wordjoined.", QStringLiteral("שלום and back."), "Name Value"}));
}

// A file the reader cannot follow (a damaged Word 97 header, a compound
// file whose chains loop back, a .docx that inflates beyond memory) is answered with a failure name, and the child
// ends as it should, with its tables bounded by the file's size.
TEST_F(DocFeaturesTest, AFileTheReaderCannotFollowIsAnsweredAsCorrupt)
{
    KYEX_WRITTEN_DOCUMENT(doc, "notes", "doc");
    QFile written(doc);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray original = written.readAll();
    // The Word 97 header begins the first sector of its stream.
    int header = -1;
    for (int at = 512; at + 512 <= original.size() && header < 0; at += 512) {
        if (original.mid(at, 2) == QByteArray::fromHex("eca5"))
            header = at;
    }
    ASSERT_GT(header, 0);
    QTemporaryDir dir;
    QList<QPair<QString, QByteArray>> files;
    struct Damage
    {
        const char *name;
        int from, to;
        bool random;
    };
    for (const Damage &d : {Damage{"ones", 4, 0x200, false}, Damage{"ones-after-counts", 0x20, 0x200, false},
                            Damage{"random", 0, 0x200, true}, Damage{"random-after-counts", 0x20, 0x200, true},
                            Damage{"random-pairs", 0x9A, 0x400, true}}) {
        QByteArray damaged = original;
        QRandomGenerator random(7);
        for (int i = header + d.from; i < header + d.to; ++i)
            damaged[i] = d.random ? char(random.bounded(256)) : char(0xFF);
        files << qMakePair(QString::fromLatin1(d.name), damaged);
    }
    // The list of the allocation table's sectors loops back on itself (the
    // file large enough for the loop to take all memory), and the directory's
    // and the stream's chains do.
    files << qMakePair(QStringLiteral("list-loop"), compoundFile([](QByteArray &h, QVector<QByteArray> &sectors) {
                           put32(h, 0x44, 10);
                           put32(h, 0x48, 1);
                           sectors << QByteArray(512, '\0');
                           put32(sectors[10], 508, 10);
                       }, 16 << 20));
    files << qMakePair(QStringLiteral("directory-loop"), compoundFile([](QByteArray &, QVector<QByteArray> &sectors) {
                           put32(sectors[0], 4, 1);
                       }, 0));
    files << qMakePair(QStringLiteral("stream-loop"), compoundFile([](QByteArray &, QVector<QByteArray> &sectors) {
                           put32(sectors[0], 4 * 9, 2);
                       }, 0));
    // A .docx whose document inflates to 3 GB.
    files << qMakePair(QStringLiteral("inflating.docx"), inflatingDocx(3072));
    for (const auto &f : qAsConst(files)) {
        SCOPED_TRACE(f.first.toStdString());
        QFile file(dir.filePath(f.first.contains(QLatin1Char('.')) ? f.first : f.first + QStringLiteral(".doc")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.second);
        file.close();
        const ChildAnswer answer = childAnswer(file.fileName());
        EXPECT_EQ(answer.reply, QByteArray("|||||fileCorrupt"));
        EXPECT_TRUE(answer.exitedNormally);
        EXPECT_EQ(answer.exitCode, 0);
    }
}

// A child that ends while it reads (killed here) leaves the user told that
// the document cannot be loaded, not a run that ends in silence.
TEST_F(DocFeaturesTest, AChildKilledWhileReadingIsADamagedDocument)
{
    kprocess::control::setChildValue(QStringLiteral("hold"), QStringLiteral("60000"));
    const Outcome outcome = runTask(new KGetDocFeatures(fixture("short.docx"), 20000, 2000), [&] {
        ASSERT_TRUE(kyextest::waitFor([&] { return !recordedRequest().isEmpty(); }));
        const auto starts = kprocess::control::detachedStarts();
        ASSERT_EQ(starts.size(), 1);
        ASSERT_GT(starts[0].pid, 0);
        ASSERT_EQ(::kill(pid_t(starts[0].pid), SIGKILL), 0);
    });
    EXPECT_EQ(outcome.code, 9);
    EXPECT_TRUE(outcome.features.isEmpty());
}

// The reply is decoded whole: a character split between two reads of the
// pipe arrives as it was sent, wherever the child's writes split it, and a
// cut right after a separator and a status inside the text is no whole reply.
TEST_F(DocFeaturesTest, AReplyCutAnywhereArrivesAsItWasSent)
{
    const QByteArray payload = QStringLiteral(R"({"docJson":{"doc":[{"content":"段0499：短句 ok|||||ok 尾"}]},"docTextCount":12})").toUtf8();
    const QByteArray reply = payload + "|||||ok";
    QFile answer(record.filePath(QStringLiteral("answer.txt")));
    ASSERT_TRUE(answer.open(QIODevice::WriteOnly));
    answer.write(reply);
    answer.close();
    for (int cut = 1; cut < reply.size(); ++cut) {
        kprocess::control::setChildValue(QStringLiteral("answer_file"), answer.fileName());
        kprocess::control::setChildValue(QStringLiteral("split"), QStringLiteral("20"));
        kprocess::control::setChildValue(QStringLiteral("split_at"), QString::number(cut));
        const Outcome outcome = runTask(new KGetDocFeatures(fixture("short.docx"), 20000, 2000));
        EXPECT_EQ(outcome.code, -1) << cut;
        EXPECT_EQ(outcome.features, QString::fromUtf8(payload)) << cut;
    }
}

// A long Chinese document with empty paragraphs between its paragraphs, as
// LibreOffice writes it, arrives without a replaced character.
TEST_F(DocFeaturesTest, ALongChineseDocumentArrivesUnchanged)
{
    if (!kyextest::hasWordProcessor())
        GTEST_SKIP() << "LibreOffice is needed to write the document";
    QTemporaryDir dir;
    QString body;
    QStringList expected;
    for (int i = 0; i < 2000; ++i) {
        const QString text = QStringLiteral("段%1：短句").arg(i, 4, 10, QLatin1Char('0'));
        expected << text;
        body += QStringLiteral("<text:p>%1</text:p><text:p/>").arg(text);
    }
    QFile source(dir.filePath(QStringLiteral("longchinese.fodt")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\" "
                                "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
                                "<office:body><office:text>%1</office:text></office:body></office:document>")
                     .arg(body)
                     .toUtf8());
    source.close();
    QString whyNot;
    const QString folder = kyextest::wordProcessorDocuments({source.fileName()}, QStringLiteral("docx"), &whyNot);
    ASSERT_FALSE(folder.isEmpty()) << whyNot.toStdString();
    const QString path = folder + QStringLiteral("/longchinese.docx");
    const auto expectRead = [&](const Outcome &outcome) {
        ASSERT_EQ(outcome.code, -1);
        QStringList read;
        for (const auto &paragraph : paragraphsOf(outcome.features))
            read << paragraph.first;
        EXPECT_FALSE(outcome.features.contains(QChar(QChar::ReplacementCharacter)));
        EXPECT_EQ(read, expected);
    };
    const Outcome whole = runTask(new KGetDocFeatures(path, 100000, 2000));
    expectRead(whole);
    // Where the pipe's reads split the reply varies from run to run: here the
    // child's first write ends inside a character half way through.
    const QByteArray reply = whole.features.toUtf8();
    const int inside = reply.indexOf(QStringLiteral("短").toUtf8(), reply.size() / 2) + 1;
    ASSERT_GT(inside, 0);
    kprocess::control::setChildValue(QStringLiteral("split"), QStringLiteral("20"));
    kprocess::control::setChildValue(QStringLiteral("split_at"), QString::number(inside));
    expectRead(runTask(new KGetDocFeatures(path, 100000, 2000)));
}

TEST_F(DocFeaturesTest, FailuresOfTheChildAndOfTheExchange)
{
    struct Case
    {
        const char *document;
        QVector<QPair<const char *, const char *>> script;
        int maxChars;
        int code;
    };
    const Case cases[] = {
        {"encrypted.docx", {}, 20000, 8},
        {"empty.docx", {}, 20000, 0},
        {"long.docx", {}, 100, 7},
        {"missing.docx", {}, 20000, 9},
        {"short.docx", {{"answer", "{}|||||timeoutFailed"}}, 20000, 5},
        {"short.docx", {{"answer", "{}|||||unknownName"}}, 20000, 13},
        // A child that ends without an answer could not read the document.
        {"short.docx", {{"close_early", "1"}}, 20000, 9},
        {"short.docx", {{"no_connect", "1"}}, 20000, 13},
    };
    for (const Case &c : cases) {
        for (const auto &value : c.script)
            kprocess::control::setChildValue(QLatin1String(value.first), QLatin1String(value.second));
        EXPECT_EQ(runTask(new KGetDocFeatures(fixture(c.document), c.maxChars, 2000)).code, c.code) << c.document;
        TearDown();
    }
    kprocess::control::refuseStart(true);
    EXPECT_EQ(runTask(new KGetDocFeatures(fixture("short.docx"), 20000, 2000)).code, 13);
}

TEST_F(DocFeaturesTest, AReplyInTwoWritesIsGatheredWhole)
{
    kprocess::control::setChildValue(QStringLiteral("split"), QStringLiteral("300"));
    const Outcome outcome = runTask(new KGetDocFeatures(fixture("short.docx"), 20000, 2000));
    EXPECT_EQ(outcome.code, -1);
    EXPECT_TRUE(QJsonDocument::fromJson(outcome.features.toUtf8()).isObject());
}

namespace {
// The socket the started child is told to connect to.
QString serverNameOf(const kprocess::control::DetachedStart &start)
{
    for (const QString &argument : start.arguments) {
        if (argument.startsWith(QLatin1String("-doc2ppt=")))
            return argument.mid(9);
    }
    return QString();
}
} // namespace

TEST_F(DocFeaturesTest, TheSocketIsTheUsersOnly)
{
    kprocess::control::setChildValue(QStringLiteral("connect_delay"), QStringLiteral("1000"));
    const Outcome outcome = runTask(new KGetDocFeatures(fixture("short.docx"), 20000, 2000), [] {
        ASSERT_TRUE(kyextest::waitFor([] { return !kprocess::control::detachedStarts().isEmpty(); }));
        const QString name = serverNameOf(kprocess::control::detachedStarts().first());
        const QFileInfo socket(name);
        EXPECT_TRUE(socket.exists()) << qPrintable(name);
        EXPECT_EQ(socket.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                         | QFileDevice::WriteOther),
                  QFileDevice::Permissions());
    });
    EXPECT_EQ(outcome.code, -1);
}

TEST_F(DocFeaturesTest, AStopBeforeTheExchangeIsKept)
{
    kprocess::control::setChildValue(QStringLiteral("connect_delay"), QStringLiteral("3000"));
    auto *task = new KGetDocFeatures(fixture("short.docx"), 20000, 2000);
    // The stop comes before the task has its pipe: the wait ends at once.
    emit task->disconnectPipe();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runTask(task).code, 13);
    EXPECT_LT(clock.elapsed(), 2500);
}

TEST_F(DocFeaturesTest, APathHoldingTheRequestSeparatorsIsRefused)
{
    for (const char *path : {"/tmp/a||*||b.docx", "/tmp/a||||b.docx"}) {
        EXPECT_EQ(runTask(new KGetDocFeatures(QString::fromUtf8(path), 20000, 2000)).code, 4) << path;
    }
    EXPECT_TRUE(kprocess::control::detachedStarts().isEmpty());
}

TEST_F(DocFeaturesTest, TheReplyTimeOutIsASetting)
{
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/docFeaturesTimeoutSeconds"), 1);
    kprocess::control::setChildValue(QStringLiteral("split"), QStringLiteral("4000"));
    EXPECT_EQ(runTask(new KGetDocFeatures(fixture("short.docx"), 20000, 2000)).code, 13);
    vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/docFeaturesTimeoutSeconds"));
}

TEST_F(DocFeaturesTest, AStopWhileWaitingEndsTheExchange)
{
    // While the child has not connected yet, and while its reply is still coming.
    const QVector<QPair<const char *, const char *>> waits{{"connect_delay", "3000"}, {"split", "4000"}};
    for (const auto &w : waits) {
        SCOPED_TRACE(w.first);
        kprocess::control::setChildValue(QLatin1String(w.first), QLatin1String(w.second));
        auto *task = new KGetDocFeatures(fixture("short.docx"), 20000, 2000);
        const bool connected = QLatin1String(w.first) == QLatin1String("split");
        const Outcome outcome = runTask(task, [&] {
            ASSERT_TRUE(kyextest::waitFor([&] {
                return connected ? !recordedRequest().isEmpty() : !kprocess::control::detachedStarts().isEmpty();
            }));
            emit task->disconnectPipe();
        });
        EXPECT_EQ(outcome.code, 13);
        EXPECT_TRUE(outcome.features.isEmpty());
        TearDown();
        SetUp();
    }
}

namespace {
// The features of the document read by the child, with the task's code.
Outcome readFeatures(const QString &path, int maxChars = 20000)
{
    return runTask(new KGetDocFeatures(path, maxChars, 2000));
}
} // namespace

// A page or column break between the words of a paragraph keeps them apart
// (python-docx writes both inside a run), as a line break does; one that
// begins a paragraph adds nothing.
TEST_F(DocFeaturesTest, APageOrColumnBreakInsideAParagraphKeepsItsWordsApart)
{
    if (!kyextest::hasPythonDocx())
        GTEST_SKIP() << "python-docx is needed to write the document";
    QTemporaryDir dir;
    QString whyNot;
    const QString path = kyextest::pythonDocxDocument(QStringLiteral(
        "from docx.enum.text import WD_BREAK\n"
        "p = d.add_paragraph()\n"
        "p.add_run('the last words on page one').add_break(WD_BREAK.PAGE)\n"
        "p.add_run('the first words')\n"
        "r = d.add_paragraph().add_run('left column')\n"
        "r.add_break(WD_BREAK.COLUMN)\n"
        "r.add_text('right column')\n"
        "r = d.add_paragraph().add_run()\n"
        "r.add_break(WD_BREAK.PAGE)\n"
        "r.add_text('After a break that begins the paragraph.')\n"
        "d.add_paragraph('Ends with a break.').runs[0].add_break(WD_BREAK.PAGE)\n"), dir.path(), QStringLiteral("breaks"), &whyNot);
    ASSERT_FALSE(path.isEmpty()) << whyNot.toStdString();
    const Outcome outcome = readFeatures(path);
    ASSERT_EQ(outcome.code, -1);
    EXPECT_EQ(contentsOf(outcome.features), (QStringList{"the last words on page one\nthe first words", "left column\nright column",
                                                         "After a break that begins the paragraph.", "Ends with a break."}));

    // A Word 97 file keeps the breaks as characters of the text: the markers
    // of a document LibreOffice wrote become a page and a column break.
    KYEX_WRITTEN_DOCUMENT(doc, "breaks", "doc");
    QFile written(doc);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QByteArray bytes = written.readAll();
    // Each marker with the words around it, as 8-bit or as UTF-16 text.
    int replaced = 0;
    for (const auto &marker : {std::make_tuple("one|the", 3, '\x0C'), std::make_tuple("column#right", 6, '\x0E'),
                               std::make_tuple("|After", 0, '\x0C')}) {
        const QByteArray text(std::get<0>(marker));
        QByteArray wide;
        for (const char c : text)
            wide += QByteArray(1, c) + QByteArray(1, '\0');
        for (const QByteArray &form : {text, wide}) {
            const int at = bytes.indexOf(form);
            if (at >= 0) {
                bytes[at + std::get<1>(marker) * (form.size() / text.size())] = std::get<2>(marker);
                ++replaced;
            }
        }
    }
    ASSERT_EQ(replaced, 3);
    QFile broken(dir.filePath(QStringLiteral("breaks.doc")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(bytes);
    broken.close();
    const Outcome fromDoc = readFeatures(broken.fileName());
    ASSERT_EQ(fromDoc.code, -1);
    EXPECT_EQ(contentsOf(fromDoc.features), (QStringList{"the last words on page one\nthe first words", "left column\nright column",
                                                         "After a break that begins the paragraph."}));
}

// Characters of the Symbol and Wingdings fonts read as the characters they
// show: as LibreOffice keeps them (the fonts' codes as private-use
// characters, in .docx and in .doc) and as symbol elements of a .docx.
TEST_F(DocFeaturesTest, SymbolFontCharactersReadAsTheCharactersTheyShow)
{
    const QStringList expected{QStringLiteral("The angle α is small and ≥ ten degrees ✓."), QStringLiteral("Sum ∑π and the end.")};
    for (const char *format : {"docx", "doc"}) {
        SCOPED_TRACE(format);
        KYEX_WRITTEN_DOCUMENT(path, "symbols", format);
        const Outcome outcome = readFeatures(path);
        ASSERT_EQ(outcome.code, -1);
        EXPECT_EQ(contentsOf(outcome.features), expected);
    }
    QTemporaryDir dir;
    const QString body = QStringLiteral(
        "<w:p><w:r><w:t xml:space=\"preserve\">The angle </w:t></w:r><w:r><w:sym w:font=\"Symbol\" w:char=\"F061\"/></w:r>"
        "<w:r><w:t xml:space=\"preserve\"> is small and </w:t><w:sym w:font=\"Symbol\" w:char=\"B3\"/>"
        "<w:t xml:space=\"preserve\"> ten degrees </w:t><w:sym w:font=\"Wingdings\" w:char=\"F0FC\"/><w:t>.</w:t></w:r></w:p>"
        "<w:p><w:r><w:t xml:space=\"preserve\">Sum </w:t><w:sym w:font=\"Symbol\" w:char=\"F0E5\"/></w:r>"
        "<w:r><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr><w:t>\uF070</w:t></w:r>"
        "<w:r><w:t xml:space=\"preserve\"> and the end.</w:t></w:r></w:p>");
    const QString docx = zippedDocx(dir, QStringLiteral("symbols"), body, QString());
    ASSERT_FALSE(docx.isEmpty()) << "zip (Info-ZIP) is needed";
    const Outcome packed = readFeatures(docx);
    ASSERT_EQ(packed.code, -1);
    EXPECT_EQ(contentsOf(packed.features), expected);
}

// List numbers read as shown: headings numbered by the document's outline
// numbering, chapters numbered in Chinese, and, in a document without
// headings whose chapters are the items of a numbered list with text between
// them, those items as its headings (a list of steps stays body text).
TEST_F(DocFeaturesTest, ListNumbersAreReadAsShown)
{
    const struct Case
    {
        const char *name;
        Paragraphs expected;
    } cases[] = {
        {"listnumbers",
         {{"1. Introduction", 1}, {"Why the harbour keeps a log.", 0}, {"1.1 Background", 2}, {"Ships come and go.", 0},
          {"1.2 Scope", 2}, {"Only the inner harbour.", 0}, {"2. Methods", 1}, {"Counting at dusk.", 0}}},
        {"listoutline",
         {{QStringLiteral("第一章 总论"), 1}, {QStringLiteral("港口的日志记录来往的船只。"), 0}, {QStringLiteral("第二章 方法"), 1},
          {QStringLiteral("每天傍晚清点。"), 0}, {QStringLiteral("1. 打开日志"), 0}, {QStringLiteral("2. 写下船名"), 0},
          {QStringLiteral("第三章 结论"), 1}, {QStringLiteral("日志有用。"), 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KYEX_WRITTEN_DOCUMENT(path, c.name, "docx");
        const Outcome outcome = readFeatures(path);
        ASSERT_EQ(outcome.code, -1);
        EXPECT_EQ(paragraphsOf(outcome.features), c.expected);
    }
    // By hand: a list instance that starts anew, a level that never restarts,
    // legal numbering, bullets, a hidden number, an empty item (counted, no
    // lone number), a style's list taken away by list 0, and letters, Roman
    // and Chinese numerals counted past ten.
    {
        QTemporaryDir dir;
        const QString numbering = QStringLiteral(
            "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"upperRoman\"/>"
            "<w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"lowerLetter\"/>"
            "<w:lvlText w:val=\"%1.%2\"/><w:isLgl/><w:suff w:val=\"space\"/></w:lvl><w:lvl w:ilvl=\"2\"><w:numFmt w:val=\"decimal\"/>"
            "<w:lvlRestart w:val=\"0\"/><w:lvlText w:val=\"(%3)\"/><w:suff w:val=\"nothing\"/></w:lvl></w:abstractNum>"
            "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\uF0B7\"/></w:lvl>"
            "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%2)\"/><w:rPr><w:vanish/></w:rPr></w:lvl></w:abstractNum>"
            "<w:abstractNum w:abstractNumId=\"2\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"10\"/><w:numFmt w:val=\"chineseCounting\"/>"
            "<w:lvlText w:val=\"%1、\"/><w:suff w:val=\"nothing\"/></w:lvl></w:abstractNum>"
            "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
            "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"9\"/></w:lvlOverride></w:num>"
            "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"1\"/></w:num><w:num w:numId=\"4\"><w:abstractNumId w:val=\"2\"/></w:num>");
        const QString styles = QStringLiteral(
            "<w:style w:type=\"paragraph\" w:styleId=\"Numbered\"><w:name w:val=\"Numbered\"/><w:pPr><w:numPr><w:numId w:val=\"4\"/>"
            "</w:numPr></w:pPr></w:style>");
        const auto item = [](int numId, int level, const char *text) {
            return QStringLiteral("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"%1\"/><w:numId w:val=\"%2\"/></w:numPr></w:pPr>"
                                  "<w:r><w:t>%3</w:t></w:r></w:p>")
                .arg(level)
                .arg(numId)
                .arg(QString::fromUtf8(text));
        };
        const auto styled = [](const char *numPr, const char *text) {
            return QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Numbered\"/>%1</w:pPr><w:r><w:t>%2</w:t></w:r></w:p>")
                .arg(QLatin1String(numPr), QString::fromUtf8(text));
        };
        const QString body = item(1, 0, "One") + item(1, 1, "One a") + item(1, 2, "Deep") + item(1, 0, "Two") + item(1, 2, "Deeper")
                             + item(1, 1, "") + item(1, 1, "Two b") + item(2, 0, "Nine") + item(3, 0, "Bullet") + item(3, 1, "Hidden")
                             + styled("", "Ten") + styled("<w:numPr><w:numId w:val=\"0\"/></w:numPr>", "Unnumbered") + styled("", "Eleven");
        const QString docx = zippedDocx(dir, QStringLiteral("numbering"), body, styles, numbering);
        ASSERT_FALSE(docx.isEmpty()) << "zip (Info-ZIP) is needed";
        const Outcome outcome = readFeatures(docx);
        ASSERT_EQ(outcome.code, -1);
        EXPECT_EQ(contentsOf(outcome.features),
                  (QStringList{"I. One", "1.1 One a", "(1)Deep", "II. Two", "(2)Deeper", "", "2.2 Two b", "IX. Nine", "Bullet", "Hidden",
                               QStringLiteral("十、Ten"), "Unnumbered", QStringLiteral("十一、Eleven")}));
    }

    // python-docx's numbered list style, numbered through the style.
    if (!kyextest::hasPythonDocx())
        GTEST_SKIP() << "python-docx is needed to write the document";
    QTemporaryDir dir;
    QString whyNot;
    const QString path = kyextest::pythonDocxDocument(QStringLiteral(
        "for title, body in [('Introduction', 'Why the harbour keeps a log.'), ('Methods', 'Counting at dusk.')]:\n"
        "    d.add_paragraph(title, style='List Number')\n"
        "    d.add_paragraph(body)\n"), dir.path(), QStringLiteral("numbered"), &whyNot);
    ASSERT_FALSE(path.isEmpty()) << whyNot.toStdString();
    const Outcome outcome = readFeatures(path);
    ASSERT_EQ(outcome.code, -1);
    EXPECT_EQ(paragraphsOf(outcome.features), (Paragraphs{{"1. Introduction", 1}, {"Why the harbour keeps a log.", 0},
                                                          {"2. Methods", 1}, {"Counting at dusk.", 0}}));
}

// A Word 97 document's outline levels are read as the .docx road reads them:
// a paragraph's own level (a heading style set to body level is body text),
// and the levels of the document's own paragraph styles and the styles they
// are based on.
TEST_F(DocFeaturesTest, AWord97DocumentsOwnOutlineLevelsAreRead)
{
    const struct Case
    {
        const char *name;
        Paragraphs expected;
    } cases[] = {
        {"levels",
         {{"A heading", 1}, {"Heading style at body level", 0}, {"Own chapter", 1}, {"Own sub", 2},
          {"Own chapter style at body level", 0}, {"Plain paragraph at level two", 2}, {"Body.", 0}}},
        {"customheadings", {{"Chapter one", 1}, {"Body of chapter one.", 0}, {"A section", 2}, {"Body of the section.", 0}}},
    };
    for (const Case &c : cases) {
        for (const char *format : {"doc", "docx"}) {
            SCOPED_TRACE(std::string(c.name) + "." + format);
            KYEX_WRITTEN_DOCUMENT(path, c.name, format);
            const Outcome outcome = readFeatures(path);
            ASSERT_EQ(outcome.code, -1);
            EXPECT_EQ(paragraphsOf(outcome.features), c.expected);
        }
    }
}

// The document is the part the package's relationships name, and its
// styles the part the document's relationships name: a valid package whose
// main part is not word/document.xml reads as any other.
TEST_F(DocFeaturesTest, TheDocumentIsThePartThePackageNames)
{
    if (!kyextest::hasPythonDocx())
        GTEST_SKIP() << "python-docx is needed to write the document";
    QTemporaryDir dir;
    QString whyNot;
    const QString written = kyextest::pythonDocxDocument(QStringLiteral(
        "d.add_heading('Harbour', level=1)\n"
        "d.add_paragraph('Ships come and go.')\n"), dir.path(), QStringLiteral("written"), &whyNot);
    ASSERT_FALSE(written.isEmpty()) << whyNot.toStdString();
    // The same package with its document as word/main.xml and its styles as
    // parts/look.xml, each relationship and content type changed to match.
    const QString repacked = dir.filePath(QStringLiteral("renamed.docx"));
    kyextest::runProgram(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"), QStringLiteral(
                              "import sys, zipfile\n"
                              "names = {'word/document.xml': 'word/main.xml', 'word/_rels/document.xml.rels': 'word/_rels/main.xml.rels',\n"
                              "         'word/styles.xml': 'parts/look.xml'}\n"
                              "src = zipfile.ZipFile(sys.argv[1])\n"
                              "with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as out:\n"
                              "    for item in src.infolist():\n"
                              "        data = src.read(item.filename)\n"
                              "        if item.filename == '[Content_Types].xml':\n"
                              "            data = data.replace(b'/word/document.xml', b'/word/main.xml').replace(b'/word/styles.xml', b'/parts/look.xml')\n"
                              "        elif item.filename == '_rels/.rels':\n"
                              "            data = data.replace(b'word/document.xml', b'word/main.xml')\n"
                              "        elif item.filename == 'word/_rels/document.xml.rels':\n"
                              "            data = data.replace(b'Target=\"styles.xml\"', b'Target=\"../parts/look.xml\"')\n"
                              "        out.writestr(names.get(item.filename, item.filename), data)\n"),
                          written, repacked});
    ASSERT_TRUE(QFileInfo(repacked).isFile());
    for (const QString &path : {written, repacked}) {
        SCOPED_TRACE(path.toStdString());
        const Outcome outcome = readFeatures(path);
        ASSERT_EQ(outcome.code, -1);
        EXPECT_EQ(paragraphsOf(outcome.features), (Paragraphs{{"Harbour", 1}, {"Ships come and go.", 0}}));
    }
}

// The character count counts characters: a document of 14,196 characters
// outside the basic plane (two UTF-16 units each) is within 20000 characters.
TEST_F(DocFeaturesTest, TheCharacterCountCountsCharacters)
{
    if (!kyextest::hasPythonDocx())
        GTEST_SKIP() << "python-docx is needed to write the document";
    QTemporaryDir dir;
    QString whyNot;
    const QString path = kyextest::pythonDocxDocument(QStringLiteral(
        "for i in range(14):\n"
        "    d.add_paragraph('\\U0001F600' * 1000)\n"
        "d.add_paragraph('\\U00020000' * 196)\n"), dir.path(), QStringLiteral("astral"), &whyNot);
    ASSERT_FALSE(path.isEmpty()) << whyNot.toStdString();
    const Outcome outcome = readFeatures(path, 20000);
    ASSERT_EQ(outcome.code, -1);
    EXPECT_EQ(QJsonDocument::fromJson(outcome.features.toUtf8()).object().value("docTextCount").toInt(), 14196);
    // One character more than the limit is still beyond it.
    EXPECT_EQ(readFeatures(path, 14195).code, 7);
}

namespace {
// Whether the process has ended (gone, or a zombie waiting to be reaped).
bool processEnded(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0)
        return errno == ESRCH;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) == "Z";
}
} // namespace

// Attack: the document reader child hangs in its read, or is stopped, and
// the parent's deadline passes (or the user stops): the child, started on
// its own, is ended by the parent instead of being left for ever.
TEST_F(DocFeaturesTest, AChildLeftWithoutAReplyIsEnded)
{
    enum class End { Deadline, DeadlineWhileStopped, UserStop };
    const struct
    {
        const char *what;
        End end;
    } cases[] = {
        {"the deadline passes while the child reads", End::Deadline},
        {"the deadline passes while the child is stopped", End::DeadlineWhileStopped},
        {"the user stops while the child reads", End::UserStop},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(record.filePath(QStringLiteral("request.txt")));
        vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/docFeaturesTimeoutSeconds"),
                                         c.end == End::UserStop ? 60 : 1);
        kprocess::control::setChildValue(QStringLiteral("hold"), QStringLiteral("60000"));
        auto *task = new KGetDocFeatures(fixture("short.docx"), 20000, 2000);
        qint64 pid = 0;
        const Outcome outcome = runTask(task, [&] {
            ASSERT_TRUE(kyextest::waitFor([&] { return !recordedRequest().isEmpty(); }));
            const auto starts = kprocess::control::detachedStarts();
            ASSERT_EQ(starts.size(), 1);
            pid = starts[0].pid;
            ASSERT_GT(pid, 0);
            if (c.end == End::DeadlineWhileStopped)
                ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
            if (c.end == End::UserStop)
                emit task->disconnectPipe();
        });
        EXPECT_EQ(outcome.code, 13);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(kyextest::waitFor([&] { return processEnded(pid); }, 10000)) << "the child is left running";
        if (!processEnded(pid))
            ::kill(pid_t(pid), SIGKILL);
        vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/docFeaturesTimeoutSeconds"));
        TearDown();
        SetUp();
    }
}

// Run as a process of its own by the test below: another process of the
// user that connects to the reader's socket (KYEX_IMPOSTOR_SOCKET), writes
// KYEX_IMPOSTOR_TEXT, says "connected" and stays until the socket is closed;
// it then prints what it was sent.
TEST(DocFeaturesImpostor, DISABLED_ConnectsToTheReadersSocket)
{
    QLocalSocket socket;
    socket.connectToServer(qEnvironmentVariable("KYEX_IMPOSTOR_SOCKET"));
    ASSERT_TRUE(socket.waitForConnected(10000));
    socket.write(qgetenv("KYEX_IMPOSTOR_TEXT"));
    socket.waitForBytesWritten(5000);
    std::printf("connected\n");
    std::fflush(stdout);
    QByteArray received;
    while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(60000))
        received += socket.readAll();
    received += socket.readAll();
    std::printf("received:%s\n", received.toBase64().constData());
}

// Attack: another process of the same user connects to the reader's socket
// before the child does, with a planted reply, or silently until the
// deadline. It is dropped unread: it is sent nothing, its text is not taken
// as the document's, it is never signalled, and the real child (connecting
// after it) has the document read.
TEST_F(DocFeaturesTest, AnImpostorThatConnectsFirstIsDroppedUnread)
{
    const QByteArray planted = R"({"docJson":{"doc":[{"id":"1","content":"planted","para":{}}]},"docTextCount":7}|||||ok)";
    for (const QByteArray &text : {planted, QByteArray()}) {
        SCOPED_TRACE(text.isEmpty() ? "a silent impostor" : "an impostor with a planted reply");
        QFile::remove(record.filePath(QStringLiteral("request.txt")));
        vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/docFeaturesTimeoutSeconds"), 5);
        // The child connects late, so that the impostor is there first.
        kprocess::control::setChildValue(QStringLiteral("connect_delay"), QStringLiteral("3000"));
        QProcess impostor;
        QByteArray out;
        const Outcome outcome = runTask(new KGetDocFeatures(fixture("short.docx"), 20000, 2000), [&] {
            ASSERT_TRUE(kyextest::waitFor([] { return !kprocess::control::detachedStarts().isEmpty(); }));
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("KYEX_IMPOSTOR_SOCKET"), serverNameOf(kprocess::control::detachedStarts().first()));
            environment.insert(QStringLiteral("KYEX_IMPOSTOR_TEXT"), QString::fromUtf8(text));
            impostor.setProcessEnvironment(environment);
            impostor.start(kyextest::testBinary(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                    QStringLiteral("--gtest_filter=DocFeaturesImpostor.*")});
            ASSERT_TRUE(kyextest::waitFor([&] {
                out += impostor.readAllStandardOutput();
                return out.contains("\nconnected\n") || impostor.state() == QProcess::NotRunning;
            }, 20000));
            ASSERT_TRUE(out.contains("\nconnected\n")) << out.constData();
            ASSERT_TRUE(recordedRequest().isEmpty()) << "the impostor did not connect first";
        });
        EXPECT_EQ(outcome.code, -1);
        EXPECT_EQ(paragraphsOf(outcome.features).value(0).first, QStringLiteral("Harbour lights"))
            << qPrintable(outcome.features);
        EXPECT_TRUE(kyextest::waitFor([&] { return impostor.state() == QProcess::NotRunning; }, 60000));
        if (impostor.state() != QProcess::NotRunning) {
            impostor.kill();
            impostor.waitForFinished(5000);
        }
        EXPECT_EQ(impostor.exitStatus(), QProcess::NormalExit) << "the impostor was signalled";
        out += impostor.readAllStandardOutput();
        EXPECT_TRUE(out.contains("\nreceived:\n")) << "the impostor was sent: " << out.constData();
        vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/docFeaturesTimeoutSeconds"));
        TearDown();
        SetUp();
    }
}

// Attack: another process of the user reads the child's secret before the
// child does, by opening again the descriptor the child's command line names
// (/proc/<child>/fd/<n>: reading another process's /proc needs no right to
// trace it). It reads nothing, and the child, reading after it, still proves
// itself and has the document read.
TEST_F(DocFeaturesTest, NoOtherProcessReadsTheChildsSecret)
{
    const QString gate = record.filePath(QStringLiteral("read-the-secret-now"));
    kprocess::control::setChildValue(QStringLiteral("key_gate"), gate);
    const Outcome outcome = runTask(new KGetDocFeatures(fixture("short.docx"), 20000, 2000), [&] {
        ASSERT_TRUE(kyextest::waitFor([] { return !kprocess::control::detachedStarts().isEmpty(); }));
        const kprocess::control::DetachedStart start = kprocess::control::detachedStarts().first();
        QString fd;
        for (const QString &argument : start.arguments) {
            if (argument.startsWith(QLatin1String("-doc2pptkey=")))
                fd = argument.mid(12);
        }
        ASSERT_FALSE(fd.isEmpty());
        // The child runs the reader now and holds the descriptor, not yet read.
        const QString proc = QStringLiteral("/proc/%1/").arg(start.pid);
        ASSERT_TRUE(kyextest::waitFor([&] {
            QFile cmdline(proc + QStringLiteral("cmdline"));
            return cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("-doc2pptkey=");
        }));
        char target[256];
        ASSERT_GT(::readlink(qPrintable(proc + QStringLiteral("fd/") + fd), target, sizeof target), 0);
        QProcess reader;
        reader.start(QStringLiteral("cat"), {proc + QStringLiteral("fd/") + fd});
        ASSERT_TRUE(reader.waitForFinished(20000));
        EXPECT_TRUE(reader.readAllStandardOutput().isEmpty()) << "another process read the secret";
        EXPECT_NE(reader.exitCode(), 0);
        QFile opened(gate);
        ASSERT_TRUE(opened.open(QIODevice::WriteOnly));
    });
    EXPECT_EQ(outcome.code, -1);
    EXPECT_EQ(paragraphsOf(outcome.features).value(0).first, QStringLiteral("Harbour lights"))
        << qPrintable(outcome.features);
}

namespace {
// A process that has the id pid (given again through the kernel's last id);
// not started when the id cannot be had.
bool startWithId(QProcess &process, qint64 pid)
{
    QFile last(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (!last.open(QIODevice::WriteOnly))
            return false;
        last.write(QByteArray::number(pid - 1));
        last.close();
        process.start(QStringLiteral("sleep"), {QStringLiteral("300")});
        if (!process.waitForStarted(10000))
            return false;
        if (process.processId() == pid)
            return true;
        process.kill();
        process.waitForFinished(10000);
    }
    return false;
}
} // namespace

// Attack: the child proves itself, hands its socket on to another process
// and ends; its id is given to a new process. The stop then ends what proved
// itself (it is gone) and never reaches the process that has its id now.
TEST_F(DocFeaturesTest, OnlyTheProcessThatProvedItselfIsSignalled)
{
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/docFeaturesTimeoutSeconds"), 60);
    kprocess::control::setChildValue(QStringLiteral("hand_on"), QStringLiteral("1"));
    auto *task = new KGetDocFeatures(fixture("short.docx"), 20000, 2000);
    QProcess reuser;
    bool reused = false;
    const Outcome outcome = runTask(task, [&] {
        ASSERT_TRUE(kyextest::waitFor([&] { return !recordedRequest().isEmpty(); }));
        const qint64 pid = kprocess::control::detachedStarts().value(0).pid;
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(kyextest::waitFor([&] { return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }, 20000))
            << "the child that proved itself did not end";
        reused = startWithId(reuser, pid);
        emit task->disconnectPipe();
    });
    vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/docFeaturesTimeoutSeconds"));
    EXPECT_EQ(outcome.code, 13);
    if (!reused)
        GTEST_SKIP() << "the process id cannot be given again here (/proc/sys/kernel/ns_last_pid)";
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_FALSE(processEnded(reuser.processId())) << "the process that has the child's id now was signalled";
    reuser.kill();
    reuser.waitForFinished(10000);
}

// The process at a socket's other end is held by what connected, and a
// process's start time is read past a name that holds ") " and numbers (a
// name any process may give itself).
TEST(DocFeaturesPeerProcess, ThePeerIsHeldAndItsStartTimeReadPastItsName)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    KYexPeerProcess peer;
    ASSERT_TRUE(peer.take(fds[0], KYexPeerProcess::bootTicks()));
    EXPECT_EQ(peer.pid(), qint64(::getpid()));
    EXPECT_EQ(peer.userId(), qint64(::getuid()));
    EXPECT_TRUE(peer.signal(0));
    peer.release();
    EXPECT_FALSE(peer.signal(0)) << "nothing is held";
    ::close(fds[0]);
    ::close(fds[1]);

    const qint64 before = KYexPeerProcess::bootTicks();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::prctl(PR_SET_NAME, "x) R 1 2 3 4 5", 0, 0, 0);
        ::pause();
        ::_exit(0);
    }
    ASSERT_TRUE(kyextest::waitFor([&] {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(child));
        return comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("x) R");
    }));
    const qint64 start = KYexPeerProcess::startTicks(child);
    EXPECT_GE(start, before - 1);
    EXPECT_LE(start, KYexPeerProcess::bootTicks());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(KYexPeerProcess::startTicks(child), -1) << "an ended process has no start time";
}

namespace {
// Every paragraph of the features with its outline level, empty ones too.
Paragraphs everyParagraphOf(const QString &features)
{
    Paragraphs list;
    const QJsonArray doc = QJsonDocument::fromJson(features.toUtf8()).object().value("docJson").toObject().value("doc").toArray();
    for (const QJsonValue &value : doc) {
        const QJsonObject paragraph = value.toObject();
        list << qMakePair(paragraph.value("content").toString(), paragraph.value("para").toObject().value("outlineLevel").toInt());
    }
    return list;
}

// A small PNG picture for python-docx to place, as the script's `picture`.
const char kPictureScript[] =
    "import base64, io\n"
    "picture = io.BytesIO(base64.b64decode('iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGNQSDgARwzEcQD+QxQB7BidQwAAAABJRU5ErkJggg=='))\n";
} // namespace

// Fault: a heading that holds a picture alone came out as an empty heading
// of its level, which the outline took as a chapter without a title. The
// picture's own description (or title) is the heading's text where the
// document gives one; otherwise the paragraph is no heading and the text
// under it stays body text.
TEST_F(DocFeaturesTest, AHeadingOfAPictureAloneTakesItsDescriptionOrIsNoHeading)
{
    const Paragraphs expected{{"Harbour", 1}, {"Ships come and go.", 0}, {"The lighthouse at dusk", 1},
                              {"The light turns all night.", 0}, {"", 0}, {"Text under the bare picture.", 0}};
    // LibreOffice keeps the description in .docx; its .doc keeps none the
    // reader follows, so that heading is no heading there either.
    KYEX_WRITTEN_DOCUMENT(docx, "pictureheadings", "docx");
    const Outcome fromDocx = readFeatures(docx);
    ASSERT_EQ(fromDocx.code, -1);
    EXPECT_EQ(everyParagraphOf(fromDocx.features), expected);
    KYEX_WRITTEN_DOCUMENT(doc, "pictureheadings", "doc");
    const Outcome fromDoc = readFeatures(doc);
    ASSERT_EQ(fromDoc.code, -1);
    for (const auto &paragraph : everyParagraphOf(fromDoc.features)) {
        if (paragraph.first.trimmed().isEmpty())
            EXPECT_EQ(paragraph.second, 0) << "an empty heading in the .doc";
    }

    // python-docx: a picture added to a heading's run, its description set
    // where the user gave one (a title alone counts as well).
    if (!kyextest::hasPythonDocx())
        GTEST_SKIP() << "python-docx is needed to write the document";
    QTemporaryDir dir;
    QString whyNot;
    const QString path = kyextest::pythonDocxDocument(QLatin1String(kPictureScript) + QStringLiteral(
        "d.add_heading('Harbour', level=1)\n"
        "d.add_paragraph('Ships come and go.')\n"
        "for described, body in [({'descr': 'The lighthouse at dusk'}, 'The light turns all night.'),\n"
        "                        ({'title': 'Quay'}, 'Boats tie up here.'), ({}, 'Text under the bare picture.')]:\n"
        "    picture.seek(0)\n"
        "    inline = d.add_heading('', level=2).add_run().add_picture(picture)._inline\n"
        "    for key, value in described.items():\n"
        "        inline.docPr.set(key, value)\n"
        "    d.add_paragraph(body)\n"), dir.path(), QStringLiteral("pictures"), &whyNot);
    ASSERT_FALSE(path.isEmpty()) << whyNot.toStdString();
    const Outcome written = readFeatures(path);
    ASSERT_EQ(written.code, -1);
    EXPECT_EQ(everyParagraphOf(written.features),
              (Paragraphs{{"Harbour", 1}, {"Ships come and go.", 0}, {"The lighthouse at dusk", 2}, {"The light turns all night.", 0},
                          {"Quay", 2}, {"Boats tie up here.", 0}, {"", 0}, {"Text under the bare picture.", 0}}));
}

// Fault: a picture in hidden text gave its description to the heading that
// holds it, and a title holding a picture alone stayed an empty title. A
// heading or title takes the descriptions of its shown pictures only; without
// one it is no heading, and no title.
TEST_F(DocFeaturesTest, OnlyShownPicturesNameAHeadingOrTitle)
{
    if (!kyextest::hasPythonDocx())
        GTEST_SKIP() << "python-docx is needed to write the document";
    QTemporaryDir dir;
    QString whyNot;
    const QString path = kyextest::pythonDocxDocument(QLatin1String(kPictureScript) + QStringLiteral(
        "def placed(paragraph, described=None, hidden=False):\n"
        "    picture.seek(0)\n"
        "    run = paragraph.add_run()\n"
        "    inline = run.add_picture(picture)._inline\n"
        "    if described:\n"
        "        inline.docPr.set('descr', described)\n"
        "    run.font.hidden = hidden\n"
        "placed(d.add_heading('', 0), 'The harbour from the air')\n"
        "d.add_paragraph('Ships come and go.')\n"
        "placed(d.add_heading('', 0))\n"
        "d.add_paragraph('Under the bare title.')\n"
        "placed(d.add_heading('', level=2), 'Hidden picture', hidden=True)\n"
        "d.add_paragraph('Under the hidden picture.')\n"
        "heading = d.add_heading('', level=2)\n"
        "placed(heading, 'Hidden one', hidden=True)\n"
        "placed(heading, 'The quay')\n"
        "d.add_paragraph('Boats tie up here.')\n"), dir.path(), QStringLiteral("hiddenpictures"), &whyNot);
    ASSERT_FALSE(path.isEmpty()) << whyNot.toStdString();
    const Outcome outcome = readFeatures(path);
    ASSERT_EQ(outcome.code, -1);
    // Each paragraph as "<level> <title or not> <text>".
    QStringList read;
    const QJsonArray doc =
        QJsonDocument::fromJson(outcome.features.toUtf8()).object().value("docJson").toObject().value("doc").toArray();
    for (const QJsonValue &value : doc) {
        const QJsonObject para = value.toObject().value("para").toObject();
        read << QStringLiteral("%1 %2 %3")
                    .arg(para.value("outlineLevel").toInt())
                    .arg(para.value("isTitle").toBool() ? QStringLiteral("title") : QStringLiteral("-"),
                         value.toObject().value("content").toString());
    }
    EXPECT_EQ(read, (QStringList{"0 title The harbour from the air", "0 - Ships come and go.", "0 - ", "0 - Under the bare title.",
                                 "0 - ", "0 - Under the hidden picture.", "2 - The quay", "0 - Boats tie up here."}));
}

// Fault: python-docx's "List Number 2" items under "List Number" items (two
// lists, one level each) were judged one list at a time and both came out at
// level 1. The level a list style's name gives is taken across the lists.
// Fault: where one multilevel list numbers both styles, its second level
// linked to "List Number 2" (by the style's own list level or by the level's
// style), that level was counted twice and the items came out at level 3.
// The name's level counts only where the list does not give it already.
TEST_F(DocFeaturesTest, ListStylesNamingLevelsOutlineTogether)
{
    if (!kyextest::hasPythonDocx())
        GTEST_SKIP() << "python-docx is needed to write the document";
    // Makes the list of "List Number" a list of two levels, the second one
    // "List Number 2"'s, set by that style's list level or by the level's style.
    const QString multilevel = QStringLiteral(
        "import copy\n"
        "from docx.oxml.ns import qn\n"
        "from docx.oxml import OxmlElement\n"
        "numbering = d.part.numbering_part.element\n"
        "numId = d.styles['List Number'].element.pPr.numPr.numId.val\n"
        "num = [n for n in numbering.findall(qn('w:num')) if n.get(qn('w:numId')) == str(numId)][0]\n"
        "abstractId = num.find(qn('w:abstractNumId')).get(qn('w:val'))\n"
        "abstract = [a for a in numbering.findall(qn('w:abstractNum')) if a.get(qn('w:abstractNumId')) == abstractId][0]\n"
        "abstract.find(qn('w:multiLevelType')).set(qn('w:val'), 'multilevel')\n"
        "second = copy.deepcopy(abstract.find(qn('w:lvl')))\n"
        "second.set(qn('w:ilvl'), '1')\n"
        "second.find(qn('w:lvlText')).set(qn('w:val'), '%1.%2.')\n"
        "second.find(qn('w:pStyle')).set(qn('w:val'), 'ListNumber2')\n"
        "abstract.find(qn('w:lvl')).addnext(second)\n"
        "style = d.styles['List Number 2'].element.pPr.numPr\n"
        "style.numId.val = numId\n"
        "if BY_THE_STYLE:\n"
        "    level = OxmlElement('w:ilvl')\n"
        "    level.set(qn('w:val'), '1')\n"
        "    style.insert(0, level)\n");
    const QString body = QStringLiteral(
        "for chapter, sections in [('Harbours', ['Inner harbour', 'Outer harbour']), ('Lighthouses', ['Keepers'])]:\n"
        "    d.add_paragraph(chapter, style='List Number')\n"
        "    for section in sections:\n"
        "        d.add_paragraph(section, style='List Number 2')\n"
        "        d.add_paragraph('Ships come and go at ' + section.lower() + '.')\n");
    const struct Case
    {
        const char *name;
        QString script;
        Paragraphs expected;
    } cases[] = {
        {"two lists", body,
         {{"1. Harbours", 1}, {"1. Inner harbour", 2}, {"Ships come and go at inner harbour.", 0}, {"2. Outer harbour", 2},
          {"Ships come and go at outer harbour.", 0}, {"2. Lighthouses", 1}, {"3. Keepers", 2}, {"Ships come and go at keepers.", 0}}},
        {"by the style's level", QString(multilevel).replace(QLatin1String("BY_THE_STYLE"), QLatin1String("True")) + body,
         {{"1. Harbours", 1}, {"1.1. Inner harbour", 2}, {"Ships come and go at inner harbour.", 0}, {"1.2. Outer harbour", 2},
          {"Ships come and go at outer harbour.", 0}, {"2. Lighthouses", 1}, {"2.1. Keepers", 2}, {"Ships come and go at keepers.", 0}}},
        {"by the level's style", QString(multilevel).replace(QLatin1String("BY_THE_STYLE"), QLatin1String("False")) + body,
         {{"1. Harbours", 1}, {"1.1. Inner harbour", 2}, {"Ships come and go at inner harbour.", 0}, {"1.2. Outer harbour", 2},
          {"Ships come and go at outer harbour.", 0}, {"2. Lighthouses", 1}, {"2.1. Keepers", 2}, {"Ships come and go at keepers.", 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QString whyNot;
        const QString path = kyextest::pythonDocxDocument(c.script, dir.path(), QStringLiteral("listlevels"), &whyNot);
        ASSERT_FALSE(path.isEmpty()) << whyNot.toStdString();
        const Outcome outcome = readFeatures(path);
        ASSERT_EQ(outcome.code, -1);
        EXPECT_EQ(paragraphsOf(outcome.features), c.expected);
    }
}

// Fault: characters of Wingdings 2, Wingdings 3 and Webdings stayed private-use
// codes (and vanished as symbol elements of a .docx), a symbol element of a
// font not known here vanished, and a run whose symbol font is set for its
// high-ANSI characters only was read in its ASCII font. They read as the
// characters they show; a font not known here keeps its codes.
TEST_F(DocFeaturesTest, MoreSymbolFontsReadAsShownAndNoSymbolIsDropped)
{
    const QStringList expected{QStringLiteral("Done ✓ and not ✗, boxes ☑☐."), QStringLiteral("Up ▲ down ▼, play ▶ and check ✓."),
                               QStringLiteral("Unknown \uF061 stays.")};
    for (const char *format : {"docx", "doc"}) {
        SCOPED_TRACE(format);
        KYEX_WRITTEN_DOCUMENT(path, "moresymbols", format);
        const Outcome outcome = readFeatures(path);
        ASSERT_EQ(outcome.code, -1);
        EXPECT_EQ(contentsOf(outcome.features), expected);
    }

    // A .doc LibreOffice wrote whose symbol runs keep their symbol font for the
    // high-ANSI characters only (the ASCII font set to the document's first
    // font), as other writers leave them.
    KYEX_WRITTEN_DOCUMENT(doc, "symbols", "doc");
    QFile written(doc);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QByteArray bytes = written.readAll();
    int patched = 0;
    for (int at = bytes.indexOf("\x4F\x4A"); at >= 0 && at + 8 <= bytes.size(); at = bytes.indexOf("\x4F\x4A", at + 2)) {
        // The ASCII font's property followed by the high-ANSI font's, same font.
        if (bytes.mid(at + 4, 2) == "\x51\x4A" && bytes.mid(at + 2, 2) == bytes.mid(at + 6, 2) && bytes.mid(at + 2, 2) != QByteArray(2, '\0')) {
            bytes[at + 2] = '\0';
            bytes[at + 3] = '\0';
            ++patched;
        }
    }
    ASSERT_GT(patched, 0);
    QTemporaryDir dir;
    QFile highAnsi(dir.filePath(QStringLiteral("highansi.doc")));
    ASSERT_TRUE(highAnsi.open(QIODevice::WriteOnly));
    highAnsi.write(bytes);
    highAnsi.close();
    const Outcome fromDoc = readFeatures(highAnsi.fileName());
    ASSERT_EQ(fromDoc.code, -1);
    EXPECT_EQ(contentsOf(fromDoc.features),
              (QStringList{QStringLiteral("The angle α is small and ≥ ten degrees ✓."), QStringLiteral("Sum ∑π and the end.")}));

    // Symbol elements and fonts of a .docx laid by hand.
    const QString body = QStringLiteral(
        "<w:p><w:r><w:t xml:space=\"preserve\">Done </w:t><w:sym w:font=\"Wingdings 2\" w:char=\"F050\"/>"
        "<w:t xml:space=\"preserve\"> up </w:t><w:sym w:font=\"Wingdings 3\" w:char=\"70\"/>"
        "<w:t xml:space=\"preserve\"> play </w:t><w:sym w:font=\"Webdings\" w:char=\"F034\"/>"
        "<w:t xml:space=\"preserve\"> kept </w:t><w:sym w:font=\"Marlett\" w:char=\"F061\"/></w:r>"
        "<w:r><w:rPr><w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Wingdings\"/></w:rPr><w:t>\uF0FC</w:t></w:r></w:p>");
    const QString docx = zippedDocx(dir, QStringLiteral("moresymbols"), body, QString());
    ASSERT_FALSE(docx.isEmpty()) << "zip (Info-ZIP) is needed";
    const Outcome packed = readFeatures(docx);
    ASSERT_EQ(packed.code, -1);
    EXPECT_EQ(contentsOf(packed.features), QStringList{QStringLiteral("Done ✓ up ▲ play ▶ kept \uF061✓")});
}

// Fault: characters typed in a symbol font (the plain codes the keys give, as
// LibreOffice and python-docx keep them) read as the letters they were typed
// as. They read as the characters the font shows, each code in the font of
// its range (ASCII or high-ANSI); a code the font's table lacks, and every
// code of a font not known here, stays as it is.
TEST_F(DocFeaturesTest, CharactersTypedInASymbolFontReadAsShown)
{
    const QStringList expected{QStringLiteral("Done ✓ and not ✗, boxes ☑☐."), QStringLiteral("Up ▲ down ▼, play ▶ and check ✓."),
                               QStringLiteral("Product Π of α and smile ☺."), QStringLiteral("Unknown a stays.")};
    for (const char *format : {"docx", "doc"}) {
        SCOPED_TRACE(format);
        KYEX_WRITTEN_DOCUMENT(path, "typedsymbols", format);
        const Outcome outcome = readFeatures(path);
        ASSERT_EQ(outcome.code, -1);
        EXPECT_EQ(contentsOf(outcome.features), expected);
    }

    // python-docx: a run in Wingdings 2, and runs whose symbol font is set for
    // one range only (the other range's characters stay in the text's font).
    if (!kyextest::hasPythonDocx())
        GTEST_SKIP() << "python-docx is needed to write the document";
    QTemporaryDir dir;
    QString whyNot;
    const QString path = kyextest::pythonDocxDocument(QStringLiteral(
        "from docx.oxml.ns import qn\n"
        "from docx.oxml import OxmlElement\n"
        "def typed(paragraph, text, **fonts):\n"
        "    fonted = OxmlElement('w:rFonts')\n"
        "    for kind, font in fonts.items():\n"
        "        fonted.set(qn('w:' + kind), font)\n"
        "    paragraph.add_run(text)._r.get_or_add_rPr().append(fonted)\n"
        "p = d.add_paragraph('Boxes ')\n"
        "p.add_run('R£9').font.name = 'Wingdings 2'\n"
        "typed(d.add_paragraph('High-ANSI only '), 'R£', hAnsi='Wingdings 2')\n"
        "typed(d.add_paragraph('ASCII only '), 'R£', ascii='Wingdings 2', hAnsi='Calibri')\n"), dir.path(),
        QStringLiteral("typed"), &whyNot);
    ASSERT_FALSE(path.isEmpty()) << whyNot.toStdString();
    const Outcome written = readFeatures(path);
    ASSERT_EQ(written.code, -1);
    EXPECT_EQ(contentsOf(written.features),
              (QStringList{QStringLiteral("Boxes ☑☐9"), QStringLiteral("High-ANSI only R☐"), QStringLiteral("ASCII only ☑£")}));
}
