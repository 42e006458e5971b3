#pragma once
// The message history of an assistant's chat session, asked of the host's
// assistant session service through the SDK's message-history channel, and
// the history answer split into its error, its plain data and one panel
// reply record per message.
#include "core/records/knavimoreplymsg.h"
#include "knavimosdk/knavimoipc.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class KNavimoClientModule;

class KNavimoMsgHistoryProxy : public QObject
{
public:
    explicit KNavimoMsgHistoryProxy(QObject *parent = nullptr);
    // Destroys the channel through the module, then the module.
    ~KNavimoMsgHistoryProxy() override;

    // Sends "getSessMsgHistory" with {"data", "source", "ext"}; the answer
    // reaches the receiver's slot by name with (QString taskId,
    // knavimo::KNavimoIpcResult). taskId is empty when there is no history
    // channel (the channel is asked for once per proxy).
    void getSessMsgHistory(QString &taskId, const QJsonObject &data, QObject *receiver, const QString &slotName,
                           const QString &source, const QJsonObject &ext);

private:
    KNavimoClientModule *m_module = nullptr;
    INavimoChannel *m_channel = nullptr;
    bool m_created = false;
};

class KNavimoMsgHistoryReply
{
public:
    using Message = std::shared_ptr<KNavimoReplyMsg>;

    // Code 9 and everything empty.
    KNavimoMsgHistoryReply();
    explicit KNavimoMsgHistoryReply(const knavimo::KNavimoIpcResult &result);

    int code() const { return m_code; }
    QJsonObject error() const { return m_error; }
    QJsonObject rest() const { return m_rest; }
    QList<Message> messages() const { return m_messages; }
    QList<Message> outputMessages() const { return m_outputMessages; }

    // Replaces the messages that toVariantMap writes.
    void setMessages(const QList<Message> &messages);
    void setErrorCode(const QString &code);
    // {"data": {the answer's data, "msg_list": [...]}} on success;
    // {"error_code", "error_message", "data": {"msg_list": []}} on failure.
    QVariantMap toVariantMap() const;

private:
    void parse();

    int m_code = 9;
    QVariantMap m_resultMap;
    QJsonObject m_data;
    QJsonObject m_error;
    QJsonObject m_rest;
    QList<Message> m_messages;
    QList<Message> m_outputMessages;
};
