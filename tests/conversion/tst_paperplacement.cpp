// Placing matched paper pictures on picture slides after the matched slides.
#include "conversion/kyexaipaper2ppt.h"
#include "conversion/kyexpaperpictureplacement.h"

#include "mra/kcomptr.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexlayoutapi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>

namespace {
QJsonObject slide(const QString &title)
{
    return QJsonObject{{"layout", "Title and Content"},
                       {"shapes", QJsonArray{QJsonObject{{"placeholder", 1}, {"left", 60}, {"top", 30}, {"width", 840},
                                                         {"height", 80}, {"text", title}},
                                             QJsonObject{{"placeholder", 2}, {"left", 60}, {"top", 130},
                                                         {"width", 840}, {"height", 360}, {"text", "body"}}}}};
}

QJsonObject picture(const QString &id, int gcpStart, double width, double height, const QString &type = "picture")
{
    return QJsonObject{{"gcpStart", gcpStart}, {"width", width}, {"height", height}, {"id", id},
                       {"name", "n"},          {"tableName", id + QString::number(gcpStart) + ".png"},
                       {"type", type}};
}

struct Shape
{
    QString text;
    float left = 0, top = 0, width = 0, height = 0;
    float fontSize = 0;
    int alignment = 0;
};

class PaperPlacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(QDir::tempPath()).mkpath("paperppt");
        QJsonArray slides;
        for (int i = 1; i <= 5; ++i)
            slides.append(slide(QStringLiteral("Slide %1").arg(i)));
        deck = KYexHostControl::openPresentation(QJsonObject{
            {"slide_size", QJsonObject{{"width", 960}, {"height", 540}}},
            {"masters", QJsonArray{QJsonObject{{"name", "Theme"},
                                               {"layouts", QJsonArray{QJsonObject{{"name", "Title and Content"},
                                                                                  {"type", 2}}}}}}},
            {"slides", slides}});
        ASSERT_TRUE(deck);
    }
    void TearDown() override { KYexHostControl::closePresentation(deck.get()); }

    // Hands the reply's slides to a matcher, with picture files for them.
    int place(const QJsonArray &slideInfoList)
    {
        QJsonArray names;
        for (const QJsonValue &s : slideInfoList) {
            for (const QJsonValue &p : s.toObject().value("pictureJsonList").toArray()) {
                const QString name = p.toObject().value("tableName").toString();
                QImage image(8, 6, QImage::Format_RGB32);
                image.fill(Qt::red);
                image.save(paperTempFolder() + name, "PNG");
                names.append(name);
            }
        }
        KYexAiPaper2Ppt matcher;
        matcher.setParams(QJsonObject{{"shapeFileNameList", names}}, {});
        matcher.onMatchPictureFinished(QJsonObject{{"slideInfoList", slideInfoList}});
        const int added = matcher.insertMatchedPictures(deck.get());
        EXPECT_EQ(added, matcher.addedSlideCount());
        for (const QJsonValue &n : names)
            EXPECT_FALSE(QFile::exists(paperTempFolder() + n.toString())) << "the pictures go at the end";
        return added;
    }
    int slideCount() const
    {
        KComPtr<IKSlides> slides;
        int count = 0;
        deck->getSlides(slides.put());
        slides->getCount(&count);
        return count;
    }
    QList<Shape> shapesOf(int index) const
    {
        KComPtr<IKSlides> slides;
        KComPtr<IKSlide> s;
        KComPtr<IKShapes> shapes;
        deck->getSlides(slides.put());
        slides->getItem(VARIANT::fromI4(index), s.put());
        s->getShapes(shapes.put());
        int count = 0;
        shapes->getCount(&count);
        QList<Shape> out;
        for (int i = 1; i <= count; ++i) {
            KComPtr<IKShape> shape;
            shapes->getItem(VARIANT::fromI4(i), shape.put());
            Shape one;
            shape->getLeft(&one.left);
            shape->getTop(&one.top);
            shape->getWidth(&one.width);
            shape->getHeight(&one.height);
            KComPtr<IKTextFrame> frame;
            KComPtr<IKTextRange> range;
            KComPtr<IKTextRangeFormat> format;
            int has = 0;
            if (SUCCEEDED(shape->getHasTextFrame(&has)) && has && SUCCEEDED(shape->getTextFrame(frame.put()))
                && SUCCEEDED(frame->getTextRange(range.put()))) {
                range->getText(&one.text);
                if (SUCCEEDED(range->QueryInterface(mra_iidof<IKTextRangeFormat>(), format.putVoid()))) {
                    format->getFontSize(&one.fontSize);
                    format->getAlignment(&one.alignment);
                }
            }
            out.append(one);
        }
        return out;
    }

    KComPtr<IKPresentation> deck;
};

QJsonArray matched(int index, const QJsonArray &pictures, const QString &title = "Figures")
{
    return QJsonArray{QJsonObject{{"index", index}, {"titleName", title}, {"pictureJsonList", pictures}}};
}
} // namespace

TEST(PaperPlacementRules, RowsOfColumns)
{
    const QList<QPair<int, QList<int>>> cases{{0, {}},        {1, {1}},          {2, {2}},
                                              {3, {3}},       {4, {2, 2}},       {5, {2, 3}},
                                              {7, {2, 2, 3}}, {8, {2, 3, 3}},    {15, {3, 3, 3, 3, 3}}};
    for (const auto &c : cases)
        EXPECT_EQ(splitIntoRows(c.first), c.second) << c.first;
}

TEST(PaperPlacementRules, FittingAndMeasuring)
{
    PicturePlacementContext context;
    MatchedPicture p;
    p.height = 460;
    p.width = 360;
    context.pictureGroups.insert("a", {p});
    float h = 0, w = 0;
    EXPECT_FLOAT_EQ(fitOneColumn(context, {"a"}, 1000, 800, h, w), 2);
    EXPECT_FLOAT_EQ(h, 920);
    EXPECT_FLOAT_EQ(w, 720);
    float maxHeight = 0, total = 0;
    QList<float> heights;
    measurePictureColumns(context, {"a", "missing"}, 0.5, maxHeight, total, heights);
    EXPECT_EQ(heights, (QList<float>{230, 0}));
    EXPECT_FLOAT_EQ(total, 180 + 40);
    EXPECT_TRUE(context.pictureGroups.contains("missing"));
    // Stacking takes no margin off the width.
    context.pictureGroups.remove("missing");
    context.pictureGroups.insert("b", {p});
    fitFirstTwoStacked(context, 2000, 360, h, w);
    EXPECT_FLOAT_EQ(w, 360);
}

TEST_F(PaperPlacement, SmallSingleFiguresGetNoSlide)
{
    EXPECT_EQ(place(matched(2, {picture("Fig 1", 1, 80, 90)})), 0);
    EXPECT_EQ(slideCount(), 5);
    EXPECT_EQ(place(matched(2, {picture("Fig 1", 1, 80, 120)})), 1);
    ASSERT_EQ(slideCount(), 6);
    const QList<Shape> shapes = shapesOf(3);
    ASSERT_EQ(shapes.size(), 3) << "title, picture, caption";
    EXPECT_EQ(shapes.at(0).text, "Figures");
    EXPECT_EQ(shapes.at(2).text, "Fig 1 n");
    EXPECT_EQ(shapes.at(2).fontSize, 14);
    EXPECT_EQ(shapes.at(2).alignment, 2);
    // 80 x 120 fits at 2.6, above 1.5: placed at 1.2, centred.
    EXPECT_FLOAT_EQ(shapes.at(1).width, 96);
    EXPECT_FLOAT_EQ(shapes.at(1).height, 144);
    EXPECT_FLOAT_EQ(shapes.at(1).left, (960 - 96) / 2.0f);
}

TEST_F(PaperPlacement, FiguresAreSpreadOverRowsAndLaterSlidesMove)
{
    QJsonArray five;
    for (int i = 1; i <= 5; ++i)
        five.append(picture(QStringLiteral("Fig %1").arg(i), i, 300, 200));
    QJsonArray slides = matched(3, five);
    slides.append(matched(5, {picture("Late", 9, 300, 300), picture("Late", 10, 300, 300)}, "Late").first());
    EXPECT_EQ(place(slides), 3) << "two rows for slide 3, one slide for slide 5";
    ASSERT_EQ(slideCount(), 8);
    EXPECT_EQ(shapesOf(4).size(), 1 + 2 * 2);
    EXPECT_EQ(shapesOf(5).size(), 1 + 3 * 2);
    EXPECT_EQ(shapesOf(7).first().text, "Slide 5") << "slide 5 moved to 7";
    const QList<Shape> late = shapesOf(8);
    ASSERT_EQ(late.size(), 4) << "one column of two pictures with one caption";
    EXPECT_EQ(late.first().text, "Late");
    EXPECT_FLOAT_EQ(late.at(2).top, late.at(1).top + late.at(1).height) << "stacked";
    // Row columns start at least 10 from the left edge and keep 40 between them.
    const QList<Shape> row = shapesOf(5);
    EXPECT_GE(row.at(1).left, 10);
    EXPECT_FLOAT_EQ(row.at(3).left, row.at(1).left + row.at(1).width + 40);
}

TEST_F(PaperPlacement, ShapeFiguresComeLastAndLargeFiguresGoPictureByPicture)
{
    const QJsonArray pictures{picture("A", 1, 300, 200, "shape"), picture("B", 2, 300, 200),
                              picture("C", 3, 300, 200), picture("Big", 10, 200, 100), picture("Big", 11, 200, 100),
                              picture("Big", 12, 200, 100), picture("Big", 13, 200, 100)};
    EXPECT_EQ(place(matched(1, pictures)), 1 + 1 + 2);
    EXPECT_EQ(shapesOf(2).at(2).text, "B n");
    EXPECT_EQ(shapesOf(3).at(2).text, "A n") << "the shape figure on its own slide after the others";
    EXPECT_EQ(shapesOf(4).size(), 3) << "a large figure's pictures without captions, two a slide";
    EXPECT_EQ(shapesOf(5).size(), 3);
}

TEST_F(PaperPlacement, TooManyColumnsAndSharedPositions)
{
    QJsonArray sixteen;
    for (int i = 1; i <= 16; ++i)
        sixteen.append(picture(QStringLiteral("F%1").arg(i), i, 300, 200));
    EXPECT_EQ(place(matched(1, sixteen)), 0);
    // Two figures whose last pictures share a position count as one: the later key wins.
    EXPECT_EQ(place(matched(1, {picture("Alpha", 4, 300, 200), picture("Beta", 4, 300, 200)})), 1);
    EXPECT_EQ(shapesOf(2).size(), 3);
    EXPECT_EQ(shapesOf(2).at(2).text, "Beta n");
}
