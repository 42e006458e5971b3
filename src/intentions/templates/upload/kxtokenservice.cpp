#include "intentions/templates/upload/kxtokenservice.h"

#include "intentions/templates/upload/kslideobjectstorage.h"
#include "intentions/templates/service/ktemplateservice.h"
#include "transport/http/kxhttphost.h"
#include "transport/shared/kyexbaselog.h"

#include "hoxel/kxhttpaccess.h"
#include "mralite/kmxqinfocdetail.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace aislidebeautify {
namespace {
const char *kTokenPath = "/proxy/morvex/api/ox5/v3.php/api/nimbra/ox5/token";
const int kTokenTimeoutMs = 10000;
} // namespace

KxTokenService::KxTokenService(QObject *parent, const QByteArray &data, const QString &resource,
                               const QString &appId)
    : QObject(parent)
    , m_data(data)
    , m_resource(resource)
    , m_appId(appId)
{
}

KxTokenService::~KxTokenService() = default;

QByteArray &KxTokenService::data() { return m_data; }
QString &KxTokenService::resource() { return m_resource; }
QString &KxTokenService::appId() { return m_appId; }
QString &KxTokenService::authorization() { return m_authorization; }
QString &KxTokenService::date() { return m_date; }
QString &KxTokenService::objectKey() { return m_objectKey; }
QString &KxTokenService::domain() { return m_domain; }
QString &KxTokenService::bucket() { return m_bucket; }

QString KxTokenService::objectUrl() const
{
    QString url = m_domain;
    if (!m_bucket.isEmpty()) {
        const int scheme = url.indexOf(QStringLiteral("://"));
        if (scheme >= 0)
            url.insert(scheme + 3, m_bucket + QLatin1Char('.'));
        else
            url += QLatin1Char('/') + m_bucket;
    }
    if (!m_objectKey.isEmpty())
        url += QLatin1Char('/') + m_objectKey;
    return url;
}

KAiLayoutOx5TokenService::KAiLayoutOx5TokenService(QObject *parent, const QString &unused, const QByteArray &data,
                                                   const QString &resource, const QString &appId,
                                                   const QString &entrance)
    : KxTokenService(parent, data, resource, appId)
    , m_entrance(entrance)
{
    Q_UNUSED(unused);
    m_bucket = QStringLiteral("glossen-service");
}

KAiLayoutOx5TokenService::~KAiLayoutOx5TokenService()
{
    if (m_access) {
        m_access->disconnect(this);
        m_access->deleteLater();
    }
}

void KAiLayoutOx5TokenService::requestToken()
{
    m_authorization.clear();
    m_date.clear();
    const QString secret = templateservice::secretSetting(QLatin1String(tokenSigningSecretSetting()));
    if (!kxhttphost::hasDomainManager() || secret.isEmpty()) {
        if (secret.isEmpty())
            logError(QStringLiteral("KAiLayoutOx5TokenService::requestToken"),
                     QStringLiteral("the setting %1 of the group kyexaigc is missing")
                         .arg(QLatin1String(tokenSigningSecretSetting())));
        QTimer::singleShot(0, this, &KAiLayoutOx5TokenService::requestFinished);
        return;
    }
    const QUrl url(templateservice::domainBase() + QLatin1String(kTokenPath));
    QVariantMap parameters{{QStringLiteral("bucket"), QStringLiteral("glossen-service")},
                           {QStringLiteral("app_id"), QStringLiteral("mb_website")},
                           {QStringLiteral("method"), QStringLiteral("PUT")},
                           {QStringLiteral("content_md5"), QString(QLatin1String(""))},
                           {QStringLiteral("content_type"), QString(QLatin1String(""))},
                           {QStringLiteral("headers"),
                            QStringLiteral("x-qzv-acl:private\nx-qzv-server-side-encryption:AES256")}};
    if (!m_resource.isEmpty())
        parameters.insert(QStringLiteral("resource"), m_resource);
    parameters.insert(QStringLiteral("sig"), signingText(parameters, secret));

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    const QByteArray version = KMXqInfoCDetail::getVersion().toUtf8();
    request.setRawHeader("Qelt-Client-Type", "personal");
    request.setRawHeader("Qelt-Client-Version", version);
    request.setRawHeader("Qelt-Client-Plugin-Version", version);
    if (!m_entrance.isEmpty())
        request.setRawHeader("Qelt-Client-Entrance", m_entrance.toUtf8());

    if (m_access) {
        m_access->disconnect(this);
        m_access->deleteLater();
    }
    auto *manager = new QNetworkAccessManager(this);
    QNetworkReply *reply =
        manager->post(request, QJsonDocument(QJsonObject::fromVariantMap(parameters)).toJson(QJsonDocument::Compact));
    m_access = new KxHttpAccess(reply, QString(), QString(), kTokenTimeoutMs, this);
    connect(m_access, &KCommonHttpAccess::done, this, &KAiLayoutOx5TokenService::onRequestFinished);
    // The manager goes once its access has reported.
    connect(m_access, &KCommonHttpAccess::done, manager, &QObject::deleteLater);
    m_access->go();
}

void KAiLayoutOx5TokenService::readTokenReply(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const QJsonObject object = document.object();
    if (error.error != QJsonParseError::NoError || object.isEmpty()
        || object.value(QStringLiteral("result")).toString() != QLatin1String("ok"))
        return;
    const QJsonObject data = object.value(QStringLiteral("data")).toObject();
    m_authorization = data.value(QStringLiteral("authorization")).toVariant().toString();
    m_domain = data.value(QStringLiteral("domain")).toVariant().toString();
    m_objectKey = data.value(QStringLiteral("object_key")).toVariant().toString();
    m_date = data.value(QStringLiteral("date")).toVariant().toString();
}

void KAiLayoutOx5TokenService::onRequestFinished(KCommonHttpAccess *access)
{
    auto *http = qobject_cast<KxHttpAccess *>(access);
    if (http)
        disconnect(http, &KCommonHttpAccess::done, this, &KAiLayoutOx5TokenService::onRequestFinished);
    if (http && http != m_access) {
        http->deleteLater();
        emit requestFinished();
        return;
    }
    if (http && !http->isTimeout() && !http->isNetworkError())
        readTokenReply(http->rawResult());
    if (http && http == m_access)
        m_access = nullptr;
    if (access)
        access->deleteLater();
    emit requestFinished();
}
} // namespace aislidebeautify
