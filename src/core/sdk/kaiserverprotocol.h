#pragma once
// Requests to and replies of the version-5 AI server behind the assistant
// session service: the request base with the completion and session-create
// requests, and the reply base that reads a knavimo::KNavimoIpcResult.
#include "knavimosdk/knavimoipc.h"

#include <QJsonObject>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// ---- request side

struct KAIBusinessInfo
{
    QString productName;   // "billing_info"."product_name"
    QString intentionCode; // "billing_info"."intention_code"
    QString scene;         // "audit_info"."scene"
    QString from;          // "audit_info"."from"
    QJsonObject toJson() const;
};

struct KAIMessage
{
    QString role;
    QString contentType;
    QString content;
    QJsonObject toJson() const;
};

struct KAIRefFile
{
    int groupId = 0;
    QString fileId;
    QString fileUrl;
    QString fileName;
    QString fileType;
    QString ext;
    QJsonObject toJson() const;
};

struct KAIRefItem
{
    QString id;
    QString type;
    QString contentType; // "content"."content_type"
    QString content;     // "content"."content"
    KAIRefFile file;
    QJsonObject attrs;
    QJsonObject toJson() const;
};

struct KAISessionAttr
{
    int version = 0;
    QString id;
    QString type;
    QJsonObject metadata;
    QJsonObject toJson() const;
};

struct KAISessionInfo
{
    QString sessionId;
    KAIMessage message;
    QList<KAIRefItem> refs; // values: a copy of the record copies the items
    KAISessionAttr attr;
    QJsonObject toJson() const;
};

struct KAIRecallStrategy
{
    QString type;
    QString scope;
    QStringList messageIds; // "assign_params"."message_ids"
    int rounds = 0;         // "latest_params"."rounds"
    QJsonObject similarParams;
    QJsonObject toJson() const;
};

struct KAIHistory
{
    bool enabled = false;
    KAIRecallStrategy recallStrategy;
    bool isLastMsg = false; // "quote"."is_last_msg"
    QJsonObject toJson() const;
};

struct KAISystemPrompt
{
    QString id;
    QString promptType;
    QString provider;            // "attrs"."provider"
    QString executingPrompt;     // "attrs"."executing_prompt"
    QJsonObject promptReplace;   // "attrs"."prompt_replace"
    int preferedRule = 0;        // "kpp_params"."prefered_rule"
    QString proofLanguagesEnabled; // "prompt_params"."proof_languages_enabled"
    QJsonObject toJson() const;
};

struct KAIClientFilter
{
    QString product;
    QString clientType;
    QString component;
    QString entry;
    QString carrier;
    QJsonObject toJson() const;
    static KAIClientFilter fromJson(const QJsonObject &json);
};

struct KAIScene
{
    int type = 0;
    QString id;
    QString symbol;
    QJsonObject toJson() const;
    static KAIScene fromJson(const QJsonObject &json);
};

class KAIServerProtocolRequestBase
{
public:
    virtual ~KAIServerProtocolRequestBase();

    // The subclass's own members.
    virtual QJsonObject toJson() const = 0;
    // The request body: "business_info" and "session_info" with the
    // subclass's own keys laid over them.
    QJsonObject requestJson() const;

    KAIBusinessInfo businessInfo;
    KAISessionInfo sessionInfo;
};

// A completion of the text-generation feature ("/office/v5/ai/aigc/completions/compose").
class KAIRequestCompletionsCompose : public KAIServerProtocolRequestBase
{
public:
    QJsonObject toJson() const override;

    bool stream = false;
    KAIHistory history;
    KAISystemPrompt systemPrompt;
};

// A new AI session ("/office/v5/ai/sessions/create").
class KAIRequestCreateSession : public KAIServerProtocolRequestBase
{
public:
    QJsonObject toJson() const override;

    KAIClientFilter filter;
    KAIScene scene;
};

// ---- reply side

struct KAISessionData
{
    int status = 0;
    qint64 createdAt = 0;
    qint64 expireAt = 0;
    QString sessionId;
    KAIClientFilter filter;
    KAIScene scene;
    static KAISessionData fromJson(const QJsonObject &json);
};

struct KAIPromptData
{
    QString id;
    QString model;
    QString platform;
    QString promptType;
    QString version;
    static KAIPromptData fromJson(const QJsonObject &json);
};

struct KAIBusinessData
{
    int totalTokens = 0;
    int promptTokens = 0;
    int completionTokens = 0;
    bool needClearHistory = false;
    int sensitiveCode = 0;
    int auditStatus = 0;
    QString productName;
    QString intentionCode;
    static KAIBusinessData fromJson(const QJsonObject &json);
};

struct KAIMessageContent
{
    QString role;
    QString type;
    QString full;
    QString delta;
    QJsonObject attrs;
    static KAIMessageContent fromJson(const QJsonObject &json);
};

// Stream states of a reply: "begin" 0, "reply" 1, "done" 2 (any case); -1 for others.
int aiStreamStatusFromName(const QString &name);

class KAIServerProtocolResponseBase
{
public:
    explicit KAIServerProtocolResponseBase(const knavimo::KNavimoIpcResult &result);
    virtual ~KAIServerProtocolResponseBase();

    // Reads the result map's "data" text again; overwrites what it finds and
    // keeps every member when the text is empty.
    virtual void parse();

    int sequenceNum = 0;
    int streamStatus = -1;
    KAISessionData sessionData;
    KAIPromptData promptData;
    KAIBusinessData businessData;
    QString messageId;
    QString messageParentId;
    KAIMessageContent messageContent;
    QString historyId;
    QString historyParentId;
    int code = 9;
    QVariantMap resultMap;
};

class KAIResponseCompletionsCompose : public KAIServerProtocolResponseBase
{
public:
    explicit KAIResponseCompletionsCompose(const knavimo::KNavimoIpcResult &result);
};
