/*
 * Turns a finished outline into a slide model and fills its text_diagram pages from service
 * replies until none is open. start() builds the model and issues requests by page, by point or by
 * group of points. Each pooled request is recorded under its pool id before it can be answered,
 * and the reply slot uses that record to find the page or points to fill. Unreadable parts are
 * requested again up to a limit, failed ones are closed unfilled, and after a handled reply
 * allContentDone() decides whether sendContentFinished() ends the stage.
 */
#include "generation/stages/kcontentstage.h"

#include "core/records/knavimoreplymsg.h"
#include "transport/shared/kserviceerrorcode.h"
#include "generation/krequestpromptpool.h"
#include "models/generation/kgenerationslidesinfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
const char kContentSlot[] = "onHandle_Content_ResponseResult";
const char kPointCode[] = "ppt_generate_full_content";
const char kGroupCode[] = "yex_generate_multi_content_four";
const QString kTextDiagram = QStringLiteral("text_diagram");

// The first request is not counted, so one page or point can be asked for four times in all.
constexpr int kMostResends = 3;

OutlineLimits limitsOf(const QVector<int> &values)
{
    // A short list reads as 0 for the missing limits: {10, 20} becomes {10, 20, 0, 0, 0, 0}.
    // Values after the sixth are ignored.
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
void forEachPointOf(QVector<SlidePageInfo> &pages, const KContentStage::ContentRange &range, Visit visit)
{
    int visited = 0;
    for (int p = range.page; p >= 0 && p < pages.size() && visited < range.count; ++p) {
        SlidePageInfo &page = pages[p];
        if (!isContentPageWithPoints(page))
            continue;
        // range.point applies to the first page only; later pages start at point 0. With 3 points
        // on page 2 and 2 on page 3, the range {2, 2, 3} visits (2,2), (3,0) and (3,1). Null
        // points are visited and counted too, because a group request gives them a slot as well.
        for (int i = p == range.page ? range.point : 0; i < page.items.size() && visited < range.count; ++i, ++visited)
            visit(p, i, page.items[i]);
    }
}

// One more resend of a key after an unreadable reply: true while fewer than
// three were sent.
template <class Map, class Key>
bool takeResend(Map &counts, const Key &key)
{
    // A key seen for the first time starts at 0 here, so the maps need no setup.
    int &count = counts[key];
    if (count >= kMostResends)
        return false;
    ++count;
    return true;
}

QString compact(const QVariantMap &map)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}
} // namespace

KContentStage::KContentStage(const KStageServices &services, QObject *parent)
    : KYexJob(parent), m_services(services)
{
}

KContentStage::~KContentStage() = default;

// Returns the pool's own id, which differs from the request id a reply arrives with; the slot
// translates that one back through getPoolRequestId() before it looks anything up.
QString KContentStage::useRequestPool(const QString &functionCode, const QVariantMap &parameters,
                                      const std::function<void(const QString &)> &record)
{
    // The pool id is recorded before the pool sends: a request that cannot be
    // sent is answered at once.
    const QString poolId = m_services.pool->addRequest(functionCode, parameters, this, kContentSlot, false);
    if (record)
        record(poolId);
    m_services.pool->tryExecNextRequest();
    return poolId;
}

// start() does not clear these maps. Without this call the resend counts of an earlier run still
// apply to the same page and point numbers. Once the ranges are gone, a late point-mode reply
// finds no range and is ignored.
void KContentStage::clearRequests()
{
    m_contentGroupCounts.clear();
    m_contentRequestRanges.clear();
    m_pageRetryCounts.clear();
    m_pointRetryCounts.clear();
}

void KContentStage::start(const KContentInput &input)
{
    m_input = input;
    const QString &outline = input.outline;
    const bool vu = input.policy.vu;
    const bool pointMode = input.pointMode();
    const bool documentSource = input.documentSource;
    begin();
    std::shared_ptr<KGenerationSlidesInfo> model;
    if (pointMode)
        model = std::make_shared<KGenerationSlidesInfo>(outline, limitsOf(input.textLimits));
    else
        model = std::make_shared<KGenerationSlidesInfo>(outline, documentSource, input.english);
    // Here the theme found in the outline replaces the given topic. In the other cases the topic
    // is kept and only stands in for a theme the model lacks.
    if (vu && documentSource) {
        m_input.topic = model->theme;
        emit themeFound(model->theme);
    }
    if (model->theme.isEmpty())
        model->theme = m_input.topic;
    m_model = model;
    emit modelMade(model);
    // Reset before any request goes out, because a reply can arrive inside the sending call and
    // may already end the stage.
    m_contentFinishedSent = false;
    connect(model.get(), &KGenerationSlidesInfo::sigSendPageInfo, this, &KContentStage::pageMessage);

    // With two pages or fewer nothing is requested: the page gets the whole outline text as one
    // level 1 item, and the stage ends without level texts. Three pages are enough to go on.
    if (model->pages.size() <= 2) {
        const QVariantList items{QVariantMap{{QStringLiteral("level"), 1}, {QStringLiteral("content"), outline}}};
        emit pageMessage(compact({{QStringLiteral("outline"), items},
                                  {QStringLiteral("code"), 0},
                                  {QStringLiteral("topic"), QString()},
                                  {QStringLiteral("finish"), false},
                                  {QStringLiteral("server_code"), m_input.serverCode}}));
        KContentResult result;
        result.endsRun = true;
        sendContentFinished(result);
        return;
    }

    QVector<int> contentPages;
    for (int i = 0; i < model->pages.size(); ++i) {
        SlidePageInfo &page = model->pages[i];
        if (page.pageType != kTextDiagram)
            continue;
        contentPages.append(i);
        // These requests bypass the pool, so the page keeps the request id itself, and the slot
        // later searches the pages with that id and not with a pool id.
        if (vu && !documentSource)
            page.requestId = m_services.send(m_input.contentCode,
                                             {{QStringLiteral("input1"), model->theme},
                                              {QStringLiteral("input2"), page.sectionTitle},
                                              {QStringLiteral("input3"), page.title}},
                                             this, QLatin1String(kContentSlot), false);
    }
    // The outline message precedes the pooled requests. They may be answered within the call, and
    // the page should know the outline before messages about its content arrive.
    emit pageMessage(compact(outlineModelMessage(model.get(), m_input.topic, m_input.serverCode)));

    bool issued = false;
    if (!vu && !contentPages.isEmpty()) {
        if (pointMode) {
            generateSectionContent(contentPages, input.policy.contentGroupLimit, &issued);
        } else {
            for (int index : qAsConst(contentPages))
                generatePageContent(index);
        }
    }
    // Content pages without a single point issue nothing in point mode: the
    // stage ends as it does without content pages.
    const bool nothingIssued = contentPages.isEmpty() || (pointMode && !issued);
    // Once something was issued, the replies end the stage. The isRunning() test covers a stage
    // that was ended or reset while the signals above were being handled.
    if (!nothingIssued || !isRunning())
        return;
    KContentResult result;
    KLevelTexts::collect(*model, result.levelTexts);
    result.endsRun = true;
    result.nothingIssued = true;
    sendContentFinished(result);
}

// Callers set only the level texts and the flags; model and server code are filled in here. The
// sent flag is raised before anything is emitted, so an outer reply handler that is still on the
// stack sees it and does not end the stage a second time.
void KContentStage::sendContentFinished(KContentResult result)
{
    m_contentFinishedSent = true;
    emit pageMessage(compact({{QStringLiteral("code"), 0},
                              {QStringLiteral("finish"), true},
                              {QStringLiteral("pageInfo"), QString()},
                              {QStringLiteral("server_code"), m_input.serverCode}}));
    result.model = m_model;
    result.serverCode = m_input.serverCode;
    finishSuccess(QVariant::fromValue(result));
}

void KContentStage::generatePageContent(int pageIndex)
{
    if (!target() || pageIndex < 0 || pageIndex >= target()->pages.size())
        return;
    SlidePageInfo &page = target()->pages[pageIndex];
    useRequestPool(m_input.contentCode,
                   {{QStringLiteral("ppt_theme"), target()->theme},
                    {QStringLiteral("title1"), page.sectionTitle},
                    {QStringLiteral("input1"), page.title}},
                   [&](const QString &poolId) {
                       // The id has to be on the page before the pool sends, since the reply is
                       // matched to the page by it. A resend overwrites it with the new id.
                       page.requestId = poolId;
                       m_contentGroupCounts[poolId] = 1;
                   });
}

// Asks for a single point. The recorded count of 1 also tells the slot which function code to
// report and that the reply has the single-point format. An invalid index or a null point sends
// nothing.
void KContentStage::generateFullContent(int pageIndex, int pointIndex)
{
    if (!target() || pageIndex < 0 || pageIndex >= target()->pages.size())
        return;
    const SlidePageInfo &page = target()->pages.at(pageIndex);
    if (pointIndex < 0 || pointIndex >= page.items.size() || !page.items.at(pointIndex))
        return;
    useRequestPool(QLatin1String(kPointCode),
                   {{QStringLiteral("ppt_theme"), target()->theme},
                    {QStringLiteral("title1"), page.sectionTitle},
                    {QStringLiteral("input1"), page.title},
                    {QStringLiteral("text1"), page.items.at(pointIndex)->text}},
                   [&](const QString &poolId) {
                       m_contentGroupCounts[poolId] = 1;
                       m_contentRequestRanges[poolId] = ContentRange{pageIndex, pointIndex, 1};
                   });
}

// Packs consecutive points, across page borders, into requests of groupLimit points each. With a
// limit of 4, eleven points go out as 4, 4 and 3; ten go out as 4, 4 and two single requests.
// issued is only ever set to true, so the caller must pass it in as false.
void KContentStage::generateSectionContent(const QVector<int> &pageIndexes, int groupLimit, bool *issued)
{
    if (!target())
        return;
    // Pages without points are left out first; otherwise the last page might have no point at
    // which the remaining group is sent.
    QVector<int> kept;
    for (int index : pageIndexes) {
        if (index >= 0 && index < target()->pages.size() && !target()->pages.at(index).items.isEmpty())
            kept.append(index);
    }
    if (kept.isEmpty())
        return;
    if (groupLimit < 3) {
        for (int index : qAsConst(kept)) {
            *issued = true;
            for (int j = 0; j < target()->pages.at(index).items.size(); ++j)
                generateFullContent(index, j);
        }
        return;
    }
    const QString theme = target()->theme;
    // The group holds the theme plus three entries per point, so its size is 1 + 3 * points, and
    // size 1 means empty. All the arithmetic below rests on this.
    QVariantMap group{{QStringLiteral("ppt_theme"), theme}};
    ContentRange range;
    const auto sendGroup = [&]() {
        const int points = (group.size() - 1) / 3;
        const QVariantMap sent = group;
        // Emptied before the send, so the next point opens a new group with number 1. The range
        // start is still the old one when the record is written, as that happens inside the call.
        group = QVariantMap{{QStringLiteral("ppt_theme"), theme}};
        useRequestPool(QLatin1String(kGroupCode), sent, [&](const QString &poolId) {
            m_contentGroupCounts[poolId] = points;
            m_contentRequestRanges[poolId] = ContentRange{range.page, range.point, points};
        });
    };
    for (int k = 0; k < kept.size(); ++k) {
        *issued = true;
        const int index = kept.at(k);
        const SlidePageInfo &page = target()->pages.at(index);
        for (int j = 0; j < page.items.size(); ++j) {
            // The first point of a group fixes where its range starts; the count is added when the
            // group is sent.
            if (group.size() == 1)
                range = ContentRange{index, j, 0};
            const int entries = group.size();
            const QString n = QString::number(entries / 3 + 1);
            group.insert(QStringLiteral("title") + n, page.sectionTitle);
            group.insert(QStringLiteral("input") + n, page.title);
            // A null point still takes its number with an empty text. Skipping it would shift the
            // later points against the range that the reply is applied to.
            group.insert(QStringLiteral("text") + n, page.items.at(j) ? page.items.at(j)->text : QString());
            const bool last = k + 1 == kept.size() && j + 1 == page.items.size();
            // entries is the size before this point was added. With a limit of 4 the test is 10,
            // which is the theme and three points, so the fourth point has just completed the
            // group.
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
                    // The second leftover is the current point, which may lie on a later page than
                    // the first one, so its position comes from the loop and not from the range.
                    if (points == 2)
                        generateFullContent(index, j);
                }
            }
        }
    }
}

void KContentStage::resendOpenPoints(const ContentRange &range)
{
    // The points are collected first and requested afterwards, because a request answered at once
    // would change points and counts in the middle of the walk.
    std::vector<std::pair<int, int>> resend;
    forEachPointOf(target()->pages, range, [&](int page, int point, const std::shared_ptr<SlideStringItem> &item) {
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

// A failed request is not repeated, unlike an unreadable reply. Whatever it covered is marked as
// done so that the rest of the run can still complete. In point mode range is given and the other
// two arguments are unused.
void KContentStage::closeContentOfFailedReply(const ContentRange *range, int pageIndex, int groupCount)
{
    if (range) {
        forEachPointOf(target()->pages, *range, [](int, int, const std::shared_ptr<SlideStringItem> &item) {
            if (item)
                item->expanded = true;
        });
        return;
    }
    // A page request of the special edition has no group count: it covers its page.
    int left = qMax(1, groupCount);
    for (int p = pageIndex; p < target()->pages.size() && left > 0; ++p) {
        if (target()->pages[p].pageType != kTextDiagram)
            continue;
        target()->pages[p].contentDone = true;
        --left;
    }
}

// Not a plain query: in point mode it also marks pages done whose points are all expanded. Null
// points do not hold a page open, and a page without points is done at once. In page mode it only
// reads the flags.
bool KContentStage::allContentDone()
{
    QVector<SlidePageInfo> &pages = target()->pages;
    if (m_input.pointMode()) {
        for (SlidePageInfo &page : pages) {
            if (page.pageType != kTextDiagram || page.contentDone)
                continue;
            const bool open =
                std::any_of(page.items.begin(), page.items.end(),
                            [](const std::shared_ptr<SlideStringItem> &item) { return item && !item->expanded; });
            // One open page already makes the answer false, so later pages can wait for the next
            // call.
            if (open)
                break;
            page.contentDone = true;
        }
    }
    return std::none_of(pages.begin(), pages.end(),
                        [](const SlidePageInfo &page) { return page.pageType == kTextDiagram && !page.contentDone; });
}

void KContentStage::onHandle_Content_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    const bool vu = m_input.policy.vu;
    if (vu) {
        if (!m_services.takeTracked(requestId))
            return;
    }
    if (m_services.isStopped() || !target())
        return;
    const KNavimoReplyMsg reply(result, false);
    const int status = reply.replyStatus();
    const QString poolId = m_services.pool->getPoolRequestId(requestId);
    const auto counted = m_contentGroupCounts.find(poolId);
    // The count is 0 for a request without a record, such as one sent outside the pool.
    const int groupCount = counted == m_contentGroupCounts.end() ? 0 : counted->second;
    const bool pointMode = m_input.pointMode();
    QString code = m_input.contentCode;
    if (pointMode)
        code = QLatin1String(groupCount == 1 ? kPointCode : kGroupCode);
    m_services.report(result, code);

    ContentRange range;
    int pageIndex = -1;
    if (pointMode) {
        const auto found = m_contentRequestRanges.find(poolId);
        if (found == m_contentRequestRanges.end() || found->second.count < 1)
            return;
        range = found->second;
    } else {
        pageIndex = target()->pageIndexOfRequest(vu ? requestId : poolId);
        if (pageIndex < 0 || pageIndex >= target()->pages.size())
            return;
    }

    // msg_failed overrides the status, so a finished reply that carries it is treated as a failure
    // and its text is not parsed.
    const bool failed = status == ReplyStatusError || reply.value(QStringLiteral("msg_failed")).toBool();
    if (status == ReplyStatusFinished && !failed) {
        const OutlineLimits limits = limitsOf(m_input.textLimits);
        if (vu) {
            // Kept in the input so that the finish message and the result carry the code of the
            // latest reply.
            m_input.serverCode = result.resultMap.value(QStringLiteral("server_code")).toInt();
            emit serverCodeChanged(m_input.serverCode);
            target()->parsePageLines(pageIndex,
                                    stageMessageContent(result.resultMap.value(QStringLiteral("data")).toString()));
        } else if (pointMode) {
            const OutlinePosition start{range.page, range.point};
            if (groupCount == 1)
                target()->parseHashLines(start, reply.messageContent(), limits);
            else
                target()->parseMarkedLines(start, groupCount, reply.messageContent(), limits);
            // The points the reply left unfilled (all of them when it was
            // unusable) are asked for again one by one.
            resendOpenPoints(range);
        } else {
            SlidePageInfo &page = target()->pages[pageIndex];
            // Only a content page that is still open after parsing is asked for again. When no
            // resend is left it is closed as it stands.
            if (!target()->parseMarkdownLevels(pageIndex, reply.messageContent()) && page.pageType == kTextDiagram
                && !page.contentDone) {
                if (takeResend(m_pageRetryCounts, pageIndex))
                    generatePageContent(pageIndex);
                else
                    target()->pages[pageIndex].contentDone = true;
            }
        }
    } else if (failed) {
        closeContentOfFailedReply(pointMode ? &range : nullptr, pageIndex, groupCount);
        emit replyFailed(requestId, KServiceErrorCode::number(result.resultMap));
    } else {
        // Replies that are neither finished nor failed change nothing; the request stays open for
        // a later one.
        return;
    }

    // A resend that could not be sent is answered inside this reply: the
    // stage may have ended there already.
    if (!allContentDone() || m_services.isStopped() || m_contentFinishedSent)
        return;
    KContentResult done;
    KLevelTexts::collect(*target(), done.levelTexts);
    done.normalize = true;
    sendContentFinished(done);
}
