/*
 * Tests how slide files are written, read back and refused. Small archives built here with minizip
 * supply malformed input, while the system's zip and Python's zipfile supply archives in the forms
 * real tools write. Reading goes through KYexSlideFile::readBytes or the host's openSlideFile, and
 * a refusal has to leave the file object empty as well as return false. The last test hands a
 * written file to the host's insertion service and follows the current slide and the selection.
 */
#include "yextestdeck.h"

#include "yexcore/kyexlayoutapi.h"
#include "yexcore/kyexselectioncontrol.h"
#include "yexcore/kyexslidefile.h"

#include "kyextestutil.h"
#include "kyextestzip.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <zip.h>

namespace {
// Entry names go into the archive exactly as given, so a test can produce names such as "../evil"
// that an ordinary archiver would normally strip or rewrite. The archive is built in a real file
// because zipOpen64 takes a path; the caller gets the bytes.
QByteArray zipWith(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    const QString path = kyextest::tempFolder() + QStringLiteral("/raw.zip");
    zipFile z = zipOpen64(path.toUtf8().constData(), APPEND_STATUS_CREATE);
    for (const auto &e : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(z, e.first.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
        zipWriteInFileInZip(z, e.second.constData(), unsigned(e.second.size()));
        zipCloseFileInZip(z);
    }
    // Closing writes the central directory at the end of the archive, so the file can be read back
    // only after this.
    zipClose(z, nullptr);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

TEST(YexSlideFile, SavesAndOpensPresentationsWithPictures)
{
    KComPtr<IKPresentation> p = openDeck();
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QByteArray png;
    {
        // The buffer lives in its own block so that it is closed and gone before png is used.
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        dot.save(&b, "PNG");
    }
    KYexSlideFile file;
    file.setPresentation(KYexHostControl::presentationJson(p.get()));
    file.setMedia({{QStringLiteral("dot.png"), png}});
    const QString path = kyextest::tempFolder() + QStringLiteral("/out.") + KYexSlideFile::suffix();
    QString error;
    ASSERT_TRUE(file.write(path, &error)) << error.toStdString();

    KComPtr<IKPresentation> reopened = KYexHostControl::openSlideFile(path, &error);
    ASSERT_TRUE(reopened) << error.toStdString();
    // Comparing the JSON of both presentations covers the whole deck as the host reports it, so a
    // property lost on the way through the file shows up here without being named.
    EXPECT_EQ(KYexHostControl::presentationJson(reopened.get()), KYexHostControl::presentationJson(p.get()));
    // Media is keyed by the bare file name, and the bytes have to come back identical: the PNG is
    // carried, not encoded again.
    EXPECT_EQ(KYexHostControl::presentationMedia(reopened.get()).value(QStringLiteral("dot.png")), png);
    // the picture is drawn from the media
    const QImage image = KYexHostControl::renderSlide(reopened.get(), 2);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
}

TEST(YexSlideFile, RefusesBadArchives)
{
    const QByteArray json = R"({"slides": []})";
    struct Case
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"not a zip", QByteArray("hello")},
        {"no json", zipWith({{"media/a.png", "x"}})},
        {"parent path", zipWith({{"presentation.json", json}, {"../evil", "x"}})},
        {"absolute path", zipWith({{"presentation.json", json}, {"/etc/evil", "x"}})},
        {"bad json", zipWith({{"presentation.json", "{nope"}})},
    };
    // Apart from the first case, each archive is a well-formed zip with one thing wrong in its
    // contents. The label in c.what tells which case failed.
    for (const Case &c : cases) {
        KYexSlideFile file;
        QString error;
        EXPECT_FALSE(file.readBytes(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        // In both path cases presentation.json is valid and comes before the bad entry, so this
        // also checks that content read earlier is not left behind after a refusal.
        EXPECT_TRUE(file.presentation().isEmpty()) << c.what;
    }
    // a truncated archive
    const QByteArray good = zipWith({{"presentation.json", json}});
    // The whole archive is accepted first, which shows that the refusal below comes from the cut
    // alone. Half of the bytes lack the directory that a zip keeps at its end.
    KYexSlideFile file;
    EXPECT_TRUE(file.readBytes(good));
    KYexSlideFile cut;
    EXPECT_FALSE(cut.readBytes(good.left(good.size() / 2)));
    // unsafe media names are not written
    KYexSlideFile out;
    out.setMedia({{QStringLiteral("../x.png"), QByteArray("x")}});
    QByteArray bytes;
    EXPECT_FALSE(out.writeBytes(&bytes));
}

// Slide files written by Info-ZIP zip (also Zip64) and Python's zipfile: the
// picture is read whatever size the archive records for it, and refused, as
// unzip -t refuses it, when its bytes do not have the recorded CRC.
TEST(YexSlideFile, ReadsWrittenArchivesAsUnzipDoes)
{
    const QString sources = kyextest::tempFolder() + QStringLiteral("/sources");
    QDir().mkpath(sources + QStringLiteral("/media"));
    const QByteArray json = R"({"slides": [{"shapes": []}]})";
    // Deflate cannot shrink these bytes, so the picture's compressed data stays about 2000 bytes
    // long.
    const QByteArray picture = kyextest::incompressibleBytes(2000);
    // The QFile closes when the lambda returns, so the bytes are on disk before an archiver reads
    // them. A failed ASSERT_TRUE leaves just the lambda; the test itself goes on.
    auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile f(sources + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put(QStringLiteral("presentation.json"), json);
    put(QStringLiteral("media/picture.png"), picture);
    const QStringList files = {QStringLiteral("media/picture.png"), QStringLiteral("presentation.json")};

    struct Writer
    {
        const char *name;
        QByteArray zip;
    } writers[] = {
        {"zip", kyextest::infoZip(sources, {}, files)},
        {"zip -fz", kyextest::infoZip(sources, {QStringLiteral("-fz")}, files)},
        {"zipfile zip64", kyextest::pythonZip64(sources, QStringLiteral("ZIP_DEFLATED"), files)},
    };
    struct Variant
    {
        const char *name;
        kyextest::ZipDamage damage;
        bool read;
    } variants[] = {
        {"intact", kyextest::ZipDamage::None, true},
        {"flipped picture byte", kyextest::ZipDamage::FlippedData, false},
        {"wrong picture CRC", kyextest::ZipDamage::WrongCrc, false},
    };
    for (const Writer &w : writers) {
        // Three writers times three variants give nine archives. Damage is applied to a copy of
        // the writer's bytes, so the variants do not affect each other.
        for (const Variant &v : variants) {
            const std::string label = std::string(w.name) + ", " + v.name;
            const QByteArray bytes = kyextest::damagedZip(w.zip, v.damage);
            // The flag is checked against unzip as well as against readBytes. If the damage helper
            // failed to break an archive, this line would fail too, instead of the reader being
            // blamed.
            EXPECT_EQ(kyextest::unzipTestStatus(bytes) == 0, v.read) << label;
            KYexSlideFile file;
            QString error;
            EXPECT_EQ(file.readBytes(bytes, &error), v.read) << label << ": " << error.toStdString();
            if (v.read) {
                // The entry "media/picture.png" is found under "picture.png": the folder is
                // dropped from the key, while the error text further down names the full entry.
                EXPECT_EQ(file.media().value(QStringLiteral("picture.png")), picture) << label;
                EXPECT_EQ(file.presentation().value(QStringLiteral("slides")).toArray().size(), 1) << label;
            } else {
                EXPECT_EQ(error, QStringLiteral("archive entry \"media/picture.png\" is truncated or corrupt"))
                    << label;
                EXPECT_TRUE(file.media().isEmpty()) << label;
            }
        }
    }
}

TEST(YexSlideFile, ZipSixtyFourPictureOverTheLimitIsRefused)
{
    const QString sources = kyextest::tempFolder() + QStringLiteral("/sources");
    QDir().mkpath(sources + QStringLiteral("/media"));
    {
        // Both files are closed at the end of this block, before zip reads them.
        QFile json(sources + QStringLiteral("/presentation.json"));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(R"({"slides": []})");
        QFile big(sources + QStringLiteral("/media/big.png"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused. Growing the file by
        // resize fills it with zeros, which deflate to a small fraction of that, so the limit is
        // shown to apply to the unpacked size and not to the size of the archive.
        ASSERT_TRUE(big.resize(KYexSlideFile::kMaxEntrySize + 1));
    }
    const QByteArray zip = kyextest::infoZip(sources, {QStringLiteral("-fz")},
                                             {QStringLiteral("presentation.json"), QStringLiteral("media/big.png")});
    KYexSlideFile file;
    QString error;
    EXPECT_FALSE(file.readBytes(zip, &error));
    EXPECT_EQ(error, QStringLiteral("archive entry \"media/big.png\" is too large"));
}

// The host's slide insertion goes to what it inserted: after a file's slides
// come in, the last of them is the current slide and nothing is selected.
TEST(YexSlideFile, InsertedSlidesEndOnTheLastOneAsCurrent)
{
    KComPtr<IKPresentation> p = openDeck();
    KYexSlideFile file;
    file.setPresentation(KYexHostControl::presentationJson(p.get()));
    const QString path = kyextest::tempFolder() + QStringLiteral("/insert.") + KYexSlideFile::suffix();
    QString error;
    ASSERT_TRUE(file.write(path, &error)) << error.toStdString();
    const int count = KYexHostControl::presentationJson(p.get()).value("slides").toArray().size();
    ASSERT_GE(count, 2);
    // The starting state differs from the expected one in both respects: slide 1 is current and
    // shape 2 is selected, so the insertion has to change each of them.
    KYexHostControl::setCurrentSlide(p.get(), 1);
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {2}));
    ASSERT_EQ(KYexSelectionControl::selectionText(p.get()), "shapes 2");

    // The insertion service is reached in steps: application, its IKYexApplication interface,
    // presentation service, then a query for IKSlideInsertService.
    KComPtr<IKYexApplication> app = KComPtr<IKApplication>(KYexHostControl::application()).query<IKYexApplication>();
    KComPtr<IKPresentationService> service;
    ASSERT_TRUE(app && SUCCEEDED(app->getPresentationService(service.put())) && service);
    KComPtr<IKSlideInsertService> insert = KComPtr<IKPresentationService>(service).query<IKSlideInsertService>();
    ASSERT_TRUE(insert);
    // The list {0} brings in all slides of the file, placed after slide 1. With a count of 3 the
    // deck grows to 6, the new slides are 2 to 4, and slide 4 = 1 + 3 becomes current.
    ASSERT_EQ(insert->insertSlidesFromFile(p.get(), 1, path, QString(), {0}, 0, 0, 0), S_OK);
    EXPECT_EQ(KYexHostControl::presentationJson(p.get()).value("slides").toArray().size(), 2 * count);
    EXPECT_EQ(KYexHostControl::currentSlide(p.get()), 1 + count);
    EXPECT_EQ(KYexSelectionControl::selectionText(p.get()), "shapes ");

    // One slide of the file after the last slide: that one is current.
    ASSERT_EQ(insert->insertSlidesFromFile(p.get(), 2 * count, path, QString(), {2}, 0, 0, 0), S_OK);
    EXPECT_EQ(KYexHostControl::currentSlide(p.get()), 2 * count + 1);
    // A failed insertion leaves the current slide where it was.
    KYexHostControl::setCurrentSlide(p.get(), 2);
    EXPECT_EQ(insert->insertSlidesFromFile(p.get(), 1, path + QStringLiteral(".missing"), QString(), {0}, 0, 0, 0), E_FAIL);
    EXPECT_EQ(KYexHostControl::currentSlide(p.get()), 2);
}
