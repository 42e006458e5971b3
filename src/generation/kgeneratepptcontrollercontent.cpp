// The content of a run: the entry points of the content step, the request
// pool's use and the outline model the page's outline tree becomes.
#include "generation/kgeneratepptcontroller.h"
#include "generation/stages/kcontentstage.h"

#include "generation/ikmultiformat2ppt.h"
#include "core/records/knavimoreplymsg.h"
#include "core/records/kserviceerrorcode.h"
#include "generation/koutlinepagecutter.h"
#include "generation/krequestpromptpool.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/config/kyexconfiggetters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// A grouped reply marks its points with one of ten characters.
constexpr int kMostGroupedPoints = 10;
} // namespace

bool KGeneratePptController::isPointMode() const
{
    return !kyexpanels::isEditionVu() && !m_summaryTopic && isUse3And1Prompt();
}

int KGeneratePptController::contentGroupLimit()
{
    return qMin(qMin(multiGroupMaxRequestCount(), fourthLevelPromptMaxCount()), kMostGroupedPoints);
}

QString KGeneratePptController::useRequestPool(const QString &functionCode, const QVariantMap &parameters,
                                               QObject *receiver, const char *replySlot, bool stream,
                                               const std::function<void(const QString &)> &record)
{
    const QString poolId = m_promptPool->addRequest(functionCode, parameters, receiver, replySlot, stream);
    if (record)
        record(poolId);
    m_promptPool->tryExecNextRequest();
    return poolId;
}

void KGeneratePptController::buildOutlineTreeJson(const QJsonObject &outline)
{
    auto model = std::make_shared<KGenerationSlidesInfo>(QString(), m_documentSource, m_outlineEnglish);
    KOutlinePageCutter(*model, m_multiFormat && m_multiFormat->isUnchangedMode(), KOutlinePageCutter::configuredLimits())
        .buildOutlineTreeJson(outline);
    m_outlineModel = model;
}

QString KGeneratePptController::extractMessageContent(const QString &data)
{
    const QJsonObject body = QJsonDocument::fromJson(data.toUtf8()).object();
    const QJsonValue msgBody = body.value(QStringLiteral("msg_body"));
    const QJsonValue messages = msgBody.toObject().value(QStringLiteral("messages"));
    if (!msgBody.isObject() || !messages.isArray())
        return QString();
    const QJsonArray list = messages.toArray();
    for (int i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).isObject())
            return list.at(i).toObject().value(QStringLiteral("content")).toString();
    }
    return QString();
}

void KGeneratePptController::generateContentFromOutline(const QString &outline)
{
    m_contentStage->generateContentFromOutline(outline);
}

void KGeneratePptController::generatePageContent(int pageIndex)
{
    m_contentStage->generatePageContent(pageIndex);
}

void KGeneratePptController::generateFullContent(int pageIndex, int pointIndex)
{
    m_contentStage->generateFullContent(pageIndex, pointIndex);
}

void KGeneratePptController::generateSectionContent(const QVector<int> &pageIndexes, int groupLimit, bool *issued)
{
    m_contentStage->generateSectionContent(pageIndexes, groupLimit, issued);
}

void KGeneratePptController::onHandle_Content_ResponseResult(const QString &requestId,
                                                            const knavimo::KNavimoIpcResult &result)
{
    m_contentStage->onHandle_Content_ResponseResult(requestId, result);
}

bool KGeneratePptController::takeTrackedRequest(const QString &requestId)
{
    if (requestId.isEmpty() || !m_trackedRequestIds.contains(requestId))
        return false;
    m_trackedRequestIds.removeAll(requestId);
    return true;
}

const std::map<QString, int> &KGeneratePptController::contentGroupCounts() const
{
    return m_contentStage->contentGroupCounts();
}

const std::map<QString, KGeneratePptController::ContentRange> &KGeneratePptController::contentRequestRanges() const
{
    return m_contentStage->contentRequestRanges();
}

const std::map<int, int> &KGeneratePptController::pageRetryCounts() const
{
    return m_contentStage->pageRetryCounts();
}

const std::map<std::pair<int, int>, int> &KGeneratePptController::pointRetryCounts() const
{
    return m_contentStage->pointRetryCounts();
}
