#pragma once
// The outline of a topic run: the language and topic-type questions that
// choose the outline request, the outline request itself and its streamed
// reply, whose complete lines go to the page as they arrive (outlineLines).
// The step starts on its input and ends once: with the whole outline
// (KOutlineResult) or with the failed reply's code.
#include "support/jobs/kyexjob.h"

#include "generation/koutlinestreamparser.h"
#include "generation/stages/kstageservices.h"

#include "knavimosdk/knavimoipc.h"

#include <QJsonObject>
#include <QMetaType>
#include <QTime>

// The requests that choose the outline: its function codes, and whether the
// topic is English or a year-end summary.
struct KOutlineRoute
{
    bool english = false;
    bool summaryTopic = false;
    QString outlineCode;
    QString contentCode;
};

struct KOutlineInput
{
    QString topic;
    KEditionPolicy policy;
    // The route the run starts with (English already when the topic is).
    KOutlineRoute route;
    // The first request: the outline, or a question that chooses it.
    enum class First { Outline, LanguageType, TopicType };
    First first = First::Outline;
};

struct KOutlineResult
{
    QString text;
    QString title;
    KOutlineRoute route;
    // The special edition's server code of the reply.
    int serverCode = 0;
    // A failed outline: the service code and the request id.
    int errorCode = 0;
    QString requestId;
};
Q_DECLARE_METATYPE(KOutlineResult)

class KOutlineStage : public KYexJob
{
    Q_OBJECT
public:
    explicit KOutlineStage(const KStageServices &services, QObject *parent = nullptr);
    ~KOutlineStage() override;

    // Starts the step on its input: its first request goes out.
    void start(const KOutlineInput &input);
    // The input streamed text is read with, without a start (the stream of a
    // run the step did not send).
    void useInput(const KOutlineInput &input) { m_input = input; }
    void appendOutlineText(const QString &text, bool final);

    const KOutlineInput &input() const { return m_input; }
    QString outlineRequestId() const { return m_outlineRequestId; }
    QString outlineText() const { return m_outlineStream.text(); }
    QString outlineTitle() const { return m_outlineStream.title(); }
    QString outlineStreamRest() const { return m_outlineStream.rest(); }
    QTime outlineTime() const { return m_outlineTime; }
    void markRequestStart() { m_outlineTime = QTime::currentTime(); }

signals:
    // A question chose the route (the outline request follows).
    void routeChosen(const KOutlineRoute &route);
    // New complete outline lines, as the page's theme message.
    void outlineLines(const QJsonObject &message);

public slots:
    void onHandle_IdentifyLanguageType_ResponseResult(const QString &requestId,
                                                      const knavimo::KNavimoIpcResult &result);
    void onHandle_IdentifyTopicType_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void onHandle_Outline_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);

protected:
    // The streamed outline of the earlier run goes.
    void clearState() override;

private:
    void requestOutline();
    void requestLanguageType();
    void requestTopicType(const QString &writer);
    KOutlineResult resultSoFar() const;

    KStageServices m_services;
    KOutlineInput m_input;
    QString m_outlineRequestId;
    QTime m_outlineTime;
    KOutlineStreamParser m_outlineStream;
};
