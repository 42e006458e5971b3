/*
 * Asks for a chat session's message history over a channel made on the first request, and converts
 * the answer to records and back. The reply class parses the result once on construction: a
 * failure fills only the error, a success fills the plain data and one record per message. Callers
 * may swap the output messages before toVariantMap puts error, data and messages together again.
 */
#include "core/sdk/knavimomsghistoryproxy.h"

#include "transport/shared/kserviceerrorcode.h"
#include "core/sdk/knavimoclientmodule.h"

#include <QJsonArray>
#include <QJsonDocument>

KNavimoMsgHistoryProxy::KNavimoMsgHistoryProxy(QObject *parent) : QObject(parent) {}

KNavimoMsgHistoryProxy::~KNavimoMsgHistoryProxy()
{
    // The channel has to go back through the module that made it, so this comes before the module
    // is deleted.
    if (m_module && m_channel)
        m_module->destroyChannel(m_channel);
    m_channel = nullptr;
    delete m_module;
}

void KNavimoMsgHistoryProxy::getSessMsgHistory(QString &taskId, const QJsonObject &data, QObject *receiver,
                                               const QString &slotName, const QString &source,
                                               const QJsonObject &ext)
{
    taskId.clear();
    if (!m_created) {
        // Set before the attempt, so a channel that couldn't be made is not asked for again; later
        // calls then leave taskId empty.
        m_created = true;
        m_module = new KNavimoClientModule;
        m_channel = m_module->createMsgHistoryChannel();
    }
    if (!m_channel)
        return;
    const QVariantMap argument{{QStringLiteral("data"), data},
                               {QStringLiteral("source"), source},
                               {QStringLiteral("ext"), ext}};
    // Q_ARG keeps only the address of argument, which lives until this function returns. A refused
    // call may have left text in taskId, so it is cleared.
    if (!m_channel->asyncCall(taskId, QStringLiteral("getSessMsgHistory"), Q_ARG(QVariantMap, argument), receiver,
                              slotName))
        taskId.clear();
}

KNavimoMsgHistoryReply::KNavimoMsgHistoryReply() = default;

KNavimoMsgHistoryReply::KNavimoMsgHistoryReply(const knavimo::KNavimoIpcResult &result)
    : m_code(result.code), m_resultMap(result.resultMap)
{
    // "data" is JSON text inside the map; text that doesn't parse gives an empty object and so no
    // messages.
    m_data = QJsonDocument::fromJson(m_resultMap.value(QStringLiteral("data")).toString().toUtf8()).object();
    parse();
}

void KNavimoMsgHistoryReply::parse()
{
    m_messages.clear();
    m_outputMessages.clear();
    QString code;
    if (KServiceErrorCode::failed(m_resultMap, &code)) {
        m_error = QJsonObject{{QStringLiteral("error_code"), code},
                              {QStringLiteral("error_message"),
                               m_resultMap.value(QStringLiteral("error_message")).toString()}};
        return;
    }
    for (auto it = m_data.begin(); it != m_data.end(); ++it) {
        if (it.key() != QLatin1String("msg_list"))
            m_rest.insert(it.key(), it.value());
    }
    const QJsonArray list = m_data.value(QStringLiteral("msg_list")).toArray();
    for (const QJsonValue &entry : list) {
        const QJsonObject message = entry.toObject();
        // A missing level reads as an empty object, so each list entry still gets a record and the
        // order of the list is kept.
        const QJsonObject replyData = message.value(QStringLiteral("ext_bubble_info"))
                                          .toObject()
                                          .value(QStringLiteral("reply_data"))
                                          .toObject();
        auto record = std::make_shared<KNavimoReplyMsg>(replyData);
        // The whole message stays with its record, because toVariantMap needs the fields outside
        // "reply_data" to rebuild it.
        record->setHistoryMessage(message);
        m_messages.append(record);
    }
    // Both lists share the same records: a change made to a record through one list shows in the
    // other, while setMessages replaces only the output list.
    m_outputMessages = m_messages;
}

void KNavimoMsgHistoryReply::setMessages(const QList<Message> &messages)
{
    m_outputMessages = messages;
}

void KNavimoMsgHistoryReply::setErrorCode(const QString &code)
{
    m_error.insert(QStringLiteral("error_code"), code);
}

QVariantMap KNavimoMsgHistoryReply::toVariantMap() const
{
    QJsonArray list;
    for (const Message &record : m_outputMessages) {
        if (!record)
            continue;
        QJsonObject message = record->historyMessage();
        QJsonObject bubbleInfo = message.value(QStringLiteral("ext_bubble_info")).toObject();
        // Only "reply_data" is rewritten from the record; other keys of the message and its bubble
        // info pass through unchanged.
        bubbleInfo.insert(QStringLiteral("reply_data"), record->toJson());
        message.insert(QStringLiteral("ext_bubble_info"), bubbleInfo);
        list.append(message);
    }
    QJsonObject rest = m_rest;
    rest.insert(QStringLiteral("msg_list"), list);
    QJsonObject out = m_error;
    out.insert(QStringLiteral("data"), rest);
    return out.toVariantMap();
}
