#include "intentions/pictures/kyexairecognize.h"

#include "transport/bridges/kxaigatewayhelper.h"
#include "transport/files/kyexox5uploader.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"

#include <QJsonDocument>
#include <QNetworkReply>

namespace {
const char kExec[] = "KYexAiRecognize::exec";

bool parseImagesResp(const QJsonObject &methodResult, const QString &method, QStringList &out)
{
    if (methodResult.isEmpty())
        return false;
    if (!methodResult.value(QStringLiteral("result")).toBool(false)) {
        logError(QStringLiteral("parseImagesResp"), QStringLiteral("%1 return false").arg(method));
        return false;
    }
    const QJsonArray slides = methodResult.value(QStringLiteral("data")).toObject().value(QStringLiteral("slides")).toArray();
    if (slides.isEmpty())
        return false;
    for (const QJsonValue &slide : slides)
        out.append(slide.toString());
    return true;
}

QString compactText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
} // namespace

bool parsePageShapeClassifierAnswer(const QByteArray &data, QJsonObject &result, int &code, QString &reason)
{
    code = 0;
    reason.clear();
    bool success = false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        reason = QStringLiteral("parse page shape classifier resp error, error msg:%1").arg(error.errorString());
    } else if (doc.isObject()) {
        const QJsonObject answer = doc.object();
        code = answer.contains(QStringLiteral("code")) ? answer.value(QStringLiteral("code")).toInt() : -1;
        if (code == 0) {
            const QJsonArray list = answer.value(QStringLiteral("data")).toArray();
            if (!list.isEmpty()) {
                result = QJsonObject{{QStringLiteral("ai_Rec_Result"), list}};
                success = true;
            }
        } else {
            reason = QStringLiteral("page shape classifier resp error, error code:%1,msg:").arg(code)
                     + answer.value(QStringLiteral("msg")).toString();
        }
    }
    if (!success && data.contains("404"))
        code = 404;
    return success;
}

KYexAiRecognize::KYexAiRecognize(std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher,
                                 std::shared_ptr<KYexOx5Uploader> uploader, QObject *parent)
    : QObject(parent), m_dispatcher(std::move(dispatcher)), m_uploader(std::move(uploader))
{
    if (m_uploader) {
        connect(m_uploader.get(), &KYexOx5Uploader::sigUploadSuccess, this, &KYexAiRecognize::onUploadOx5Success);
        connect(m_uploader.get(), &KYexOx5Uploader::sigUploadFailed, this, &KYexAiRecognize::onUploadOx5Failed);
    }
}

KYexAiRecognize::~KYexAiRecognize()
{
    if (m_uploader)
        disconnect(m_uploader.get(), nullptr, this, nullptr);
}

void KYexAiRecognize::exec(quint64 presentation, int first, int last, bool skipPreprocess)
{
    m_timer.start();
    m_runningDocument = presentation;
    if (!m_dispatcher) {
        emit sigFailed(9);
        return;
    }
    if (!skipPreprocess)
        m_dispatcher->preprocessDocBeforeRecognize(presentation);

    const kaiyexdispatcher::DispatchResult params = m_dispatcher->getAiRecRequestParams(presentation, first, last);
    if (!params.result) {
        emit sigFailed(9);
        return;
    }
    m_requestParams = kaiyexdispatcher::dispatchServiceResultData(params, QStringLiteral("getAiRecRequestParams"));
    emit sigProgress(QStringLiteral("recognizeParams"));
    logInfo(QLatin1String(kExec), QStringLiteral("getAiRecognizeParams: %1 ms").arg(m_timer.elapsed()));
    m_timer.restart();

    const kaiyexdispatcher::DispatchResult previews = m_dispatcher->generatePreviewImg(presentation, true, first, last);
    if (!previews.result
        || !parseImagesResp(kaiyexdispatcher::methodResultData(previews, QStringLiteral("GeneratePreviewImg")),
                            QStringLiteral("GeneratePreviewImg"), m_previewPictures)) {
        emit sigFailed(9);
        return;
    }
    emit sigProgress(QStringLiteral("exportPreviewImg"));
    logInfo(QLatin1String(kExec), QStringLiteral("getAllSlidePreviewImg: %1 ms").arg(m_timer.elapsed()));
    m_timer.restart();

    const kaiyexdispatcher::DispatchResult backgrounds = m_dispatcher->generateBackgroundImage(presentation, first, last);
    if (!backgrounds.result
        || !parseImagesResp(kaiyexdispatcher::methodResultData(backgrounds, QStringLiteral("GenerateBackgroundImage")),
                            QStringLiteral("GenerateBackgroundImage"), m_backgroundPictures)) {
        emit sigFailed(9);
        return;
    }
    emit sigProgress(QStringLiteral("exportBackgroundImg"));
    logInfo(QLatin1String(kExec), QStringLiteral("generateBackgroundImage: %1 ms").arg(m_timer.elapsed()));
    m_timer.restart();

    uploadImg2Ox5();
}

void KYexAiRecognize::uploadImg2Ox5()
{
    const QString who = QStringLiteral("KYexAiRecognize::uploadImg2Ox5");
    // Without an uploader, or without a picture to upload, the run would wait
    // for reports that never come: it fails like the other local steps.
    if (!m_uploader) {
        logInfo(who, QStringLiteral("uploadImg2Ox5 Error: nullptr"));
        emit sigFailed(9);
        return;
    }
    logInfo(who, QStringLiteral("start uploadImg2Ox5"));
    for (const QStringList *list : {&m_previewPictures, &m_backgroundPictures}) {
        for (const QString &path : *list) {
            const QString key = m_uploader->uploadFile(path);
            if (!key.isEmpty())
                m_pendingUploads.append(key);
        }
    }
    if (m_pendingUploads.isEmpty())
        emit sigFailed(9);
}

void KYexAiRecognize::onUploadOx5Success(QString key, QString path, QString address)
{
    if (!m_runningDocument || !m_pendingUploads.contains(key))
        return;
    logInfo(QStringLiteral("KYexAiRecognize::onUploadOx5Success"),
            QStringLiteral("upload to ox5 success, unfinished task count: %1").arg(m_pendingUploads.size()));
    m_pendingUploads.removeOne(key);
    m_uploadedAddresses.insert(path, address);
    if (m_pendingUploads.isEmpty())
        requestPageShapeClassifier();
}

void KYexAiRecognize::onUploadOx5Failed(QString key)
{
    if (!m_runningDocument || !m_pendingUploads.contains(key))
        return;
    clearRun();
    emit sigFailed(9);
}

QJsonArray KYexAiRecognize::uploadedAddresses(const QStringList &paths) const
{
    QJsonArray out;
    for (const QString &path : paths)
        out.append(m_uploadedAddresses.value(path));
    return out;
}

void KYexAiRecognize::requestPageShapeClassifier()
{
    const QString who = QStringLiteral("KYexAiRecognize::requestPageShapeClassifier");
    logInfo(who, QStringLiteral("uploadImg2Ox5: %1 ms").arg(m_timer.elapsed()));
    m_requestParams.insert(QStringLiteral("images"), uploadedAddresses(m_previewPictures));
    m_requestParams.insert(QStringLiteral("background_images"), uploadedAddresses(m_backgroundPictures));
    const QString body = compactText(m_requestParams);
    // The parameters hold the pictures' storage addresses: logged only under
    // the log switch.
    if (isBaseWriteLogOn())
        logInfo(who, QStringLiteral("PageShapeClassifier params: %1").arg(body));
    const QString base = m_baseUrlOverride.isEmpty() ? aiServerBaseUrl() : m_baseUrlOverride;
    const QVariantMap headers = m_headerOverride.isEmpty() ? aiGatewayHeaders() : m_headerOverride;
    m_classifierRequestId = KxYexAigcNetwork::instance()->request(
        QStringLiteral("POST"), base + QStringLiteral("/proxy/tervalogateway/v1/beautify/merge_classifier"), headers,
        body.toUtf8(), this, QStringLiteral("onPageShapeClassifier"), QVariantMap(), true, false, base);
}

void KYexAiRecognize::onPageShapeClassifier(QString requestId, QByteArray data)
{
    if (requestId.isEmpty() || requestId != m_classifierRequestId)
        return;
    const QString who = QStringLiteral("KYexAiRecognize::onPageShapeClassifier");
    if (isBaseWriteLogOn())
        logInfo(who, QStringLiteral("PageShapeClassifier resp: %1").arg(QString::fromUtf8(data.constData())));
    int code = 0;
    QString reason;
    QJsonObject result;
    if (parsePageShapeClassifierAnswer(data, result, code, reason)) {
        m_result = result;
        emit sigSuccess();
        return;
    }
    if (!reason.isEmpty())
        logError(who, reason);
    if (code == 0) {
        if (QNetworkReply *reply = KxYexAigcNetwork::instance()->replyOf(requestId)) {
            logError(who, QStringLiteral("parse page shape classifier resp error, error msg:%1").arg(reply->errorString()));
            const QNetworkReply::NetworkError networkError = reply->error();
            if (networkError != QNetworkReply::InternalServerError && networkError != QNetworkReply::HostNotFoundError)
                code = 1;
        }
    }
    emit sigFailed(code);
}

void KYexAiRecognize::clearRun()
{
    m_classifierRequestId.clear();
    m_runningDocument = 0;
    m_backgroundPictures.clear();
    m_previewPictures.clear();
    m_uploadedAddresses.clear();
    m_requestParams = QJsonObject();
    m_pendingUploads.clear();
}

void KYexAiRecognize::reset()
{
    clearRun();
}
