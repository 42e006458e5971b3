#include "figma/kfigma2ppthandle.h"

#include "transport/bridges/kyexnavimodispatcher.h"
#include "models/common/kmodelsenvironment.h"
#include "transport/shared/kyexbaselog.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QUrl>
#include <QUrlQuery>

#include "usage/kfigmainfocollect.h"

KFigma2PPTHandle::KFigma2PPTHandle(IKDocument *document, std::shared_ptr<KYexNavimoDispatcher> navimo,
                                   std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> ai,
                                   std::shared_ptr<KTransactionController> transaction, QObject *owner)
    : QObject(owner)
    , m_document(document)
    , m_navimo(std::move(navimo))
    , m_ai(std::move(ai))
    , m_transaction(std::move(transaction))
    , m_infoCollect(std::make_unique<KFigmaInfoCollect>())
{
}

KFigma2PPTHandle::~KFigma2PPTHandle() = default;

HRESULT KFigma2PPTHandle::generateFigmaPPTFromOutline(const QString &figmaId, int type, int imageFrom,
                                                      const QList<int> &pageIndexes, const QJsonObject &outline,
                                                      const QJsonArray &figmaList, bool englishOutline,
                                                      const QJsonObject &extra, int position)
{
    if (!m_document)
        return E_FAIL;
    if (m_navimo)
        m_navimo->setExtra(m_outlineJson);
    m_request = {figmaId, type, imageFrom, pageIndexes, outline, figmaList, englishOutline, extra, position};
    ++m_requests;
    m_running = true;
    return S_OK;
}

HRESULT KFigma2PPTHandle::stopFigmaGeneratePpt()
{
    ++m_stops;
    if (!m_document)
        return E_FAIL;
    if (m_running) {
        m_running = false;
        emit sigStopGenerateFigmaPptByService();
    }
    return S_OK;
}

HRESULT KFigma2PPTHandle::clearFigmaThumbnailCache()
{
    ++m_cacheClears;
    stopPreviewTasks();
    return S_OK;
}

void KFigma2PPTHandle::setInfoCollectParams(const QString &uploadFileId, const QString &uploadFileSuffix,
                                            const QString &trackId, const QString &openPosition,
                                            const QString &fileWordCount, const QString &actionId)
{
    m_infoCollect->setUploadFileId(uploadFileId);
    m_infoCollect->setUploadFileSuffix(uploadFileSuffix);
    m_infoCollect->setTrackId(trackId);
    m_infoCollect->setOpenPosition(openPosition);
    m_infoCollect->setFileWordCount(fileWordCount);
    m_infoCollect->setActionId(actionId);
}

void KFigma2PPTHandle::sendFigmaInfoCollect(int event, const QVariantMap &fields)
{
    m_infoCollect->reportMap(event, fields);
}

QString KFigma2PPTHandle::buildSignedResourceUrl(const QString &url, const QString &fileName)
{
    return buildSignedResourceUrl(url, fileName, QDateTime::currentMSecsSinceEpoch() + 600000);
}

QString KFigma2PPTHandle::buildSignedResourceUrl(const QString &url, const QString &fileName, qint64 expiryMs)
{
    const QString key = kmodels::pluginSetting(QLatin1String(resourceSigningKeySetting())).left(32);
    if (key.isEmpty()) {
        logError(QStringLiteral("KFigma2PPTHandle::buildSignedResourceUrl"),
                 QStringLiteral("the slide-resource signing key is not set"));
        return QString();
    }
    const QString t = QString::number(expiryMs);
    const int at = url.indexOf(QLatin1String("slide_res"));
    const QString path = at < 0 ? url : url.mid(at);
    const QString signedText = key + QLatin1Char('/') + path + QLatin1Char('/') + fileName + t;
    const QString k = QString::fromLatin1(QCryptographicHash::hash(signedText.toUtf8(), QCryptographicHash::Md5).toHex());
    QUrl address(url + QLatin1Char('/') + fileName, QUrl::TolerantMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("t"), t);
    query.addQueryItem(QStringLiteral("k"), k);
    address.setQuery(query);
    return address.toString();
}
