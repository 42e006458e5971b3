#pragma once
// The host's account service: the signed-in account, its record, and the
// authorisation provider that signs requests to the suite's services.
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

// What the account service tells about an account. The texts are the sign-in
// id ("zepSid"), the user id, the nick name and the login cookie; then the
// account's groups, six further texts and three flags.
struct KAccountRecord
{
    QString zepSid;
    QString userId;
    QString nickName;
    QString loginCookie;
    QStringList groups;
    QString avatarUrl;
    QString email;
    QString phone;
    QString companyId;
    QString companyName;
    QString region;
    bool isVip = false;
    bool isCompany = false;
    bool isNewUser = false;
    // 1 signed in, 2 signed out, other values while the service is busy.
    int loginState = 2;
};

// Signs a request to the suite's services by adding its own headers.
class IKAuthorizationProvider
{
public:
    virtual ~IKAuthorizationProvider() = default;
    virtual void signRequest(QNetworkRequest &request, const QString &verb, const QUrl &url) = 0;
};

class KAccount
{
public:
    QString id() const;
    bool isSignedIn() const;
    // Fills the record with the account's current values.
    void getAccountRecord(KAccountRecord &record) const;
};

class KAccountSDK : public QObject
{
    Q_OBJECT
public:
    // The provider; null when the host has none (nobody signed in, service down).
    IKAuthorizationProvider *getAuthorizationProvider();
    // The account of that name; an empty name asks for the current account.
    // Null when there is no such account.
    KAccount *getAccount(const QString &name);
    // The record of the current account (an empty record without one).
    void fillAccountRecord(KAccountRecord &record);
    // Starts the host's login (recorded as "login").
    void login(const QVariantMap &params);

Q_SIGNALS:
    // Another account was signed in, or the account signed out.
    void currentAccountChanged();
};

// The account library's own interface, reached through its export
// GetAccountInterface (looked up among the modules already loaded).
class IKAccountInterface
{
public:
    // The signed-in account; null while nobody is signed in.
    virtual KAccount *getCurrentAccount() = 0;

protected:
    ~IKAccountInterface() = default;
};

// The export of the account library: true and the interface, or false.
extern "C" __attribute__((visibility("default"))) bool GetAccountInterface(IKAccountInterface **out);
