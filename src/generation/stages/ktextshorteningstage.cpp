#include "generation/stages/ktextshorteningstage.h"

#include "core/records/knavimoreplymsg.h"
#include "generation/kgeneratepptcontroller.h"
#include "generation/kleveltexts.h"
#include "generation/krequestpromptpool.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
const char kFirstStepSlot[] = "onHandle_LimitLevelTextCount_ResponseResult";
const char kRewriteSlot[] = "onHandle_LimitLevelTextCount_ResponseResult_Minimax";
const char kSameTextSlot[] = "onHandle_LimitLevelTextCount_ResponseResult_Tervalo";

bool replyFailed(const KNavimoReplyMsg &reply)
{
    return reply.replyStatus() == ReplyStatusError || reply.value(QStringLiteral("msg_failed")).toBool();
}
} // namespace

KTextShorteningStage::KTextShorteningStage(KGeneratePptController *controller) : m_controller(controller) {}

KTextShorteningStage::~KTextShorteningStage() = default;

void KTextShorteningStage::clearState()
{
    m_shorteningParams.clear();
    m_shortenedTexts.clear();
    m_sameTextRequests.clear();
    m_sameTextOrder.clear();
    m_mergedFourthLevelIndexes.clear();
}

void KTextShorteningStage::mergeFourthLevelTexts()
{
    KLevelTexts::mergeFourthLevel(m_controller->pendingTextItems(), m_mergedFourthLevelIndexes);
}

void KTextShorteningStage::simplifyFourthLevelText()
{
    begin();
    mergeFourthLevelTexts();
    m_shorteningRequests.clear();
    std::vector<LevelText> &items = m_controller->pendingTextItems();
    KRequestPromptPool *pool = m_controller->promptPool();
    QString title1, title2, title3;
    const QList<int> limits = levelMaxCountArray();
    const int count = int(items.size());
    for (int i = 0; i < count; ++i) {
        const LevelText item = items[size_t(i)];
        const bool hasNext = i + 1 < count;
        const auto levelAt = [&items](int at) { return items[size_t(at)].level; };
        if (item.level == OutlinePoint && (!hasNext || levelAt(i + 1) != OutlineSubPoint))
            continue;
        QVariantMap params{{QStringLiteral("ppt_theme"), m_controller->inputTopic()}};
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
            const QString poolId = pool->addRequest(QStringLiteral("yex_ppt_generate_abbreviation_text_less_third"),
                                                    params, this, kFirstStepSlot, false);
            m_shorteningParams[poolId] = params;
            m_shorteningRequests[poolId] = i;
        } else if (item.level == OutlineSubPoint
                   && std::find(m_mergedFourthLevelIndexes.begin(), m_mergedFourthLevelIndexes.end(), i)
                       != m_mergedFourthLevelIndexes.end()) {
            params.insert(QStringLiteral("title1"), title1);
            params.insert(QStringLiteral("title2"), title2);
            params.insert(QStringLiteral("title3"), title3);
            m_shorteningRequests[pool->addRequest(QStringLiteral("yex_ppt_generate_abbreviation_fourth_text_second"),
                                                  params, this, kRewriteSlot, false)] = i;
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
    pool->tryExecNextRequest();
}

void KTextShorteningStage::finishShorteningStep()
{
    if (m_shortenedTexts.empty()) {
        finishShortening();
        return;
    }
    requestSameTextAbbreviation();
}

void KTextShorteningStage::finishShortening()
{
    finishSuccess(int(m_shortenedTexts.size()));
}

void KTextShorteningStage::requestSameTextAbbreviation()
{
    KRequestPromptPool *pool = m_controller->promptPool();
    const auto batches = KLevelTexts::sameTextBatches(m_shortenedTexts, m_sameTextOrder);
    for (size_t b = 0; b < batches.size(); ++b) {
        const int first = batches[b].second;
        const int end = b + 1 < batches.size() ? batches[b + 1].second : int(m_sameTextOrder.size());
        m_sameTextRequests[pool->addRequest(QStringLiteral("ppt_generate_abbreviation_first_sametext"),
                                            {{QStringLiteral("input"), batches[b].first}}, this, kSameTextSlot,
                                            false)] = {first, end - first};
    }
    pool->tryExecNextRequest();
}

bool KTextShorteningStage::acceptShorteningReply(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    if (m_controller->isGenerationStopped())
        return false;
    if (KYexGeneratePptInfoCollect *collect = m_controller->infoCollect())
        collect->reportRequestResult(m_controller->getCurThemeSceneInfo(), result,
                                     m_controller->promptPool()->getRequestFunctionCode(requestId));
    return true;
}

void KTextShorteningStage::onHandle_LimitLevelTextCount_ResponseResult(const QString &requestId,
                                                                       const knavimo::KNavimoIpcResult &result)
{
    if (!acceptShorteningReply(requestId, result))
        return;
    const QString poolId = m_controller->promptPool()->getPoolRequestId(requestId);
    const auto running = m_shorteningRequests.find(poolId);
    if (running == m_shorteningRequests.end())
        return;
    const KNavimoReplyMsg reply(result, false);
    if (reply.replyStatus() == ReplyStatusFinished && !replyFailed(reply)) {
        m_shortenedTexts.emplace(running->second, reply.messageContent().trimmed().remove(QLatin1Char('\r')));
        m_shorteningRequests.erase(running);
    } else if (replyFailed(reply)) {
        const int index = running->second;
        m_shorteningRequests.erase(running);
        if (m_controller->isModelErrorReply(result)) {
            QVariantMap resend;
            const QVariantMap sent = m_shorteningParams[poolId];
            for (const char *key : {"ppt_theme", "title1", "title2", "title3", "text"}) {
                if (sent.contains(QLatin1String(key)))
                    resend.insert(QLatin1String(key), sent.value(QLatin1String(key)));
            }
            m_controller->useRequestPool(QStringLiteral("yex_ppt_generate_abbreviation_text_less"), resend, this,
                                         kRewriteSlot, false,
                                         [&](const QString &resendId) { m_shorteningRequests[resendId] = index; });
            return;
        }
        m_controller->reportShorteningFailure(requestId, result);
    } else {
        return;
    }
    if (m_shorteningRequests.empty())
        finishShorteningStep();
}

void KTextShorteningStage::onHandle_LimitLevelTextCount_ResponseResult_Minimax(const QString &requestId,
                                                                               const knavimo::KNavimoIpcResult &result)
{
    if (!acceptShorteningReply(requestId, result))
        return;
    const auto running = m_shorteningRequests.find(m_controller->promptPool()->getPoolRequestId(requestId));
    if (running == m_shorteningRequests.end())
        return;
    const KNavimoReplyMsg reply(result, false);
    if (reply.replyStatus() == ReplyStatusFinished && !replyFailed(reply)) {
        static const QRegularExpression heading(QStringLiteral("(^##+)(.*)"));
        const QString text = reply.messageContent();
        QString rewritten = text;
        for (const QString &line : text.trimmed().split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = heading.match(line);
            if (match.hasMatch()) {
                rewritten = match.captured(2).trimmed();
                break;
            }
        }
        std::vector<LevelText> &items = m_controller->pendingTextItems();
        if (size_t(running->second) < items.size())
            items[size_t(running->second)].text = rewritten;
    } else if (replyFailed(reply)) {
        m_controller->reportShorteningFailure(requestId, result);
    } else {
        return;
    }
    m_shorteningRequests.erase(running);
    if (m_shorteningRequests.empty())
        finishShorteningStep();
}

void KTextShorteningStage::onHandle_LimitLevelTextCount_ResponseResult_Tervalo(const QString &requestId,
                                                                               const knavimo::KNavimoIpcResult &result)
{
    if (!acceptShorteningReply(requestId, result))
        return;
    const auto running = m_sameTextRequests.find(m_controller->promptPool()->getPoolRequestId(requestId));
    if (running == m_sameTextRequests.end())
        return;
    const KNavimoReplyMsg reply(result, false);
    if (reply.replyStatus() == ReplyStatusFinished && !replyFailed(reply))
        KLevelTexts::applySameTextReply(reply.messageContent(), m_sameTextOrder, running->second.first,
                                        running->second.second, m_controller->pendingTextItems());
    else if (replyFailed(reply))
        m_controller->reportShorteningFailure(requestId, result);
    else
        return;
    m_sameTextRequests.erase(running);
    if (m_sameTextRequests.empty())
        finishShortening();
}
