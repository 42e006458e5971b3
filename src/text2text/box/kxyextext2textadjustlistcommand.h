#pragma once
// The adjust menu of the text-to-text result: ready instructions (polish,
// expand, shorten, tone ...) as host commands, some grouped in sub-menus,
// built from the remote configuration's command groups or the shell's file.
// Choosing an entry emits the instruction map of an adjusted generation.
#include "panels/instructions/kyexinstructiondata.h"

#include "hoxel/kcommand.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

class KxYexText2TextAdjustListCommand : public KListCommand
{
    Q_OBJECT
public:
    KxYexText2TextAdjustListCommand(QObject *host, QObject *parent);
    ~KxYexText2TextAdjustListCommand() override;

    void update() override;
    KxYexText2TextAdjustListCommand *clone(QObject *host, QObject *parent) const override;
    QWidget *createExtendedWidget(QWidget *parent) override;
    void setShowNewlyAdded(bool show) { m_showNewlyAdded = show; }
    QList<KCommand *> buildAdjustMenu(qint64 projectId);
    // Builds the entries of the groups from the instruction table.
    QList<KCommand *> buildFromGroups(const QJsonArray &groups, const QMap<QString, InstructionData> &table,
                                      QObject *mainWindow, const QString &label);
    QString entryPositionLabel() const;
    QList<KCommand *> menuItems() const { return m_menuItems; }

signals:
    void startGenerate(const QVariantMap &params, bool flag = false);
    void sigContinueAsk();

private:
    bool m_loaded = false;
    int m_fillState = 0;
    QList<KCommand *> m_menuItems;
    bool m_showNewlyAdded = false;
};

class KxYexText2TextAdjustSubListCommand : public KListCommand
{
    Q_OBJECT
public:
    KxYexText2TextAdjustSubListCommand(QObject *host, QObject *parent);
    ~KxYexText2TextAdjustSubListCommand() override;
    QWidget *createExtendedWidget(QWidget *parent) override;
};

class KxYexText2TextAdjustMenuTriggerCommandBase : public KTriggerCommand
{
    Q_OBJECT
public:
    KxYexText2TextAdjustMenuTriggerCommandBase(QObject *host, QObject *parent);
    ~KxYexText2TextAdjustMenuTriggerCommandBase() override;
    void update() override;

    QVariantList textData;
    QString functionCode;
    QString entryPosition;
    int buttonType = 0;
    int addTextFramePolicy = 0;
    int completeButtonFeature = 0;
    bool send = false;
    bool isPresetCmd = false;
};

class KxYexText2TextAdjustMenuTriggerCommand : public KxYexText2TextAdjustMenuTriggerCommandBase
{
    Q_OBJECT
public:
    using KxYexText2TextAdjustMenuTriggerCommandBase::KxYexText2TextAdjustMenuTriggerCommandBase;
    // The instruction map of the entry.
    QVariantMap instructionMap() const;
    void trigger() override;

signals:
    void startGenerate(const QVariantMap &params, bool flag = false);
};
