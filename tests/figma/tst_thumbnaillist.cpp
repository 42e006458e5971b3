// The thumbnail pages of a design and the helpers that read its flow data.
#include "figma/kfigmathumbnaillist.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

// Fills a page list slot by slot and reads it back as JSON, then checks the helpers that turn flow
// values into page names, statuses and image data. The list uses zero-based slots, while flow
// indexes count from one.
TEST(FigmaThumbnailList, SlotsTakeOnlyTheirOwnIndexes)
{
    KFigmaThumbnailList list;
    list.resize(4);
    const QJsonObject apply{{"layout", 2}};
    list.setItem(1, "/t/2.png", thumbnailPageTypeName("pt_section_title"), apply);
    list.setItem(-1, "/t/0.png", "title", {}); // a flow index of 0
    // Four slots are 0 to 3, so 4 is just past the end and, like -1, is ignored.
    list.setItem(4, "/t/5.png", "title", {});
    list.setItem(2, "/t/3.png", thumbnailPageTypeName("pt_other"), {});
    const QJsonArray pages = list.toJsonArray();
    ASSERT_EQ(pages.size(), 4);
    // An unfilled slot still yields an object, which keeps array positions equal to slots.
    EXPECT_EQ(pages.at(0).toObject(), (QJsonObject{{"path", ""}, {"pageType", ""}}));
    EXPECT_EQ(pages.at(1).toObject(), (QJsonObject{{"path", "/t/2.png"}, {"pageType", "sectionTitle"}}));
    EXPECT_EQ(pages.at(2).toObject().value("pageType").toString(), "") << "a type outside the table has no name";
    EXPECT_EQ(list.applyObjAt(1), apply);
    EXPECT_TRUE(list.applyObjAt(7).isEmpty());
    list.setFinished(true);
    list.clear();
    EXPECT_EQ(list.size(), 0);
    EXPECT_FALSE(list.isFinished());
}

TEST(FigmaThumbnailList, FlowHelpers)
{
    const QList<QPair<QString, QString>> names{{"pt_title", "title"},   {"pt_contents", "contents"},
                                               {"pt_section_title", "sectionTitle"}, {"pt_text", "text"},
                                               {"pt_end", "endPage"},   {"PT_END", ""}};
    for (const auto &n : names)
        EXPECT_EQ(thumbnailPageTypeName(n.first), n.second) << n.first.toStdString();
    // Flow code 8 becomes 401 but a raw 401 gives 0, so isUnauthorizedStatus() needs the mapped
    // status.
    EXPECT_EQ(figmaFlowStatus(8), 401);
    EXPECT_EQ(figmaFlowStatus(401), 0);
    EXPECT_EQ(figmaFlowStatus(0), 0);
    EXPECT_TRUE(isUnauthorizedStatus(401));
    EXPECT_FALSE(isUnauthorizedStatus(8));

    const QString png = QDir(kyextest::tempFolder()).filePath("thumb.png");
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(png));
    const QString url = imageToDataUrl(png);
    ASSERT_TRUE(url.startsWith("data:image/jpeg;base64,"));
    QImage back;
    // The prefix is 23 characters long. The PNG comes back as JPEG, which is lossy, so sizes are
    // compared and not pixels.
    EXPECT_TRUE(back.loadFromData(QByteArray::fromBase64(url.mid(23).toLatin1()), "JPG"));
    EXPECT_EQ(back.size(), QSize(4, 3));
    // A missing file gives the bare prefix, so testing for an empty string would not reveal the
    // failure.
    EXPECT_EQ(imageToDataUrl(QDir(kyextest::tempFolder()).filePath("missing.png")), "data:image/jpeg;base64,");
}
