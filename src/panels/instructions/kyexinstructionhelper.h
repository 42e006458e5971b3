#pragma once
// The instruction helper: the preset instructions by id, the user's collected
// instructions, the debounced instruction search of the instruction service,
// and the readers of instruction JSON.
#include "panels/instructions/kyexinstructiondata.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVector>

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

// The instruction helper starts on its first use: it reads the preset ids
// (remote item "instruction_id" of project 54297, else the default list),
// asks for the user's collected instructions when the collection is visible
// (again at each account change) and asks for the presets.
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
    // Signed, enciphered POST of "/api/v2/instruction/manager/list"; the
    // reply comes as sigUpdateCollectInstruction (empty on failures).
    void doRequestUpdateCollectInstruction();
    // Signed, enciphered POST of "/api/v2/instruction/details" for the ids
    // (nothing without ids); a good reply is merged and signalled.
    void doRequestInitPresetInstruction(const QVector<QString> &ids);

    // The preset instructions by id (ascending). An empty map with no preset
    // request running first sends one (sigInstructionRequestSuccess tells
    // when it was merged).
    const QMap<QString, InstructionData> &presetInstructions();
    bool isRequestRunning() const { return m_requestRunning; }
    // A search waits for the keyword to settle before it is sent.
    bool isSearchWaiting() const { return m_searchTimer.isActive(); }
    QVector<QString> presetIds() const { return m_presetIds; }
    // Reads every element and inserts it under its id (replacing one of the same id).
    const QMap<QString, InstructionData> &mergePresetInstructions(const QJsonArray &instructions);

    // The text objects of item_content markup: "label" for plain text,
    // "[!X]" "dynamic_selection", "[(P)M{a,b}]" "select" (M "单选") or
    // "select_checkbox", "[X]" / "[P#T]" "text". Reading stops at an
    // unterminated part; what stood before it is kept.
    static QJsonArray parseInstructionContent(const QString &itemContent);
    static InstructionData parseInstructionItem(const QJsonObject &item);

public slots:
    void initPresetInstruction(QNetworkReply::NetworkError error, const QJsonObject &reply);
    void onUpdateCollectInstruction(QNetworkReply::NetworkError error, const QJsonObject &reply);

signals:
    void sigInstructionRequestSuccess();
    void sigUpdateCollectInstruction(const QList<InstructionData> &list);

private:
    KYexInstructionHelper();
    void loadPresetInstructionIds();
    void sendSearchRequest();
    void dropRelay();

    QMap<QString, InstructionData> m_preset;
    QVector<QString> m_presetIds;
    bool m_requestRunning = false;
    QPointer<QObject> m_searchReceiver;
    QString m_pendingKeyword;
    QString m_lastKeyword;
    QString m_searchSlot;
    QTimer m_searchTimer;
    QPointer<KYexInstructionSearchRelay> m_relay;
};
