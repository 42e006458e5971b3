// The certification object against the assistant entry plug-in stand-in:
// each answer of the plug-in leads to one result, the protocol page opens when
// the user has not accepted or is not certified, and without the plug-in
// nothing is reported.
#include "core/sdk/kxyexaigccertification.h"

#include "kyextestutil.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kassistantentryplugincontrol.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxapplication.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using yex_aigc::KxYexAIGCCertification;
namespace entry = kentryplugin::control;

namespace {
const QString kId = QStringLiteral("cert-1");

QStringList pluginCalls()
{
    QStringList names;
    for (const auto &call : entry::recorder().calls())
        names << call.name;
    return names;
}

// Waits for the first result, then lets every queued answer arrive.
void settle(const QSignalSpy &spy)
{
    kyextest::waitFor([&] { return !spy.isEmpty(); });
    QCoreApplication::sendPostedEvents();
}
} // namespace

TEST(Certification, EachFlowReportsOneResult)
{
    struct Case
    {
        const char *what;
        QString id;
        bool ok;
        bool accepted;
        entry::CertificationAnswer certification;
        bool protocolAnswer;
        QStringList calls;
        bool result;
    };
    const QString other = QStringLiteral("cert-2");
    const QStringList query{"queryUserCertification"};
    const QStringList protocol{"showProtocolWidget"};
    const QList<Case> cases = {
        {"reply for another id", other, true, true, {}, true, {}, false},
        {"query failed", kId, false, true, {}, true, {}, false},
        {"not accepted, then agreed", kId, true, false, {}, true, protocol, true},
        {"not accepted, then refused", kId, true, false, {}, false, protocol, false},
        {"accepted and certified", kId, true, true, {QString(), true, true}, true, query, true},
        {"accepted, not certified, then agreed", kId, true, true, {QString(), true, false}, true, query + protocol,
         true},
        {"accepted, not certified, then refused", kId, true, true, {QString(), true, false}, false,
         query + protocol, false},
        {"certification for another id", kId, true, true, {other, true, true}, true, query, false},
        {"certification failed", kId, true, true, {QString(), false, true}, true, query, false},
    };
    for (const Case &c : cases) {
        entry::reset();
        entry::install();
        entry::setCertificationAnswer(c.certification);
        entry::setProtocolAnswer(c.protocolAnswer);
        KxYexAIGCCertification certification(kId);
        QSignalSpy spy(&certification, &KxYexAIGCCertification::certifyFinished);
        certification.onQueryIsAcceptedProtocol(c.id, c.ok, c.accepted);
        settle(spy);
        ASSERT_EQ(spy.size(), 1) << c.what;
        EXPECT_EQ(spy[0][0].toBool(), c.result) << c.what;
        EXPECT_EQ(pluginCalls(), c.calls) << c.what;
        for (const auto &call : entry::recorder().calls()) {
            EXPECT_EQ(call.args.value(0).toString(), kId) << c.what;
            EXPECT_EQ(call.args.last().toString(), call.name == query[0] ? QStringLiteral("onGetUserCertificationInfo")
                                                                          : QStringLiteral("onProtocolCertificationFinished"))
                << c.what;
        }
    }
}

TEST(Certification, ProtocolPageOpensWithoutParentFromTheAssistantCommandsSource)
{
    entry::install();
    KxMainWindow window;
    KxApplication::instance()->setCurrentMainWindow(&window);
    auto *command = new KCommand(&window);
    command->setProperty("__trigger_source__", "newfile");
    window.commands()->addCommand("TpNavimo", command);

    KxYexAIGCCertification certification(kId);
    QSignalSpy spy(&certification, &KxYexAIGCCertification::certifyFinished);
    certification.showProtocol();
    settle(spy);
    KxApplication::instance()->setCurrentMainWindow(nullptr);
    const auto calls = entry::recorder().callsOf("showProtocolWidget");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].args, (QVariantList{kId, false, "newfile", "onProtocolCertificationFinished"}));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_TRUE(spy[0][0].toBool());
}

TEST(Certification, WithoutThePluginNothingIsReported)
{
    const QList<std::function<void(KxYexAIGCCertification &)>> steps = {
        [](KxYexAIGCCertification &c) { c.onQueryIsAcceptedProtocol(kId, true, true); },
        [](KxYexAIGCCertification &c) { c.onQueryIsAcceptedProtocol(kId, true, false); },
        [](KxYexAIGCCertification &c) { c.onGetUserCertificationInfo(kId, true, false); },
        [](KxYexAIGCCertification &c) { c.showProtocol(); },
    };
    for (int i = 0; i < steps.size(); ++i) {
        KxYexAIGCCertification certification(kId);
        QSignalSpy spy(&certification, &KxYexAIGCCertification::certifyFinished);
        steps[i](certification);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(spy.isEmpty()) << "step " << i;
    }
}

TEST(Certification, TheResultIsReportedOnce)
{
    entry::install();
    entry::setAnswering(false);
    KxYexAIGCCertification certification(kId);
    QSignalSpy spy(&certification, &KxYexAIGCCertification::certifyFinished);
    certification.onGetUserCertificationInfo(kId, true, false); // opens the protocol page, held
    EXPECT_TRUE(spy.isEmpty());
    certification.onCheckAIAccess(false);
    certification.onGetUserCertificationInfo(kId, true, true);
    certification.onProtocolCertificationFinished(true);
    EXPECT_EQ(entry::answerPending(), 1); // the page's late answer
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_FALSE(spy[0][0].toBool());

    KxYexAIGCCertification access(kId);
    QSignalSpy accessSpy(&access, &KxYexAIGCCertification::certifyFinished);
    access.onCheckAIAccess(true);
    ASSERT_EQ(accessSpy.size(), 1);
    EXPECT_TRUE(accessSpy[0][0].toBool());
}

TEST(Certification, APluginThatDoesNotTakeTheCallFails)
{
    QObject bare; // registered under the plug-in's name but without its methods
    KPluginManager::getInstance()->registerPluginInstanceObject(QStringLiteral("deruduvoriruzovo"), &bare);
    KxYexAIGCCertification certification(kId);
    QSignalSpy spy(&certification, &KxYexAIGCCertification::certifyFinished);
    certification.onQueryIsAcceptedProtocol(kId, true, true);
    KPluginManager::getInstance()->unregisterPluginInstanceObject(QStringLiteral("deruduvoriruzovo"));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_FALSE(spy[0][0].toBool());
}
