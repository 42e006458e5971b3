#pragma once
// Shared by the browser tests: browser views with the engine behind them,
// pages served by the emulator over TLS, the probe object that test pages
// call, and waits on the page.
#include "serviceemulator.h"

#include "mralite/kjcextendjsobj.h"
#include "mralite/klitewidgets.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace browsertest {

// One call that a page made on a probe object.
struct ProbeCall
{
    QString object;
    JSContextEnv page;
    QString member;
    KJSArgs args;
};

// The test pages' own extension object. Members:
//   echo(...)       answers {"args": [{"type": "json"|"function"|"undefined", "value": ...}]}
//   report(value)   answers nothing; the test reads what was reported
//   keep(callback)  keeps the page function for the test to call later
//   fail()          answers E_FAIL with {"ok": false, "message": "refused"}
// plus the event members (addEventListener, dispatchEvent, ...).
// Registered under `objectName` for the views of `group`.
void registerProbe(const QString &objectName, const QString &group);
QList<ProbeCall> probeCalls();
QList<ProbeCall> probeCalls(const QString &member);
// What pages reported, as JSON, oldest first.
QList<QJsonValue> reports();
void clearProbe();

// What the documents of a view wrote to their console in this test, oldest
// first, as the engine kept each line: the test's own copy, also after the
// view ended.
QStringList consoleLinesOf(int browserId);

// The folder of the test pages beside the tests.
QString testPagesFolder();

class BrowserTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A view of the group, shown, loading the address; waits until the page
    // has loaded (and fails the test when it did not).
    // With expectLoaded false the load may fail; *loaded tells how it ended.
    KCefViewWidget *openView(const QString &group, const QString &url, bool expectLoaded = true,
                             bool *loaded = nullptr);
    // Waits until the page of the view finished loading; its result.
    bool waitForLoad(KCefViewWidget *view, int timeoutMs = 20000);
    // Runs the script in the page and answers its value.
    QVariant evaluate(KCefViewWidget *view, const QString &script, int timeoutMs = 10000);
    // Waits until the page has reported n values in all.
    bool waitForReports(int n, int timeoutMs = 20000);
    // The address of a test page on the trusted https emulator (served under
    // /pages/ and under the add-on's /addons/kyexnavimo/pages/).
    QString pageUrl(const QString &file) const;

    // https, trusted in the process; one for the process (the program's
    // clients keep what they learnt of its certificate), its routes and log
    // emptied before each test.
    kyextest::ServiceEmulator *emu = nullptr;
    QList<QPointer<KCefViewWidget>> views;
};

} // namespace browsertest
