#include "yextestdeck.h"

#include "yexcore/kyexslidefile.h"

#include "kyextestutil.h"

#include <QBuffer>
#include <QFile>

#include <zip.h>

namespace {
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
    EXPECT_EQ(KYexHostControl::presentationJson(reopened.get()), KYexHostControl::presentationJson(p.get()));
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
    for (const Case &c : cases) {
        KYexSlideFile file;
        QString error;
        EXPECT_FALSE(file.readBytes(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_TRUE(file.presentation().isEmpty()) << c.what;
    }
    // a truncated archive
    const QByteArray good = zipWith({{"presentation.json", json}});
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
