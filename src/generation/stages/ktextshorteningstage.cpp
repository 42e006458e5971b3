/*
 * Rewrites the level texts of an outline that are too long, or that were merged, by queuing model
 * requests in a shared pool and collecting the answers in slots. start() queues one request per
 * affected item and records its pool id with the item's index; each answer removes its entry, and
 * the one that empties the map moves the step on. First-step results wait in m_shortenedTexts and
 * go through a second round of same-text batches, while answers to the rewrite slot are written
 * straight into m_input.items. Without first-step results the second round is skipped.
 * finishShortening() then hands the items back as the job's result.
 */
#include "generation/stages/ktextshorteningstage.h"

#include "core/records/knavimoreplymsg.h"
#include "generation/ikmultiformat2ppt.h"
#include "generation/krequestpromptpool.h"
#include "transport/shared/kyexbaselog.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
// The pool gets its reply slots by name, so these strings must be changed together with the slot
// names; the compiler does not notice a mismatch.
const char kFirstStepSlot[] = "onHandle_LimitLevelTextCount_ResponseResult";
const char kRewriteSlot[] = "onHandle_LimitLevelTextCount_ResponseResult_Minimax";
const char kSameTextSlot[] = "onHandle_LimitLevelTextCount_ResponseResult_Tervalo";

// A reply counts as failed by its status or by its msg_failed flag, so one with a finished status
// can still be a failure. The slots therefore test both before they use the text.
bool replyFailed(const KNavimoReplyMsg &reply)
{
    return reply.replyStatus() == ReplyStatusError || reply.value(QStringLiteral("msg_failed")).toBool();
}
} // namespace

KTextShorteningStage::KTextShorteningStage(const KStageServices &services, QObject *parent)
    : KYexJob(parent), m_services(services)
{
}

KTextShorteningStage::~KTextShorteningStage() = default;

// Drops the texts and the same-text bookkeeping of a run. m_shorteningRequests is not touched
// here; start() empties it before it queues anything.
void KTextShorteningStage::clearState()
{
    m_shorteningParams.clear();
    m_shortenedTexts.clear();
    m_sameTextRequests.clear();
    m_sameTextOrder.clear();
    m_mergedFourthLevelIndexes.clear();
    m_input = KShorteningInput();
}

void KTextShorteningStage::mergeFourthLevelTexts()
{
    KLevelTexts::mergeFourthLevel(m_input.items, m_mergedFourthLevelIndexes);
}

void KTextShorteningStage::start(const KShorteningInput &input)
{
    m_input = input;
    begin();
    // Merging has to come before the loop: it works on m_input.items and fills the index list that
    // decides which sub-points are sent.
    mergeFourthLevelTexts();
    m_shorteningRequests.clear();
    std::vector<LevelText> &items = m_input.items;
    KRequestPromptPool *pool = m_services.pool;
    QString title1, title2, title3;
    const QList<int> &limits = m_input.limits;
    const int count = int(items.size());
    for (int i = 0; i < count; ++i) {
        const LevelText item = items[size_t(i)];
        const bool hasNext = i + 1 < count;
        const auto levelAt = [&items](int at) { return items[size_t(at)].level; };
        // A point without sub-points is neither measured nor sent, whatever its length, and it
        // leaves title3 alone. Only a point that heads sub-points can be a title.
        if (item.level == OutlinePoint && (!hasNext || levelAt(i + 1) != OutlineSubPoint))
            continue;
        QVariantMap params{{QStringLiteral("ppt_theme"), m_input.topic}};
        bool tooLong = false;
        if (item.level == OutlineSection) {
            title1 = item.text;
            // The titles describe the path to the current item, so one left over from an earlier
            // branch must not leak into the next request. If a section is followed directly by a
            // point, title2 still holds the last page of the section before and is cleared here.
            if (hasNext && levelAt(i + 1) != OutlinePage)
                title2.clear();
            if (i + 2 < count && levelAt(i + 2) != OutlinePoint)
                title3.clear();
            // The test is strict: with a limit of 10, a text of 10 characters stays and one of 11
            // is sent. The length is QString::size(), which counts UTF-16 units, so a character
            // outside the basic plane counts as two.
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
            // Kept so that the first-step slot can send the same texts again if the model fails.
            // Rewrite requests are not stored here, as they are not resent.
            m_shorteningParams[poolId] = params;
            m_shorteningRequests[poolId] = i;
        } else if (item.level == OutlineSubPoint
                   && std::find(m_mergedFourthLevelIndexes.begin(), m_mergedFourthLevelIndexes.end(), i)
                       != m_mergedFourthLevelIndexes.end()) {
            // Sub-points have no limit check; they are sent only because the merge listed their
            // index. They carry all three titles above them, where a page carries only title1 and
            // a point title1 and title2.
            params.insert(QStringLiteral("title1"), title1);
            params.insert(QStringLiteral("title2"), title2);
            params.insert(QStringLiteral("title3"), title3);
            m_shorteningRequests[pool->addRequest(QStringLiteral("yex_ppt_generate_abbreviation_fourth_text_second"),
                                                  params, this, kRewriteSlot, false)] = i;
        }
    }
    logInfo(QStringLiteral("KGeneratePptController::simplifyFourthLevelText"),
            QStringLiteral("all level text exceed limit count sum: %1").arg(m_shorteningRequests.size()));
    // With nothing queued no answer would ever arrive to end the step, so it is ended here.
    if (m_shorteningRequests.empty()) {
        finishShorteningStep();
        return;
    }
    // Sent once all are recorded: a request that cannot be sent is answered
    // at once, and the step must not end before the last one is queued.
    pool->tryExecNextRequest();
}

// Reached when m_shorteningRequests is empty. Only the first-step slot fills m_shortenedTexts, so
// a run that rewrote nothing but merged sub-points ends here without same-text batches.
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
    KShorteningResult result;
    result.items = m_input.items;
    // Counts the entries of the first step only; texts rewritten through the rewrite slot are in
    // the items but not in this number.
    result.shortened = int(m_shortenedTexts.size());
    finishSuccess(QVariant::fromValue(result));
}

void KTextShorteningStage::requestSameTextAbbreviation()
{
    KRequestPromptPool *pool = m_services.pool;
    const auto batches = KLevelTexts::sameTextBatches(m_shortenedTexts, m_sameTextOrder);
    for (size_t b = 0; b < batches.size(); ++b) {
        // Each batch holds its text and the position in m_sameTextOrder where it starts; it runs
        // to the start of the next batch, the last one to the end of the order. With batches
        // starting at 0 and 5 and an order of 8 entries, the stored ranges are {0, 5} and {5, 3},
        // as position and length.
        const int first = batches[b].second;
        const int end = b + 1 < batches.size() ? batches[b + 1].second : int(m_sameTextOrder.size());
        m_sameTextRequests[pool->addRequest(QStringLiteral("ppt_generate_abbreviation_first_sametext"),
                                            {{QStringLiteral("input"), batches[b].first}}, this, kSameTextSlot,
                                            false)] = {first, end - first};
    }
    pool->tryExecNextRequest();
}

// Common gate of the three reply slots. After a stop the reply is ignored and not reported;
// otherwise it is reported before the slot looks up its request, so a reply that matches no entry
// is reported too.
bool KTextShorteningStage::acceptShorteningReply(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    if (m_services.isStopped())
        return false;
    m_services.report(result, m_services.pool->getRequestFunctionCode(requestId));
    return true;
}

void KTextShorteningStage::onHandle_LimitLevelTextCount_ResponseResult(const QString &requestId,
                                                                       const knavimo::KNavimoIpcResult &result)
{
    if (!acceptShorteningReply(requestId, result))
        return;
    // The maps are keyed by the id that addRequest() returned, so the id of the reply has to be
    // translated first. An id with no entry, such as that of a request already answered, is
    // ignored.
    const QString poolId = m_services.pool->getPoolRequestId(requestId);
    const auto running = m_shorteningRequests.find(poolId);
    if (running == m_shorteningRequests.end())
        return;
    const KNavimoReplyMsg reply(result, false);
    if (reply.replyStatus() == ReplyStatusFinished && !replyFailed(reply)) {
        // The text is only stored, not written into m_input.items; that is left to the same-text
        // round. Carriage returns are removed wherever they stand in it.
        m_shortenedTexts.emplace(running->second, reply.messageContent().trimmed().remove(QLatin1Char('\r')));
        m_shorteningRequests.erase(running);
    } else if (replyFailed(reply)) {
        // The index is copied first because erase() invalidates the iterator.
        const int index = running->second;
        m_shorteningRequests.erase(running);
        // A model error is tried once more under another function code. The answer goes to the
        // rewrite slot, which does not resend, so an item is sent at most twice. Other failures
        // are signalled and the item keeps its text.
        if (IKMultiFormat2Ppt::isModelErrorText(result.resultMap.value(QStringLiteral("error_message")).toString())) {
            QVariantMap resend;
            const QVariantMap sent = m_shorteningParams[poolId];
            for (const char *key : {"ppt_theme", "title1", "title2", "title3", "text"}) {
                // Only keys that were sent are copied: a section has no titles, a page only
                // title1.
                if (sent.contains(QLatin1String(key)))
                    resend.insert(QLatin1String(key), sent.value(QLatin1String(key)));
            }
            // Recorded before the pool sends: a request that cannot be sent is answered at once.
            const QString resendId = m_services.pool->addRequest(
                QStringLiteral("yex_ppt_generate_abbreviation_text_less"), resend, this, kRewriteSlot, false);
            m_shorteningRequests[resendId] = index;
            m_services.pool->tryExecNextRequest();
            // The step must not be ended from here: the resent request is now the one to wait for,
            // and if it was answered at once, its slot has already done the check below.
            return;
        }
        emit rewriteFailed(requestId, result);
    } else {
        // Neither finished nor failed: the entry stays in the map and the step keeps waiting for a
        // later reply.
        return;
    }
    if (m_shorteningRequests.empty())
        finishShorteningStep();
}

// Takes the answers for merged sub-points and for resent first-step requests. The text goes
// directly into the item, so it takes no part in the same-text batches.
void KTextShorteningStage::onHandle_LimitLevelTextCount_ResponseResult_Minimax(const QString &requestId,
                                                                               const knavimo::KNavimoIpcResult &result)
{
    if (!acceptShorteningReply(requestId, result))
        return;
    const auto running = m_shorteningRequests.find(m_services.pool->getPoolRequestId(requestId));
    if (running == m_shorteningRequests.end())
        return;
    const KNavimoReplyMsg reply(result, false);
    if (reply.replyStatus() == ReplyStatusFinished && !replyFailed(reply)) {
        // Matches a line that starts with two or more hash signs. From "### Cost plan" the second
        // group is " Cost plan", trimmed to "Cost plan"; a line with a single hash does not match.
        static const QRegularExpression heading(QStringLiteral("(^##+)(.*)"));
        const QString text = reply.messageContent();
        // Used as it came when no line is such a heading; otherwise the first heading wins and the
        // remaining lines are dropped.
        QString rewritten = text;
        for (const QString &line : text.trimmed().split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = heading.match(line);
            if (match.hasMatch()) {
                rewritten = match.captured(2).trimmed();
                break;
            }
        }
        std::vector<LevelText> &items = m_input.items;
        // An index past the end of the items is skipped, but the request still counts as answered.
        if (size_t(running->second) < items.size())
            items[size_t(running->second)].text = rewritten;
    } else if (replyFailed(reply)) {
        emit rewriteFailed(requestId, result);
    } else {
        return;
    }
    m_shorteningRequests.erase(running);
    if (m_shorteningRequests.empty())
        finishShorteningStep();
}

// Applies the answer of one batch to the items, using the range stored for it in m_sameTextOrder.
// A failed batch is signalled and leaves the items as they are, yet it is removed as well, so that
// the last answer can end the job.
void KTextShorteningStage::onHandle_LimitLevelTextCount_ResponseResult_Tervalo(const QString &requestId,
                                                                               const knavimo::KNavimoIpcResult &result)
{
    if (!acceptShorteningReply(requestId, result))
        return;
    const auto running = m_sameTextRequests.find(m_services.pool->getPoolRequestId(requestId));
    if (running == m_sameTextRequests.end())
        return;
    const KNavimoReplyMsg reply(result, false);
    if (reply.replyStatus() == ReplyStatusFinished && !replyFailed(reply))
        KLevelTexts::applySameTextReply(reply.messageContent(), m_sameTextOrder, running->second.first,
                                        running->second.second, m_input.items);
    else if (replyFailed(reply))
        emit rewriteFailed(requestId, result);
    else
        return;
    m_sameTextRequests.erase(running);
    if (m_sameTextRequests.empty())
        finishShortening();
}
