#pragma once
// The outline of a topic run: the language and topic-type questions that
// choose the outline request, the outline request itself and its streamed
// reply, whose complete lines go to the page as they arrive. The step ends
// once with the whole outline text (its result) or with the failed reply.
#include "support/jobs/kyexjob.h"

#include "generation/koutlinestreamparser.h"

#include "knavimosdk/knavimoipc.h"

#include <QTime>

class KGeneratePptController;

class KOutlineStage : public KYexJob
{
    Q_OBJECT
public:
    // The step serves the controller's run and lives as long as it.
    explicit KOutlineStage(KGeneratePptController *controller);
    ~KOutlineStage() override;

    // A new topic run: the step waits for its requests.
    void start();
    void requestOutline();
    void requestLanguageType();
    void requestTopicType(const QString &writer);
    void appendOutlineText(const QString &text, bool final);

    QString outlineRequestId() const { return m_outlineRequestId; }
    QString outlineText() const { return m_outlineStream.text(); }
    QString outlineTitle() const { return m_outlineStream.title(); }
    QString outlineStreamRest() const { return m_outlineStream.rest(); }
    QTime outlineTime() const { return m_outlineTime; }
    void markRequestStart() { m_outlineTime = QTime::currentTime(); }

public slots:
    void onHandle_IdentifyLanguageType_ResponseResult(const QString &requestId,
                                                      const knavimo::KNavimoIpcResult &result);
    void onHandle_IdentifyTopicType_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void onHandle_Outline_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);

protected:
    // The streamed outline of the earlier run goes.
    void clearState() override;

private:
    KGeneratePptController *m_controller = nullptr;
    QString m_outlineRequestId;
    QTime m_outlineTime;
    KOutlineStreamParser m_outlineStream;
    int m_outlineStreamState = 0;
};
