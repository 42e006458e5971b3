// A reply body under the host's request encryption: the input, after its first
// byte, is the plain body. The decipher step gives back what the host's domain
// manager enciphered and leaves any other body as it came, and is a no-op
// with the switch off. The first byte picks whether the service (the
// emulator) sends the body enciphered or as it is; the shared client then
// hands the receiver exactly the plain body, once.
#include "fuzzsupport.h"

#include "serviceemulator.h"

#include "transport/http/kxrequestencrypt.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "mralite/kdomainmgrcontrol.h"
#include "vrx/khostconfigcontrol.h"

#include <QCoreApplication>

#include <limits>


namespace {
constexpr char kCipherPrefix[] = "KYEXV7:";

class Receiver : public QObject
{
    Q_OBJECT
public:
    int answers = 0;
    QByteArray data;
public Q_SLOTS:
    void onBytes(const QString &, const QByteArray &bytes)
    {
        ++answers;
        data = bytes;
    }
};

kyextest::ServiceEmulator &emulator()
{
    static kyextest::ServiceEmulator *emu = [] {
        kyexfuzz::ensureHostApp();
        // The host supports the encryption for the whole run (its store is
        // written to disk on every change); each input switches the domain
        // manager's mode, the other half of the switch.
        vrx::hostconfig::setSupported(QStringLiteral("V7EncryptRequest"), true);
        auto *made = new kyextest::ServiceEmulator;
        // The shared client keeps its connection to the emulator open, as
        // it does with a service: one connection serves the whole run.
        made->keepConnectionsAlive(std::numeric_limits<int>::max());
        return made;
    }();
    return *emu;
}

void setEncryption(bool on)
{
    kdomainmgr::control::setEncryptMode(on ? 1 : 0);
}

void decipherStep(const QByteArray &plain)
{
    const QByteArray sealed = kdomainmgr::control::encryptReply(plain);
    setEncryption(false);
    kyexfuzz::check(decryptResponseV7(sealed) == sealed && decryptResponseV7(plain) == plain,
                    "with the switch off a body stays as it came");
    setEncryption(true);
    kyexfuzz::check(decryptResponseV7(sealed) == plain, "an enciphered body gives back its plain text");
    if (!plain.startsWith(kCipherPrefix))
        kyexfuzz::check(decryptResponseV7(plain) == plain, "a body that is no cipher text stays as it came");
}

void throughTheClient(const QByteArray &plain, bool enciphered)
{
    kyextest::ServiceEmulator &emu = emulator();
    const QByteArray sent = enciphered ? kdomainmgr::control::encryptReply(plain) : plain;
    emu.onReply(QStringLiteral("POST"), QStringLiteral("/reply"), kyextest::EmulatorReply::raw(sent, "text/plain"));
    Receiver receiver;
    KxYexAigcNetwork::instance()->request(QStringLiteral("POST"), emu.url(QStringLiteral("/reply")).toString(), {},
                                          QByteArrayLiteral("{}"), &receiver, QStringLiteral("onBytes"));
    // The reply wakes the loop as it comes; nothing waits on a timer.
    kyexfuzz::runEventsUntil([&receiver] { return receiver.answers > 0; }, 15000);
    kyexfuzz::check(receiver.answers == 1, "the request is answered once");
    if (enciphered || !plain.startsWith(kCipherPrefix))
        kyexfuzz::check(receiver.data == plain, "the receiver gets the plain body");
    // What this input made goes with it: its route, its log entry and the
    // reply the client handed back for deletion.
    emu.clearRoutes();
    emu.clearRequests();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    emulator();
    if (size == 0)
        return 0;
    const QByteArray plain = kyexfuzz::bytes(data + 1, size - 1);
    decipherStep(plain);
    throughTheClient(plain, data[0] % 2 == 0);
    setEncryption(false);
    return 0;
}

#include "fuzz_encryptedreply.moc"
