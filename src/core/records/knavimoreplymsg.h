#pragma once
// The panel reply record: reads an answer of the assistant session service
// (a knavimo::KNavimoIpcResult) into the reply fields, and carries the reply
// bubble with which features answer the assistant panel.
#include "core/records/knavimobubblecontent.h"
#include "core/records/knavimodecisionpanel.h"
#include "knavimosdk/knavimoipc.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Reply status numbers and their names in "reply_status".
enum KNavimoReplyStatus {
    ReplyStatusError = 0,    // "error"
    ReplyStatusLoading = 1,  // "loading"
    ReplyStatusProcess = 2,  // "process"
    ReplyStatusFinished = 3, // "finished"
};

// The name of a status number; empty text for other numbers.
QString replyStatusName(int status);
// The number of a status name (exact comparison); 1 for unknown names.
int replyStatusFromName(const QString &name);

// The failure check of an IPC result, shared by every reader of session
// service answers: gives 0 when the result map's "error_code" says failure
// (and stores the code and "error_message" texts through the pointers that
// are not null), 1 on success (outputs left alone).
int ipcResultError(const knavimo::KNavimoIpcResult &result, QString *code, QString *message);

class KNavimoReplyMsg
{
public:
    KNavimoReplyMsg();
    KNavimoReplyMsg(const knavimo::KNavimoIpcResult &result, bool auditCheck);
    KNavimoReplyMsg(const QVariantMap &data, bool auditCheck);
    // A record given back from its own output form (toJson).
    explicit KNavimoReplyMsg(const QJsonObject &replyJson);

    void setHistoryMessage(const QJsonObject &message) { m_historyMessage = message; }
    QJsonObject historyMessage() const { return m_historyMessage; }

    void setFunctionCode(const QString &functionCode);
    void setReplyStatus(int status);
    QString functionCode() const;
    int replyStatus() const;
    int errorCode() const;
    QString errorMessage() const;
    QVariant value(const QString &key) const;
    QVariantMap bizBody() const;
    QVariantMap msgBody() const;
    // The text of the model's answer: "content" of the message body's "message".
    QString messageContent() const;

    int code() const { return m_code; }
    bool auditCheck() const { return m_auditCheck; }
    QVariantMap resultMap() const { return m_resultMap; }
    QJsonObject data() const { return m_data; }
    QJsonObject reply() const;
    QJsonObject replyInput() const { return m_replyInput; }
    QJsonObject replyBubble() const { return QJsonObject::fromVariantMap(m_replyBubble); }
    void setReplyInput(const QJsonObject &input) { m_replyInput = input; }

    // The output form: "reply_input", "reply_bubble" and "response_data" are
    // written into the reply, which is then given. Later calls show later
    // changes.
    QVariantMap toVariantMap();
    QJsonObject toJson();

    // Bubble switches and panels.
    void setBubbleId(const QString &bubbleId);
    void setBubbleType(const QString &bubbleType);
    void setEnableFeedback(bool enable);
    void setEnableInput(bool enable);
    void setEnableInteractive(bool enable);
    void setEnableUpperscreenShow(bool enable);
    void setNeedCreateBubble(bool need, const QString &key);
    void setNeedDecision(bool need);
    void setNeedNonDecision(bool need);
    void setNeedProcessDecision(bool need);
    void setNeedRetryButton(bool need);
    void setNeedStopButton(bool need);
    void setDecisionPanel(const KDecisionPanel &panel);
    void setProcessDecisionPanel(const KProcessDecisionPanel &panel);
    void setNonDecisionPanel(const KNonDecisionPanel &panel);
    void setUpperscreenInfo(const KUpperScreenInfo &info);

    // Bubble template and content.
    void setBubbleTemplate(int templateNumber);
    int bubbleTemplate() const;
    void setTextBubble(const QString &text);
    void setRetryBubble(const QString &text);
    void setArticleBubble(const KArticleBubble &article);
    void setGraphicBubble(const KGraphicBubble &graphic);
    void setLinkTextBubble(const KLinkTextBubble &linkText);
    void setListViewBubble(const KListViewBubble &listView);
    void setMarkdownBubble(const KMarkdownBubble &markdown);
    void setRichListViewBubble(const KRichListViewBubble &richListView);
    void setBubbleContent(const KBubbleContent &content);

private:
    void readResult();
    void setBubbleData(int templateNumber, const QJsonValue &data);
    void setBubbleValue(const QString &key, const QVariant &value) { m_replyBubble.insert(key, value); }

    bool m_auditCheck = false;
    int m_code = 9;
    QVariantMap m_resultMap;
    QJsonObject m_data;
    // The reply's own fields, in their output map form (the values a JSON
    // object of them gives) like the bubble: set field by field, taken as a
    // map.
    QVariantMap m_reply;
    QJsonObject m_replyInput;
    // The bubble is kept in its output map form (the values its JSON object
    // gives): features set it key by key and take it as a map, and a map
    // entry costs far less than a JSON object's.
    QVariantMap m_replyBubble;
    QJsonObject m_historyMessage;
};
