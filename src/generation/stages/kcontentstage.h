#pragma once
// The content of a run: the finished outline becomes the outline model, and
// every content page is filled by page requests (page mode), by requests per
// point or per group of points (point mode) or, in the special edition, by
// page requests sent at once; unreadable replies are asked for again, at most
// three times per page or point. The step ends once, when the page is told
// that the content is complete.
#include "support/jobs/kyexjob.h"

#include "knavimosdk/knavimoipc.h"

#include <QVector>

#include <map>
#include <utility>

class KGeneratePptController;
class KGenerationSlidesInfo;

// The points a point-mode request covers: from (page, point) on, count
// consecutive points of the content pages that have points.
struct KContentRange
{
    int page = 0;
    int point = 0;
    int count = 0;
};

class KContentStage : public KYexJob
{
    Q_OBJECT
public:
    using ContentRange = KContentRange;

    // The step serves the controller's run and lives as long as it.
    explicit KContentStage(KGeneratePptController *controller);
    ~KContentStage() override;

    // Starts the step on the finished outline text.
    void generateContentFromOutline(const QString &outline);
    void generatePageContent(int pageIndex);
    void generateFullContent(int pageIndex, int pointIndex);
    void generateSectionContent(const QVector<int> &pageIndexes, int groupLimit, bool *issued);
    // A new run: its requests and resends are counted afresh.
    void clearRequests();

    const std::map<QString, int> &contentGroupCounts() const { return m_contentGroupCounts; }
    const std::map<QString, ContentRange> &contentRequestRanges() const { return m_contentRequestRanges; }
    const std::map<int, int> &pageRetryCounts() const { return m_pageRetryCounts; }
    const std::map<std::pair<int, int>, int> &pointRetryCounts() const { return m_pointRetryCounts; }

public slots:
    void onHandle_Content_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);

private:
    KGenerationSlidesInfo *model() const;
    void emitThemeMessage(const QString &message);
    void sendContentFinished();
    void resendOpenPoints(const ContentRange &range);
    void closeContentOfFailedReply(const ContentRange *range, int pageIndex, int groupCount);
    bool allContentDone();

    KGeneratePptController *m_controller = nullptr;
    std::map<QString, int> m_contentGroupCounts;
    std::map<QString, ContentRange> m_contentRequestRanges;
    std::map<int, int> m_pageRetryCounts;
    std::map<std::pair<int, int>, int> m_pointRetryCounts;
    bool m_contentFinishedSent = false;
};
