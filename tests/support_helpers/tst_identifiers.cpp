#include "transport/shared/kyexidentifiers.h"

#include "conversion/kcustomgeneratehandle.h"
#include "conversion/kcustomtemplatefragments.h"
#include "figma/kfigma2pptaitemplatehandle.h"
#include "intentions/pictures/kgenerateimgintention.h"
#include "intentions/pictures/kslideimgtask.h"
#include "transport/bridges/downloadhelper.h"
#include "transport/files/kxdocdownloadmanger.h"

#include "mra/mrauserdircontrol.h"
#include "vrx/kdirs.h"
#include "yexcore/kyexhostcontrol.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(Identifiers, UuidsAndKeys)
{
    const QString lower = newUuidString();
    const QString upper = newUuidKey();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(lower).hasMatch()) << lower.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(upper).hasMatch()) << upper.toStdString();
    EXPECT_NE(newUuidKey(), upper);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^createbubblekey_[0-9A-F]{32}$")).match(newBubbleKey()).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^intention_[0-9A-F]{32}$")).match(newIntentionKey()).hasMatch());
}

TEST(Identifiers, WorkingFoldersUnderTheUserFolder)
{
    const QString user = kyextest::tempFolder() + QStringLiteral("/u");
    mra::userdir::setUserDir(user);
    const QString gen = generatePptTempDir();
    EXPECT_EQ(gen, user + QStringLiteral("/yexai/generateppt/"));
    EXPECT_TRUE(QFileInfo(gen).isDir());
    EXPECT_EQ(generatePptTempDir(), gen);
    const QString figma = figmaResourceDir();
    EXPECT_EQ(figma, user + QStringLiteral("/yexai/figma_res"));
    EXPECT_TRUE(QFileInfo(figma).isDir());
}

TEST(Identifiers, BackslashesOfTheUserFolderBecomeSlashes)
{
    const QString root = kyextest::tempFolder();
    mra::userdir::setUserDir(root + QStringLiteral("\\win"));
    EXPECT_EQ(generatePptTempDir(), root + QStringLiteral("/win/yexai/generateppt/"));
}

// Attack: the host gives no user folder, and the run's folder would become
// "/yexai/generateppt/" at the root, a place any user may create (or, joined
// to an empty folder, a path in the working folder). The run has no folder
// instead: every road that would write there has no path, a download does
// not start, and nothing is created.
TEST(Identifiers, WithoutAUserFolderTheRunHasNoFolderAndWritesNothing)
{
    // A user folder longer than the host's buffer makes the query fail.
    mra::userdir::setUserDir(kyextest::tempFolder() + QLatin1Char('/') + QString(300, QLatin1Char('x')));
    const QStringList workingBefore = QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_TRUE(generatePptTempDir().isEmpty());
    EXPECT_TRUE(figmaResourceDir().isEmpty());
    const QString url = QStringLiteral("https://files.example/deck.pptx");
    const struct
    {
        const char *road;
        QString path;
    } roads[] = {
        {"a document download", KxDocDownloadManger::savePathOfUrl(url)},
        {"a slide picture", KSlideImgTask::pictureTargetPath(url)},
        {"a template clip", KCustomTemplateFragments::clipFilePath(url)},
        {"an intention's pictures", KGenerateImgIntention::pictureTempDir(QStringLiteral("i1"))},
        {"the default template cache", KCustomGenerateHandle::templateCachePath(url, QStringLiteral("defaulttemplate"))},
        {"the design template cache", KFigma2PPTAITemplateHandle::templateCacheDir()},
    };
    for (const auto &r : roads)
        EXPECT_TRUE(r.path.isEmpty()) << r.road << ": " << r.path.toStdString();
    DownloadHelper helper;
    EXPECT_EQ(helper.downloadFile(QStringLiteral("file-1"), QString()), DownloadHelper::StartResult::Failed);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/yexai")));
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), workingBefore);
}

TEST(Identifiers, PluginResourceDirIsAskedUntilKnown)
{
    const int before = vrx::dirs::control::resourcesCallCount();
    EXPECT_TRUE(pluginResourceDir().isEmpty());
    vrx::dirs::control::setResources(QStringLiteral("kyexnavimo"), QStringLiteral("/res/kyexnavimo"));
    EXPECT_EQ(pluginResourceDir(), QStringLiteral("/res/kyexnavimo"));
    vrx::dirs::control::setResources(QStringLiteral("kyexnavimo"), QStringLiteral("/other"));
    EXPECT_EQ(pluginResourceDir(), QStringLiteral("/res/kyexnavimo"));
    EXPECT_EQ(vrx::dirs::control::resourcesCallCount() - before, 2);
}

TEST(Identifiers, FileBaseName)
{
    const std::pair<const char *, const char *> cases[] = {
        {"C:/docs/report.final.docx", "report.final"},
        {"docs/readme", "readme"},
        {"C:report.pdf", "report"},
        {"archive.tar.gz", "archive.tar"},
        {"dir/", ""},
        {"a.b/c", "c"},
        {"/x/.hidden", ""},
        {"name", "name"},
        {"", ""},
        {"C:", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fileBaseName(QString::fromUtf8(c.first)), QString::fromUtf8(c.second)) << c.first;
}

TEST(Identifiers, FileTypeOfSuffix)
{
    const std::pair<const char *, int> cases[] = {
        {"docx", 2}, {"DOC", 2}, {"zet", 2}, {"PDF", 1}, {"otl", 3}, {"motl", 3},
        {"xmind", 4}, {"mmap", 4}, {"pptx", 0}, {"", 0}, {".pdf", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fileTypeOfSuffix(QString::fromUtf8(c.first)), c.second) << c.first;
}

namespace {
// The start of a zip whose first entry is stored: its local header (as
// LibreOffice lays the "mimetype" entry of an OpenDocument package) and data.
QByteArray storedEntry(const QByteArray &name, const QByteArray &data, quint16 method = 0, const QByteArray &extra = {})
{
    const auto le16 = [](quint32 v) {
        QByteArray bytes;
        bytes.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
        return bytes;
    };
    const auto le32 = [&](quint32 v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    return QByteArray("PK\x03\x04", 4) + le16(20) + le16(0x0800) + le16(method) + le32(0x5D9D48A2) + le32(0x0C32C65E)
           + le32(data.size()) + le32(data.size()) + le16(name.size()) + le16(extra.size()) + name + extra + data;
}
} // namespace

// The format the first bytes show, where they show one whatever the name:
// RTF, PDF, an OpenDocument text by its package's first entry, HTML and
// other text; another zip or a compound file is one of several formats, and
// other bytes tell none.
TEST(Identifiers, DocumentFormatOfContent)
{
    const QByteArray odt = QByteArrayLiteral("application/vnd.oasis.opendocument.text");
    const QByteArray next = QByteArray("PK\x03\x04\x14\x00", 6);
    const std::pair<QByteArray, const char *> cases[] = {
        {"{\\rtf1\\ansi", "rtf"}, {"%PDF-1.7", "pdf"}, {QByteArray("PK\x03\x04", 4), ""},
        {QByteArray::fromHex("d0cf11e0a1b11ae1"), ""}, {"{\\rt", "txt"}, {"", ""},
        // An OpenDocument text, and packages that are not one: another kind,
        // a compressed or misnamed first entry, a type cut or running on.
        {storedEntry("mimetype", odt) + next, "odt"},
        {storedEntry("mimetype", odt, 0, QByteArray(4, 'x')) + next, "odt"},
        {storedEntry("mimetype", "application/vnd.oasis.opendocument.spreadsheet") + next, ""},
        {storedEntry("mimetype", odt + "-template") + next, ""},
        {storedEntry("mimetype", odt, 8) + next, ""},
        {storedEntry("mimetypx", odt) + next, ""},
        {storedEntry("[Content_Types].xml", "<?xml version=\"1.0\"?>"), ""},
        {storedEntry("mimetype", odt).left(60), ""},
        {storedEntry("mimetype", odt).left(29), ""},
        // Text: UTF-8 (with or without its mark, a character cut at the end
        // of the head), UTF-16 with its mark; HTML by its first tag.
        {"plain text", "txt"}, {"caf\xC3\xA9\r\n\tau lait\f", "txt"}, {"\xEF\xBB\xBF" "Keys\n", "txt"}, {"caf\xC3", "txt"},
        {QByteArray("\xFF\xFEH\0i\0", 6), "txt"}, {QByteArray("\xFE\xFF\0H\0i", 6), "txt"},
        {"<html><body><h1>Plan</h1>", "html"}, {"\n  <!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0", "html"},
        {"\xEF\xBB\xBF<!doctype html>", "html"}, {QByteArray("\xFF\xFE<\0h\0t\0m\0l\0>\0", 14), "html"},
        {"<htm", "txt"},
        // XML is a format of its own (a flat OpenDocument, a word processor's
        // XML), text only as XHTML.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document office:mimetype=\"application/vnd.oasis.opendocument.text\">", ""},
        {"<?xml version=\"1.0\"?><?mso-application progid=\"Word.Document\"?>", ""}, {"<?xml", ""},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0", "html"},
        // Not text: control bytes, bytes that are no UTF-8 (Latin-1), a mark alone.
        {QByteArray("text\0more", 9), ""}, {"bell\x07", ""}, {"caf\xE9 au lait", ""}, {"\xC3(", ""},
        {QByteArray("\xFF\xFE\x01\0", 4), ""}, {"\xFF\xFE", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(documentFormatOfContent(c.first), QLatin1String(c.second)) << c.first.toHex().toStdString();
}

// The road of a file: the format its content shows, text only under the
// name of a word-processor document (under another name text may be that
// format's own); else its name.
TEST(Identifiers, DocumentSuffixTakesTextOnlyUnderAWordProcessorName)
{
    const QString folder = kyextest::tempFolder();
    const QByteArray odt = storedEntry("mimetype", "application/vnd.oasis.opendocument.text") + QByteArray("PK\x03\x04", 4);
    const struct
    {
        const char *name;
        QByteArray content;
        const char *suffix;
    } cases[] = {
        {"odt.docx", odt, "odt"},          {"odt.doc", odt, "odt"},        {"notes.docx", "Keys\nDocuments\n", "txt"},
        {"page.doc", "<html><p>Plan", "html"}, {"notes.DOTX", "Keys", "txt"}, {"outline.otl", "Keys\n", "otl"},
        {"map.pos", "{\"nodes\": []}", "pos"}, {"page.pdf", "<html>", "pdf"}, {"report.xmind", "%PDF-1.4", "pdf"},
        {"broken.doc", QByteArray(64, '\0'), "doc"}, {"empty.docx", "", "docx"},
    };
    for (const auto &c : cases) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_EQ(documentSuffix(path), QLatin1String(c.suffix)) << c.name;
        QFile::remove(path);
    }
}

// The road of a document is read from the file itself, never by blocking on
// what its path names: a pipe put in the chosen file's place answers at once
// by its name (and a writer that never comes does not hang the caller).
TEST(Identifiers, DocumentSuffixNeverWaitsOnAPipe)
{
    const QString fifo = kyextest::tempFolder() + QStringLiteral("/waits.doc");
    QFile::remove(fifo);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    auto read = std::async(std::launch::async, [fifo] { return documentSuffix(fifo); });
    const bool answered = read.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!answered) {
        // Let the blocked open go: a writer that comes and goes at once.
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_TRUE(answered) << "documentSuffix waited for a writer of the pipe";
    EXPECT_EQ(read.get(), QStringLiteral("doc"));
    QFile::remove(fifo);
}

TEST(Identifiers, ActiveDocumentFullPath)
{
    KYexHostControl::reset();
    EXPECT_TRUE(activeDocumentFullPath().isEmpty()); // nothing open

    const QString sep = QDir::separator();
    QString error;
    auto saved = KYexHostControl::openPresentation(
        QJsonObject{{"name", "deck.pptx"}, {"folder", "/docs/talks"}}, &error);
    ASSERT_TRUE(saved) << error.toStdString();
    EXPECT_EQ(activeDocumentFullPath(), QStringLiteral("/docs/talks") + sep + QStringLiteral("deck.pptx"));
    EXPECT_EQ(activeDocumentPathMd5(),
              QString::fromLatin1(QCryptographicHash::hash(activeDocumentFullPath().toUtf8(),
                                                           QCryptographicHash::Md5).toHex()));

    auto trailing = KYexHostControl::openPresentation(
        QJsonObject{{"name", "b.pptx"}, {"folder", QStringLiteral("/docs") + sep}}, &error);
    ASSERT_TRUE(trailing) << error.toStdString();
    EXPECT_EQ(activeDocumentFullPath(), QStringLiteral("/docs") + sep + QStringLiteral("b.pptx"));

    auto unsaved = KYexHostControl::openPresentation(QJsonObject{{"name", "Presentation1"}}, &error);
    ASSERT_TRUE(unsaved) << error.toStdString();
    EXPECT_TRUE(activeDocumentFullPath().isEmpty());
    EXPECT_EQ(activeDocumentPathMd5(), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(Identifiers, DocumentHashKey)
{
    KYexHostControl::reset();
    EXPECT_TRUE(documentHashKey(nullptr).isEmpty());
    QString error;
    auto first = KYexHostControl::openPresentation(
        QJsonObject{{"name", "deck.pptx"}, {"folder", "/docs"}, {"integrity", "icv-1"}}, &error);
    ASSERT_TRUE(first) << error.toStdString();
    auto doc = KYexHostControl::documentOf(first.get());
    ASSERT_TRUE(doc);
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash((QStringLiteral("icv-1_/docs") + QDir::separator() + QStringLiteral("deck.pptx")).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toBase64());
    EXPECT_EQ(documentHashKey(doc.get()), expected);
    EXPECT_EQ(documentHashKey(doc.get()), documentHashKey(doc.get()));

    // The same document saved in another folder gets another key.
    auto moved = KYexHostControl::openPresentation(
        QJsonObject{{"name", "deck.pptx"}, {"folder", "/elsewhere"}, {"integrity", "icv-1"}}, &error);
    ASSERT_TRUE(moved) << error.toStdString();
    EXPECT_NE(documentHashKey(KYexHostControl::documentOf(moved.get()).get()), expected);
}
