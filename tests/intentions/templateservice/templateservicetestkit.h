#pragma once
// What the template-service tests share: one emulator for the test program
// (the AI server's address is kept per process) with the template routes, the
// domains "fenroapizep", "aiapichatserver" and "tervalo" and the intranet
// address pointed at it, the emulator's credentials and a signed-in account;
// and a recorder of any object's signals.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <gtest/gtest.h>

#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QVariantList>

namespace tplkit {
kyextest::ServiceEmulator &emulator();

class TemplateServiceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    kyextest::ServiceEmulator &emu() { return emulator(); }
    // The intranet deployment, with "CfgV7Url" the emulator's address and "/".
    void useIntranet();
};

// Every emission of the object's signals, as (signal name, arguments).
class SignalLog : public QObject
{
public:
    struct Entry
    {
        QString name;
        QVariantList arguments;
    };
    explicit SignalLog(QObject *source);
    QList<Entry> entries;
    QList<Entry> named(const QString &name) const;
    bool waitForCount(int count, int timeoutMs = 15000) const;
    int qt_metacall(QMetaObject::Call call, int id, void **arguments) override;

private:
    QObject *m_source;
    QList<QMetaMethod> m_signals;
};
} // namespace tplkit
