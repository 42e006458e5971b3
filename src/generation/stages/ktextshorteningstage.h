#pragma once
// The shortening of a run's level texts: titles and points over their
// level's limit and merged sub-points are rewritten by the model, then the
// rewritten texts go through same-text batches. The step ends once every
// rewrite and batch has been answered (its result: how many texts the first
// rewrite shortened); the texts are changed in the controller's level texts.
#include "support/jobs/kyexjob.h"

#include "knavimosdk/knavimoipc.h"

#include <QVariantMap>

#include <map>
#include <utility>
#include <vector>

class KGeneratePptController;

class KTextShorteningStage : public KYexJob
{
    Q_OBJECT
public:
    // The step serves the controller's run and lives as long as it.
    explicit KTextShorteningStage(KGeneratePptController *controller);
    ~KTextShorteningStage() override;

    // Starts the step: merges the fourth-level texts and asks for the
    // rewrites; ends at once when nothing is over its limit.
    void simplifyFourthLevelText();
    void mergeFourthLevelTexts();
    void requestSameTextAbbreviation();

    const std::map<int, QString> &shortenedTexts() const { return m_shortenedTexts; }
    const std::vector<int> &sameTextOrder() const { return m_sameTextOrder; }
    const std::vector<int> &mergedFourthLevelIndexes() const { return m_mergedFourthLevelIndexes; }
    size_t runningShorteningCount() const { return m_shorteningRequests.size() + m_sameTextRequests.size(); }

public slots:
    void onHandle_LimitLevelTextCount_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void onHandle_LimitLevelTextCount_ResponseResult_Minimax(const QString &requestId,
                                                             const knavimo::KNavimoIpcResult &result);
    void onHandle_LimitLevelTextCount_ResponseResult_Tervalo(const QString &requestId,
                                                             const knavimo::KNavimoIpcResult &result);

protected:
    void clearState() override;

private:
    void finishShorteningStep();
    void finishShortening();
    bool acceptShorteningReply(const QString &requestId, const knavimo::KNavimoIpcResult &result);

    KGeneratePptController *m_controller = nullptr;
    std::map<QString, int> m_shorteningRequests;
    std::map<QString, QVariantMap> m_shorteningParams;
    std::map<int, QString> m_shortenedTexts;
    // Pool id -> position of the batch's first text in m_sameTextOrder and its length.
    std::map<QString, std::pair<int, int>> m_sameTextRequests;
    std::vector<int> m_sameTextOrder;
    std::vector<int> m_mergedFourthLevelIndexes;
};
