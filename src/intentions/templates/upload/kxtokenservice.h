#pragma once
// The object-storage token of a single-slide upload: KxTokenService holds the
// bytes to upload and what the token reply gave (authorization, date, domain,
// object key) and builds the object's URL; KAiLayoutOx5TokenService asks the
// service API behind "fenroapizep" for the token, signed with the plug-in
// setting "ox5TokenSigningSecret" of the group "kyexaigc".
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class KCommonHttpAccess;
class KxHttpAccess;
class QNetworkAccessManager;

namespace aislidebeautify {
class KxTokenService : public QObject
{
    Q_OBJECT
public:
    KxTokenService(QObject *parent, const QByteArray &data, const QString &resource, const QString &appId);
    ~KxTokenService() override;

    virtual QByteArray &data();
    virtual QString &resource();
    virtual QString &appId();
    virtual QString &authorization();
    virtual QString &date();
    virtual QString &objectKey();
    virtual QString &domain();
    virtual QString &bucket();

    // The domain with the bucket as the first label of its host name (or as a
    // path segment when the domain has no scheme), then the object key.
    QString objectUrl() const;

protected:
    QByteArray m_data;
    QString m_resource;
    QString m_appId;
    QString m_authorization;
    QString m_date;
    QString m_objectKey;
    QString m_domain;
    QString m_bucket;
};

class KAiLayoutOx5TokenService : public KxTokenService
{
    Q_OBJECT
public:
    // The second argument is not used.
    KAiLayoutOx5TokenService(QObject *parent, const QString &unused, const QByteArray &data,
                             const QString &resource, const QString &appId, const QString &entrance);
    ~KAiLayoutOx5TokenService() override;

    // requestFinished() follows once, also when nothing could be sent.
    void requestToken();
    // Takes the authorization, domain, object key and date of a token reply
    // body; a body that is not JSON or not "result": "ok" leaves them as they are.
    void readTokenReply(const QByteArray &body);

signals:
    void requestFinished();

private slots:
    void onRequestFinished(KCommonHttpAccess *access);

private:
    QString m_entrance;
    QPointer<KxHttpAccess> m_access;
};
} // namespace aislidebeautify
