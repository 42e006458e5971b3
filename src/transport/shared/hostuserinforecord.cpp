#include "transport/shared/hostuserinforecord.h"

#include "mralite/kaccountsdk.h"
#include "mralite/kcoreapplication.h"

#include <QCoreApplication>

hostUserInfoRecord::hostUserInfoRecord() = default;
hostUserInfoRecord::~hostUserInfoRecord() = default;

bool hostUserInfoRecord::fillFromHost()
{
    *this = hostUserInfoRecord();
    auto *core = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    KAccountSDK *sdk = core ? core->getAccountSDK() : nullptr;
    KAccount *account = sdk ? sdk->getAccount(QString()) : nullptr;
    // Only a signed-in account identifies the user.
    if (!account || !account->isSignedIn())
        return false;
    KAccountRecord record;
    account->getAccountRecord(record);
    userId = record.userId;
    sessionId = record.zepSid;
    nickName = record.nickName;
    avatarUrl = record.avatarUrl;
    groups = record.groups;
    isVip = record.isVip;
    isCompany = record.isCompany;
    return true;
}
