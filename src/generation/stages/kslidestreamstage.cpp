#include "generation/stages/kslidestreamstage.h"

#include "generation/kgenerationstream.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "support/config/kyexconfiggetters.h"
#include "support/config/kyexremoteconfig.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include <QJsonDocument>
#include <QNetworkReply>

namespace {
enum { kEventMonitor = 10 };
} // namespace

bool hasUnnamedPages(const KGenerationSlidesInfo *model)
{
    if (!model)
        return false;
    for (const SlidePageInfo &page : model->pages) {
        if (!page.fileUrlReady && page.fileUrl.isEmpty())
            return true;
    }
    return false;
}

KSlideStreamStage::KSlideStreamStage(const KStageServices &services, QObject *parent)
    : KYexJob(parent), m_services(services)
{
}

KSlideStreamStage::~KSlideStreamStage() = default;

void KSlideStreamStage::start(const KSlideStreamInput &input)
{
    m_slideRequestTime = QTime::currentTime();
    // One receiver per request: ending the run drops it, so no block of an
    // earlier request reaches a later run.
    stopServiceGeneration();
    m_model = input.model;
    m_serviceRunning = true;
    begin();
    m_generationStream = new KGenerationStreamReceiver(
        [this](const QString &tag, const QByteArray &block) { onGeneratePptFinished(tag, block); }, this);
    KxYexAigcNetwork::instance()->postServiceJson(KxYexAigcNetwork::PptGenerateService, QJsonDocument(input.body),
                                                  m_generationStream, QStringLiteral("onGeneratePptFinished"), true,
                                                  intranetServiceUrl(3));
}

void KSlideStreamStage::dropStream()
{
    m_serviceRunning = false;
    if (KGenerationStreamReceiver *stream = m_generationStream.data()) {
        m_generationStream.clear();
        KxYexAigcNetwork::instance()->cancelAll(stream);
        stream->deleteLater();
    }
}

void KSlideStreamStage::stopServiceGeneration()
{
    m_serviceRunning = false;
    if (isRunning())
        reset();
    dropStream();
}

void KSlideStreamStage::onGeneratePptFinished(const QString &, const QByteArray &block)
{
    const GenerationStreamBlock parsed = parseGenerationBlock(block);
    KYexGeneratePptInfoCollect *collect = m_services.collect;
    QVariantMap monitor{{QStringLiteral("request_type"), QStringLiteral("template_slideurl")},
                        {QStringLiteral("total_duration"), m_slideRequestTime.msecsTo(QTime::currentTime())},
                        {QStringLiteral("content_source"),
                         collect->uploadFileSuffix() == QLatin1String("theme") ? QStringLiteral("input_content")
                                                                               : QStringLiteral("file")},
                        {QStringLiteral("file_num"), 0}};
    if (parsed.code != 0) {
        monitor.insert(QStringLiteral("fail_code"), parsed.code);
        monitor.insert(QStringLiteral("request_result"), QStringLiteral("fail"));
    } else {
        monitor.insert(QStringLiteral("request_result"), QStringLiteral("success"));
    }
    collect->reportMap(kEventMonitor, monitor);
    if (!m_serviceRunning)
        return;
    if (isBaseWriteLogOn())
        logInfo(QStringLiteral("KGeneratePptController::onGeneratePptFinished"), QString::fromUtf8(block));
    if (block.trimmed().isEmpty() && parsed.code == 0) {
        // The transport marks the end of a stream with an empty block; only a
        // failed stream's empty block ends the run.
        // A reply that ends cleanly while pages are still missing (no event
        // at all, or some events and then the end) failed as well, or the
        // insertion would wait for pages that never come.
        QNetworkReply *reply = KxYexAigcNetwork::instance()->currentReply();
        if (reply && reply->error() == QNetworkReply::NoError && !hasUnnamedPages(m_model.get())) {
            finishSuccess();
            return;
        }
    }
    if (parsed.code != 0 || block.trimmed().isEmpty()) {
        const int error = parsed.code != 0 ? mapAiErrorCode(parsed.code) : 401;
        // The stream goes before the run hears of the failure.
        dropStream();
        finishError(QStringLiteral("the slide stream failed with code %1").arg(error), error);
        emit streamFailed(error);
        return;
    }
    for (const QJsonObject &event : parsed.events) {
        if (!m_serviceRunning)
            return; // a page's failure ended the run meanwhile
        if (event.value(QStringLiteral("type")).toString() == QLatin1String("generate_pptx_start"))
            emit insertionDue();
        if (!event.contains(QStringLiteral("data")))
            continue;
        const QJsonObject data = event.value(QStringLiteral("data")).toObject();
        if (data.contains(QStringLiteral("rec_picture_strategy")))
            collect->setRecPictureStrategy(data.value(QStringLiteral("rec_picture_strategy")).toString());
        if (data.value(QStringLiteral("slide_type")).toString() == QLatin1String("text")
            && data.contains(QStringLiteral("slide_id")))
            collect->countSinglePageResource(data.value(QStringLiteral("slide_id")).toInt());
        if (!data.contains(QStringLiteral("file_url")) || !data.contains(QStringLiteral("slide_index")))
            continue;
        emit slideNamed(data.value(QStringLiteral("slide_index")).toInt(),
                        data.value(QStringLiteral("file_url")).toString(),
                        data.value(QStringLiteral("apply_type")).toString());
    }
}
