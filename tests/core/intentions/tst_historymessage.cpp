#include "core/intentions/kyexaihistorymessage.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRegularExpression>

using namespace history;

namespace {
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(HistoryIds, base36CounterIds)
{
    EXPECT_EQ(resourceIdFromCounter(0), QStringLiteral("00000000"));
    EXPECT_EQ(resourceIdFromCounter(9), QStringLiteral("00000009"));
    EXPECT_EQ(resourceIdFromCounter(10), QStringLiteral("0000000a"));
    EXPECT_EQ(resourceIdFromCounter(35), QStringLiteral("0000000z"));
    EXPECT_EQ(resourceIdFromCounter(2821109907456ULL), QStringLiteral("00000000"));
    EXPECT_EQ(resourceIdFromCounter(2821109907455ULL), QStringLiteral("zzzzzzzz"));

    const QString a = newResourceId();
    const QString b = newResourceId();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-z]{8}$")).match(a).hasMatch()) << a.toStdString();
    EXPECT_EQ(b.toULongLong(nullptr, 36), (a.toULongLong(nullptr, 36) + 1) % 2821109907456ULL);
}

TEST(HistoryMessage, userMessageWithLabels)
{
    KYexAiHistoryMetadata meta;
    KYexAiHistoryMessage::addMsgIdMeta(meta, QStringLiteral("a cat"));
    KYexAiHistoryMessage::addLabelIds(meta, QStringLiteral("style"));
    KYexAiHistoryMessage::addImageIds(meta, QStringLiteral("https://127.0.0.1/p.png"), true, QStringLiteral("prompt"));
    KYexAiHistoryMessage::setImgNumId(meta, 4);
    const QString msgId = meta.metadata.value("msg_id").toString();
    const QString labelId = meta.labelIds.at(0).toString();
    const QString imgId = meta.imgIds.at(0).toString();

    KYexAiHistoryMessage msg(KYexAiHistoryMessage::RoleUser);
    msg.setTheme(0);
    msg.setReplyStatus(KYexAiHistoryMessage::ReplyFinished);
    msg.setMessageIds(QStringLiteral("m1"));
    msg.setCommonContent(meta, QString());
    const QJsonObject json = msg.toJson();
    EXPECT_EQ(json.value("message_ids").toArray(), QJsonArray{QStringLiteral("m1")});
    const QJsonObject h = json.value("history").toObject();
    EXPECT_EQ(h.value("theme").toString(), QStringLiteral("yexaigc"));
    EXPECT_EQ(h.value("reply_status").toString(), QStringLiteral("finished"));
    EXPECT_EQ(h.value("message").toObject(), parse(R"({"role": "user", "content_type": "other", "content": ""})"));
    const QJsonObject attr = h.value("attr").toObject();
    EXPECT_EQ(attr.value("type").toString(), QStringLiteral("common_text"));
    EXPECT_FALSE(attr.value("metadata").toObject().contains("function_code"));
    EXPECT_EQ(attr.value("metadata").toObject().value("img_num_id").toInt(), 4);
    EXPECT_EQ(attr.value("metadata").toObject().value("label_ids").toArray(), QJsonArray{labelId});
    const QJsonArray refs = h.value("refs").toArray();
    ASSERT_EQ(refs.size(), 3);
    EXPECT_EQ(refs.at(0).toObject(), plainTextResource(msgId, QStringLiteral("a cat")));
    EXPECT_EQ(refs.at(1).toObject(), plainTextResource(labelId, QStringLiteral("style")));
    EXPECT_EQ(refs.at(2).toObject().value("ext").toObject(),
              parse(R"({"is_optimize": true, "generate_from": "prompt"})"));
    EXPECT_EQ(refs.at(2).toObject().value("res_id").toString(), imgId);
    // The body keeps what toJson wrote into it.
    EXPECT_EQ(msg.body().value("refs").toArray(), refs);
}

TEST(HistoryMessage, answerWithQuotationAndText)
{
    KYexAiHistoryMessage msg(KYexAiHistoryMessage::RoleAssistant);
    msg.setReplyStatus(5);
    msg.addQuotationRef(QStringLiteral("h1"), QString());
    EXPECT_FALSE(msg.toJson().value("history").toObject().contains("reply_status"));
    EXPECT_FALSE(msg.body().contains("ref_quotation_id"));
    EXPECT_TRUE(msg.refs().isEmpty());

    msg.addQuotationRef(QStringLiteral("h1"), QStringLiteral("quoted"));
    msg.setTextContent(QStringLiteral("answer"));
    msg.setParentMessageId(QStringLiteral("p1"));
    msg.setParentHistoryId(QStringLiteral("ph"));
    const QJsonObject json = msg.toJson();
    EXPECT_EQ(json.value("parent_message_id").toString(), QStringLiteral("p1"));
    EXPECT_EQ(json.value("parent_history_id").toString(), QStringLiteral("ph"));
    const QJsonObject h = json.value("history").toObject();
    const QString quoteId = h.value("ref_quotation_id").toString();
    EXPECT_EQ(h.value("refs").toArray(), QJsonArray{textResource(quoteId, QStringLiteral("h1"), QStringLiteral("quoted"))});
    EXPECT_EQ(h.value("message").toObject(), parse(R"({"role": "assistant", "content_type": "text", "content": "answer"})"));
    EXPECT_EQ(h.value("attr").toObject(), parse(R"({"metadata": {}, "type": ""})"));
    EXPECT_EQ(msg.role(), 1);

    KYexAiHistoryMetadata meta;
    KYexAiHistoryMessage::addTagIdMeta(meta, QStringLiteral("tag"));
    msg.setCommonContent(meta, QStringLiteral("ppt_picture"));
    const QJsonArray refs = msg.toJson().value("history").toObject().value("refs").toArray();
    ASSERT_EQ(refs.size(), 2);
    EXPECT_EQ(refs.at(1).toObject().value("res_id").toString(), meta.metadata.value("tag_id").toString());
    EXPECT_EQ(msg.attr().value("metadata").toObject().value("function_code").toString(), QStringLiteral("ppt_picture"));
    EXPECT_FALSE(KYexAiHistoryMessage(7).message().contains("role"));
}

TEST(HistoryMessage, imageResourceShape)
{
    EXPECT_EQ(imageResource(QStringLiteral("i"), QStringLiteral("u"), false, QStringLiteral("g")), parse(R"({
        "content": {"image_uri": "u", "image_name": ""}, "ext": {"is_optimize": false, "generate_from": "g"},
        "res_id": "i", "res_type": "image"})"));
}
} // namespace
