/*
 * Prepares the process-wide emulator, domain and account state before a test, and afterwards
 * drains the network and restores the default routes. The fixture reaches the server through
 * emulator(), which builds it on first use and keeps it for the rest of the process, so requests
 * and routes have to be reset between tests. SignalLog connects itself to a source's signals by
 * index and turns an emission into an entry that tests can read or wait for.
 */
#include "templateservicetestkit.h"

#include "emulatorcredentials.h"
#include "kyextestutil.h"

#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/mralitefeatures.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "vrx/khostconfigcontrol.h"

#include <QMetaMethod>

namespace tplkit {
kyextest::ServiceEmulator &emulator()
{
    static kyextest::ServiceEmulator *emu = [] {
        // TLS on loopback: slide files are fetched over https only.
        auto *made = new kyextest::ServiceEmulator(kyextest::ServiceEmulator::Https);
        // The certificate has to be trusted within this process, or https requests to the emulator
        // would fail their TLS check.
        made->trustCertificateInProcess();
        kyextest::installDefaultScenario(*made);
        return made;
    }();
    return *emu;
}

void TemplateServiceTest::SetUp()
{
    ASSERT_TRUE(emu().isListening());
    emu().clearRequests();
    kyextest::useEmulatorCredentials();
    const QString base = emu().baseUrl().toString();
    for (const char *key : {"fenroapizep", "aiapichatserver", "tervalo"})
        kdomainmgr::control::setDomainUrl(QLatin1String(key), base);
    KAccountRecord record;
    record.zepSid = QStringLiteral("sid-1");
    record.userId = QStringLiteral("user-42");
    record.loginState = 1;
    kaccountsdk::control::setRecord(record);
}

void TemplateServiceTest::TearDown()
{
    // Waits for queued requests as well as running ones. A late request would otherwise meet
    // routes that are being replaced or land in the next test's record.
    EXPECT_TRUE(kyextest::waitFor([] {
        return KxYexAigcNetwork::instance()->runningCount() == 0 && KxYexAigcNetwork::instance()->pendingCount() == 0;
    }));
    // Routes a test added give way to the default ones again.
    emu().clearRoutes();
    kyextest::installDefaultScenario(emu());
}

// TearDown() does not take this switch back, so a test that calls it turns feature 0x40000 off
// again itself.
void TemplateServiceTest::useIntranet()
{
    mralite::control::setSupported(0x40000, true);
    vrx::hostconfig::setValue(QStringLiteral("DomainCfgs"), QStringLiteral("CfgV7Url"),
                                   emu().baseUrl().toString() + QLatin1Char('/'));
}

SignalLog::SignalLog(QObject *source)
    : m_source(source)
{
    const QMetaObject *meta = source->metaObject();
    // Starting after QObject's own methods leaves out signals such as destroyed(). Cloned methods
    // are the shorter forms of a signal with default arguments and are skipped so that a signal is
    // connected once.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || (method.attributes() & QMetaMethod::Cloned))
            continue;
        // The target index has no real slot behind it; qt_metacall() receives it. m_signals.size()
        // is the position the signal is about to get, so the append must come after the connect.
        // The connection is direct because the argument pointers are valid only during the
        // emission.
        QMetaObject::connect(source, i, this, QObject::staticMetaObject.methodCount() + m_signals.size(),
                             Qt::DirectConnection);
        m_signals.append(method);
    }
}

int SignalLog::qt_metacall(QMetaObject::Call call, int id, void **arguments)
{
    // The base class subtracts its own method count, which leaves the position in m_signals: the
    // second recorded signal arrives here as id 1.
    id = QObject::qt_metacall(call, id, arguments);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod)
        return id;
    if (id < m_signals.size()) {
        const QMetaMethod method = m_signals.at(id);
        Entry entry;
        entry.name = QString::fromLatin1(method.name());
        // arguments[0] is reserved for a return value, so parameter i is at i + 1. QVariant copies
        // the value, and the entry therefore outlives the emission.
        for (int i = 0; i < method.parameterCount(); ++i)
            entry.arguments.append(QVariant(method.parameterType(i), arguments[i + 1]));
        entries.append(entry);
    }
    // A negative id tells Qt that the call has been handled.
    return -1;
}

QList<SignalLog::Entry> SignalLog::named(const QString &name) const
{
    QList<Entry> out;
    for (const Entry &entry : entries) {
        if (entry.name == name)
            out.append(entry);
    }
    return out;
}

// Counts entries of whatever signal and is satisfied by more than count, so a test that needs an
// exact number checks it separately.
bool SignalLog::waitForCount(int count, int timeoutMs) const
{
    return kyextest::waitFor([this, count] { return entries.size() >= count; }, timeoutMs);
}
} // namespace tplkit
