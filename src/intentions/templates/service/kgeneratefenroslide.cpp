#include "intentions/templates/service/kgeneratefenroslide.h"

#include "intentions/templates/service/ktemplateservice.h"
#include "support/hostui/kyextelemetryevents.h"
#include "transport/files/kxdocdownloadmanger.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kmxqinfocdetail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <set>

namespace {
const char *kSingleSlidePath = "/download/beautify/v2/single_ppt/1";
const char *kSlideBatchPath = "/download/v2/adapter/new_diagram_dy/1";
const char *kDiagramBatchPath = "/download/v2/adapter/new_diagram_on/1";

QJsonObject parseObject(const QByteArray &reply)
{
    return QJsonDocument::fromJson(reply).object();
}

int codeOf(const QJsonObject &object)
{
    return object.value(QStringLiteral("code")).toVariant().toInt();
}

QJsonObject singleSlideBody(int templateId, const QString &component, const QString &cipher, const QString &key)
{
    QJsonObject beauty{{QStringLiteral("encrypted_aes_key"), key},
                       {QStringLiteral("encrypted_slide"), cipher},
                       {QStringLiteral("follow_diag_items"), true},
                       {QStringLiteral("follow_user_layout"), true},
                       {QStringLiteral("gen_file"), true},
                       {QStringLiteral("gen_thumb"), false},
                       {QStringLiteral("template_sid"), templateId}};
    return QJsonObject{
        {QStringLiteral("ai_request_params"),
         QJsonObject{{QStringLiteral("intention_code"), QStringLiteral("zep_yex_generate_slide_theme")},
                     {QStringLiteral("product_name"), QStringLiteral("zep-yex-pc")}}},
        {QStringLiteral("beauty_business"), beauty},
        {QStringLiteral("channel"), QStringLiteral("newest_0_aibtn")},
        {QStringLiteral("client_type"), QStringLiteral("ainewslide")},
        {QStringLiteral("component"), component},
        {QStringLiteral("dist"), KMXqInfoCDetail::getMC()},
        {QStringLiteral("download_key"), templateservice::newDownloadKey()},
        {QStringLiteral("guid"), KMXqInfoCDetail::getGuid()},
        {QStringLiteral("hdid"), KMXqInfoCDetail::getHdid()},
        {QStringLiteral("resources"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), templateId}, {QStringLiteral("resource_key_id"), 66}}}},
        {QStringLiteral("sub_channel"), QStringLiteral("pc_fenro_glossen_ainewslide")},
        {QStringLiteral("uuid"), KMXqInfoCDetail::getUuid()},
    };
}

QJsonObject batchBody(int templateId, bool customTemplate)
{
    return QJsonObject{
        {QStringLiteral("channel"), QStringLiteral("newest_0_aibtn")},
        {QStringLiteral("client_type"), QStringLiteral("aigenerateppt")},
        {QStringLiteral("component"),
         customTemplate ? QStringLiteral("yex_null_custommb") : QStringLiteral("yex_null_uploadmb")},
        {QStringLiteral("dist"), QStringLiteral("1.1")},
        {QStringLiteral("download_key"), templateservice::newDownloadKey()},
        {QStringLiteral("extra"), QJsonObject{{QStringLiteral("app_type"), 0}, {QStringLiteral("platform"), 8}}},
        {QStringLiteral("ids"), QJsonArray{QJsonObject{{QStringLiteral("id"), templateId},
                                                       {QStringLiteral("rid"), 0},
                                                       {QStringLiteral("sub_ids"), QJsonValue::Null},
                                                       {QStringLiteral("third_id"), QString()}}}},
        {QStringLiteral("intention_code"), QStringLiteral("zep_yex_generate_ppt")},
        {QStringLiteral("product_name"), QStringLiteral("zep-yex-pc")},
        {QStringLiteral("sub_channel"), QStringLiteral("pc_fenro_aigenerateppt")},
    };
}
} // namespace

KGenerateFenroSlide::KGenerateFenroSlide(QObject *parent)
    : QObject(parent)
{
}

KGenerateFenroSlide::~KGenerateFenroSlide() = default;

void KGenerateFenroSlide::doRequest(int templateId, int slideIndex, const QString &component,
                                    const QJsonObject &slide)
{
    const QString who = QStringLiteral("KGenerateFenroSlide::doRequest");
    QString cipher;
    QString key;
    if (!templateservice::encryptJson(slide, who, cipher, key)) {
        emit sigRequestError(slideIndex, 0, QStringLiteral("slide could not be encrypted"));
        return;
    }
    const QByteArray body =
        QJsonDocument(singleSlideBody(templateId, component, cipher, key)).toJson(QJsonDocument::Indented);
    if (isBaseWriteLogOn())
        logInfo(who, QString::fromUtf8(body));
    const QString requestId = KxYexAigcNetwork::instance()->request(
        QStringLiteral("POST"), templateservice::domainBase() + QLatin1String(kSingleSlidePath),
        templateservice::clientHeaders(true), body, this, QStringLiteral("onRequestSingleSlideFinish"),
        QVariantMap(), true, false, QString());
    m_singleRequests.insert(requestId, slideIndex);
}

void KGenerateFenroSlide::onRequestSingleSlideFinish(const QString &requestId, const QByteArray &reply)
{
    const auto found = m_singleRequests.find(requestId);
    if (found == m_singleRequests.end())
        return;
    const int slideIndex = found.value();
    m_singleRequests.erase(found);
    if (isBaseWriteLogOn())
        logInfo(QStringLiteral("KGenerateFenroSlide::onRequestSingleSlideFinish"),
                QStringLiteral("slideIndex::%1 ").arg(slideIndex) + QString::fromUtf8(reply));

    const SlideAnswer answer = readSingleSlideReply(reply);
    if (answer.fileUrl.isEmpty()) {
        emit sigRequestError(slideIndex, answer.code, answer.message);
        return;
    }
    if (!m_slideDownloader) {
        m_slideDownloader = std::make_unique<KxDocDownloadManger>(
            nullptr, KxDocDownloadManger::SlideCallback([this](int index, const QByteArray &data, int errorCode) {
                onSlideDownloaded(index, data, errorCode);
            }));
    }
    m_downloadTimers[slideIndex].start();
    m_slideDownloader->downloadSlide(slideIndex, answer.fileUrl);
}

KGenerateFenroSlide::SlideAnswer KGenerateFenroSlide::readSingleSlideReply(const QByteArray &reply)
{
    if (reply.isEmpty())
        return SlideAnswer{401, QStringLiteral("not network"), QString()};
    const QJsonObject object = parseObject(reply);
    for (const char *member : {"data", "result", "code", "msg"}) {
        if (!object.contains(QLatin1String(member)))
            return SlideAnswer{500, QStringLiteral("invalid response"), QString()};
    }
    SlideAnswer answer;
    answer.message = object.value(QStringLiteral("msg")).toVariant().toString();
    answer.code = codeOf(object);
    if (answer.code == 0)
        answer.fileUrl = object.value(QStringLiteral("data")).toObject().value(QStringLiteral("file_url")).toString();
    return answer;
}

void KGenerateFenroSlide::onSlideDownloaded(int slideIndex, const QByteArray &data, int code)
{
    logVariantMap(QStringLiteral("KGenerateFenroSlide::onSlideDownloaded"),
                  {{QStringLiteral("slideIndex"), slideIndex}, {QStringLiteral("code"), code}});
    const QElapsedTimer timer = m_downloadTimers.take(slideIndex);
    const qint64 seconds = timer.isValid() ? timer.elapsed() / 1000 : 0;
    KYexnavimoUtilLite::reportTelemetryEvent(QStringLiteral("ai_monitor"),
                         {{QStringLiteral("request_type"), QStringLiteral("singlepage_download")},
                          {QStringLiteral("total_duration"), seconds},
                          {QStringLiteral("request_result"), code != 0 ? QStringLiteral("fail") : QStringLiteral("success")},
                          {QStringLiteral("fail_code"), code}});
    if (data.isEmpty())
        emit sigRequestError(slideIndex, -1, QStringLiteral("download slide data is empty"));
    else
        emit sigRequestFinished(slideIndex, data);
}

void KGenerateFenroSlide::requestMultiSlide(const QVector<QPair<int, int>> &pairs, bool customTemplate)
{
    requestBatch(Slides, pairs, customTemplate);
}

void KGenerateFenroSlide::requestMultiDiagram(const QVector<QPair<int, int>> &pairs, bool customTemplate)
{
    requestBatch(Diagrams, pairs, customTemplate);
}

void KGenerateFenroSlide::requestBatch(Kind kind, const QVector<QPair<int, int>> &pairs, bool customTemplate)
{
    Batch &batch = m_batches[kind];
    // The earlier batch of this kind ends here: its downloads go with their
    // downloader, so its pages are answered now.
    const QMultiMap<int, int> earlier = batch.pages;
    batch.pages.clear();
    batch.requests.clear();
    batch.downloader = std::make_unique<KxDocDownloadManger>(
        nullptr, KxDocDownloadManger::SlideCallback([this, kind](int id, const QByteArray &data, int code) {
            if (kind == Slides)
                onMultiSlideDownloaded(id, data, code);
            else
                onMultiDiagramDownloaded(id, data, code);
        }));
    for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
        emitBatchError(kind, it.value(), 500);

    std::set<int> templateIds;
    for (const auto &pair : pairs) {
        batch.pages.insert(pair.first, pair.second);
        templateIds.insert(pair.first);
    }
    const QString path = QLatin1String(kind == Slides ? kSlideBatchPath : kDiagramBatchPath);
    const QString base = templateservice::deploymentBase();
    const QString url = templateservice::deploymentUrl(path);
    const QString slot = kind == Slides ? QStringLiteral("onRequestMultiSlideFinish")
                                        : QStringLiteral("onRequestMultiDiagramFinish");
    const QVariantMap headers = templateservice::batchHeaders();
    for (int templateId : templateIds) {
        const QByteArray body = QJsonDocument(batchBody(templateId, customTemplate)).toJson(QJsonDocument::Indented);
        const QString requestId = KxYexAigcNetwork::instance()->request(
            QStringLiteral("POST"), url, headers, body, this, slot, QVariantMap(), true, false, base);
        batch.requests.insert(requestId, templateId);
    }
}

void KGenerateFenroSlide::onRequestMultiSlideFinish(const QString &requestId, const QByteArray &reply)
{
    handleBatchReply(Slides, requestId, reply);
}

void KGenerateFenroSlide::onRequestMultiDiagramFinish(const QString &requestId, const QByteArray &reply)
{
    handleBatchReply(Diagrams, requestId, reply);
}

void KGenerateFenroSlide::handleBatchReply(Kind kind, const QString &requestId, const QByteArray &reply)
{
    Batch &batch = m_batches[kind];
    const auto found = batch.requests.find(requestId);
    if (found == batch.requests.end())
        return;
    const int templateId = found.value();
    batch.requests.erase(found);

    const BatchAnswer answer = readBatchReply(reply);
    if (!answer.ok) {
        failTemplate(kind, templateId, answer.code);
        return;
    }
    bool requestedStarted = false;
    for (const auto &download : answer.downloads) {
        requestedStarted = requestedStarted || download.first == templateId;
        batch.downloader->downloadSlide(download.first, download.second);
    }
    if (!requestedStarted)
        failTemplate(kind, templateId, 500);
}

KGenerateFenroSlide::BatchAnswer KGenerateFenroSlide::readBatchReply(const QByteArray &reply)
{
    BatchAnswer answer;
    if (reply.isEmpty()) {
        answer.code = 401;
        return answer;
    }
    const QJsonObject object = parseObject(reply);
    if (!object.contains(QStringLiteral("data")) || !object.contains(QStringLiteral("code"))) {
        answer.code = 500;
        return answer;
    }
    answer.code = codeOf(object);
    if (answer.code != 0)
        return answer;
    const QJsonArray lists = object.value(QStringLiteral("data")).toObject().value(QStringLiteral("lists")).toArray();
    if (lists.isEmpty())
        return answer;
    answer.ok = true;
    QSet<int> started;
    for (const QJsonValue &value : lists) {
        const QJsonObject item = value.toObject();
        const QString address = item.value(QStringLiteral("storage_url")).toString();
        const QJsonValue id = item.value(QStringLiteral("mb_id"));
        const int mbId = id.isDouble() ? id.toInt(-1) : -1;
        if (address.isEmpty() || mbId == -1 || started.contains(mbId))
            continue;
        started.insert(mbId);
        answer.downloads.append(qMakePair(mbId, address));
    }
    return answer;
}

void KGenerateFenroSlide::onMultiSlideDownloaded(int templateId, const QByteArray &data, int code)
{
    handleBatchDownload(Slides, templateId, data, code);
}

void KGenerateFenroSlide::onMultiDiagramDownloaded(int templateId, const QByteArray &data, int code)
{
    handleBatchDownload(Diagrams, templateId, data, code);
}

void KGenerateFenroSlide::handleBatchDownload(Kind kind, int templateId, const QByteArray &data, int code)
{
    logVariantMap(kind == Slides ? QStringLiteral("KGenerateFenroSlide::onMultiSlideDownloaded")
                                 : QStringLiteral("KGenerateFenroSlide::onMultiDiagramDownloaded"),
                  {{QStringLiteral("template id"), templateId}, {QStringLiteral("code"), code}});
    if (data.isEmpty()) {
        failTemplate(kind, templateId, code == -6 ? 401 : 500);
        return;
    }
    Batch &batch = m_batches[kind];
    const QList<int> pages = batch.pages.values(templateId);
    batch.pages.remove(templateId);
    // values() gives the latest insertion first; answer in the holder's order.
    for (auto it = pages.crbegin(); it != pages.crend(); ++it) {
        if (kind == Slides)
            emit sigRequestMultiSlideFinished(*it, data);
        else
            emit sigRequestDiagramFinished(*it, data);
    }
}

void KGenerateFenroSlide::failTemplate(Kind kind, int templateId, int code)
{
    Batch &batch = m_batches[kind];
    const QList<int> pages = batch.pages.values(templateId);
    batch.pages.remove(templateId);
    for (auto it = pages.crbegin(); it != pages.crend(); ++it)
        emitBatchError(kind, *it, code);
}

void KGenerateFenroSlide::emitBatchError(Kind kind, int pageIndex, int code)
{
    if (kind == Slides)
        emit sigRequestMultiSlideError(pageIndex, code);
    else
        emit sigRequestDiagramError(pageIndex, code);
}
