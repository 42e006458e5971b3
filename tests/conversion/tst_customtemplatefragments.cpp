// Page fragments of an imported template against the service emulator.
#include "conversion/kcustomtemplatefragments.h"

#include "customtemplatetestenv.h"
#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"
#include "transport/bridges/kaiyexdispatcher.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "gorrin/kdownloadmgrcontrol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QUrl>

#include <atomic>

namespace {

// Used as the filter on the recorded requests, so that file downloads from the same emulator are
// not counted as fragment requests.
const QString kRoute = QStringLiteral("/beautify/mb/match/fragment");

// Built on first use and kept for the whole program, so its routes and requests have to be cleared
// between tests.
kyextest::ServiceEmulator &emulator()
{
    // TLS on loopback: template files are fetched over https only.
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    static const bool trusted = (emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emu;
}

// QJsonObject keeps its keys sorted, so equal objects give equal text. The page analysis test
// relies on this to compare rectangles as strings and to nest JSON inside JSON strings.
QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Fixture around one KCustomTemplateFragments object. Tests change the number in current to act as
// if another template had been imported, and follow the results through three signal spies.
class CustomTemplateFragmentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        customtemplatetest::useSignedInEmulator(emulator());
        emulator().clearRoutes();
        emulator().clearRequests();
        kyextest::addCustomTemplateRoutes(emulator());
        current = 7;
        // The callback reads the member on each call, so a later change of current is seen by
        // requests that are already under way.
        fragments = std::make_unique<KCustomTemplateFragments>(
            std::make_shared<kaiyexdispatcher::KaiYexDispatcher>(nullptr), [this] { return current.load(); },
            nullptr);
        errors = std::make_unique<QSignalSpy>(fragments.get(), &KCustomTemplateFragments::sigError);
        monitors = std::make_unique<QSignalSpy>(fragments.get(), &KCustomTemplateFragments::sigMonitor);
        ready = std::make_unique<QSignalSpy>(fragments.get(), &KCustomTemplateFragments::sigFragmentsReady);
    }
    void TearDown() override
    {
        // Template downloads run beside the network requests and are counted separately, so both
        // must be idle. The callback captures the fixture, which must therefore outlive work that
        // is still going on.
        EXPECT_TRUE(kyextest::waitFor([] {
            return KxYexAigcNetwork::instance()->runningCount() == 0
                && KxYexAigcNetwork::instance()->pendingCount() == 0 && kdownloadmgr::control::runningCount() == 0;
        }));
    }

    // Asks for the type and waits until its answer (a file, an error or nothing awaited) has come.
    void requestAndSettle(const QString &type, const QJsonArray &content, const QJsonArray &slide)
    {
        // Errors recorded earlier satisfy the wait below at once, so a caller that expects a new
        // error must clear the spy first.
        fragments->requestClip(type, content, slide, "slide", "horizontal");
        ASSERT_TRUE(kyextest::waitFor([&] {
            return !errors->isEmpty() || fragments->clipPaths().contains(type);
        }));
    }
    QList<QJsonObject> bodies() const
    {
        // Holds the requests since the last clearRequests(), so a test that counts them must clear
        // them beforehand.
        QList<QJsonObject> out;
        for (const kyextest::EmulatorRequest &r : emulator().requests(kRoute))
            out << r.json();
        return out;
    }

    // Atomic because the emulator's route handler writes it in the stale-fragment test while the
    // fragments object may be reading it.
    std::atomic<quint64> current{7};
    std::unique_ptr<KCustomTemplateFragments> fragments;
    // Declared after fragments and so destroyed before it: the spies go while the object they
    // watch still exists.
    std::unique_ptr<QSignalSpy> errors, monitors, ready;
};

// Left, top, width and height. As left and top are 0, the same four numbers also serve as left,
// top, right and bottom, so the rectangle is sent unchanged.
const QJsonArray kSlide{0, 0, 960, 540};

} // namespace

TEST_F(CustomTemplateFragmentsTest, AFragmentIsAskedForItsContentRectangleAndDownloadedIntoItsFolder)
{
    struct Case
    {
        const char *type;
        QJsonArray content;
        QJsonArray sent; // content_position: left, top, right, bottom
    };
    // The title's width and height become edges: 10 + 100 = 110 and 20 + 50 = 70. The second
    // content has three numbers and is no rectangle, so the slide's rectangle is sent in its
    // place.
    const QList<Case> cases{{"title", QJsonArray{10, 20, 100, 50}, QJsonArray{10, 20, 110, 70}},
                            {"contents", QJsonArray{10, 20, 100}, QJsonArray{0, 0, 960, 540}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        emulator().clearRequests();
        requestAndSettle(c.type, c.content, kSlide);
        ASSERT_TRUE(errors->isEmpty());
        const QList<QJsonObject> sent = bodies();
        // One request per fragment, and a guard for the index 0 used below.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].value("content_position").toArray(), c.sent);
        EXPECT_EQ(sent[0].value("slide_position").toArray(), kSlide);
        EXPECT_EQ(sent[0].value("slide_type").toString(), c.type);
        EXPECT_EQ(sent[0].value("product_name").toString(), "zep-yex-pc");
        EXPECT_EQ(sent[0].value("intention_code").toString(), "zep_yex_recommend_picture");
        EXPECT_EQ(sent[0].value("policy").toString(), "aigc");
        EXPECT_EQ(sent[0].value("mb_type").toString(), "slide");
        EXPECT_EQ(sent[0].value("text_direction").toString(), "horizontal");
        const kyextest::EmulatorRequest request = emulator().requests(kRoute).first();
        EXPECT_EQ(request.header("X-Client-Type"), "zep-pc");
        EXPECT_EQ(request.header("X-Client-Entrance"), "aigc");
        QFile file(fragments->clipPaths().value(c.type));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The emulator's file is named by slide type and kind, as in "title-slide", so equal bytes
        // show that the right fragment was stored under the type.
        EXPECT_EQ(file.readAll(), kyextest::emulatorFragmentFile(QStringLiteral("%1-slide").arg(c.type)));
        EXPECT_TRUE(file.fileName().contains("/customtemplate_clip/"));
    }
    EXPECT_EQ(ready->size(), 2) << "each fragment was the last one awaited";
    // A type leaves the awaited list when its file has arrived.
    EXPECT_TRUE(fragments->pendingClipPages().isEmpty());

    // Neither rectangle has four numbers: nothing is asked, nothing awaited.
    emulator().clearRequests();
    // The error comes during the call itself, so there is no waiting here and the request count
    // can be checked at once.
    fragments->requestClip("endPage", QJsonArray{1, 2, 3}, QJsonArray{1}, "slide", "horizontal");
    ASSERT_EQ(errors->size(), 1);
    EXPECT_EQ(errors->at(0).at(0).toInt(), 10);
    EXPECT_TRUE(fragments->pendingClipPages().isEmpty());
    EXPECT_EQ(emulator().requestCount(), 0);
}

TEST_F(CustomTemplateFragmentsTest, TemplateFilesAreFetchedOverHttpsOnly)
{
    KMultiDownloadTasks tasks(L"template files");
    const QString target = kyextest::tempFolder() + "/fetched.pptx";
    // Host, port and path stay those of a served address, so the scheme is the one thing that can
    // cause the refusal.
    QUrl plain = emulator().url("/files/plain.pptx");
    plain.setScheme("http");
    kdownloadmgr::control::reset();
    // Plain http, ftp and an empty address each give -1, and the recorder below shows that not
    // even a task was created for them.
    for (const QString &url : {plain.toString(), QStringLiteral("ftp://127.0.0.1/files/t.pptx"), QString()})
        EXPECT_EQ(KCustomTemplateFragments::startFileDownload(&tasks, url, target), TASKID(-1)) << url.toStdString();
    EXPECT_TRUE(kdownloadmgr::control::recorder().callsOf("createTask").isEmpty()) << "nothing goes out in plain text";
    // The counterpart over https: it must get a real task id, which shows that the refusals above
    // do not come from the target or the task object.
    const TASKID task = KCustomTemplateFragments::startFileDownload(&tasks, emulator().url("/files/t.pptx").toString(), target);
    EXPECT_NE(task, TASKID(-1));
    // The file itself is of no interest, so the task is ended here; TearDown still waits until no
    // download is running.
    tasks.cancel();
}

TEST_F(CustomTemplateFragmentsTest, FailedFragmentsReportTheirCodes)
{
    struct Case
    {
        const char *type;
        // The code shown to the user of the class, which can differ from failCode, the one in the
        // monitoring report: "broken" reports 500 but signals 10.
        int error;
        QString requestType;
        int failCode;
        bool stillAwaited; // a failed request keeps the type awaited
    };
    // The first three fail when the address is asked for and keep their type awaited. "lost"
    // receives an address, but its file answers 404, so it is reported as template_clip and its
    // type is no longer awaited.
    const QList<Case> cases{{"refused", 403, "template_clipurl", 403, true},
                            {"broken", 10, "template_clipurl", 500, true},
                            {"silent", 19, "template_clipurl", -1, true},
                            {"lost", 10, "template_clip", 404, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // Drops what the previous case left awaited. The error spy must be emptied too, or
        // requestAndSettle would return on the old error.
        fragments->clear();
        errors->clear();
        monitors->clear();
        requestAndSettle(c.type, kSlide, kSlide);
        ASSERT_EQ(errors->size(), 1);
        EXPECT_EQ(errors->at(0).at(0).toInt(), c.error);
        ASSERT_EQ(monitors->size(), 1);
        const QVariantMap fields = monitors->at(0).at(0).toMap();
        EXPECT_EQ(fields.value("request_type").toString(), c.requestType);
        EXPECT_EQ(fields.value("request_result").toString(), "fail");
        EXPECT_EQ(fields.value("fail_code").toInt(), c.failCode);
        EXPECT_EQ(fragments->pendingClipPages().contains(c.type), c.stillAwaited);
        EXPECT_TRUE(fragments->clipPaths().isEmpty());
    }
    // Holds for "lost" as well: its type leaves the list without a file, and an emptied list alone
    // must not start the derivation.
    EXPECT_TRUE(ready->isEmpty());
}

TEST_F(CustomTemplateFragmentsTest, TheLastAwaitedFragmentStartsTheDerivationAndStaleOnesAreDropped)
{
    // Both types are requested before events are processed, so the first file to arrive still
    // finds the other one awaited and must not give the signal.
    fragments->requestClip("title", kSlide, kSlide, "slide", "horizontal");
    fragments->requestClip("contents", kSlide, kSlide, "diagram", "horizontal");
    // Waiting for an error as well lets a failed fragment end the wait early instead of running
    // into the timeout.
    ASSERT_TRUE(kyextest::waitFor([&] { return !ready->isEmpty() || !errors->isEmpty(); }));
    EXPECT_TRUE(errors->isEmpty());
    EXPECT_EQ(ready->size(), 1);
    EXPECT_EQ(fragments->clipPaths().keys(), (QStringList{"contents", "title"}));

    // Another template is imported while the fragment file is on its way.
    fragments->clear();
    // The number changes from 7 to 8 while the file is being served, after the request was made
    // under 7. The file arrives intact but belongs to a template that is no longer current.
    emulator().on("GET", "/fragments/title-slide", [this](const kyextest::EmulatorRequest &) {
        current = 8;
        return kyextest::EmulatorReply::raw(kyextest::emulatorFragmentFile("title-slide"), "application/octet-stream");
    });
    fragments->requestClip("title", kSlide, kSlide, "slide", "horizontal");
    // The order of the two waits matters: before the download has started the running count is 0
    // as well, so the second wait alone could pass too early.
    ASSERT_TRUE(emulator().waitForRequests("/fragments/title-slide", 1));
    ASSERT_TRUE(kyextest::waitFor([] { return kdownloadmgr::control::runningCount() == 0; }));
    // The count of 1 comes from the first half of the test.
    EXPECT_EQ(ready->size(), 1) << "the stale fragment starts nothing";
    EXPECT_TRUE(fragments->clipPaths().isEmpty());
    EXPECT_TRUE(errors->isEmpty());
}

TEST_F(CustomTemplateFragmentsTest, ThePageAnalysisAsksOnlyForThePagesTheTemplateCannotServe)
{
    // Rectangles as left, top, width and height, with different numbers so that each sent position
    // tells which one was chosen. text is handed to analysePages as the area to fall back on.
    const QJsonArray text{1, 1, 10, 10}, title{2, 2, 20, 20}, area{3, 3, 30, 30}, area2{4, 4, 40, 40};
    // A structure that needs no fragment: the section and contents pages are titled, the contents
    // page has a diagram, and title and end page have an index. The other cases each spoil part of
    // it.
    const QJsonObject complete{{"slideRect", kSlide},
                               {"title", QJsonObject{{"hasTitle", true}, {"index", 0}, {"area", title}}},
                               {"sectionTitle", QJsonObject{{"hasTitle", true}, {"index", 2}}},
                               {"contents", QJsonObject{{"hasTitle", true}, {"hasDiagram", true}, {"index", 1}}},
                               {"endPage", QJsonObject{{"index", 4}}}};
    // Replaces a whole entry in a copy, so members that are not given again, such as hasDiagram,
    // are gone from the case.
    auto with = [&](const QString &key, const QJsonObject &value) {
        QJsonObject s = complete;
        s.insert(key, value);
        return s;
    };
    // The form in which positions are sent: area2 {4, 4, 40, 40} becomes 4, 4, 44, 44.
    auto rect = [](const QJsonArray &a) {
        return QJsonArray{a[0], a[1], a[0].toDouble() + a[2].toDouble(), a[1].toDouble() + a[3].toDouble()};
    };
    QJsonObject noTitleNoEnd = complete;
    noTitleNoEnd.insert("title", QJsonObject{{"index", -1}});
    noTitleNoEnd.insert("endPage", QJsonObject{});
    struct Case
    {
        const char *name;
        QJsonObject structure;
        QList<QStringList> asked; // slide type, mb_type, content_position, text_direction
    };
    // A missing page takes the text area, and an existing page without a title takes its own area.
    // Contents with a title but no diagram ask for a diagram in area2. A missing end page takes
    // the title's area, or the text area when there is no title page either.
    const QList<Case> cases{
        {"complete", complete, {}},
        {"no contents", with("contents", QJsonObject{{"index", -1}}),
         {{"contents", "slide", compact(QJsonObject{{"p", rect(text)}}), "horizontal"}}},
        {"contents titled without diagram",
         with("contents", QJsonObject{{"hasTitle", true}, {"index", 1}, {"area", area}, {"area2", area2}}),
         {{"contents", "diagram", compact(QJsonObject{{"p", rect(area2)}}), "vertical"}}},
        {"contents without title", with("contents", QJsonObject{{"index", 1}, {"area", area}}),
         {{"contents", "slide", compact(QJsonObject{{"p", rect(area)}}), "horizontal"}}},
        {"untitled section", with("sectionTitle", QJsonObject{{"index", 2}, {"area", area}}),
         {{"sectionTitle", "slide", compact(QJsonObject{{"p", rect(area)}}), "horizontal"}}},
        {"no end page", with("endPage", QJsonObject{}),
         {{"endPage", "slide", compact(QJsonObject{{"p", rect(title)}}), "horizontal"}}},
        {"no title, no end page", noTitleNoEnd,
         {{"title", "slide", compact(QJsonObject{{"p", rect(text)}}), "horizontal"},
          {"endPage", "slide", compact(QJsonObject{{"p", rect(text)}}), "horizontal"}}},
    };
    // The direction is wrapped in two further layers of JSON text, as the answer of a dispatched
    // service method. It stays set for all cases, yet just the diagram request is expected to be
    // vertical; the slide fragments stay horizontal.
    const QJsonObject direction{{"text_direction", "vertical"}};
    const QJsonObject service{{"result", true},
                              {"data", QJsonArray{QJsonObject{{"method", "getTitleTextDirection"},
                                                              {"result", compact(direction)}}}}};
    kaiyexservice::setDispatchAnswer(
        "getTitleTextDirection",
        compact(QJsonObject{{"result", true},
                            {"methodsResult", QJsonArray{QJsonObject{{"method", "dispatchService"},
                                                                     {"data", compact(service)}}}}}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fragments->clear();
        emulator().clearRequests();
        ready->clear();
        fragments->analysePages(c.structure, text);
        // Checked right after the call, before replies are processed and arrived fragments leave
        // the list.
        EXPECT_EQ(fragments->pendingClipPages().size(), c.asked.size());
        // With nothing awaited no signal would come, and the wait below would end in a timeout.
        if (c.asked.isEmpty())
            continue;
        ASSERT_TRUE(kyextest::waitFor([&] { return !ready->isEmpty() || !errors->isEmpty(); }));
        QList<QStringList> asked;
        for (const QJsonObject &body : bodies())
            asked << QStringList{body.value("slide_type").toString(), body.value("mb_type").toString(),
                                 compact(QJsonObject{{"p", body.value("content_position")}}),
                                 body.value("text_direction").toString()};
        // Two fragments may be recorded in either order, so both lists are sorted before they are
        // compared.
        std::sort(asked.begin(), asked.end());
        QList<QStringList> expected = c.asked;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(asked, expected);
    }
}
