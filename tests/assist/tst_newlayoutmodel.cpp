// The new-layout gallery model: the selected slide's master first with its
// layout current, no current layout for two selected slides, the rows' marks
// and texts, thumbnails drawn by jobs after the build (suggested pictures
// cached between openings), item sizes, eliding, and the shown reports.
#include "assist/newlayout/knewlayoutthumbnailitem.h"
#include "assist/newlayout/knewlayoutthumbnailmodel.h"
#include "assist/newlayout/kxyexnewlayoutmanager.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kdatacollection.h"
#include "mralite/kstylecontrol.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QJsonArray>
#include <QImage>
#include <QPainter>

namespace {
QJsonObject layout(const char *name)
{
    return QJsonObject{{"name", name}, {"type", 2}};
}

// The ids count on from 1025 in this order, so Blue's layouts are 1028 to 1030. One name holds a
// line break, which a caption must not show. Slides 1 and 2 use Office/Body, slides 3 and 4
// Blue/C.
QJsonObject deck()
{
    const QJsonArray masters{
        QJsonObject{{"name", "Office"}, {"layouts", QJsonArray{layout("Title"), layout("Body")}}},
        QJsonObject{{"name", "ZEP"}, {"layouts", QJsonArray{layout("Blank")}}},
        QJsonObject{{"name", "Blue"}, {"layouts", QJsonArray{layout("A"), layout("Two\nlines"), layout("C")}}}};
    QJsonArray slides;
    for (int i = 0; i < 4; ++i)
        slides.append(QJsonObject{{"design", i < 2 ? 0 : 2}, {"layout", i < 2 ? "Body" : "C"}});
    return QJsonObject{{"name", "deck.pptx"}, {"masters", masters}, {"slides", slides}};
}

// Writes titles as "[text]", the separator as "--" and thumbnails as "text:id", so a whole gallery
// can be compared in one step. A row of another type is left out, which makes the list shorter
// than count().
QStringList rows(KGalleryAbstractModel *model)
{
    QStringList out;
    for (int i = 0; i < model->count(); ++i) {
        KGalleryModelAbstractItem *e = model->element(i);
        if (qobject_cast<KGalleryModelLayoutTitleItem *>(e))
            out << "[" + e->text() + "]";
        else if (qobject_cast<KNewLayoutThumbnailSplitTitleItem *>(e))
            out << "--";
        else if (auto *t = qobject_cast<KNewLayoutThumbnailItem *>(e))
            out << QString("%1:%2").arg(t->text()).arg(t->layoutId());
    }
    return out;
}

class NewLayoutModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KYexHostControl::reset();
        presentation = KYexHostControl::openPresentation(deck());
        manager = std::make_unique<KxYexNewLayoutManager>();
        model = qobject_cast<KNewLayoutThumbnailModel *>(manager->requestSourceGalleryModel(&parent));
        ASSERT_TRUE(model);
    }
    // Thumbnail pictures are drawn by jobs after prepareItems() returns, so this waits until none
    // is pending. A failed ASSERT leaves only this helper; the calling test goes on.
    void prepare()
    {
        ASSERT_TRUE(model->prepareItems());
        ASSERT_TRUE(kyextest::waitFor([&] { return model->pendingJobs() == 0; }));
    }

    KComPtr<IKPresentation> presentation;
    std::unique_ptr<KxYexNewLayoutManager> manager;
    QObject parent;
    KNewLayoutThumbnailModel *model = nullptr;
};
} // namespace

TEST_F(NewLayoutModelTest, CurrentMasterFirstWithItsLayoutCurrent)
{
    // A second request gives the existing model, so the pointer kept by the fixture stays the
    // right one.
    EXPECT_EQ(manager->requestSourceGalleryModel(&parent), model); // one model
    EXPECT_EQ(model->columnCount(), 4);
    KYexSelectionControl::selectSlides(presentation.get(), {3});
    prepare();
    // Slide 3 uses Blue, so that master moves to the front and the others keep their order. Ids
    // still follow the deck and not the rows: the first thumbnail is 1028. The suggested groups
    // come after the separator, each shown with the id of its default variant.
    EXPECT_EQ(rows(model), QStringList({"[Blue]", "A:1028", "Twolines:1029", "C:1030", "[Office]", "Title:1025",
                                        "Body:1026", "[ZEP]", "Blank:1027", "--", "标题与副标题:10", "多项卡片:20",
                                        "总结多项卡片:30", "多项内容与文本:40"}));
    EXPECT_EQ(model->currentIndex(), 3); // "C", the third layout of the slide's master
    EXPECT_TRUE(model->element(0)->property(KGalleryComboBox::KGALLERY_COMBOX_COMPLETE).toBool());
    // Layouts of the current master carry no flag here. Those of the masters after it get their
    // text and the group's position, counted from the current one as 0.
    EXPECT_FALSE(model->element(1)->property("qtspyItemFlag").isValid());
    EXPECT_EQ(model->element(5)->property("qtspyItemFlag").toString(), "Title,group_1");
    EXPECT_EQ(model->element(8)->property("qtspyItemFlag").toString(), "Blank,group_2");
    auto *suggested = qobject_cast<KNewLayoutThumbnailItem *>(model->element(11));
    EXPECT_EQ(suggested->layoutType(), 2);
    EXPECT_TRUE(suggested->masterName().isEmpty());

    // Both slides use Office/Body, yet no layout is marked: with two slides selected there is no
    // current one even if they agree. Their master still comes first.
    KYexSelectionControl::selectSlides(presentation.get(), {1, 2});
    prepare();
    EXPECT_EQ(model->element(0)->text(), "Office");
    EXPECT_EQ(model->currentIndex(), -1);
}

TEST_F(NewLayoutModelTest, ThumbnailsAreDrawnAfterTheBuildAndSuggestedOnesCached)
{
    // Called directly and not through prepare(), because waiting for the jobs would replace the
    // placeholder before it can be checked.
    ASSERT_TRUE(model->prepareItems());
    auto *first = qobject_cast<KNewLayoutThumbnailItem *>(model->element(1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixmap().toImage().pixel(75, 40), qRgb(255, 255, 255)); // placeholder until the jobs run
    EXPECT_GT(model->pendingJobs(), 0);
    ASSERT_TRUE(kyextest::waitFor([&] { return model->pendingJobs() == 0; }));
    EXPECT_NE(first->pixmap().toImage().pixel(20, 8), qRgb(255, 255, 255)); // the host's drawing
    // One drawing for each layout of the deck: 2 + 1 + 3.
    EXPECT_EQ(KYexHostControl::callCount("IKSlideLayoutHelp::renderLayout"), 6);
    EXPECT_TRUE(model->isCachedPicture("layout1.svg"));

    prepare();
    // Host layouts may have changed between two openings, so a rebuild draws the six again; only
    // suggested pictures are reused.
    EXPECT_EQ(KYexHostControl::callCount("IKSlideLayoutHelp::renderLayout"), 12); // drawn again
    auto *suggested = qobject_cast<KNewLayoutThumbnailItem *>(model->element(model->count() - 1));
    ASSERT_TRUE(suggested);
    EXPECT_EQ(suggested->pixmap().toImage().pixel(20, 15), qRgb(0x3c, 0x78, 0xf0)); // from the cache at once

    // prepare() still expects success: without the host's layout helper the build reports true and
    // leaves the model empty, without the suggested rows too.
    KYexHostControl::failCall("CreateSlideLayoutHelp");
    prepare();
    EXPECT_EQ(model->count(), 0);
}

TEST_F(NewLayoutModelTest, SizesAndCaptions)
{
    KGalleryAbstractModel plain(nullptr, nullptr);
    KNewLayoutThumbnailItem item(&plain, QPixmap(), "a\r\nb", 1025, "Office");
    EXPECT_EQ(item.text(), "ab");
    // This gives 164 x 123, the size of the item rectangles used by the tests. The item has an
    // empty picture, so the hint comes from fixed measures and not from the pixmap.
    EXPECT_EQ(item.sizeHint(), QSize(150 + 12 + 2, 83 + 12 + 20 + 6 + 2));
    EXPECT_EQ(KGalleryModelLayoutTitleItem("m", &plain).sizeHint(), QSize(1024, 24));
    EXPECT_EQ(KNewLayoutThumbnailSplitTitleItem(&plain).sizeHint(), QSize(1, 1));

    const QFontMetrics metrics(QApplication::font());
    const QString text = "A rather long layout caption that does not fit";
    for (int maxWidth : {1, 30, 80, 200}) {
        const QString cut = KNewLayoutThumbnailItem::elideToWidth(text, 1, text.size(), maxWidth);
        EXPECT_GE(cut.size(), 1);
        // A width of 1 fits no character, but one is kept all the same, so the limit only holds
        // for longer results. The cut text is a plain beginning of the original, with no dots
        // added.
        if (cut.size() > 1)
            EXPECT_LE(metrics.horizontalAdvance(cut), maxWidth) << maxWidth;
        EXPECT_TRUE(text.startsWith(cut));
    }
}

namespace {
// Draws the item on white: its red pixels (text in red, blended into the
// white), and its dark grey ones (text in the fixed dark colour).
QPair<int, int> redAndGreyPixels(KGalleryModelAbstractItem &item, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        item.drawItem(&painter, QRect(QPoint(0, 0), size));
    }
    int red = 0, grey = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed edges mix red with white, so a distance is used and not an exact colour: a
            // half covered pixel of about (255, 128, 128) counts, a faint one of (255, 210, 210)
            // does not.
            red += c.red() - c.green() > 60;
            // Nearly equal red and green mean grey here, and the limit of 160 keeps the white
            // background out.
            grey += qAbs(c.red() - c.green()) < 8 && c.red() < 160;
        }
    }
    return {red, grey};
}
} // namespace

// Titles and captions take the common text colour of the current main window.
TEST_F(NewLayoutModelTest, TextsTakeTheMainWindowsCommonTextColour)
{
    KxMainWindow window;
    kxApp->setCurrentMainWindow(&window);
    kstylecontrol::setCommonTextColor(&window, Qt::red);
    KGalleryAbstractModel plain(nullptr, nullptr);
    KGalleryModelLayoutTitleItem title("Office layouts", &plain);
    KNewLayoutThumbnailItem thumbnail(&plain, QPixmap(), "Title and body", 1025, "Office");
    const std::pair<KGalleryModelAbstractItem *, QSize> items[] = {{&title, QSize(300, 24)},
                                                                   {&thumbnail, QSize(164, 40)}};
    for (const auto &[item, size] : items) {
        // Enough red shows that the text was drawn in the window's colour, and no grey shows that
        // none of it fell back to the fixed dark one.
        const QPair<int, int> pixels = redAndGreyPixels(*item, size);
        EXPECT_GT(pixels.first, 20) << item->text().toStdString();
        EXPECT_EQ(pixels.second, 0) << item->text().toStdString();
    }
    // The colour and the current window are put back before the local window is destroyed;
    // otherwise the application would keep a pointer to a dead object and later tests would use
    // it. Only EXPECT checks stand above, so these lines are reached even after a failure.
    kstylecontrol::setCommonTextColor(&window, QColor());
    kxApp->setCurrentMainWindow(nullptr);
}

TEST_F(NewLayoutModelTest, ShownReportsNearTheVisibleHeight)
{
    QWidget holder;
    auto *gallery = new QWidget(&holder); // the host's gallery, under its popup
    std::unique_ptr<QWidget> panel(manager->createNewLayoutExtendedWidget(gallery, "isNewInsertLayout"));
    prepare();
    kdatacollection::control::clear();
    // Without a selection made here the masters keep the deck's order: Office fills rows 0 to 2,
    // ZEP's title is row 3 and "Blank" row 4. The last four rows are the suggested groups, so the
    // third from the end is the second group.
    auto *blank = qobject_cast<KNewLayoutThumbnailItem *>(model->element(4)); // "Blank" of ZEP
    auto *cards = qobject_cast<KNewLayoutThumbnailItem *>(model->element(model->count() - 3));
    ASSERT_TRUE(blank && cards);
    model->resShowSendInfo(blank, 0); // never laid out
    EXPECT_TRUE(kdatacollection::control::events().isEmpty());
    // A report is tied to the item's middle. An item below the visible height is not reported and
    // not marked as reported either, so the next draw at the top still counts.
    blank->prepareDrawItem(QRect(0, 640, 164, 123)); // its middle is below the visible height
    EXPECT_TRUE(kdatacollection::control::events().isEmpty());
    blank->prepareDrawItem(QRect(0, 0, 164, 123)); // at the top, laid out
    cards->prepareDrawItem(QRect(0, 300, 164, 123));
    cards->prepareDrawItem(QRect(0, 320, 164, 123)); // reported once
    auto events = kdatacollection::control::eventsNamed("yex_resourceshow");
    // Five attempts lead to two events: "Blank" once at the top and the cards once, although they
    // were drawn twice.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].fields.value("layout_name"), "Blank");
    EXPECT_EQ(events[1].fields.value("layout_name"), "多项卡片");
    EXPECT_EQ(events[1].fields.value("page_name"), "new_layout_page");

    // A new drop-down reports the same layouts again.
    kdatacollection::control::clear();
    // Creating a panel makes the layouts count as not yet reported. The model is not rebuilt in
    // between, so the item pointers taken above stay valid.
    panel.reset(manager->createNewLayoutExtendedWidget(new QWidget(&holder), "isNewReplaceLayout"));
    cards->prepareDrawItem(QRect(0, 300, 164, 123));
    events = kdatacollection::control::eventsNamed("yex_resourceshow");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].fields.value("page_name"), "replace_layout_page");
}

// A thumbnail and a variant of the hover preview, each with a picture of the
// size its model gives and a caption, draw all of it inside the item's own
// rectangle of its size hint, and the caption whole: drawn in a taller
// rectangle, the item shows no more of it.
TEST_F(NewLayoutModelTest, ThumbnailsDrawTheirPictureAndWholeCaptionInsideTheirItem)
{
    KxMainWindow window;
    kxApp->setCurrentMainWindow(&window);
    kstylecontrol::setCommonTextColor(&window, Qt::red);
    KGalleryAbstractModel plain(nullptr, nullptr);
    const auto picture = [](int w, int h) {
        QPixmap pixmap(w, h);
        pixmap.fill(Qt::blue);
        return pixmap;
    };
    // The two pictures have the sizes their models use, 150 x 83 in the gallery and 100 x 56 in
    // the preview. The captions mix Chinese with Latin letters, some of which reach below the base
    // line, where a cut would show first.
    KNewLayoutThumbnailItem thumbnail(&plain, picture(150, 83), QString::fromUtf8("标题和内容 Title"), 1025, "Office");
    KNewLayoutHoverThumbnailItem variant(&plain, picture(100, 56), QString::fromUtf8("三项 gy"), 3);
    for (KNewLayoutThumbnailItem *item : std::initializer_list<KNewLayoutThumbnailItem *>{&thumbnail, &variant}) {
        SCOPED_TRACE(item->metaObject()->className());
        const QSize size = item->sizeHint();
        // The offset of 20 leaves white space above and to the left, so that drawing beyond the
        // item in those directions is seen as well.
        const QRect rect(QPoint(20, 20), size);
        struct Drawn
        {
            int red = 0, blue = 0, outside = 0;
        };
        const auto draw = [&](const QRect &area) {
            // With the offset, 60 rows remain below the item. The taller rectangle uses 40 of them
            // and still leaves 20 where an overflow would show.
            QImage image(size + QSize(40, 80), QImage::Format_ARGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                item->drawItem(&painter, area);
            }
            Drawn drawn;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    const bool isRed = c.red() - c.green() > 60;
                    const bool isBlue = c.blue() - c.green() > 60 && c.blue() - c.red() > 60;
                    drawn.red += isRed;
                    drawn.blue += isBlue;
                    // Measured against the item's own rectangle even when a taller one is drawn
                    // into, so the additional height must not attract any part of the picture or
                    // caption.
                    drawn.outside += (isRed || isBlue) && !rect.contains(x, y);
                }
            }
            return drawn;
        };
        const Drawn own = draw(rect);
        const Drawn taller = draw(rect.adjusted(0, 0, 0, 40));
        EXPECT_GT(own.red, 30);
        // The picture has to fill a good part of the item: for the gallery thumbnail the limit is
        // 164 x 123 / 3 = 6724 pixels, and the full picture has 12450.
        EXPECT_GT(own.blue, size.width() * size.height() / 3);
        // A caption cut at the lower edge would gain red pixels in the taller rectangle, so equal
        // counts mean it was already whole.
        EXPECT_EQ(own.red, taller.red) << "the caption is cut in " << size.width() << " x " << size.height();
        EXPECT_EQ(taller.outside, 0) << size.width() << " x " << size.height();
    }
    // Undone before the local window goes away, as in the colour test above.
    kstylecontrol::setCommonTextColor(&window, QColor());
    kxApp->setCurrentMainWindow(nullptr);
}
