// The two outline tree families: reading rules, child factory, outlines,
// documents, attachments and the beautify family's own keys.
#include "models/outlinetree/beautifycommondata.h"
#include "models/outlinetree/kaiyexoutlinedata.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/konlineparamscontrol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace od = kaiyex_outline_data;
namespace bd = beautify_common_data;

namespace {
QJsonObject parse(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

template <class Node>
QJsonObject write(const Node &node)
{
    QJsonObject o;
    node.toJson(o);
    return o;
}

const char *kFullDocument = R"({
  "data_comment": "x", "data_describe_type": "dt_multi_page", "data_version": "1.0",
  "doc_name": "AI",
  "root_node": {"node_type": "nt_multi_page", "children": [
    {"node_type": "nt_page", "page_type": "pt_title", "width": 960, "height": 540,
     "attachment_id": "p1", "children": [
       {"node_type": "nt_title", "text": "AI", "children": []},
       {"node_type": "nt_author", "text": "me", "children": []}]},
    {"node_type": "nt_page", "page_type": "pt_section_title", "children": [
       {"node_type": "nt_title", "text": "Intro", "children": []},
       {"node_type": "nt_section_num", "num": 2, "children": []}]},
    {"node_type": "nt_page", "page_type": "pt_text", "children": [
       {"node_type": "nt_title", "text": "Why", "children": []},
       {"node_type": "nt_diagram", "diagram_type": "dt_cir", "width": 10, "children": [
         {"node_type": "nt_diagram_item", "children": [
           {"node_type": "nt_title", "text": "cost", "children": []},
           {"node_type": "nt_text", "text": "lower", "children": []},
           {"node_type": "nt_item_num", "num": 1, "text": "1", "children": []},
           {"node_type": "nt_numeric", "num": -2.5, "children": []}]}]},
       {"node_type": "nt_picture", "attachment_id": "a1", "shape_guid": "g", "shape_id": "7",
        "width": 100, "height": 50, "auto_generate_picture": true, "ignore_matched": true},
       {"node_type": "nt_table", "stress_pos": 2, "stress_type": "st_column", "stress_style": "ss_float",
        "auto_generate_picture": false, "ignore_matched": false},
       {"node_type": "nt_logo", "width": 1, "height": 2, "top": 3, "left": 4,
        "auto_generate_picture": false, "ignore_matched": false},
       {"node_type": "nt_diagram", "diagram_type": "dt_seq", "text": "root", "children": [
         {"node_type": "nt_span", "text": "a", "children": [
           {"node_type": "nt_span", "text": "a1"}]},
         {"node_type": "nt_span", "text": "b"}]}]},
    {"node_type": "nt_page", "page_type": "pt_end", "children": [
       {"node_type": "nt_title", "text": "Thanks", "children": []}]}]},
  "theme": {"color": [1, 2, 3], "font": ["Arial"], "template_id": "t9"},
  "attachment": [{"attachment_format": "af_pptx", "url": "http://127.0.0.1/a", "attachment_id": "a1"},
                 {"attachment_format": "af_pic", "attachment_id": "a2"}]
})";
} // namespace

TEST(OutlineTree, FullDocumentRoundTrips)
{
    od::Document doc;
    ASSERT_TRUE(doc.fromJson(parse(kFullDocument)));
    ASSERT_TRUE(doc.rootNode);
    auto *root = static_cast<od::ContainerNode *>(doc.rootNode.get());
    EXPECT_EQ(root->nodeType(), 501);
    ASSERT_EQ(root->childrenOfType(500).size(), 4u);
    auto *textPage = static_cast<od::Page *>(root->childAt(2));
    auto *outline = textPage->childAt(5);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->nodeType(), 601);
    EXPECT_EQ(outline->text(), QString());
    auto *ol = static_cast<od::OutLine *>(outline);
    EXPECT_TRUE(ol->nodeText.isEmpty());
    ASSERT_EQ(ol->childCount(), 2);
    EXPECT_EQ(static_cast<od::OutLine *>(ol->childAt(0))->nodeText, "a");
    EXPECT_EQ(static_cast<od::OutLine *>(static_cast<od::OutLine *>(ol->childAt(0))->childAt(0))->nodeText, "a1");
    auto *table = static_cast<od::Table *>(textPage->childAt(3));
    ASSERT_TRUE(table->stress);
    EXPECT_EQ(table->stress->stressType, 1);
    EXPECT_EQ(table->stress->stressStyle, 3);

    const QJsonObject first = write(doc);
    od::Document again;
    ASSERT_TRUE(again.fromJson(first));
    const QJsonObject second = write(again);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.value("data_comment").toString(), QStringLiteral("fenro美化3.0标准数据格式"));
    EXPECT_EQ(first.value("theme").toObject().value("template_id").toString(), "t9");
    EXPECT_EQ(first.value("attachment").toArray().size(), 2);
    EXPECT_TRUE(first.value("attachment").toArray().at(0).toObject().contains("url"));
    EXPECT_FALSE(first.value("attachment").toArray().at(1).toObject().contains("url"));
    // The outline comes back with every child tagged "nt_span".
    const QJsonObject writtenOutline = first.value("root_node").toObject().value("children").toArray().at(2)
        .toObject().value("children").toArray().at(5).toObject();
    EXPECT_EQ(writtenOutline.value("node_type").toString(), "nt_diagram");
    EXPECT_FALSE(writtenOutline.contains("text"));
    const QJsonObject child = writtenOutline.value("children").toArray().at(0).toObject();
    EXPECT_EQ(child.value("node_type").toString(), "nt_span");
    EXPECT_EQ(child.value("children").toArray().at(0).toObject().value("node_type").toString(), "nt_span");
}

TEST(OutlineTree, IntegerReadingRules)
{
    struct Case { const char *json; int width; } cases[] = {
        {R"({"page_type":"pt_text","width":960,"children":[]})", 960},
        {R"({"page_type":"pt_text","width":960.5,"children":[]})", 0},
        {R"({"page_type":"pt_text","width":"960","children":[]})", 0},
        {R"({"page_type":"pt_text","children":[]})", 0},
        {R"({"page_type":"pt_text","width":4294967296,"children":[]})", 0},
    };
    for (const Case &c : cases) {
        od::Page page;
        EXPECT_TRUE(page.fromJson(parse(c.json)));
        EXPECT_EQ(page.pageAttribute->width, c.width) << c.json;
        EXPECT_EQ(write(page).contains("width"), c.width != 0);
    }
}

TEST(OutlineTree, EnumerationRules)
{
    od::Page unknown;
    EXPECT_FALSE(unknown.fromJson(parse(R"({"page_type":"pt_nope","width":5,"children":[{"node_type":"nt_title","children":[]}]})")));
    EXPECT_EQ(unknown.pageAttribute->width, 0);
    EXPECT_EQ(unknown.childCount(), 0);

    od::Page missing;
    EXPECT_TRUE(missing.fromJson(parse(R"({"children":[]})")));
    EXPECT_EQ(missing.pageAttribute->pageType, 3);

    od::Page capital;
    EXPECT_TRUE(capital.fromJson(parse(R"({"page_type":"PT_END","children":[]})")));
    EXPECT_EQ(capital.pageAttribute->pageType, 4);
    EXPECT_EQ(write(capital).value("page_type").toString(), "pt_end");

    // A page with an unknown type stays in its container.
    od::MultiPage multi;
    EXPECT_TRUE(multi.fromJson(parse(R"({"children":[{"node_type":"NT_PAGE","page_type":"x"}]})")));
    EXPECT_EQ(multi.childCount(), 1);
}

TEST(OutlineTree, ChildFactory)
{
    // Capital "NT_SPAN" below a diagram is not an outline.
    std::unique_ptr<od::TreeNodeBase> diagram(od::TreeNodeBase::createChildByType(
        parse(R"({"node_type":"nt_diagram","children":[{"node_type":"NT_SPAN","text":"x","children":[]}]})")));
    ASSERT_TRUE(diagram);
    EXPECT_EQ(diagram->nodeType(), 401);

    std::unique_ptr<od::TreeNodeBase> outline(od::TreeNodeBase::createChildByType(
        parse(R"({"node_type":"nt_diagram","text":"root","children":[{"node_type":"nt_span","text":"x"}]})")));
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->nodeType(), 601);
    auto *ol = static_cast<od::OutLine *>(outline.get());
    EXPECT_TRUE(ol->nodeText.isEmpty());
    ASSERT_EQ(ol->childCount(), 1);
    EXPECT_EQ(static_cast<od::OutLine *>(ol->childAt(0))->nodeText, "x");

    // A leaf text without children is kept although its reading fails.
    std::unique_ptr<od::TreeNodeBase> text(od::TreeNodeBase::createChildByType(parse(R"({"node_type":"nt_text","text":"t"})")));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "t");
    EXPECT_FALSE(text->fromJson(parse(R"({"text":"t"})")));

    // "nt_container" stops the container, keeping what came before.
    od::DiagramItem item;
    EXPECT_FALSE(item.fromJson(parse(R"({"children":[{"node_type":"nt_title","children":[]},{"node_type":"nt_container"},{"node_type":"nt_text","children":[]}]})")));
    EXPECT_EQ(item.childCount(), 1);

    od::MultiPage empty;
    EXPECT_TRUE(empty.fromJson(parse(R"({"children":[]})")));
    EXPECT_FALSE(write(empty).contains("children"));

    EXPECT_EQ(od::createNode(400), nullptr);
    EXPECT_EQ(od::createNode(-1), nullptr);
    EXPECT_EQ(od::nodeTypeFromName("NT_Multi_Page"), 501);
    EXPECT_EQ(od::nodeTypeFromName("nt_video"), -1);
    EXPECT_EQ(od::nodeTypeName(601), "nt_span");
    EXPECT_EQ(od::nodeTypeName(305), QString());
    EXPECT_EQ(empty.childAt(-1), nullptr);
    EXPECT_EQ(empty.childAt(empty.childCount()), nullptr);
}

TEST(OutlineTree, NumbersAndTables)
{
    od::Numeric tiny;
    tiny.num = 1e-13;
    EXPECT_FALSE(write(tiny).contains("num"));
    od::Numeric neg;
    neg.num = -2.5;
    EXPECT_EQ(write(neg).value("num").toDouble(), -2.5);

    od::Table noStress;
    noStress.fromJson(parse(R"({"stress_pos":0,"stress_type":"st_row","stress_style":"ss_float"})"));
    EXPECT_FALSE(noStress.stress);
    od::Table stress;
    stress.fromJson(parse(R"({"stress_pos":2,"stress_type":"ST_ROW","stress_style":"ss_float"})"));
    ASSERT_TRUE(stress.stress);
    EXPECT_EQ(stress.stress->stressType, 0);
    EXPECT_EQ(stress.stress->stressStyle, 3);
    EXPECT_EQ(stress.stress->stressPos, 2);
}

TEST(OutlineTree, DocumentFailures)
{
    const char *bad[] = {
        R"({"root_node":{"node_type":"nt_multi_page","children":[]}})",
        R"({"data_version":"2.0","root_node":{"node_type":"nt_multi_page","children":[]}})",
        R"({"data_version":"1.0","root_node":{"node_type":"nt_what"}})",
        R"({"data_version":"1.0","root_node":{"node_type":"nt_multi_page","children":[]},"theme":[]})",
        R"({"data_version":"1.0","root_node":{"node_type":"nt_multi_page","children":[]},"attachment":{}})",
        R"({"data_version":"1.0","data_describe_type":"dt_x","root_node":{"node_type":"nt_multi_page","children":[]}})",
    };
    for (const char *json : bad) {
        od::Document doc;
        EXPECT_FALSE(doc.fromJson(parse(json))) << json;
    }
    od::Document emptyTheme;
    EXPECT_TRUE(emptyTheme.fromJson(parse(R"({"data_version":"1.0","root_node":{"node_type":"nt_multi_page","children":[]},"theme":{}})")));
    EXPECT_TRUE(emptyTheme.theme);
    EXPECT_FALSE(write(emptyTheme).contains("theme"));
}

TEST(OutlineTree, AttachmentsAndDescribeType)
{
    od::Document doc;
    ASSERT_TRUE(doc.fromJson(parse(R"({"data_version":"1.0","root_node":{"node_type":"nt_multi_page","children":[]},
        "attachment":[{"attachment_format":"af_bogus","url":"u","attachment_id":"i"}]})")));
    ASSERT_TRUE(doc.attachment());
    auto *item = static_cast<od::AttachmentItem *>(doc.attachment()->childAt(0));
    EXPECT_EQ(item->attachmentFormat, 0);
    EXPECT_TRUE(item->url.isEmpty());
    const QJsonObject written = write(doc).value("attachment").toArray().at(0).toObject();
    EXPECT_EQ(written.keys(), QStringList{"attachment_format"});

    od::Attachment list;
    auto *a = new od::AttachmentItem;
    a->url = "u";
    a->attachmentFormat = 4;
    list.appendRaw(nullptr);
    list.appendChild(a);
    std::unique_ptr<od::Attachment> copy(list.clone());
    ASSERT_EQ(copy->childCount(), 1);
    EXPECT_EQ(static_cast<od::AttachmentItem *>(copy->childAt(0))->attachmentFormat, 4);

    od::Document typed;
    typed.rootNode.reset(new od::MultiPage);
    typed.setDataDescribeType(5);
    EXPECT_TRUE(typed.rootNode);
    typed.setDataDescribeType(1);
    EXPECT_FALSE(typed.rootNode);
    typed.rootNode.reset(new od::MultiPage);
    typed.setDataDescribeType(1);
    EXPECT_TRUE(typed.rootNode);
}

TEST(BeautifyTree, SpanShapeReferences)
{
    bd::Text text;
    text.shapeGuid = "own";
    text.shapeGuids = QStringList{"g1", "g2"};
    QJsonObject o = write(text);
    EXPECT_FALSE(o.contains("shape_guid"));
    EXPECT_EQ(o.value("shape_guids").toArray().size(), 2);
    EXPECT_TRUE(o.contains("ignore_matched"));
    EXPECT_FALSE(o.contains("copy_user_textbox"));
    text.shapeGuids.clear();
    text.copyUserTextbox = true;
    o = write(text);
    EXPECT_EQ(o.value("shape_guid").toString(), "own");
    EXPECT_TRUE(o.value("copy_user_textbox").toBool());

    bd::Text read;
    read.fromJson(parse(R"({"text":"t","shape_guids":["a",3,"b"],"children":[]})"));
    EXPECT_EQ(read.shapeGuids, (QStringList{"a", "b"}));

    bd::OutLine outline;
    outline.shapeGuids = QStringList{"s"};
    outline.attachmentId = "att";
    auto *leaf = new bd::OutLine;
    leaf->nodeText = "x";
    leaf->shapeGuids = QStringList{"leaf"};
    outline.appendChild(leaf);
    o = write(outline);
    EXPECT_TRUE(o.contains("shape_guids"));
    EXPECT_FALSE(o.contains("attachment_id"));
    std::unique_ptr<bd::TreeNodeBase> back(bd::TreeNodeBase::createChildByType(o));
    ASSERT_TRUE(back);
    auto *root = static_cast<bd::OutLine *>(back.get());
    EXPECT_EQ(root->shapeGuids, QStringList{"s"});
    EXPECT_TRUE(root->attachmentId.isEmpty());
    EXPECT_TRUE(static_cast<bd::OutLine *>(root->childAt(0))->shapeGuids.isEmpty());

    bd::Diagram diagram;
    diagram.diagramAttribute->shapeGuid = "dg";
    diagram.diagramAttribute->attachmentId = "da";
    o = write(diagram);
    bd::Diagram diagramBack;
    diagramBack.fromJson(o);
    EXPECT_EQ(diagramBack.diagramAttribute->shapeGuid, "dg");
    EXPECT_EQ(diagramBack.diagramAttribute->attachmentId, "da");
}

TEST(BeautifyTree, ExtraPictureKinds)
{
    const char *json = R"({"children":[{"node_type":"nt_bg_picture"},{"node_type":"nt_content_ornament"},
        {"node_type":"nt_ole"},{"node_type":"nt_qrcode"},{"node_type":"nt_video"},{"node_type":"nt_audio"},
        {"node_type":"nt_webpage"}]})";
    bd::DiagramItem item;
    EXPECT_TRUE(item.fromJson(parse(json)));
    ASSERT_EQ(item.childCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(item.childAt(i)->nodeType(), 215 + i);
    EXPECT_EQ(write(*item.childAt(4)).value("node_type").toString(), "nt_video");

    od::DiagramItem outlineItem;
    EXPECT_FALSE(outlineItem.fromJson(parse(json)));
    EXPECT_EQ(outlineItem.childCount(), 0);
}

TEST(BeautifyTree, RootRoundTrips)
{
    bd::Root root;
    ASSERT_TRUE(root.fromJson(parse(kFullDocument)));
    const QJsonObject first = write(root);
    bd::Root again;
    ASSERT_TRUE(again.fromJson(first));
    EXPECT_EQ(write(again), first);
}

TEST(OutlineTree, PictureEditionRule)
{
    od::Picture picture;
    picture.autoGeneratePicture = true;
    bd::Picture beautify;
    EXPECT_TRUE(write(picture).value("auto_generate_picture").toBool());
    vrx::hostconfig::setValue("VOVARIvaredavOdi", "version", "vu");
    // Special edition without the online parameter: false whatever the flag.
    EXPECT_FALSE(write(picture).value("auto_generate_picture").toBool());
    vrx::onlineparams::control::setParam("pc_yex_ai", "generate_picture", "on");
    EXPECT_TRUE(write(picture).value("auto_generate_picture").toBool());
    // The beautify family asks its own group.
    EXPECT_FALSE(write(beautify).value("auto_generate_picture").toBool());
    vrx::hostconfig::setValue("YEXBeautify", "version", "vu");
    EXPECT_TRUE(write(beautify).value("auto_generate_picture").toBool());
    vrx::onlineparams::control::setParam("pc_yex_ai", "generate_picture", QVariant(QVariant::String));
    EXPECT_FALSE(write(beautify).value("auto_generate_picture").toBool());
}
