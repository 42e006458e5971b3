/*
 * Runs an attempt of two parallel model requests and joins their answers into one beautify action.
 * sendRequests() resets the attempt's state and sends both; onHandleResponseResult() collects the
 * answers in whatever order they come and calls startBeautify() once enough is known, or ends the
 * attempt with an error bubble. The request ids kept per attempt stop late answers from mixing
 * into a retry. The subclasses supply only their texts, codes and request order through values(),
 * and the theme adds its page progress.
 */
#include "intentions/templates/design/kchangestyleintention.h"

#include "core/entry/kyexnavimo.h"
#include "core/intentions/kintentionregistry.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexnavimoinfocollect.h"

#include <QMetaObject>

namespace {
const KIntentionFactoryItem<KChangeColorIntention> s_changeColorItem(u"KChangeColorIntention", u"ppt_change_color");
const KIntentionFactoryItem<KChangeThemeIntention> s_changeThemeItem(u"KChangeThemeIntention", u"ppt_change_theme");

// Builds the log name, for example "KChangeColorIntention::onHandleResponseResult".
QString writer(const char *className, const char *what)
{
    return QStringLiteral("%1::%2").arg(QLatin1String(className), QLatin1String(what));
}
} // namespace

// values() is pure virtual at this level and must not be called from this constructor; the billing
// keys are therefore set by the subclasses.
KChangeStyleIntention::KChangeStyleIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : KFenroIntention(intentionCode, navimo, parent)
{
}

void KChangeStyleIntention::handleRequest(const knavimo::KNavimoIpcResult &request)
{
    const Values v = values();
    m_failed = false;
    m_styleText.clear();
    m_colorText.clear();
    if (!beginRequest(request, v.className, QLatin1String(v.firstRequest), v.noSlideText))
        return;
    const QVariantMap map = completeIpcResultMap(request);
    sendRecommendingBubble(map, v.waitWord);
    sendRequests(map);
}

// Used by the first run and by every retry. The two requests carry the same question and differ
// only in their function code, by which the answers are told apart later.
void KChangeStyleIntention::sendRequests(const QVariantMap &panelMap)
{
    const Values v = values();
    // Each attempt starts from nothing: answers of an earlier one are dropped.
    m_styleText.clear();
    m_colorText.clear();
    m_failed = false;
    m_attemptEnded = false;
    m_answers = 0;
    m_answeredRequests.clear();
    // The old ids must move to the stale set before m_attemptRequests is cleared, or a late answer
    // of the previous attempt would count as one of the two new ones.
    m_staleRequests.unite(m_attemptRequests);
    m_attemptRequests.clear();
    KNavimoRequestMsg request(panelMap);
    request.setFunctionParameters({{QStringLiteral("input"), m_questionText}});
    request.setStream(false);
    for (const char *code : {v.firstRequest, v.secondRequest}) {
        request.setFunctionCode(QLatin1String(code));
        const QString id = sendCompletionMsg(request, this, "onHandleResponseResult", 2, false);
        // An empty id is not kept: once in the stale set it would make the next attempt drop an
        // answer that arrives without an id.
        if (!id.isEmpty())
            m_attemptRequests.insert(id);
    }
}

void KChangeStyleIntention::onHandleResponseResult(QString requestId, knavimo::KNavimoIpcResult result)
{
    // An answer of an earlier attempt, or one after this attempt has started
    // its action or given up, changes nothing.
    if (m_staleRequests.remove(requestId) || m_attemptEnded)
        return;
    const Values v = values();
    reportRequestResult(result);
    KNavimoReplyMsg reply(result, false);
    const int status = reply.replyStatus();
    const bool failed = status == ReplyStatusError || reply.value(QStringLiteral("msg_failed")).toBool();
    if (!failed) {
        // An unfinished answer is neither stored nor counted; the finished one of the same request
        // follows later.
        if (status != ReplyStatusFinished)
            return;
        const QString text =
            reply.msgBody().value(QStringLiteral("message")).toMap().value(QStringLiteral("content")).toString();
        logVariantMap(writer(v.className, "onHandleResponseResult"), result.resultMap);
        const QString code = reply.functionCode();
        if (code == QLatin1String(v.styleRequest))
            m_styleText = text;
        else if (code == QLatin1String(v.colorRequest))
            m_colorText = text;
        else
            return; // an answer of neither description stores nothing and is not one of the two
    } else {
        m_failed = true;
    }
    // Each request of the attempt answers once (a failure, or its finished text).
    if (requestId.isEmpty() || !m_answeredRequests.contains(requestId)) {
        if (!requestId.isEmpty())
            m_answeredRequests.insert(requestId);
        // A repeated answer with a known id counts once. Answers without an id cannot be told
        // apart, so each of them counts.
        ++m_answers;
    }
    // With a style text and no second answer yet, m_answers is 1 and m_failed is false, so the
    // code waits. If the colour request then fails, "one" and m_failed start the action with the
    // style alone; the reverse order ends the same way. If the colour answer finishes with an
    // empty text instead, m_answers reaches 2 and the style is again used alone.
    const bool both = !m_styleText.isEmpty() && !m_colorText.isEmpty();
    const bool one = !m_styleText.isEmpty() || !m_colorText.isEmpty();
    // Both answers are in, or one brought its text and the other failed.
    const bool allAnswered = m_answers >= 2;
    if (both || (one && (m_failed || allAnswered))) {
        startBeautify(reply.toVariantMap());
        return;
    }
    if (!one && allAnswered) {
        // No text is left to come: the attempt ends with the error of the
        // last answer (the retry bubble when its code has no text of its own).
        m_attemptEnded = true;
        sendErrorBubble(reply, errorTextForCode(reply.errorCode(), reply));
    }
    // Otherwise the other answer may still bring a text: wait for it.
}

void KChangeStyleIntention::startBeautify(const QVariantMap &replyMap)
{
    // The action runs once per attempt.
    m_attemptEnded = true;
    m_requestPhase = 2;
    QVariantMap params = replyMap;
    // "no style" and "no color" mean that the user's words ask for nothing of that kind, so the
    // key is left out. They are compared in translated form, and the action still starts when both
    // keys are missing.
    if (!m_styleText.isEmpty() && m_styleText != tr("no style"))
        params.insert(QStringLiteral("style"), QStringList{m_styleText});
    if (!m_colorText.isEmpty() && m_colorText != tr("no color"))
        params.insert(QStringLiteral("color"), QStringList{m_colorText});
    execBeautifyAction(this, QStringLiteral("callback"), params);
}

// The question replaces the event's "msg_content", and sendRequests() overrides the intention's
// function code with those of the two requests.
void KChangeStyleIntention::setFailRetry(const QVariantMap &event)
{
    m_requestState = QStringLiteral("fail_retry");
    QVariantMap params = event;
    params.insert(QStringLiteral("function_code"), QLatin1String(values().intentionCode));
    params.insert(QStringLiteral("msg_content"), m_questionText);
    sendRetryingBubble(params, true);
    sendRequests(params);
}

void KChangeStyleIntention::onBeautifyCallback(const QVariantMap &params)
{
    // An interrupted action is answered with the retry link instead of its own report; other
    // reports reach the host only with a filled "reply_bubble".
    if (params.value(QStringLiteral("interrupted")).toBool()) {
        sendInterruptedReply();
        return;
    }
    if (!params.value(QStringLiteral("reply_bubble")).toMap().isEmpty())
        postToHostCallback(params);
}

void KChangeStyleIntention::onSwitchBeautifyCallback(const QVariantMap &params)
{
    // Choosing another picture can be interrupted too and ends in the same retry bubble.
    if (params.value(QStringLiteral("interrupted")).toBool()) {
        sendInterruptedReply();
        return;
    }
    KFenroIntention::onSwitchBeautifyCallback(params);
}

KFenroProposal KChangeStyleIntention::readProposal(const QVariantMap &params)
{
    return pictureProposal(params, values().proposalTitle, tr("You can choose other options below."));
}

QString KChangeStyleIntention::actionName()
{
    return values().actionName;
}

QString KChangeStyleIntention::completionText()
{
    return values().appliedText;
}

const char *KChangeStyleIntention::defaultFunctionCode()
{
    // The pointer outlives the temporary Values because it points to a string literal; values()
    // must keep returning literals for these fields.
    return values().intentionCode;
}

// ---- colour

KChangeColorIntention::KChangeColorIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : KChangeStyleIntention(intentionCode, navimo, parent)
{
    m_billingKey = QStringLiteral("zep_yex_change_color");
}

KChangeStyleIntention::Values KChangeColorIntention::values() const
{
    // The fields are filled by position, so the order must match the Values struct. Here the
    // colour request goes out first and the style request second; the last two codes say which
    // answer holds the style and which the colour.
    return {"KChangeColorIntention",
            "ppt_change_color",
            "ppt_change_color_nl_color",
            "ppt_change_color_nl_style",
            "ppt_change_color_nl_style",
            "ppt_change_color_nl_color",
            tr("there is no slide, AI can not replace the color for you."),
            tr("Color scheme"),
            tr("change color"),
            tr("Change Color is complete"),
            tr("The color scheme has been changed for you.")};
}

// ---- theme

KChangeThemeIntention::KChangeThemeIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : KChangeStyleIntention(intentionCode, navimo, parent)
{
    m_billingKey = QStringLiteral("zep_yex_change_theme");
}

KChangeStyleIntention::Values KChangeThemeIntention::values() const
{
    // The theme asks for the style first, so the request pair and the style and colour pair list
    // the same codes in the same order.
    return {"KChangeThemeIntention",
            "ppt_change_theme",
            "ppt_change_theme_nl_style",
            "ppt_change_theme_nl_color",
            "ppt_change_theme_nl_style",
            "ppt_change_theme_nl_color",
            tr("there is no slide, AI can not replace the theme for you."),
            tr("theme"),
            tr("change theme"),
            tr("Change Theme is complete"),
            tr("The theme has been changed for you.")};
}

// Replaces the base class's plain forwarding with a text of its own: index 3 and total 12 give
// "changing theme(3/12 pages)". The running m_bubbleId keeps the progress in the current bubble,
// and input stays off meanwhile.
void KChangeThemeIntention::onApplyingCallback(const QVariantMap &params)
{
    KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, params), false);
    reply.setEnableInput(false);
    reply.setReplyStatus(ReplyStatusProcess);
    reply.setTextBubble(tr("changing theme(%1/%2 pages)")
                            .arg(params.value(QStringLiteral("index")).toInt())
                            .arg(params.value(QStringLiteral("total")).toInt()));
    reply.setBubbleId(m_bubbleId);
    QMetaObject::invokeMethod(this, "onBeautifyCallback", Qt::DirectConnection,
                              Q_ARG(QVariantMap, reply.toVariantMap()));
}
