/*
 * Carries a slide key from the template service's reply to a filled placeholder in three
 * asynchronous steps: candidate ids, picture address, file download. onRequestImgIdFinish stores
 * the ids in the key's record, sendPictureRequest spends one for each request, and the download
 * slots end the key. m_keyByRequest and m_keyByDownload lead an answer back to its key and lose
 * the entry when it arrives. Records must be set before the id reply, since a key without one
 * sends no request, and the downloader before the address arrives, since without it the key ends
 * unfilled.
 */
#include "intentions/pictures/kslideimgtask.h"

#include "transport/shared/kyexidentifiers.h"
#include "support/requests/kyexpictureadapterbody.h"
#include "support/slides/kyexpictures.h"
#include "transport/files/kxdocdownloadmanger.h"
#include "transport/files/kyexnavimofiledownloader.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "mralite/kxapplication.h"
#include "vrx/kdirs.h"

#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace {
// A reply object, or an empty one for an empty body, bad JSON or a non-object.
QJsonObject replyObject(const QByteArray &body)
{
    if (body.isEmpty())
        return QJsonObject();
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    return doc.isObject() ? doc.object() : QJsonObject();
}

bool codeIs(const QJsonObject &reply, qint64 code)
{
    const QJsonValue value = reply.value(QStringLiteral("code"));
    // A missing code is not a number and so does not pass for 0. The fraction is cut first, so 0.5
    // does equal 0.
    return value.isDouble() && std::trunc(value.toDouble()) == double(code);
}
} // namespace

KSlideImgTask::KSlideImgTask(IKSlide *slide, QObject *parent) : QObject(parent), m_slide(slide) {}

void KSlideImgTask::setDownloader(KYexNavimoFileDownloader *downloader)
{
    // The former connections go first, so that a replaced downloader no longer reports here and
    // setting the same one twice does not deliver each result twice.
    if (m_downloader)
        disconnect(m_downloader, nullptr, this, nullptr);
    m_downloader = downloader;
    if (!downloader)
        return;
    connect(downloader, &KYexNavimoFileDownloader::sigDownloadSuccess, this, &KSlideImgTask::onDownloadPicSuccess);
    connect(downloader, &KYexNavimoFileDownloader::sigDownloadFailed, this, &KSlideImgTask::onDownloadPicFailed);
}

QString KSlideImgTask::pictureRequestUrl()
{
    static const QString base = kxhttphost::domainUrl(QStringLiteral("fenroapizep"));
    return base + QStringLiteral("/download/v2/adapter/picture/1");
}

QJsonObject KSlideImgTask::pictureRequestBody(const QString &candidateId)
{
    // Each call makes a new id of 32 hex digits without braces or dashes, so two bodies for the
    // same candidate differ.
    return pictureAdapterBody(candidateId, QUuid::createUuid().toString(QUuid::Id128),
                              {QStringLiteral("newest_0_aibtn_figma"), QStringLiteral("pc_yex_figma_aigenerateppt"),
                               QStringLiteral("ai_glossen_picture"), QStringLiteral("yex_figma")});
}

void KSlideImgTask::onRequestImgIdFinish(QString, QByteArray body)
{
    const QJsonObject reply = replyObject(body);
    if (!codeIs(reply, 0) || !reply.contains(QStringLiteral("data")))
        return;
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        const QString key = it.key();
        const QJsonArray elements = it.value().toArray();
        // With no candidates there is nothing to request, so the key ends here and the page is
        // told at once.
        if (elements.isEmpty()) {
            finishKey(key);
            continue;
        }
        for (const QJsonValue &value : elements) {
            const QJsonObject element = value.toObject();
            // A missing type reads as -1 and is therefore not mistaken for 0, a candidate id.
            const int type = element.value(QStringLiteral("type")).toInt(-1);
            // Looked up again for each element because finishKey in the last branch removes the
            // record, which would leave an earlier iterator dangling.
            auto record = m_records.find(key);
            if (type == 0) {
                const QString id = element.value(QStringLiteral("third_id2")).toString();
                if (record != m_records.end()) {
                    // Ids keep the order of the reply without repeats, so they are later tried in
                    // that order.
                    if (!id.isEmpty() && !record->candidateIds.contains(id))
                        record->candidateIds.append(id);
                    record->directPicture = 0;
                }
            } else if (type == 1) {
                const QString url = element.value(QStringLiteral("img_id")).toString();
                if (record != m_records.end()) {
                    // Removes the marker from the address: "pic-internal.png" becomes "pic.png".
                    if (!url.isEmpty())
                        record->pictureUrl = QString(url).remove(QStringLiteral("-internal"));
                    // The value 1 keeps onDownloadPicSuccess from filling the placeholder for this
                    // key.
                    record->directPicture = 1;
                }
                break;
            } else {
                finishKey(key);
            }
        }
        sendPictureRequest(key);
    }
}

void KSlideImgTask::sendPictureRequest(const QString &key)
{
    auto record = m_records.find(key);
    if (record == m_records.end() || record->candidateIds.isEmpty())
        return;
    // Taking the candidate out of the list makes the retry in onRequestImgUrlFinish move on to the
    // next id instead of asking for the same one again.
    const QString candidate = record->candidateIds.takeFirst();
    const QVariantMap headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                              {QStringLiteral("rmsp"), buildRmspParam(QStringLiteral("pc"), QStringLiteral("kyexnavimo"),
                                                                      QStringLiteral("app"))},
                              {QStringLiteral("zep-fenro-request-id"), newUuidKey()}};
    const QString requestId = KxYexAigcNetwork::instance()->request(
        QStringLiteral("POST"), pictureRequestUrl(), headers,
        QJsonDocument(pictureRequestBody(candidate)).toJson(QJsonDocument::Compact), this,
        QStringLiteral("onRequestImgUrlFinish"));
    if (!requestId.isEmpty())
        m_keyByRequest.insert(requestId, key);
}

void KSlideImgTask::onRequestImgUrlFinish(QString requestId, QByteArray body)
{
    if (!m_keyByRequest.contains(requestId))
        return;
    const QString key = m_keyByRequest.take(requestId);
    const QJsonObject reply = replyObject(body);
    // This code alone moves the key on to its next candidate; other failures end the key below.
    if (codeIs(reply, 500010203)) {
        sendPictureRequest(key);
        return;
    }
    // A failed or unusable reply ends the key as a failed download does, so
    // that its placeholder does not wait for a picture that never comes.
    const QJsonArray lists =
        reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("lists")).toArray();
    // The address stays empty for a nonzero code, an empty list or an entry without storage_url,
    // so one check below covers them.
    const QString url = codeIs(reply, 0) && !lists.isEmpty()
                            ? lists.first().toObject().value(QStringLiteral("storage_url")).toString()
                            : QString();
    auto record = m_records.find(key);
    if (url.isEmpty() || record == m_records.end()) {
        finishKey(key);
        return;
    }
    record->pictureUrl = url;
    // The download slots find the key only after its id is filed below, so the downloader has to
    // report after this call has returned.
    const QString downloadId = downloadPicture(url);
    if (downloadId.isEmpty())
        finishKey(key);
    else
        m_keyByDownload.insert(downloadId, key);
}

QString KSlideImgTask::pictureTargetPath(const QString &url)
{
    const QString folder = generatePptTempDir();
    // An empty folder gives an empty path, which downloadPicture refuses.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(KxDocDownloadManger::saveNameOfUrl(url));
}

QString KSlideImgTask::downloadPicture(const QString &url)
{
    // The picture goes into the user's slide: it is fetched over https only.
    if (!KxDocDownloadManger::isHttpsFileAddress(url))
        return QString();
    const QString target = pictureTargetPath(url);
    // Without a target, with a target in a blocked folder or without a downloader nothing starts;
    // the empty id tells the caller to end the key.
    if (target.isEmpty() || vrx::dirs::inBlackDownloadDir(target) || !m_downloader)
        return QString();
    return m_downloader->download(url, target, 4, QVariantMap(), true);
}

void KSlideImgTask::onDownloadPicSuccess(QString downloadId, QString, QString filePath, QVariantMap)
{
    if (!m_keyByDownload.contains(downloadId))
        return;
    const QString key = m_keyByDownload.take(downloadId);
    const auto record = m_records.constFind(key);
    // Filling needs a record, a picture from the adapter (directPicture 0) and a shape. If one is
    // missing or the file cannot be opened, the key still ends below.
    if (record != m_records.constEnd() && record->directPicture == 0 && record->targetShape) {
        QFile file(filePath);
        if (file.open(QIODevice::ReadOnly))
            fillShapeWithPicture(record->targetShape.get(), file.readAll());
    }
    finishKey(key);
}

void KSlideImgTask::onDownloadPicFailed(QString downloadId, int, QVariantMap)
{
    if (m_keyByDownload.contains(downloadId))
        finishKey(m_keyByDownload.take(downloadId));
}

void KSlideImgTask::finishKey(const QString &key)
{
    // Taking the record means later answers for this key find none. A key without a record yields
    // an empty one: no refresh, but the signal still goes out.
    const KSlideImgRecord record = m_records.take(key);
    if (!record.shapes.isEmpty()) {
        if (KxApplication *app = KxApplication::instance())
            app->refreshUI();
    }
    // Stays 0 when there is no slide. For slide 256 and key "2" the page receives "slide-256-2".
    uint32_t slideId = 0;
    if (m_slide)
        m_slide->getSlideId(&slideId);
    emit sigJsApiEvent(QStringLiteral("yex_aiweb_insert_pic_callback"),
                       QVariantMap{{QStringLiteral("picId"), QStringLiteral("slide-%1-%2").arg(slideId).arg(key)}});
}
