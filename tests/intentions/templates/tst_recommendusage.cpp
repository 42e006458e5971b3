// The recommendations' own usage events: the event names by kind, the
// fields every event carries over the caller's, and the "klm" path.
#include "recommendtestkit.h"

#include "intentions/templates/recommend/kreciconintention.h"
#include "intentions/templates/recommend/krecpictureintention.h"

#include <QRegularExpression>

using namespace rectest;

// An empty module or element name is written as 0, an empty type leaves the brackets empty, and an
// empty position drops the parentheses altogether.
TEST(RecommendKlm, PathOfTheRecord)
{
    KRecommendEventInfo resource;
    resource.module_name = "resource_list";
    resource.element_name = "resource";
    resource.element_type = "resource";
    resource.element_position = "2,1";
    KRecommendEventInfo page;
    page.element_type = "page";
    const struct
    {
        KRecommendEventInfo info;
        const char *klm;
    } rows[] = {{KRecommendEventInfo(), "fenro_zepai.ai_piclibrary.0.0[]"},
                {resource, "fenro_zepai.ai_piclibrary.resource_list.resource[resource](2,1)"},
                {page, "fenro_zepai.ai_piclibrary.0.0[page]"}};
    for (const auto &row : rows)
        EXPECT_EQ(recommendKlmText(row.info), row.klm);
}

TEST_F(RecommendFixture, EventNamesAndTheFieldsOverTheCallers)
{
    // Words from the user add "language+" to the import way; without them it is plain "preset".
    const struct
    {
        const char *words;
        const char *importWay;
    } intentions[] = {{"", "preset"}, {"river delta", "language+preset"}};
    for (const auto &setup : intentions) {
        KRecIconIntention icon(QStringLiteral("ppt_icon"), navimo);
        // The request has to be handled before the events are reported, because keyword, inputword
        // and request_import_way are taken from it.
        icon.handleRequest(knavimo::KNavimoIpcResult(0, {{"msg_content", setup.words}, {"bubble_id", "B1"}}));
        // The kind number selects the suffix of the event name; 4 gives the bare name.
        const struct
        {
            int kind;
            const char *name;
        } kinds[] = {{0, "fenro_zepai_click"}, {1, "fenro_zepai_display"}, {2, "fenro_zepai_load"},
                     {3, "fenro_zepai_stay"}, {4, "fenro_zepai"}};
        for (const auto &k : kinds) {
            // Clearing here also drops whatever handleRequest() or the previous kind reported, so
            // exactly one event is left to check.
            kdatacollection::control::clear();
            KRecommendEventInfo info;
            info.element_type = "page";
            // The intention's own fields win over the caller's: element_type and func come back as
            // "page" and "fenro_zepai", while duration and icon_type pass through unchanged.
            icon.reportUsageEvent(k.kind, info, {{"element_type", "mine"}, {"func", "mine"}, {"duration", "12"}, {"icon_type", "x"}});
            const auto all = kdatacollection::control::events();
            ASSERT_EQ(all.size(), 1);
            EXPECT_EQ(all.first().name, k.name);
            EXPECT_EQ(all.first().flags, 0);
            const auto f = all.first().fields;
            EXPECT_EQ(f.value("element_type"), "page");
            EXPECT_EQ(f.value("func"), "fenro_zepai");
            EXPECT_EQ(f.value("duration"), "12");
            EXPECT_EQ(f.value("icon_type"), "x");
            EXPECT_EQ(f.value("klm"), "fenro_zepai.ai_piclibrary.0.0[page]");
            EXPECT_EQ(f.value("entry_id"), icon.entryId());
            EXPECT_EQ(f.value("track_id"), icon.trackId());
            EXPECT_EQ(f.value("search_type"), "zdsearch");
            EXPECT_EQ(f.value("func_version"), "2023.07");
            EXPECT_EQ(f.value("is_login"), "true");
            EXPECT_EQ(f.value("component"), "yex");
            EXPECT_EQ(f.value("first_entry"), "toolbar");
            // value() gives an empty string for a missing key too, so contains() is needed to show
            // that the field is sent and empty.
            EXPECT_TRUE(f.contains("second_func") && f.value("second_func").isEmpty());
            EXPECT_EQ(f.value("request_import_way"), setup.importWay);
            EXPECT_EQ(f.value("keyword"), setup.words);
            EXPECT_EQ(f.value("inputword"), setup.words);
            EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d [0-2]\\d:[0-5]\\d:[0-5]\\d$")
                            .match(f.value("event_time"))
                            .hasMatch())
                << f.value("event_time").toStdString();
        }
        // Ends the request begun by handleRequest() before icon goes out of scope and the next
        // round makes its own.
        icon.requestDestroy({});
    }
}

TEST_F(RecommendFixture, KindFieldsOfTheBubbles)
{
    KRecIconIntention icon(QStringLiteral("ppt_icon"), navimo);
    KRecPictureIntention picture(QStringLiteral("ppt_picture"), navimo);
    // A bubble with no recorded style counts as "all", whereas pictures add no fields of their
    // own.
    EXPECT_EQ(icon.eventFields("never-seen").value("icon_type"), "all");
    EXPECT_EQ(icon.firstCatName("any"), "icon");
    EXPECT_TRUE(picture.eventFields("B1").isEmpty());
    EXPECT_EQ(picture.firstCatName("never-seen"), "picture");
    // The style selects the suffix; an empty style, or one that belongs to the other kind such as
    // "linear" for pictures, gives an empty string.
    EXPECT_EQ(icon.requestSourceName("linear planarity"), "_xianmian");
    EXPECT_EQ(icon.requestSourceName(""), "");
    EXPECT_EQ(picture.requestSourceName("illustration"), "_chahua");
    EXPECT_EQ(picture.requestSourceName("linear"), "");
    // A style's value is a single string whose parts are joined by "@"; "all" has an empty value.
    EXPECT_EQ(icon.styleOptions().value("linear planarity").toString(), QString::fromUtf8("线面结合@单色@是"));
    EXPECT_EQ(icon.styleOptions().value("all").toString(), "");
    // The icon mode is 3 even for arbitrary text, while a picture's mode depends on the argument:
    // "1000" gives 2 and "10000" gives 1.
    EXPECT_EQ(icon.graphicMode("anything"), 3);
    EXPECT_EQ(picture.graphicMode("1000"), 2);
    EXPECT_EQ(picture.graphicMode("10000"), 1);
}

TEST_F(RecommendFixture, ButtonsOnlyWithStyles)
{
    KRecPictureIntention picture(QStringLiteral("ppt_picture"), navimo);
    QList<KCustomButtonNode> buttons;
    // An empty style map returns false and adds nothing, not even the change and more buttons, so
    // a caller must check the result before using the list.
    EXPECT_FALSE(picture.buildCustomButtons(QVariantMap(), buttons));
    EXPECT_TRUE(buttons.isEmpty());
    // The styles are given as b, a and come out as a, b, because the map sorts its keys; the map's
    // value becomes the child's attrs.
    EXPECT_TRUE(picture.buildCustomButtons({{"b", "2"}, {"a", "1"}}, buttons));
    ASSERT_EQ(buttons.size(), 3);
    ASSERT_EQ(buttons.first().childNodes.size(), 2);
    EXPECT_EQ(buttons.first().childNodes.first().actionKey, "a");
    EXPECT_EQ(buttons.first().childNodes.first().attrs, "1");
    // Covers the first button, one of its style children and the last button, so the shared look
    // is checked on both levels.
    for (const KCustomButtonNode &node : {buttons.at(0), buttons.at(0).childNodes.at(1), buttons.at(2)}) {
        EXPECT_FALSE(node.keepPanel);
        EXPECT_EQ(node.side, "left");
        EXPECT_EQ(node.styleType, "button");
        EXPECT_TRUE(node.icon.isEmpty() && node.actionTips.isEmpty());
    }
}
