/*
 * Makes a file of one slide and sends it by one of two roads, which uploadSlide picks from the
 * kind of deployment. The token road waits for a signal and goes on in onRequestTokenFinish, while
 * the proxy road signs and, where it can, enciphers its request at once. Both meet in startUpload,
 * which takes the body from m_tokenService, so that member has to be set before the call. The
 * outcome of the transfer comes back through the task set's signals and leaves as sigFinish.
 */
#include "intentions/templates/upload/kxuploadpptfile.h"

#include "intentions/templates/service/kassistanttemplatefolder.h"
#include "intentions/templates/upload/kslideobjectstorage.h"
#include "intentions/templates/upload/kslidepresentationfile.h"
#include "intentions/templates/service/ktemplateservice.h"
#include "intentions/templates/upload/kxtokenservice.h"
#include "transport/shared/kxdeployment.h"
#include "support/hostui/kyextelemetryevents.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxrequestencrypt.h"
#include "transport/shared/kyexbaselog.h"

#include "mra/kcomptr.h"
#include "vrx/kclientinfo.h"
#include "vrx/khostconfig.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexpresentationcopyapi.h"

#include <QStringList>

namespace aislidebeautify {
namespace {
const char *kUploadProxyPath = "/proxy/morvex/api/ox5/api/nimbra/ox5/object/upload";

// The layout names a scratch presentation keeps, in the host's language.
QStringList keptLayoutNames()
{
    QStringList names;
    if (vrx::KHostConfig::supports(QStringLiteral("YexNavimoTitleOnly")))
        names << vrx::kCachedTr("yex_yexcore", "Title Only", "YX_LAYOUT_TITLEONLY", -1);
    names << vrx::kCachedTr("yex_yexcore", "Blank", "YX_LAYOUT_BLANK", -1)
          << vrx::kCachedTr("yex_yexcore", "Title and Content", "YX_LAYOUT_OBJECT", -1)
          << vrx::kCachedTr("yex_yexcore", "Content Only", "YX_LAYOUT_CONTENTONLY", -1);
    return names;
}

// Whole seconds between two times of day, their milliseconds left out.
int wholeSecondsSince(const QTime &start)
{
    // Both times are cut to whole seconds before they are subtracted: from 10:00:00.900 to
    // 10:00:01.100 the result is 1, although 0.2 seconds passed. A clock that was never started is
    // an invalid QTime and counts as 0.
    const QTime now = QTime::currentTime();
    if (!start.isValid())
        return 0;
    return QTime(start.hour(), start.minute(), start.second())
        .secsTo(QTime(now.hour(), now.minute(), now.second()));
}
} // namespace

KxUploadPptFile::KxUploadPptFile(QObject *parent)
    : QObject(parent)
{
}

KxUploadPptFile::~KxUploadPptFile() = default;

KxTokenService *KxUploadPptFile::tokenService() const
{
    return m_tokenService;
}

// Ends an upload for which no transfer was started. The service may be the sender of the signal
// being handled, so it is released with deleteLater and not deleted on the spot; until the event
// loop runs again, tokenService() still returns it.
void KxUploadPptFile::fail()
{
    if (m_tokenService)
        m_tokenService->deleteLater();
    emit sigFinish(false);
}

void KxUploadPptFile::reduceToLayouts(IKPresentation *scratch)
{
    KComPtr<IKSlides> slides;
    if (!scratch || FAILED(scratch->getSlides(slides.put())) || !slides)
        return;
    KComPtr<IKSlide> first;
    if (SUCCEEDED(slides->getItem(VARIANT::fromI4(1), first.put())) && first)
        first->deleteSlide();

    KComPtr<IKDesigns> designs;
    KComPtr<IKDesign> design;
    KComPtr<IKDesignMaster> designMaster;
    KComPtr<IKSlideMaster> master;
    KComPtr<IKCustomLayouts> layouts;
    int count = 0;
    // Each step needs the interface the step before it fetched, and the first failure ends the
    // chain with all layouts left in place. Only the first design's master is worked on.
    if (FAILED(scratch->getDesigns(designs.put())) || !designs
        || FAILED(designs->getItem(VARIANT::fromI4(1), design.put())) || !design
        || FAILED(design->QueryInterface(mra_iidof<IKDesignMaster>(), designMaster.putVoid())) || !designMaster
        || FAILED(designMaster->getSlideMaster(master.put())) || !master
        || FAILED(master->getCustomLayouts(layouts.put())) || !layouts || FAILED(layouts->getCount(&count))
        || count < 1)
        return;
    const QStringList kept = keptLayoutNames();
    // Runs from the last layout to the first, because a deletion moves the later ones down by one.
    // Counting up, deleting number 1 would turn number 2 into number 1 and the loop would pass
    // over it.
    for (int i = count; i >= 1; --i) {
        KComPtr<IKCustomLayout> layout;
        if (FAILED(layouts->getItem(VARIANT::fromI8(i), layout.put())) || !layout)
            continue;
        QString name;
        // A layout whose name cannot be read is kept, since it might be one of the wanted ones.
        if (FAILED(layout->getName(&name)))
            continue;
        // Exact comparison: same length and code units, case and spaces kept.
        if (kept.contains(name, Qt::CaseSensitive))
            continue;
        KComPtr<IKCustomLayoutDelete> deleter;
        if (SUCCEEDED(layout->QueryInterface(mra_iidof<IKCustomLayoutDelete>(), deleter.putVoid())) && deleter)
            deleter->deleteLayout(); // a layout the host keeps stays
    }
}

bool KxUploadPptFile::buildSlideFile(IKPresentation *presentation, int slideIndex, QByteArray &bytes)
{
    KComPtr<IKPresentation> scratch;
    KComPtr<IKSlide> copied;
    if (!copySlideToNewPresentation(presentation, slideIndex, scratch.put(), copied.put()))
        return false;
    // This reference to the slide is given up before reduceToLayouts deletes a slide of the same
    // presentation.
    copied.reset();
    // Trimming reports no result: when it stops early, the file is still saved, just with more
    // layouts in it.
    reduceToLayouts(scratch.get());
    return savePresentationToMemory(scratch.get(), bytes);
}

void KxUploadPptFile::uploadSlide(IKPresentation *presentation, int slideIndex)
{
    QByteArray bytes;
    if (!buildSlideFile(presentation, slideIndex, bytes)) {
        logError(QStringLiteral("KxUploadPptFile::uploadSlide"),
                 QStringLiteral("the file of slide %1 could not be made").arg(slideIndex));
        // This emits sigFinish before uploadSlide returns, so a receiver has to be connected
        // before it calls uploadSlide.
        fail();
        return;
    }
    if (isIntranetDeployment()) {
        uploadThroughProxy(bytes);
        return;
    }
    // The file's bytes travel with the service, because startUpload later reads the request body
    // from its data().
    auto *service = new KAiLayoutOx5TokenService(this, QString(), bytes, newObjectKey(), QStringLiteral("zep_pc"),
                                                 QStringLiteral("multiaislidebeautify"));
    // The connection and the clock come before the request, so that an answer given during
    // requestToken is still heard and timed from the right moment.
    connect(service, &KAiLayoutOx5TokenService::requestFinished, this, &KxUploadPptFile::onRequestTokenFinish);
    m_start = QTime::currentTime();
    service->requestToken();
}

void KxUploadPptFile::uploadThroughProxy(QByteArray bytes)
{
    const QString path = localUploadPath();
    const QString objectKey = newObjectKey();
    QVariantMap headers;
    // The headers are signed from the path and the plain bytes, so this has to come before the
    // cipher replaces bytes.
    if (!signUploadHeaders(path, bytes, objectKey, headers)) {
        fail();
        return;
    }
    const QString base =
        kxhttphost::hasDomainManager() ? templateservice::intranetBase() + QStringLiteral("fenro") : QString();
    QString url = base + QLatin1String(kUploadProxyPath);
    KxV7Request v7;
    // The path and the method go into the cipher call, and on success the request is addressed to
    // the base alone, with the cipher's parameters in three more headers. If the cipher is refused
    // while request encryption is off, the plain body goes to the base followed by the path.
    if (encipherRequestV7(base, QLatin1String(kUploadProxyPath), QString(), QStringLiteral("PUT"), bytes, v7)) {
        headers.insert(QStringLiteral("Encryption-Algorithm"), v7.algorithm.toUtf8());
        headers.insert(QStringLiteral("API-Parameters"), v7.apiParams.toUtf8());
        headers.insert(QStringLiteral("Encryption-Parameters"), v7.encryptionParams.toUtf8());
        url = base;
        bytes = v7.body;
    } else if (isRequestEncryptionOn()) {
        // The deployment asks for its requests enciphered: a refused cipher
        // fails the upload rather than sending the slide in plain text.
        logError(QStringLiteral("KxUploadPptFile::uploadThroughProxy"),
                 QStringLiteral("the upload is not sent: its request could not be enciphered"));
        fail();
        return;
    }
    // No token is requested from this service. It is made to hold the body and the object key, so
    // that startUpload finds the same member filled as on the token road.
    m_tokenService = new KxTokenService(this, bytes, objectKey, QStringLiteral("zep_pc"));
    startUpload(url, headers);
}

void KxUploadPptFile::onRequestTokenFinish()
{
    auto *service = qobject_cast<KxTokenService *>(sender());
    // Stored before the result is checked, so that fail() can release the service of a refused
    // request too.
    m_tokenService = service;
    const bool ok = service && !service->authorization().isEmpty();
    // Reported here because startUpload restarts m_start; the duration sent is that of the token
    // request alone.
    reportUsage(QStringLiteral("ox5_url"), ok);
    if (!ok) {
        fail();
        return;
    }
    // The date is the service's own, taken together with its authorization and not from the clock
    // here. The entries with empty values are passed on as well, since startUpload adds each
    // header without filtering.
    const QVariantMap headers{{QStringLiteral("x-qzv-acl"), QStringLiteral("private")},
                              {QStringLiteral("x-qzv-server-side-encryption"), QStringLiteral("AES256")},
                              {QStringLiteral("Date"), service->date()},
                              {QStringLiteral("Authorization"), service->authorization()},
                              {QStringLiteral("Transfer-Encoding"), QString()},
                              {QStringLiteral("Expect"), QString()},
                              {QStringLiteral("Accept"), QString()},
                              {QStringLiteral("Accept-Encoding"), QString()},
                              {QStringLiteral("Content-Type"), QString()}};
    startUpload(service->objectUrl(), headers);
}

void KxUploadPptFile::startUpload(const QString &url, const QVariantMap &headers)
{
    // The member is a QPointer and turns null when the service is destroyed; there is then no body
    // to send and nothing for fail() to release.
    if (!m_tokenService) {
        emit sigFinish(false);
        return;
    }
    m_start = QTime::currentTime();
    // The task set is made and connected once and then reused. Connecting it again for a later
    // upload would deliver each outcome twice.
    if (!m_tasks) {
        m_tasks = new KMultiDownloadTasks(std::wstring(), this);
        connect(m_tasks, &KMultiDownloadTasks::onSuccess, this, &KxUploadPptFile::onUploadFinishSuccess);
        connect(m_tasks, &KMultiDownloadTasks::onError, this, &KxUploadPptFile::onUploadFinishFail);
    }
    KDownloadParams params;
    params.setUrl(url);
    params.setOperation(kdownload::OperationUploadData);
    params.setPriority(4);
    // TLS stays on in every deployment: the slide and its signature never go
    // out unprotected.
    params.setEnableSSL(true);
    params.setEnableRetry(false);
    if (!m_tokenService->data().isEmpty())
        params.setUploadData(m_tokenService->data());
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        params.addHeader(it.key(), it.value().toString());
    const QPair<QString, QString> csrf = csrfHeaderPair();
    if (!csrf.first.isEmpty())
        params.addHeader(csrf.first, csrf.second);
    const TASKID task = KDownloadMgr::defaultInstance()->createTask(params);
    if (task == 0) {
        // No task, no report of the task set: the upload ends here.
        onUploadFinishFail(task, KDownloadErrorInfo());
        return;
    }
    m_tasks->append(task);
    m_tasks->run();
}

void KxUploadPptFile::reportUsage(const QString &requestType, bool success)
{
    KYexnavimoUtilLite::reportTelemetryEvent(
        QStringLiteral("ai_monitor"),
        {{QStringLiteral("request_type"), requestType},
         {QStringLiteral("total_duration"), wholeSecondsSince(m_start)},
         {QStringLiteral("request_result"), success ? QStringLiteral("success") : QStringLiteral("fail")},
         {QStringLiteral("ai_type"), QStringLiteral("generate_single_page")}});
}

void KxUploadPptFile::onUploadFinishSuccess(TASKID, const QString &, const QByteArray &body)
{
    reportUsage(QStringLiteral("upload_singleslide"), true);
    // The key is read on both roads, but an empty one ends the upload only on the proxy road; on
    // the token road the result is the object's URL, which is known already.
    const QString objectKey = replyObjectKey(decryptResponseV7(body));
    // The proxy's object key is the caller's result: without one the upload
    // cannot be used.
    if (isIntranetDeployment() && objectKey.isEmpty()) {
        logError(QStringLiteral("KxUploadPptFile::onUploadFinishSuccess"),
                 QStringLiteral("the upload proxy answered no object key"));
        emit sigFinish(false);
        return;
    }
    emit sigFinish(true, objectKey);
}

// Also called directly by startUpload when no task could be made. Unlike fail(), it leaves the
// token service alone, so tokenService() can still be read after a failed transfer.
void KxUploadPptFile::onUploadFinishFail(TASKID, const KDownloadErrorInfo &)
{
    reportUsage(QStringLiteral("upload_singleslide"), false);
    emit sigFinish(false);
}
} // namespace aislidebeautify
