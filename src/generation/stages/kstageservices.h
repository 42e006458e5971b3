#pragma once
// What the steps of a generation run are handed when they start: the
// edition's policy (read once per start) and the run's services, the request
// pool, the one route a model request leaves by, the usage collector and the
// run's stop mark. A step reaches nothing else of the run: what it finds out
// it emits or hands back as its result.
#include "knavimosdk/knavimoipc.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class KAiToastManager;
class KGenerationSlidesInfo;
class KRequestPromptPool;
class KYexGeneratePptInfoCollect;
class QObject;

// The edition and the prompt settings that choose a run's requests.
struct KEditionPolicy
{
    // The special edition: requests leave by the direct completions route and
    // every content page is asked for at once.
    bool vu = false;
    // The "3 and 1" prompts: markdown outlines and content per point.
    bool use3And1 = false;
    bool yearEndSummary = false;
    // Whether English topics get the English outline (0: never).
    int openEnglishType = 0;
    // The points of a grouped content request: the smaller of the two remote
    // limits, at most 10 (a grouped reply marks its points with ten characters).
    int contentGroupLimit = 0;

    // The policy as the settings read now.
    static KEditionPolicy current();
    // Point mode: not a year-end summary and the "3 and 1" prompts on, outside
    // the special edition.
    bool pointMode(bool summaryTopic) const { return !vu && !summaryTopic && use3And1; }
};

// The services of one run, as its steps use them.
struct KStageServices
{
    KRequestPromptPool *pool = nullptr;
    KYexGeneratePptInfoCollect *collect = nullptr;
    KAiToastManager *toasts = nullptr;
    // The run's theme and scene, as usage reports carry them.
    std::function<QString()> sceneInfo;
    // The one route a model request leaves by: the service request id (empty:
    // not sent; the receiver then hears of it through its reply slot).
    std::function<QString(const QString &functionCode, const QVariantMap &parameters, QObject *receiver,
                          const QString &replySlot, bool stream)>
        send;
    // Drops a request id the route tracks; false when it was not tracked.
    std::function<bool(const QString &requestId)> takeTracked;
    std::function<bool(const QString &requestId)> isTracked;
    // Whether the run was stopped: replies that arrive later are dropped.
    std::function<bool()> stopped;

    bool isStopped() const { return stopped && stopped(); }
    QString scene() const { return sceneInfo ? sceneInfo() : QString(); }
    // Reports a reply of the run to the usage collector (when there is one).
    void report(const knavimo::KNavimoIpcResult &result, const QString &functionCode) const;
};

// The last message content of a reply body of the completions route
// ("msg_body" -> "messages"); empty when the body has none.
QString stageMessageContent(const QString &data);
// The page's message of an outline model: its section and content-page
// titles, the theme (the topic without a model) and the server code.
QVariantMap outlineModelMessage(const KGenerationSlidesInfo *model, const QString &topic, int serverCode);
