// Picture actions of the picture intention on the document: a new centred
// picture, a filled shape, a replaced picture, the slide background, the
// wrong view, the clipboard, and their page errors.
#include "picturetestkit.h"

#include "hoxel/kxmainwindow.h"
#include "kyextestutil.h"
#include "kyextestdecks.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"
#include "yexcore/kyexpictureapi.h"

#include <QJsonDocument>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

using namespace pictest;

namespace {
// Gives the raw PNG bytes; insert() and the direct calls turn them into base64 when they hand them
// over.
QByteArray png(int w, int h, QColor colour = Qt::red)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Tags may be stored as an array of [name, value] pairs or as an object. On an object toArray() is
// empty, so the loop is skipped and the last line looks the name up. A missing tag gives an empty
// string in both forms, so callers cannot tell it from an empty value.
QString tagOf(const QJsonObject &object, const QString &name)
{
    for (const QJsonValue &tag : object.value("tags").toArray()) {
        if (tag.toArray().at(0).toString() == name)
            return tag.toArray().at(1).toString();
    }
    return object.value("tags").toObject().value(name).toString();
}

// The tests send page calls through the base fixture and then look at three things: the
// presentation's JSON, the undo stack and the messages or toasts that came back. Shape 9 is a
// plain shape and shape 10 a picture, so selecting one of them, or neither, decides what an
// insertion does.
class PictureActionTest : public PictureFixture
{
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        // Beside shape 9, a picture (shape 10) in a frame of 160 × 90.
        openDeck(kyextest::withPictureOnFirstSlide(deckWithShape(200, 100), 10, 300, 200, 160, 90));
        showMainWindow();
        KYexHostControl::setCurrentSlide(presentation.get(), 1);
    }
    // Takes the slide number as the host counts it, from 1, hence the index minus one. A number
    // beyond the last slide gives an empty object and does not fail by itself.
    QJsonObject slideJson(int index) const
    {
        return KYexHostControl::presentationJson(presentation.get()).value("slides").toArray().at(index - 1).toObject();
    }
    QJsonArray shapesOf(int index) const { return slideJson(index).value("shapes").toArray(); }
    // Follows the page's own route with base64 text, so decoding and the choice by type are tested
    // along with the change to the document.
    void insert(const QByteArray &picture, const QString &type)
    {
        call("insertPicture", {{"data", QString::fromLatin1(picture.toBase64())}, {"type", type}});
    }
};
} // namespace

TEST_F(PictureActionTest, withNothingSelectedANewTaggedPictureSitsInTheMiddleOfTheSlide)
{
    const int before = shapesOf(1).size();
    insert(png(320, 180), "insert");
    const QJsonArray shapes = shapesOf(1);
    ASSERT_EQ(shapes.size(), before + 1);
    // The new picture is appended, so it is the last entry of the shape list.
    const QJsonObject picture = shapes.last().toObject();
    EXPECT_EQ(tagOf(picture, "yex_generatepicture"), "1")
        << QJsonDocument(picture).toJson().constData();
    EXPECT_TRUE(pageMessages("sendErrorMsg").isEmpty());
    // Inserting and tagging have to share one undo step; with two, a single undo would leave the
    // picture without its tag.
    EXPECT_EQ(undoStack().size(), 1);
}

TEST_F(PictureActionTest, aSelectedShapeIsFilledAndTagged)
{
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {9}));
    const int before = shapesOf(1).size();
    insert(png(100, 100), "fill");
    // The picture takes the selected shape's place, which gets the tag.
    EXPECT_EQ(shapesOf(1).size(), before + 1);
    for (const QJsonValue &shape : shapesOf(1)) {
        if (shape.toObject().value("id").toInt() == 9)
            EXPECT_EQ(tagOf(shape.toObject(), "yex_generatepicture"), "1");
    }
    EXPECT_TRUE(pageMessages("sendErrorMsg").isEmpty());
    EXPECT_EQ(undoStack().size(), 1);
}

TEST_F(PictureActionTest, aSelectedPictureIsReplacedInItsFrame)
{
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {10}));
    const int before = shapesOf(1).size();
    insert(png(100, 100), "replace");
    // Replacing works on the existing shape: the count stays the same and the shape is found again
    // by its id 10.
    ASSERT_EQ(shapesOf(1).size(), before);
    QJsonObject picture;
    // If no shape had this id, picture would remain an empty object and the checks of its content
    // and frame below would fail.
    for (const QJsonValue &shape : shapesOf(1))
        if (shape.toObject().value("id").toInt() == 10)
            picture = shape.toObject();
    EXPECT_NE(picture.value("picture").toString(), "old.png") << QJsonDocument(picture).toJson().constData();
    EXPECT_FALSE(picture.value("picture").toString().isEmpty());
    // The new picture is square, 100 × 100, but the frame stays 160 × 90 at its old place, so the
    // frame does not follow the picture's proportions.
    EXPECT_DOUBLE_EQ(picture.value("left").toDouble(), 300);
    EXPECT_DOUBLE_EQ(picture.value("top").toDouble(), 200);
    EXPECT_DOUBLE_EQ(picture.value("width").toDouble(), 160);
    EXPECT_DOUBLE_EQ(picture.value("height").toDouble(), 90);
    EXPECT_TRUE(tagOf(picture, "yex_generatepicture").isEmpty()); // a changed picture is not tagged
    EXPECT_TRUE(pageMessages("sendErrorMsg").isEmpty());
    EXPECT_EQ(undoStack().size(), 1) << undoStack().join(" | ").toStdString();
}

TEST_F(PictureActionTest, theBackgroundKeepsTheFillsTransparencyAndTagsTheSlide)
{
    const struct {
        const char *type;
        bool background;
    } types[] = {{"setbackground", false}, {"setBackGround", true}, {"x_setBackGround_y", true}};
    for (const auto &t : types) {
        KComPtr<IKSlide> slide;
        {
            KComPtr<IKSlides> slides;
            presentation->getSlides(slides.put());
            slides->getItem(VARIANT::fromI4(2), slide.put());
        }
        KComPtr<IKSlideBackground> background = slide.query<IKSlideBackground>();
        KComPtr<IKBackgroundFill> fill;
        background->getBackgroundFill(fill.put());
        // Set before the insertion, so that a fill which is rebuilt with default values would
        // show.
        fill->setTransparency(0.3f);
        // Slide 2 and not the fixture's slide 1, which shows that the current slide is the one
        // changed.
        KYexHostControl::setCurrentSlide(presentation.get(), 2);
        insert(png(64, 36), t.type);
        const QJsonObject json = slideJson(2);
        const QJsonObject bg = json.value("background").toObject();
        if (t.background) {
            EXPECT_FALSE(bg.value("picture").toString().isEmpty()) << t.type;
            // The host takes a float, and 0.3f read as a double is about 0.300000012, so the
            // comparison needs a tolerance.
            EXPECT_NEAR(bg.value("transparency").toDouble(), 0.3, 1e-6);
            // The slide has to stop following its master, otherwise its own background would not
            // be used.
            EXPECT_EQ(bg.value("follow_master").toInt(), 0);
            EXPECT_EQ(tagOf(json, "yex_generatepicture"), "1");
        }
        else
            EXPECT_TRUE(bg.value("picture").toString().isEmpty()) << t.type;
    }
}

TEST_F(PictureActionTest, failuresTellTheUserAndThePage)
{
    const struct {
        int viewType;
        const char *type;
        QString toast;
    } cases[] = {
        {9, "insert", "insert failed. The current view does not support this operation. Please switch to Normal View and try again"},
        {9, "setBackGround", "insert failed. The current view does not support this operation. Please switch to Normal View and try again"},
    };
    for (const auto &c : cases) {
        hideToasts();
        // Emptied for each case, so that exactly one error message can be expected from the call
        // that follows.
        panel.replies.clear();
        KYexSelectionControl::setViewState(presentation.get(), c.viewType);
        const QString before = QJsonDocument(KYexHostControl::presentationJson(presentation.get())).toJson();
        insert(png(10, 10), c.type);
        EXPECT_EQ(lastToast(), c.toast);
        ASSERT_EQ(pageMessages("sendErrorMsg").size(), 1);
        // The page gets a short fixed text with the method's name, while the user sees the longer
        // explanation in the toast.
        EXPECT_EQ(pageMessages("sendErrorMsg").first().value("params").toMap(),
                  (QVariantMap{{"method", "insertPicture"}, {"content", "insert pic error"}}));
        EXPECT_EQ(QJsonDocument(KYexHostControl::presentationJson(presentation.get())).toJson(), before);
    }
    // Missing params and data.
    const struct {
        const char *method;
        QVariantMap params;
        const char *content;
    } bad[] = {{"insertPicture", {}, "params not find"}, {"copyPicture", {{"data", ""}}, "data not empty"},
               {"downPicture", {{"type", "x"}}, "data not empty"}};
    for (const auto &b : bad) {
        panel.replies.clear();
        call(b.method, b.params);
        ASSERT_EQ(pageMessages("sendErrorMsg").size(), 1) << b.method;
        EXPECT_EQ(pageMessages("sendErrorMsg").first().value("params").toMap(),
                  (QVariantMap{{"method", b.method}, {"content", b.content}}));
    }
}

TEST_F(PictureActionTest, aCopyPutsThePngOnTheClipboardAndAFailedCopySaysSo)
{
    call("copyPicture", {{"data", QString::fromLatin1(png(8, 4).toBase64())}});
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    // The clipboard offers the picture twice: as PNG bytes under the "PNG" format and as an image,
    // here read back at 8 × 4.
    EXPECT_TRUE(mime->data("PNG").startsWith("\x89PNG"));
    EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), QSize(8, 4));
    EXPECT_EQ(lastToast(), "copy success");
    // The success toast has to go first, because a visible toast would drop the failure text.
    hideToasts();
    call("copyPicture", {{"data", "bm90IGEgcGljdHVyZQ=="}});
    EXPECT_EQ(lastToast(), "copy failed, please retry");
}

#include "mralite/kfiledialogservicecontrol.h"

#include <QTemporaryDir>

TEST_F(PictureActionTest, aFailedDownloadTellsTheUserAndACancelledOneSaysNothing)
{
    QTemporaryDir dir;
    const QString data = QString::fromLatin1(png(8, 8).toBase64());
    kfiledialog::control::answerCancel();
    call("downPicture", {{"data", data}});
    // Cancelling is the user's own choice and no error, so neither a toast nor a page message may
    // appear.
    EXPECT_TRUE(klitewidgets::shownToasts().isEmpty());
    EXPECT_TRUE(pageMessages("sendErrorMsg").isEmpty());

    // The folders do not exist, so writing fails. Unlike cancelling, this is reported twice: to
    // the user as a toast and to the page under the method's name.
    kfiledialog::control::answerWith(dir.filePath("no/such/folder/p.png"));
    call("downPicture", {{"data", data}});
    EXPECT_EQ(lastToast(), "failed to download, please retry later");
    ASSERT_EQ(pageMessages("sendErrorMsg").size(), 1);
    EXPECT_EQ(pageMessages("sendErrorMsg").first().value("params").toMap().value("method").toString(), "downPicture");

    kfiledialog::control::answerWith(dir.filePath("p.png"));
    call("downPicture", {{"data", data}});
    // The saved file is decoded again, which checks its content and not merely that it exists.
    EXPECT_EQ(QImage(dir.filePath("p.png")).size(), QSize(8, 8));
}
