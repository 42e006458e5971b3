// The single-slide box: its page methods, the lock of its window, the ordered
// insertion of slide files and default slides at the current slide, the
// service form of the default slide, the template route and design pages.
#include "filescenario.h"
#include "transport/shared/kyexpageboundary.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "../../panels/panelstestenv.h"

#include "figma/kfigma2ppthandle.h"
#include "intentions/templates/upload/kxuploadpptfile.h"
#include "panels/web/ikyexaiwebwidget.h"
#include "slides/kdownloadinsertslides.h"
#include "generation/slide/kgenerateslidecontroller.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyextaghelpers.h"
#include "transport/bridges/kyexnavimodispatcher.h"

#include "kyexnavimoservice/kyexnavimoservicecontrol.h"
#include "mralite/kassistantentryplugincontrol.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/klitestyle.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxapplication.h"
#include "mralite/kpluginmanagercontrol.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexslidefile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The emulator is built at the first use and then shared by the tests of one process, so its
// routes and request list outlive a single test. That is why SetUp clears the routes, and why
// request counts have to be compared with an earlier count instead of with zero.
kyextest::ServiceEmulator &emulator()
{
    // TLS on loopback: slide files are fetched over https only.
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    // The comma expression turns the call into the initial value of a static, so the certificate
    // is trusted exactly once, after the emulator exists and before the caller gets its first
    // address.
    static const bool trusted = (emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emu;
}

// An outline of one default slide: title, a text and a diagram with one item.
QJsonObject outline(const QString &title, const QString &text)
{
    // Title and text are siblings directly under root_node. The default slide makes the title its
    // first shape, which is the text deck() reads back, so a test can recognise a slide by the
    // title it passed here.
    return QJsonObject{{"root_node",
                        QJsonObject{{"children", QJsonArray{QJsonObject{{"node_type", "nt_title"}, {"text", title}},
                                                            QJsonObject{{"node_type", "nt_text"}, {"text", text}}}}}}};
}

// A tag of a slide of the presentation.
QString slideTag(IKPresentation *p, int number, const char *name)
{
    // Slide numbers start at 1. A number without a slide gives an empty string, just as a missing
    // tag does, so a test that expects a mark should compare with the mark's value.
    KComPtr<IKSlide> slide;
    getSlideAt(p, number, slide.put());
    return slide ? readTagValue(slide.detach(), QString::fromLatin1(name)) : QString();
}

// One signal of the box as the page would receive it. The names that the tests compare end in the
// id of the box's document, and data keeps the values unconverted.
struct Event
{
    QString name;
    QVariantMap data;
};

// Each test gets a fresh window with one open document, a box on it that is already open, and a
// file store served by the shared emulator. Tests drive the box through call(), the way the page
// does, and read the outcome from the recorded events and from the deck, because insertion goes on
// after the call has returned.
class GenerateSlideTest : public ::testing::Test
{
protected:
    // The order counts: the document is active and its current slide is set before the box is
    // built, old routes go before the file routes are added, and the signal is connected before
    // openWithParams so that events sent while opening are recorded too.
    void SetUp() override
    {
        host = std::make_unique<PanelsHost>();
        doc = host->open(QStringLiteral("61"));
        host->activate(doc.get());
        // New slides go in after the current slide. With slide 1 current in a deck of one, slide n
        // of the first run lands at position n + 1, which the expected decks rely on.
        KYexHostControl::setCurrentSlide(presentation(), 1);
        klitewidgets::clearToasts();
        kentryplugin::control::reset();
        emulator().clearRoutes();
        store = kyextest::addFileRoutes(emulator());
        box = std::make_unique<KGenerateSlideController>(doc.get(), nullptr, nullptr);
        // The lambda writes to events, a member declared after box and therefore destroyed before
        // it. TearDown resets the box while events still exists, so no signal can reach a dead
        // list.
        QObject::connect(box.get(), &IYexAigcBoxController::sigJsApiEvent,
                         [this](const QString &name, const QVariantMap &data) { events.append({name, data}); });
        box->openWithParams({{"open_position", "slide_menu"}});
    }
    // The box goes first because it works on the document and the window of the host. The folder
    // with the generated files is emptied afterwards, so that a file left by one test cannot be
    // found by the next.
    void TearDown() override
    {
        box.reset();
        // Objects released with deleteLater() are destroyed only when their deferred delete event
        // is handled. No event loop runs here, so the events are sent by hand while the host is
        // still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(generatePptTempDir()).removeRecursively();
        host.reset();
    }
    // A borrowed pointer: the host's list holds the reference, so the pointer must not be kept
    // beyond host.reset().
    IKPresentation *presentation() const { return host->presentations.first().get(); }
    // Passing no ret is for tests that need only the result code; the answer then goes into a
    // scratch value. S_OK from an insertion call means only that the request was accepted. Its
    // outcome arrives later as an event.
    HRESULT call(const char *method, const QVariantMap &args, KJSVariant *ret = nullptr)
    {
        KJSVariant scratch;
        return box->callJsApi(QString::fromLatin1(method), args, ret ? *ret : scratch);
    }
    // Puts a one-slide file into the store and returns its https address. Status or delay can then
    // be set under the same name with setOptions, and must be set before the address is given to
    // the box.
    QString put(const QString &name, const QString &text)
    {
        store->put(name, kyextest::oneSlideFile(text));
        return kyextest::emulatorFileUrl(emulator(), name);
    }
    // The texts of the deck's first shapes, slide by slide.
    QStringList deck() const
    {
        // There is one entry per slide, so the size of the list is also the number of slides. A
        // slide without shapes, or whose first shape has no text, gives an empty string; the
        // opening slide shows up this way, and an untouched deck equals a list with one empty
        // string.
        QStringList texts;
        for (const QJsonValue &slide : KYexHostControl::presentationJson(presentation()).value("slides").toArray()) {
            const QJsonArray shapes = slide.toObject().value("shapes").toArray();
            texts << (shapes.isEmpty() ? QString()
                                       : shapes[0].toObject().value("paragraphs").toArray().first().toObject().value("text").toString());
        }
        return texts;
    }
    // Pairs of slide number and result code in the order in which the box reported them. Code 0
    // stands for an inserted slide. Other events are skipped, and since the name must end in this
    // document's id, an event for another document would not count.
    QList<QPair<int, int>> insertEvents() const
    {
        QList<QPair<int, int>> got;
        for (const Event &e : events) {
            if (e.name == QStringLiteral("yex_aiweb_insertslide_callback") + box->docId())
                got << qMakePair(e.data.value("slideIndex").toInt(), e.data.value("code").toInt());
        }
        return got;
    }

    // Members are destroyed from the last to the first, so the host outlives the document
    // reference and the box even if TearDown did not reset anything.
    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> doc;
    std::shared_ptr<kyextest::EmulatorFileStore> store;
    std::unique_ptr<KGenerateSlideController> box;
    QList<Event> events;
};

// Runs a table of calls against one box and compares result code, message and data. The rows share
// the state of the box, so their order matters where a later check depends on what an accepted
// call has stored.
TEST_F(GenerateSlideTest, PageMethodsAnswerAndFailWithTheirMessages)
{
    struct Case
    {
        const char *method;
        QVariantMap args;
        HRESULT hr;
        const char *message;
        QJsonValue data;
    };
    // The nested custom_params carry an empty defaultpagetype next to the outer "top". The row for
    // getDefaultPageType expects "top", so an empty nested value must not displace the outer one.
    box->openWithParams({{"open_position", "menu"},
                         {"defaultpagetype", "top"},
                         {"custom_params", QVariantMap{{"defaultpagetype", ""}}}});
    // The refusals differ by cause: generateDefaultSlide without an outline and with an outline
    // whose root has no children give different messages, and downloadInsertSlide with an address
    // but no slideIndex is an argument error. An unknown method name fails with an empty message,
    // which tells it apart from a known method that refuses its arguments.
    const Case cases[] = {
        {"getOpenPosition", {}, S_OK, "", QJsonObject{{"open_position", "menu"}}},
        {"getDefaultPageType", {}, S_OK, "", QJsonObject{{"defaultpagetype", "top"}}},
        {"setCurGenerateState", {}, E_FAIL, "No curState", QJsonValue()},
        {"setCurGenerateState", {{"curState", 2}}, S_OK, "", QJsonValue()},
        {"showHistory", {}, E_FAIL, "No PluginManager", QJsonValue()},
        {"generateDefaultSlide", {}, E_FAIL, "No outlineJson", QJsonValue()},
        {"generateDefaultSlide", {{"outlineJson", QVariantMap{{"root_node", QVariantMap{}}}}}, E_FAIL,
         "outline is empty", QJsonValue()},
        {"downloadInsertSlide", {{"url", "https://x/a.pptx"}}, E_FAIL, "Argument error", QJsonValue()},
        {"generateFigmaPPTFromOutline", {{"figmaid", "f"}}, E_FAIL, "No figmaid Or type Or figmaHandler",
         QJsonValue()},
        {"onGenerateDefaultPPTFinish", {}, E_FAIL, "", QJsonValue()}, // not a page method
    };
    for (const Case &c : cases) {
        KJSVariant ret;
        EXPECT_EQ(call(c.method, c.args, &ret), c.hr) << c.method;
        EXPECT_EQ(kjscore::retMessage(ret), QString::fromLatin1(c.message)) << c.method;
        // A row with a default QJsonValue, which is null, leaves the data unchecked. A null answer
        // can therefore not be expected through this table.
        if (!c.data.isUndefined() && !c.data.isNull())
            EXPECT_EQ(kjscore::retData(ret), c.data) << c.method;
    }
    // The value 2 comes from the accepted setCurGenerateState row; the row without curState must
    // not have stored anything.
    EXPECT_EQ(box->generateState(), 2);
    EXPECT_EQ(box->boxType(), GenerateSlide);
    EXPECT_TRUE(box->pendingSlides().isEmpty()) << "a refused call stores nothing";

    // SetUp reset the entry plug-in, so the showHistory row above found none. Once it is installed
    // the same call succeeds.
    kentryplugin::control::install();
    ASSERT_EQ(call("showHistory", {}), S_OK);
    EXPECT_TRUE(kentryplugin::control::recorder().calls().isEmpty()) << "queued";
    // The plug-in is called from the event loop and not from inside showHistory. A direct call
    // would already have shown up in the check before this line.
    QCoreApplication::processEvents();
    const auto calls = kentryplugin::control::recorder().calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].name, QStringLiteral("triggerNavimo"));
    EXPECT_EQ(calls[0].args[1].toString(), QStringLiteral("yex_tabbarAIEntry_visible"));
    EXPECT_EQ(calls[0].args[2].toMap().value("ai_func_key").toString(), QStringLiteral("ai_history"));
}

// Checks the lock from three sides: it is on while the box is open, what a press gets depends on
// the page and the generation state together, and it covers only the box's own document.
TEST_F(GenerateSlideTest, TheLockedWindowRefusesInputWithTheToastOfThePageState)
{
    IKYexAiWebWidget *panel = box->webWidget();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(box->isWindowLocked());
    EXPECT_FALSE(host->window->headerBar()->isEnabled());
    KxView *view = host->window->getActiveCoreView();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        int page;
        int state;
        bool eaten;
        const char *toast;
    };
    // The pair decides, not one number alone. Page 1 gives one text in state 2 and another in
    // state 3, and page 0 differs between states 1 and 2. On pages 3 and 4 the press goes through
    // to the slide view.
    const Case cases[] = {
        {6, 2, true, "Please decide the style of the slide first"},
        {0, 1, true, "AI command optimizing, press ESC to terminate"},
        {1, 2, true, "Outline generating, press ESC to terminate"},
        {1, 3, true, "Please decide on the slide outline first"},
        {0, 2, true, "please close AI dialog"},
        {3, 2, false, ""},
        {4, 1, false, ""},
    };
    for (const Case &c : cases) {
        // The page is set on the panel itself, while the state goes in through the page method,
        // since the box takes the two from different places.
        panel->setBorderType(c.page);
        call("setCurGenerateState", {{"curState", c.state}});
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // The filter is called directly and nothing is delivered to the view. In Qt a return value
        // of true means that the event stops here.
        EXPECT_EQ(box->eventFilter(view, &press), c.eaten) << c.page << " " << c.state;
        // The toast is examined only when the press was refused; the empty texts of the last two
        // rows are never compared.
        if (c.eaten) {
            ASSERT_NE(box->toast(), nullptr);
            EXPECT_TRUE(box->toast()->text().contains(QString::fromLatin1(c.toast))) << c.toast;
        }
    }
    // Another document's view takes input.
    auto other = host->open(QStringLiteral("62"));
    // The last row left the state at 1, and the page is set to 0 below. That pair was refused on
    // the box's own view, so a press that passes here can only pass because the view belongs to
    // another document.
    host->activate(other.get());
    panel->setBorderType(0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(box->eventFilter(host->window->getActiveCoreView(), &press));

    // Closing must undo both halves of the lock, the flag of the box and the disabled header bar;
    // otherwise the window would stay unusable after the box has gone.
    box->closeBox();
    EXPECT_FALSE(box->isWindowLocked());
    EXPECT_TRUE(host->window->headerBar()->isEnabled());
}

TEST_F(GenerateSlideTest, SlidesGoInInNumberOrderAfterTheCurrentSlide)
{
    // Only the first four letters of the address are replaced below, so "https" becomes "HTTPs".
    // The box has to recognise the scheme without regard to case, or it would not treat the text
    // as a web address.
    const QString url = put("two.pptx", "from file");
    // Slide 2 comes first, as a file; slide 1 is a description; the scheme is capitalised.
    ASSERT_EQ(call("downloadInsertSlide", {{"slideIndex", 2}, {"slideCount", 2}, {"url", QString(url).replace(0, 4, "HTTP")}}),
              S_OK);
    ASSERT_EQ(call("downloadInsertSlide", {{"slideIndex", 1}, {"slideJson", outline("Default", "body").toVariantMap()}}),
              S_OK);
    // Slide 2 was asked for first but has to wait for slide 1. The events show the order of
    // insertion, so the pair for slide 1 comes first however quickly the file arrives.
    ASSERT_TRUE(kyextest::waitFor([&] { return insertEvents().size() == 2; }));
    EXPECT_EQ(insertEvents(), (QList<QPair<int, int>>{{1, 0}, {2, 0}}));
    EXPECT_EQ(deck(), (QStringList{QString(), "Default", "from file"}));
    // The count of 2 came with the first call only and holds for the whole run. Once both slides
    // are in, the run is complete and the timer has to stop by itself.
    EXPECT_FALSE(box->isInsertTimerActive());
    EXPECT_EQ(currentSlideIndex(presentation()), 2) << "the first slide of the run is selected";
    // A default slide and a slide file carry their marks.
    EXPECT_EQ(slideTag(presentation(), 2, "generateSigPptEx"), QStringLiteral("1"));
    EXPECT_EQ(slideTag(presentation(), 3, "MRA_WM_SLIDE_SOURCE"), QStringLiteral("YEXAIGenerateSlide"));
    // Discarding takes every edit of the box back.
    ASSERT_EQ(call("deprecateSlide", {}), S_OK);
    // Both insertions are undone by the one call, which leaves the single opening slide.
    EXPECT_EQ(deck(), QStringList{QString()});
}

// The run announces three slides, but slide 2 is never sent. Slide 1 goes in at once, and slide 3
// must not overtake the gap although its description is already there.
TEST_F(GenerateSlideTest, AGapKeepsTheLaterSlidesWaitingAndAStopDropsThem)
{
    ASSERT_EQ(call("downloadInsertSlide", {{"slideIndex", 1}, {"slideCount", 3}, {"slideJson", outline("One", "a").toVariantMap()}}),
              S_OK);
    ASSERT_EQ(call("downloadInsertSlide", {{"slideIndex", 3}, {"slideJson", outline("Three", "c").toVariantMap()}}), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return !insertEvents().isEmpty(); }));
    // Several ticks of the insertion timer pass here. Without the wait, the check below would
    // succeed simply because the timer had not yet had a chance to insert slide 3 too early.
    QTest::qWait(3 * KGenerateSlideController::kInsertTickMs);
    EXPECT_EQ(insertEvents(), (QList<QPair<int, int>>{{1, 0}}));
    EXPECT_TRUE(box->pendingSlides().contains(2)) << "a placeholder for the gap";
    // One of three slides is in, so the run is still open and the timer keeps looking for slide 2.
    // Only the stop below ends it.
    EXPECT_TRUE(box->isInsertTimerActive());
    ASSERT_EQ(call("stopGenerateSlide", {}), S_OK);
    EXPECT_FALSE(box->isInsertTimerActive());
    EXPECT_TRUE(box->pendingSlides().isEmpty());
}

// Three ways for a slide to fail, each met at another stage: while fetching, while checking a
// local path, and while inserting. In each case the page gets one event with the code, and the run
// leaves neither records, nor a running timer, nor a slide.
TEST_F(GenerateSlideTest, AFailedSlideEndsTheRunAndLaterAnswersAreDropped)
{
    struct Case
    {
        const char *what;
        // A function and not a ready value, because preparing a row has side effects that must
        // happen just before its call. The failure set up by the last row, for example, would
        // already be gone if it were set while the table is built, since the loop clears failures
        // after each row.
        std::function<QVariantMap()> slide;
        int code;
    };
    QTemporaryDir outside;
    const QString outsideFile = outside.filePath("x.pptx");
    const Case cases[] = {
        {"a download error", [&] {
             // The file is stored normally and then given a failing status, so the request does
             // reach the emulator and is answered with an error.
             const QString url = put("gone.pptx", "x");
             kyextest::EmulatorFileStore::Options options;
             options.status = 500;
             store->setOptions("gone.pptx", options);
             return QVariantMap{{"url", url}};
         },
         500},
        {"a file outside the generation folder", [&] {
             // The file holds a valid slide, so its place is the only reason left for refusing it.
             // Code 500 is the box's own answer here, as no web request is involved.
             QFile f(outsideFile);
             f.open(QIODevice::WriteOnly);
             f.write(kyextest::oneSlideFile("outside"));
             return QVariantMap{{"url", outsideFile}};
         },
         500},
        {"an insertion that fails", [&] {
             // The download succeeds, and the failure comes only when the slide is put into the
             // presentation.
             KYexHostControl::failCall("IKSlideInsertService::insertSlidesFromStream");
             return QVariantMap{{"url", put("ok.pptx", "x")}};
         },
         500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Events of the previous row must go, or the wait below would end at once on an old
        // result.
        events.clear();
        QVariantMap args = c.slide();
        args.insert("slideIndex", 1);
        args.insert("slideCount", 1);
        // The call itself succeeds even though the slide is going to fail. The page learns of the
        // failure only through the event.
        ASSERT_EQ(call("downloadInsertSlide", args), S_OK);
        ASSERT_TRUE(kyextest::waitFor([&] { return !insertEvents().isEmpty(); }));
        EXPECT_EQ(insertEvents(), (QList<QPair<int, int>>{{1, c.code}}));
        EXPECT_TRUE(box->pendingSlides().isEmpty());
        EXPECT_FALSE(box->isInsertTimerActive());
        EXPECT_EQ(deck(), QStringList{QString()});
        // Removes the forced failure so that it cannot affect a later insertion.
        KYexHostControl::clearFailures();
    }
    EXPECT_TRUE(QFile::exists(outsideFile)) << "a file outside the program's folder is never deleted";
    // A late answer of the dispatcher for an ended run changes nothing.
    EXPECT_EQ(box->onGenerateDefaultPPTFinish("d", QJsonObject{{"slideIndex", 1}, {"code", 0}, {"file_url", "https://x"}}),
              S_FALSE);
    // A record here would mean that the late answer had been taken as the start of a new slide 1.
    EXPECT_TRUE(box->pendingSlides().isEmpty());
}

// A download that arrives after its run was stopped, or records of a run
// that has ended, never fill a slide of the next run.
TEST_F(GenerateSlideTest, ARunsSlidesAreItsOwn)
{
    // Serves a file only after the given delay, which lets a test fix the order in which downloads
    // end whatever the order of the calls.
    const auto slow = [&](const QString &name, const QString &text, int delayMs) {
        const QString url = put(name, text);
        kyextest::EmulatorFileStore::Options options;
        options.delayMs = delayMs;
        store->setOptions(name, options);
        return url;
    };
    {
        // The old file takes 400 ms and the new slide 1 takes 1400 ms, so the old one arrives
        // about a second before the slide it could be mistaken for. Matching by slide number alone
        // would put "old" into the new run.
        SCOPED_TRACE("a stopped run's slow file");
        ASSERT_EQ(call("downloadInsertSlide", {{"slideIndex", 1}, {"slideCount", 1}, {"url", slow("old.pptx", "old", 400)}}),
                  S_OK);
        ASSERT_EQ(call("stopGenerateSlide", {}), S_OK);
        // The new run's first slide comes after the stopped run's file.
        ASSERT_EQ(call("downloadInsertSlide",
                       {{"slideIndex", 1}, {"slideCount", 2}, {"url", slow("new1.pptx", "new one", 1400)}}),
                  S_OK);
        // This file has no delay and is there long before slide 1 of its run, so it also has to
        // wait its turn.
        ASSERT_EQ(call("downloadInsertSlide", {{"slideIndex", 2}, {"url", put("new2.pptx", "new two")}}), S_OK);
        ASSERT_TRUE(kyextest::waitFor([&] { return insertEvents().size() == 2; }));
        // Lets the remaining work finish before the deck is read, so that a stray insertion after
        // the second event would still be noticed.
        ASSERT_TRUE(kyextest::waitUntilIdle());
        EXPECT_EQ(insertEvents(), (QList<QPair<int, int>>{{1, 0}, {2, 0}}));
        EXPECT_EQ(deck(), (QStringList{QString(), "new one", "new two"}));
        EXPECT_FALSE(box->isInsertTimerActive());
    }
    {
        // The box is used again here without a stop in between, so the records of three finished
        // slides are what the next run might trip over. The deck still holds the slides of the
        // first block, which is why the checks below ask for single texts and not for an exact
        // list.
        SCOPED_TRACE("a finished run's records");
        events.clear();
        for (int number : {1, 2, 3})
            ASSERT_EQ(call("downloadInsertSlide",
                           {{"slideIndex", number},
                            {"slideCount", 3},
                            {"slideJson", outline(QStringLiteral("A%1").arg(number), "a").toVariantMap()}}),
                      S_OK);
        ASSERT_TRUE(kyextest::waitFor([&] { return insertEvents().size() == 3; }));
        ASSERT_FALSE(box->isInsertTimerActive());
        // The next run expects two slides. If the finished slide 3 were counted, B1 and that
        // record would make two of two, and the run would end before the slow file for slide 2
        // arrived.
        events.clear();
        // Two slides, the second late: the finished run's third slide does
        // not count for this run.
        ASSERT_EQ(call("downloadInsertSlide",
                       {{"slideIndex", 1}, {"slideCount", 2}, {"slideJson", outline("B1", "b").toVariantMap()}}),
                  S_OK);
        ASSERT_EQ(call("downloadInsertSlide", {{"slideIndex", 2}, {"url", slow("b2.pptx", "B2", 1400)}}), S_OK);
        // The limit is longer than usual here, since slide 2 alone takes 1400 ms to arrive.
        ASSERT_TRUE(kyextest::waitFor([&] { return insertEvents().size() == 2; }, 6000)) << insertEvents().size();
        EXPECT_EQ(insertEvents(), (QList<QPair<int, int>>{{1, 0}, {2, 0}}));
        EXPECT_TRUE(deck().contains("B1"));
        EXPECT_TRUE(deck().contains("B2"));
        EXPECT_FALSE(box->isInsertTimerActive());
    }
}

TEST_F(GenerateSlideTest, ALocalFileOfTheGenerationFolderIsInsertedAndDeletedOnlyWhenThisRunWroteIt)
{
    // The refused file lies in the right folder and holds a valid slide. Its location must not be
    // enough; the path also has to be noted as written by the program.
    const QString planted = QDir(generatePptTempDir()).filePath("planted.pptx");
    const QString path = QDir(generatePptTempDir()).filePath("single.pptx");
    for (const QString &file : {planted, path}) {
        QFile f(file);
        // QFile does not create folders, so opening the file also requires that the generation
        // folder exists by now.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kyextest::oneSlideFile("local"));
    }
    // A file the page names in the generation folder that this run never
    // wrote: refused, neither inserted nor deleted.
    ASSERT_EQ(call("downloadInsertSlide", {{"slideIndex", 1}, {"slideCount", 1}, {"url", planted}}), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return !insertEvents().isEmpty(); }));
    EXPECT_EQ(insertEvents(), (QList<QPair<int, int>>{{1, 500}}));
    EXPECT_EQ(deck(), (QStringList{QString()}));
    EXPECT_TRUE(QFile::exists(planted));
}

TEST_F(GenerateSlideTest, ALocalFileThisRunWroteIsInsertedAndDeleted)
{
    const QString path = QDir(generatePptTempDir()).filePath("single.pptx");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kyextest::oneSlideFile("local"));
    // The file object lives until the end of the test. Closing it here writes out the buffered
    // bytes, so that the box reads a complete file.
    f.close();
    // This note is what separates the accepted file from the refused one in the previous test: the
    // path now counts as the program's own output, which permits both inserting the file and
    // deleting it afterwards.
    KYexPageBoundary::notePath(path, KYexPageBoundary::PathOrigin::Written);
    ASSERT_EQ(call("downloadInsertSlide", {{"slideIndex", 1}, {"slideCount", 1}, {"url", path}}), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return !insertEvents().isEmpty(); }));
    EXPECT_EQ(insertEvents(), (QList<QPair<int, int>>{{1, 0}}));
    EXPECT_EQ(deck(), (QStringList{QString(), "local"}));
    EXPECT_FALSE(QFile::exists(path));
}

// Uses the static text conversion alone, without a window or a box. The title goes out separately,
// each text becomes a paragraph, and a diagram is flattened into paragraphs whose leading tabs
// give their level. A node of unknown type, such as nt_other, adds nothing.
TEST(DefaultSlideTexts, TitleTextsDiagramTitlesAndIndentedItems)
{
    // The children key is left out when there are none, so leaf nodes have the same form as in a
    // real outline.
    const auto node = [](const char *type, const QString &text, const QJsonArray &children = {}) {
        QJsonObject o{{"node_type", type}, {"text", text}};
        if (!children.isEmpty())
            o.insert("children", children);
        return o;
    };
    // The item has no text of its own. Its title C becomes one paragraph, and its text is split at
    // the line break into d1 and d2, one level below.
    const QJsonObject item = node("nt_diagram_item", "", {node("nt_title", "C"), node("nt_text", "d1\nd2")});
    struct Case
    {
        QJsonArray diagram;
        QStringList paragraphs;
    };
    // Without a diagram title, C stands at the outer level. With title T, T takes that level and C
    // moves in by one tab, while d1 and d2 keep a single tab in either case. In the last row the
    // title node exists but is empty: it still gives a paragraph, a bare line break, and C is
    // still indented, so the presence of the node decides and not its text.
    const Case cases[] = {
        {{item}, {"B", "C", "\td1", "\td2"}},
        {{node("nt_title", "T"), item}, {"B", "T", "\tC", "\td1", "\td2"}},
        {{node("nt_title", ""), item}, {"B", "\n", "\tC", "\td1", "\td2"}},
    };
    for (const Case &c : cases) {
        const QJsonArray children{node("nt_title", "A"), node("nt_text", "B"), node("nt_diagram", "", c.diagram),
                                  node("nt_other", "z")};
        const QJsonObject tree{{"root_node", QJsonObject{{"children", children}}}};
        QString title;
        QStringList paragraphs;
        KGenerateSlideController::defaultSlideTexts(tree, &title, &paragraphs);
        EXPECT_EQ(title, QStringLiteral("A"));
        EXPECT_EQ(paragraphs, c.paragraphs);
    }
}

// The method has two results, a picture in the answer and a new slide in the deck, and both are
// checked. A failure while adding the slide must come back as a failed call.
TEST_F(GenerateSlideTest, TheDefaultSlideIsAnsweredAsAJpegAndMarked)
{
    KJSVariant ret;
    ASSERT_EQ(call("generateDefaultSlide", {{"outlineJson", outline("Title", "Body").toVariantMap()}}, &ret), S_OK);
    const QString data = kjscore::retData(ret).toString();
    ASSERT_TRUE(data.startsWith("data:image/jpeg;base64,"));
    // The prefix "data:image/jpeg;base64," is 23 characters long, so the encoded picture starts at
    // position 23. Decoding it proves that the data really is a JPEG and not just labelled as one.
    const QImage image = QImage::fromData(QByteArray::fromBase64(data.mid(23).toLatin1()), "JPG");
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(deck(), (QStringList{QString(), "Title"}));
    EXPECT_EQ(slideTag(presentation(), 2, "generateSigPptEx"), QStringLiteral("1"));
    KYexHostControl::failCall("IKSlides::addSlide", E_INVALIDARG);
    EXPECT_TRUE(FAILED(call("generateDefaultSlide", {{"outlineJson", outline("Again", "x").toVariantMap()}}, &ret)));
    // Still the opening slide and "Title": the failed call has added nothing.
    EXPECT_EQ(deck().size(), 2);
}

// Calls marked "generateSingle" are handled by a separate downloader, the others by the box's own
// records and timer. The test mixes both routes in one box and checks that stopping the one leaves
// the other alone.
TEST_F(GenerateSlideTest, TheTemplateRouteStopsItsOwnDownloaderOnly)
{
    ASSERT_EQ(call("downloadInsertSlide", {{"slideIndex", 1}, {"slideCount", 2}, {"slideJson", outline("A", "a").toVariantMap()}}),
              S_OK);
    call("stopGenerateSlide", {});
    ASSERT_EQ(call("downloadInsertSlide", {{"slideFrom", "generateSingle"}, {"slideIndex", 1}, {"url", put("t.pptx", "t")}}),
              S_OK);
    ASSERT_NE(box->slideDownloader(), nullptr);
    ASSERT_EQ(call("downloadInsertSlide", {{"slideIndex", 5}}), S_OK) << "the route is chosen per call";
    // The number is noted and not written out, because a record for slide 5 may bring placeholders
    // for lower numbers with it. Only the fact that it stays the same matters.
    const int pending = box->pendingSlides().size();
    call("downloadInsertSlide", {{"slideFrom", "generateSingle"}, {"slideIndex", 2}, {"url", put("u.pptx", "u")}});
    // The latest download call took the template route, so this stop is meant for the downloader.
    // The record of slide 5 and the timer that waits on it must survive.
    ASSERT_EQ(call("stopGenerateSlide", {}), S_OK);
    EXPECT_EQ(box->pendingSlides().size(), pending) << "the box's own records stay";
    EXPECT_TRUE(box->isInsertTimerActive());
}

TEST_F(GenerateSlideTest, DesignPagesUndoFirstAndTagOnlyAcceptedEvents)
{
    // A design run needs the service plug-in's dispatcher.
    box.reset();
    // The old box has to be gone before this line. A plain assignment would build the new box
    // first, and for a moment two boxes would work on the same document and window.
    box = std::make_unique<KGenerateSlideController>(doc.get(), std::make_shared<KYexNavimoDispatcher>(nullptr), nullptr);
    // The connection made in SetUp ended with the old box, so the new one has to be connected
    // again or no event would be recorded.
    QObject::connect(box.get(), &IYexAigcBoxController::sigJsApiEvent,
                     [this](const QString &name, const QVariantMap &data) { events.append({name, data}); });
    box->openWithParams({{"open_position", "slide_menu"}});
    KFigma2PPTHandle *figma = box->figmaHandle();
    // Creates an earlier result, so that there is something for the design run to take back.
    call("generateDefaultSlide", {{"outlineJson", outline("Earlier", "x").toVariantMap()}});
    ASSERT_EQ(deck().size(), 2);
    ASSERT_EQ(call("generateFigmaPPTFromOutline", {{"figmaid", "F1"}, {"multiPageJsonObj", QVariantMap{{"k", 1}}}}), S_OK);
    EXPECT_EQ(deck().size(), 1) << "the previous result is taken back";
    EXPECT_EQ(figma->request().figmaId, QStringLiteral("F1"));
    // The call passed only the id and the page description. Type, image source, page index and the
    // aiType entry are values the box fills in itself.
    EXPECT_EQ(figma->request().type, 1);
    EXPECT_EQ(figma->request().imageFrom, 0);
    EXPECT_EQ(figma->request().pageIndexes, QList<int>{0});
    EXPECT_EQ(figma->request().extra.value("aiType").toString(), QStringLiteral("generate_single_page"));
    EXPECT_EQ(figma->request().position, 1);

    struct Case
    {
        QVariantMap data;
        bool tagged;
    };
    // An event without a code must not count as success. QVariantMap::value() followed by toInt()
    // gives 0 for a missing key, so the box has to check that the code is present. The accepted
    // row comes last because the tag stays on the slide once it is set.
    const Case cases[] = {{{{"code", 401}}, false}, {{}, false}, {{{"code", 0}}, true}};
    for (const Case &c : cases) {
        events.clear();
        emit figma->sigJsApiEvent("yex_figma_progress", c.data);
        // The box passes the event on directly, with its document id added to the name, so the
        // test can check it without waiting.
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].name, QStringLiteral("yex_figma_progress") + box->docId());
        EXPECT_EQ(!slideTag(presentation(), 1, "MRA_WM_SLIDE_SOURCE").isEmpty(), c.tagged);
    }
}

// When the master carries both tags, the one for AI templates wins over the plain one. With
// neither, the call still succeeds and answers an empty id.
TEST(GenerateSlideMaster, TheTemplateIdComesFromTheMasterTags)
{
    struct Case
    {
        QJsonObject tags;
        const char *id;
    };
    const Case cases[] = {
        {QJsonObject{{"MRA_WM_TEMPLATE_STYLE_ID", "t"}}, "t"},
        {QJsonObject{{"MRA_WM_TEMPLATE_STYLE_ID", "t"}, {"MRA_WM_AITEMPLATE_STYLE_ID", "ai"}}, "ai"},
        {QJsonObject{}, ""},
    };
    for (const Case &c : cases) {
        // Each row needs its own presentation, since the tags are part of the opened file, and the
        // window is built anew with it. Objects are declared in the order of their use, so the box
        // is destroyed before the document and the host.
        PanelsHost host;
        KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonObject{
            {"name", "m.pptx"},
            {"masters", QJsonArray{QJsonObject{{"name", "Office"}, {"tags", c.tags}}}},
            {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray()}}}}});
        ASSERT_TRUE(p);
        KComPtr<IKDocument> doc = KYexHostControl::documentOf(p.get());
        // The presentation was opened directly with its own content, so it has to be added to the
        // window and to the host's list by hand before it can be activated.
        host.window->getMdiArea()->addDocument(doc.get());
        host.presentations << p;
        host.activate(doc.get());
        // The box is not opened here; reading the template id does not depend on openWithParams.
        KGenerateSlideController box(doc.get(), nullptr, nullptr);
        KJSVariant ret;
        ASSERT_EQ(box.callJsApi("getCurSlideFigmaId", {}, ret), S_OK);
        EXPECT_EQ(kjscore::retData(ret), QJsonValue(QJsonObject{{"tempId", c.id}}));
    }
}

// The service form of the default slide is switched by a value read once per process.
TEST(GenerateSlideService, TheServiceBuildsTheDefaultSlide)
{
    // The child runs this same test program with a filter for one test. Its DISABLED_ prefix keeps
    // that test out of normal runs, hence the extra switch.
    QProcess child;
    child.start(kyextest::testBinary(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                         QStringLiteral("--gtest_filter=GenerateSlideServiceChild.DISABLED_run")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    // The exit code alone is not enough: googletest also returns 0 when the filter matches no
    // test, for example after a renaming. The summary line proves that one test really ran.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

// Plays the service's side by hand. The box sends one request per slide description, the test
// reads the dispatch ids out of the requests, and then fires the answers under those ids, one with
// a file and one with an error.
TEST(GenerateSlideServiceChild, DISABLED_run)
{
    // Must come before the box is used, because the process keeps the first value it reads.
    kvivaror::control::setListItem(60798, QStringLiteral("defaultppt"), kvivaror::control::valueFromJson(true));
    kyexnavimoservice::reset();
    kyexhost::plugins::installPlugin("kyexnavimo", QCoreApplication::applicationDirPath());
    PanelsHost host;
    KComPtr<IKDocument> doc = host.open(QStringLiteral("71"));
    host.activate(doc.get());
    auto store = kyextest::addFileRoutes(emulator());
    store->put("s.pptx", kyextest::oneSlideFile("by service"));
    auto dispatcher = std::make_shared<KYexNavimoDispatcher>(nullptr);
    KGenerateSlideController box(doc.get(), dispatcher, nullptr);
    QList<QPair<int, int>> got;
    // Nothing is filtered by name here, so got also shows events the test does not expect. The
    // exact sizes awaited below depend on that.
    QObject::connect(&box, &IYexAigcBoxController::sigJsApiEvent, [&](const QString &, const QVariantMap &d) {
        got << qMakePair(d.value("slideIndex").toInt(), d.value("code").toInt());
    });
    box.openWithParams({});
    // The outline has one picture and one table attached. The table must not be sent on, so a
    // single attachment is expected in the request.
    const QJsonObject description{
        {"root_node", QJsonObject{{"children", QJsonArray{QJsonObject{{"node_type", "nt_title"}, {"text", "T"}}}}}},
        {"attachment", QJsonArray{QJsonObject{{"attachment_format", "af_pic"}, {"url", "p"}},
                                  QJsonObject{{"attachment_format", "af_table"}}}}};
    KJSVariant ret;
    for (int number : {1, 2})
        ASSERT_EQ(box.callJsApi("downloadInsertSlide",
                                {{"slideIndex", number}, {"slideCount", 2}, {"slideJson", description.toVariantMap()}}, ret),
                  S_OK);
    // Both requests are already recorded when the calls return. They stand in the order of the
    // calls, so ids[0] belongs to slide 1 and ids[1] to slide 2.
    const auto requests = kyexnavimoservice::asyncRequests();
    ASSERT_EQ(requests.size(), 2);
    QStringList ids;
    for (const QString &r : requests) {
        // A request is JSON with JSON inside: params is a text that has to be parsed a second time
        // before the dispatch id can be read.
        const QJsonObject item = QJsonDocument::fromJson(r.toUtf8()).object().value("methods").toArray().at(0).toObject();
        EXPECT_EQ(item.value("method").toString(), QStringLiteral("GenerateDefaultPPTFromOutline"));
        const QJsonObject params = QJsonDocument::fromJson(item.value("params").toString().toUtf8()).object();
        EXPECT_EQ(params.value("attachment").toArray().size(), 1) << "pictures only";
        EXPECT_TRUE(params.value("needAnimation").toBool());
        ids << params.value("dispatchId").toString();
    }
    // Takes the result by value because it adds the finish mark to it. The id is found through the
    // slide number, so slideIndex 2 picks ids[1].
    const auto fire = [&ids](QJsonObject o) {
        kyexnavimoservice::Result r;
        o.insert("isFinish", true);
        const QJsonObject envelope{{"dispatchId", ids[o.value("slideIndex").toInt() - 1]}, {"result", o}};
        r.text = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
        return kyexnavimoservice::fireResult(r);
    };
    // The answer only names the file. The box still has to fetch it from the emulator and insert
    // it, and reports code 0 after that.
    ASSERT_TRUE(fire({{"slideIndex", 1}, {"code", 0},
                      {"file_url", kyextest::emulatorFileUrl(emulator(), "s.pptx")}}));
    ASSERT_TRUE(kyextest::waitFor([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0], qMakePair(1, 0));
    ASSERT_TRUE(fire({{"slideIndex", 2}, {"code", -6}}));
    ASSERT_TRUE(kyextest::waitFor([&] { return got.size() == 2; }));
    // The service's own code -6 is not passed through; the page sees 401, which also differs from
    // the 500 of a failed download.
    EXPECT_EQ(got[1], qMakePair(2, 401));
    EXPECT_TRUE(box.pendingSlides().isEmpty());
}
// Attack: the library's answer for a default page names a local file that
// lay in the generation folder before the page was asked for. It lies where
// the run's own files lie, but this run did not write it: it is neither
// inserted nor deleted. A file the library wrote there since it was asked is.
TEST(GenerateSlideService, AFileThatLayInTheFolderBeforeTheRequestIsNotTheRunsOwn)
{
    // This needs a process of its own as well, because the service form is switched on before the
    // first box reads the value.
    kyextest::expectChildTestPasses(QStringLiteral("GenerateSlideServiceChild.DISABLED_plantedDefaultPage"));
}

// The two local files differ only in when they were written: planted before the slides were
// requested, built after. Both lie in the generation folder, and the service names both in the
// same way.
TEST(GenerateSlideServiceChild, DISABLED_plantedDefaultPage)
{
    kvivaror::control::setListItem(60798, QStringLiteral("defaultppt"), kvivaror::control::valueFromJson(true));
    kyexnavimoservice::reset();
    kyexhost::plugins::installPlugin("kyexnavimo", QCoreApplication::applicationDirPath());
    PanelsHost host;
    KComPtr<IKDocument> doc = host.open(QStringLiteral("73"));
    host.activate(doc.get());
    // There is no fixture here to prepare the folder, and the first file has to be in it before
    // the box even exists.
    ASSERT_TRUE(QDir().mkpath(generatePptTempDir()));
    const QString planted = QDir(generatePptTempDir()).filePath("planted.pptx");
    const QString built = QDir(generatePptTempDir()).filePath("built.pptx");
    // Returns true only if the file could be opened and bytes were accepted. The file object ends
    // with the lambda, so the content is on disk when the caller goes on.
    const auto write = [](const QString &path, const QString &text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(kyextest::oneSlideFile(text)) > 0;
    };
    ASSERT_TRUE(write(planted, "planted"));
    auto dispatcher = std::make_shared<KYexNavimoDispatcher>(nullptr);
    KGenerateSlideController box(doc.get(), dispatcher, nullptr);
    QList<QPair<int, int>> got;
    QObject::connect(&box, &IYexAigcBoxController::sigJsApiEvent, [&](const QString &, const QVariantMap &d) {
        got << qMakePair(d.value("slideIndex").toInt(), d.value("code").toInt());
    });
    box.openWithParams({});
    const QJsonObject description{
        {"root_node", QJsonObject{{"children", QJsonArray{QJsonObject{{"node_type", "nt_title"}, {"text", "T"}}}}}}};
    KJSVariant ret;
    for (int number : {1, 2})
        ASSERT_EQ(box.callJsApi("downloadInsertSlide",
                                {{"slideIndex", number}, {"slideCount", 2}, {"slideJson", description.toVariantMap()}}, ret),
                  S_OK);
    QStringList ids;
    for (const QString &r : kyexnavimoservice::asyncRequests()) {
        const QJsonObject item = QJsonDocument::fromJson(r.toUtf8()).object().value("methods").toArray().at(0).toObject();
        ids << QJsonDocument::fromJson(item.value("params").toString().toUtf8()).object().value("dispatchId").toString();
    }
    ASSERT_EQ(ids.size(), 2);
    const auto fire = [&ids](int number, const QString &file) {
        kyexnavimoservice::Result r;
        const QJsonObject result{{"isFinish", true}, {"slideIndex", number}, {"code", 0}, {"file_url", file}};
        r.text = QJsonDocument(QJsonObject{{"dispatchId", ids[number - 1]}, {"result", result}}).toJson(QJsonDocument::Compact);
        return kyexnavimoservice::fireResult(r);
    };
    // The library writes the first page after it was asked for.
    ASSERT_TRUE(write(built, "built"));
    // A file that appeared after the request is taken as the run's own and inserted, although the
    // test never notes its path itself.
    ASSERT_TRUE(fire(1, built));
    ASSERT_TRUE(kyextest::waitFor([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0], qMakePair(1, 0));
    ASSERT_TRUE(fire(2, planted));
    ASSERT_TRUE(kyextest::waitFor([&] { return got.size() == 2; }));
    // The slide fails like any other refused local file, and the first slide's success does not
    // extend to this one.
    EXPECT_EQ(got[1], qMakePair(2, 500));
    EXPECT_FALSE(KYexPageBoundary::isNotedPath(planted, KYexPageBoundary::PathOrigin::Written));
    EXPECT_TRUE(QFile::exists(planted)) << "a file this run did not write is not deleted";
    // No TearDown runs for a plain TEST, so the folder is removed here and the planted file does
    // not reach a later test.
    QDir(generatePptTempDir()).removeRecursively();
}

// A service answer for a stopped run's slide is dropped: the next run's
// slide is the one its own request answers.
TEST(GenerateSlideService, AStoppedRunsServiceAnswerIsDropped)
{
    kyextest::expectChildTestPasses(QStringLiteral("GenerateSlideServiceChild.DISABLED_staleAnswer"));
}

// Two runs ask for the same slide number with the same description. Nothing but the dispatch id
// tells their answers apart, which is exactly what the box has to go by.
TEST(GenerateSlideServiceChild, DISABLED_staleAnswer)
{
    kvivaror::control::setListItem(60798, QStringLiteral("defaultppt"), kvivaror::control::valueFromJson(true));
    kyexnavimoservice::reset();
    kyexhost::plugins::installPlugin("kyexnavimo", QCoreApplication::applicationDirPath());
    PanelsHost host;
    KComPtr<IKDocument> doc = host.open(QStringLiteral("72"));
    host.activate(doc.get());
    auto store = kyextest::addFileRoutes(emulator());
    store->put("stale.pptx", kyextest::oneSlideFile("stale"));
    store->put("fresh.pptx", kyextest::oneSlideFile("fresh"));
    auto dispatcher = std::make_shared<KYexNavimoDispatcher>(nullptr);
    KGenerateSlideController box(doc.get(), dispatcher, nullptr);
    QList<QPair<int, int>> got;
    QObject::connect(&box, &IYexAigcBoxController::sigJsApiEvent, [&](const QString &, const QVariantMap &d) {
        got << qMakePair(d.value("slideIndex").toInt(), d.value("code").toInt());
    });
    box.openWithParams({});
    const QVariantMap description =
        QJsonObject{{"root_node", QJsonObject{{"children", QJsonArray{QJsonObject{{"node_type", "nt_title"}, {"text", "T"}}}}}}}
            .toVariantMap();
    KJSVariant ret;
    ASSERT_EQ(box.callJsApi("downloadInsertSlide", {{"slideIndex", 1}, {"slideCount", 1}, {"slideJson", description}}, ret),
              S_OK);
    ASSERT_EQ(box.callJsApi("stopGenerateSlide", {}, ret), S_OK);
    ASSERT_EQ(box.callJsApi("downloadInsertSlide", {{"slideIndex", 1}, {"slideCount", 1}, {"slideJson", description}}, ret),
              S_OK);
    QStringList ids;
    for (const QString &r : kyexnavimoservice::asyncRequests()) {
        const QJsonObject item = QJsonDocument::fromJson(r.toUtf8()).object().value("methods").toArray().at(0).toObject();
        ids << QJsonDocument::fromJson(item.value("params").toString().toUtf8()).object().value("dispatchId").toString();
    }
    // The request of the stopped run stays in the service's list, so ids[0] is the stopped one and
    // ids[1] the current one.
    ASSERT_EQ(ids.size(), 2);
    const auto fire = [](const QString &id, const QString &file) {
        kyexnavimoservice::Result r;
        const QJsonObject result{{"slideIndex", 1}, {"code", 0}, {"isFinish", true},
                                 {"file_url", kyextest::emulatorFileUrl(emulator(), file)}};
        r.text = QJsonDocument(QJsonObject{{"dispatchId", id}, {"result", result}}).toJson(QJsonDocument::Compact);
        return kyexnavimoservice::fireResult(r);
    };
    // The stopped run's answer comes first.
    ASSERT_TRUE(fire(ids[0], "stale.pptx"));
    // Gives the stale file time to be fetched and inserted, should the box accept it by mistake.
    // Firing the second answer at once could hide that.
    ASSERT_TRUE(kyextest::waitUntilIdle());
    ASSERT_TRUE(fire(ids[1], "fresh.pptx"));
    ASSERT_TRUE(kyextest::waitFor([&] { return !got.isEmpty(); }));
    // A second event could still follow the first, so the list is compared only when nothing is
    // left to do.
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(got, (QList<QPair<int, int>>{{1, 0}}));
    // Each slide is compared as its whole JSON text, so the word "stale" would be found wherever
    // on a slide it ended up.
    QStringList texts;
    for (const QJsonValue &slide : KYexHostControl::presentationJson(host.presentations.first().get()).value("slides").toArray())
        texts << QString::fromUtf8(QJsonDocument(slide.toObject()).toJson(QJsonDocument::Compact));
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].contains("fresh")) << texts[1].toStdString();
    EXPECT_FALSE(texts.join(QString()).contains("stale"));
}
} // namespace

namespace {
TEST_F(GenerateSlideTest, AFailedUploadAnswersAnEmptyAddress)
{
    // Without the token service's signing secret the upload cannot start.
    vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/ox5TokenSigningSecret"));
    // The call is accepted even though the upload cannot start. The page waits for the event, so a
    // failure has to be answered there too, or the page would wait for ever.
    ASSERT_EQ(call("getPptxUrlAsync", {}), S_OK);
    const QString name = QStringLiteral("yex_aiweb_getpptxurl_callback") + box->docId();
    ASSERT_TRUE(kyextest::waitFor([&] {
        return std::any_of(events.begin(), events.end(), [&](const Event &e) { return e.name == name; });
    }));
    const auto it = std::find_if(events.begin(), events.end(), [&](const Event &e) { return e.name == name; });
    // The key must really be there: value() would also return an empty text for an event that
    // lacks the address altogether.
    EXPECT_TRUE(it->data.contains("pptxUrl"));
    EXPECT_TRUE(it->data.value("pptxUrl").toString().isEmpty());
    // The uploader is released with a deferred delete, which is carried out here so that the
    // search below sees only objects that were really left behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box->findChildren<aislidebeautify::KxUploadPptFile *>().isEmpty()) << "the uploader goes after answering";
}
} // namespace

namespace {
TEST_F(GenerateSlideTest, ADockStartOpensThePanelAtOnePixel)
{
    // The fixture's box was already opened from the slide menu, so a new one is needed to see the
    // first opening after a command.
    box.reset();
    box = std::make_unique<KGenerateSlideController>(doc.get(), nullptr, nullptr);
    const QVariantMap params{{"osmariData", R"({"businessInfo":{"data":"x"}})"}, {"dataSource", "osmari"}};
    // The command comes before openWithParams, since the panel's size is decided while opening.
    box->applyOsmariCommand(params);
    box->openWithParams(params);
    ASSERT_NE(box->webWidget(), nullptr);
    // The expected size is scaled for the screen in the same way as the panel's, so the check also
    // holds on displays with a higher resolution.
    EXPECT_EQ(box->webWidget()->size(), KLiteStyle::dpiScaledSize(QSize(1, 1)));
    KJSVariant ret;
    ASSERT_EQ(box->callJsApi("getIsStartByCommand", {}, ret), S_OK);
    EXPECT_EQ(kjscore::retData(ret).toObject().value("dataSource").toString(), QStringLiteral("osmari"));
}
} // namespace

namespace {
// Template slides appear gradually, with shapes hidden at first. If the box is closed in the
// middle, no shape may stay hidden in the user's document.
TEST_F(GenerateSlideTest, ClosingTheBoxShowsASlideBeingRevealed)
{
    // A template slide of many shapes is revealed shape by shape.
    QJsonArray shapes;
    // Sixty shapes make the reveal long enough to be caught while it is still running. The ids run
    // from 2 to 61 and the texts from s0 to s59, each used once.
    for (int i = 0; i < 60; ++i)
        shapes.append(QJsonObject{{"id", 2 + i}, {"text", QStringLiteral("s%1").arg(i)}});
    KYexSlideFile file;
    file.setPresentation(QJsonObject{{"slides", QJsonArray{QJsonObject{{"id", 256}, {"shapes", shapes}}}}});
    QByteArray bytes;
    ASSERT_TRUE(file.writeBytes(&bytes));
    store->put("many.pptx", bytes);
    ASSERT_EQ(call("downloadInsertSlide", {{"slideFrom", "generateSingle"}, {"slideIndex", 1}, {"slideCount", 1},
                                           {"url", kyextest::emulatorFileUrl(emulator(), "many.pptx")}}),
              S_OK);
    // The text of the first shape shows that the slide is in the deck; deck() does not look at
    // visibility, so the wait does not depend on how far the reveal has come.
    ASSERT_TRUE(kyextest::waitFor([&] { return deck().contains(QStringLiteral("s0")); }));
    // Counts the hidden shapes of the last slide, which is the inserted one. A shape without a
    // visible entry counts as shown, since toBool(true) supplies that default.
    const auto hidden = [&] {
        int n = 0;
        const QJsonArray slides = KYexHostControl::presentationJson(presentation()).value("slides").toArray();
        for (const QJsonValue &shape : slides.last().toObject().value("shapes").toArray())
            n += shape.toObject().value("visible").toBool(true) ? 0 : 1;
        return n;
    };
    // Guards the test itself: if all shapes were already visible here, the final check would
    // succeed without closeBox having done anything.
    ASSERT_GT(hidden(), 0) << "the reveal is under way";
    box->closeBox();
    // No events are processed between closing and counting, so closeBox has to show the remaining
    // shapes before it returns.
    EXPECT_EQ(hidden(), 0);
}
} // namespace

// A field of the wrong kind is refused with the box's error answer before the
// method does anything: no request reaches the service, no slide is inserted,
// no event is fired.
TEST_F(GenerateSlideTest, FieldsOfTheWrongKindAreRefusedAndChangeNothing)
{
    // The address and the outline are valid, so the field of the wrong kind is the only reason for
    // a row to be refused.
    const QString url = put("wrong.pptx", "from file");
    const QVariantMap json = outline("Default", "body").toVariantMap();
    struct Case
    {
        const char *method;
        QVariantMap args;
        const char *message;
    };
    // QVariant would turn the text "2" into the number 2 without complaint, so the kind has to be
    // checked before any conversion. Optional fields such as slideCount and slideFrom are checked
    // as well when they are given, and the message names the field at fault.
    const Case cases[] = {
        {"setCurGenerateState", {{"curState", "2"}}, R"("curState" must be a whole number)"},
        {"downloadInsertSlide", {{"slideIndex", "1"}, {"url", url}}, R"("slideIndex" must be a whole number)"},
        {"downloadInsertSlide", {{"slideIndex", 1}, {"url", QVariantList{url}}}, R"("url" must be a text)"},
        {"downloadInsertSlide", {{"slideIndex", 1}, {"slideCount", QVariantMap{}}, {"url", url}},
         R"("slideCount" must be a whole number)"},
        {"downloadInsertSlide", {{"slideIndex", 1}, {"slideJson", "{}"}}, R"("slideJson" must be an object)"},
        {"downloadInsertSlide", {{"slideIndex", 1}, {"slideFrom", 1}, {"slideJson", json}}, R"("slideFrom" must be a text)"},
        {"generateDefaultSlide", {{"outlineJson", QVariantList{json}}}, R"("outlineJson" must be an object)"},
        {"generateFigmaPPTFromOutline", {{"figmaid", 7}, {"multiPageJsonObj", QVariantMap{}}}, R"("figmaid" must be a text)"},
        {"generateFigmaPPTFromOutline", {{"figmaid", "f"}, {"imageFrom", "1"}, {"multiPageJsonObj", QVariantMap{}}},
         R"("imageFrom" must be a whole number)"},
    };
    const QStringList before = deck();
    // Only the difference counts, because the emulator and its list of requests are shared by the
    // whole process.
    const int sent = emulator().requests().size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        KJSVariant ret;
        EXPECT_EQ(call(c.method, c.args, &ret), E_FAIL);
        EXPECT_EQ(kjscore::retMessage(ret), QString::fromLatin1(c.message));
    }
    // A download or an insertion started by mistake would run on after the refused call, so the
    // checks below wait until everything has settled.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(emulator().requests().size(), sent);
    EXPECT_EQ(deck(), before);
    EXPECT_TRUE(insertEvents().isEmpty());
    EXPECT_FALSE(box->isInsertTimerActive());
}
