#include "core/sdk/kaiserverprotocol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

knavimo::KNavimoIpcResult resultWith(const char *data)
{
    QVariantMap map;
    if (data)
        map.insert(QStringLiteral("data"), QString::fromUtf8(data));
    return knavimo::KNavimoIpcResult(0, map);
}

TEST(AIServerProtocol, emptyCreateSessionBody)
{
    KAIRequestCreateSession request;
    EXPECT_EQ(request.requestJson(), parse(R"({
        "business_info": {"billing_info": {"product_name": "", "intention_code": ""}, "audit_info": {"scene": "", "from": ""}},
        "session_info": {"session_id": "", "message": {"role": "", "content_type": "", "content": ""}, "refs": [],
                         "attr": {"version": 0, "id": "", "type": "", "metadata": {}}},
        "filter": {"product": "", "client_type": "", "component": "", "entry": "", "carrier": ""},
        "scene": {"type": 0, "id": "", "symbol": ""}})"));
}

TEST(AIServerProtocol, completionsComposeBody)
{
    KAIRequestCompletionsCompose request;
    request.stream = true;
    request.businessInfo.productName = QStringLiteral("p");
    request.sessionInfo.sessionId = QStringLiteral("S");
    KAIRefItem ref;
    ref.id = QStringLiteral("r1");
    ref.contentType = QStringLiteral("text");
    ref.content = QStringLiteral("quoted");
    ref.file.groupId = 3;
    request.sessionInfo.refs = {ref};
    request.history.enabled = true;
    request.history.recallStrategy.messageIds = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    request.history.recallStrategy.rounds = 2;
    request.systemPrompt.preferedRule = 1;
    request.systemPrompt.proofLanguagesEnabled = QStringLiteral("en");

    // A copy holds its own refs.
    KAIRequestCompletionsCompose copy = request;
    copy.sessionInfo.refs.first().id = QStringLiteral("changed");
    const QJsonObject body = request.requestJson();
    EXPECT_EQ(body, request.toJson());
    EXPECT_TRUE(body.value("stream").toBool());
    EXPECT_EQ(body.value("business_info").toObject().value("billing_info").toObject().value("product_name").toString(), "p");
    const QJsonObject refJson = body.value("session_info").toObject().value("refs").toArray().at(0).toObject();
    EXPECT_EQ(refJson.value("id").toString(), QStringLiteral("r1"));
    EXPECT_EQ(refJson.value("content").toObject(), parse(R"({"content_type": "text", "content": "quoted"})"));
    EXPECT_EQ(refJson.value("file").toObject().value("group_id"), QJsonValue(3));
    const QJsonObject recall = body.value("history").toObject().value("recall_strategy").toObject();
    EXPECT_EQ(recall.value("assign_params").toObject(), parse(R"({"message_ids": ["a", "b"]})"));
    EXPECT_EQ(recall.value("latest_params").toObject(), parse(R"({"rounds": 2})"));
    EXPECT_EQ(body.value("history").toObject().value("quote").toObject(), parse(R"({"is_last_msg": false})"));
    const QJsonObject prompt = body.value("system_prompt").toObject();
    EXPECT_EQ(prompt.value("kpp_params").toObject(), parse(R"({"prefered_rule": 1})"));
    EXPECT_EQ(prompt.value("prompt_params").toObject(), parse(R"({"proof_languages_enabled": "en"})"));
    EXPECT_EQ(prompt.value("attrs").toObject(), parse(R"({"provider": "", "executing_prompt": "", "prompt_replace": {}})"));
}

TEST(AIServerProtocol, streamStatusNames)
{
    const std::pair<const char *, int> cases[] = {
        {"begin", 0}, {"Reply", 1}, {"done", 2}, {"DONE", 2}, {"finished", -1}, {"", -1}};
    for (const auto &c : cases) {
        const QByteArray data = QByteArray(R"({"stream_status": ")") + c.first + "\"}";
        EXPECT_EQ(KAIResponseCompletionsCompose(resultWith(data.constData())).streamStatus, c.second) << c.first;
    }
}

TEST(AIServerProtocol, readsAFullReply)
{
    const KAIResponseCompletionsCompose reply(resultWith(R"({
        "sequence_num": 4, "stream_status": "reply",
        "session_data": {"status": 5, "created_at": 12.9, "expire_at": 99, "session_id": "S",
                         "filter": {"product": "ZEP", "component": "yex"}, "scene": {"type": 2, "symbol": "sym"}},
        "prompt_data": {"id": "p", "model": "m", "platform": "pl", "prompt_type": "t", "version": "v"},
        "business_data": {"usage": {"total_tokens": 10, "prompt_tokens": 4, "completion_tokens": 6},
                          "audit": {"need_clear_history": true, "sensitive_code": 2, "audit_status": 1},
                          "billing_info": {"product_name": "pn", "intention_code": "ic"}},
        "message_data": {"id": "m1", "parent_id": "m0",
                         "content": {"role": "assistant", "type": "text", "full": "Hello", "delta": "lo", "attrs": {"a": 1}}},
        "history_data": {"id": "h1", "parent_id": "h0"}})"));
    EXPECT_EQ(reply.sequenceNum, 4);
    EXPECT_EQ(reply.streamStatus, 1);
    EXPECT_EQ(reply.sessionData.status, 0);
    EXPECT_EQ(reply.sessionData.createdAt, 12);
    EXPECT_EQ(reply.sessionData.expireAt, 99);
    EXPECT_EQ(reply.sessionData.sessionId, QStringLiteral("S"));
    EXPECT_EQ(reply.sessionData.filter.component, QStringLiteral("yex"));
    EXPECT_EQ(reply.sessionData.scene.type, 2);
    EXPECT_EQ(reply.promptData.model, QStringLiteral("m"));
    EXPECT_EQ(reply.businessData.totalTokens, 10);
    EXPECT_EQ(reply.businessData.completionTokens, 6);
    EXPECT_TRUE(reply.businessData.needClearHistory);
    EXPECT_EQ(reply.businessData.auditStatus, 1);
    EXPECT_EQ(reply.businessData.intentionCode, QStringLiteral("ic"));
    EXPECT_EQ(reply.messageId, QStringLiteral("m1"));
    EXPECT_EQ(reply.messageParentId, QStringLiteral("m0"));
    EXPECT_EQ(reply.messageContent.full, QStringLiteral("Hello"));
    EXPECT_EQ(reply.messageContent.attrs, parse(R"({"a": 1})"));
    EXPECT_EQ(reply.historyId, QStringLiteral("h1"));
    EXPECT_EQ(reply.code, 0);

    for (int s : {1, 2, 3}) {
        const QByteArray data = QByteArray(R"({"session_data": {"status": )") + QByteArray::number(s) + "}}";
        EXPECT_EQ(KAIServerProtocolResponseBase(resultWith(data.constData())).sessionData.status, s);
    }
}

TEST(AIServerProtocol, replyWithoutDataKeepsDefaults)
{
    const KAIServerProtocolResponseBase none(resultWith(nullptr));
    EXPECT_EQ(none.streamStatus, -1);
    EXPECT_EQ(none.sequenceNum, 0);
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(KAIServerProtocolResponseBase(knavimo::KNavimoIpcResult()).code, 9);

    // parse() again overwrites what it finds.
    KAIServerProtocolResponseBase reply(resultWith(R"({"sequence_num": 2})"));
    reply.resultMap.insert(QStringLiteral("data"), QStringLiteral(R"({"sequence_num": 5})"));
    reply.parse();
    EXPECT_EQ(reply.sequenceNum, 5);
    reply.resultMap.remove(QStringLiteral("data"));
    reply.parse();
    EXPECT_EQ(reply.sequenceNum, 5);
}

TEST(AIServerProtocol, filterAndSceneRoundTrip)
{
    KAIClientFilter f{QStringLiteral("ZEP"), QStringLiteral("zep-pc"), QStringLiteral("yex"), QStringLiteral("e"), QStringLiteral("c")};
    const KAIClientFilter back = KAIClientFilter::fromJson(f.toJson());
    EXPECT_EQ(back.toJson(), f.toJson());
    KAIScene s{3, QStringLiteral("id"), QStringLiteral("sym")};
    EXPECT_EQ(KAIScene::fromJson(s.toJson()).toJson(), s.toJson());
}
} // namespace
