#include "benchemulator.h"

#include "benchfigure.h"
#include "defaultscenario.h"
#include "mralite/kxapplication.h"
#include "vrx/ksettingsroot.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

kyextest::ServiceEmulator &benchHttpsEmulator()
{
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    static const bool ready = [] {
        kyextest::installDefaultScenario(emu);
        emu.trustCertificateInProcess();
        // A service answers many requests on one connection: the runs are
        // not to pay a handshake per request that the service would not ask for.
        emu.keepConnectionsAlive(100);
        return true;
    }();
    Q_UNUSED(ready)
    return emu;
}

bool benchWaitUntil(const std::function<bool()> &done, int timeoutMs)
{
    // Looked at whenever the loop has handled what was there and is about to
    // sleep: no polling interval adds to what is measured.
    if (done())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (done())
            loop.quit();
    });
    deadline.start(timeoutMs);
    loop.exec();
    return done();
}

int runAssistantBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    vrx::setSettingsRoot(settings.path());
    KxApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchRun();
    benchmark::Shutdown();
    return benchExitStatus();
}
