// Saving a picture: the dialog's parameter map, the proposed name and the
// remembered folder, the writer's format conversions, the string map, and
// the opening of the saved file through the safe launcher.
#include "picturetestkit.h"

#include "intentions/pictures/kopensavedlgparams.h"
#include "intentions/pictures/kpicturesave.h"
#include "mralite/kfiledialogservicecontrol.h"
#include "win32record.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

using namespace pictest;

namespace {
QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage halfTransparent(int w, int h, int dpi)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int x = 0; x < w / 2; ++x)
        for (int y = 0; y < h; ++y)
            image.setPixel(x, y, qRgba(0, 0, 255, 255));
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

class PictureSaveTest : public PictureFixture
{
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        openDeck(simpleDeck());
        kfiledialog::control::setDefaultFolder(dir.path());
    }
    int saveAs(const QString &name, const QByteArray &picture, int open = 0)
    {
        kfiledialog::control::answerWith(dir.filePath(name), open);
        return picturesave::savePictureAs(picture);
    }
    QTemporaryDir dir;
};
} // namespace

TEST_F(PictureSaveTest, theDialogProposesTheNextNameInTheLastFolder)
{
    const QByteArray picture = encode(halfTransparent(20, 10, 96), "PNG");
    const QString first = picturesave::defaultPictureName();
    ASSERT_TRUE(first.startsWith("Picture"));
    const int n = first.mid(7).toInt();

    // Cancelled: neither name nor folder move.
    kfiledialog::control::answerCancel();
    EXPECT_EQ(picturesave::savePictureAs(picture), 1);
    EXPECT_EQ(picturesave::defaultPictureName(), first);

    EXPECT_EQ(saveAs(first + ".png", picture), 0);
    EXPECT_EQ(picturesave::defaultPictureName(), QString("Picture%1").arg(n + 1));
    EXPECT_EQ(saveAs("other.png", picture), 0); // another name keeps the proposal
    EXPECT_EQ(picturesave::defaultPictureName(), QString("Picture%1").arg(n + 1));
    // A picture the host cannot register is not saved and keeps the proposal.
    kfiledialog::control::answerWith(dir.filePath(picturesave::defaultPictureName() + ".png"));
    bool failed = false;
    EXPECT_EQ(picturesave::savePictureAs(QByteArray(), &failed), 1); // 0 or 1 only
    EXPECT_TRUE(failed);
    EXPECT_FALSE(QFile::exists(dir.filePath(picturesave::defaultPictureName() + ".png")));
    EXPECT_EQ(picturesave::defaultPictureName(), QString("Picture%1").arg(n + 1));
    // A failed write keeps the proposal too.
    kfiledialog::control::answerWith(dir.filePath("missing/sub/") + picturesave::defaultPictureName() + ".png");
    EXPECT_EQ(picturesave::savePictureAs(picture, &failed), 1);
    EXPECT_TRUE(failed);
    kfiledialog::control::answerCancel();
    EXPECT_EQ(picturesave::savePictureAs(picture, &failed), 1);
    EXPECT_FALSE(failed); // a cancelled dialog is no failure
    EXPECT_EQ(picturesave::defaultPictureName(), QString("Picture%1").arg(n + 1));

    const auto dialogs = kfiledialog::control::dialogs();
    ASSERT_GE(dialogs.size(), 4);
    const auto &d = dialogs[3];
    EXPECT_EQ(d.kind, 0x3001);
    QStringList keys;
    for (const auto &pair : d.params)
        keys.append(pair.first);
    EXPECT_EQ(keys, (QStringList{"Title", "Options", "FilterIndex", "FileName", "DefaultExt", "DefaultFileName", "Ctl3D",
                                 "Filter", "InitialDir", "SecurityFilters", "BusinessFrom"}));
    EXPECT_EQ(d.value("Title"), "Save as Picture");
    EXPECT_EQ(d.value("Options"), "0x86006");
    EXPECT_EQ(d.value("FilterIndex"), "0");
    EXPECT_EQ(d.value("FileName"), QString("Picture%1").arg(n + 1));
    EXPECT_EQ(d.value("DefaultExt"), "jpg");
    EXPECT_EQ(d.value("Ctl3D"), "False");
    EXPECT_TRUE(d.value("Filter").startsWith("JPEG File Interchange Format(*.jpg)|*.jpg|"));
    EXPECT_EQ(QDir::cleanPath(d.value("InitialDir")), QDir::cleanPath(dir.path()));
    EXPECT_EQ(d.value("BusinessFrom"), "FD_Yex_SaveToPicture");

    // A folder of more than 255 characters is not remembered.
    const QString remembered = picturesave::rememberedFolder();
    kfiledialog::control::answerWith("/" + QString(300, 'a') + "/x.png");
    picturesave::savePictureAs(picture);
    EXPECT_EQ(picturesave::rememberedFolder(), remembered);
}

TEST_F(PictureSaveTest, theWriterConvertsAsTheSuffixAsks)
{
    const QByteArray png96 = encode(halfTransparent(40, 20, 96), "PNG");
    const QByteArray png300 = encode(halfTransparent(40, 20, 300), "PNG");
    const struct {
        QByteArray source;
        const char *name;
        QByteArray format; // what the file holds
        QSize size;
        bool unchanged;
        bool flattened;
    } cases[] = {
        {png96, "a.png", "png", {40, 20}, true, false},
        {png96, "b.jpg", "jpeg", {40, 20}, false, true},
        {png96, "c.gif", "png", {40, 20}, false, true},
        {png300, "d.png", "png", {20, 10}, false, false},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(saveAs(c.name, c.source), 0) << c.name;
        QFile file(dir.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        const QByteArray written = file.readAll();
        if (c.unchanged)
            EXPECT_EQ(written, c.source) << c.name;
        QBuffer buffer;
        buffer.setData(written);
        QImageReader reader(&buffer);
        EXPECT_EQ(reader.format(), c.format) << c.name;
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), c.size) << c.name;
        const QColor right = image.pixelColor(image.width() - 1, 0);
        if (c.flattened)
            EXPECT_TRUE(right.red() > 240 && right.green() > 240 && right.alpha() == 255) << c.name;
    }
    // Nothing but the written files is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), int(std::size(cases)));
    // wmf and emf cannot be written from a raster picture.
    EXPECT_EQ(saveAs("f.wmf", png96), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("f.wmf")));
}

TEST_F(PictureSaveTest, aRefusedLaunchIsFinalAndTheSaveStillCounts)
{
    const int before = shellExecuteCount();
    EXPECT_EQ(saveAs("open.png", encode(halfTransparent(4, 4, 96), "PNG"), 1), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("open.png")));
    // One attempt through the safe launcher (no handler starts); the URL
    // opener is not tried after it.
    EXPECT_EQ(shellExecuteCount(), before + 1);

    kfiledialog::control::setSaveAsEnabled(false);
    EXPECT_EQ(saveAs("no.png", encode(halfTransparent(4, 4, 96), "PNG")), 1);
    kfiledialog::control::setSaveAsEnabled(true);
    kfiledialog::control::setAvailable(false);
    EXPECT_EQ(saveAs("no.png", encode(halfTransparent(4, 4, 96), "PNG")), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("no.png")));
}

TEST_F(PictureSaveTest, theParameterMapAnswersLikeTheHostsStringMap)
{
    KOpenSaveDlgParams params;
    params.setValue("A", "1");
    params.setBoolValue("B", true);
    params.setValue("A", "2");
    int count = 0;
    EXPECT_EQ(params.getCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    BSTR text;
    params.getText(&text);
    EXPECT_EQ(text, "A=1\r\nB=True\r\nA=2\r\n");
    BSTR value;
    EXPECT_EQ(params.getValueOf("A", &value), S_OK);
    EXPECT_EQ(value, "1");
    EXPECT_EQ(params.getValueOf("a", &value), E_FAIL);
    EXPECT_EQ(params.indexOf("B"), 1);
    EXPECT_EQ(params.indexOf("C"), -1);
    EXPECT_EQ(params.getName(3, &value), HRESULT(0xFFF10001));
    EXPECT_EQ(params.reserved(), E_NOTIMPL);
    EXPECT_EQ(params.AddRef(), 2u);
    EXPECT_EQ(params.Release(), 1u);
    void *out = nullptr;
    EXPECT_EQ(params.QueryInterface(mra_iidof<IROStringsMap>(), &out), S_OK);
    EXPECT_EQ(out, static_cast<IROStringsMap *>(&params));
    EXPECT_EQ(params.QueryInterface(mra_iidof<IKDocument>(), &out), E_NOINTERFACE);
}
