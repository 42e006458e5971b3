// The beautify page description: shape entries and template unit ids, the
// single-page documents, contents regrouping and page texts.
#include "models/beautify/beautifypagedescription.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
// Reports malformed JSON as a test failure but still returns an object, which is then empty. Valid
// JSON whose top level is an array also gives an empty object, without a failure here.
QJsonObject parse(const char *text)
{
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray(text), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return o;
}

// Four pages of which two survive loading: the page with an empty type and the pt_end page without
// children are dropped. The text page holds seven direct children, among them two diagrams, a
// picture whose id has no attachment and a picture without an id.
const char *kDescription = R"({
  "attachment": [{"attachment_id": "a1", "url": "http://127.0.0.1/1.png"}],
  "root_node": {"children": [
    {"page_type": "pt_text", "children": [
      {"node_type": "nt_title", "text": "T"},
      {"node_type": "nt_diagram", "diagram_type": "dt_seq", "children": [
        {"node_type": "nt_diagram_item", "children": [{"node_type": "nt_title", "text": "i1"}]},
        {"node_type": "nt_diagram_item", "children": [{"node_type": "nt_title", "text": "i2"},
                                                       {"node_type": "nt_picture", "attachment_id": "a1"}]}]},
      {"node_type": "nt_diagram", "diagram_type": "dt_seq", "children": [
        {"node_type": "nt_diagram_item", "children": [{"node_type": "nt_item_num", "text": "3"},
                                                       {"node_type": "nt_item_num", "text": "III"}]}]},
      {"node_type": "nt_text", "text": "x"},
      {"node_type": "nt_author", "text": "me"},
      {"node_type": "nt_picture", "attachment_id": "missing"},
      {"node_type": "nt_picture"}]},
    {"page_type": "", "children": [{"node_type": "nt_title", "text": "skipped"}]},
    {"page_type": "pt_end"},
    {"page_type": "pt_section_title", "children": [
      {"node_type": "nt_section_num", "num": 2},
      {"node_type": "nt_diagram", "diagram_type": "dt_dis", "children": [
        {"node_type": "nt_title", "text": "d"},
        {"node_type": "nt_diagram_item", "children": [{"node_type": "nt_title", "text": "deep"}]}]}]}
  ]}
})";

// Builds one contents page with a single dt_seq diagram whose item titles count from "0". Zero
// items still give valid JSON, with an empty children array.
QString contentsPage(int items)
{
    QStringList diagramItems;
    for (int i = 0; i < items; ++i)
        diagramItems << QStringLiteral(R"({"node_type":"nt_diagram_item","children":[{"node_type":"nt_title","text":"%1"}]})").arg(i);
    return QStringLiteral(R"({"page_type":"pt_contents","children":[{"node_type":"nt_diagram","diagram_type":"dt_seq","children":[%1]}]})")
        .arg(diagramItems.join(','));
}
} // namespace

TEST(BeautifyPageDescription, ShapesAndTemplateUnitIds)
{
    BeautifyPageDescription d;
    ASSERT_TRUE(d.load(parse(kDescription)));
    ASSERT_EQ(d.pageList().size(), 2);
    ASSERT_EQ(d.documentList().size(), 2);
    const QJsonObject slide = d.pageList().at(0).slide;
    const QJsonArray shapes = slide.value("slideShapes").toArray();
    // One entry per direct child of the page; the contents of a diagram go into the list of its
    // own entry.
    ASSERT_EQ(shapes.size(), 7);
    EXPECT_EQ(shapes.at(0).toObject().value("templateUnitId").toString(), "*a*1");
    EXPECT_EQ(shapes.at(1).toObject().value("templateUnitId").toString(), "*l*1");
    const QJsonArray list = shapes.at(1).toObject().value("list").toArray();
    // The list is flat: the title of item 1, then the title and the picture of item 2, make three
    // entries.
    ASSERT_EQ(list.size(), 3);
    // The numbers follow the path: diagram 1, item 2, first title in that item. The itemIndex
    // below repeats the middle number as a string.
    EXPECT_EQ(list.at(1).toObject().value("templateUnitId").toString(), "*l_h_a*1_2_1");
    EXPECT_EQ(list.at(1).toObject().value("itemIndex").toString(), "2");
    EXPECT_TRUE(list.at(2).toObject().value("userPicture_yexai").toBool());
    // A picture is marked by its flag and carries no data; its address goes into the slide's
    // imgUrls.
    EXPECT_FALSE(list.at(2).toObject().contains("data"));
    const QJsonArray numbers = shapes.at(2).toObject().value("list").toArray();
    EXPECT_EQ(shapes.at(2).toObject().value("templateUnitId").toString(), "*l*2");
    // A number text that can be read as digits becomes a JSON number, while "III" stays a string
    // and has subType "d". Without isDouble, toInt alone would not tell a number from a string
    // that fell back to 0.
    EXPECT_TRUE(numbers.at(0).toObject().value("data").isDouble());
    EXPECT_EQ(numbers.at(0).toObject().value("data").toInt(), 3);
    EXPECT_EQ(numbers.at(1).toObject().value("data").toString(), "III");
    EXPECT_EQ(numbers.at(1).toObject().value("subType").toString(), "d");
    EXPECT_EQ(shapes.at(3).toObject().value("templateUnitId").toString(), "*f*1");
    // The author shares the f counter with the plain text before it, so it gets 2; its subType "b"
    // is checked below.
    EXPECT_EQ(shapes.at(4).toObject().value("templateUnitId").toString(), "*f*2");
    EXPECT_EQ(shapes.at(4).toObject().value("subType").toString(), "b");
    EXPECT_FALSE(shapes.at(6).toObject().contains("data"));
    // Three pictures give two addresses. The known id resolves, the unknown id leaves an empty
    // string in its place, and the picture without an id adds nothing.
    EXPECT_EQ(slide.value("imgUrls").toArray(), (QJsonArray{"http://127.0.0.1/1.png", ""}));

    const QJsonObject section = d.pageList().at(1).slide;
    const QJsonArray sectionShapes = section.value("slideShapes").toArray();
    // The section number comes from the numeric "num" field here, not from a "text" field as the
    // item numbers do.
    EXPECT_EQ(sectionShapes.at(0).toObject().value("data").toInt(), 2);
    const QJsonArray dis = sectionShapes.at(1).toObject().value("list").toArray();
    // A dt_dis diagram uses the letter n where dt_seq uses l. The second entry of this list has an
    // empty unit id, so code that reads these ids must accept that.
    EXPECT_EQ(dis.at(0).toObject().value("templateUnitId").toString(), "*n_h_a*1_1_1");
    EXPECT_EQ(dis.at(1).toObject().value("templateUnitId").toString(), "");

    // The document is the page without its pictures.
    const QJsonObject doc = d.documentList().at(0);
    EXPECT_EQ(doc.value("data_describe_type").toString(), "dt_page");
    // Searching the serialized text covers every depth, including the picture inside the second
    // diagram item.
    const QByteArray text = QJsonDocument(doc).toJson();
    EXPECT_FALSE(text.contains("nt_picture"));
    EXPECT_EQ(doc.value("root_node").toObject().value("radio").toString(), "16:9");
}

TEST(BeautifyPageDescription, LoadFailuresAndClear)
{
    BeautifyPageDescription d;
    // Without a root_node the load fails, yet the attachments have been stored by then, so a
    // failed load can leave data behind until clear is called.
    EXPECT_FALSE(d.load(parse(R"({"attachment":[{"attachment_id":"a","url":"u"}]})")));
    EXPECT_EQ(d.attachmentMap().value("a"), "u");
    d.clear();
    EXPECT_TRUE(d.attachmentMap().isEmpty());
    ASSERT_TRUE(d.load(parse(R"({"root_node":{"children":[{"page_type":"pt_text","children":[
        {"node_type":"nt_picture","attachment_id":"a"}]}]}})")));
    // An id of the earlier description no longer resolves.
    EXPECT_EQ(d.pageList().at(0).slide.value("imgUrls").toArray(), QJsonArray{""});
    d.clear();
    EXPECT_TRUE(d.pageList().isEmpty());
    EXPECT_TRUE(d.documentList().isEmpty());
}

TEST(BeautifyPageDescription, RegroupsContents)
{
    BeautifyPageDescription d;
    // The contents page goes between a title page and an end page, so the checks can tell whether
    // its neighbours keep their places. The two literals are joined before arg runs, and
    // contentsPage has already filled its own placeholders.
    const QString pages = QStringLiteral(R"({"page_type":"pt_title","children":[{"node_type":"nt_title","text":"t"}]},%1,)"
                                         R"({"page_type":"pt_end","children":[{"node_type":"nt_title","text":"e"}]})").arg(contentsPage(5));
    const QJsonObject description = parse(QStringLiteral(R"({"root_node":{"children":[%1]}})").arg(pages).toUtf8().constData());
    ASSERT_TRUE(d.load(description));
    // The results in this test equal the change in page count: three pages become four here, which
    // gives 1.
    EXPECT_EQ(d.buildSlideShapes(2), 1);
    ASSERT_EQ(d.pageList().size(), 4);
    EXPECT_EQ(d.documentList().size(), 4);
    const QJsonArray first = d.pageList().at(1).slide.value("slideShapes").toArray().at(0).toObject().value("list").toArray();
    const QJsonArray second = d.pageList().at(2).slide.value("slideShapes").toArray().at(0).toObject().value("list").toArray();
    // With an argument of 2 the five contents entries are split into four on the first page and
    // one on the second.
    ASSERT_EQ(first.size(), 4);
    ASSERT_EQ(second.size(), 1);
    QStringList numbers;
    for (const QJsonValue &v : first)
        numbers << v.toObject().value("itemIndex").toString();
    numbers << second.at(0).toObject().value("itemIndex").toString();
    // The index advances after two entries and starts again on the next page: positions 0 and 1
    // give "1", 2 and 3 give "2", and the fifth entry is "1" again.
    EXPECT_EQ(numbers, (QStringList{"1", "1", "2", "2", "1"}));
    // The rebuilt unit id follows the new index as well: the third entry has index 2 and is the
    // first title under it.
    EXPECT_EQ(first.at(2).toObject().value("templateUnitId").toString(), "*l_h_a*1_2_1");
    EXPECT_EQ(d.pageList().at(3).pageType, "pt_end");
    // Pages and documents must stay in step, so the end page has moved to position 3 in both
    // lists.
    EXPECT_EQ(d.documentList().at(3).value("root_node").toObject().value("page_type").toString(), "pt_end");

    // Contents pages without lists are removed, with their documents.
    BeautifyPageDescription none;
    const char *plain = R"({"page_type":"pt_contents","children":[{"node_type":"nt_title","text":"c"}]})";
    // One arg call replaces both %1 marks, so the description holds two identical contents pages.
    ASSERT_TRUE(none.load(parse(QStringLiteral(R"({"root_node":{"children":[%1,%1]}})").arg(plain).toUtf8().constData())));
    // Both pages go, so the count falls from two to none and the result is -2. A second call finds
    // nothing left to change and returns 0.
    EXPECT_EQ(none.buildSlideShapes(3), -2);
    EXPECT_TRUE(none.pageList().isEmpty());
    EXPECT_TRUE(none.documentList().isEmpty());
    EXPECT_EQ(none.buildSlideShapes(3), 0);
}

TEST(BeautifyPageDescription, CollectsPageTexts)
{
    // The raw string keeps the backslash, so the JSON parser turns \n into a line break inside the
    // text of the first diagram item.
    const QJsonObject doc = parse(R"({"root_node":{"children":[
        {"node_type":"nt_title","text":"first"},
        {"node_type":"nt_title","text":"Title"},
        {"node_type":"nt_text","text":"plain"},
        {"node_type":"nt_diagram","children":[
          {"node_type":"nt_diagram_item","children":[{"node_type":"nt_title","text":"item"},{"node_type":"nt_text","text":"a\nb"}]},
          {"node_type":"nt_title","text":"dt"},
          {"node_type":"nt_diagram_item","children":[{"node_type":"nt_title","text":"after"}]}]}]}})");
    QString title;
    QStringList texts;
    QJsonArray kinds;
    BeautifyPageDescription::collectPageTexts(doc, title, texts, kinds);
    // Of two titles directly on the page the later one wins, and "first" does not turn up among
    // the texts either.
    EXPECT_EQ(title, "Title");
    // An item's text is split at line breaks and each part is indented by a tab below the item
    // title. After the diagram's own title "dt", the title of the following item is indented too,
    // whereas "item" before it is not.
    EXPECT_EQ(texts, (QStringList{"plain", "item", "\ta", "\tb", "dt", "\tafter"}));
    // Six text lines come with four kind entries, so the kinds cannot be looked up by line number.
    ASSERT_EQ(kinds.size(), 4);
    EXPECT_EQ(kinds.at(0).toObject().value("para_list_type").toInt(), 0);
    EXPECT_EQ(kinds.at(3).toObject().value("para_list_type").toInt(), 1);
}
