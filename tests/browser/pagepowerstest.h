#pragma once
// The fixture of the tests that try what a page may do: the test pages'
// probe object, the panels' host with document "7" open, the page API's
// object ("YexAiWeb") and the host's own page address on the emulator; the
// user's clipboard holds a text of its own and no usage event is recorded.
#include "browsertestenv.h"
#include "panels/panelstestenv.h"

#include "panels/web/kyexaiwebmanager.h"

#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"

#include <QClipboard>
#include <QJsonObject>
#include <QGuiApplication>

#include <memory>

namespace browsertest {

class PagePowersTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        static const bool registered = [] {
            registerProbe(QStringLiteral("KyexProbe"), QString());
            return true;
        }();
        Q_UNUSED(registered);
        host = std::make_unique<PanelsHost>();
        doc = host->open(QStringLiteral("7"));
        KYexAiWebManager::instance()->addController(QStringLiteral("unused"), nullptr); // registers "YexAiWeb"
        kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), emu->baseUrl().toString());
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));
        kdatacollection::control::clear();
    }
    void TearDown() override
    {
        BrowserTest::TearDown();
        host.reset();
    }

    // Runs page code (the body of an async function); what it does not
    // catch is reported as {"error", "code", "message"}.
    void run(KCefViewWidget *view, const QString &body)
    {
        evaluate(view, QStringLiteral("(async function () { try { %1 } catch (e) { KyexProbe.report({error: "
                                      "String(e.message || e), code: e.code || '', message: (e.value && "
                                      "(e.value.message || e.value.msg)) || ''}); } })(); true")
                           .arg(body));
    }
    // Runs the call (an expression giving a promise) and answers what it
    // reported: {"ok": value} or {"error", "code", "message"}.
    QJsonObject attempt(KCefViewWidget *view, const QString &call)
    {
        const int n = reports().size();
        run(view, QStringLiteral("var v = await %1; KyexProbe.report({ok: v === undefined ? null : v});").arg(call));
        if (!waitForReports(n + 1))
            return QJsonObject{{"timeout", call}};
        return reports().at(n).toObject();
    }

    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> doc;
};

} // namespace browsertest
