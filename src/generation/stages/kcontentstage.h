#pragma once
// The content of a run: the finished outline becomes the outline model, and
// every content page is filled by page requests (page mode), by requests per
// point or per group of points (point mode) or, in the special edition, by
// page requests sent at once; unreadable replies are asked for again, at most
// three times per page or point. The step starts on its input and ends once,
// when the page is told that the content is complete, with the filled pages
// (KContentResult). The page's messages go out as pageMessage.
#include "support/jobs/kyexjob.h"

#include "generation/kleveltexts.h"
#include "generation/stages/kstageservices.h"

#include "knavimosdk/knavimoipc.h"

#include <QMetaType>
#include <QVector>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class KGenerationSlidesInfo;

// The points a point-mode request covers: from (page, point) on, count
// consecutive points of the content pages that have points.
struct KContentRange
{
    int page = 0;
    int point = 0;
    int count = 0;
};

struct KContentInput
{
    // The finished outline text.
    QString outline;
    QString topic;
    KEditionPolicy policy;
    bool documentSource = false;
    bool english = false;
    bool summaryTopic = false;
    // The level limits of point mode (section, page, point, ...).
    QVector<int> textLimits;
    QString contentCode;
    int serverCode = 0;

    bool pointMode() const { return policy.pointMode(summaryTopic); }
};

struct KContentResult
{
    std::shared_ptr<KGenerationSlidesInfo> model;
    // The level texts of the filled pages (none when the outline had two
    // pages or fewer) and whether the run normalizes them now.
    std::vector<LevelText> levelTexts;
    bool normalize = false;
    // The content ended without a single request (too short an outline, no
    // content page, no point): the run's outline is finished with it.
    bool endsRun = false;
    // No content request was issued for content pages (toast 402 is spent).
    bool nothingIssued = false;
    int serverCode = 0;
};
Q_DECLARE_METATYPE(KContentResult)

class KContentStage : public KYexJob
{
    Q_OBJECT
public:
    using ContentRange = KContentRange;

    explicit KContentStage(const KStageServices &services, QObject *parent = nullptr);
    ~KContentStage() override;

    // Starts the step on the finished outline: the model is made (modelMade)
    // and its content requested.
    void start(const KContentInput &input);
    void generatePageContent(int pageIndex);
    void generateFullContent(int pageIndex, int pointIndex);
    void generateSectionContent(const QVector<int> &pageIndexes, int groupLimit, bool *issued);
    // A new run: its requests and resends are counted afresh.
    void clearRequests();

    const KContentInput &input() const { return m_input; }
    std::shared_ptr<KGenerationSlidesInfo> model() const { return m_model; }
    const std::map<QString, int> &contentGroupCounts() const { return m_contentGroupCounts; }
    const std::map<QString, ContentRange> &contentRequestRanges() const { return m_contentRequestRanges; }
    const std::map<int, int> &pageRetryCounts() const { return m_pageRetryCounts; }
    const std::map<std::pair<int, int>, int> &pointRetryCounts() const { return m_pointRetryCounts; }

signals:
    // The outline model of the run, made from the outline.
    void modelMade(const std::shared_ptr<KGenerationSlidesInfo> &model);
    // The special edition's document run: the model's theme is the topic now.
    void themeFound(const QString &theme);
    // A message of the content to the page.
    void pageMessage(const QString &message);
    // A content reply failed: its request id and service code.
    void replyFailed(const QString &requestId, int code);
    void serverCodeChanged(int code);

public slots:
    void onHandle_Content_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);

private:
    KGenerationSlidesInfo *target() const { return m_model.get(); }
    QString useRequestPool(const QString &functionCode, const QVariantMap &parameters,
                           const std::function<void(const QString &)> &record);
    void sendContentFinished(KContentResult result);
    void resendOpenPoints(const ContentRange &range);
    void closeContentOfFailedReply(const ContentRange *range, int pageIndex, int groupCount);
    bool allContentDone();

    KStageServices m_services;
    KContentInput m_input;
    std::shared_ptr<KGenerationSlidesInfo> m_model;
    std::map<QString, int> m_contentGroupCounts;
    std::map<QString, ContentRange> m_contentRequestRanges;
    std::map<int, int> m_pageRetryCounts;
    std::map<std::pair<int, int>, int> m_pointRetryCounts;
    bool m_contentFinishedSent = false;
};
