#include "core/records/knavimodecisionpanel.h"

#include <QHash>
#include <QJsonArray>

namespace {
void putIfNotEmpty(QJsonObject &o, const char *key, const QString &value)
{
    if (!value.isEmpty())
        o.insert(QLatin1String(key), value);
}

template <class Node> void putChildren(QJsonObject &o, const QList<Node> &children)
{
    QJsonArray array;
    for (const Node &child : children) {
        const QJsonObject json = child.toJson();
        if (!json.isEmpty())
            array.append(json);
    }
    if (!array.isEmpty())
        o.insert(QLatin1String("child_nodes"), array);
}

void putCustomButtons(QJsonObject &o, const QList<KCustomButtonNode> &buttons)
{
    if (buttons.isEmpty())
        return;
    QJsonArray array;
    for (const KCustomButtonNode &button : buttons) {
        const QJsonObject json = button.toJson();
        if (!json.isEmpty())
            array.append(json);
    }
    if (!array.isEmpty())
        o.insert(QLatin1String("custom_buttons"), array);
}

void putChoice(QJsonObject &o, const char *key, const KDecisionAction &action, const KDecisionActionNode &node)
{
    if (!action.text.isEmpty())
        o.insert(QLatin1String(key), action.toJson());
    const QJsonObject nodeJson = node.toJson();
    if (!nodeJson.isEmpty())
        o.insert(QLatin1String(key), nodeJson);
}

int lookup(const QHash<QString, int> &table, const QString &name)
{
    return table.value(name, -1);
}
} // namespace

QJsonObject KDecisionAction::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("icon"), icon);
    o.insert(QLatin1String("text"), text);
    return o;
}

QJsonObject KDecisionActionNode::toJson() const
{
    QJsonObject o;
    putIfNotEmpty(o, "text", text);
    putIfNotEmpty(o, "icon", icon);
    putIfNotEmpty(o, "action_key", actionKey);
    putIfNotEmpty(o, "attrs", attrs);
    putChildren(o, childNodes);
    return o;
}

QJsonObject KCustomButtonNode::toJson() const
{
    QJsonObject o;
    putIfNotEmpty(o, "text", text);
    putIfNotEmpty(o, "icon", icon);
    putIfNotEmpty(o, "action_key", actionKey);
    putIfNotEmpty(o, "action_tips", actionTips);
    putIfNotEmpty(o, "attrs", attrs);
    o.insert(QLatin1String("side"), side);
    o.insert(QLatin1String("style_type"), styleType);
    o.insert(QLatin1String("keep_panel"), keepPanel);
    putChildren(o, childNodes);
    return o;
}

QJsonObject KDecisionPanel::toJson() const
{
    QJsonObject o;
    putChoice(o, "positive", positiveAction, positiveNode);
    putChoice(o, "negative", negativeAction, negativeNode);
    putCustomButtons(o, customButtons);
    return o;
}

QJsonObject KProcessDecisionPanel::toJson() const
{
    QJsonObject o;
    putChoice(o, "positive", positiveAction, positiveNode);
    putChoice(o, "negative", negativeAction, negativeNode);
    if (!abortAction.text.isEmpty())
        o.insert(QLatin1String("abort"), abortAction.toJson());
    return o;
}

QJsonObject KNonDecisionPanel::toJson() const
{
    QJsonObject o;
    putCustomButtons(o, customButtons);
    o.insert(QLatin1String("always_in_bottom"), alwaysInBottom);
    return o;
}

QJsonObject KUpperScreenInfo::toJson() const
{
    QJsonObject o;
    if (!bizData.isEmpty())
        o.insert(QLatin1String("biz_data"), QJsonArray::fromStringList(bizData));
    if (!extInfo.isEmpty())
        o.insert(QLatin1String("ext_info"), QJsonObject::fromVariantMap(extInfo));
    return o;
}

int bubbleEventTypeFromName(const QString &name)
{
    static const QHash<QString, int> table = {
        {QStringLiteral("decision"), 0},
        {QStringLiteral("custom_decision"), 1},
        {QStringLiteral("process_decision"), 2},
        {QStringLiteral("graphic_img"), 3},
        {QStringLiteral("link_text"), 4},
        {QStringLiteral("feedback"), 5},
        {QStringLiteral("list_view"), 6},
        {QStringLiteral("suggest_question"), 7},
        {QStringLiteral("retry"), 8},
        {QStringLiteral("non_decision"), 9},
        {QStringLiteral("homepage_guide"), 10},
        {QStringLiteral("input_preset_tag"), 11},
        {QStringLiteral("zelk_insight_recommend_question_click"), 12},
        {QStringLiteral("zelk_insight_scanning"), 13},
        {QStringLiteral("zelk_insight_conclusion"), 14},
        {QStringLiteral("zelk_insight_edit_industry"), 15},
        {QStringLiteral("zelk_insight_regenerate"), 16},
        {QStringLiteral("context_menu"), 17},
    };
    return lookup(table, name);
}

int panelEventTypeFromName(const QString &name)
{
    static const QHash<QString, int> table = {
        {QStringLiteral("stop_bubble"), 0},
        {QStringLiteral("ai_window_close"), 1},
        {QStringLiteral("doc_closed"), 2},
        {QStringLiteral("ai_function_disabled"), 3},
        {QStringLiteral("account_changed"), 4},
        {QStringLiteral("preset_menu_change"), 6},
        {QStringLiteral("ai_panel_usable"), 7},
        {QStringLiteral("bubble_operation"), 8},
        {QStringLiteral("input_value_change"), 9},
        {QStringLiteral("ai_close_zepaigcbox"), 10},
        {QStringLiteral("ai_redirect_instructioncenter"), 11},
        {QStringLiteral("ai_instruction_list_changed"), 12},
        {QStringLiteral("taskpanel_operation"), 13},
        {QStringLiteral("ai_navimo_reply_register_success"), 14},
        {QStringLiteral("ai_instruction_center_entry_click"), 15},
        {QStringLiteral("ai_redirect"), 16},
        {QStringLiteral("aigc_format_copy"), 17},
        {QStringLiteral("ai_router_redirect_result"), 18},
        {QStringLiteral("ai_globalentrypanel_click_pc"), 19},
        {QStringLiteral("ai_globalentrypanel_click_web"), 20},
        {QStringLiteral("update_cot_status"), 21},
        {QStringLiteral("get_cot_status"), 22},
    };
    return lookup(table, name);
}

QString bubbleEventActionKey(const QVariantMap &event)
{
    return event.value(QStringLiteral("action_key")).toString();
}

QString bubbleEventKey(const QVariantMap &event)
{
    return event.value(QStringLiteral("key")).toString();
}
