#include "core/records/knavimoreplymsg.h"

#include "transport/shared/kserviceerrorcode.h"
#include "mralite/jsonhelper.h"

#include <QJsonValue>

namespace {
bool isSet(const QJsonValue &v)
{
    return !v.isNull() && !v.isUndefined();
}

QString textOf(const QJsonValue &v)
{
    return v.toVariant().toString();
}
} // namespace

QString replyStatusName(int status)
{
    switch (status) {
    case ReplyStatusError: return QStringLiteral("error");
    case ReplyStatusLoading: return QStringLiteral("loading");
    case ReplyStatusProcess: return QStringLiteral("process");
    case ReplyStatusFinished: return QStringLiteral("finished");
    default: return QString();
    }
}

int replyStatusFromName(const QString &name)
{
    for (int status = ReplyStatusError; status <= ReplyStatusFinished; ++status) {
        if (name == replyStatusName(status))
            return status;
    }
    return ReplyStatusLoading;
}

int ipcResultError(const knavimo::KNavimoIpcResult &result, QString *code, QString *message)
{
    QString codeText;
    if (!KServiceErrorCode::failed(result.resultMap, &codeText))
        return 1;
    if (code)
        *code = codeText;
    if (message)
        *message = result.resultMap.value(QStringLiteral("error_message")).toString();
    return 0;
}

KNavimoReplyMsg::KNavimoReplyMsg() = default;

KNavimoReplyMsg::KNavimoReplyMsg(const knavimo::KNavimoIpcResult &result, bool auditCheck)
    : m_auditCheck(auditCheck), m_code(result.code), m_resultMap(result.resultMap)
{
    // Most replies made here carry no "data" text: nothing to parse then.
    const QString data = m_resultMap.value(QStringLiteral("data")).toString();
    if (!data.isEmpty())
        m_data = JsonHelper::convertStringToQJson(data);
    readResult();
}

KNavimoReplyMsg::KNavimoReplyMsg(const QVariantMap &data, bool auditCheck) : m_auditCheck(auditCheck)
{
    m_data = QJsonObject::fromVariantMap(data);
    m_resultMap.insert(QStringLiteral("data"), JsonHelper::convertQJsonToString(m_data));
    readResult();
}

KNavimoReplyMsg::KNavimoReplyMsg(const QJsonObject &replyJson)
    : m_reply(replyJson.toVariantMap()),
      m_replyInput(replyJson.value(QStringLiteral("reply_input")).toObject()),
      m_replyBubble(replyJson.value(QStringLiteral("reply_bubble")).toObject().toVariantMap())
{
}

void KNavimoReplyMsg::readResult()
{
    // The keys every reply has start from one shared map per status with
    // their empty values (one copy instead of five insertions); only values
    // that differ are written.
    const auto blankWith = [](int status) {
        return QVariantMap{{QStringLiteral("msg_seq"), QString()},
                           {QStringLiteral("stream"), false},
                           {QStringLiteral("reply_status"), replyStatusName(status)},
                           {QStringLiteral("error_code"), QString()},
                           {QStringLiteral("error_message"), QString()}};
    };
    static const QVariantMap blanks[] = {blankWith(ReplyStatusError), blankWith(ReplyStatusLoading),
                                         blankWith(ReplyStatusProcess), blankWith(ReplyStatusFinished)};
    QString errorCode;
    QString errorMessage;
    const bool ok = ipcResultError(knavimo::KNavimoIpcResult(m_code, m_resultMap), &errorCode, &errorMessage) != 0;
    int status = ReplyStatusError;
    if (ok)
        status = m_resultMap.value(QStringLiteral("msg_finished")).toBool() ? ReplyStatusFinished : ReplyStatusProcess;
    m_reply = blanks[status];

    const QJsonValue msgSeq = m_data.value(QStringLiteral("msg_seq"));
    if (msgSeq.isString() && !msgSeq.toString().isEmpty())
        m_reply.insert(QStringLiteral("msg_seq"), msgSeq.toString());
    if (m_data.value(QStringLiteral("stream")).toBool(false))
        m_reply.insert(QStringLiteral("stream"), true);

    const QJsonValue parentSeq = m_data.value(QStringLiteral("parent_msg_seq"));
    if (isSet(parentSeq))
        m_reply.insert(QStringLiteral("parent_msg_seq"), textOf(parentSeq));

    const QJsonObject biz = m_data.value(QStringLiteral("biz_body")).toObject();
    if (!biz.isEmpty()) {
        const QJsonValue fc = biz.value(QStringLiteral("function_code"));
        if (isSet(fc))
            m_reply.insert(QStringLiteral("function_code"), textOf(fc));
        const QJsonValue audit = biz.value(QStringLiteral("audit_no_pass"));
        if (isSet(audit))
            m_reply.insert(QStringLiteral("audit_no_pass"), audit.toBool(false));
    }

    if (!errorCode.isEmpty())
        m_reply.insert(QStringLiteral("error_code"), errorCode);
    if (!errorMessage.isEmpty())
        m_reply.insert(QStringLiteral("error_message"), errorMessage);

    if (m_auditCheck) {
        const QJsonValue auditStatus = m_data.value(QStringLiteral("business_data"))
                                           .toObject()
                                           .value(QStringLiteral("audit"))
                                           .toObject()
                                           .value(QStringLiteral("audit_status"));
        if (isSet(auditStatus))
            m_reply.insert(QStringLiteral("audit_no_pass"), auditStatus.toVariant().toInt() == 1);
    }
}

void KNavimoReplyMsg::setFunctionCode(const QString &functionCode)
{
    m_reply.insert(QStringLiteral("function_code"), functionCode);
}

void KNavimoReplyMsg::setReplyStatus(int status)
{
    m_reply.insert(QStringLiteral("reply_status"), replyStatusName(status));
}

QString KNavimoReplyMsg::functionCode() const
{
    return m_reply.value(QStringLiteral("function_code")).toString();
}

int KNavimoReplyMsg::replyStatus() const
{
    return replyStatusFromName(m_reply.value(QStringLiteral("reply_status")).toString());
}

int KNavimoReplyMsg::errorCode() const
{
    bool ok = false;
    const int code = KServiceErrorCode::text(m_resultMap.value(KServiceErrorCode::key())).trimmed().toInt(&ok);
    return ok ? code : 0;
}

QString KNavimoReplyMsg::errorMessage() const
{
    return m_resultMap.value(QStringLiteral("error_message")).toString();
}

QVariant KNavimoReplyMsg::value(const QString &key) const
{
    if (!m_data.contains(key))
        return QVariant();
    return m_data.value(key).toVariant();
}

QVariantMap KNavimoReplyMsg::bizBody() const
{
    return m_data.value(QStringLiteral("biz_body")).toObject().toVariantMap();
}

QVariantMap KNavimoReplyMsg::msgBody() const
{
    return m_data.value(QStringLiteral("msg_body")).toObject().toVariantMap();
}

QString KNavimoReplyMsg::messageContent() const
{
    // Read in place: the body is not turned into a map for one text.
    return m_data.value(QStringLiteral("msg_body"))
        .toObject()
        .value(QStringLiteral("message"))
        .toObject()
        .value(QStringLiteral("content"))
        .toVariant()
        .toString();
}

QJsonObject KNavimoReplyMsg::reply() const
{
    return QJsonObject::fromVariantMap(m_reply);
}

QJsonObject KNavimoReplyMsg::toJson()
{
    m_reply.insert(QStringLiteral("reply_input"), m_replyInput.toVariantMap());
    m_reply.insert(QStringLiteral("reply_bubble"), m_replyBubble);
    m_reply.insert(QStringLiteral("response_data"), m_resultMap);
    return QJsonObject::fromVariantMap(m_reply);
}

QVariantMap KNavimoReplyMsg::toVariantMap()
{
    // The map toJson() gives: the three parts go into the reply, which is a
    // map already (as the bubble is), and the reply is given.
    m_reply.insert(QStringLiteral("reply_input"), m_replyInput.toVariantMap());
    m_reply.insert(QStringLiteral("reply_bubble"), m_replyBubble);
    m_reply.insert(QStringLiteral("response_data"),
                   m_resultMap.isEmpty() ? QVariantMap() : QJsonObject::fromVariantMap(m_resultMap).toVariantMap());
    return m_reply;
}

// ---- bubble switches and panels

void KNavimoReplyMsg::setBubbleId(const QString &bubbleId)
{
    setBubbleValue(QStringLiteral("bubble_id"), bubbleTextValue(bubbleId));
}

void KNavimoReplyMsg::setBubbleType(const QString &bubbleType)
{
    setBubbleValue(QStringLiteral("bubble_type"), bubbleTextValue(bubbleType));
}

void KNavimoReplyMsg::setEnableFeedback(bool enable)
{
    setBubbleValue(QStringLiteral("enable_feedback"), enable);
}

void KNavimoReplyMsg::setEnableInput(bool enable)
{
    setBubbleValue(QStringLiteral("enable_input"), enable);
}

void KNavimoReplyMsg::setEnableInteractive(bool enable)
{
    setBubbleValue(QStringLiteral("enable_interactive"), enable);
}

void KNavimoReplyMsg::setEnableUpperscreenShow(bool enable)
{
    setBubbleValue(QStringLiteral("enable_upperscreen_show"), enable);
}

void KNavimoReplyMsg::setNeedCreateBubble(bool need, const QString &key)
{
    setBubbleValue(QStringLiteral("need_create_bubble"), need);
    if (need)
        setBubbleValue(QStringLiteral("create_bubble_key"), bubbleTextValue(key));
}

void KNavimoReplyMsg::setNeedDecision(bool need)
{
    setBubbleValue(QStringLiteral("need_decision"), need);
}

void KNavimoReplyMsg::setNeedNonDecision(bool need)
{
    setBubbleValue(QStringLiteral("need_non_decision"), need);
}

void KNavimoReplyMsg::setNeedProcessDecision(bool need)
{
    setBubbleValue(QStringLiteral("need_process_decision"), need);
}

void KNavimoReplyMsg::setNeedRetryButton(bool need)
{
    setBubbleValue(QStringLiteral("need_retry_button"), need);
}

void KNavimoReplyMsg::setNeedStopButton(bool need)
{
    setBubbleValue(QStringLiteral("need_stop_button"), need);
}

void KNavimoReplyMsg::setDecisionPanel(const KDecisionPanel &panel)
{
    setBubbleValue(QStringLiteral("decision_panel"), panel.toVariantMap());
}

void KNavimoReplyMsg::setProcessDecisionPanel(const KProcessDecisionPanel &panel)
{
    setBubbleValue(QStringLiteral("process_decision_panel"), panel.toVariantMap());
}

void KNavimoReplyMsg::setNonDecisionPanel(const KNonDecisionPanel &panel)
{
    setBubbleValue(QStringLiteral("non_decision_panel"), panel.toVariantMap());
}

void KNavimoReplyMsg::setUpperscreenInfo(const KUpperScreenInfo &info)
{
    setBubbleValue(QStringLiteral("upperscreen_info"), info.toJson().toVariantMap());
}

// ---- bubble template and content

void KNavimoReplyMsg::setBubbleTemplate(int templateNumber)
{
    setBubbleValue(QStringLiteral("template"), bubbleTextValue(bubbleTemplateName(templateNumber)));
}

int KNavimoReplyMsg::bubbleTemplate() const
{
    return bubbleTemplateFromName(m_replyBubble.value(QStringLiteral("template")).toString());
}

void KNavimoReplyMsg::setBubbleData(int templateNumber, const QJsonValue &data)
{
    setBubbleTemplate(templateNumber);
    // As in a JSON object, an undefined value takes the key away.
    if (data.isUndefined())
        m_replyBubble.remove(QStringLiteral("bubble_data"));
    else
        setBubbleValue(QStringLiteral("bubble_data"), data.toVariant());
}

void KNavimoReplyMsg::setTextBubble(const QString &text)
{
    setBubbleTemplate(BubbleTemplateText);
    setBubbleValue(QStringLiteral("bubble_data"), bubbleTextValue(text));
}

void KNavimoReplyMsg::setRetryBubble(const QString &text)
{
    setBubbleTemplate(BubbleTemplateRetry);
    setBubbleValue(QStringLiteral("bubble_data"), bubbleTextValue(text));
}

void KNavimoReplyMsg::setArticleBubble(const KArticleBubble &article)
{
    setBubbleData(BubbleTemplateArticle, article.toJson());
}

void KNavimoReplyMsg::setGraphicBubble(const KGraphicBubble &graphic)
{
    setBubbleTemplate(BubbleTemplateGraphic);
    setBubbleValue(QStringLiteral("bubble_data"), graphic.toVariantMap());
}

void KNavimoReplyMsg::setLinkTextBubble(const KLinkTextBubble &linkText)
{
    setBubbleData(BubbleTemplateLinkText, linkText.toJson());
}

void KNavimoReplyMsg::setListViewBubble(const KListViewBubble &listView)
{
    setBubbleData(BubbleTemplateListView, listView.toJson());
}

void KNavimoReplyMsg::setMarkdownBubble(const KMarkdownBubble &markdown)
{
    setBubbleData(BubbleTemplateMarkdown, markdown.toJson());
}

void KNavimoReplyMsg::setRichListViewBubble(const KRichListViewBubble &richListView)
{
    setBubbleData(BubbleTemplateRichListView, richListView.toJson());
}

void KNavimoReplyMsg::setBubbleContent(const KBubbleContent &content)
{
    // Every kind with data sets its template with the data.
    switch (content.kind) {
    case BubbleTemplateText: setTextBubble(content.text); break;
    case BubbleTemplateImage: setBubbleData(BubbleTemplateImage, content.image); break;
    case BubbleTemplateRetry: setRetryBubble(content.retryText); break;
    case BubbleTemplateLoading: setBubbleData(BubbleTemplateLoading, content.loadingText); break;
    case BubbleTemplateGraphic: setGraphicBubble(content.graphic); break;
    case BubbleTemplateLinkText: setLinkTextBubble(content.linkText); break;
    case BubbleTemplateArticle: setArticleBubble(content.article); break;
    case BubbleTemplateListView: setListViewBubble(content.listView); break;
    case BubbleTemplateMarkdown: setMarkdownBubble(content.markdown); break;
    default: setBubbleTemplate(content.kind); break; // the template alone; an earlier "bubble_data" stays
    }
}
