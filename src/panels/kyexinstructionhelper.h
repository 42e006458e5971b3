#pragma once
// The instruction helper as the instruction centre uses it: the preset and
// collected instruction lists, the delayed instruction search, and the
// readers of instruction JSON.
#include "panels/kyexinstructiondata.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class KYexInstructionHelper : public QObject
{
    Q_OBJECT
public:
    static KYexInstructionHelper *instance();

    // With a receiver and two non-empty texts: remembers them and restarts a
    // 300 ms timer, after which the search runs when the keyword changed; the
    // receiver's slot gets (QString keyword, QList<InstructionData> results).
    void searchInstruction(QObject *receiver, const QString &keyword, const QString &slotName);
    void cancelSearchInstruction(QObject *receiver);
    void doRequestUpdateCollectInstruction();
    QJsonArray parseInstructionContent(const QString &itemContent) const;
    QList<InstructionData> presetInstructions();
    InstructionData parseInstructionItem(const QJsonObject &item) const;

    // The lists the helper holds (filled by the instruction service).
    void setPresetInstructions(const QList<InstructionData> &list);
    void setCollectedInstructions(const QList<InstructionData> &list);

signals:
    void sigInstructionRequestSuccess();
    void sigUpdateCollectInstruction(const QList<InstructionData> &list);

private:
    KYexInstructionHelper();
    void onSearchTimeout();

    QList<InstructionData> m_preset;
    QList<InstructionData> m_collected;
    QPointer<QObject> m_searchReceiver;
    QString m_searchKeyword;
    QString m_lastKeyword;
    QString m_searchSlot;
    QTimer m_searchTimer;
};

Q_DECLARE_METATYPE(InstructionData)
