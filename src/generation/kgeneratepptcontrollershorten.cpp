// Shortening of the level texts: titles and points over their level's limit
// and merged sub-points are rewritten by the model, then the rewritten texts
// go through same-text batches before the outline goes to the page.
#include "generation/kgeneratepptcontroller.h"

#include <QPointer>

#include "generation/ikmultiformat2ppt.h"
#include "core/records/knavimoreplymsg.h"
#include "core/records/kserviceerrorcode.h"
#include "generation/krequestpromptpool.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "support/kyexconfiggetters.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
const char kFirstStepSlot[] = "onHandle_LimitLevelTextCount_ResponseResult";
const char kRewriteSlot[] = "onHandle_LimitLevelTextCount_ResponseResult_Minimax";
const char kSameTextSlot[] = "onHandle_LimitLevelTextCount_ResponseResult_Tervalo";

QString replyText(const KNavimoReplyMsg &reply)
{
    return reply.msgBody().value(QStringLiteral("message")).toMap().value(QStringLiteral("content")).toString();
}

bool replyFailed(const KNavimoReplyMsg &reply)
{
    return reply.replyStatus() == ReplyStatusError || reply.value(QStringLiteral("msg_failed")).toBool();
}
} // namespace

void KGeneratePptController::collectLevelTexts()
{
    if (m_outlineModel)
        KLevelTexts::collect(*m_outlineModel, m_pendingTextItems);
}

void KGeneratePptController::normalizeLevelTexts()
{
    KLevelTexts::normalize(m_pendingTextItems);
}

void KGeneratePptController::mergeFourthLevelTexts()
{
    KLevelTexts::mergeFourthLevel(m_pendingTextItems, m_mergedFourthLevelIndexes);
}

void KGeneratePptController::simplifyFourthLevelText()
{
    mergeFourthLevelTexts();
    m_shorteningRequests.clear();
    QString title1, title2, title3;
    const QList<int> limits = levelMaxCountArray();
    const int count = int(m_pendingTextItems.size());
    for (int i = 0; i < count; ++i) {
        const LevelText item = m_pendingTextItems[size_t(i)];
        const bool hasNext = i + 1 < count;
        const auto levelAt = [this](int at) { return m_pendingTextItems[size_t(at)].level; };
        if (item.level == OutlinePoint && (!hasNext || levelAt(i + 1) != OutlineSubPoint))
            continue;
        QVariantMap params{{QStringLiteral("ppt_theme"), m_inputTopic}};
        bool tooLong = false;
        if (item.level == OutlineSection) {
            title1 = item.text;
            if (hasNext && levelAt(i + 1) != OutlinePage)
                title2.clear();
            if (i + 2 < count && levelAt(i + 2) != OutlinePoint)
                title3.clear();
            tooLong = item.text.size() > KLevelTexts::levelLimit(limits, OutlineSection);
        } else if (item.level == OutlinePage) {
            title2 = item.text;
            if (hasNext && levelAt(i + 1) != OutlinePoint)
                title3.clear();
            params.insert(QStringLiteral("title1"), title1);
            tooLong = item.text.size() > KLevelTexts::levelLimit(limits, OutlinePage);
        } else if (item.level == OutlinePoint) {
            title3 = item.text;
            params.insert(QStringLiteral("title1"), title1);
            params.insert(QStringLiteral("title2"), title2);
            tooLong = item.text.size() > KLevelTexts::levelLimit(limits, OutlinePoint);
        }
        params.insert(QStringLiteral("text"), item.text);
        if (tooLong) {
            const QString poolId = m_promptPool->addRequest(
                QStringLiteral("yex_ppt_generate_abbreviation_text_less_third"), params, this, kFirstStepSlot, false);
            m_shorteningParams[poolId] = params;
            m_shorteningRequests[poolId] = i;
        } else if (item.level == OutlineSubPoint
                   && std::find(m_mergedFourthLevelIndexes.begin(), m_mergedFourthLevelIndexes.end(), i)
                          != m_mergedFourthLevelIndexes.end()) {
            params.insert(QStringLiteral("title1"), title1);
            params.insert(QStringLiteral("title2"), title2);
            params.insert(QStringLiteral("title3"), title3);
            m_shorteningRequests[m_promptPool->addRequest(
                QStringLiteral("yex_ppt_generate_abbreviation_fourth_text_second"), params, this, kRewriteSlot, false)] = i;
        }
    }
    logInfo(QStringLiteral("KGeneratePptController::simplifyFourthLevelText"),
            QStringLiteral("all level text exceed limit count sum: %1").arg(m_shorteningRequests.size()));
    if (m_shorteningRequests.empty()) {
        finishShorteningStep();
        return;
    }
    // Sent once all are recorded: a request that cannot be sent is answered
    // at once, and the step must not end before the last one is queued.
    m_promptPool->tryExecNextRequest();
}

void KGeneratePptController::finishShorteningStep()
{
    if (m_shortenedTexts.empty()) {
        normalizeLevelTexts();
        sendOutlineMapToPage();
        return;
    }
    requestSameTextAbbreviation();
}

void KGeneratePptController::requestSameTextAbbreviation()
{
    const auto batches = KLevelTexts::sameTextBatches(m_shortenedTexts, m_sameTextOrder);
    for (size_t b = 0; b < batches.size(); ++b) {
        const int first = batches[b].second;
        const int end = b + 1 < batches.size() ? batches[b + 1].second : int(m_sameTextOrder.size());
        m_sameTextRequests[m_promptPool->addRequest(QStringLiteral("ppt_generate_abbreviation_first_sametext"),
                                                    {{QStringLiteral("input"), batches[b].first}}, this, kSameTextSlot,
                                                    false)] = {first, end - first};
    }
    m_promptPool->tryExecNextRequest();
}

bool KGeneratePptController::acceptShorteningReply(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    if (m_generationStopped)
        return false;
    if (m_infoCollect)
        m_infoCollect->reportRequestResult(getCurThemeSceneInfo(), result, m_promptPool->getRequestFunctionCode(requestId));
    return true;
}

void KGeneratePptController::reportShorteningFailure(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    m_requestParams.insert(QStringLiteral("request_id"), requestId);
    // The dialog is modal: it opens after this reply is handled, not inside it.
    if (m_multiFormat) {
        QPointer<IKMultiFormat2Ppt> multiFormat = m_multiFormat;
        const int code = KServiceErrorCode::number(result.resultMap);
        QMetaObject::invokeMethod(
            m_multiFormat,
            [multiFormat, code] {
                if (multiFormat)
                    multiFormat->showGenerateErrorDlg(code);
            },
            Qt::QueuedConnection);
    }
}

void KGeneratePptController::onHandle_LimitLevelTextCount_ResponseResult(const QString &requestId,
                                                                         const knavimo::KNavimoIpcResult &result)
{
    if (!acceptShorteningReply(requestId, result))
        return;
    const QString poolId = m_promptPool->getPoolRequestId(requestId);
    const auto running = m_shorteningRequests.find(poolId);
    if (running == m_shorteningRequests.end())
        return;
    const KNavimoReplyMsg reply(result, false);
    if (reply.replyStatus() == ReplyStatusFinished && !replyFailed(reply)) {
        m_shortenedTexts.emplace(running->second, replyText(reply).trimmed().remove(QLatin1Char('\r')));
        m_shorteningRequests.erase(running);
    } else if (replyFailed(reply)) {
        const int index = running->second;
        m_shorteningRequests.erase(running);
        if (IKMultiFormat2Ppt::isModelErrorText(result.resultMap.value(QStringLiteral("error_message")).toString())) {
            QVariantMap resend;
            const QVariantMap sent = m_shorteningParams[poolId];
            for (const char *key : {"ppt_theme", "title1", "title2", "title3", "text"}) {
                if (sent.contains(QLatin1String(key)))
                    resend.insert(QLatin1String(key), sent.value(QLatin1String(key)));
            }
            useRequestPool(QStringLiteral("yex_ppt_generate_abbreviation_text_less"), resend, this, kRewriteSlot, false,
                           [&](const QString &resendId) { m_shorteningRequests[resendId] = index; });
            return;
        }
        reportShorteningFailure(requestId, result);
    } else {
        return;
    }
    if (m_shorteningRequests.empty())
        finishShorteningStep();
}

void KGeneratePptController::onHandle_LimitLevelTextCount_ResponseResult_Minimax(
    const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    if (!acceptShorteningReply(requestId, result))
        return;
    const auto running = m_shorteningRequests.find(m_promptPool->getPoolRequestId(requestId));
    if (running == m_shorteningRequests.end())
        return;
    const KNavimoReplyMsg reply(result, false);
    if (reply.replyStatus() == ReplyStatusFinished && !replyFailed(reply)) {
        static const QRegularExpression heading(QStringLiteral("(^##+)(.*)"));
        const QString text = replyText(reply);
        QString rewritten = text;
        for (const QString &line : text.trimmed().split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = heading.match(line);
            if (match.hasMatch()) {
                rewritten = match.captured(2).trimmed();
                break;
            }
        }
        if (size_t(running->second) < m_pendingTextItems.size())
            m_pendingTextItems[size_t(running->second)].text = rewritten;
    } else if (replyFailed(reply)) {
        reportShorteningFailure(requestId, result);
    } else {
        return;
    }
    m_shorteningRequests.erase(running);
    if (m_shorteningRequests.empty())
        finishShorteningStep();
}

void KGeneratePptController::onHandle_LimitLevelTextCount_ResponseResult_Tervalo(
    const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    if (!acceptShorteningReply(requestId, result))
        return;
    const auto running = m_sameTextRequests.find(m_promptPool->getPoolRequestId(requestId));
    if (running == m_sameTextRequests.end())
        return;
    const KNavimoReplyMsg reply(result, false);
    if (reply.replyStatus() == ReplyStatusFinished && !replyFailed(reply))
        KLevelTexts::applySameTextReply(replyText(reply), m_sameTextOrder, running->second.first,
                                        running->second.second, m_pendingTextItems);
    else if (replyFailed(reply))
        reportShorteningFailure(requestId, result);
    else
        return;
    m_sameTextRequests.erase(running);
    if (m_sameTextRequests.empty()) {
        normalizeLevelTexts();
        sendOutlineMapToPage();
    }
}
