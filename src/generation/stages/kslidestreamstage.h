#pragma once
// The streamed slide generation of a run: one request for the pages still
// missing, whose events name each page's slide file as it is made; the
// insertion starts with the stream and takes every named page. The step ends
// once: with success when the stream ends with every page named, with the
// error code of a failed stream otherwise. Ending the run (or a new request)
// drops a running stream without a result.
#include "support/jobs/kyexjob.h"

#include <QJsonObject>
#include <QPointer>
#include <QTime>

class KGeneratePptController;
class KGenerationStreamReceiver;

class KSlideStreamStage : public KYexJob
{
    Q_OBJECT
public:
    // The step serves the controller's run and lives as long as it.
    explicit KSlideStreamStage(KGeneratePptController *controller);
    ~KSlideStreamStage() override;

    // Sends the finished request body; an earlier stream of the box ends first.
    void requestSlides(const QJsonObject &body);
    void stopServiceGeneration();
    // One block of the stream (an empty one marks its end).
    void onGeneratePptFinished(const QString &tag, const QByteArray &block);

private:
    KGeneratePptController *m_controller = nullptr;
    QPointer<KGenerationStreamReceiver> m_generationStream;
    QTime m_slideRequestTime;
};
