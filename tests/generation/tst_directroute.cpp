// The direct completions route of the special edition against the emulated
// endpoint over TLS: the posted request, its signature and headers, the
// reply records of each kind of body, failures and the key material.
#include "generation/kgeneratepptcontrollerv2.h"

#include "core/records/knavimoreplymsg.h"
#include "models/generation/kgenerationslidesinfo.h"

#include "../panels/panelstestenv.h"
#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "vrx/kclientinfo.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {
// Keeps the replies in the order they arrive, each with its request id. The box finds the slot by
// its name, given as text in ask(), so renaming onReply or changing its parameters breaks delivery
// at run time and not at compile time. Q_OBJECT in a source file is also why the moc output is
// included at the end.
class ReplyRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QPair<QString, knavimo::KNavimoIpcResult>> replies;
public slots:
    void onReply(const QString &id, const knavimo::KNavimoIpcResult &result) { replies.append({id, result}); }
};

// The same three values go to the emulator's route and, through setKeys(), into the settings. A
// request is accepted only while both sides agree, so a test provokes a refusal by changing the
// settings alone.
const char kKeyId[] = "emu-direct-key-0001";
const char kSecret[] = "emu-direct-signing-secret-0123456789abcdef0123456789abcdef012345";
const char kAppKey[] = "emu-direct-app-key1";

// Settings outlast the test that writes them. All the values are therefore written on each call,
// and SetUp() calls this before each test, so a key emptied by
// MissingKeysAndPlainAddressesSendNothing does not reach the next one.
void setKeys(const QString &keyId, const QString &secret, const QString &appKey)
{
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    settings.setValue(QStringLiteral("directKeyId"), keyId);
    settings.setValue(QStringLiteral("directSigningSecret"), secret);
    settings.setValue(QStringLiteral("directAppKey"), appKey);
    // A short limit lets the "[slow]" input end as an error soon, well within the time ask() is
    // ready to wait.
    settings.setValue(QStringLiteral("directTimeoutMs"), 500);
}

// Runs each test with a fresh host, document and box against one endpoint shared by the suite. The
// address, the version entries and the keys are all in place before the box is built, so the box
// never sees a half-made setup. Tests that need other values change them afterwards and send the
// next request.
class DirectRouteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<PanelsHost>();
        doc = host->open(QStringLiteral("82"));
        host->activate(doc.get());
        // One endpoint for the suite: certificates made afresh for each test would
        // all name 127.0.0.1 and stand in each other's way.
        if (!emu) {
            emu = std::make_unique<kyextest::ServiceEmulator>(kyextest::ServiceEmulator::Https);
            emu->trustCertificateInProcess();
            kyextest::addDirectCompletionRoutes(*emu, QLatin1String(kKeyId), QLatin1String(kSecret), QLatin1String(kAppKey));
        }
        ASSERT_TRUE(emu->isListening());
        // The emulator still holds the requests of earlier tests. Without this the counts below,
        // such as exactly one outline request, would include them. The routes stay, because they
        // are added only when the emulator is made.
        emu->clearRequests();
        vrx::clientinfo::setServerUrl(QStringLiteral("yexAiTestUrl"), emu->baseUrl().toString() + QLatin1Char('/'));
        // Both entries are process-wide, so TearDown() empties them again; left set, they would
        // follow into the tests of other suites.
        vrx::hostconfig::setValue(QStringLiteral("VOVARIvaredavOdi"), QStringLiteral("version"), QStringLiteral("vu"));
        vrx::hostconfig::setValue(QStringLiteral("AIConfig"), QStringLiteral("version"), QStringLiteral("vu"));
        setKeys(QLatin1String(kKeyId), QLatin1String(kSecret), QLatin1String(kAppKey));
        box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
    }
    void TearDown() override
    {
        // The box goes first since it works on the host's document. The deferred deletes are then
        // delivered while the host still exists, and the host goes last.
        box.reset();
        vrx::hostconfig::setValue(QStringLiteral("VOVARIvaredavOdi"), QStringLiteral("version"), QString());
        vrx::hostconfig::setValue(QStringLiteral("AIConfig"), QStringLiteral("version"), QString());
        vrx::clientinfo::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
    }
    // Sends one request with that input and waits for its one reply.
    knavimo::KNavimoIpcResult ask(const QString &input, QString *id = nullptr)
    {
        // The recorder lives on the stack, so the function may return only after the reply has
        // come or the wait has run out.
        ReplyRecorder recorder;
        const QString sent = box->execKppRequest(QStringLiteral("yex_text_generate_outline"), {{"input", input}}, &recorder,
                                                 QStringLiteral("onReply"), false);
        if (id)
            *id = sent;
        EXPECT_FALSE(sent.isEmpty());
        // Checked before any event loop runs. A reply delivered inside execKppRequest() would
        // reach its receiver before the caller knows the id it has to match.
        EXPECT_TRUE(recorder.replies.isEmpty()) << "replies arrive queued";
        EXPECT_TRUE(kyextest::waitFor([&] { return !recorder.replies.isEmpty(); }));
        // value(0) gives a default pair when the wait ran out, so a missing reply shows up as
        // failed expectations and not as a read past the end of the list.
        EXPECT_EQ(recorder.replies.value(0).first, sent);
        return recorder.replies.value(0).second;
    }

    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> doc;
    // Ends the shared emulator after the suite's last test and not during static destruction, when
    // main() has already returned.
    static void TearDownTestSuite() { emu.reset(); }
    static std::unique_ptr<kyextest::ServiceEmulator> emu;
    std::unique_ptr<KGeneratePptControllerV2> box;
};
std::unique_ptr<kyextest::ServiceEmulator> DirectRouteTest::emu;

QString replyText(const knavimo::KNavimoIpcResult &result)
{
    // The text is wrapped in a stage message under "data". A record without that entry passes an
    // empty string on, which is what the cases without text compare with.
    return stageMessageContent(result.resultMap.value("data").toString());
}
} // namespace

TEST_F(DirectRouteTest, ARequestIsSignedAndItsReplyBecomesAFinishedRecord)
{
    QString id;
    const knavimo::KNavimoIpcResult result = ask(QStringLiteral("城市"), &id);
    const KNavimoReplyMsg reply(result, false);
    EXPECT_EQ(reply.replyStatus(), int(ReplyStatusFinished));
    EXPECT_EQ(reply.functionCode(), QStringLiteral("yex_text_generate_outline")) << "without the prefix";
    EXPECT_EQ(replyText(result), QStringLiteral("Theme: 城市\n# 背景\n## 起源\n## 现状\n"));
    EXPECT_EQ(result.resultMap.value("server_code").toInt(), 0);

    const auto requests = emu->requests(QStringLiteral("/v1/gpt/pscompletions"));
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject body = requests[0].json();
    // The prefix exists only in the posted body: the caller asks for yex_text_generate_outline,
    // the body says ovs_yex_text_generate_outline, and the reply record has the bare name again.
    // Code that compares function codes therefore works with the bare name.
    EXPECT_EQ(body.value("function_code").toString(), QStringLiteral("ovs_yex_text_generate_outline"));
    EXPECT_EQ(body.value("component").toString(), QStringLiteral("yex"));
    const QJsonObject fp = body.value("function_parameters").toObject();
    EXPECT_EQ(fp.value("input").toString(), QStringLiteral("城市"));
    EXPECT_EQ(fp.value("outline").toString(), QStringLiteral("ChatGPT"));
    EXPECT_EQ(fp.value("question").toString(), QString()) << "the topic is not a message of the list";
    EXPECT_EQ(requests[0].header("App-Key"), QByteArray(kAppKey));
    EXPECT_EQ(requests[0].header("Component"), QByteArray("ai_slides|aigc_ppt"));
    const QStringList auth = QString::fromLatin1(requests[0].header("Authorization")).split(':');
    // split() keeps empty parts, so the empty session field still counts. If it were left out
    // there would be 8 parts, and the id would move from index 7 to 6.
    ASSERT_EQ(auth.size(), 9);
    EXPECT_EQ(auth[5], QString()) << "signed out: an empty session field";
    const QString clientId = QString::fromLatin1(requests[0].header("client-request-id"));
    const QStringList ids{id, clientId, auth[7]};
    for (const QString &each : ids)
        EXPECT_TRUE(each.startsWith('{') && each.endsWith('}')) << qPrintable(each);
    // A set drops duplicates, so its size is 3 only if the returned id, the client-request-id
    // header and the id in the signature all differ.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3) << "three different ids";
}

// The mark in brackets selects the kind of body the emulator sends. An answer with its own code,
// such as 40001, is still a finished record, only without text, so a caller has to look at
// server_code as well as the status. The empty, dropped and slow answers are the reverse: an error
// status with server_code 0.
TEST_F(DirectRouteTest, EachBodyGivesOneRecord)
{
    struct Case
    {
        QString input;
        int status;
        QString text;
        int serverCode;
    };
    const Case cases[] = {
        {QStringLiteral("x [two]"), ReplyStatusFinished, QStringLiteral("first second"), 0},
        {QStringLiteral("x [code 40001]"), ReplyStatusFinished, QString(), 40001},
        {QStringLiteral("x [empty]"), ReplyStatusError, QString(), 0},
        {QStringLiteral("x [drop]"), ReplyStatusError, QString(), 0},
        {QStringLiteral("x [slow]"), ReplyStatusError, QString(), 0},
    };
    for (const Case &c : cases) {
        const knavimo::KNavimoIpcResult result = ask(c.input);
        EXPECT_EQ(KNavimoReplyMsg(result, false).replyStatus(), c.status) << qPrintable(c.input) << qPrintable(result.resultMap.value("error_message").toString());
        EXPECT_EQ(replyText(result), c.text) << qPrintable(c.input);
        // toInt() also gives 0 when the entry is absent, so the zero rows hold for a record with
        // no server_code at all.
        EXPECT_EQ(result.resultMap.value("server_code").toInt(), c.serverCode) << qPrintable(c.input);
    }
}

// A request that cannot be sent still returns an id and gives one queued error reply, because
// ask() checks both. Callers thus have a single path for failures.
TEST_F(DirectRouteTest, MissingKeysAndPlainAddressesSendNothing)
{
    struct Case
    {
        QString keyId, secret, appKey, base;
        // The status is an error in each case, so only the number of recorded requests tells a
        // refusal before sending (0) from one by the endpoint (1).
        bool posted;
    };
    const QString https = emu->baseUrl().toString() + QLatin1Char('/');
    const Case cases[] = {
        {QString(), QLatin1String(kSecret), QLatin1String(kAppKey), https, false},
        {QLatin1String(kKeyId), QString(), QLatin1String(kAppKey), https, false},
        {QLatin1String(kKeyId), QLatin1String(kSecret), QString(), https, false},
        {QLatin1String(kKeyId), QLatin1String(kSecret), QLatin1String(kAppKey), QStringLiteral("http://127.0.0.1:9/"), false},
        {QLatin1String(kKeyId), QStringLiteral("another secret"), QLatin1String(kAppKey), https, true}, // refused: 401
    };
    for (const Case &c : cases) {
        setKeys(c.keyId, c.secret, c.appKey);
        vrx::clientinfo::setServerUrl(QStringLiteral("yexAiTestUrl"), c.base);
        // Cleared in each round, so that the size below is this case's count alone.
        emu->clearRequests();
        const knavimo::KNavimoIpcResult result = ask(QStringLiteral("城市"));
        EXPECT_EQ(KNavimoReplyMsg(result, false).replyStatus(), int(ReplyStatusError)) << qPrintable(c.base);
        EXPECT_EQ(emu->requests(QStringLiteral("/v1/gpt/pscompletions")).size(), c.posted ? 1 : 0);
    }
}

TEST_F(DirectRouteTest, ATopicRunTakesOnlyItsOutlineReplyOnce)
{
    QList<QJsonObject> messages;
    QObject::connect(box.get(), &KGeneratePptController::sigRequestOutlineFromThemeFinished,
                     [&](const QString &, const QString &text) { messages << QJsonDocument::fromJson(text.toUtf8()).object(); });
    box->onStartGenerate(QStringLiteral("城市"));
    EXPECT_EQ(box->run().state().outlineFunctionCode, QStringLiteral("yex_text_generate_outline"));
    // A finished message counts only if it also carries pageInfo; one without it does not end the
    // wait.
    const auto contentFinished = [&] {
        return std::any_of(messages.begin(), messages.end(),
                           [](const QJsonObject &m) { return m.value("finish").toBool() && m.contains("pageInfo"); });
    };
    // The style reply and the page replies come independently, so both are awaited; the checks
    // below read results of each.
    ASSERT_TRUE(kyextest::waitFor([&] { return contentFinished() && !box->run().state().styleTag.isEmpty(); }));
    EXPECT_EQ(box->run().state().styleTag, QStringLiteral("商务"));
    EXPECT_EQ(box->run().state().sceneTags, (QStringList{"Workplace office", "Daily office", "商务"}));
    QStringList codes;
    for (const auto &request : emu->requests(QStringLiteral("/v1/gpt/pscompletions")))
        codes << request.json().value("function_code").toString();
    // The order in which independent requests arrive is not fixed, so the codes are sorted.
    // Duplicates stay, so the list also proves the counts: four requests, two of them for page
    // content.
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"ovs_ppt_generate_fulltext_content_second", "ovs_ppt_generate_fulltext_content_second",
                                  "ovs_ppt_generate_fulltext_style", "ovs_yex_text_generate_outline"}))
        << "style, outline and a page request per content page, no label";
    // The outline has one section with two headings below it, 起源 and 现状, hence the two page
    // requests above. Index 3 is the page of the first.
    const SlidePageInfo &page = box->run().state().outlineModel->pages.at(3);
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items.first()->text, QStringLiteral("起源要点"));
    EXPECT_EQ(page.items.first()->children.value(0)->text, QStringLiteral("说明"));
    EXPECT_FALSE(box->run().state().trackedRequestIds.contains(box->run().outline()->outlineRequestId())) << "the id left the list with its reply";
    // A second reply for the same id is dropped.
    messages.clear();
    // With the run marked as not stopped, that state cannot be the reason for dropping the reply.
    // What remains is that outlineRequestId() still names the old id while the tracked list no
    // longer has it.
    box->run().state().stopped = false;
    box->run().outline()->onHandle_Outline_ResponseResult(box->run().outline()->outlineRequestId(), knavimo::KNavimoIpcResult(0, {{"error_code", 5}}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DirectRouteTest, ADocumentRunSendsItsLevelTextsOnce)
{
    QList<QJsonObject> maps;
    QObject::connect(box.get(), &KGeneratePptController::sendLLMOutLineMap,
                     [&](const QString &, const QString &text) { maps << QJsonDocument::fromJson(text.toUtf8()).object(); });
    box->startDoc2PptRequest(QStringLiteral("一份文档"));
    // The maps come one after another and the last one, maps[2], carries the outline, so the wait
    // asks for all three as well as for the style.
    ASSERT_TRUE(kyextest::waitFor([&] { return maps.size() == 3 && !box->run().state().styleTag.isEmpty(); }));
    EXPECT_EQ(box->run().state().outlineModel->theme, QStringLiteral("一份文档"));
    EXPECT_EQ(maps[0].value("topic").toString(), QStringLiteral("一份文档")) << "the topic is the document's title";
    // Each point is flattened to level:content@page so that one comparison covers all three
    // values: "3:要点@3" is a level 3 point on page 3, and "4:说明@3" lies one level deeper on the
    // same page.
    QStringList points;
    for (const QJsonValue &v : maps[2].value("outline").toArray())
        points << QStringLiteral("%1:%2@%3")
                      .arg(v.toObject().value("level").toInt())
                      .arg(v.toObject().value("content").toString())
                      .arg(v.toObject().value("pageIndex").toInt());
    EXPECT_EQ(points, (QStringList{"3:要点@3", "4:说明@3"}));
    // A topic run over the same kind of outline needs four requests; here two are enough, as the
    // document's reply already brings the page texts.
    QStringList codes;
    for (const auto &request : emu->requests(QStringLiteral("/v1/gpt/pscompletions")))
        codes << request.json().value("function_code").toString();
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"ovs_doc_create_ppt_haiku", "ovs_ppt_generate_fulltext_style"}))
        << "the document's pages are not requested again";
}

#include "tst_directroute.moc"
