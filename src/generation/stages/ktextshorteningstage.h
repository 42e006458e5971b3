#pragma once
// The shortening of a run's level texts: titles and points over their
// level's limit and merged sub-points are rewritten by the model, then the
// rewritten texts go through same-text batches. The step ends once every
// rewrite and batch has been answered (its result: how many texts the first
// rewrite shortened) and the rewritten level texts (KShorteningResult).
#include "support/jobs/kyexjob.h"

#include "generation/kleveltexts.h"
#include "generation/stages/kstageservices.h"

#include "knavimosdk/knavimoipc.h"

#include <QList>
#include <QMetaType>
#include <QVariantMap>

#include <map>
#include <utility>
#include <vector>

struct KShorteningInput
{
    QString topic;
    // The run's level texts, as the content left them.
    std::vector<LevelText> items;
    // The limits of the section, page and point texts.
    QList<int> limits;
};

struct KShorteningResult
{
    std::vector<LevelText> items;
    // How many texts the first rewrite shortened.
    int shortened = 0;
};
Q_DECLARE_METATYPE(KShorteningResult)

class KTextShorteningStage : public KYexJob
{
    Q_OBJECT
public:
    explicit KTextShorteningStage(const KStageServices &services, QObject *parent = nullptr);
    ~KTextShorteningStage() override;

    // Starts the step: merges the fourth-level texts and asks for the
    // rewrites; ends at once when nothing is over its limit.
    void start(const KShorteningInput &input);
    void mergeFourthLevelTexts();
    void requestSameTextAbbreviation();

    // The level texts as the step has them now.
    const std::vector<LevelText> &items() const { return m_input.items; }

    const std::map<int, QString> &shortenedTexts() const { return m_shortenedTexts; }
    const std::vector<int> &sameTextOrder() const { return m_sameTextOrder; }
    const std::vector<int> &mergedFourthLevelIndexes() const { return m_mergedFourthLevelIndexes; }
    size_t runningShorteningCount() const { return m_shorteningRequests.size() + m_sameTextRequests.size(); }

signals:
    // A rewrite failed: the run reports the request and its code.
    void rewriteFailed(const QString &requestId, const knavimo::KNavimoIpcResult &result);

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

    KStageServices m_services;
    KShorteningInput m_input;
    std::map<QString, int> m_shorteningRequests;
    std::map<QString, QVariantMap> m_shorteningParams;
    std::map<int, QString> m_shortenedTexts;
    // Pool id -> position of the batch's first text in m_sameTextOrder and its length.
    std::map<QString, std::pair<int, int>> m_sameTextRequests;
    std::vector<int> m_sameTextOrder;
    std::vector<int> m_mergedFourthLevelIndexes;
};
