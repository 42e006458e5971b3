// The content stage of a run: the finished outline becomes the outline
// model, and every content page is filled by page requests (page mode), by
// requests per point or per group of points (point mode) or, in the special
// edition, by page requests sent at once; unreadable replies are asked for
// again, at most three times per page or point.
#include "generation/kgeneratepptcontroller.h"

#include "generation/ikmultiformat2ppt.h"
#include "core/records/knavimoreplymsg.h"
#include "core/records/kserviceerrorcode.h"
#include "generation/koutlinepagecutter.h"
#include "generation/krequestpromptpool.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "panels/kaitoastmanager.h"
#include "support/kyexpanelhost.h"
#include "support/kyexconfiggetters.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
const char kContentSlot[] = "onHandle_Content_ResponseResult";
const char kPointCode[] = "ppt_generate_full_content";
const char kGroupCode[] = "yex_generate_multi_content_four";
const QString kTextDiagram = QStringLiteral("text_diagram");

// A grouped reply marks its points with one of ten characters.
constexpr int kMostGroupedPoints = 10;
constexpr int kMostResends = 3;

OutlineLimits limitsOf(const QVector<int> &values)
{
    const auto at = [&](int i) { return i < values.size() ? values.at(i) : 0; };
    return OutlineLimits{at(0), at(1), at(2), at(3), at(4), at(5)};
}

bool isContentPageWithPoints(const SlidePageInfo &page)
{
    return page.pageType == kTextDiagram && !page.items.isEmpty();
}

// Visits count points from the range start in outline order, over the
// content pages that have points.
template <class Visit>
void forEachPointOf(QVector<SlidePageInfo> &pages, const KGeneratePptController::ContentRange &range, Visit visit)
{
    int visited = 0;
    for (int p = range.page; p >= 0 && p < pages.size() && visited < range.count; ++p) {
        SlidePageInfo &page = pages[p];
        if (!isContentPageWithPoints(page))
            continue;
        for (int i = p == range.page ? range.point : 0; i < page.items.size() && visited < range.count; ++i, ++visited)
            visit(p, i, page.items[i]);
    }
}

// One more resend of a key after an unreadable reply: true while fewer than
// three were sent.
template <class Map, class Key>
bool takeResend(Map &counts, const Key &key)
{
    int &count = counts[key];
    if (count >= kMostResends)
        return false;
    ++count;
    return true;
}

QString replyContent(const KNavimoReplyMsg &reply)
{
    return reply.msgBody().value(QStringLiteral("message")).toMap().value(QStringLiteral("content")).toString();
}

QString compact(const QVariantMap &map)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}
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

void KGeneratePptController::generateContentFromOutline(const QString &outline)
{
    const bool vu = kyexpanels::isEditionVu();
    const bool pointMode = isPointMode();
    std::shared_ptr<KGenerationSlidesInfo> model;
    if (pointMode)
        model = std::make_shared<KGenerationSlidesInfo>(outline, limitsOf(m_textLimits));
    else
        model = std::make_shared<KGenerationSlidesInfo>(outline, m_documentSource, m_outlineEnglish);
    if (vu && m_documentSource) {
        m_inputTopic = model->theme;
        requestStyleAndScene();
    }
    if (model->theme.isEmpty())
        model->theme = m_inputTopic;
    m_outlineModel = model;
    m_contentFinishedSent = false;
    connect(model.get(), &KGenerationSlidesInfo::sigSendPageInfo, this,
            [this](const QString &message) { emit sigRequestOutlineFromThemeFinished(docId(), message); });

    if (model->pages.size() <= 2) {
        const QVariantList items{QVariantMap{{QStringLiteral("level"), 1}, {QStringLiteral("content"), outline}}};
        emit sigRequestOutlineFromThemeFinished(docId(), compact({{QStringLiteral("outline"), items},
                                                                  {QStringLiteral("code"), 0},
                                                                  {QStringLiteral("topic"), QString()},
                                                                  {QStringLiteral("finish"), false},
                                                                  {QStringLiteral("server_code"), m_serverCode}}));
        sendContentFinished();
        processGenerationFinish();
        return;
    }

    QVector<int> contentPages;
    for (int i = 0; i < model->pages.size(); ++i) {
        SlidePageInfo &page = model->pages[i];
        if (page.pageType != kTextDiagram)
            continue;
        contentPages.append(i);
        if (vu && !m_documentSource)
            page.requestId = execKppRequest(m_contentFunctionCode,
                                            {{QStringLiteral("input1"), model->theme},
                                             {QStringLiteral("input2"), page.sectionTitle},
                                             {QStringLiteral("input3"), page.title}},
                                            this, QLatin1String(kContentSlot), false);
    }
    emit sigRequestOutlineFromThemeFinished(docId(), compact(buildOutlineModelMap()));

    bool issued = false;
    if (!vu && !contentPages.isEmpty()) {
        if (pointMode) {
            generateSectionContent(contentPages, contentGroupLimit(), &issued);
        } else {
            for (int index : qAsConst(contentPages))
                generatePageContent(index);
        }
    }
    // Content pages without a single point issue nothing in point mode: the
    // stage ends as it does without content pages.
    const bool nothingIssued = contentPages.isEmpty() || (pointMode && !issued);
    if (!nothingIssued)
        return;
    collectLevelTexts();
    m_toastManager->addShownCode(402);
    sendContentFinished();
    processGenerationFinish();
}

void KGeneratePptController::sendContentFinished()
{
    m_contentFinishedSent = true;
    emit sigRequestOutlineFromThemeFinished(docId(), compact({{QStringLiteral("code"), 0},
                                                              {QStringLiteral("finish"), true},
                                                              {QStringLiteral("pageInfo"), QString()},
                                                              {QStringLiteral("server_code"), m_serverCode}}));
}

void KGeneratePptController::generatePageContent(int pageIndex)
{
    if (!m_outlineModel || pageIndex < 0 || pageIndex >= m_outlineModel->pages.size())
        return;
    SlidePageInfo &page = m_outlineModel->pages[pageIndex];
    useRequestPool(m_contentFunctionCode,
                   {{QStringLiteral("ppt_theme"), m_outlineModel->theme},
                    {QStringLiteral("title1"), page.sectionTitle},
                    {QStringLiteral("input1"), page.title}},
                   this, kContentSlot, false, [&](const QString &poolId) {
                       page.requestId = poolId;
                       m_contentGroupCounts[poolId] = 1;
                   });
}

void KGeneratePptController::generateFullContent(int pageIndex, int pointIndex)
{
    if (!m_outlineModel || pageIndex < 0 || pageIndex >= m_outlineModel->pages.size())
        return;
    const SlidePageInfo &page = m_outlineModel->pages.at(pageIndex);
    if (pointIndex < 0 || pointIndex >= page.items.size() || !page.items.at(pointIndex))
        return;
    useRequestPool(QLatin1String(kPointCode),
                   {{QStringLiteral("ppt_theme"), m_outlineModel->theme},
                    {QStringLiteral("title1"), page.sectionTitle},
                    {QStringLiteral("input1"), page.title},
                    {QStringLiteral("text1"), page.items.at(pointIndex)->text}},
                   this, kContentSlot, false, [&](const QString &poolId) {
                       m_contentGroupCounts[poolId] = 1;
                       m_contentRequestRanges[poolId] = ContentRange{pageIndex, pointIndex, 1};
                   });
}

void KGeneratePptController::generateSectionContent(const QVector<int> &pageIndexes, int groupLimit, bool *issued)
{
    if (!m_outlineModel)
        return;
    QVector<int> kept;
    for (int index : pageIndexes) {
        if (index >= 0 && index < m_outlineModel->pages.size() && !m_outlineModel->pages.at(index).items.isEmpty())
            kept.append(index);
    }
    if (kept.isEmpty())
        return;
    if (groupLimit < 3) {
        for (int index : qAsConst(kept)) {
            *issued = true;
            for (int j = 0; j < m_outlineModel->pages.at(index).items.size(); ++j)
                generateFullContent(index, j);
        }
        return;
    }
    const QString theme = m_outlineModel->theme;
    QVariantMap group{{QStringLiteral("ppt_theme"), theme}};
    ContentRange range;
    const auto sendGroup = [&]() {
        const int points = (group.size() - 1) / 3;
        const QVariantMap sent = group;
        group = QVariantMap{{QStringLiteral("ppt_theme"), theme}};
        useRequestPool(QLatin1String(kGroupCode), sent, this, kContentSlot, false, [&](const QString &poolId) {
            m_contentGroupCounts[poolId] = points;
            m_contentRequestRanges[poolId] = ContentRange{range.page, range.point, points};
        });
    };
    for (int k = 0; k < kept.size(); ++k) {
        *issued = true;
        const int index = kept.at(k);
        const SlidePageInfo &page = m_outlineModel->pages.at(index);
        for (int j = 0; j < page.items.size(); ++j) {
            if (group.size() == 1)
                range = ContentRange{index, j, 0};
            const int entries = group.size();
            const QString n = QString::number(entries / 3 + 1);
            group.insert(QStringLiteral("title") + n, page.sectionTitle);
            group.insert(QStringLiteral("input") + n, page.title);
            group.insert(QStringLiteral("text") + n, page.items.at(j) ? page.items.at(j)->text : QString());
            const bool last = k + 1 == kept.size() && j + 1 == page.items.size();
            if (entries == 3 * groupLimit - 2) {
                sendGroup();
            } else if (last) {
                const int points = (group.size() - 1) / 3;
                if (points >= 3) {
                    sendGroup();
                } else {
                    // One or two points left go out on their own.
                    const ContentRange start = range;
                    group = QVariantMap{{QStringLiteral("ppt_theme"), theme}};
                    generateFullContent(start.page, start.point);
                    if (points == 2)
                        generateFullContent(index, j);
                }
            }
        }
    }
}

void KGeneratePptController::resendOpenPoints(const ContentRange &range)
{
    std::vector<std::pair<int, int>> resend;
    forEachPointOf(m_outlineModel->pages, range,
                   [&](int page, int point, const std::shared_ptr<SlideStringItem> &item) {
                       if (!item || item->expanded)
                           return;
                       if (takeResend(m_pointRetryCounts, std::make_pair(page, point)))
                           resend.emplace_back(page, point);
                       else
                           item->expanded = true;
                   });
    for (const auto &point : resend)
        generateFullContent(point.first, point.second);
}

void KGeneratePptController::closeContentOfFailedReply(const ContentRange *range, int pageIndex, int groupCount)
{
    if (range) {
        forEachPointOf(m_outlineModel->pages, *range, [](int, int, const std::shared_ptr<SlideStringItem> &item) {
            if (item)
                item->expanded = true;
        });
        return;
    }
    // A page request of the special edition has no group count: it covers its page.
    int left = qMax(1, groupCount);
    for (int p = pageIndex; p < m_outlineModel->pages.size() && left > 0; ++p) {
        if (m_outlineModel->pages[p].pageType != kTextDiagram)
            continue;
        m_outlineModel->pages[p].contentDone = true;
        --left;
    }
}

bool KGeneratePptController::allContentDone()
{
    QVector<SlidePageInfo> &pages = m_outlineModel->pages;
    if (isPointMode()) {
        for (SlidePageInfo &page : pages) {
            if (page.pageType != kTextDiagram || page.contentDone)
                continue;
            const bool open = std::any_of(page.items.begin(), page.items.end(),
                                          [](const std::shared_ptr<SlideStringItem> &item) {
                                              return item && !item->expanded;
                                          });
            if (open)
                break;
            page.contentDone = true;
        }
    }
    return std::none_of(pages.begin(), pages.end(), [](const SlidePageInfo &page) {
        return page.pageType == kTextDiagram && !page.contentDone;
    });
}

void KGeneratePptController::onHandle_Content_ResponseResult(const QString &requestId,
                                                            const knavimo::KNavimoIpcResult &result)
{
    const bool vu = kyexpanels::isEditionVu();
    if (vu) {
        if (requestId.isEmpty() || !m_trackedRequestIds.contains(requestId))
            return;
        m_trackedRequestIds.removeAll(requestId);
    }
    if (m_generationStopped || !m_outlineModel)
        return;
    const KNavimoReplyMsg reply(result, false);
    const int status = reply.replyStatus();
    const QString poolId = m_promptPool->getPoolRequestId(requestId);
    const auto counted = m_contentGroupCounts.find(poolId);
    const int groupCount = counted == m_contentGroupCounts.end() ? 0 : counted->second;
    const bool pointMode = isPointMode();
    QString code = m_contentFunctionCode;
    if (pointMode)
        code = QLatin1String(groupCount == 1 ? kPointCode : kGroupCode);
    m_infoCollect->reportRequestResult(getCurThemeSceneInfo(), result, code);

    ContentRange range;
    int pageIndex = -1;
    if (pointMode) {
        const auto found = m_contentRequestRanges.find(poolId);
        if (found == m_contentRequestRanges.end() || found->second.count < 1)
            return;
        range = found->second;
    } else {
        pageIndex = m_outlineModel->pageIndexOfRequest(vu ? requestId : poolId);
        if (pageIndex < 0 || pageIndex >= m_outlineModel->pages.size())
            return;
    }

    const bool failed = status == ReplyStatusError || reply.value(QStringLiteral("msg_failed")).toBool();
    if (status == ReplyStatusFinished && !failed) {
        const OutlineLimits limits = limitsOf(m_textLimits);
        if (vu) {
            m_serverCode = result.resultMap.value(QStringLiteral("server_code")).toInt();
            m_outlineModel->parsePageLines(pageIndex,
                                           extractMessageContent(result.resultMap.value(QStringLiteral("data")).toString()));
        } else if (pointMode) {
            const OutlinePosition start{range.page, range.point};
            if (groupCount == 1)
                m_outlineModel->parseHashLines(start, replyContent(reply), limits);
            else
                m_outlineModel->parseMarkedLines(start, groupCount, replyContent(reply), limits);
            // The points the reply left unfilled (all of them when it was
            // unusable) are asked for again one by one.
            resendOpenPoints(range);
        } else {
            SlidePageInfo &page = m_outlineModel->pages[pageIndex];
            if (!m_outlineModel->parseMarkdownLevels(pageIndex, replyContent(reply)) && page.pageType == kTextDiagram
                && !page.contentDone) {
                if (takeResend(m_pageRetryCounts, pageIndex))
                    generatePageContent(pageIndex);
                else
                    m_outlineModel->pages[pageIndex].contentDone = true;
            }
        }
    } else if (failed) {
        closeContentOfFailedReply(pointMode ? &range : nullptr, pageIndex, groupCount);
        m_requestParams.insert(QStringLiteral("request_id"), requestId);
        sendOutlineErrorToPage(KServiceErrorCode::number(result.resultMap));
    } else {
        return;
    }

    // A resend that could not be sent is answered inside this reply: the
    // stage may have ended there already.
    if (!allContentDone() || m_generationStopped || m_contentFinishedSent)
        return;
    collectLevelTexts();
    normalizeLevelTexts();
    logInfo(QStringLiteral("KGeneratePptController::onHandle_Content_ResponseResult"),
            QStringLiteral("GeneratePpt outline is generated, take %1s")
                .arg(m_outlineTime.isValid() ? m_outlineTime.secsTo(QTime::currentTime()) : 0));
    sendContentFinished();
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
