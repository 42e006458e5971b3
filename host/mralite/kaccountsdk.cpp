/*
 * Simulates the account service from one process-wide Store that holds the record, the
 * availability flags and the objects handed out. The control functions change that state, and the
 * SDK, account, provider and exported interface read it at each call under the store's mutex.
 * Calls on the service that tests may want to check are also noted in the recorder, which is used
 * outside that mutex.
 */
#include "mralite/kaccountsdk.h"
#include "mralite/kaccountsdkcontrol.h"

#include "vrx/kstandinreset.h"

#include <QMutex>

namespace {
class StandInAccountInterface : public IKAccountInterface
{
public:
    KAccount *getCurrentAccount() override;
};

class StandInProvider : public IKAuthorizationProvider
{
public:
    void signRequest(QNetworkRequest &request, const QString &verb, const QUrl &url) override;
};

// The SDK, account, provider and interface are members, so pointers to them stay usable across
// reset() and callers must not delete them.
struct Store
{
    QMutex mutex;
    bool available = true;
    bool providerAvailable = true;
    bool accountAvailable = true;
    bool interfaceAvailable = true;
    KAccountRecord record;
    KAccountSDK sdk;
    KAccount account;
    StandInProvider provider;
    StandInAccountInterface accountInterface;
    vrx::standin::Recorder recorder;

    Store()
    {
        // Registered once, when the store is first used, so that a general reset also covers this
        // service.
        vrx::standin::addResetHook([] { kaccountsdk::control::reset(); });
    }
};

// Built on first use; C++ makes the initialisation of a local static thread-safe.
Store &store()
{
    static Store s;
    return s;
}

// The sign-in id is copied under the lock, which is released before recording. With id s1, verb
// GET and path /a/b the header value is s1:GET:/a/b; a query appears only in the recorded URL. The
// three-argument arg fills all places in one pass, so a percent sign inside a value is not taken
// for a placeholder.
void StandInProvider::signRequest(QNetworkRequest &request, const QString &verb, const QUrl &url)
{
    Store &s = store();
    QString sid;
    {
        QMutexLocker lock(&s.mutex);
        sid = s.record.zepSid;
    }
    s.recorder.record(QStringLiteral("signRequest"), {verb, url.toString()});
    request.setRawHeader("X-Account-Auth", QStringLiteral("%1:%2:%3").arg(sid, verb, url.path()).toUtf8());
}

KAccount *StandInAccountInterface::getCurrentAccount()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    // Every login state other than 1 counts as not signed in, including the busy ones.
    if (!s.accountAvailable || s.record.loginState != 1)
        return nullptr;
    return &s.account;
}
} // namespace

// The call is recorded even when it fails, and out is left untouched on false.
bool GetAccountInterface(IKAccountInterface **out)
{
    Store &s = store();
    s.recorder.record(QStringLiteral("GetAccountInterface"));
    QMutexLocker lock(&s.mutex);
    if (!out || !s.interfaceAvailable)
        return false;
    *out = &s.accountInterface;
    return true;
}

// KAccount holds no data of its own: a pointer obtained earlier shows the values of whatever
// record was set last.
QString KAccount::id() const
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.record.userId;
}

bool KAccount::isSignedIn() const
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.record.loginState == 1;
}

void KAccount::getAccountRecord(KAccountRecord &record) const
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    record = s.record;
}

IKAuthorizationProvider *KAccountSDK::getAuthorizationProvider()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.providerAvailable ? &s.provider : nullptr;
}

// Only noted: the parameters are dropped, the login state stays as it is and no signal is sent.
void KAccountSDK::login(const QVariantMap &)
{
    store().recorder.record(QStringLiteral("login"), {});
}

// The login state is not checked, so a signed-out account is returned too, unlike in
// getCurrentAccount. With user id u1, both u1 and an empty name find the account, and u2 gives
// null.
KAccount *KAccountSDK::getAccount(const QString &name)
{
    Store &s = store();
    s.recorder.record(QStringLiteral("getAccount"), {name});
    QMutexLocker lock(&s.mutex);
    if (!s.accountAvailable)
        return nullptr;
    if (!name.isEmpty() && name != s.record.userId)
        return nullptr;
    return &s.account;
}

void KAccountSDK::fillAccountRecord(KAccountRecord &record)
{
    Store &s = store();
    s.recorder.record(QStringLiteral("fillAccountRecord"));
    QMutexLocker lock(&s.mutex);
    record = s.accountAvailable ? s.record : KAccountRecord();
}

namespace kaccountsdk {
namespace control {
void setAvailable(bool available)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.available = available;
}

// Emitted without the mutex, because a directly connected slot may call back into the SDK, which
// locks it. The record is not changed here, so set the new one first.
void changeCurrentAccount()
{
    emit store().sdk.currentAccountChanged();
}

KAccountSDK *instance()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.available ? &s.sdk : nullptr;
}

void setProviderAvailable(bool available)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.providerAvailable = available;
}

void setAccountAvailable(bool available)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.accountAvailable = available;
}

void setRecord(const KAccountRecord &record)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.record = record;
}

void setAccountInterfaceAvailable(bool available)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.interfaceAvailable = available;
}

KAccountRecord record()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.record;
}

// Restores the defaults without emitting currentAccountChanged.
void reset()
{
    Store &s = store();
    {
        QMutexLocker lock(&s.mutex);
        s.available = true;
        s.providerAvailable = true;
        s.accountAvailable = true;
        s.interfaceAvailable = true;
        s.record = KAccountRecord();
    }
    s.recorder.reset();
}

vrx::standin::Recorder &recorder()
{
    return store().recorder;
}
} // namespace control
} // namespace kaccountsdk
