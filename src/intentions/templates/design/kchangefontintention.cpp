/*
 * Turns one request into a font change in two steps: a single non-streamed model request describes
 * the font, then its text goes to the beautify service as the "changefont" parameter.
 * handleRequest() and setFailRetry() both end in sendRequest(), whose answer arrives in
 * onHandleResponseResult(). The service's reports come back through the base class, which hands
 * most of the bubbles it builds to onBeautifyCallback().
 */
#include "intentions/templates/design/kchangefontintention.h"

#include "core/entry/kyexnavimo.h"
#include "core/intentions/kintentionregistry.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexnavimoinfocollect.h"

namespace {
const KIntentionFactoryItem<KChangeFontIntention> s_changeFontItem(u"KChangeFontIntention", u"ppt_change_font");
constexpr const char *kFontRequest = "ppt_change_font_nl_style";
} // namespace

KChangeFontIntention::KChangeFontIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : KFenroIntention(intentionCode, navimo, parent)
{
    m_billingKey = QStringLiteral("zep_yex_change_font");
}

void KChangeFontIntention::handleRequest(const knavimo::KNavimoIpcResult &request)
{
    // beginRequest() has already shown the refusal when it returns false, so nothing more is sent
    // for a presentation without slides.
    if (!beginRequest(request, "KChangeFontIntention", QLatin1String(kFontRequest),
                      tr("there is no slide, AI can not replace the font for you.")))
        return;
    const QVariantMap map = completeIpcResultMap(request);
    sendRecommendingBubble(map, tr("font scheme"));
    sendRequest(map);
}

void KChangeFontIntention::sendRequest(const QVariantMap &panelMap)
{
    KNavimoRequestMsg request(panelMap);
    request.setFunctionCode(QLatin1String(kFontRequest));
    request.setFunctionParameters({{QStringLiteral("input"), m_questionText}});
    request.setStream(false);
    sendCompletionMsg(request, this, "onHandleResponseResult", 2, false);
}

void KChangeFontIntention::onHandleResponseResult(QString requestId, knavimo::KNavimoIpcResult result)
{
    reportRequestResult(result);
    QString text;
    if (!getResponseData(requestId, result, text))
        return;
    m_requestPhase = 2;
    logVariantMap(QStringLiteral("KChangeFontIntention::onHandleResponseResult"), result.resultMap);
    KNavimoReplyMsg reply(result, false);
    QVariantMap params = reply.toVariantMap();
    // The service gets the text as a one-element list; the other entries of the map come from the
    // model's reply.
    params.insert(QStringLiteral("changefont"), QStringList{text});
    execBeautifyAction(this, QStringLiteral("callback"), params);
}

// Starts again from the failed event's map but with the question kept in m_questionText. The slide
// check is not repeated, since beginRequest() is not called here.
void KChangeFontIntention::setFailRetry(const QVariantMap &event)
{
    m_requestState = QStringLiteral("fail_retry");
    QVariantMap params = event;
    params.insert(QStringLiteral("function_code"), QStringLiteral("ppt_change_font"));
    params.insert(QStringLiteral("msg_content"), m_questionText);
    sendRetryingBubble(params, true);
    sendRequest(params);
}

void KChangeFontIntention::onBeautifyCallback(const QVariantMap &params)
{
    // A report without a filled "reply_bubble" is dropped here; the base class would pass it to
    // the host as it is.
    if (!params.value(QStringLiteral("reply_bubble")).toMap().isEmpty())
        postToHostCallback(params);
}

KFenroProposal KChangeFontIntention::readProposal(const QVariantMap &params)
{
    return pictureProposal(params, tr("The font scheme has been changed for you."),
                           tr("You can choose other options below."));
}

QString KChangeFontIntention::actionName()
{
    return tr("change font");
}

QString KChangeFontIntention::completionText()
{
    return tr("Change Font is complete");
}

const char *KChangeFontIntention::defaultFunctionCode()
{
    return "ppt_change_font";
}
