// The bridge to the presentation-AI service library, against the stand-in
// library loaded from the plug-in's folder.
#include "transport/bridges/kaiyexdispatcher.h"

#include "kaiyexservice/kaiyexservicecontrol.h"
#include "kyextestutil.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexslidefile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace kaiyexdispatcher;

namespace {
// Passed to each log lookup below, so an expected message also has to be logged under this tag to
// be found.
const QString kTag = QStringLiteral("kyexnavimobase");

// Text that is not JSON, or whose top level is an array, gives an empty object and no error. A
// malformed request therefore shows up as missing fields in the comparisons made on the result.
QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// QJsonObject keeps its keys sorted, so equal objects give equal text whatever order they were
// built in. nestedAnswer() uses this to store an object as a string value inside another one.
QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The inner apis object of the last "Dispatch" request, and its method item.
struct SentRequest
{
    // Holds method, method_type and slide_index, with params still as text.
    QJsonObject item;  // methods[0]
    // What stands here depends on the request: {"apis":[...]} for those routed through the
    // dispatch service, the bare arguments (width, height, slideRange) for the image requests.
    QJsonObject inner; // the params text parsed
};

// Reads the newest request the library recorded and unwraps it in two steps, since params is JSON
// text inside JSON. With no recorded call both members stay empty, so a comparison in the test
// fails instead of last() being called on an empty list.
SentRequest lastSent()
{
    const auto calls = kaiyexservice::callsOf(QStringLiteral("Dispatch"));
    SentRequest sent;
    if (calls.isEmpty())
        return sent;
    const QJsonObject root = parse(calls.last().request);
    const QJsonArray methods = root.value("methods").toArray();
    // EXPECT and not ASSERT: the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_EQ(methods.size(), 1);
    sent.item = methods.at(0).toObject();
    // toString() on a params value that is an object would give an empty string and leave inner
    // empty without a word, so the type is checked on its own.
    EXPECT_TRUE(sent.item.value("params").isString());
    sent.inner = parse(sent.item.value("params").toString());
    return sent;
}

// A three-level answer of a "DispatchService" request: the outer answer, the
// element of the outer name whose data is JSON text, its "data" array whose
// element of the request's name holds the result as JSON text.
QString nestedAnswer(const QString &outer, const QString &name, const QJsonObject &result, bool innerOk = true)
{
    // The element "other" comes first on purpose: a reader that takes the first element instead of
    // matching the name would return {"x":1}.
    const QJsonObject inner{
        {"result", innerOk},
        {"data", QJsonArray{QJsonObject{{"method", "other"}, {"result", "{\"x\":1}"}},
                            QJsonObject{{"method", name}, {"result", compact(result)}}}}};
    // The number 42 is an element that is not an object, which the readers have to step over
    // before they reach the outer name. The data goes in as text, so the result ends up as text
    // within text. The handle 7 is what ExecSendsAndParses later expects in its record.
    const QJsonObject answer{
        {"result", true},
        {"msg", ""},
        {"handle", 7},
        {"methodsResult", QJsonArray{42, QJsonObject{{"method", outer}, {"data", compact(inner)}}}}};
    return compact(answer);
}

// Gives each test an empty call record and a plug-in whose folder is that of the test binary.
// Tests that need the library to be absent use plain TEST instead, because this set-up would make
// it available to them.
class KaiYexDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counts and recorded calls outlive a single test, and the tests compare them with
        // exact numbers.
        kaiyexservice::reset();
        // Has to come before a test builds its dispatcher, which finds the library through the
        // folder registered here.
        kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath(),
                                         {{"version", "1.0"}});
    }
};
} // namespace

TEST(KaiYexRequests, BuildersWriteCompactJsonWithParamsAsText)
{
    // The keys appear in sorted order ("data" before "method") because QJsonObject writes them so,
    // not in the order of the arguments.
    EXPECT_EQ(buildApisRequest(QStringLiteral("m"), QJsonObject{{"a", 1}}),
              R"({"apis":[{"data":{"a":1},"method":"m"}]})");
    // An item without data is written with an empty object; the key is not left out.
    EXPECT_EQ(buildApisRequest(QList<ApiItem>{{"one", {}}, {"two", {{"b", true}}}}),
              R"({"apis":[{"data":{},"method":"one"},{"data":{"b":true},"method":"two"}]})");
    // The quotes inside params are escaped because the value is a JSON string. The arguments 2 and
    // 5 end up as method_type and slide_index.
    const QString methods = buildMethodsRequest(MethodsRequest("DispatchService", 2, 5, R"({"apis":[]})"));
    EXPECT_EQ(methods, R"({"methods":[{"method":"DispatchService","method_type":2,"params":"{\"apis\":[]}","slide_index":5}]})");
}

TEST(KaiYexAnswers, ParseHandleResult)
{
    // The handle is larger than 32 bits can hold, so reading it as an int would lose it.
    const DispatchResult r = parseHandleResult(R"({"result":true,"msg":"ok","handle":123456789012})");
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.msg, "ok");
    EXPECT_EQ(r.handle, 123456789012ull);
    // A handle may also arrive as text. Text that is not a number gives 0, the value exec()
    // refuses as a null handle.
    EXPECT_EQ(parseHandleResult(R"({"handle":"77"})").handle, 77u);
    EXPECT_EQ(parseHandleResult(R"({"handle":"x"})").handle, 0u);
    // A missing "result" counts as failure, even with a handle present.
    EXPECT_FALSE(parseHandleResult(R"({"handle":1})").result);
    // Input that does not parse leaves the record's text empty, so the raw input is not found
    // there.
    const DispatchResult bad = parseHandleResult("not json");
    EXPECT_FALSE(bad.result);
    EXPECT_TRUE(bad.text.isEmpty());
    EXPECT_EQ(bad.handle, 0u);
}

TEST(KaiYexAnswers, NestedReaders)
{
    const QJsonObject want{{"slideIndex", 3}};
    // Both spellings of the outer name are found, ignoring case.
    for (const QString outer : {QStringLiteral("DispatchService"), QStringLiteral("dispatchService")}) {
        const DispatchResult r = parseHandleResult(nestedAnswer(outer, "findTargetSlideBySlideType", want));
        // Goes through all three levels: the outer element by name, its data parsed from text,
        // then the inner element by name and its result parsed from text.
        EXPECT_EQ(dispatchServiceResultData(r, "findTargetSlideBySlideType"), want);
        // The inner name is matched without regard to case as well.
        EXPECT_EQ(dispatchServiceResultData(r, "FINDTARGETSLIDEBYSLIDETYPE"), want);
        // A name that is not in the data array gives an empty object, the same as a broken answer
        // does.
        EXPECT_TRUE(dispatchServiceResultData(r, "missing").isEmpty());
        // methodResultData() stops one level earlier and returns the outer element's data, so the
        // "result" read here is the inner success flag.
        EXPECT_EQ(methodResultData(r, "dispatchservice").value("result").toBool(), true);
    }
    struct Case
    {
        const char *what;
        QString answer;
    };
    // The answers break off at different levels: a flag, the outer data, the methodsResult array,
    // the innermost text. In the first one the wanted result is complete and only the inner flag
    // is false, so the flag alone has to empty the outcome.
    const std::vector<Case> empties = {
        {"inner result false", nestedAnswer("DispatchService", "n", want, false)},
        {"outer result false", R"({"result":false,"methodsResult":[{"method":"DispatchService","data":"{}"}]})"},
        {"outer data not JSON", R"({"result":true,"methodsResult":[{"method":"DispatchService","data":"{oops"}]})"},
        {"no methodsResult", R"({"result":true})"},
        {"innermost not JSON",
         compact(QJsonObject{{"result", true},
                             {"methodsResult", QJsonArray{QJsonObject{
                                                   {"method", "DispatchService"},
                                                   {"data", compact(QJsonObject{
                                                                {"result", true},
                                                                {"data", QJsonArray{QJsonObject{{"method", "n"},
                                                                                                {"result", "[oops"}}}}})}}}}})},
    };
    for (const Case &c : empties) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(dispatchServiceResultData(parseHandleResult(c.answer), "n").isEmpty());
    }
    // A record whose result is false is not looked into.
    DispatchResult r = parseHandleResult(nestedAnswer("DispatchService", "n", want));
    // Changed after parsing, while the rest of the record still comes from a good answer: the
    // reader has to go by this field.
    r.result = false;
    EXPECT_TRUE(methodResultData(r, "DispatchService").isEmpty());
}

// The library is begun once for the first instance and ended when the last one goes. The second
// instance passes a null application, which must neither start the library again nor replace the
// pointer given first.
TEST_F(KaiYexDispatcherTest, BeginAndEndCountAcrossInstances)
{
    // Only its address matters, as a recognisable non-null application pointer.
    int app = 0;
    {
        auto first = std::make_shared<KaiYexDispatcher>(reinterpret_cast<IKApplication *>(&app));
        {
            auto second = std::make_shared<KaiYexDispatcher>(nullptr);
            // Two dispatchers are alive here, yet there was one start, and it carried the
            // application.
            EXPECT_EQ(kaiyexservice::beginWithAppCount(), 1);
            EXPECT_EQ(kaiyexservice::lastApp(), &app);
            EXPECT_EQ(kaiyexservice::beginCount(), 1);
        }
        // The second instance is gone but the first still uses the library, so it must not be
        // ended yet.
        EXPECT_EQ(kaiyexservice::endCount(), 0);
    }
    EXPECT_EQ(kaiyexservice::endCount(), 1);
}

// Follows one call from the typed method to the parsed record: the request is built, the library
// is asked for a buffer size, the answer is written and then parsed.
TEST_F(KaiYexDispatcherTest, ExecSendsAndParses)
{
    KaiYexDispatcher dispatcher(nullptr);
    const QJsonObject want{{"schemeColor", QJsonArray{"#112233"}}, {"backgroundType", 2}};
    // Registered under the inner method name, although the outer method of the request is
    // "DispatchService".
    kaiyexservice::setDispatchAnswer("getMasterSchemeColors",
                                     nestedAnswer("DispatchService", "getMasterSchemeColors", want));
    const DispatchResult r = dispatcher.getMasterSchemeColors(9);
    EXPECT_TRUE(r.result);
    // The 7 comes from the answer, while the call below was made with 9: the record's handle is
    // the one the library returned, not an echo of the argument.
    EXPECT_EQ(r.handle, 7u);
    EXPECT_EQ(dispatchServiceResultData(r, "getMasterSchemeColors"), want);

    const auto sizes = kaiyexservice::callsOf("GetBufferSizeForDispatch");
    const auto dispatches = kaiyexservice::callsOf("Dispatch");
    // ASSERT, because the elements are accessed by index below.
    ASSERT_EQ(sizes.size(), 1);
    ASSERT_EQ(dispatches.size(), 1);
    EXPECT_EQ(dispatches[0].handle, 9u);
    EXPECT_EQ(dispatches[0].second, "");
    // The buffer is counted in UTF-8 bytes, not QString characters, and is one byte larger than
    // the answer: an answer of 200 bytes gets 201.
    EXPECT_EQ(dispatches[0].bufferSize, quint64(r.text.toUtf8().size() + 1));
    const SentRequest sent = lastSent();
    EXPECT_EQ(sent.item.value("method").toString(), "DispatchService");
    // The default of -1 tells a missing key from a real 0; with the plain toInt() both would pass.
    EXPECT_EQ(sent.item.value("method_type").toInt(-1), 0);
    EXPECT_EQ(sent.item.value("slide_index").toInt(-1), 0);
    EXPECT_EQ(sent.inner, (QJsonObject{{"apis", QJsonArray{QJsonObject{{"method", "getMasterSchemeColors"},
                                                                     {"data", QJsonObject()}}}}}));
}

// Each typed method is called and then the request it produced is read back. Whole objects are
// compared where possible, so a superfluous key fails as much as a missing one.
TEST_F(KaiYexDispatcherTest, TypedRequestsSendTheirShapes)
{
    KaiYexDispatcher d(nullptr);
    // The data object of the first apis element, where methods routed through the dispatch service
    // put their arguments.
    auto apisData = [](const SentRequest &s) {
        return s.inner.value("apis").toArray().at(0).toObject().value("data").toObject();
    };

    // The last two arguments are a slide range with both ends included. From 3 to 1 is reversed,
    // so slide_indexes is left out; 2 to 4 gives [2,3,4]; a start of -1 leaves it out again.
    d.getAiRecRequestParams(1, 3, 1);
    EXPECT_EQ(apisData(lastSent()), (QJsonObject{{"version2", true}}));
    // The spelling with a small d is compared exactly. Other methods, such as
    // changeTitlePageBackground() below, send it with a capital D, so the two must not be unified
    // unnoticed.
    EXPECT_EQ(lastSent().item.value("method").toString(), "dispatchService");
    d.getAiRecRequestParams(1, 2, 4);
    EXPECT_EQ(apisData(lastSent()), (QJsonObject{{"version2", true}, {"slide_indexes", QJsonArray{2, 3, 4}}}));
    d.getAiRecRequestParams(1, -1, 4);
    EXPECT_EQ(apisData(lastSent()), (QJsonObject{{"version2", true}}));

    // With the flag false both sizes are sent as -1, and a range of -1 to -1 adds no slideRange.
    // With the flag true the sizes are 480 by 288. These arguments stand directly in params,
    // without an apis array.
    d.generatePreviewImg(1, false, -1, -1);
    EXPECT_EQ(lastSent().item.value("method").toString(), "GeneratePreviewImg");
    EXPECT_EQ(lastSent().inner, (QJsonObject{{"width", -1}, {"height", -1}}));
    d.generatePreviewImg(1, true, 0, 2);
    EXPECT_EQ(lastSent().inner, (QJsonObject{{"width", 480}, {"height", 288},
                                             {"slideRange", QJsonObject{{"start", 0}, {"end", 2}}}}));
    // A single slide is a range whose start and end are equal.
    d.generateBackgroundImage(1, 4, 4);
    EXPECT_EQ(lastSent().inner, (QJsonObject{{"scaleWidth", 480}, {"scaleHeight", 288}, {"retainDec", false},
                                             {"filterName", "png"},
                                             {"slideRange", QJsonObject{{"start", 4}, {"end", 4}}}}));

    // Here the slide travels in the envelope's slide_index, together with method_type 2, where
    // getMasterSchemeColors() sends 0 for both.
    d.getTitleTextDirection(1, 6);
    EXPECT_EQ(lastSent().item.value("method").toString(), "dispatchService");
    EXPECT_EQ(lastSent().item.value("method_type").toInt(), 2);
    EXPECT_EQ(lastSent().item.value("slide_index").toInt(), 6);

    d.changeTitlePageBackground(1, "/p/bg.png");
    EXPECT_EQ(lastSent().item.value("method").toString(), "DispatchService");
    EXPECT_EQ(apisData(lastSent()), (QJsonObject{{"imgPath", "/p/bg.png"}}));
    // Called with the handle alone, the request still names a slide: index 0.
    d.hasPicPlaceHolderInTargetSlide(1);
    EXPECT_EQ(apisData(lastSent()), (QJsonObject{{"slideIndex", 0}}));
    d.addTagByAiRecResultV2(1, {{"pages", QJsonArray()}});
    EXPECT_EQ(lastSent().item.value("method").toString(), "dispatchService");
    EXPECT_EQ(lastSent().inner.value("apis").toArray().at(0).toObject().value("method").toString(),
              "addTagByAiRecResultV2");
}

// Each failure must end in a record whose result is false. What differs is how far the call gets:
// not to the library, only to the size query, or through to an answer that does not parse.
TEST_F(KaiYexDispatcherTest, ExecFailures)
{
    KaiYexDispatcher d(nullptr);
    // Messages left by earlier tests could otherwise satisfy the check for the error below.
    kxloggerlite::clear();
    // Handle 0: no library call at all.
    EXPECT_FALSE(d.exec(0, "{}").result);
    // Not even the buffer size is asked for.
    EXPECT_TRUE(kaiyexservice::calls().isEmpty());
    EXPECT_TRUE(kxloggerlite::contains(kTag, "kaiyexdispatcher::KaiYexDispatcher::exec error: handle is null",
                                       kxloggerlite::Error));

    // A size of zero or less is refused before the library writes anything.
    for (const int size : {0, -5}) {
        // Clears the calls of the previous round, so the check for no "Dispatch" concerns this
        // size alone.
        kaiyexservice::reset();
        kaiyexservice::setBufferSizeAnswer(size);
        const DispatchResult r = d.exec(3, "{}");
        EXPECT_FALSE(r.result);
        EXPECT_TRUE(r.text.isEmpty());
        EXPECT_TRUE(kaiyexservice::callsOf("Dispatch").isEmpty());
    }

    // A buffer too small for the answer: the cut answer is not JSON.
    kaiyexservice::reset();
    kaiyexservice::setBufferSizeAnswer(8);
    EXPECT_FALSE(d.exec(3, "{}").result);
    // The library was called, so the failure comes from parsing the cut answer and not from the
    // size check.
    ASSERT_EQ(kaiyexservice::callsOf("Dispatch").size(), 1);

    // An answer that is not JSON.
    kaiyexservice::reset();
    kaiyexservice::setDefaultDispatchAnswer("garbage");
    const DispatchResult r = d.exec(3, "{}");
    EXPECT_FALSE(r.result);
    // A failed record may be passed on to the readers; they give an empty object.
    EXPECT_TRUE(dispatchServiceResultData(r, "x").isEmpty());
}

// The same dispatcher is used before and after the switch is set, so the setting has to be looked
// up at the time of the call and not kept from construction. Requests can contain document text,
// which must stay out of the log while the switch is off.
TEST_F(KaiYexDispatcherTest, RequestAndAnswerAreLoggedOnlyWithTheLogSwitch)
{
    KaiYexDispatcher d(nullptr);
    kxloggerlite::clear();
    // The params need not be JSON: exec() passes the text on as it is, and the log shows it
    // unchanged.
    d.exec(3, "secret text");
    EXPECT_FALSE(kxloggerlite::containsFragment(kTag, "secret text"));
    vrx::KApplicationSettingsSettings().setValue("kYexNavimoBaseOpenWriteLog", true);
    d.exec(3, "secret text");
    // The fragment ends at the opening brace, so the check does not depend on what the answer
    // contains.
    EXPECT_TRUE(kxloggerlite::containsFragment(kTag, "kaiyexdispatcher::KaiYexDispatcher::exec params: secret text, \n return: {"));
}

TEST_F(KaiYexDispatcherTest, FileFunctions)
{
    KaiYexDispatcher d(nullptr);
    // The tests count on tempFolder() naming the same folder at each call, as the paths are put
    // together anew further down.
    const QString source = kyextest::tempFolder() + "/a.pptx";
    // Has the right extension but content that is no slide file.
    const QString notSlides = kyextest::tempFolder() + "/text.pptx";
    {
        // The block closes both QFile objects at its end, which flushes the bytes before the
        // dispatcher opens the files.
        KYexSlideFile file;
        file.setPresentation(QJsonObject{{"slides", QJsonArray{QJsonObject{{"id", 256}, {"shapes", QJsonArray()}}}}});
        QByteArray bytes;
        ASSERT_TRUE(file.writeBytes(&bytes, nullptr));
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        QFile other(notSlides);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("pptx");
    }
    // A missing file and an unreadable one both give handle 0; the caller cannot tell them apart
    // by the handle.
    EXPECT_EQ(d.readYexFile(kyextest::tempFolder() + "/missing.pptx"), 0u);
    EXPECT_EQ(d.readYexFile(notSlides), 0u);
    const quint64 opened = d.readYexFile(source);
    EXPECT_NE(opened, 0u);
    const KComPtr<IKPresentation> read = KaiYexDispatcher::presentationOfHandle(opened);
    ASSERT_TRUE(read);
    KComPtr<IKSlides> slideList;
    int count = 0;
    // The second call runs only if the first succeeded, so slideList is not used while it is still
    // null.
    ASSERT_TRUE(SUCCEEDED(read->getSlides(slideList.put())) && SUCCEEDED(slideList->getCount(&count)));
    EXPECT_EQ(count, 1);

    // The library is told to report code 3 and 12 slides. Both variables start at -1, so the
    // checks show that the dispatcher filled them in.
    kaiyexservice::setCopyResult(3, 12);
    int code = -1, slides = -1;
    const quint64 copied = d.copyYexFile(source, kyextest::tempFolder() + "/b.pptx", QString(), code, slides);
    // The handle is valid although the code is not 0: the two are independent, and a caller
    // interested in full success has to test both, as CopiesFromWorkerThreads does.
    EXPECT_NE(copied, 0u);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(slides, 12);
    EXPECT_TRUE(QFile::exists(kyextest::tempFolder() + "/b.pptx"));

    // Handles from reading and from copying both have to be closed; one left open would show in
    // openHandles().
    EXPECT_TRUE(d.closeYexFile(opened).result);
    EXPECT_TRUE(d.closeYexFile(copied).result);
    EXPECT_TRUE(kaiyexservice::openHandles().isEmpty());
    // Closing handle 0 fails without reaching the library, so the number of calls must not change.
    const int before = kaiyexservice::calls().size();
    EXPECT_FALSE(d.closeYexFile(0).result);
    EXPECT_EQ(kaiyexservice::calls().size(), before);
}

// Four threads share one dispatcher and copy 20 times each, without any lock in the test. Each
// copy must return a handle and the code 0.
TEST_F(KaiYexDispatcherTest, CopiesFromWorkerThreads)
{
    auto d = std::make_shared<KaiYexDispatcher>(nullptr);
    const QString source = kyextest::tempFolder() + "/src.pptx";
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The threads only count. The one check is made after the joins, on the main thread.
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // i is captured by value because the loop changes it while the threads run. What is
        // captured by reference lives until after the joins.
        threads.emplace_back([&, i] {
            for (int k = 0; k < 20; ++k) {
                int code = -1, slides = -1;
                // The names run from t0_0 to t3_19, so no two copies write the same target.
                const QString target = QStringLiteral("%1/t%2_%3.pptx").arg(kyextest::tempFolder()).arg(i).arg(k);
                if (d->copyYexFile(source, target, QString(), code, slides) != 0 && code == 0)
                    ++ok;
            }
        });
    }
    for (auto &t : threads)
        t.join();
    // 4 threads times 20 copies.
    EXPECT_EQ(ok.load(), 80);
}

// The library is loaded once per process: its absence is seen in a child process.
TEST(KaiYexDispatcherChild, WithoutLibrary)
{
    // Names the way in which the library is missing. In a normal run the variable is not set and
    // the test is skipped, since the library may already be loaded in that process.
    const QByteArray mode = qgetenv("KYEX_BRIDGES_CHILD");
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only as a child process";
    // The mode "noplugin" has no branch here: nothing is installed. "nofolder" registers a plug-in
    // with an empty path, "emptyfolder" one whose folder does not contain the library.
    if (mode == "nofolder") {
        kyexhost::plugins::installPlugin("kyexnavimo", QString());
    } else if (mode == "emptyfolder") {
        kyexhost::plugins::installPlugin("kyexnavimo", kyextest::tempFolder());
    }
    KaiYexDispatcher d(nullptr);
    EXPECT_EQ(kaiyexservice::beginCount(), 0);
    // Neither value is a likely default, so finding 5 and 6 again shows that a failed copy leaves
    // both outputs untouched.
    int code = 5, slides = 6;
    EXPECT_EQ(d.copyYexFile("/a", "/b", QString(), code, slides), 0u);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(slides, 6);
    EXPECT_EQ(d.readYexFile("/a"), 0u);
    // Handle 4 is not null, so this call and the next fail for want of the library and not because
    // of the handle check.
    EXPECT_FALSE(d.closeYexFile(4).result);
    EXPECT_FALSE(d.exec(4, "{}").result);
    EXPECT_TRUE(kaiyexservice::calls().isEmpty());
    // The loader logs a different reason for each mode. The spacing after this prefix belongs to
    // the expected text.
    const QString who = "kaiyexdispatcher::LoadKaiyexServiceManage::LoadKaiyexServiceManage";
    if (mode == "noplugin")
        EXPECT_TRUE(kxloggerlite::contains(kTag, who + "  info: plugin is null"));
    else if (mode == "nofolder")
        EXPECT_TRUE(kxloggerlite::contains(kTag, who + "  info: pluginPath empty"));
    else
        EXPECT_TRUE(kxloggerlite::contains(kTag, who + " function: load fail, info: " + kyextest::tempFolder() + "/"));
    // The last exec() call reports the missing library with its own message, different from the
    // one for a null handle.
    EXPECT_TRUE(kxloggerlite::contains(kTag, "kaiyexdispatcher::KaiYexDispatcher::exec error: yexDispatch is null"));
}

// A library without "GetBufferSizeForDispatch": the answer gets the default buffer.
TEST(KaiYexDispatcherChild, WithoutBufferSizeEntryPoint)
{
    // Without the mode set by the parent test this would run against whichever library the process
    // has already loaded.
    if (qgetenv("KYEX_BRIDGES_CHILD") != "nosize")
        GTEST_SKIP() << "runs only as a child process";
    kyexhost::plugins::installPlugin("kyexnavimo", QCoreApplication::applicationDirPath() + "/kaiyexservice_nosize");
    KaiYexDispatcher d(nullptr);
    const DispatchResult r = d.exec(0x77, "{}");
    EXPECT_TRUE(r.result);
    // The handle passed in comes back in the answer, which shows that the call went through the
    // library and that the answer fitted into the default buffer.
    EXPECT_EQ(r.handle, 0x77u);
    // The copy of the test binary's own library saw nothing.
    EXPECT_TRUE(kaiyexservice::calls().isEmpty());
}

TEST(KaiYexDispatcherLoading, MissingLibraryInChildProcesses)
{
    // One process per mode, as a library that has been looked for once is not looked for again.
    for (const char *mode : {"noplugin", "nofolder", "emptyfolder"}) {
        SCOPED_TRACE(mode);
        QProcess child;
        // Starts from the parent's environment so that the child keeps the settings it needs to
        // run, and adds only the mode.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KYEX_BRIDGES_CHILD", mode);
        child.setProcessEnvironment(env);
        child.start(kyextest::testBinary(), {"--gtest_filter=KaiYexDispatcherChild.WithoutLibrary"});
        // Also false if the child could not be started.
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        // The exit code is not enough: googletest exits with 0 as well when the filter matches
        // nothing or the test is skipped. Only a test that ran and passed is counted in this line.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    }
}

TEST(KaiYexDispatcherLoading, DefaultBufferWithoutTheSizeEntryPoint)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Must be the same text that WithoutBufferSizeEntryPoint compares with, or the child skips the
    // test.
    env.insert("KYEX_BRIDGES_CHILD", "nosize");
    child.setProcessEnvironment(env);
    child.start(kyextest::testBinary(), {"--gtest_filter=KaiYexDispatcherChild.WithoutBufferSizeEntryPoint"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

// The library writes a page's texts into the template slide it fills (each
// paragraph once, a placeholder without text for it keeping its own) and a
// logo placed again takes the place of the one before.
TEST_F(KaiYexDispatcherTest, FillingATemplateSlideWritesThePageTextsAndOneLogo)
{
    KaiYexDispatcher d(nullptr);
    const QString source = kyextest::tempFolder() + "/template.pptx";
    const QString logo = kyextest::tempFolder() + "/logo.png";
    {
        // The top follows from the placeholder number: 1 gives 140, 2 gives 240 and 4 gives 440.
        // With a height of 80 the shapes do not overlap.
        const auto shape = [](int id, int placeholder, const char *text) {
            return QJsonObject{{"id", id}, {"placeholder", placeholder}, {"left", 60}, {"top", 40 + 100 * placeholder},
                               {"width", 800}, {"height", 80}, {"text", text}};
        };
        KYexSlideFile file;
        // Both slides have a shape with placeholder 1; the second shape has placeholder 2 on the
        // first slide and 4 on the other. That second shape on slide 257 gets no text below and
        // has to keep "Subtitle".
        file.setPresentation(QJsonObject{{"slides", QJsonArray{
            QJsonObject{{"id", 256}, {"shapes", QJsonArray{shape(2561, 1, "Title"), shape(2562, 2, "Body")}}},
            QJsonObject{{"id", 257}, {"shapes", QJsonArray{shape(2571, 1, "End"), shape(2572, 4, "Subtitle")}}}}}});
        QByteArray bytes;
        ASSERT_TRUE(file.writeBytes(&bytes, nullptr));
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        QImage picture(40, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(logo));
    }
    const quint64 handle = d.readYexFile(source);
    ASSERT_NE(handle, 0u);
    // One text of a page with its type. As the results show, "a" goes to the shape with
    // placeholder 1 and "f" to the one with placeholder 2.
    const auto unit = [](const char *type, const char *data) { return QJsonObject{{"type", type}, {"data", data}}; };
    // The last unit repeats the two before it as one text, with its paragraphs separated by a
    // carriage return. Written out blindly, the body would hold four paragraphs; expected are
    // "Cheaper" and "Cleaner" once each.
    d.beautifyTargetSlide(handle, QJsonObject{{"slideIndex", 0},
                                              {"slideShapes", QJsonArray{unit("a", "Why solar"), unit("f", "Cheaper"),
                                                                         unit("f", "Cleaner"), unit("f", "Cheaper\rCleaner")}}});
    d.beautifyTargetSlide(handle, QJsonObject{{"slideIndex", 1}, {"slideShapes", QJsonArray{unit("a", "Thanks")}}});
    // Placed twice with the same arguments, so a library that merely adds the picture would leave
    // two on each slide.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(d.insertCustomLogoForAllSlide(handle, QJsonObject{{"imgPath", logo}, {"imgLeft", 9}, {"imgTop", 6}}).result);

    // Reads the open presentation behind the handle, not the file on disk. The temporary pointer
    // lives until the end of the full expression, so the raw pointer from get() stays valid during
    // the call.
    const QJsonArray slides = KYexHostControl::presentationJson(KaiYexDispatcher::presentationOfHandle(handle).get())
                                  .value("slides").toArray();
    ASSERT_EQ(slides.size(), 2);
    // One entry per slide: the joined paragraphs of each shape that has text, and the number of
    // pictures.
    std::vector<QStringList> texts(2);
    std::vector<int> pictures(2, 0);
    for (int s = 0; s < 2; ++s)
        for (const QJsonValue &shape : slides.at(s).toObject().value("shapes").toArray()) {
            if (shape.toObject().contains("picture"))
                ++pictures[size_t(s)];
            QStringList paragraphs;
            for (const QJsonValue &paragraph : shape.toObject().value("paragraphs").toArray())
                paragraphs << paragraph.toObject().value("text").toString();
            // A shape without paragraphs adds no entry, so the lists compared below hold only
            // shapes with text.
            if (!paragraphs.isEmpty())
                texts[size_t(s)] << paragraphs.join('/');
        }
    // The slash is the separator used by join() above: the body has two paragraphs, each present
    // once.
    EXPECT_EQ(texts[0], (QStringList{"Why solar", "Cheaper/Cleaner"}));
    EXPECT_EQ(texts[1], (QStringList{"Thanks", "Subtitle"}));
    // One logo on each slide after two insertions.
    EXPECT_EQ(pictures, (std::vector<int>{1, 1}));
    EXPECT_TRUE(d.closeYexFile(handle).result);
}
