#include "benchemulator.h"

#include "defaultscenario.h"
#include "mralite/kxapplication.h"
#include "vrx/ksettingsroot.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

kyextest::ServiceEmulator &benchHttpsEmulator()
{
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    static const bool ready = [] {
        kyextest::installDefaultScenario(emu);
        emu.trustCertificateInProcess();
        return true;
    }();
    Q_UNUSED(ready)
    return emu;
}

bool benchWaitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QEventLoop slice;
        QTimer::singleShot(5, &slice, &QEventLoop::quit);
        slice.exec();
    }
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
