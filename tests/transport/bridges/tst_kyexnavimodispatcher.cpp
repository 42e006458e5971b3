// The service plug-in dispatcher, against the stand-in library loaded from
// the plug-in's folder: requests, results routed by dispatch id on the GUI
// thread, and pending entries that end.
#include "transport/bridges/kyexnavimodispatcher.h"

#include "kyexnavimoservice/kyexnavimoservicecontrol.h"
#include "kyextestutil.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kpluginmanagercontrol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QObject>
#include <QProcess>
#include <QThread>

#include <memory>

namespace {
// Anything but a JSON object gives an empty object, so a bad request fails in the comparisons on
// its fields and not here.
QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Produces the bytes of a result as the library would hand them to the callback.
QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The method item and its params (sent as JSON text) of the last asynchronous request.
QPair<QString, QJsonObject> lastAsync()
{
    // The newest request comes last. If nothing was sent, an empty pair is returned, which no
    // expected method name matches.
    const auto requests = kyexnavimoservice::asyncRequests();
    if (requests.isEmpty())
        return {};
    const QJsonObject item = parse(requests.last()).value("methods").toArray().at(0).toObject();
    // params has to be text. With a nested object toString() would be empty and the returned
    // params would be empty too.
    EXPECT_TRUE(item.value("params").isString());
    return {item.value("method").toString(), parse(item.value("params").toString())};
}
} // namespace

// Stands in for the object that waits for results. The dispatcher is given the slot by its name,
// "onResult", so the class needs Q_OBJECT, and being declared in a source file it needs the moc
// file included at the end. Deliveries are stored in the order they arrive.
class ResultReceiver : public QObject
{
    Q_OBJECT
public:
    struct Got
    {
        QString id;
        QJsonObject result;
        // Recorded at the moment of delivery, as it cannot be found out afterwards.
        bool onGuiThread = false;
    };
    QList<Got> got;

public slots:
    // Name and parameter types are part of the contract: a slot looked up by name is matched at
    // run time, so a changed signature would still compile but receive nothing.
    void onResult(const QString &id, const QJsonObject &result)
    {
        // The GUI thread is taken to be the one the application object lives in.
        got.append({id, result, QThread::currentThread() == QCoreApplication::instance()->thread()});
    }
};

// Each test gets its own dispatcher, but the pending entries and their timeout are static and
// shared by all dispatchers. A test that changes the timeout relies on TearDown() to set it back.
class KYexNavimoDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the dispatcher is built, so that its start is counted from zero.
        kyexnavimoservice::reset();
        kyexhost::plugins::installPlugin("kyexnavimo", QCoreApplication::applicationDirPath());
        dispatcher = std::make_shared<KYexNavimoDispatcher>(nullptr);
    }
    void TearDown() override
    {
        dispatcher.reset();
        // 600000 ms. Without this the 150 ms of PendingEntriesExpire would also end the entries of
        // later tests.
        KYexNavimoDispatcher::setPendingResultTimeout(10 * 60 * 1000);
    }

    // Starts a generation whose results go to the receiver. The dispatcher makes up the id and
    // hands it back twice, through the reference and as return value; both must agree. The
    // arguments are the ones DefaultGenerationRequest checks in the request.
    QString startDefault(ResultReceiver *receiver)
    {
        QString id;
        const QString returned = dispatcher->generateDefaultPPTFromOutline(
            id, QJsonObject{{"title", "T"}}, QJsonArray{"a"}, "https://x/f.pptx", 2, true, false, true, receiver,
            "onResult");
        EXPECT_EQ(returned, id);
        return id;
    }

    // Lets the library call the dispatcher's callback, on request from another thread. A failed
    // ASSERT here leaves only this function; the test itself goes on.
    static void fire(const QJsonObject &result, bool onThread = false)
    {
        kyexnavimoservice::Result r;
        r.text = json(result);
        ASSERT_TRUE(onThread ? kyexnavimoservice::fireResultOnThread(r) : kyexnavimoservice::fireResult(r));
    }

    std::shared_ptr<KYexNavimoDispatcher> dispatcher;
};

TEST_F(KYexNavimoDispatcherTest, BeginAndEndCountOverTwoDispatchers)
{
    // The fixture's dispatcher would be counted too, so it is dropped first and the counters are
    // cleared after it has ended.
    dispatcher.reset();
    kyexnavimoservice::reset();
    int owner = 0;
    auto first = std::make_shared<KYexNavimoDispatcher>(reinterpret_cast<IKApplication *>(&owner));
    auto second = std::make_shared<KYexNavimoDispatcher>(reinterpret_cast<IKApplication *>(&owner));
    // Begin runs for each dispatcher, but End only when the last one is gone: two begins are
    // matched by a single end.
    EXPECT_EQ(kyexnavimoservice::beginCount(), 2);
    EXPECT_EQ(kyexnavimoservice::lastOwner(), &owner);
    EXPECT_TRUE(kyexnavimoservice::hasCallback());
    first.reset();
    EXPECT_EQ(kyexnavimoservice::endCount(), 0);
    second.reset();
    EXPECT_EQ(kyexnavimoservice::endCount(), 1);
}

TEST_F(KYexNavimoDispatcherTest, DefaultGenerationRequest)
{
    ResultReceiver receiver;
    const QString id = startDefault(&receiver);
    EXPECT_FALSE(id.isEmpty());
    // The entry exists as soon as the call returns, so a result that comes at once already finds
    // its receiver.
    EXPECT_TRUE(KYexNavimoDispatcher::pendingDispatchIds().contains(id));
    const auto sent = lastAsync();
    EXPECT_EQ(sent.first, "GenerateDefaultPPTFromOutline");
    // The whole object is compared, so an added key fails as well. The dispatchId sent is the id
    // returned to the caller, which is how a result finds its way back.
    EXPECT_EQ(sent.second, (QJsonObject{{"fileUrl", "https://x/f.pptx"},
                                        {"outline", QJsonObject{{"title", "T"}}},
                                        {"attachment", QJsonArray{"a"}},
                                        {"slideIndex", 2},
                                        {"dispatchId", id},
                                        {"needThumbnail", true},
                                        {"isSingleSlidePPTX", false},
                                        {"needAnimation", true}}));
}

TEST_F(KYexNavimoDispatcherTest, FigmaRequestCarriesExtraAndUserSlideInfoOnlyForServiceWithoutThumbnail)
{
    // Sent as figmaCreateRequestInfo. It is separate from the extra object passed with the call,
    // which goes out as extraObj.
    dispatcher->setExtra({{"requestId", "r1"}});
    ResultReceiver receiver;
    struct Case
    {
        bool isService;
        bool needThumbnail;
        bool hasUserSlideInfo;
    };
    // userSlideInfo is sent for a service without thumbnail. Asking for the thumbnail, or not
    // being a service, leaves it out, although the call passes the same object in all three cases.
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        QString id;
        dispatcher->generateFigmaPPTFromOutline(id, "Title", QJsonArray{1}, QJsonArray(), "fig9", 1234567890123ull,
                                                3, true, c.needThumbnail, false, false, 2, c.isService,
                                                {{"u", 1}}, {{"e", 2}}, "/t.pptx", "style", &receiver, "onResult");
        const auto sent = lastAsync();
        EXPECT_EQ(sent.first, "GenerateFigmaPPTFromOutline");
        // The 64-bit handle travels as text, so it does not go through a JSON double, which is
        // exact only up to 2^53.
        EXPECT_EQ(sent.second.value("handle").toString(), "1234567890123");
        EXPECT_EQ(sent.second.value("figmaid").toString(), "fig9");
        EXPECT_EQ(sent.second.value("standardTempatePath").toString(), "/t.pptx");
        EXPECT_EQ(sent.second.value("figmaCreateRequestInfo").toObject(), (QJsonObject{{"requestId", "r1"}}));
        EXPECT_EQ(sent.second.value("extraObj").toObject(), (QJsonObject{{"e", 2}}));
        EXPECT_EQ(sent.second.value("dispatchId").toString(), id);
        EXPECT_EQ(sent.second.contains("userSlideInfo"), c.hasUserSlideInfo);
    }
}

TEST_F(KYexNavimoDispatcherTest, FigmaRequestCarriesTheSignInIdOnlyWhenSignedIn)
{
    ResultReceiver receiver;
    // Repeats the same request, so that the account state is the only thing that changes between
    // the checks.
    auto send = [&] {
        QString id;
        dispatcher->generateFigmaPPTFromOutline(id, "T", {}, {}, "f", 1, 0, false, false, false, false, 0, false,
                                                {}, {}, QString(), QString(), &receiver, "onResult");
        return lastAsync().second;
    };
    EXPECT_FALSE(send().contains("zepSid"));
    KAccountRecord record;
    record.zepSid = "sid-42";
    record.loginState = 1;
    kaccountsdk::control::setRecord(record);
    EXPECT_EQ(send().value("zepSid").toString(), "sid-42");
    // The record set above still has its id, but without an available account the key must be left
    // out.
    kaccountsdk::control::setAccountAvailable(false);
    EXPECT_FALSE(send().contains("zepSid"));
}

TEST_F(KYexNavimoDispatcherTest, ProgressUntilFinishThenDropped)
{
    ResultReceiver receiver;
    const QString id = startDefault(&receiver);
    // isFinish false marks progress: the result is delivered and the entry stays. The receiver
    // gets the inner "result" object without the dispatchId around it.
    fire({{"dispatchId", id}, {"result", QJsonObject{{"isFinish", false}, {"progress", 10}}}});
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.got.size() == 1; }));
    EXPECT_EQ(receiver.got[0].id, id);
    EXPECT_EQ(receiver.got[0].result, (QJsonObject{{"isFinish", false}, {"progress", 10}}));
    EXPECT_TRUE(KYexNavimoDispatcher::pendingDispatchIds().contains(id));

    // isFinish true delivers one last time and then removes the entry.
    fire({{"dispatchId", id}, {"result", QJsonObject{{"isFinish", true}, {"file_url", "/f"}}}});
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.got.size() == 2; }));
    EXPECT_EQ(receiver.got[1].result.value("file_url").toString(), "/f");
    EXPECT_FALSE(KYexNavimoDispatcher::pendingDispatchIds().contains(id));

    // The same id once more, now without an entry. The test waits until the event loop is idle
    // before counting, because a wrong delivery could still be queued.
    fire({{"dispatchId", id}, {"result", QJsonObject{{"isFinish", true}}}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(receiver.got.size(), 2);
}

// The library calls back from another thread while receivers expect the GUI thread. Only step 4 is
// marked as finished; an earlier mark would end the entry and drop the steps after it.
TEST_F(KYexNavimoDispatcherTest, ResultsFromAnotherThreadReachTheGuiThreadInOrder)
{
    ResultReceiver receiver;
    const QString id = startDefault(&receiver);
    for (int i = 0; i < 5; ++i)
        fire({{"dispatchId", id}, {"result", QJsonObject{{"isFinish", i == 4}, {"step", i}}}}, true);
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.got.size() == 5; }));
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(receiver.got[i].onGuiThread);
        EXPECT_EQ(receiver.got[i].result.value("step").toInt(), i);
    }
}

TEST_F(KYexNavimoDispatcherTest, MalformedAndUnknownResultsAreDropped)
{
    ResultReceiver receiver;
    const QString id = startDefault(&receiver);
    kyexnavimoservice::Result r;
    r.nullEnvelope = true;
    // The callback has to cope with a null envelope and return normally.
    EXPECT_TRUE(kyexnavimoservice::fireResult(r));
    r = {};
    r.text = "not json";
    kyexnavimoservice::fireResult(r);
    // Valid JSON, but an array and not an object, so there is no dispatchId to read.
    r.text = "[1,2]";
    kyexnavimoservice::fireResult(r);
    // Well formed and finished, but for an id nobody waits for. It must not end the pending entry
    // either.
    fire({{"dispatchId", "someone-else"}, {"result", QJsonObject{{"isFinish", true}}}});
    // A task id that is not pending falls back to the dispatch id of the result.
    r = {};
    r.hasTaskId = true;
    r.taskId = 77;
    r.hasExtra = true;
    // The envelope's extra is not mixed into the result: the comparison at the end finds only
    // isFinish and n.
    r.extra = R"({"k":"v"})";
    r.text = json({{"dispatchId", id}, {"result", QJsonObject{{"isFinish", true}, {"n", 1}}}});
    kyexnavimoservice::fireResult(r);
    // The good result was fired last. Once it has arrived and the loop is idle, a size of 1 shows
    // that none of the earlier ones got through.
    ASSERT_TRUE(kyextest::waitFor([&] { return !receiver.got.isEmpty(); }));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    ASSERT_EQ(receiver.got.size(), 1);
    EXPECT_EQ(receiver.got[0].id, id);
    EXPECT_EQ(receiver.got[0].result, (QJsonObject{{"isFinish", true}, {"n", 1}}));
}

TEST_F(KYexNavimoDispatcherTest, DeletedReceiverIsSkippedAndItsEntryEnds)
{
    auto receiver = std::make_unique<ResultReceiver>();
    const QString id = startDefault(receiver.get());
    // The receiver goes away while its request is pending. Nobody is left to record a delivery, so
    // the test watches the entry disappear instead.
    receiver.reset();
    fire({{"dispatchId", id}, {"result", QJsonObject{{"isFinish", true}}}}, true);
    ASSERT_TRUE(kyextest::waitFor([&] { return !KYexNavimoDispatcher::pendingDispatchIds().contains(id); }));
}

TEST_F(KYexNavimoDispatcherTest, PendingEntriesExpire)
{
    // Set before the request is started, so that its entry is covered by the short timeout.
    KYexNavimoDispatcher::setPendingResultTimeout(150);
    ResultReceiver receiver;
    const QString quiet = startDefault(&receiver);
    // No result is fired: the delivery comes from the expiry alone. The wait of 15 seconds is far
    // above the 150 ms to allow for a slow machine.
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.got.size() == 1; }, 15000));
    EXPECT_EQ(receiver.got[0].id, quiet);
    // Expiry reaches the receiver through the same slot and with isFinish true, so a caller that
    // waits for the end needs no separate path; isTimeout tells the two apart.
    EXPECT_EQ(receiver.got[0].result, (QJsonObject{{"isFinish", true}, {"isTimeout", true}}));
    EXPECT_FALSE(KYexNavimoDispatcher::pendingDispatchIds().contains(quiet));
}

TEST_F(KYexNavimoDispatcherTest, SynchronousCallsAndLayoutRequests)
{
    // The synchronous call returns the library's answer as unparsed text.
    kyexnavimoservice::setSyncAnswer("updateTargetSlideColor", R"({"result":true,"colored":3})");
    EXPECT_EQ(dispatcher->updateTargetSlideColor(42, 1, {{"c", "#fff"}}), R"({"result":true,"colored":3})");
    const QJsonObject item = parse(kyexnavimoservice::syncRequests().last()).value("methods").toArray().at(0).toObject();
    EXPECT_EQ(item.value("method").toString(), "updateTargetSlideColor");
    EXPECT_EQ(parse(item.value("params").toString()),
              (QJsonObject{{"handle", "42"}, {"index", 1}, {"extra", QJsonObject{{"c", "#fff"}}}}));

    // A size of zero or less means there is no answer to fetch, and the result is empty text.
    for (const int size : {0, -1}) {
        kyexnavimoservice::setBufferSizeAnswer(size);
        EXPECT_TRUE(dispatcher->updateTargetSlideColor(42, 1, {}).isEmpty());
    }

    // The size answer is still -1 from the loop above, and the request goes out all the same:
    // asynchronous calls do not depend on it. Nothing is returned directly.
    EXPECT_TRUE(dispatcher->convertLayoutAndSlide("s1", 2, {{"x", 1}}, "f", 9, true, "r", false, true).isEmpty());
    auto sent = lastAsync();
    EXPECT_EQ(sent.first, "ConvertLayoutAndSlide");
    EXPECT_EQ(sent.second, (QJsonObject{{"slideId", "s1"}, {"slideIndex", 2}, {"extra", QJsonObject{{"x", 1}}},
                                        {"figmaId", "f"}, {"handle", "9"}, {"needHideShape", true},
                                        {"reporterText", "r"}, {"isEnglishOutline", false},
                                        {"needExportPng", true}}));
    EXPECT_TRUE(dispatcher->replaceLayoutAndSlide("s1", 2, {}, "f", 9, false, "r", false, false).isEmpty());
    EXPECT_EQ(lastAsync().first, "ReplaceLayoutAndSlide");
    // Names the task by its dispatch id alone; the id need not belong to a pending entry for the
    // request to be sent.
    dispatcher->stopDispatchTask("d1");
    sent = lastAsync();
    EXPECT_EQ(sent.first, "StopDispatchTask");
    EXPECT_EQ(sent.second, (QJsonObject{{"dispatchId", "d1"}}));
}

TEST(KYexNavimoDispatcherChild, WithoutLibrary)
{
    // Runs only in the process started by the test below. No plug-in is installed here, so the
    // dispatcher finds no library.
    if (qgetenv("KYEX_BRIDGES_CHILD") != "navimo")
        GTEST_SKIP() << "runs only as a child process";
    KYexNavimoDispatcher dispatcher(nullptr);
    ResultReceiver receiver;
    QString id;
    const QString returned = dispatcher.generateDefaultPPTFromOutline(id, {}, {}, QString(), 0, false, false,
                                                                      false, &receiver, "onResult");
    // The caller gets an id even though nothing can be sent, because the failure is reported under
    // that id.
    EXPECT_FALSE(returned.isEmpty());
    EXPECT_EQ(returned, id);
    // The failure comes through the slot like a normal result, finished and with an error text, so
    // a caller does not wait for the timeout.
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.got.size() == 1; }));
    EXPECT_EQ(receiver.got[0].id, id);
    EXPECT_TRUE(receiver.got[0].result.value("isFinish").toBool());
    EXPECT_FALSE(receiver.got[0].result.value("errorMsg").toString().isEmpty());
    // The entry is already gone, so no second, expired result can follow.
    EXPECT_TRUE(KYexNavimoDispatcher::pendingDispatchIds().isEmpty());
    EXPECT_TRUE(dispatcher.updateTargetSlideColor(1, 1, {}).isEmpty());
    EXPECT_EQ(kyexnavimoservice::beginCount(), 0);
}

TEST(KYexNavimoDispatcherLoading, MissingLibraryAnswersAtOnceInAChildProcess)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The value WithoutLibrary checks for; with any other the child would skip the test.
    env.insert("KYEX_BRIDGES_CHILD", "navimo");
    child.setProcessEnvironment(env);
    child.start(kyextest::testBinary(), {"--gtest_filter=KYexNavimoDispatcherChild.WithoutLibrary"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // A skipped test also exits with 0, so the summary line has to show that one test really
    // passed.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

#include "tst_kyexnavimodispatcher.moc"
