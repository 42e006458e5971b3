#include "benchemulator.h"

#include "defaultscenario.h"

#include <QElapsedTimer>
#include <QEventLoop>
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
