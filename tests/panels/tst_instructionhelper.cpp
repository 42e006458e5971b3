// The instruction helper against the emulated instruction service: its start
// (preset ids, collected list, account changes), preset replies and their
// failures, the debounced search, and the item_content markup reader.
#include "panels/instructions/kyexinstructionhelper.h"

#include "defaultscenario.h"
#include "emulatorcredentials.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kSearch = QStringLiteral("/api/v2/instruction/search");
const QString kDetails = QStringLiteral("/api/v2/instruction/details");
const QString kCollect = QStringLiteral("/api/v2/instruction/manager/list");

// One emulator for the process: the AI server's address is read once.
kyextest::ServiceEmulator &emulator()
{
    static kyextest::ServiceEmulator *emu = [] {
        auto *e = new kyextest::ServiceEmulator;
        kyextest::addInstructionSearchRoutes(*e);
        return e;
    }();
    return *emu;
}

QJsonObject sentBody(const kyextest::EmulatorRequest &r)
{
    return QJsonDocument::fromJson(kyextest::emulatorDecipher(r.body)).object();
}

class Receiver : public QObject
{
    Q_OBJECT
public:
    QStringList replies;
public slots:
    void onSearch(QNetworkReply::NetworkError error, const QJsonObject &reply)
    {
        replies << QStringLiteral("%1:%2").arg(error).arg(reply.value("code").toInt());
    }
};

class InstructionHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emulator().isListening());
        kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), emulator().baseUrl().toString());
        kyextest::useEmulatorCredentials();
    }
    // Starts the helper (the first call in the process) and waits for its start requests.
    KYexInstructionHelper *startedHelper()
    {
        KYexInstructionHelper *helper = KYexInstructionHelper::instance();
        kyextest::waitFor([helper] { return !helper->isRequestRunning(); });
        emulator().clearRequests();
        return helper;
    }
    void setPresetIds(const QJsonArray &ids)
    {
        kvivaror::control::setListData(54297, QJsonArray{QJsonObject{{"instruction_id", ids}}});
    }
    static void runChild(const char *name)
    {
        kyextest::expectChildTestPasses(QStringLiteral("InstructionHelperTest.") + name);
    }
};
} // namespace

TEST(InstructionMarkup, PartsInOrder)
{
    const auto obj = [](const char *json) { return QJsonDocument::fromJson(json).object(); };
    const QJsonObject empty, select = obj(R"({"type":"select","placeholder":"p","items":[{"item":"x"}],"selectedText":""})");
    const struct
    {
        QString markup;
        QList<QJsonObject> parts;
    } cases[] = {
        {"", {}},
        {"Translate [!选中内容] into [(language)单选{English,French}] with a [tone#friendly] tone",
         {obj(R"({"type":"label","text":"Translate "})"), obj(R"({"type":"dynamic_selection","text":"选中内容"})"),
          obj(R"({"type":"label","text":" into "})"),
          obj(R"({"type":"select","placeholder":"language","items":[{"item":"English"},{"item":"French"}],"selectedText":""})"),
          obj(R"({"type":"label","text":" with a "})"), obj(R"({"type":"text","placeholder":"tone","text":"friendly"})"),
          obj(R"({"type":"label","text":" tone"})")}},
        {"Say [hello", {obj(R"({"type":"label","text":"Say "})")}},
        {"Pick [(size)any{small,,large}] now",
         {obj(R"({"type":"label","text":"Pick "})"),
          obj(R"({"type":"select_checkbox","placeholder":"size","items":[{"item":"small"},{"item":""},{"item":"large"}],"selectedText":""})"),
          obj(R"({"type":"label","text":" now"})")}},
        {"[(size)单选{small}", {}},
        {"[(p)单选{}]", {obj(R"({"type":"select","placeholder":"p","items":[{"item":""}],"selectedText":""})")}},
        {"[#]", {obj(R"({"type":"text","placeholder":"","text":""})")}},
        {"[a#b#c]", {obj(R"({"type":"text","placeholder":"a","text":"b#c"})")}},
        {"[topic]", {obj(R"({"type":"text","placeholder":"topic","text":""})")}},
        {"[(p)单选{x}extra]", {select}},
        {"Ends with [", {obj(R"({"type":"label","text":"Ends with "})")}},
        {"a [!sel] [(p)单选{x}] b [", {obj(R"({"type":"label","text":"a "})"), obj(R"({"type":"dynamic_selection","text":"sel"})"),
                                       obj(R"({"type":"label","text":" "})"), select, obj(R"({"type":"label","text":" b "})")}},
    };
    for (const auto &c : cases) {
        const QJsonArray got = KYexInstructionHelper::parseInstructionContent(c.markup);
        QJsonArray want;
        for (const QJsonObject &o : c.parts)
            want.append(o);
        EXPECT_EQ(got, want) << c.markup.toStdString() << "\n" << QJsonDocument(got).toJson().constData();
    }
}

TEST(InstructionMarkup, TheItemReaderMarksSelectionFromTheFirstElement)
{
    const InstructionData d = KYexInstructionHelper::parseInstructionItem(kyextest::emulatorMarkupInstruction(
        "7", "Translate", "Translate [!选中内容] into [(language)单选{English,French}]"));
    EXPECT_EQ(d.instructionId, QStringLiteral("7"));
    EXPECT_EQ(d.functionCode, QStringLiteral("yex_generate_text"));
    EXPECT_TRUE(d.containSelectionContent);
    EXPECT_TRUE(d.isPreset);
    EXPECT_EQ(d.buttonType, 1);
    EXPECT_TRUE(d.managerType.isEmpty());
}

// The start, in children: it happens once per process.
TEST_F(InstructionHelperTest, StartsWithTheConfiguredIdsAndTheCollectedList)
{
    runChild("DISABLED_ChildConfiguredIds");
}

TEST_F(InstructionHelperTest, DISABLED_ChildConfiguredIds)
{
    kvivaror::control::setListData(55368, QJsonArray{QJsonObject{{"yex_textGenerateText_inspirationMarket_visible", true},
                                                                 {"yex_textGenerateText_collection_visible", true}}});
    setPresetIds(QJsonArray{"9", "2"});
    KYexInstructionHelper *helper = KYexInstructionHelper::instance();
    QSignalSpy collected(helper, &KYexInstructionHelper::sigUpdateCollectInstruction);
    QSignalSpy merged(helper, &KYexInstructionHelper::sigInstructionRequestSuccess);
    ASSERT_TRUE(merged.wait(15000));
    ASSERT_TRUE(kyextest::waitFor([&] { return collected.size() == 1; }));
    const auto details = emulator().requests(kDetails);
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(sentBody(details[0]).value("instruction_ids").toArray(), (QJsonArray{"9", "2"}));
    EXPECT_EQ(sentBody(details[0]).value("platform_info").toObject(),
              QJsonDocument::fromJson(R"({"product":"ZEP","component":"yex","client_type":"zep-pc"})").object());
    EXPECT_TRUE(kyextest::isSignatureValid(details[0], kyextest::emulatorAccessId(), kyextest::emulatorSigningSecret()));
    EXPECT_EQ(helper->presetInstructions().keys(), (QStringList{"2", "9"}));
    const auto list = collected.first().first().value<QList<InstructionData>>();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].instructionId, QStringLiteral("c-2"));
    EXPECT_EQ(list[1].managerType, QStringLiteral("collect"));
    EXPECT_EQ(sentBody(emulator().requests(kCollect)[0]).value("manager_type"), QJsonValue("collect"));
    // Another account: the collected list is asked for again.
    kaccountsdk::control::changeCurrentAccount();
    ASSERT_TRUE(collected.wait(15000));
    EXPECT_EQ(emulator().requests(kCollect).size(), 2);
}

TEST_F(InstructionHelperTest, EmptyIdsSendNothingUntilConfiguredAndSearchesDoNotHoldPresetsBack)
{
    runChild("DISABLED_ChildEmptyIds");
}

TEST_F(InstructionHelperTest, DISABLED_ChildEmptyIds)
{
    setPresetIds(QJsonArray{});
    KYexInstructionHelper *helper = KYexInstructionHelper::instance();
    Receiver receiver;
    helper->searchInstruction(&receiver, "polish", "onSearch");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.replies.size() == 1; }));
    EXPECT_TRUE(helper->presetInstructions().isEmpty());
    EXPECT_TRUE(emulator().requests(kDetails).isEmpty());
    EXPECT_TRUE(emulator().requests(kCollect).isEmpty()) << "the collection is hidden";
    setPresetIds(QJsonArray{"100000000000000000", "99999999999999999"});
    QSignalSpy merged(helper, &KYexInstructionHelper::sigInstructionRequestSuccess);
    helper->presetInstructions();
    ASSERT_TRUE(merged.wait(15000));
    // Ascending text order, not numeric.
    EXPECT_EQ(helper->presetInstructions().keys(), (QStringList{"100000000000000000", "99999999999999999"}));
}

TEST_F(InstructionHelperTest, StartsWithTheDefaultIds)
{
    runChild("DISABLED_ChildDefaultIds");
}

TEST_F(InstructionHelperTest, DISABLED_ChildDefaultIds)
{
    KYexInstructionHelper *helper = KYexInstructionHelper::instance();
    QSignalSpy merged(helper, &KYexInstructionHelper::sigInstructionRequestSuccess);
    ASSERT_TRUE(merged.wait(15000));
    EXPECT_EQ(sentBody(emulator().requests(kDetails)[0]).value("instruction_ids").toArray().size(), 7);
    EXPECT_TRUE(helper->presetInstructions().contains("941439133341978624"));
}

TEST_F(InstructionHelperTest, PresetFailuresKeepTheMapAndDuplicatesKeepTheLater)
{
    KYexInstructionHelper *helper = startedHelper();
    const QStringList before = helper->presetInstructions().keys();
    QSignalSpy merged(helper, &KYexInstructionHelper::sigInstructionRequestSuccess);
    for (const char *id : {"drop", "code", "nodata"}) {
        helper->doRequestInitPresetInstruction({QString::fromLatin1(id)});
        EXPECT_TRUE(helper->isRequestRunning());
        ASSERT_TRUE(kyextest::waitFor([&] { return !helper->isRequestRunning(); })) << id;
        EXPECT_TRUE(merged.isEmpty()) << id;
        EXPECT_EQ(helper->presetInstructions().keys(), before) << id;
    }
    helper->doRequestInitPresetInstruction({"dup", "dup"});
    ASSERT_TRUE(merged.wait(15000));
    EXPECT_EQ(helper->presetInstructions().value("dup").name, QStringLiteral("Preset 2"));
    helper->doRequestInitPresetInstruction({});
    EXPECT_FALSE(helper->isRequestRunning());
}

TEST_F(InstructionHelperTest, CollectedFailuresGiveAnEmptyList)
{
    KYexInstructionHelper *helper = startedHelper();
    QSignalSpy collected(helper, &KYexInstructionHelper::sigUpdateCollectInstruction);
    emulator().onReply("POST", kCollect, kyextest::EmulatorReply::json(QJsonObject{{"code", 0}}).droppedAfter(0));
    helper->doRequestUpdateCollectInstruction();
    ASSERT_TRUE(collected.wait(15000));
    EXPECT_TRUE(collected.first().first().value<QList<InstructionData>>().isEmpty());
    emulator().clearRoutes();
    kyextest::addInstructionSearchRoutes(emulator());
}

TEST_F(InstructionHelperTest, RepliesAreLoggedOnlyWithTheLogSwitch)
{
    KYexInstructionHelper *helper = startedHelper();
    for (const bool on : {false, true}) {
        vrx::KApplicationSettingsSettings().setValue(QStringLiteral("kYexNavimoBaseOpenWriteLog"), on);
        kxloggerlite::clear();
        QSignalSpy merged(helper, &KYexInstructionHelper::sigInstructionRequestSuccess);
        helper->doRequestInitPresetInstruction({"log-1"});
        ASSERT_TRUE(merged.wait(15000));
        bool request = false, reply = false;
        for (const auto &line : kxloggerlite::lines()) {
            request = request || (line.text.contains("request: ") && line.text.contains("log-1"));
            reply = reply || (line.text.contains("responseData: ") && line.text.contains("Preset 1"));
        }
        EXPECT_EQ(request, on);
        EXPECT_EQ(reply, on);
    }
}

TEST_F(InstructionHelperTest, ABurstSendsItsLastKeywordOnceAndRepeatsWaitForACancel)
{
    KYexInstructionHelper *helper = startedHelper();
    Receiver receiver, other;
    QElapsedTimer clock;
    for (const char *keyword : {"a", "ab", "abc"}) {
        helper->searchInstruction(&receiver, keyword, "onSearch");
        clock.start();
        QTest::qWait(100);
    }
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.replies.size() == 1; }));
    EXPECT_GE(clock.elapsed(), 250);
    auto sent = emulator().requests(kSearch);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].queryValue("keyword"), QStringLiteral("abc"));
    EXPECT_TRUE(kyextest::isSignatureValid(sent[0], kyextest::emulatorAccessId(), kyextest::emulatorSigningSecret()));
    // The same keyword again is not sent; another receiver's cancel leaves it be.
    helper->searchInstruction(&receiver, "abc", "onSearch");
    helper->cancelSearchInstruction(&other);
    ASSERT_TRUE(kyextest::waitFor([&] { return !helper->isSearchWaiting(); }));
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(emulator().requests(kSearch).size(), 1);
    helper->cancelSearchInstruction(&receiver);
    helper->searchInstruction(&receiver, "abc", "onSearch");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.replies.size() == 2; }));
    // A keyword holding the query's own signs reaches the service as one value.
    helper->searchInstruction(&receiver, "a&top_k=1#b=c", "onSearch");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.replies.size() == 3; }));
    sent = emulator().requests(kSearch);
    EXPECT_EQ(sent.last().queryValue("keyword"), QStringLiteral("a&top_k=1#b=c"));
    EXPECT_EQ(sent.last().queryValue("top_k"), QStringLiteral("100"));
    // A receiver gone before the timer: nothing is sent.
    {
        Receiver gone;
        helper->searchInstruction(&gone, "late", "onSearch");
    }
    ASSERT_TRUE(kyextest::waitFor([&] { return !helper->isSearchWaiting(); }));
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(emulator().requests(kSearch).size(), 3);
}

#include "tst_instructionhelper.moc"
