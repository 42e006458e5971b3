#pragma once
// The host services that the HTTP transport asks, gathered in one place: the
// domain manager, the account's authorisation provider, the configuration
// store and the client's identification.
#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace kxhttphost {
// The address the host's domain manager gives for a service key; empty
// without a domain manager.
bool hasDomainManager();
QString domainUrl(const QString &key);
// The hosts (lower case, no duplicates) of the domain manager's addresses of
// the service keys this program uses.
QStringList serviceHosts();
// The domain manager's addresses of those service keys, as it gives them.
QStringList serviceAddresses();
// Whether url is an https address with the scheme, host and port of one of
// serviceAddresses() (the page boundary's rule): files that the program
// installs or runs (fonts, slide files) come only from there.
bool isServiceHttpsUrl(const QUrl &url);

// Lets the host account's authorisation provider sign the request (it adds
// its own headers). False, and nothing done, when the host gives no provider.
bool signWithAuthProvider(QNetworkRequest &request, const QString &verbUpper, const QUrl &url);

// The host's version, distribution number (channel), interface language,
// device id, and the product version, channel code and hardware id of its
// data-collection details.
QString hostVersion();
QString distribNumber();
QString uiLanguage();
QString deviceId();
QString productVersion();
QString channelCode();
QString hardwareId();
QString clientGuid();

// True when the host runs as a private deployment.
bool isIntranet();

// True when the application setting "kYexNavimoBaseOpenWriteLog" is on (read
// once per process): only then are user content and reply bodies logged.
bool contentLogEnabled();
} // namespace kxhttphost
