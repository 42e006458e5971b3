#include "core/intentions/kyexaihistorymessage.h"

#include <QDateTime>

#include <atomic>

namespace history {

namespace {
const quint64 kIdSpace = 2821109907456ULL; // 36^8

std::atomic<quint64> &counter()
{
    static std::atomic<quint64> value(static_cast<quint64>(QDateTime::currentSecsSinceEpoch()) * 1048576ULL);
    return value;
}
} // namespace

QString resourceIdFromCounter(quint64 value)
{
    return QString::number(value % kIdSpace, 36).rightJustified(8, QLatin1Char('0'));
}

QString newResourceId()
{
    return resourceIdFromCounter(counter().fetch_add(1));
}

QJsonObject textResource(const QString &id, const QString &chatHistoryId, const QString &text)
{
    QJsonObject content;
    content.insert(QStringLiteral("chat_history_id"), chatHistoryId);
    content.insert(QStringLiteral("text_content"), text);
    content.insert(QStringLiteral("metadata"), QJsonObject());
    QJsonObject res;
    res.insert(QStringLiteral("content"), content);
    res.insert(QStringLiteral("ext"), QJsonObject());
    res.insert(QStringLiteral("res_id"), id);
    res.insert(QStringLiteral("res_type"), QStringLiteral("text"));
    return res;
}

QJsonObject plainTextResource(const QString &id, const QString &text)
{
    QJsonObject content;
    content.insert(QStringLiteral("text_content"), text);
    QJsonObject res;
    res.insert(QStringLiteral("content"), content);
    res.insert(QStringLiteral("ext"), QJsonObject());
    res.insert(QStringLiteral("res_id"), id);
    res.insert(QStringLiteral("res_type"), QStringLiteral("text"));
    return res;
}

QJsonObject imageResource(const QString &id, const QString &imageUri, bool isOptimize, const QString &generateFrom)
{
    QJsonObject content;
    content.insert(QStringLiteral("image_uri"), imageUri);
    content.insert(QStringLiteral("image_name"), QString());
    QJsonObject ext;
    ext.insert(QStringLiteral("is_optimize"), isOptimize);
    ext.insert(QStringLiteral("generate_from"), generateFrom);
    QJsonObject res;
    res.insert(QStringLiteral("content"), content);
    res.insert(QStringLiteral("ext"), ext);
    res.insert(QStringLiteral("res_id"), id);
    res.insert(QStringLiteral("res_type"), QStringLiteral("image"));
    return res;
}

KYexAiHistoryMessage::KYexAiHistoryMessage(int role) : m_role(role)
{
    if (role == RoleUser)
        m_message.insert(QStringLiteral("role"), QStringLiteral("user"));
    else if (role == RoleAssistant)
        m_message.insert(QStringLiteral("role"), QStringLiteral("assistant"));
}

void KYexAiHistoryMessage::setTheme(int theme)
{
    if (theme == 0)
        m_body.insert(QStringLiteral("theme"), QStringLiteral("yexaigc"));
}

void KYexAiHistoryMessage::setReplyStatus(int status)
{
    static const char *const names[] = {"process", "finished", "error", "interrupt"};
    if (status >= ReplyProcess && status <= ReplyInterrupt)
        m_body.insert(QStringLiteral("reply_status"), QLatin1String(names[status]));
}

void KYexAiHistoryMessage::setMessageIds(const QString &id)
{
    m_history.insert(QStringLiteral("message_ids"), QJsonArray{id});
}

void KYexAiHistoryMessage::setParentMessageId(const QString &id)
{
    m_history.insert(QStringLiteral("parent_message_id"), id);
}

void KYexAiHistoryMessage::setParentHistoryId(const QString &id)
{
    m_history.insert(QStringLiteral("parent_history_id"), id);
}

void KYexAiHistoryMessage::setTextContent(const QString &text)
{
    m_attr.insert(QStringLiteral("metadata"), QJsonObject());
    m_attr.insert(QStringLiteral("type"), QString());
    m_message.insert(QStringLiteral("content_type"), QStringLiteral("text"));
    m_message.insert(QStringLiteral("content"), text);
}

void KYexAiHistoryMessage::setCommonContent(const KYexAiHistoryMetadata &meta, const QString &functionCode)
{
    QJsonObject metadata = meta.metadata;
    if (!functionCode.isEmpty())
        metadata.insert(QStringLiteral("function_code"), functionCode);
    m_attr.insert(QStringLiteral("metadata"), metadata);
    m_attr.insert(QStringLiteral("type"), QStringLiteral("common_text"));
    m_message.insert(QStringLiteral("content_type"), QStringLiteral("other"));
    m_message.insert(QStringLiteral("content"), QString());
    for (const QJsonValue &res : meta.resources)
        m_refs.append(res);
}

void KYexAiHistoryMessage::addQuotationRef(const QString &chatHistoryId, const QString &text)
{
    if (text.isEmpty())
        return;
    const QString id = newResourceId();
    m_body.insert(QStringLiteral("ref_quotation_id"), id);
    m_refs.append(textResource(id, chatHistoryId, text));
}

QJsonObject KYexAiHistoryMessage::toJson()
{
    m_body.insert(QStringLiteral("attr"), m_attr);
    m_body.insert(QStringLiteral("message"), m_message);
    m_body.insert(QStringLiteral("refs"), m_refs);
    QJsonObject json = m_history;
    json.insert(QStringLiteral("history"), m_body);
    return json;
}

void KYexAiHistoryMessage::addMsgIdMeta(KYexAiHistoryMetadata &meta, const QString &text)
{
    const QString id = newResourceId();
    meta.metadata.insert(QStringLiteral("msg_id"), id);
    meta.resources.append(plainTextResource(id, text));
}

void KYexAiHistoryMessage::addTagIdMeta(KYexAiHistoryMetadata &meta, const QString &text)
{
    const QString id = newResourceId();
    meta.metadata.insert(QStringLiteral("tag_id"), id);
    meta.resources.append(plainTextResource(id, text));
}

void KYexAiHistoryMessage::addLabelIds(KYexAiHistoryMetadata &meta, const QString &text)
{
    const QString id = newResourceId();
    meta.labelIds.append(id);
    meta.metadata.insert(QStringLiteral("label_ids"), meta.labelIds);
    meta.resources.append(plainTextResource(id, text));
}

void KYexAiHistoryMessage::addImageIds(KYexAiHistoryMetadata &meta, const QString &imageUri, bool isOptimize,
                                       const QString &generateFrom)
{
    const QString id = newResourceId();
    meta.imgIds.append(id);
    meta.metadata.insert(QStringLiteral("img_ids"), meta.imgIds);
    meta.resources.append(imageResource(id, imageUri, isOptimize, generateFrom));
}

void KYexAiHistoryMessage::setImgNumId(KYexAiHistoryMetadata &meta, int n)
{
    meta.metadata.insert(QStringLiteral("img_num_id"), n);
}

} // namespace history
