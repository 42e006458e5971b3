// New slides with layouts chosen and created by name.
#include "docfixtures/docfixture.h"

#include "support/slides/kyexslidelayouts.h"

#include "kyextestutil.h"

#include "yexcore/abstractshape.h"
#include "support/selection/kyexshapetext.h"

#include <QImage>

namespace {
// A presentation with one slide of the first layout and a master with the given layouts.
KComPtr<IKPresentation> withLayouts(const QString &layouts)
{
    // The argument is a comma-separated run of JSON objects without brackets; an empty string
    // gives a master with no layouts. The slide gets id 256 and names no layout.
    const QByteArray json = QStringLiteral("{\"masters\":[{\"name\":\"M\",\"layouts\":[%1]}],"
                                           "\"slides\":[{\"id\":256,\"shapes\":[]}]}")
                                .arg(layouts)
                                .toUtf8();
    return openDocJson(json.constData());
}

// type is written only when the slide has a layout, so callers start it at 0. The name is empty if
// the slide or its layout can't be found.
QString layoutOf(IKPresentation *p, int index, int *type = nullptr)
{
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    KComPtr<IKCustomLayout> layout;
    QString name;
    p->getSlides(slides.put());
    slides->getItem(VARIANT::fromI4(index), slide.put());
    if (slide && SUCCEEDED(slide->getCustomLayout(layout.put())) && layout) {
        layout->getName(&name);
        if (type)
            layout->getLayoutType(type);
    }
    return name;
}

// Uses EXPECT because the ASSERT macros can't be used in a function that returns a value; the null
// check then keeps a failed lookup from being dereferenced.
KComPtr<IKCustomLayouts> masterLayouts(IKPresentation *p)
{
    KComPtr<IKDesign> master;
    KComPtr<IKCustomLayouts> layouts;
    EXPECT_EQ(slideMasterAt(p, 1, master.put()), S_OK);
    if (master)
        master->getCustomLayouts(layouts.put());
    return layouts;
}

int countOf(IKCustomLayouts *layouts)
{
    int n = 0;
    layouts->getCount(&n);
    return n;
}

// Both indexes count from 1 and the slide has to exist, since nothing is checked on the way. On
// slides made by addTitleBodySlide shape 1 is the title and shape 2 the body.
KComPtr<IKShape> shapeAt(IKPresentation *p, int slideIndex, int shapeIndex)
{
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> shape;
    p->getSlides(slides.put());
    slides->getItem(VARIANT::fromI4(slideIndex), slide.put());
    slide->getShapes(shapes.put());
    shapes->getItem(VARIANT::fromI4(shapeIndex), shape.put());
    return shape;
}
} // namespace

TEST(SlideLayouts, LayoutChoiceOfNewSlides)
{
    struct Case
    {
        const char *layouts;
        const char *expected;
        int expectedType;
    };
    // 标题和内容 is preferred even when it comes last, then 仅标题. Names have to match exactly: in the
    // third case a trailing space rules the layout out and the slide gets 空白, the first one
    // listed. With no layouts at all the slide still ends up with 标题幻灯片 of type 1.
    const Case cases[] = {
        {"{\"name\":\"空白\",\"type\":12},{\"name\":\"仅标题\",\"type\":11},{\"name\":\"标题和内容\",\"type\":2}", "标题和内容", 2},
        {"{\"name\":\"空白\",\"type\":12},{\"name\":\"仅标题\",\"type\":11}", "仅标题", 11},
        {"{\"name\":\"空白\",\"type\":12},{\"name\":\"标题和内容 \",\"type\":2}", "空白", 12},
        {"", "标题幻灯片", 1},
    };
    for (const Case &c : cases) {
        KComPtr<IKPresentation> p = withLayouts(QString::fromUtf8(c.layouts));
        // The last argument 1 puts the new slide after the existing one, so it is read back as
        // slide 2. A failure prints the recorded host calls to show how far the function got.
        ASSERT_EQ(addTitleBodySlide(p.get(), QStringLiteral("T"), {QStringLiteral("a")}, 1), S_OK)
            << c.layouts << " " << KYexHostControl::callNames().join(QLatin1Char(',')).toStdString();
        int type = 0;
        EXPECT_EQ(layoutOf(p.get(), 2, &type), QString::fromUtf8(c.expected)) << c.layouts;
        EXPECT_EQ(type, c.expectedType) << c.layouts;
    }
}

TEST(SlideLayouts, FindOrCreateByName)
{
    KComPtr<IKPresentation> p = withLayouts(QStringLiteral("{\"name\":\"标题和内容\",\"type\":2}"));
    KComPtr<IKCustomLayouts> layouts = masterLayouts(p.get());
    KComPtr<IKCustomLayout> layout;
    // Looking up a name never creates anything; that is left to findOrCreateLayout.
    EXPECT_EQ(findLayoutByName(layouts.get(), QStringLiteral("两栏内容"), layout.put()), E_FAIL);
    ASSERT_EQ(findOrCreateLayout(layouts.get(), QStringLiteral("两栏内容"), layout.put()), S_OK);
    QString name;
    int type = 0;
    layout->getName(&name);
    layout->getLayoutType(&type);
    EXPECT_EQ(name, QStringLiteral("两栏内容"));
    EXPECT_EQ(type, 3);
    EXPECT_EQ(countOf(layouts.get()), 2);
    KComPtr<IKCustomLayout> again;
    ASSERT_EQ(findOrCreateLayout(layouts.get(), QStringLiteral("两栏内容"), again.put()), S_OK);
    // The second request has to return the very same object and leave the count at 2, so repeated
    // calls do not pile up layouts with one name.
    EXPECT_EQ(again.get(), layout.get());
    EXPECT_EQ(countOf(layouts.get()), 2);
    KComPtr<IKCustomLayout> none;
    // "Other" can be neither found nor created: the call fails and the count stays at 2.
    EXPECT_EQ(findOrCreateLayout(layouts.get(), QStringLiteral("Other"), none.put()), E_FAIL);
    EXPECT_EQ(findOrCreateLayout(nullptr, QStringLiteral("两栏内容"), none.put()), E_FAIL);
    EXPECT_EQ(countOf(layouts.get()), 2);
    EXPECT_EQ(kyexlayouts::builtInType(QStringLiteral("仅标题")), 11);
}

TEST(SlideLayouts, MasterOfAnIndex)
{
    KComPtr<IKPresentation> p = withLayouts(QStringLiteral("{\"name\":\"x\",\"type\":2}"));
    // An index outside the range is not an error. The fixture has one master, and 0, -3 and 7 lead
    // to a master just as 1 does.
    for (int index : {0, -3, 1, 7}) {
        KComPtr<IKDesign> master;
        EXPECT_EQ(slideMasterAt(p.get(), index, master.put()), S_OK) << index;
        EXPECT_TRUE(master) << index;
    }
    KComPtr<IKDesign> master;
    EXPECT_EQ(slideMasterAt(nullptr, 1, master.put()), E_FAIL);
    EXPECT_EQ(slideMasterAt(p.get(), 1, nullptr), E_FAIL);
}

// Inserts at the front, so the new slide is slide 1 and the old one moves to 2.
TEST(SlideLayouts, TitleAndBodyTexts)
{
    KComPtr<IKPresentation> p = withLayouts(QStringLiteral("{\"name\":\"标题和内容\",\"type\":2}"));
    ASSERT_EQ(addTitleBodySlide(p.get(), QStringLiteral("Plan"), {QStringLiteral("One"), QStringLiteral("\tTwo")}, 0),
              S_OK);
    KComPtr<IKShape> title = shapeAt(p.get(), 1, 1);
    drawing::AbstractShape *t = drawingShapeOf(title.get());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text(), QStringLiteral("Plan"));
    // The title is tagged when it is filled, with its unit type and an index that starts at 1 and
    // is stored as text.
    EXPECT_EQ(t->tagList()->value(QStringLiteral("MRA_WM_UNIT_TYPE")), QStringLiteral("a"));
    EXPECT_EQ(t->tagList()->value(QStringLiteral("MRA_WM_UNIT_INDEX")), QStringLiteral("1"));
    drawing::AbstractShape *body = drawingShapeOf(shapeAt(p.get(), 1, 2).get());
    ASSERT_TRUE(body);
    ASSERT_EQ(body->paragraphCount(), 2);
    // A leading tab stands for indentation: it is removed from the text and raises the level by
    // one, so "\tTwo" becomes "Two" one level below "One".
    EXPECT_EQ(body->paragraph(1).text, QStringLiteral("Two"));
    EXPECT_EQ(body->paragraph(1).level, body->paragraph(0).level + 1);
    KComPtr<IKTextFrame> frame;
    shapeAt(p.get(), 1, 2)->getTextFrame(frame.put());
    int autoSize = 0;
    frame->getAutoSize(&autoSize);
    EXPECT_EQ(autoSize, 2);
}

// The layout 空白 brings no placeholders here, so the texts go into boxes at fixed places. Both run
// from 50 to 910 across; the title ends at 90 and the body starts at 110, which leaves a gap of
// 20.
TEST(SlideLayouts, TextBoxesWithoutPlaceholders)
{
    KComPtr<IKPresentation> p = withLayouts(QStringLiteral("{\"name\":\"空白\",\"type\":12}"));
    ASSERT_EQ(addTitleBodySlide(p.get(), QStringLiteral("Plan"), {QStringLiteral("One")}, 1), S_OK);
    drawing::AbstractShape *title = drawingShapeOf(shapeAt(p.get(), 2, 1).get());
    drawing::AbstractShape *body = drawingShapeOf(shapeAt(p.get(), 2, 2).get());
    ASSERT_TRUE(title && body);
    EXPECT_EQ(title->frame(), QRectF(50, 40, 860, 50));
    EXPECT_EQ(title->text(), QStringLiteral("Plan"));
    EXPECT_EQ(body->frame(), QRectF(50, 110, 860, 380));
    EXPECT_EQ(body->text(), QStringLiteral("One"));
    EXPECT_EQ(addTitleBodySlide(nullptr, QStringLiteral("x"), {}, 0), E_FAIL);
}

TEST(SlideLayouts, TwoColumnSlideWithPicture)
{
    KComPtr<IKPresentation> p = withLayouts(QStringLiteral("{\"name\":\"标题和内容\",\"type\":2}"));
    const QString picture = kyextest::tempFolder() + QStringLiteral("/p.png");
    // The image is twice as wide as it is high, unlike the column it has to fit into.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    KComPtr<IKSlide> added;
    ASSERT_EQ(appendSlideWithLayout(p.get(), nullptr, QStringLiteral("Two"), {QStringLiteral("a"), QStringLiteral("\tb")},
                                    picture, 1, added.put()),
              S_OK);
    ASSERT_TRUE(added);
    // The master had just 标题和内容, so the two-column layout was created on the way.
    EXPECT_EQ(layoutOf(p.get(), 2), QStringLiteral("两栏内容"));
    KComPtr<IKShapes> shapes;
    added->getShapes(shapes.put());
    int count = 0;
    shapes->getCount(&count);
    ASSERT_EQ(count, 3); // title, text column, picture in the place of the first column
    drawing::AbstractShape *text = drawingShapeOf(shapeAt(p.get(), 2, 2).get());
    drawing::AbstractShape *pic = drawingShapeOf(shapeAt(p.get(), 2, 3).get());
    // The first column covers 50 to 470 and the second starts at 490. The text is in the second,
    // which leaves the first to the picture.
    EXPECT_EQ(text->frame().left(), 490);
    // The paragraphs are joined by a carriage return, and the tab before "b" has become a level
    // instead of text.
    EXPECT_EQ(text->text(), QStringLiteral("a\rb"));
    EXPECT_EQ(pic->kind(), int(kShapePicture));
    // Only the bounds are fixed, so the picture may be scaled in any way that stays within the
    // column. QRectF::contains also accepts a negative width, hence the separate check that the
    // width is positive.
    EXPECT_TRUE(QRectF(50, 110, 420, 380).contains(pic->frame())) << pic->frame().width();
    EXPECT_GT(pic->frame().width(), 0);
}

// The layout has the two-column name but type 2, so it is found by name and yet has no second body
// to work with.
TEST(SlideLayouts, TwoColumnSlideNeedsTwoBodies)
{
    KComPtr<IKPresentation> p = withLayouts(QStringLiteral("{\"name\":\"两栏内容\",\"type\":2}"));
    KComPtr<IKSlide> added;
    EXPECT_EQ(appendSlideWithLayout(p.get(), nullptr, QStringLiteral("T"), {QStringLiteral("a")},
                                    QStringLiteral("/missing.png"), 1, added.put()),
              E_FAIL);
    // The out pointer stays null, but the new slide is not taken back: the presentation has two
    // slides afterwards. A caller that sees E_FAIL can't assume that nothing was added.
    EXPECT_FALSE(added);
    { KComPtr<IKSlides> s; int n = 0; p->getSlides(s.put()); s->getCount(&n); EXPECT_EQ(n, 2); }
    drawing::AbstractShape *title = drawingShapeOf(shapeAt(p.get(), 2, 1).get());
    // The title was already filled in when the call failed.
    EXPECT_EQ(title->text(), QStringLiteral("T"));
}
