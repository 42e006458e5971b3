/*
 * Checks how a reply message turns the kind of a bubble and its data into the JSON under
 * "reply_bubble", and how the kind is read back from there. The tests fill a content record or
 * call a setter, turn the whole message into JSON and compare that one object with an expected
 * literal. Since whole objects are compared, a key too many fails just as a missing one does,
 * while the order of keys does not matter. No server or event loop is needed, and the tests share
 * no state.
 */
#include "core/records/knavimoreplymsg.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {
// Text that does not parse gives an empty object and no error, so a typing slip in an expected
// literal shows up as a failed comparison with {}.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Gives an empty object if the message has no bubble.
QJsonObject bubbleOf(KNavimoReplyMsg &msg)
{
    return msg.toJson().value("reply_bubble").toObject();
}

TEST(BubbleContent, templateNamesReadBack)
{
    // Writing and reading are not symmetrical. Numbers 11 to 16 have a name that is written out,
    // but that name reads back as -1: 12 is written as "question_answer" and returns -1. Numbers
    // without a name, such as 10, 18 and -1, are written as "templateUnknown".
    struct Case { int number; const char *name; int readBack; };
    const Case cases[] = {
        {0, "text", 0}, {1, "image", 1}, {2, "graphic", 2}, {3, "link_text", 3}, {4, "article", 4},
        {5, "list_view", 5}, {6, "rich_list_view", 6}, {7, "suggest_question", 7}, {8, "retry", 8},
        {9, "loading", 9}, {10, "templateUnknown", -1}, {11, "insight_analysis", -1},
        {12, "question_answer", -1}, {13, "zelk_insight_conclusion", -1}, {14, "insight_recommend", -1},
        {15, "zelk_insight_scanning", -1}, {16, "zelk_insight_edit_industry", -1}, {17, "markdown", 17},
        {18, "templateUnknown", -1}, {-1, "templateUnknown", -1}};
    for (const Case &c : cases) {
        KNavimoReplyMsg msg;
        msg.setBubbleTemplate(c.number);
        EXPECT_EQ(bubbleOf(msg).value("template").toString(), QString::fromUtf8(c.name)) << c.number;
        EXPECT_EQ(msg.bubbleTemplate(), c.readBack) << c.number;
    }
    // Names are matched without regard to case, and an empty name gives -1, the same value as an
    // unknown one.
    EXPECT_EQ(bubbleTemplateFromName(QStringLiteral("MARKDOWN")), 17);
    EXPECT_EQ(bubbleTemplateFromName(QStringLiteral("Retry")), 8);
    EXPECT_EQ(bubbleTemplateFromName(QString()), -1);
    // A message built from the panel's JSON goes by the same rule, so "RETRY" is read as 8.
    KNavimoReplyMsg fromPanel(parse(R"({"reply_bubble": {"template": "RETRY"}})"));
    EXPECT_EQ(fromPanel.bubbleTemplate(), 8);
}

TEST(BubbleContent, imageModes)
{
    EXPECT_EQ(imageModeName(0), QStringLiteral("default"));
    EXPECT_EQ(imageModeName(1), QStringLiteral("overflow_clipping"));
    EXPECT_EQ(imageModeName(2), QStringLiteral("proportional_scaling"));
    EXPECT_EQ(imageModeName(3), QStringLiteral("fixed_size"));
    // A number outside 0 to 3 gives an empty name, not "default".
    EXPECT_EQ(imageModeName(7), QString());
}

TEST(BubbleContent, eachKindWritesItsBubbleData)
{
    KBubbleContent graphic;
    graphic.kind = BubbleTemplateGraphic;
    graphic.graphic.title = QStringLiteral("T");
    // Mode 7 has no name, so "mode" is expected as an empty string. The column is not set here,
    // and its key is then left out altogether, while the other unset fields are written as empty
    // values.
    graphic.graphic.mode = 7;
    // Copied before the column and images are set, so the plain graphic stays without them and
    // both forms can be compared.
    KBubbleContent graphicWithImages = graphic;
    graphicWithImages.graphic.column = 2;
    graphicWithImages.graphic.mode = 2;
    graphicWithImages.graphic.defaultSelectedId = QStringLiteral("i1");
    graphicWithImages.graphic.images = {{QStringLiteral("i1"), QStringLiteral("a.png"), {{QStringLiteral("w"), 3}}}};
    KBubbleContent link;
    link.kind = BubbleTemplateLinkText;
    link.linkText.content = QStringLiteral("see here");
    // The two numbers are the start and the length of the link, counted from 0: in "see here" the
    // h is at index 4 and the word is 4 characters long, so the link covers "here".
    link.linkText.linkAreas = {{QStringLiteral("k"), 4, 4, {}, QStringLiteral("s"), QString()}};
    KBubbleContent article;
    article.kind = BubbleTemplateArticle;
    article.article = {QStringLiteral("t"), QStringLiteral("c")};
    KBubbleContent list;
    list.kind = BubbleTemplateListView;
    list.listView.title = QStringLiteral("L");
    list.listView.list = {{QStringLiteral("1"), QStringLiteral("one"), {}}};
    KBubbleContent markdown;
    markdown.kind = BubbleTemplateMarkdown;
    markdown.markdown.content = QStringLiteral("# h");
    // The kind is left unset: a new content record is a text bubble.
    KBubbleContent text;
    text.text = QStringLiteral("plain");
    KBubbleContent image;
    image.kind = BubbleTemplateImage;
    image.image = QStringLiteral("pic.png");
    KBubbleContent retry;
    retry.kind = BubbleTemplateRetry;
    retry.retryText = QStringLiteral("again");
    KBubbleContent loading;
    loading.kind = BubbleTemplateLoading;
    loading.loadingText = QStringLiteral("wait");

    struct Case { const char *name; KBubbleContent content; const char *expected; };
    const Case cases[] = {
        {"text", text, R"({"template": "text", "bubble_data": "plain"})"},
        {"image", image, R"({"template": "image", "bubble_data": "pic.png"})"},
        {"retry", retry, R"({"template": "retry", "bubble_data": "again"})"},
        {"loading", loading, R"({"template": "loading", "bubble_data": "wait"})"},
        {"graphic", graphic, R"({"template": "graphic", "bubble_data": {"title": "T", "content": "",
            "default_selected_id": "", "mode": "", "images": []}})"},
        {"graphicImages", graphicWithImages, R"({"template": "graphic", "bubble_data": {"title": "T", "content": "",
            "default_selected_id": "i1", "column": 2, "mode": "proportional_scaling",
            "images": [{"id": "i1", "src": "a.png", "origin_meta_data": {"w": 3}}]}})"},
        {"linkText", link, R"({"template": "link_text", "bubble_data": {"content": "see here", "linkArea": [
            {"key": "k", "idx": 4, "length": 4, "origin_meta_data": {}, "style_type": "s", "extra_style": ""}]}})"},
        {"article", article, R"({"template": "article", "bubble_data": {"title": "t", "content": "c"}})"},
        {"listView", list, R"({"template": "list_view", "bubble_data": {"title": "L", "title_icon": "",
            "list": [{"key": "1", "content": "one", "origin_meta_data": {}}]}})"},
        {"markdown", markdown, R"({"template": "markdown", "bubble_data": {"content": "# h", "refs": []}})"},
    };
    for (const Case &c : cases) {
        KNavimoReplyMsg msg;
        msg.setBubbleContent(c.content);
        EXPECT_EQ(bubbleOf(msg), parse(c.expected)) << c.name;
        // The kind has to survive the way through its name. All the kinds used here have names
        // that read back.
        EXPECT_EQ(msg.bubbleTemplate(), c.content.kind) << c.name;
    }
}

// A suggest_question bubble brings no data of its own. Setting it changes the template but leaves
// "bubble_data" as the earlier text, so a message that is used again still carries its old data.
TEST(BubbleContent, kindsWithoutDataKeepTheEarlierData)
{
    KNavimoReplyMsg msg;
    msg.setTextBubble(QStringLiteral("earlier"));
    KBubbleContent suggest;
    suggest.kind = BubbleTemplateSuggestQuestion;
    msg.setBubbleContent(suggest);
    EXPECT_EQ(bubbleOf(msg), parse(R"({"template": "suggest_question", "bubble_data": "earlier"})"));
    EXPECT_EQ(msg.bubbleTemplate(), int(BubbleTemplateSuggestQuestion));
}

TEST(BubbleContent, richListView)
{
    KRichListViewBubble rich;
    // The title is left unset and is still written, as an empty string.
    rich.mainTitle = QStringLiteral("M");
    // The values are given by position, in the order key, subtitle, content, icon and meta data.
    // The first four are strings, so swapping two of them would compile and only show up in the
    // JSON.
    rich.list = {{QStringLiteral("k"), QStringLiteral("s"), QStringLiteral("c"), QStringLiteral("i"), {}}};
    rich.listBottomButtons = {{QStringLiteral("b"), QStringLiteral("Go"), QStringLiteral("on"), QString(), true}};
    KNavimoReplyMsg msg;
    msg.setRichListViewBubble(rich);
    EXPECT_EQ(bubbleOf(msg), parse(R"({"template": "rich_list_view", "bubble_data": {"main_title": "M", "title": "",
        "list": [{"key": "k", "sub_title": "s", "content": "c", "icon": "i", "origin_meta_data": {}}],
        "list_bottom_buttons": [{"key": "b", "button_text": "Go", "status": "on", "icon": "", "keepInHistory": true}]}})"));
    EXPECT_EQ(msg.bubbleTemplate(), int(BubbleTemplateRichListView));
}
} // namespace
