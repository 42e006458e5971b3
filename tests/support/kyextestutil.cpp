#include "kyextestutil.h"

#include "serviceemulator.h"

#include "vrx/kstandinreset.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace kyextest {

bool waitFor(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!pred())
            QThread::usleep(500);
    }
    return true;
}

bool waitWithoutEvents(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QThread::usleep(500);
    }
    return true;
}

bool waitUntilIdle(int timeoutMs)
{
    // Replies reach the GUI thread through Qt's network thread: once the
    // emulator is done, what it sent may still be on its way for a moment.
    // A spell this long with nothing to do on either side counts as quiet.
    constexpr int kQuietMs = 30;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    QDeadlineTimer deadline(timeoutMs);
    QElapsedTimer quiet;
    quiet.start();
    for (;;) {
        bool worked = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        if (QCoreApplication::instance()) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (worked || !ServiceEmulator::allHaveAnsweredAll() || vrx::standin::WorkUnderWay::count() > 0)
            quiet.restart();
        else if (quiet.elapsed() >= kQuietMs)
            return true;
        if (deadline.hasExpired())
            return false;
        if (!worked)
            QThread::usleep(500);
    }
}

QString testBinary()
{
    return QCoreApplication::applicationFilePath();
}

void expectChildTestPasses(const QString &filter, const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(testBinary(), {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(child.waitForFinished(120000)) << filter.toStdString();
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.constData();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.constData();
}

QByteArray runProgram(const QString &program, const QStringList &arguments, const QString &folder,
                      const QByteArray &input, int *exitCode)
{
    if (exitCode)
        *exitCode = -1;
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted(15000)) {
        ADD_FAILURE() << "cannot start " << program.toStdString() << " (scripts/setup installs it)";
        return QByteArray();
    }
    process.write(input);
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(60000);
    const QByteArray output = process.readAllStandardOutput();
    if (finished && process.exitStatus() == QProcess::NormalExit && exitCode) {
        *exitCode = process.exitCode();
        return output;
    }
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << " failed: "
                      << process.readAllStandardError().toStdString();
        process.kill();
        process.waitForFinished();
    }
    return output;
}

const char *fileChangeName(FileChange change)
{
    switch (change) {
    case FileChange::CutToAThird:
        return "CutToAThird";
    case FileChange::GrownByHalf:
        return "GrownByHalf";
    case FileChange::RewrittenInPlace:
        return "RewrittenInPlace";
    }
    return "?";
}

void changeFile(const QString &path, FileChange change)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        ADD_FAILURE() << "cannot change " << path.toStdString();
        return;
    }
    const qint64 size = file.size();
    bool ok = true;
    switch (change) {
    case FileChange::CutToAThird:
        ok = file.resize(size / 3);
        break;
    case FileChange::GrownByHalf:
        ok = file.seek(size) && file.write(QByteArray(int(size / 2), 'G')) == size / 2;
        break;
    case FileChange::RewrittenInPlace: {
        QByteArray bytes = file.readAll();
        for (char &c : bytes)
            c = char(~c);
        ok = file.seek(0) && file.write(bytes) == size;
        break;
    }
    }
    ok = file.flush() && ok;
    if (!ok)
        ADD_FAILURE() << "cannot change " << path.toStdString();
}

} // namespace kyextest
