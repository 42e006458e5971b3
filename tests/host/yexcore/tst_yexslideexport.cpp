// Slide pictures and exports, saving under another name and document file
// sizes of the presentation core stand-in.
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexslideexportapi.h"
#include "yexcore/kyexslidefile.h"

#include "mra/kcomptr.h"
#include "mra/mradocument.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Opens a one-slide presentation on a freshly reset host. Entries in extra are added at the top
// level and replace defaults with the same key, so a test names only what it changes. By default
// there is neither a folder nor a file size.
KComPtr<IKPresentation> open(const QJsonObject &extra = {})
{
    KYexHostControl::reset();
    QJsonObject fixture{{"name", "e.pptx"},
                        {"slide_size", QJsonObject{{"width", 960}, {"height", 540}}},
                        {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{QJsonObject{{"id", 2}, {"text", "Hi"}}}}}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        fixture.insert(it.key(), it.value());
    return KYexHostControl::openPresentation(fixture);
}

// Asks the first slide for its image interface and returns an empty pointer if a step before that
// fails.
KComPtr<IKSlideImage> imageOf(IKPresentation *p)
{
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    KComPtr<IKSlideImage> image;
    if (SUCCEEDED(p->getSlides(slides.put())) && SUCCEEDED(slides->getItem(VARIANT::fromI4(1), slide.put())))
        slide->QueryInterface(mra_iidof<IKSlideImage>(), image.putVoid());
    return image;
}
} // namespace

TEST(YexSlideExport, SlidesAreDrawnAndExportedByFilter)
{
    KComPtr<IKPresentation> p = open();
    KComPtr<IKSlideImage> image = imageOf(p.get());
    ASSERT_TRUE(image);
    QImage picture;
    ASSERT_EQ(image->renderImage(1.0, &picture), S_OK);
    // At scale 1.0 the 960 by 540 points become 960 * 4/3 = 1280 and 540 * 4/3 = 720 pixels.
    EXPECT_EQ(picture.size(), QSize(1280, 720)) << "4/3 pixels per point";
    // A scale of zero would give an empty picture and is refused.
    EXPECT_EQ(image->renderImage(0, &picture), E_FAIL);
    QTemporaryDir dir;
    struct Case
    {
        const char *filter;
        HRESULT hr;
        const char *format;
    };
    // Filter names are accepted in upper and lower case, and an unsupported one must leave no file
    // behind. The format is given again when reading, so the file's content has to match the
    // filter and not just its suffix.
    for (const Case &c : {Case{"PNG", S_OK, "png"}, Case{"jpg", S_OK, "jpeg"}, Case{"GIF", E_INVALIDARG, ""}}) {
        const QString path = dir.filePath(QStringLiteral("s.") + QLatin1String(c.filter));
        EXPECT_EQ(image->exportAs(path, QString::fromLatin1(c.filter)), c.hr) << c.filter;
        if (c.hr == S_OK)
            EXPECT_FALSE(QImage(path, c.format).isNull()) << c.filter;
        else
            EXPECT_FALSE(QFile::exists(path));
    }
    // The arguments of the next export are valid, so its E_FAIL can only come from this scripted
    // failure.
    KYexHostControl::failCall("IKSlideImage::exportAs");
    EXPECT_EQ(image->exportAs(dir.filePath("f.png"), "PNG"), E_FAIL);
}

TEST(YexSlideExport, SavedUnderAnotherNameWithTheSuffixAdded)
{
    KComPtr<IKPresentation> p = open();
    KComPtr<IKPresentationSaveAs> saver;
    ASSERT_EQ(p->QueryInterface(mra_iidof<IKPresentationSaveAs>(), saver.putVoid()), S_OK);
    QTemporaryDir dir;
    ASSERT_EQ(saver->saveAs(dir.filePath("copy")), S_OK);
    KYexSlideFile file;
    // The file is looked for under the name with the added suffix and read back, which shows that
    // it holds the slide.
    ASSERT_TRUE(file.read(dir.filePath("copy.pptx")));
    EXPECT_EQ(file.presentation().value("slides").toArray().size(), 1);
    EXPECT_EQ(saver->saveAs(QString()), E_INVALIDARG);
}

TEST(YexSlideExport, TheDocumentFileSizeIsScriptedOrMeasured)
{
    // Five gigabytes don't fit into 32 bits, so a size cut short on its way would show. The factor
    // 5.0 makes this a double, which holds the number exactly; the check below uses 5ll because a
    // product of plain ints would overflow.
    KComPtr<IKPresentation> scripted = open({{"file_size", 5.0 * 1024 * 1024 * 1024}});
    KComPtr<IKDocumentFileSize> size;
    ASSERT_EQ(KYexHostControl::documentOf(scripted.get())->QueryInterface(mra_iidof<IKDocumentFileSize>(), size.putVoid()),
              S_OK);
    qint64 bytes = 0;
    ASSERT_EQ(size->getFileSize(&bytes), S_OK);
    EXPECT_EQ(bytes, 5ll * 1024 * 1024 * 1024);

    QTemporaryDir dir;
    // The name has to match the fixture's "e.pptx", because the size is measured on the file of
    // that name in the given folder.
    QFile f(dir.filePath("e.pptx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1234, 'x'));
    // Closing writes out what is still buffered, so the file has its full 1234 bytes before it is
    // measured.
    f.close();
    KComPtr<IKPresentation> measured = open({{"folder", dir.path()}});
    // Lets go of the earlier document's interface before the pointer is filled again.
    size.reset();
    KYexHostControl::documentOf(measured.get())->QueryInterface(mra_iidof<IKDocumentFileSize>(), size.putVoid());
    ASSERT_EQ(size->getFileSize(&bytes), S_OK);
    EXPECT_EQ(bytes, 1234);
    // With neither a scripted size nor a folder there is nothing to measure, so the call fails
    // instead of reporting zero.
    KComPtr<IKPresentation> none = open();
    size.reset();
    KYexHostControl::documentOf(none.get())->QueryInterface(mra_iidof<IKDocumentFileSize>(), size.putVoid());
    EXPECT_EQ(size->getFileSize(&bytes), E_FAIL);
}
