#pragma once
// What one generation run is: what the page asked for (the topic, the start
// options, the outline source, the blank-page mode, the first batch), what the
// outline step chose (its function codes, the summary and English marks, the
// level limits, the style and scenes), the outline model the run fills and the
// run's own bookkeeping (the stop mark, the request ids it tracks, its times).
// The run's composer holds it and resets it for a new run; the box's
// controller reads and writes it as the run goes on.
#include "generation/kleveltexts.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>
#include <QVector>

#include <memory>
#include <vector>

class KGenerationSlidesInfo;

struct KGenerationRunState
{
    // What the page asked for.
    QString inputTopic;
    QVariantMap startOptions;
    // The outline's source (1 topic, 2 a document, 3 pasted text) and its parameters.
    int outlineSourceType = 0;
    QVariantMap outlineSourceParams;
    bool blankPageMode = false;
    // The body of the page's first-batch request and the pages it covers.
    QJsonObject generateRequestJson;
    int firstBatchPageCount = 0;
    bool aiImagesUsed = false;

    // What the outline step chose and found.
    QString styleTag;
    QString scene;
    QStringList sceneTags;
    bool outlineEnglish = false;
    bool summaryTopic = false;
    bool documentSource = false;
    QString outlineFunctionCode;
    QString contentFunctionCode;
    QString actionId;
    QVector<int> textLimits;
    int serverCode = 0;
    // The outline model the run fills, and the level texts that wait for it.
    std::shared_ptr<KGenerationSlidesInfo> outlineModel;
    std::vector<LevelText> pendingTextItems;

    // The run's bookkeeping: stopped until a run starts.
    bool stopped = true;
    QVector<QString> trackedRequestIds;
    int outlineSeconds = 0;
    QTime generateTime;
    bool downloadInsertStarted = false;

    // Drops a tracked request id; false when the id is empty or not tracked.
    bool takeTracked(const QString &requestId);
    // The language a pasted-text reply names ("english" in any case: the English outline).
    void setPasteLanguage(const QString &language);
    // A new run starts: not stopped, no document source, the outline model
    // without pages and theme, no style, scenes, waiting level texts or
    // English outline. What the page gave for the run stays.
    void resetForNewRun();
};
