/*
 * Hands the panel message for the current slide to the beautify service and passes the service's
 * finished bubbles on to the host. A first request must get through the slide and shape checks
 * before execBeautifyAction, while a retry goes there directly. Both name onBeautifyCallback as
 * the receiving slot, so the replies of either run meet the same filter.
 */
#include "intentions/templates/design/kslidebeautifyintention.h"

#include "core/entry/kyexnavimo.h"
#include "core/intentions/kintentionregistry.h"
#include "mra/kcomptr.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/http/kxuniqueid.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexnavimoinfocollect.h"

namespace {
const KIntentionFactoryItem<KSlideBeautifyIntention> s_slideBeautifyItem(u"KSlideBeautifyIntention",
                                                                         u"ppt_slide_beautify");
constexpr const char *kFunctionCode = "single_beautification";
} // namespace

KSlideBeautifyIntention::KSlideBeautifyIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : KFenroIntention(intentionCode, navimo, parent)
{
    m_billingKey = QStringLiteral("zep_yex_beautify_slide");
}

void KSlideBeautifyIntention::handleRequest(const knavimo::KNavimoIpcResult &request)
{
    // The new id is set before the checks, so it is already in place when one of them ends the
    // request early.
    if (m_infoCollect)
        m_infoCollect->requestId = QString::fromStdString(generateUniqueId());
    if (!beginRequest(request, "KSlideBeautifyIntention", QLatin1String(kFunctionCode),
                      tr("there is no slide, AI can not beautify the slide.")))
        return;
    KComPtr<IKShapes> shapes;
    // Tests that a shape collection can be had, not how many shapes it holds.
    if (FAILED(viewSlideShapes(shapes.put())) || !shapes) {
        KNavimoReplyMsg reply(request, false);
        sendReplyBubble(reply, tr("the slide has no content, ai can not beautify the slide"), BubbleStateFailure,
                        false);
        reportIntercept();
        return;
    }
    execBeautifyAction(this, QStringLiteral("onBeautifyCallback"), completeIpcResultMap(request));
}

// An error becomes an error bubble built here. A finished reply is forwarded only with a non-empty
// "reply_bubble"; any other status is dropped silently.
void KSlideBeautifyIntention::onBeautifyCallback(const QVariantMap &params)
{
    const QString status = params.value(QStringLiteral("reply_status")).toString();
    if (status == QLatin1String("error")) {
        KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(9, QVariantMap()), false);
        sendErrorBubble(reply, params.value(QStringLiteral("error_message")).toString());
        return;
    }
    if (status == QLatin1String("finished") && !params.value(QStringLiteral("reply_bubble")).toMap().isEmpty())
        postToHostCallback(params);
}

void KSlideBeautifyIntention::setFailRetry(const QVariantMap &event)
{
    m_requestState = QStringLiteral("fail_retry");
    sendRetryingBubble(event, true);
    // The retry does not pass through beginRequest, which sets the collector's function code on a
    // first run, so it is set here.
    if (m_infoCollect)
        m_infoCollect->functionCode = QLatin1String(kFunctionCode);
    execBeautifyAction(this, QStringLiteral("onBeautifyCallback"), event);
}

const char *KSlideBeautifyIntention::defaultFunctionCode()
{
    return "ppt_slide_beautify";
}
