#pragma once
// The instruction helper: the preset instructions by id, the user's collected
// instructions, the debounced instruction search of the instruction service,
// and the readers of instruction JSON.
#include "panels/kyexinstructiondata.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

// Carries one search reply to its receiver; deleting it drops the reply.
class KYexInstructionSearchRelay : public QObject
{
    Q_OBJECT
public:
    KYexInstructionSearchRelay(QObject *receiver, const QString &slotName, QObject *parent);
    // Forgets the receiver and goes away (also safe inside its own reply).
    void drop();
public slots:
    void onReply(QNetworkReply::NetworkError error, const QJsonObject &reply);

private:
    QPointer<QObject> m_receiver;
    QByteArray m_slot;
};

class KYexInstructionHelper : public QObject
{
    Q_OBJECT
public:
    static KYexInstructionHelper *instance();

    // With a receiver and two non-empty texts: remembers them and restarts a
    // 300 ms timer, after which a signed GET of "/api/v2/instruction/search"
    // goes out when the keyword differs from the last one sent; the
    // receiver's slot gets (QNetworkReply::NetworkError, QJsonObject reply).
    void searchInstruction(QObject *receiver, const QString &keyword, const QString &slotName);
    // Drops the receiver's pending or running search (no reply reaches it)
    // and forgets the last keyword.
    void cancelSearchInstruction(QObject *receiver);
    void doRequestUpdateCollectInstruction();

    // The preset instructions by id (ascending).
    const QMap<QString, InstructionData> &presetInstructions() const { return m_preset; }
    // Reads every element and inserts it under its id (replacing one of the same id).
    const QMap<QString, InstructionData> &mergePresetInstructions(const QJsonArray &instructions);
    void setCollectedInstructions(const QList<InstructionData> &list);

    static QJsonArray parseInstructionContent(const QString &itemContent);
    static InstructionData parseInstructionItem(const QJsonObject &item);

signals:
    void sigInstructionRequestSuccess();
    void sigUpdateCollectInstruction(const QList<InstructionData> &list);

private:
    KYexInstructionHelper();
    void sendSearchRequest();
    void dropRelay();

    QMap<QString, InstructionData> m_preset;
    QList<InstructionData> m_collected;
    QPointer<QObject> m_searchReceiver;
    QString m_pendingKeyword;
    QString m_lastKeyword;
    QString m_searchSlot;
    QTimer m_searchTimer;
    QPointer<KYexInstructionSearchRelay> m_relay;
};
