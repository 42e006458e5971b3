#include "core/records/knavimodecisionpanel.h"

#include <QHash>
#include <QJsonArray>

namespace {
// The panels are handed to the assistant panel as variant maps: they are
// built as such, not as JSON objects turned into maps afterwards.
void putIfNotEmpty(QVariantMap &o, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        o.insert(key, value);
}

// What a node or a button shows and the action it stands for.
void putLabel(QVariantMap &o, const QString &text, const QString &icon, const QString &actionKey)
{
    putIfNotEmpty(o, QStringLiteral("text"), text);
    putIfNotEmpty(o, QStringLiteral("icon"), icon);
    putIfNotEmpty(o, QStringLiteral("action_key"), actionKey);
}

template <class Node> void putNodes(QVariantMap &o, const QString &key, const QList<Node> &nodes)
{
    QVariantList list;
    for (const Node &node : nodes) {
        QVariantMap map = node.toVariantMap();
        if (!map.isEmpty())
            list.append(QVariant(std::move(map)));
    }
    if (!list.isEmpty())
        o.insert(key, list);
}

template <class Node> void putChildren(QVariantMap &o, const QList<Node> &children)
{
    putNodes(o, QStringLiteral("child_nodes"), children);
}

void putCustomButtons(QVariantMap &o, const QList<KCustomButtonNode> &buttons)
{
    putNodes(o, QStringLiteral("custom_buttons"), buttons);
}

void putChoice(QVariantMap &o, const QString &key, const KDecisionAction &action, const KDecisionActionNode &node)
{
    if (!action.text.isEmpty())
        o.insert(key, action.toVariantMap());
    QVariantMap nodeMap = node.toVariantMap();
    if (!nodeMap.isEmpty())
        o.insert(key, std::move(nodeMap));
}

int lookup(const QHash<QString, int> &table, const QString &name)
{
    return table.value(name, -1);
}
} // namespace

QVariant bubbleTextValue(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

QVariantMap KDecisionAction::toVariantMap() const
{
    QVariantMap o;
    o.insert(QStringLiteral("icon"), bubbleTextValue(icon));
    o.insert(QStringLiteral("text"), bubbleTextValue(text));
    return o;
}

QVariantMap KDecisionActionNode::toVariantMap() const
{
    QVariantMap o;
    putLabel(o, text, icon, actionKey);
    putIfNotEmpty(o, QStringLiteral("attrs"), attrs);
    putChildren(o, childNodes);
    return o;
}

QVariantMap KCustomButtonNode::toVariantMap() const
{
    QVariantMap o;
    putLabel(o, text, icon, actionKey);
    putIfNotEmpty(o, QStringLiteral("action_tips"), actionTips);
    putIfNotEmpty(o, QStringLiteral("attrs"), attrs);
    o.insert(QStringLiteral("side"), bubbleTextValue(side));
    o.insert(QStringLiteral("style_type"), bubbleTextValue(styleType));
    o.insert(QStringLiteral("keep_panel"), keepPanel);
    putChildren(o, childNodes);
    return o;
}

QVariantMap KDecisionPanel::toVariantMap() const
{
    QVariantMap o;
    putChoice(o, QStringLiteral("positive"), positiveAction, positiveNode);
    putChoice(o, QStringLiteral("negative"), negativeAction, negativeNode);
    putCustomButtons(o, customButtons);
    return o;
}

QJsonObject KDecisionPanel::toJson() const
{
    return QJsonObject::fromVariantMap(toVariantMap());
}

QVariantMap KProcessDecisionPanel::toVariantMap() const
{
    QVariantMap o;
    putChoice(o, QStringLiteral("positive"), positiveAction, positiveNode);
    putChoice(o, QStringLiteral("negative"), negativeAction, negativeNode);
    if (!abortAction.text.isEmpty())
        o.insert(QStringLiteral("abort"), abortAction.toVariantMap());
    return o;
}

QJsonObject KProcessDecisionPanel::toJson() const
{
    return QJsonObject::fromVariantMap(toVariantMap());
}

QVariantMap KNonDecisionPanel::toVariantMap() const
{
    QVariantMap o;
    putCustomButtons(o, customButtons);
    o.insert(QStringLiteral("always_in_bottom"), alwaysInBottom);
    return o;
}

QJsonObject KNonDecisionPanel::toJson() const
{
    return QJsonObject::fromVariantMap(toVariantMap());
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
