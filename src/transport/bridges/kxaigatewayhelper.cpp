#include "transport/bridges/kxaigatewayhelper.h"

#include "transport/http/kxhttphost.h"
#include "transport/http/kxrequestsign.h"

#include "mralite/kaccountsdk.h"
#include "mralite/kcoreapplication.h"
#include "vrx/kclientinfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

QVariantMap aiGatewayHeaders()
{
    QVariantMap headers;
    headers.insert(QStringLiteral("X-Api-Ver"), QStringLiteral("0.2.0"));
    headers.insert(QStringLiteral("X-Client-Type"), QStringLiteral("zep-pc"));
    headers.insert(QStringLiteral("X-Component"), QStringLiteral("yex"));
    headers.insert(QStringLiteral("X-Client-Ver"), kxhttphost::hostVersion());
    headers.insert(QStringLiteral("Date"),
                   QLocale::c().toString(QDateTime::currentDateTimeUtc(),
                                         QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")));
    headers.insert(QStringLiteral("x-client-request-id"), newClientRequestId());
    headers.insert(QStringLiteral("x-client-chan"), kxhttphost::distribNumber());
    headers.insert(QStringLiteral("x-device-id"), kxhttphost::hardwareId());
    headers.insert(QStringLiteral("x-client-lang"), vrx::i18n::language(1, true));
    headers.insert(QStringLiteral("x-client-entrance"), QStringLiteral("aigc"));
    headers.insert(QStringLiteral("X-Client-Guid"), kxhttphost::clientGuid());
    headers.insert(QStringLiteral("X-Client-Product"), QStringLiteral("ZEP"));
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    headers.insert(QStringLiteral("Accept"), QStringLiteral("*/*"));
    headers.insert(QStringLiteral("Connection"), QStringLiteral("keep-alive"));
    return headers;
}

bool isLoginOn()
{
    auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    KAccountSDK *sdk = app ? app->getAccountSDK() : nullptr;
    KAccount *account = sdk ? sdk->getAccount(QString()) : nullptr;
    if (!account)
        return false;
    KAccountRecord record;
    account->getAccountRecord(record);
    return record.loginState == 1;
}
