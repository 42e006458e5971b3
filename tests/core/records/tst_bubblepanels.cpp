/*
 * Fills panel structs, hands them to a KNavimoReplyMsg and compares the bubble it writes with JSON
 * given as text. parse() makes the expected object and bubbleOf() takes the real one out of
 * reply_bubble, so a missing key fails as well as an extra one, while the order of keys doesn't
 * matter. Some tests call toJson() on a panel directly or look at the map form, whose value types
 * a JSON comparison can't show. The last test covers the lookup from event names to numbers.
 */
#include "core/records/knavimoreplymsg.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Text that isn't valid JSON gives a null document and so an empty object, without an error; a
// slip in an expected literal shows up as a comparison with {}.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QJsonObject bubbleOf(KNavimoReplyMsg &msg)
{
    return msg.toJson().value("reply_bubble").toObject();
}

TEST(BubblePanels, decisionPanelChoosesNodeOverAction)
{
    KDecisionPanel panel;
    // The third value must not reach the JSON; "positive" holds icon and text.
    panel.positiveAction = {QStringLiteral("ok.svg"), QStringLiteral("Keep"), QStringLiteral("never_written")};
    // Both the plain action and the node are filled for the negative side. The node wins:
    // "negative" holds action_key and child_nodes, and neither Discard nor no.svg appears.
    panel.negativeAction = {QStringLiteral("no.svg"), QStringLiteral("Discard"), QString()};
    panel.negativeNode.actionKey = QStringLiteral("discard");
    KDecisionActionNode child;
    child.text = QStringLiteral("sub");
    // The second child is a default node and is left out, so child_nodes has one entry.
    panel.negativeNode.childNodes = {child, KDecisionActionNode()};
    KCustomButtonNode button;
    button.text = QStringLiteral("More");
    button.keepPanel = true;
    panel.customButtons = {button};

    KNavimoReplyMsg msg;
    msg.setDecisionPanel(panel);
    msg.setNeedDecision(true);
    EXPECT_EQ(bubbleOf(msg), parse(R"({
        "need_decision": true,
        "decision_panel": {
            "positive": {"icon": "ok.svg", "text": "Keep"},
            "negative": {"action_key": "discard", "child_nodes": [{"text": "sub"}]},
            "custom_buttons": [{"text": "More", "side": "", "style_type": "", "keep_panel": true}]}})"));
}

// Panels made one after another each give their own object, also when a
// later one differs from an earlier one only deep inside (a child's text, a
// button's switch) and when an earlier one comes again.
TEST(BubblePanels, eachPanelGivesItsOwnObjectInAnyOrder)
{
    KDecisionPanel first;
    first.positiveAction.text = QStringLiteral("apply");
    KCustomButtonNode adjust;
    adjust.text = QStringLiteral("adjust");
    KCustomButtonNode child;
    child.text = QStringLiteral("bigger");
    adjust.childNodes = {child};
    first.customButtons = {adjust};
    // A copy must own its nested lists: changing the child's text here may not change first, which
    // is compared again after the other panels.
    KDecisionPanel deeper = first;
    deeper.customButtons[0].childNodes[0].text = QStringLiteral("smaller");
    KDecisionPanel kept = first;
    kept.customButtons[0].keepPanel = true;
    // Differs from first in a field that isn't written, so it must give exactly firstJson.
    KDecisionPanel withCode = first;
    withCode.positiveAction.functionCode = QStringLiteral("not_written");

    // Setting just the text of the positive action still writes an empty icon, while the unset
    // negative side gets no key.
    const QJsonObject firstJson = parse(R"({"positive": {"icon": "", "text": "apply"}, "custom_buttons": [
        {"text": "adjust", "side": "", "style_type": "", "keep_panel": false,
         "child_nodes": [{"text": "bigger", "side": "", "style_type": "", "keep_panel": false}]}]})");
    QJsonObject deeperJson = firstJson;
    QJsonObject keptJson = firstJson;
    {
        // Qt's JSON values are returned as copies, so the changed child has to be put back level
        // by level: into children, button, buttons and then deeperJson.
        QJsonArray buttons = firstJson.value("custom_buttons").toArray();
        QJsonObject button = buttons.at(0).toObject();
        QJsonArray children = button.value("child_nodes").toArray();
        QJsonObject childJson = children.at(0).toObject();
        childJson.insert("text", "smaller");
        children.replace(0, childJson);
        button.insert("child_nodes", children);
        buttons.replace(0, button);
        deeperJson.insert("custom_buttons", buttons);
        // Read afresh from firstJson, because button already carries "smaller" and keptJson must
        // keep "bigger".
        button = firstJson.value("custom_buttons").toArray().at(0).toObject();
        button.insert("keep_panel", true);
        keptJson.insert("custom_buttons", QJsonArray{button});
    }
    // first is written twice in a row and once more after others, so a result carried over from an
    // earlier call would show.
    EXPECT_EQ(first.toJson(), firstJson);
    EXPECT_EQ(first.toJson(), firstJson);
    EXPECT_EQ(deeper.toJson(), deeperJson);
    EXPECT_EQ(kept.toJson(), keptJson);
    EXPECT_EQ(first.toJson(), firstJson);
    EXPECT_EQ(withCode.toJson(), firstJson);
    EXPECT_EQ(KDecisionPanel().toJson(), QJsonObject());
}

TEST(BubblePanels, panelsWithNothingSet)
{
    struct Case
    {
        const char *name;
        std::function<void(KNavimoReplyMsg &)> set;
        const char *expected;
    };
    // Handing over an empty panel still writes its key: {} for the decision, process and
    // upper-screen ones, and always_in_bottom as false for the non-decision one.
    const Case cases[] = {
        {"decision", [](KNavimoReplyMsg &m) { m.setDecisionPanel(KDecisionPanel()); }, R"({"decision_panel": {}})"},
        {"process", [](KNavimoReplyMsg &m) { m.setProcessDecisionPanel(KProcessDecisionPanel()); },
         R"({"process_decision_panel": {}})"},
        {"nonDecision", [](KNavimoReplyMsg &m) { m.setNonDecisionPanel(KNonDecisionPanel()); },
         R"({"non_decision_panel": {"always_in_bottom": false}})"},
        {"upperScreen", [](KNavimoReplyMsg &m) { m.setUpperscreenInfo(KUpperScreenInfo()); },
         R"({"upperscreen_info": {}})"},
        {"customButton",
         [](KNavimoReplyMsg &m) {
             // A default button stays in the list, unlike a default child node. Its empty text
             // gets no key, but side, style_type and keep_panel do.
             KNonDecisionPanel p;
             p.customButtons = {KCustomButtonNode()};
             p.alwaysInBottom = true;
             m.setNonDecisionPanel(p);
         },
         R"({"non_decision_panel": {"always_in_bottom": true, "custom_buttons": [{"side": "", "style_type": "", "keep_panel": false}]}})"},
        {"createBubbleOff", [](KNavimoReplyMsg &m) { m.setNeedCreateBubble(false, QStringLiteral("k")); },
         R"({"need_create_bubble": false})"},
        {"createBubbleOn",
         [](KNavimoReplyMsg &m) {
             // The key is taken when the switch is on: the second call turns need_create_bubble to
             // false, ignores k2 and leaves k1 standing.
             m.setNeedCreateBubble(true, QStringLiteral("k1"));
             m.setNeedCreateBubble(false, QStringLiteral("k2"));
         },
         R"({"need_create_bubble": false, "create_bubble_key": "k1"})"},
    };
    for (const Case &c : cases) {
        KNavimoReplyMsg msg;
        c.set(msg);
        EXPECT_EQ(bubbleOf(msg), parse(c.expected)) << c.name;
    }
}

TEST(BubblePanels, processPanelAndUpperScreen)
{
    KProcessDecisionPanel panel;
    panel.positiveAction.text = QStringLiteral("Apply");
    panel.abortAction = {QStringLiteral("stop.svg"), QStringLiteral("Stop"), QStringLiteral("f")};
    KUpperScreenInfo info;
    info.bizData = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    info.extInfo = {{QStringLiteral("k"), 1}};
    KNavimoReplyMsg msg;
    msg.setProcessDecisionPanel(panel);
    msg.setUpperscreenInfo(info);
    EXPECT_EQ(bubbleOf(msg), parse(R"({
        "process_decision_panel": {"positive": {"icon": "", "text": "Apply"}, "abort": {"icon": "stop.svg", "text": "Stop"}},
        "upperscreen_info": {"biz_data": ["a", "b"], "ext_info": {"k": 1}}})"));
}

TEST(BubblePanels, switchesWriteTheirKeys)
{
    // True and false alternate from one switch to the next, so a setter that wrote its neighbour's
    // key would fail. A switch set to false is written as false, which differs from a missing key.
    KNavimoReplyMsg msg;
    msg.setBubbleId(QStringLiteral("b"));
    msg.setBubbleType(QStringLiteral("answer"));
    msg.setEnableFeedback(true);
    msg.setEnableInput(false);
    msg.setEnableInteractive(true);
    msg.setEnableUpperscreenShow(false);
    msg.setNeedNonDecision(true);
    msg.setNeedProcessDecision(false);
    msg.setNeedRetryButton(true);
    msg.setNeedStopButton(false);
    EXPECT_EQ(bubbleOf(msg), parse(R"({"bubble_id": "b", "bubble_type": "answer", "enable_feedback": true,
        "enable_input": false, "enable_interactive": true, "enable_upperscreen_show": false,
        "need_non_decision": true, "need_process_decision": false, "need_retry_button": true,
        "need_stop_button": false})"));
}

// The graphic bubble's data holds what its JSON object gives back: texts
// never null, the column as a 64-bit integer, the pictures' own data with
// JSON's number types.
TEST(BubblePanels, graphicBubbleHoldsWhatJsonGivesBack)
{
    KGraphicBubble graphic;
    graphic.title = QStringLiteral("Pick one");
    graphic.column = 3;
    KGraphicImage image;
    image.id = QStringLiteral("1");
    image.originMetaData = {{QStringLiteral("w"), 640}, {QStringLiteral("tags"), QStringList{QStringLiteral("a")}}};
    // The default image keeps its place in the list, with empty texts and an empty
    // origin_meta_data.
    graphic.images = {image, KGraphicImage()};
    KNavimoReplyMsg msg;
    msg.setGraphicBubble(graphic);
    const QJsonObject expected = parse(R"({"title": "Pick one", "content": "", "default_selected_id": "",
        "column": 3, "mode": "", "images": [{"id": "1", "src": "", "origin_meta_data": {"w": 640, "tags": ["a"]}},
        {"id": "", "src": "", "origin_meta_data": {}}]})");
    // The literal leaves mode empty; the name is put in from imageModeName(0), the mode expected
    // of a bubble whose mode wasn't set.
    QJsonObject withMode = expected;
    withMode.insert("mode", imageModeName(0));
    EXPECT_EQ(bubbleOf(msg).value("bubble_data").toObject(), withMode);
    EXPECT_EQ(graphic.toJson(), withMode);
    const QVariantMap data = msg.toVariantMap().value("reply_bubble").toMap().value("bubble_data").toMap();
    EXPECT_EQ(data.value("column").userType(), QMetaType::LongLong);
    // Null and empty QStrings compare equal, so null has to be tested for by itself.
    EXPECT_FALSE(data.value("content").toString().isNull());
    const QVariantList images = data.value("images").toList();
    ASSERT_EQ(images.size(), 2);
    const QVariantMap meta = images.at(0).toMap().value("origin_meta_data").toMap();
    // 640 went in as an int and comes out as a 64-bit integer, and the QStringList comes out as a
    // QVariantList.
    EXPECT_EQ(meta.value("w").userType(), QMetaType::LongLong);
    EXPECT_EQ(meta.value("tags").userType(), QMetaType::QVariantList);
    EXPECT_FALSE(images.at(1).toMap().value("src").toString().isNull());
}

TEST(BubblePanels, eventNameTables)
{
    // Names match case-sensitively, and an unknown or empty one gives -1.
    const std::pair<const char *, int> bubbleEvents[] = {
        {"decision", 0}, {"custom_decision", 1}, {"retry", 8}, {"non_decision", 9},
        {"zelk_insight_regenerate", 16}, {"context_menu", 17}, {"Decision", -1}, {"", -1}};
    for (const auto &e : bubbleEvents)
        EXPECT_EQ(bubbleEventTypeFromName(QString::fromUtf8(e.first)), e.second) << e.first;
    // Numbered apart from the bubble events: 16 is ai_redirect here but zelk_insight_regenerate
    // above.
    const std::pair<const char *, int> panelEvents[] = {
        {"stop_bubble", 0}, {"account_changed", 4}, {"preset_menu_change", 6}, {"ai_redirect", 16},
        {"get_cot_status", 22}, {"Stop_bubble", -1}, {"unknown", -1}};
    for (const auto &e : panelEvents)
        EXPECT_EQ(panelEventTypeFromName(QString::fromUtf8(e.first)), e.second) << e.first;

    const QVariantMap event{{QStringLiteral("action_key"), QStringLiteral("apply")}};
    EXPECT_EQ(bubbleEventActionKey(event), QStringLiteral("apply"));
    EXPECT_EQ(bubbleEventKey(event), QString());
}
} // namespace
