// Zip extraction: files in subfolders, folder entries, damaged entries and
// entry names that try to leave the target folder, made here with minizip's
// writer; and archives of Info-ZIP zip (also Zip64) and Python's zipfile,
// intact and damaged, whose extraction must agree with unzip -t.
#include "transport/bridges/kyexunzip.h"

#include "kyextestutil.h"
#include "kyextestzip.h"

#include <gtest/gtest.h>

#include <QFile>

#include <zip.h>
#include <zlib.h>

namespace {

// One archive member as makeZip writes it. The list order becomes the archive order, and the tests
// rely on that order when they compare the names unzipAll reports.
struct Entry
{
    QByteArray name;
    QByteArray data;
    bool wrongChecksum = false;  // stored with a CRC that does not match the data
};

// Writes the entries into a new archive at path and returns path, so a call can stand directly
// inside unzipAll's arguments. Ordinary entries are deflated; one with wrongChecksum is stored
// raw. The EXPECT checks only record a failure and let the function run on.
QString makeZip(const QString &path, const QList<Entry> &entries)
{
    const QByteArray local = QFile::encodeName(path);
    zipFile zf = zipOpen64(local.constData(), APPEND_STATUS_CREATE);
    EXPECT_NE(zf, nullptr);
    for (const Entry &e : entries) {
        zip_fileinfo info{};
        if (e.wrongChecksum) {
            // Raw mode takes the bytes as already encoded and leaves the size and CRC to the
            // caller, which is what allows a false CRC at the close. With method 0 the raw bytes
            // are simply the data.
            EXPECT_EQ(zipOpenNewFileInZip2(zf, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                           0 /* stored */, 0, 1 /* raw */),
                      ZIP_OK);
            zipWriteInFileInZip(zf, e.data.constData(), unsigned(e.data.size()));
            const uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(e.data.constData()), uInt(e.data.size()));
            // The xor flips the low 16 bits, so the recorded value differs from the true one for
            // whatever data: 0x12345678 would become 0x1234a987.
            zipCloseFileInZipRaw(zf, uLong(e.data.size()), crc ^ 0xffffu);
        } else {
            EXPECT_EQ(zipOpenNewFileInZip(zf, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                      ZIP_OK);
            // Empty files and folder entries get a header and no data.
            if (!e.data.isEmpty())
                zipWriteInFileInZip(zf, e.data.constData(), unsigned(e.data.size()));
            zipCloseFileInZip(zf);
        }
    }
    // Closing writes the central directory, which readers need to find the entries, so path is a
    // usable archive only from here on.
    zipClose(zf, nullptr);
    return path;
}

// A file that can't be opened and an empty file both give an empty array; a test that must tell
// them apart checks existence as well.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that. A failed open leaves only this helper, not the
// calling test. The file closes on return, so the bytes can be read back at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class WrittenZipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(sources);
        writeFile(sources + "/text.txt", text);
        writeFile(sources + "/picture.png", picture);  // does not compress: stored
    }

    // Members are initialised in the order of declaration, so base has to stand before the two
    // paths built from it.
    QString base = kyextest::tempFolder();
    QString sources = base + "/sources";
    QString target = base + "/out";
    // Also the order inside the archives, and so the order expected in names.
    QStringList files = {"text.txt", "picture.png"};
    // 24 characters repeated 800 times give 19200 bytes that deflate shrinks well, so this entry
    // exercises real decompression.
    QByteArray text = QByteArray("slide title, body text, ").repeated(800);
    QByteArray picture = kyextest::incompressibleBytes(3000);
};

// Runs five writers against five variants, 25 archives in all. For each one the table's
// expectation is first checked against unzip -t and then against unzipAll, so a wrong table entry
// shows up apart from a wrong extraction.
TEST_F(WrittenZipTest, ExtractionAgreesWithUnzip)
{
    struct Writer
    {
        const char *name;
        QByteArray zip;
    };
    const Writer writers[] = {
        {"zip", kyextest::infoZip(sources, {}, files)},
        {"zip -fz", kyextest::infoZip(sources, {"-fz"}, files)},
        {"zip -fz -0", kyextest::infoZip(sources, {"-fz", "-0"}, files)},
        {"zipfile deflated, zip64", kyextest::pythonZip64(sources, "ZIP_DEFLATED", files)},
        {"zipfile stored, zip64", kyextest::pythonZip64(sources, "ZIP_STORED", files)},
    };
    struct Variant
    {
        const char *name;
        kyextest::ZipDamage damage;
        // Expected of both tools: true means exit status 0 from unzip -t and true from unzipAll.
        bool extracted;
    };
    const Variant variants[] = {
        {"intact", kyextest::ZipDamage::None, true},
        {"flipped data byte", kyextest::ZipDamage::FlippedData, false},
        {"wrong CRC", kyextest::ZipDamage::WrongCrc, false},
        {"over-claimed size, wrong CRC", kyextest::ZipDamage::OverClaimedWrongCrc, false},
        {"over-claimed size, right CRC", kyextest::ZipDamage::OverClaimedRightCrc, true},
    };
    for (const Writer &w : writers) {
        for (const Variant &v : variants) {
            const std::string label = std::string(w.name) + ", " + v.name;
            // Damage is applied to the writer's intact bytes each time, so it doesn't add up from
            // variant to variant.
            const QByteArray bytes = kyextest::damagedZip(w.zip, v.damage);
            const int unzipStatus = kyextest::unzipTestStatus(bytes);
            EXPECT_EQ(unzipStatus == 0, v.extracted) << label << ": unzip -t gave " << unzipStatus;
            const QString zip = base + "/case.zip";
            writeFile(zip, bytes);

            // Files of the previous variant would otherwise satisfy the content checks, or break
            // the check for an empty folder.
            QDir(target).removeRecursively();
            QStringList names;
            EXPECT_EQ(unzipAll(zip, target, names), v.extracted) << label;
            if (v.extracted) {
                EXPECT_EQ(names, QStringList({"text.txt", "picture.png"})) << label;
                EXPECT_EQ(readFile(target + "/text.txt"), text) << label;
                EXPECT_EQ(readFile(target + "/picture.png"), picture) << label;
            } else {
                // The damaged first entry stops the run and leaves nothing, not even a partial file.
                EXPECT_TRUE(names.isEmpty()) << label;
                EXPECT_TRUE(QDir(target).entryList(QDir::Files | QDir::Hidden).isEmpty()) << label;
            }
        }
    }
}

// Doesn't create the target folder: extraction has to make it, and one test checks that it stays
// absent.
class UnzipTest : public ::testing::Test
{
protected:
    QString base = kyextest::tempFolder();
    QString target = base + "/out";
};

TEST_F(UnzipTest, ExtractsFilesIntoSubfoldersAndListsThem)
{
    const QString zip = makeZip(base + "/fonts.zip", {{"fonts/", ""},
                                                     {"fonts/regular.ttf", QByteArray(20000, 'r')},
                                                     {"readme.txt", "hello"},
                                                     {"empty.bin", ""}});
    QStringList names;
    EXPECT_TRUE(unzipAll(zip, target, names));
    // Folder entries create nothing themselves and add no name.
    EXPECT_EQ(names, QStringList({"fonts/regular.ttf", "readme.txt", "empty.bin"}));
    EXPECT_EQ(readFile(target + "/fonts/regular.ttf"), QByteArray(20000, 'r'));
    EXPECT_EQ(readFile(target + "/readme.txt"), "hello");
    // Existence is checked, since reading a missing file would also give no bytes.
    EXPECT_TRUE(QFile::exists(target + "/empty.bin"));
}

TEST_F(UnzipTest, ReplacesAnExistingFile)
{
    QDir().mkpath(target);
    QFile old(target + "/a.txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 26 bytes against the 3 of the new content: writing over the file without truncating it would
    // leave "new content that is longer".
    old.write("old content that is longer");
    old.close();
    QStringList names;
    EXPECT_TRUE(unzipAll(makeZip(base + "/a.zip", {{"a.txt", "new"}}), target, names));
    EXPECT_EQ(readFile(target + "/a.txt"), "new");
}

TEST_F(UnzipTest, NotAZipFileGivesFalseAndNoNames)
{
    QFile notZip(base + "/plain.zip");
    ASSERT_TRUE(notZip.open(QIODevice::WriteOnly));
    notZip.write("this is not an archive");
    notZip.close();
    // One path opens but holds no archive, the other doesn't exist.
    for (const QString &path : {notZip.fileName(), base + "/missing.zip"}) {
        QStringList names;
        EXPECT_FALSE(unzipAll(path, target, names)) << path.toStdString();
        EXPECT_TRUE(names.isEmpty());
    }
    // A failure to open the archive comes before anything is created on disk.
    EXPECT_FALSE(QDir(target).exists());
}

TEST_F(UnzipTest, DamagedEntryStopsTheRunAndLeavesNoPartialFile)
{
    // A file with the damaged entry's name is already there, to show that the old copy survives
    // until the new one has passed its check.
    QDir().mkpath(target);
    QFile existing(target + "/second.txt");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    existing.close();

    // The data of the second entry is whole and only its recorded CRC is off, so the mismatch
    // can't be known before all of it has been read.
    const QString zip = makeZip(base + "/damaged.zip", {{"first.txt", "one"},
                                                       {"second.txt", "two, damaged", true},
                                                       {"third.txt", "three"}});
    QStringList names;
    EXPECT_FALSE(unzipAll(zip, target, names));
    EXPECT_EQ(names, QStringList{"first.txt"});
    EXPECT_EQ(readFile(target + "/first.txt"), "one");
    EXPECT_EQ(readFile(target + "/second.txt"), "kept");  // not replaced by a bad copy
    EXPECT_FALSE(QFile::exists(target + "/third.txt"));
    // The two are first.txt and the old second.txt. Hidden files are listed too, so a temporary
    // file with a dot name would be counted.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no leftovers
}

TEST_F(UnzipTest, EntriesLeavingTheTargetFolderAreRefused)
{
    // An absolute name that still lies in the test's own temp folder, so the check can look for it
    // there.
    const QByteArray absolute = QFile::encodeName(base + "/absolute.txt");
    // "sub/../../escaped.txt" goes down one folder and up two, ending beside the target. ".."
    // names the parent folder itself, and the empty name names no file.
    const QList<QByteArray> hostile = {"../escaped.txt", "sub/../../escaped.txt", "./../escaped.txt",
                                       absolute, "..", ""};
    for (const QByteArray &name : hostile) {
        // The entry before shows that extraction had begun, the entry after that the refusal ends
        // the run.
        const QString zip = makeZip(base + "/hostile.zip", {{"before.txt", "ok"}, {name, "evil"}, {"after.txt", "x"}});
        QStringList names;
        EXPECT_FALSE(unzipAll(zip, target, names)) << name.constData();
        EXPECT_EQ(names, QStringList{"before.txt"}) << name.constData();
        EXPECT_FALSE(QFile::exists(base + "/escaped.txt")) << name.constData();
        EXPECT_FALSE(QFile::exists(base + "/absolute.txt")) << name.constData();
        EXPECT_FALSE(QFile::exists(target + "/after.txt")) << name.constData();
        QDir(target).removeRecursively();
    }
}

// What counts is where the path ends, not whether it contains "..": "a/../b.txt" lands at b.txt in
// the target. The reported names keep the archive's spelling.
TEST_F(UnzipTest, DotDotThatStaysInsideIsAccepted)
{
    QStringList names;
    EXPECT_TRUE(unzipAll(makeZip(base + "/inside.zip", {{"a/../b.txt", "b"}, {"a/./c.txt", "c"}}), target, names));
    EXPECT_EQ(names, QStringList({"a/../b.txt", "a/./c.txt"}));
    EXPECT_EQ(readFile(target + "/b.txt"), "b");
    EXPECT_EQ(readFile(target + "/a/c.txt"), "c");
}

} // namespace

TEST_F(UnzipTest, EntriesOverTheLimitAreRefusedAndLeaveNothing)
{
    // By the recorded size (minizip's writer) and by the bytes alone (Info-ZIP
    // -fz records the sizes where minizip does not read them).
    const QString files = base + "/limit";
    QDir().mkpath(files);
    writeFile(files + "/a.bin", QByteArray(600, 'a'));
    writeFile(files + "/b.bin", QByteArray(600, 'b'));
    const QByteArray streamed = kyextest::infoZip(files, {"-fz"}, {"a.bin", "b.bin"});
    const QString recorded = makeZip(base + "/recorded.zip", {{"a.bin", QByteArray(600, 'a')}, {"b.bin", QByteArray(600, 'b')}});
    writeFile(base + "/streamed.zip", streamed);
    struct Case
    {
        // Bytes allowed for all entries together; -1 sets no limit, while 0 is a real limit.
        qint64 limit;
        QStringList names;
        bool whole;
    };
    // Two entries of 600 bytes: 1200 just fits both, 1199 leaves 599 for the second and refuses
    // it, 599 refuses the first already.
    const Case cases[] = {{-1, {"a.bin", "b.bin"}, true}, {1200, {"a.bin", "b.bin"}, true},
                          {1199, {"a.bin"}, false}, {599, {}, false}, {0, {}, false}};
    for (const QString &zip : {recorded, base + "/streamed.zip"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(zip.toStdString() + " " + std::to_string(c.limit));
            QDir(target).removeRecursively();
            QStringList names;
            EXPECT_EQ(unzipAll(zip, target, names, c.limit), c.whole);
            // Entries finished before the limit was met stay listed, even though the call as a
            // whole returns false.
            EXPECT_EQ(names, c.names);
            // Only the files named are there: a refused entry leaves no file, not even a part.
            EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), c.names);
        }
    }
}
