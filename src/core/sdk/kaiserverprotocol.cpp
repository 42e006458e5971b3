#include "core/sdk/kaiserverprotocol.h"

#include "transport/shared/kyexjsonutils.h"

#include "mralite/jsonhelper.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {
QJsonObject wrap(const char *key, const QJsonValue &value)
{
    QJsonObject o;
    o.insert(QLatin1String(key), value);
    return o;
}

QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

int integer(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toInt(0);
}

qint64 truncatedNumber(const QJsonObject &o, const char *key)
{
    return jsonTruncatedInt64(o.value(QLatin1String(key))); // toward zero
}

QJsonObject object(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toObject();
}
} // namespace

QJsonObject KAIBusinessInfo::toJson() const
{
    QJsonObject billing;
    billing.insert(QStringLiteral("product_name"), productName);
    billing.insert(QStringLiteral("intention_code"), intentionCode);
    QJsonObject audit;
    audit.insert(QStringLiteral("scene"), scene);
    audit.insert(QStringLiteral("from"), from);
    QJsonObject o;
    o.insert(QStringLiteral("billing_info"), billing);
    o.insert(QStringLiteral("audit_info"), audit);
    return o;
}

QJsonObject KAIMessage::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("role"), role);
    o.insert(QStringLiteral("content_type"), contentType);
    o.insert(QStringLiteral("content"), content);
    return o;
}

QJsonObject KAIRefFile::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("group_id"), groupId);
    o.insert(QStringLiteral("file_id"), fileId);
    o.insert(QStringLiteral("file_url"), fileUrl);
    o.insert(QStringLiteral("file_name"), fileName);
    o.insert(QStringLiteral("file_type"), fileType);
    o.insert(QStringLiteral("ext"), ext);
    return o;
}

QJsonObject KAIRefItem::toJson() const
{
    QJsonObject content;
    content.insert(QStringLiteral("content_type"), contentType);
    content.insert(QStringLiteral("content"), this->content);
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("type"), type);
    o.insert(QStringLiteral("content"), content);
    o.insert(QStringLiteral("file"), file.toJson());
    o.insert(QStringLiteral("attrs"), attrs);
    return o;
}

QJsonObject KAISessionAttr::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("version"), version);
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("type"), type);
    o.insert(QStringLiteral("metadata"), metadata);
    return o;
}

QJsonObject KAISessionInfo::toJson() const
{
    QJsonArray refArray;
    for (const KAIRefItem &item : refs)
        refArray.append(item.toJson());
    QJsonObject o;
    o.insert(QStringLiteral("session_id"), sessionId);
    o.insert(QStringLiteral("message"), message.toJson());
    o.insert(QStringLiteral("refs"), refArray);
    o.insert(QStringLiteral("attr"), attr.toJson());
    return o;
}

QJsonObject KAIRecallStrategy::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("type"), type);
    o.insert(QStringLiteral("scope"), scope);
    o.insert(QStringLiteral("assign_params"), wrap("message_ids", QJsonArray::fromStringList(messageIds)));
    o.insert(QStringLiteral("latest_params"), wrap("rounds", rounds));
    o.insert(QStringLiteral("similar_params"), similarParams);
    return o;
}

QJsonObject KAIHistory::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("enabled"), enabled);
    o.insert(QStringLiteral("recall_strategy"), recallStrategy.toJson());
    o.insert(QStringLiteral("quote"), wrap("is_last_msg", isLastMsg));
    return o;
}

QJsonObject KAISystemPrompt::toJson() const
{
    QJsonObject attrs;
    attrs.insert(QStringLiteral("provider"), provider);
    attrs.insert(QStringLiteral("executing_prompt"), executingPrompt);
    attrs.insert(QStringLiteral("prompt_replace"), promptReplace);
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("prompt_type"), promptType);
    o.insert(QStringLiteral("attrs"), attrs);
    o.insert(QStringLiteral("kpp_params"), wrap("prefered_rule", preferedRule));
    o.insert(QStringLiteral("prompt_params"), wrap("proof_languages_enabled", proofLanguagesEnabled));
    return o;
}

QJsonObject KAIClientFilter::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("product"), product);
    o.insert(QStringLiteral("client_type"), clientType);
    o.insert(QStringLiteral("component"), component);
    o.insert(QStringLiteral("entry"), entry);
    o.insert(QStringLiteral("carrier"), carrier);
    return o;
}

KAIClientFilter KAIClientFilter::fromJson(const QJsonObject &json)
{
    KAIClientFilter f;
    f.product = text(json, "product");
    f.clientType = text(json, "client_type");
    f.component = text(json, "component");
    f.entry = text(json, "entry");
    f.carrier = text(json, "carrier");
    return f;
}

QJsonObject KAIScene::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("type"), type);
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("symbol"), symbol);
    return o;
}

KAIScene KAIScene::fromJson(const QJsonObject &json)
{
    KAIScene s;
    s.id = text(json, "id");
    s.symbol = text(json, "symbol");
    s.type = integer(json, "type");
    return s;
}

KAIServerProtocolRequestBase::~KAIServerProtocolRequestBase() = default;

QJsonObject KAIServerProtocolRequestBase::requestJson() const
{
    QJsonObject body;
    body.insert(QStringLiteral("business_info"), businessInfo.toJson());
    body.insert(QStringLiteral("session_info"), sessionInfo.toJson());
    const QJsonObject own = toJson();
    for (auto it = own.begin(); it != own.end(); ++it)
        body.insert(it.key(), it.value());
    return body;
}

QJsonObject KAIRequestCompletionsCompose::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("stream"), stream);
    o.insert(QStringLiteral("business_info"), businessInfo.toJson());
    o.insert(QStringLiteral("session_info"), sessionInfo.toJson());
    o.insert(QStringLiteral("history"), history.toJson());
    o.insert(QStringLiteral("system_prompt"), systemPrompt.toJson());
    return o;
}

QJsonObject KAIRequestCreateSession::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("filter"), filter.toJson());
    o.insert(QStringLiteral("scene"), scene.toJson());
    return o;
}

KAISessionData KAISessionData::fromJson(const QJsonObject &json)
{
    KAISessionData d;
    const int s = integer(json, "status");
    d.status = (s >= 1 && s <= 3) ? s : 0;
    d.createdAt = truncatedNumber(json, "created_at");
    d.expireAt = truncatedNumber(json, "expire_at");
    d.sessionId = text(json, "session_id");
    d.filter = KAIClientFilter::fromJson(object(json, "filter"));
    d.scene = KAIScene::fromJson(object(json, "scene"));
    return d;
}

KAIPromptData KAIPromptData::fromJson(const QJsonObject &json)
{
    KAIPromptData d;
    d.id = text(json, "id");
    d.model = text(json, "model");
    d.platform = text(json, "platform");
    d.promptType = text(json, "prompt_type");
    d.version = text(json, "version");
    return d;
}

KAIBusinessData KAIBusinessData::fromJson(const QJsonObject &json)
{
    KAIBusinessData d;
    const QJsonObject usage = object(json, "usage");
    d.totalTokens = integer(usage, "total_tokens");
    d.promptTokens = integer(usage, "prompt_tokens");
    d.completionTokens = integer(usage, "completion_tokens");
    const QJsonObject audit = object(json, "audit");
    d.needClearHistory = audit.value(QStringLiteral("need_clear_history")).toBool(false);
    d.sensitiveCode = integer(audit, "sensitive_code");
    d.auditStatus = integer(audit, "audit_status");
    const QJsonObject billing = object(json, "billing_info");
    d.productName = text(billing, "product_name");
    d.intentionCode = text(billing, "intention_code");
    return d;
}

KAIMessageContent KAIMessageContent::fromJson(const QJsonObject &json)
{
    KAIMessageContent c;
    c.role = text(json, "role");
    c.type = text(json, "type");
    c.full = text(json, "full");
    c.delta = text(json, "delta");
    c.attrs = object(json, "attrs");
    return c;
}

int aiStreamStatusFromName(const QString &name)
{
    if (name.compare(QLatin1String("begin"), Qt::CaseInsensitive) == 0)
        return 0;
    if (name.compare(QLatin1String("reply"), Qt::CaseInsensitive) == 0)
        return 1;
    if (name.compare(QLatin1String("done"), Qt::CaseInsensitive) == 0)
        return 2;
    return -1;
}

KAIServerProtocolResponseBase::KAIServerProtocolResponseBase(const knavimo::KNavimoIpcResult &result)
    : code(result.code), resultMap(result.resultMap)
{
    KAIServerProtocolResponseBase::parse();
}

KAIServerProtocolResponseBase::~KAIServerProtocolResponseBase() = default;

void KAIServerProtocolResponseBase::parse()
{
    const QString dataText = resultMap.value(QStringLiteral("data")).toString();
    if (dataText.isEmpty())
        return;
    const QJsonObject json = JsonHelper::convertStringToQJson(dataText);
    sequenceNum = integer(json, "sequence_num");
    streamStatus = aiStreamStatusFromName(text(json, "stream_status"));
    sessionData = KAISessionData::fromJson(object(json, "session_data"));
    promptData = KAIPromptData::fromJson(object(json, "prompt_data"));
    businessData = KAIBusinessData::fromJson(object(json, "business_data"));
    const QJsonObject message = object(json, "message_data");
    messageId = text(message, "id");
    messageParentId = text(message, "parent_id");
    messageContent = KAIMessageContent::fromJson(object(message, "content"));
    const QJsonObject historyData = object(json, "history_data");
    historyId = text(historyData, "id");
    historyParentId = text(historyData, "parent_id");
}

KAIResponseCompletionsCompose::KAIResponseCompletionsCompose(const knavimo::KNavimoIpcResult &result)
    : KAIServerProtocolResponseBase(result)
{
}
