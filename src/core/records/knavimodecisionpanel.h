#pragma once
// The decision panels, button records and upper-screen information of a
// reply bubble, with the name tables of the events that the assistant panel
// sends back about bubbles and about itself. toVariantMap() gives what a
// reply bubble holds; toJson() the same as a JSON object.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

struct KDecisionAction
{
    QString icon;
    QString text;
    QString functionCode; // kept for the feature; never written to the panel
    QVariantMap toVariantMap() const;
};

struct KDecisionActionNode
{
    QString text;
    QString icon;
    QString actionKey;
    QString attrs;
    QList<KDecisionActionNode> childNodes;
    QVariantMap toVariantMap() const;
};

struct KCustomButtonNode
{
    bool keepPanel = false;
    QString text;
    QString icon;
    QString actionKey;
    QString actionTips;
    QString attrs;
    QList<KCustomButtonNode> childNodes;
    QString side;
    QString styleType;
    QVariantMap toVariantMap() const;
};

struct KDecisionPanel
{
    KDecisionAction positiveAction;
    KDecisionAction negativeAction;
    KDecisionActionNode positiveNode;
    KDecisionActionNode negativeNode;
    QList<KCustomButtonNode> customButtons;
    QVariantMap toVariantMap() const;
    QJsonObject toJson() const;
};

struct KProcessDecisionPanel
{
    KDecisionAction positiveAction;
    KDecisionAction negativeAction;
    KDecisionActionNode positiveNode;
    KDecisionActionNode negativeNode;
    KDecisionAction abortAction;
    QVariantMap toVariantMap() const;
    QJsonObject toJson() const;
};

struct KNonDecisionPanel
{
    QList<KCustomButtonNode> customButtons;
    bool alwaysInBottom = false;
    QVariantMap toVariantMap() const;
    QJsonObject toJson() const;
};

struct KUpperScreenInfo
{
    QStringList bizData;
    QVariantMap extInfo;
    QJsonObject toJson() const;
};

// A text as a JSON object gives it back in a map: never a null text.
QVariant bubbleTextValue(const QString &text);

// Bubble events: "decision" 0 ... "context_menu" 17; -1 for other names.
int bubbleEventTypeFromName(const QString &name);
// Panel events: "stop_bubble" 0 ... "get_cot_status" 22 (no 5); -1 for others.
int panelEventTypeFromName(const QString &name);
// The event's "action_key" and "key" as text (empty when absent).
QString bubbleEventActionKey(const QVariantMap &event);
QString bubbleEventKey(const QVariantMap &event);
