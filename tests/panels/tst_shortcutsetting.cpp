// The AI shortcut exchange over the cloud-service channel: broadcast texts in,
// the shortcut store changed or read, IPC replies out.
#include "panels/hostui/kyexaishortcutsetting.h"

#include "panelstestenv.h"

#include "hoxel/kshortcuts.h"
#include "hoxel/kxcustomribbonconfig.h"
#include "mralite/kcloudsvrproxycontrol.h"
#include "yexcore/kyexshortcutstorecontrol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {
namespace ctl = kyexshortcuts::control;
// The command whose shortcuts the broadcasts change. The tests set and read the store under this
// name.
const QString kCmd = QStringLiteral("YexGenerateText_ShortCut");

// The part of an IPC reply that differs between the messages; replies() checks the common part
// itself.
struct Reply
{
    QString method;
    QVariantMap argMap;
};
// Turns every IPC call recorded so far into a reply and checks the envelope they share. The list
// grows during a test, so a second assignment brings the size from 1 to 2.
QList<Reply> replies()
{
    QList<Reply> out;
    for (const auto &call : kcloudsvr::control::ipcCalls()) {
        EXPECT_EQ(call.method, QStringLiteral("dromiIpcCall"));
        EXPECT_EQ(call.typeNames, QStringList{QStringLiteral("DromiIpcArg")});
        const QVariantMap record = call.arguments.value(0);
        EXPECT_EQ(record.value("nameSpace").toString(), QString());
        out << Reply{record.value("method").toString(), record.value("argMap").toMap()};
    }
    return out;
}

// Runs under the application name "Yex", because broadcasts are ignored in other applications.
class ShortcutSettingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application name belongs to the whole process, so it is kept here and put back in
        // TearDown.
        savedName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Yex"));
        host = std::make_unique<PanelsHost>();
        // The library made the process's object when it loaded.
        setting = KYexAIShortcutSetting::ensureInstance();
    }
    void TearDown() override
    {
        host.reset();
        QCoreApplication::setApplicationName(savedName);
    }
    void broadcast(const QString &text) { kcloudsvr::control::broadcast(text); }

    QString savedName;
    std::unique_ptr<PanelsHost> host;
    // The process-wide object, not owned by the fixture. It outlives each test, and so TearDown
    // does not delete it.
    KYexAIShortcutSetting *setting = nullptr;
};
} // namespace

TEST(ShortcutBroadcast, PartsKeepOrderSkipEmptyValuesAndKeepEquals)
{
    using Parts = QList<QPair<QString, QString>>;
    // The prefix is matched without regard to case and must start the text. In "b=&c&d=x=y" the
    // parts b and c have no value and are dropped, while d splits at its first equals sign and
    // keeps "x=y". An empty key with a value stays.
    const struct
    {
        QString text;
        Parts parts;
    } cases[] = {
        {"act=broadcast&GetYexaigcShortcut=1", {{"GetYexaigcShortcut", "1"}}},
        {"ACT=BROADCAST&a=1&b=&c&d=x=y", {{"a", "1"}, {"d", "x=y"}}},
        {"act=broadcast&", {}},
        {"act=broadcas", {}},
        {"xact=broadcast&a=1", {}},
        {"act=broadcast&&=v&k==", {{"", "v"}, {"k", "="}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KYexAIShortcutSetting::broadcastParts(c.text), c.parts) << c.text.toStdString();
}

TEST_F(ShortcutSettingTest, AssignUnbindsEveryShortcutBindsTheNewOneAndReplies)
{
    ctl::setShortcuts(kCmd, {"Ctrl+K", "Alt+K"});
    // The word "equal" stands for the = key, so "Ctrl+equal" is stored as "Ctrl+=".
    broadcast("act=broadcast&YexaigcShortcut=Ctrl+equal");
    EXPECT_EQ(ctl::shortcuts(kCmd), QStringList{"Ctrl+="});
    // The order is part of the check: the old shortcuts are read, both are unbound, and then the
    // new one is bound.
    EXPECT_EQ(ctl::calls(), (QStringList{"shortcuts(" + kCmd + ",2)", "unbind(Ctrl+K," + kCmd + ",2)",
                                         "unbind(Alt+K," + kCmd + ",2)", "bind(" + kCmd + ",Ctrl+=,2,2)"}));
    EXPECT_EQ(host->window->customRibbonConfig()->exportCalls(), QStringList{QString()});
    ASSERT_EQ(replies().size(), 1);
    EXPECT_EQ(replies()[0].method, QStringLiteral("notifyAIShortcutAssignResult"));
    EXPECT_TRUE(replies()[0].argMap.isEmpty());

    // "#" leaves the command without a shortcut and replies the same way.
    broadcast("act=broadcast&yexaigcshortcut=#");
    // The lower-case key in this broadcast works too, so keys are matched without regard to case.
    EXPECT_TRUE(ctl::shortcuts(kCmd).isEmpty());
    EXPECT_EQ(replies().size(), 2);
}

TEST_F(ShortcutSettingTest, AssignIgnoresWhatIsNoSingleKeySequence)
{
    ctl::setShortcuts(kCmd, {"Ctrl+K"});
    // In turn: two sequences, unknown names, a modifier without a key, and a lower-case spelling
    // of a value that works as "Ctrl+equal". None of them unbinds the old shortcut.
    for (const QString value : {"Ctrl+K, Ctrl+L", "Foo+Bar", "Ctrl+", "ctrl+equal"})
        broadcast("act=broadcast&YexaigcShortcut=" + value);
    EXPECT_EQ(ctl::shortcuts(kCmd), QStringList{"Ctrl+K"});
    EXPECT_TRUE(replies().isEmpty());
}

TEST_F(ShortcutSettingTest, FailedRibbonExportKeepsTheBindingWithoutReply)
{
    // The export comes after the binding. A failure there leaves the new shortcut in place and
    // suppresses the reply.
    host->window->customRibbonConfig()->setExportResult(-1);
    broadcast("act=broadcast&YexaigcShortcut=Alt+G");
    EXPECT_EQ(ctl::shortcuts(kCmd), QStringList{"Alt+G"});
    EXPECT_TRUE(replies().isEmpty());
}

// One broadcast asks four questions and gets four replies in the same order, one for each way a
// key can be free or taken.
TEST_F(ShortcutSettingTest, CheckAnswersFreeOrTheHoldingCommand)
{
    KCommand named, bare;
    named.setProperty("id", "FileSave");
    named.setText("Save");
    named.setDescName("Save file");
    // Has no text, so the reply falls back to its id, "Untitled".
    bare.setProperty("id", "Untitled");
    // A null entry in the command list must be passed over by the search.
    host->window->shortcuts()->addShortcut(nullptr);
    host->window->shortcuts()->addShortcut(&named);
    host->window->shortcuts()->addShortcut(&bare);
    // The store spells the id in lower case and the command has "FileSave"; they still match, and
    // the reply shows the text "Save", not the description name.
    ctl::setShortcuts("filesave", {"Ctrl+S"});
    ctl::setShortcuts("Untitled", {"Ctrl+U"});
    // Holds a shortcut but is in no command list, so the reply gives the stored name without the
    // "All Commands>" prefix.
    ctl::setShortcuts("Unlisted", {"Ctrl+J"});
    broadcast("act=broadcast&YexaigcShortcutCheck=Ctrl+equal&YexaigcShortcutCheck=Ctrl+S"
              "&YexaigcShortcutCheck=Ctrl+U&YexaigcShortcutCheck=Ctrl+J");
    const QList<Reply> r = replies();
    ASSERT_EQ(r.size(), 4);
    // conflictCmdName carries the key sequence that was asked about, and result is a text.
    const QVariantMap expected[] = {
        {{"result", "true"}, {"conflictCmdName", "Ctrl+="}, {"conflictCmdText", ""}},
        {{"result", "false"}, {"conflictCmdName", "Ctrl+S"}, {"conflictCmdText", "All Commands>Save"}},
        {{"result", "false"}, {"conflictCmdName", "Ctrl+U"}, {"conflictCmdText", "All Commands>Untitled"}},
        {{"result", "false"}, {"conflictCmdName", "Ctrl+J"}, {"conflictCmdText", "Unlisted"}},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i].method, QStringLiteral("notifyAIShortcutResult"));
        EXPECT_EQ(r[i].argMap, expected[i]) << i;
    }
}

TEST_F(ShortcutSettingTest, QueryAfterAssignReadsTheNewBindingAndSkipsEmptyValues)
{
    // Parts are handled from left to right. The first query has no value and is dropped; the last
    // one runs after the assignment and so reports "Ctrl+=".
    broadcast("ACT=BROADCAST&getyexaigcshortcut=&YexaigcShortcut=Ctrl+equal&GetYexaigcShortcut=1");
    const QList<Reply> r = replies();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].method, QStringLiteral("notifyAIShortcutAssignResult"));
    EXPECT_EQ(r[1].method, QStringLiteral("notifyAIShortcut"));
    EXPECT_EQ(r[1].argMap, (QVariantMap{{"shortcut", "Ctrl+="}}));
}

TEST_F(ShortcutSettingTest, UseSwitchesEveryPresentTargetAndComparesExactly)
{
    // Two targets, an absent group and one target. The absent group gives an empty list and does
    // not stop the third from being switched.
    ctl::setUseGroups({2, -1, 1});
    broadcast("act=broadcast&YexaigcUseShortcut=true");
    EXPECT_EQ(ctl::useFlags(), (QList<QList<int>>{{1, 1}, {}, {1}}));
    // Any text other than the exact "true" switches off, so "TRUE" turns the flags from 1 to 0.
    broadcast("act=broadcast&YexaigcUseShortcut=TRUE");
    EXPECT_EQ(ctl::useFlags(), (QList<QList<int>>{{0, 0}, {}, {0}}));
    EXPECT_TRUE(replies().isEmpty());
}

TEST_F(ShortcutSettingTest, OtherApplicationsAndMissingProxyGetNoReply)
{
    // Under another application name the broadcast does not even read the shortcut store.
    QCoreApplication::setApplicationName(QStringLiteral("writer"));
    broadcast("act=broadcast&YexaigcShortcut=Alt+G");
    EXPECT_TRUE(ctl::calls().isEmpty());
    QCoreApplication::setApplicationName(QStringLiteral("yex"));
    kcloudsvr::control::setProxyAvailable(false);
    // Called directly because the proxy was just taken away. The assignment still reaches the
    // store, but neither it nor the query can send a reply.
    setting->onNotifyBroadcast("act=broadcast&YexaigcShortcut=Alt+G&GetYexaigcShortcut=1");
    EXPECT_EQ(ctl::shortcuts(kCmd), QStringList{"Alt+G"});
    EXPECT_TRUE(replies().isEmpty());
}
