#pragma once
// The streamed slide generation of a run: one request for the pages still
// missing, whose events name each page's slide file as it is made
// (slideNamed); the insertion is due with the stream's start (insertionDue).
// The step starts on its input (the request body and the outline it fills)
// and ends once: with success when the stream ends with every page named,
// with the error code of a failed stream otherwise. Ending the run (or a new
// request) drops a running stream without a result. Whether the service
// generation runs is the step's own state.
#include "support/jobs/kyexjob.h"

#include "generation/stages/kstageservices.h"

#include <QJsonObject>
#include <QPointer>
#include <QTime>

#include <memory>

class KGenerationSlidesInfo;
class KGenerationStreamReceiver;

struct KSlideStreamInput
{
    QJsonObject body;
    std::shared_ptr<KGenerationSlidesInfo> model;
};

// Whether a page of the outline has no slide file named yet (a page sent to
// the default route has its location and is built there).
bool hasUnnamedPages(const KGenerationSlidesInfo *model);

class KSlideStreamStage : public KYexJob
{
    Q_OBJECT
public:
    explicit KSlideStreamStage(const KStageServices &services, QObject *parent = nullptr);
    ~KSlideStreamStage() override;

    // Sends the finished request body; an earlier stream of the box ends first.
    void start(const KSlideStreamInput &input);
    void stopServiceGeneration();
    // One block of the stream (an empty one marks its end).
    void onGeneratePptFinished(const QString &tag, const QByteArray &block);

    bool isServiceRunning() const { return m_serviceRunning; }
    // The service generation of another flow of the run (a design flow)
    // runs, or a failed page ended it.
    void setServiceRunning(bool running) { m_serviceRunning = running; }

signals:
    // The stream began making slides: the insertion may start.
    void insertionDue();
    // The service named a page's slide file (index as the stream counts).
    void slideNamed(int streamIndex, const QString &fileUrl, const QString &applyType);
    // The stream failed with this code (also when no start of the step ran).
    void streamFailed(int code);

private:
    void dropStream();

    KStageServices m_services;
    std::shared_ptr<KGenerationSlidesInfo> m_model;
    QPointer<KGenerationStreamReceiver> m_generationStream;
    QTime m_slideRequestTime;
    bool m_serviceRunning = false;
};
