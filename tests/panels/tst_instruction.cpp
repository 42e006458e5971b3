// The instruction-centre bridge: the page object "ZepAIGC" and its test
// command, run against the service emulator through the SDK stand-in.
#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/instructions/kyexaigcinstructionmanager.h"
#include "panels/instructions/kyexinstructionhelper.h"

#include "panelstestenv.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "knavimosdk/knavimosdkcontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kmxqinfocdetail.h"
#include "support/hostui/kyexpanelhost.h"
#include "vrx/kclientinfo.h"
#include "yexcore/kyexselectioncontrol.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QProcess>
#include <QTest>

using kjscore::Recorder;
using kyextest::EmulatorReply;
using kyextest::EmulatorRequest;

namespace {
// The browser group and the object name that the page asks with. The group matters: the same
// object name requested from another group is refused at the end of PageMethods.
const QString kGroup = QStringLiteral("kwebzepinstructioncenter");
const QString kObject = QStringLiteral("ZepAIGC");

// Turns an object into the bytes of one streamed part, as compact JSON on a single line.
QByteArray part(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
// Builds a reply part with the text at data.msg_body.message.content. For example, content("He",
// false) is an intermediate part and content("Hello", true) the closing one.
QJsonObject content(const QString &text, bool finished)
{
    return {{"data", QJsonObject{{"msg_body", QJsonObject{{"message", QJsonObject{{"content", text}}}}}}},
            {"msg_finished", finished}};
}

// Gives each test a service emulator, a window with the active document "7", and a page that has
// already received the object. The tests then call members through call() and look at what reached
// the emulator or the page's callbacks.
class InstructionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emu.isListening());
        // The service address is set before anything can ask for a session, so the requests go to
        // the emulator and not to a configured server.
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu.baseUrl().toString());
        // Default answers for opening and closing a session. A test may replace them in its own
        // body, because the session is not requested until a listener is added.
        emu.onJson("POST", "/sdk/get_chat_session",
                   QJsonObject{{"data", QJsonObject{{"chat_sess_id", "C1"}}}, {"msg_finished", true}});
        emu.onJson("POST", "/sdk/close_session", QJsonObject{});
        host = std::make_unique<PanelsHost>();
        doc = host->open(QStringLiteral("7"));
        host->activate(doc.get());
        // The extension has to be registered before requestObject below, which asks for the object
        // it offers.
        KYexAigcInstructionManager::instance()->registerJsExtension();
        // The instruction centre at the program's own page host.
        kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), QStringLiteral("https://pages.example"));
        // The frame address has to lie on the host set for "personallocal"; a page from elsewhere
        // does get the object, but its calls are refused.
        kjscore::setFrameUrl(page, QStringLiteral("https://pages.example/addons/kyexnavimo/instructioncenter/index.html"));
        ASSERT_EQ(kjscore::requestObject(kGroup, kObject, page), S_OK);
    }
    void TearDown() override
    {
        // Not every test creates a control, so it may be null here. The one that exists is closed
        // while its document and window are still alive.
        if (KInstructionManagerControl *c = KYexAigcInstructionManager::instance()->control(doc.get()))
            c->closeBox();
        // Carries out pending deleteLater calls now, as no event loop runs between here and
        // host.reset(). Objects scheduled for deletion thus go before the window does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
    }
    HRESULT call(const QString &member, const KJSArgs &args, KJSVariant &ret)
    {
        return kjscore::call(page, kObject, member, args, ret);
    }

    kyextest::ServiceEmulator emu;
    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> doc;
    // The context that stands for the centre's page. Tests that need a second page use 301, so
    // that the frame address set for this one does not apply to it.
    JSContextEnv page{300, 0};
};
} // namespace

TEST_F(InstructionTest, TestCommandStreamsTheAnswerToThePage)
{
    // Three parts, of which the middle one has no message body. Two events are therefore expected
    // for each command.
    emu.onStream("POST", "/sdk/send_completion_msg",
                 {part(content("He", false)), part(QJsonObject{{"data", QJsonObject{}}, {"msg_finished", false}}),
                  part(content("Hello", true))},
                 10);
    KJSVariant ret;
    // Before any listener: fails and sends nothing.
    EXPECT_EQ(call(QStringLiteral("testCmd"), {KJSVariant(QJsonValue("hi"))}, ret), S_FALSE);
    Recorder events;
    const KJSVariant cb = events.callback();
    ASSERT_EQ(call(QStringLiteral("addTestCmdListener"), {cb}, ret), S_OK);
    // A successful call of this object comes with S_OK and the return code -1, here and in the
    // other tests.
    EXPECT_EQ(kjscore::retCode(ret), -1);
    KInstructionManagerControl *control = KYexAigcInstructionManager::instance()->control(doc.get());
    ASSERT_NE(control, nullptr);
    // Adds the same callback a second time. The later count of exactly 2 events also shows that
    // this does not make the page hear each part twice.
    ASSERT_EQ(call(QStringLiteral("addTestCmdListener"), {cb}, ret), S_OK);
    EXPECT_EQ(KYexAigcInstructionManager::instance()->control(doc.get()), control); // one control per document

    // An empty text is refused even though a listener and a control now exist, and it must not
    // show up among the requests counted below.
    EXPECT_EQ(call(QStringLiteral("testCmd"), {KJSVariant(QJsonValue(""))}, ret), S_FALSE);
    // Sent while the session is still being created: it goes out once, when it is there.
    ASSERT_EQ(call(QStringLiteral("testCmd"), {KJSVariant(QJsonValue("hi"))}, ret), S_OK);
    // Waits for at least two events and then for idleness, so that a surplus event or request has
    // time to arrive before the exact counts are checked.
    ASSERT_TRUE(kyextest::waitFor([&] { return events.count() >= 2; }, 5000));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    const auto sent = emu.requests(QStringLiteral("/sdk/send_completion_msg"));
    ASSERT_EQ(sent.size(), 1);
    const QString body = QString::fromUtf8(sent[0].body);
    EXPECT_TRUE(body.contains(QStringLiteral("yex_generate_text_commandcenter")));
    EXPECT_TRUE(body.contains(QStringLiteral("\"require\":\"hi\"")));
    // Two listener calls and one command share a single session request.
    EXPECT_EQ(emu.requests(QStringLiteral("/sdk/get_chat_session")).size(), 1);

    ASSERT_EQ(events.count(), 2); // the part without a message body fires nothing
    const QJsonObject first = events.calls->at(0).at(0).toJson().toObject();
    const QJsonObject last = events.calls->at(1).at(0).toJson().toObject();
    EXPECT_EQ(first.value("event").toString(), QStringLiteral("event.zepaigc.testcmdaireply"));
    EXPECT_EQ(first.value("content").toString(), QStringLiteral("He"));
    // The part with msg_finished true ends the answer under another event name. Its content is the
    // part's own text, "Hello", and not "He" and "Hello" joined together.
    EXPECT_EQ(last.value("event").toString(), QStringLiteral("event.zepaigc.testcmdfinished"));
    EXPECT_EQ(last.value("content").toString(), QStringLiteral("Hello"));

    // Once the session is there a request goes out at once, still only once.
    ASSERT_EQ(call(QStringLiteral("testCmd"), {KJSVariant(QJsonValue("again"))}, ret), S_OK);
    // The emulator counts from the start of the test, so 2 means one more request, and 4 events
    // are the two from before plus two for the same streamed answer.
    ASSERT_TRUE(emu.waitForRequests(QStringLiteral("/sdk/send_completion_msg"), 2, 5000));
    ASSERT_TRUE(kyextest::waitFor([&] { return events.count() >= 4; }, 5000));
    EXPECT_EQ(emu.requests(QStringLiteral("/sdk/send_completion_msg")).size(), 2);

    // Removed listeners hear nothing more.
    ASSERT_EQ(call(QStringLiteral("removeTestCmdListener"), {cb}, ret), S_OK);
    // The command is still sent without listeners, as the wait for a third request shows; what
    // must not change is the number of events.
    call(QStringLiteral("testCmd"), {KJSVariant(QJsonValue("three"))}, ret);
    ASSERT_TRUE(emu.waitForRequests(QStringLiteral("/sdk/send_completion_msg"), 3, 5000));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(events.count(), 4);
}

TEST_F(InstructionTest, ErrorRepliesReachThePage)
{
    int n = 0;
    // The first request is answered with error 50014 and later ones with 40001, both with HTTP
    // status 400. The counter is captured by reference so that it survives from one request to the
    // next.
    emu.on("POST", "/sdk/send_completion_msg", [&n](const EmulatorRequest &) {
        return EmulatorReply::json(QJsonObject{{"error_code", ++n == 1 ? 50014 : 40001}, {"error_message", "no"}}, 400);
    });
    Recorder events;
    KJSVariant ret;
    ASSERT_EQ(call(QStringLiteral("addTestCmdListener"), {events.callback()}, ret), S_OK);
    KInstructionManagerControl *control = KYexAigcInstructionManager::instance()->control(doc.get());
    // Waits until the session is ready, so that both commands go out directly and their order
    // decides which error each one gets.
    ASSERT_TRUE(kyextest::waitFor([&] { return control && !control->isSessionPending(); }, 5000));
    ASSERT_EQ(call(QStringLiteral("testCmd"), {KJSVariant(QJsonValue("q"))}, ret), S_OK);
    // The second command waits for the first error, which keeps event 0 paired with 50014 and
    // event 1 with 40001.
    ASSERT_TRUE(kyextest::waitFor([&] { return events.count() >= 1; }, 5000));
    ASSERT_EQ(call(QStringLiteral("testCmd"), {KJSVariant(QJsonValue("q"))}, ret), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return events.count() >= 2; }, 5000));
    const QJsonObject audit = events.calls->at(0).at(0).toJson().toObject();
    EXPECT_EQ(audit.value("event").toString(), QStringLiteral("event.zepaigc.testcmderror"));
    // Error 50014 reaches the page as "audit_no_pass". The other code, 40001, is passed on as an
    // error with no content, and the service's own message "no" is not shown.
    EXPECT_EQ(audit.value("content").toString(), QStringLiteral("audit_no_pass"));
    EXPECT_EQ(events.calls->at(1).at(0).toJson().toObject().value("content").toString(), QString());
}

TEST_F(InstructionTest, NoSessionMeansNothingSentAndAFailure)
{
    // Replaces the answer from SetUp before the listener is added, since adding it is what starts
    // the session.
    emu.onJson("POST", "/sdk/get_chat_session", QJsonObject{{"error_code", 500}, {"error_message", "down"}}, 500);
    Recorder events;
    KJSVariant ret;
    ASSERT_EQ(call(QStringLiteral("addTestCmdListener"), {events.callback()}, ret), S_OK);
    // A QPointer turns null when its object is deleted, so it can be polled to see the control
    // end; a plain pointer would be left dangling.
    QPointer<KInstructionManagerControl> control = KYexAigcInstructionManager::instance()->control(doc.get());
    // The session fails: the control ends; a test command then fails and sends nothing.
    ASSERT_TRUE(kyextest::waitFor([&] { return control.isNull(); }, 5000));
    EXPECT_EQ(call(QStringLiteral("testCmd"), {KJSVariant(QJsonValue("q"))}, ret), S_FALSE);
    // Gives a wrongly sent request time to arrive; an empty list checked at once would prove
    // little.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_TRUE(emu.requests(QStringLiteral("/sdk/send_completion_msg")).isEmpty());
}

TEST_F(InstructionTest, PageMethods)
{
    KJSVariant ret;
    KJSCore *core = mralite::GetMRAJSCore();
    const int id = kjscore::boundObject(page, kObject)->classId();
    // Compares the first twelve names together with their order; names that may follow them are
    // left out of this check.
    EXPECT_EQ(core->memberNames(id).mid(0, 12),
              QStringList({"addFileObjectChangedListener", "removeFileObjectChangedListener", "setDocumentInfo",
                           "getCurWindowId", "getFetcherOptions", "applyCmd", "updateInstructionList", "reportInfoC",
                           "testCmd", "addTestCmdListener", "removeTestCmdListener", "instructionCenterClosed"}));
    EXPECT_EQ(core->memberParams(id, QStringLiteral("applyCmd")).value(0).kind, 0x8004);
    EXPECT_EQ(core->memberParams(id, QStringLiteral("addTestCmdListener")).value(0).kind, 13);
    // This member exists for the page but has no implementation, and says so with E_NOTIMPL rather
    // than a silent success.
    EXPECT_EQ(call(QStringLiteral("setDocumentInfo"), {KJSVariant(QJsonObject{})}, ret), E_NOTIMPL);
    EXPECT_EQ(call(QStringLiteral("updateInstructionList"), {}, ret), S_OK);
    EXPECT_EQ(kjscore::retCode(ret), -1);
    ASSERT_EQ(call(QStringLiteral("getCurWindowId"), {}, ret), S_OK);
    // The id is handed to the page as a string, also in the case without a window, where it is "0"
    // and the call still succeeds.
    EXPECT_EQ(kjscore::retData(ret).toString(), QString::number(host->window->windowIdentity()));
    kxApp->setCurrentMainWindow(nullptr);
    ASSERT_EQ(call(QStringLiteral("getCurWindowId"), {}, ret), S_OK);
    EXPECT_EQ(kjscore::retData(ret).toString(), QStringLiteral("0"));
    kxApp->setCurrentMainWindow(host->window.get());
    ASSERT_EQ(call(QStringLiteral("instructionCenterClosed"), {}, ret), S_OK);
    EXPECT_EQ(kjscore::retCode(ret), -1);

    // The options for the page's own requests, the same on every call.
    ASSERT_EQ(call(QStringLiteral("getFetcherOptions"), {}, ret), S_OK);
    const QJsonObject options = kjscore::retData(ret).toObject();
    // The whole object is compared, so an added or lost key fails here too.
    EXPECT_EQ(options,
              (QJsonObject{{"platformInfo", QJsonObject{{"product", "ZEP"}, {"component", "yex"}, {"client_type", "zep-pc"}}},
                           {"commonHeader", QJsonObject{{"X-Device-Id", KMXqInfoCDetail::getHdid3()},
                                                        {"X-Client-Ver", vrx::info::version()}}},
                           {"compositionData", QJsonObject{{"composition_key", "ZEP-AI-COMMON-COMPOSITION"},
                                                           {"composition_ver", "1.0.0"}}},
                           {"auditScene", "zep_pc_yex"}}));
    ASSERT_EQ(call(QStringLiteral("getFetcherOptions"), {}, ret), S_OK);
    EXPECT_EQ(kjscore::retData(ret).toObject(), options);

    // applyCmd opens a text box for the instruction; without arguments it fails.
    EXPECT_EQ(call(QStringLiteral("applyCmd"), {}, ret), E_FAIL);
    // The title comes from base_info.name and the text data from base_info.composition_info.data,
    // whose two entries are counted below.
    const QJsonObject cmd{{"instruction_id", "i1"},
                          {"ButtonType", 7},
                          {"base_info", QJsonObject{{"name", "Summarise"},
                                                    {"composition_info", QJsonObject{{"data", QJsonArray{1, 2}}}}}}};
    ASSERT_EQ(call(QStringLiteral("applyCmd"), {KJSVariant(cmd)}, ret), S_OK);
    EXPECT_EQ(kjscore::retCode(ret), -1);
    IYexAigcBoxController *box = KxYexAigcBoxManager::instance()->box(doc.get(), GenerateText);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->openParams().value("Title").toString(), QStringLiteral("Summarise"));
    // The page's own value 7 is not used. With no text selected the button type becomes 4.
    EXPECT_EQ(box->openParams().value("ButtonType").toInt(), 4);
    EXPECT_EQ(box->openParams().value("TextData").toList().size(), 2);
    KxYexAigcBoxManager::instance()->destroy(doc.get(), GenerateText);

    // The plug-in is run once it has loaded.
    kyexhost::plugins::installPlugin(kGroup, kyextest::tempFolder());
    KYexAigcInstructionManager::instance()->registerJsExtension();
    ASSERT_TRUE(kyextest::waitFor([] { return !kyexhost::plugins::runCalls().isEmpty(); }, 15000));
    EXPECT_EQ(kyexhost::plugins::runCalls().first().first, kGroup);
    // "ZepAIGC" is offered to the instruction centre's browsers only.
    EXPECT_EQ(kjscore::requestObject(QStringLiteral("YexAiPage"), kObject, {301, 0}), E_NOINTERFACE);
}

TEST_F(InstructionTest, ApplyCmdButtonTypeFollowsTheSelectedText)
{
    // Shape 3 holds real text, shape 4 nothing but white space. Both are otherwise alike, so the
    // text alone can make the difference.
    auto d = host->open(QStringLiteral("S"), QString(),
                        QJsonArray{QJsonObject{{"id", 3}, {"kind", 17}, {"width", 200}, {"height", 40}, {"text", "Hello"}},
                                   QJsonObject{{"id", 4}, {"kind", 17}, {"width", 200}, {"height", 40}, {"text", " \n "}}});
    host->activate(d.get());
    // No selection gives 4, shape 4 with its blank text gives 4 as well, and shape 3 with "Hello"
    // gives 3.
    const struct
    {
        QVector<uint32_t> shapes;
        int buttonType;
    } cases[] = {{{}, 4}, {{4}, 4}, {{3}, 3}};
    for (const auto &c : cases) {
        // Clears what the round before selected, which the empty case relies on. The last
        // presentation is the one opened in this test; the one from SetUp comes before it.
        KYexSelectionControl::clearSelection(host->presentations.last().get());
        if (!c.shapes.isEmpty())
            ASSERT_TRUE(KYexSelectionControl::selectShapes(host->presentations.last().get(), c.shapes));
        KJSVariant ret;
        ASSERT_EQ(call(QStringLiteral("applyCmd"), {KJSVariant(QJsonObject{{"ButtonType", 7}})}, ret), S_OK);
        IYexAigcBoxController *box = KxYexAigcBoxManager::instance()->box(d.get(), GenerateText);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->openParams().value("ButtonType").toInt(), c.buttonType);
        // Without this the next round could find the old box, with the button type of the round
        // before.
        KxYexAigcBoxManager::instance()->destroy(d.get(), GenerateText);
    }
}

TEST_F(InstructionTest, ReportInfoCPostsTheFieldsInOrderWithThePageWinning)
{
    // The defaults are "comp" and "file_id"; fields from the page are added and win where the
    // names match, and the number 3 is sent as "3". With no active document "file_id" is empty but
    // still present.
    const struct
    {
        QJsonObject info;
        bool withDocument;
        QHash<QString, QString> fields;
    } cases[] = {
        {QJsonObject{{"k", "v"}, {"n", 3}}, true, {{"comp", "zep"}, {"file_id", "DOC"}, {"k", "v"}, {"n", "3"}}},
        {QJsonObject{{"comp", "page"}, {"file_id", "f"}}, true, {{"comp", "page"}, {"file_id", "f"}}},
        {QJsonObject{}, false, {{"comp", "zep"}, {"file_id", ""}}},
    };
    for (const auto &c : cases) {
        // Each round starts with an empty record, as all of them post under the same event name
        // and expect exactly one event.
        kmxqinfoc::control::reset();
        // Passing nullptr leaves no subwindow active, which is how the case without a document is
        // made.
        host->window->getMdiArea()->setActiveSubWindow(c.withDocument ? host->window->getMdiArea()->subWindowList().value(0)
                                                                       : nullptr);
        KJSVariant ret;
        ASSERT_EQ(call(QStringLiteral("reportInfoC"), {KJSVariant(QJsonValue("ic_ev")), KJSVariant(c.info)}, ret), S_OK);
        EXPECT_EQ(kjscore::retCode(ret), -1);
        const auto events = kmxqinfoc::control::eventsNamed(QStringLiteral("ic_ev"));
        ASSERT_EQ(events.size(), 1);
        QHash<QString, QString> expected = c.fields;
        // "DOC" is a marker in the table: the real id is known only once the document is open, so
        // it is filled in here.
        if (expected.value("file_id") == QLatin1String("DOC"))
            expected["file_id"] = kyexpanels::documentId(doc.get());
        EXPECT_EQ(events[0].fields, expected);
        EXPECT_EQ(events[0].probability, 1);
        EXPECT_TRUE(events[0].immediately);
    }
    // Without the host's data collection nothing is posted, still a success.
    kmxqinfoc::control::reset();
    // Comes after reset(), so the empty event list below speaks for the call made while the
    // collection is absent.
    kmxqinfoc::control::setAbsent(true);
    KJSVariant ret;
    EXPECT_EQ(call(QStringLiteral("reportInfoC"), {KJSVariant(QJsonValue("ic_ev")), KJSVariant(QJsonObject{})}, ret), S_OK);
    EXPECT_TRUE(kmxqinfoc::control::events().isEmpty());
}

// Needs a process of its own: the manager is a single instance, and in this one an InstructionTest
// may already have requested an object and so set up the event state that has to be missing.
TEST(InstructionChild, RemoveBeforeAnyObject)
{
    QProcess child;
    child.start(kyextest::testBinary(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                         QStringLiteral("--gtest_filter=InstructionChild.DISABLED_remove")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

// Does not use the fixture, because its SetUp requests the object. Neither registration nor
// request happens here, so removing and adding a listener both have to fail with S_FALSE instead
// of using a null pointer.
TEST(InstructionChild, DISABLED_remove)
{
    KJSVariant ret;
    EXPECT_EQ(KYexAigcInstructionManager::instance()->removeTestCmdListener({1, 0}, {}, ret), S_FALSE);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("m_jsApiEvent is null"));
    Recorder r;
    EXPECT_EQ(KYexAigcInstructionManager::instance()->addTestCmdListener({1, 0}, {r.callback()}, ret), S_FALSE);
}

// A page of the centre's browsers group that is not the program's own page
// gets a clear error from every member; nothing is posted or applied.
TEST_F(InstructionTest, APageThatIsNotTheProgramsGetsNothing)
{
    // Same group but another context. The object itself is handed out; the refusal comes with each
    // call, judged by the address of the frame.
    const JSContextEnv stranger{301, 0};
    ASSERT_EQ(kjscore::requestObject(kGroup, kObject, stranger), S_OK);
    kjscore::setFrameUrl(stranger, QStringLiteral("https://other.example/centre.html"));
    kmxqinfoc::control::reset();
    // Takes the names from the registered class instead of a fixed list, so a member added later
    // is covered too. The contains check guards against an empty list, with which the loop would
    // pass without testing anything.
    const QStringList members = mralite::GetMRAJSCore()->memberNames(kjscore::boundObject(stranger, kObject)->classId());
    EXPECT_TRUE(members.contains(QStringLiteral("reportInfoC")));
    for (const QString &member : members) {
        KJSVariant ret;
        // Every member gets the same two arguments, whether or not they fit it. The identical
        // message shows that the page is checked before the arguments are.
        EXPECT_EQ(kjscore::call(stranger, kObject, member,
                                {KJSVariant(QJsonValue("e")), KJSVariant(QJsonObject{{"instruction_id", "1"}})}, ret),
                  E_FAIL)
            << member.toStdString();
        EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("this page may not use ZepAIGC")) << member.toStdString();
    }
    EXPECT_TRUE(kmxqinfoc::control::eventsNamed(QStringLiteral("e")).isEmpty());
    // Removes the address given to the second page; the calls below use the fixture's own page, so
    // their failures come from the arguments.
    kjscore::setFrameUrl(stranger, QString());
    // The centre's own page with an argument of another type.
    KJSVariant ret;
    EXPECT_EQ(call(QStringLiteral("reportInfoC"), {KJSVariant(QJsonValue("e")), KJSVariant(QJsonValue("info"))}, ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("\"info\" must be an object"));
    EXPECT_EQ(call(QStringLiteral("applyCmd"), {}, ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("the call's arguments did not arrive"));
    // The record was last reset before the loop, so this also shows that the call with the wrong
    // argument type posted nothing.
    EXPECT_TRUE(kmxqinfoc::control::eventsNamed(QStringLiteral("e")).isEmpty());
}

#include "tst_instruction.moc"
