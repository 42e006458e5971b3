// Picture generation replies of the picture intention: counting the replies
// of a generation per bubble, collecting its pictures and sources, the page's
// "sendPicData", the chat history of a finished generation, and the
// read-only viewer of a bubble's pictures.
#include "intentions/pictures/kgenerateimgintention.h"

#include "core/entry/kyexnavimo.h"
#include "intentions/pictures/kgenpichistory.h"
#include "core/records/knavimoreplymsg.h"
#include "transport/shared/kserviceerrorcode.h"
#include "intentions/pictures/kpicreplyresources.h"
#include "intentions/pictures/kxgenerateimgnevigator.h"
#include "mralite/kximagepreviewmgr.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/hostui/kyextelemetryevents.h"
#include "transport/files/kxdocdownloadmanger.h"
#include "transport/shared/kyexbaselog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

// ---- reply checks

namespace {
// The failure is always logged; the reply itself (which may hold the user's
// prompt) only while the log switch is on.
void logFailedReply(const QString &writer, const knavimo::KNavimoIpcResult &result)
{
    logInfo(writer, QStringLiteral("reply status error"));
    logVariantMap(writer + QStringLiteral(" msg:"), result.resultMap);
}
} // namespace

// Three outcomes: a failed reply is logged, may show a toast and gives false; a finished one gives
// true; one that is neither, such as a reply still in progress, gives false with no log and no
// toast.
bool KGenerateImgIntention::isSuccessResponseResult(const knavimo::KNavimoIpcResult &result, bool showError)
{
    if (!picreply::replyFailed(result))
        return KNavimoReplyMsg(result, false).replyStatus() == ReplyStatusFinished;
    logFailedReply(QStringLiteral("KGenerateImgIntention::isSuccessResponseResult"), result);
    const QString text = picreply::isUnsuitablePictureCode(KServiceErrorCode::number(result.resultMap))
                             ? tr("Unable to provide suitable images, please adjust the description and try again")
                             : tr("Service exception, please check the network and try again");
    // showError governs the toast alone; the failure has been logged by now either way.
    if (showError)
        showPicToast(text, 0, 2);
    return false;
}

bool KGenerateImgIntention::canContinueCode(const knavimo::KNavimoIpcResult &result)
{
    // A failed reply is logged here but does not stop the caller: the answer is true in both
    // cases.
    if (picreply::replyFailed(result))
        logFailedReply(QStringLiteral("KGenerateImgIntention::canContinueCode"), result);
    return true;
}

// ---- picture replies

void KGenerateImgIntention::onHandleGeneratePicRequest(QString requestId, knavimo::KNavimoIpcResult result)
{
    // value() gives a copy, and for an unknown request id a default record whose generation is 0.
    // That 0 is what the check further down uses to drop such replies after their usage events.
    const GenPicRecord record = m_records.value(requestId);
    reportPicRequestResult(QStringLiteral("ai_requestresult"), result, trackOf(record.bubbleId), record);

    const bool failed = picreply::replyFailed(result);
    QVariantMap monitor;
    // A task that is still RUNNING is reported as "fail" too, told apart by request_status
    // "running" and by having no fail_code. "success" is filled in below if neither branch has set
    // request_result.
    if (failed) {
        monitor.insert(QStringLiteral("request_result"), QStringLiteral("fail"));
        monitor.insert(QStringLiteral("fail_code"), KServiceErrorCode::number(result.resultMap));
    } else if (picreply::replyTaskStatus(result) == QLatin1String("RUNNING")) {
        monitor.insert(QStringLiteral("request_result"), QStringLiteral("fail"));
        monitor.insert(QStringLiteral("request_status"), QStringLiteral("running"));
    }
    monitor.insert(QStringLiteral("request_id"), result.resultMap.value(QStringLiteral("taskId")).toString());
    monitor.insert(QStringLiteral("request_type"), QStringLiteral("generate_picture"));
    monitor.insert(QStringLiteral("total_duration"), result.resultMap.value(QStringLiteral("duration")).toString());
    if (!monitor.contains(QStringLiteral("request_result")))
        monitor.insert(QStringLiteral("request_result"), QStringLiteral("success"));
    KYexnavimoUtilLite::reportTelemetryEvent(QStringLiteral("ai_monitor"), monitor);

    // A reply of a generation that a newer one in its bubble replaced (or of
    // no generation at all) is over: only its usage events went out.
    if (record.generation == 0 || m_generationOfBubble.value(record.bubbleId) != record.generation)
        return;
    // The generation is complete when every request that was sent has answered.
    const int expected = record.expectedReplies;
    const QMap<QString, QStringList> reply = picreply::readPicReplyResources(result);
    const QStringList urls = reply.value(QStringLiteral("urls"));
    const QStringList sources = reply.value(QStringLiteral("generateFrom"));
    // Failed and empty replies count as well; otherwise a generation with one failed request would
    // never reach the expected number. With three requests sent, replies one and two just store
    // what they brought, and the third goes on to finish the generation.
    const int count = m_repliesPerBubble.value(record.bubbleId) + 1;
    m_repliesPerBubble.insert(record.bubbleId, count);

    // Each picture keeps the source of its own resource, also when a reply
    // has fewer sources than pictures or the order is turned round.
    QList<PicUrlItem> pictures = m_picturesPerBubble.value(record.bubbleId);
    const bool optimised = record.prompt != record.promptAlt;
    for (int i = 0; i < urls.size(); ++i) {
        // value(i) gives an empty string past the end of the list, so hasSource records whether
        // the reply really had a source at this index. Two urls with one source give a second item
        // with hasSource false.
        const PicUrlItem item{urls.at(i), optimised, sources.value(i), i < sources.size()};
        // Pictures of a record whose two prompt texts differ go in front of those already
        // collected. Prepending one by one also reverses them: with A1 collected, a reply with B1
        // and B2 gives B2, B1, A1.
        if (optimised)
            pictures.prepend(item);
        else
            pictures.append(item);
    }
    QStringList collectedSources;
    for (const PicUrlItem &item : qAsConst(pictures)) {
        if (item.hasSource)
            collectedSources.append(item.source);
    }
    logVariantMap(QStringLiteral("KGenerateImgIntention::onHandleGeneratePicRequest"), result.resultMap);

    // isSuccessResponseResult stands last because it shows a toast: it must run once, on the last
    // reply, and when no reply of the generation brought a picture. If one of two requests fails
    // and the other delivers, the user sees the pictures and no error.
    if (pictures.isEmpty() && count == expected && !isSuccessResponseResult(result, true)) {
        sendErrorMsg(record.bubbleId, QStringLiteral("requestGeneratePic"), QStringLiteral("gen pic fail"));
        return;
    }
    if (count != expected) {
        m_picturesPerBubble.insert(record.bubbleId, pictures);
        return;
    }
    // The record above is a copy, so the count has to be written to the map itself. The contains()
    // check keeps operator[] from adding an empty record for this id.
    if (m_records.contains(requestId))
        m_records[requestId].actualCount = pictures.size();
    // Reached when the last reply counts as a success but the whole generation has no picture; the
    // page gets the same error as for a failed reply.
    if (pictures.isEmpty()) {
        showPicToast(tr("Unable to provide suitable images, please adjust the description and try again"), 0, 2);
        sendErrorMsg(record.bubbleId, QStringLiteral("requestGeneratePic"), QStringLiteral("gen pic fail"));
        return;
    }
    // Both ids must be set before the history is written, because the write reads them from the
    // history object. They come from the reply that completes the generation, and first() needs
    // the check for an empty list.
    if (!reply.value(QStringLiteral("msgId")).isEmpty())
        m_history->setMessageId(reply.value(QStringLiteral("msgId")).first());
    if (!reply.value(QStringLiteral("parentMsgId")).isEmpty())
        m_history->setParentMessageId(reply.value(QStringLiteral("parentMsgId")).first());
    if (pictureConfigBool(QStringLiteral("generateImgImportHistory")))
        writeHistoryPictures(record, pictures, false);

    // Each picture becomes an object of its own, with the url as key and the flag as value, such
    // as [{"u1":true},{"u2":false}]. The array keeps the display order, which a single object
    // would lose because QJsonObject sorts its keys.
    QJsonArray urlArray;
    for (const PicUrlItem &item : pictures)
        urlArray.append(QJsonObject{{item.url, item.flag}});
    // urls and generateFrom travel as JSON text inside the parameters, not as nested lists.
    // generateFrom leaves out pictures without a source, so it can be shorter than urls.
    const QVariantMap params{
        {QStringLiteral("urls"), QString::fromUtf8(QJsonDocument(urlArray).toJson(QJsonDocument::Indented))},
        {QStringLiteral("generateFrom"),
         QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(collectedSources)).toJson(QJsonDocument::Indented))},
        {QStringLiteral("requestCount"), record.number},
        {QStringLiteral("actualCount"), pictures.size()},
        {QStringLiteral("prompt"), record.prompt},
        {QStringLiteral("style"), record.styles.isEmpty() ? QString() : record.styles.first().first},
        {QStringLiteral("width"), record.width},
        {QStringLiteral("height"), record.height},
        {QStringLiteral("ratioType"), record.ratioType}};
    sendToPage({{QStringLiteral("method"), QStringLiteral("sendPicData")},
                {QStringLiteral("bubble_id"), record.bubbleId},
                {QStringLiteral("params"), params}});
}

// ---- chat history

QString KGenerateImgIntention::historyKey() const
{
    if (!m_navimo || !m_document)
        return QString();
    // The cloud file id is preferred; the integrity check value stands in for a document that has
    // none. Without a document the key is empty.
    CloudFileEntry entry;
    m_document->getCloudFileEntry(&entry);
    if (!entry.cloudFileId.isEmpty())
        return entry.cloudFileId;
    BSTR integrity;
    m_document->getIntegrityCheckValue(&integrity);
    return integrity;
}

void KGenerateImgIntention::writeHistoryPictures(const GenPicRecord &record, const QList<PicUrlItem> &pictures,
                                                 bool interrupted)
{
    if (!pictures.isEmpty())
        m_history->writeHistoryPictures(historyKey(), record, pictures, interrupted);
}

void KGenerateImgIntention::closeHistorySession(const QString &key)
{
    m_history->closeHistorySession(key);
}

const QMap<QString, history::KYexAiHistorySession *> &KGenerateImgIntention::historySessions() const
{
    // This is the history object's own map, not a copy: closing a session removes its entry, so
    // don't close sessions while iterating over it.
    return m_history->historySessions();
}

// ---- the viewer

bool KGenerateImgIntention::receiveNotifyEvent(const QString &event, const QVariantMap &data)
{
    // False tells the caller that the event was not handled here.
    if (event != QLatin1String("open_image_viewer"))
        return false;
    m_viewer->open(data, m_navimo);
    return true;
}
