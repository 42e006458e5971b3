// The slide reveal, the download queue of the page-by-page insertion and the
// in-order download and insertion of generated pages.
#include "filescenario.h"
#include "transport/shared/kyexpageboundary.h"
#include "kyextestutil.h"
#include "kyextestzip.h"
#include "serviceemulator.h"

#include "models/generation/kgenerationslidesinfo.h"
#include "slides/downloadscheduler.h"
#include "slides/kdownloadinsertmanger.h"
#include "slides/kfigmaslidecopyhelper.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/bridges/kaiyexdispatcher.h"

#include "kaiyexservice/kaiyexservicecontrol.h"
#include "kyexnavimoservice/kyexnavimoservicecontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "vrx/ksettings.h"

#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexslidefile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The one slide holds a shape on purpose: a slide without shapes counts as blank and is removed
// during an insertion, so the counts expected after n inserted pages are 1 + n only with a filled
// deck.
const char *kDeck = R"({"slides":[{"id":256,"shapes":[{"id":2,"placeholder":1,"text":"Existing"}]}]})";
// Slide 1 has two visible shapes and one hidden, slide 2 has none, so the same deck serves the
// step-by-step reveal (index 0) and the immediate finish (index 1).
const char *kThreeShapes = R"({"slides":[{"id":256,"shapes":[{"id":2,"text":"a"},{"id":3,"text":"b"},
  {"id":4,"text":"c","visible":false}]},{"id":257,"shapes":[]}]})";

// Resets the host before opening, so a test that calls this again must also build a new
// KTransactionController: the old one was made for the earlier presentation. EXPECT is used
// because a fatal ASSERT cannot stand in a function that returns a value; a failed open therefore
// goes on with a null pointer.
KComPtr<IKPresentation> openDocJson(const char *json)
{
    KYexHostControl::reset();
    QString error;
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonDocument::fromJson(json).object(), &error);
    EXPECT_TRUE(p) << error.toStdString();
    return p;
}

// One server for the whole process, started at the first call. Routes and recorded requests
// outlive a test, which is why ManagerTest::SetUp clears both before adding its own.
kyextest::ServiceEmulator &emulator()
{
    // TLS on loopback: slide files are fetched over https only.
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    // The comma expression runs the call for its side effect and yields true. As a function static
    // it runs once, after the emulator is constructed, because the statics are initialised in the
    // order they are written.
    static const bool trusted = (emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emu;
}

// slideIndex counts from 1, while revealSlide and copySlidesFromFile count from 0: after
// revealSlide(p, 0) the slide to look at is number 1. With visibleOnly false hidden shapes count
// too. A slide or shape list that cannot be reached gives -1, so it cannot be mistaken for an
// empty slide.
int shapeCount(IKPresentation *p, int slideIndex, bool visibleOnly)
{
    KComPtr<IKSlide> slide;
    getSlideAt(p, slideIndex, slide.put());
    KComPtr<IKShapes> shapes;
    int count = 0;
    if (!slide || FAILED(slide->getShapes(shapes.put())) || FAILED(shapes->getCount(&count)))
        return -1;
    int n = 0;
    // The shape collection is indexed from 1 up to and including count.
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> shape;
        int visible = 0;
        // A shape that cannot be fetched, or whose visibility cannot be read, is left out of the
        // result even when hidden shapes are wanted, so a host failure shows up as a count that is
        // too low.
        if (SUCCEEDED(shapes->getItem(VARIANT::fromI4(i), shape.put())) && shape && SUCCEEDED(shape->getVisible(&visible)))
            n += (!visibleOnly || visible) ? 1 : 0;
    }
    return n;
}

// Gives the first paragraph of the first shape of a slide, numbered from 1. It reads the host's
// JSON dump instead of the interfaces, so it makes none of the interface calls that tests count or
// make fail. A number out of range or a slide without shapes gives an empty string.
QString firstText(IKPresentation *p, int slideIndex)
{
    const QJsonArray slides = KYexHostControl::presentationJson(p).value("slides").toArray();
    if (slideIndex < 1 || slideIndex > slides.size())
        return QString();
    const QJsonArray shapes = slides[slideIndex - 1].toObject().value("shapes").toArray();
    if (shapes.isEmpty())
        return QString();
    return shapes[0].toObject().value("paragraphs").toArray().first().toObject().value("text").toString();
}

// A one-slide slide file whose shapes hold the given text.
QByteArray slideFile(const QString &text, int shapes = 2)
{
    QJsonArray list;
    // Shape ids start at 2 and only the first shape carries the given text. slideFile("designed",
    // 3) has the ids 2, 3 and 4 with the texts "designed", "more" and "more", so firstText tells
    // which file a slide came from.
    for (int i = 0; i < shapes; ++i)
        list.append(QJsonObject{{"id", 2 + i}, {"text", i == 0 ? text : QStringLiteral("more")}});
    KYexSlideFile file;
    file.setPresentation(QJsonObject{{"slides", QJsonArray{QJsonObject{{"id", 256}, {"shapes", list}}}}});
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(file.writeBytes(&bytes, &error)) << error.toStdString();
    return bytes;
}

// ------------------------------------------------------------------ scheduler

TEST(DownloadScheduler, DispatchesInAscendingOrderAtMostEightAtOnce)
{
    struct Case
    {
        QList<int> added;
        QList<int> finished;
        QList<int> expected;
    };
    // With eight slots the ninth index waits; in the second row finishing 1 frees a slot and 9
    // follows at once. The third row shows that the scheduler does not merge equal indexes while
    // slots are free.
    const QList<Case> cases{
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{2, 2}, {}, {2, 2}},                                            // dispatched twice
    };
    for (const Case &c : cases) {
        DownloadScheduler scheduler;
        QList<int> got;
        // The lambda is called directly inside addTask and markTaskFinished, so the list can be
        // compared without running an event loop.
        QObject::connect(&scheduler, &DownloadScheduler::requestDownload, [&](int i) { got << i; });
        for (int i : c.added)
            scheduler.addTask(i);
        for (int i : c.finished)
            scheduler.markTaskFinished(i);
        EXPECT_EQ(got, c.expected);
    }
    DownloadScheduler scheduler;
    QList<int> got;
    QObject::connect(&scheduler, &DownloadScheduler::requestDownload, [&](int i) { got << i; });
    for (int i = 1; i <= 9; ++i)
        scheduler.addTask(i);
    // Eight indexes are in flight and 9 is waiting. After the clear no slot is taken, but nothing
    // is dispatched until the next call, so the report for 42, which was never added, is what
    // sends 9 out.
    scheduler.inFlight().clear(); // as the owner does when a run stops
    scheduler.markTaskFinished(42);
    EXPECT_EQ(got.last(), 9) << "an index not in flight still dispatches the queue";
}

TEST(DownloadScheduler, PictureVersionsGoBeforePagesAndDuplicatesAreHeldOnce)
{
    // The second argument is the number of slots. With a single one, everything added after the
    // first index has to queue, which makes the order of the queue visible.
    DownloadScheduler scheduler(nullptr, 1);
    QList<int> got;
    QObject::connect(&scheduler, &DownloadScheduler::requestDownload, [&](int i) { got << i; });
    scheduler.addTask(7); // takes the only slot
    for (int i : {4, 2, -3, -5})
        scheduler.addTask(i);
    // The queue holds -5, -3, 2 and 4. Picture versions carry negative indexes, so taking the
    // smallest first puts them before the pages, here -5 although it was added last.
    scheduler.markTaskFinished(7);
    EXPECT_EQ(got, (QList<int>{7, -5}));
    // -5 already occupies the only slot, so adding it again must not raise the in-flight count
    // above 1.
    scheduler.addTask(-5);
    EXPECT_EQ(scheduler.inFlight().size(), 1u);
}

// ------------------------------------------------------------------ copy helper

class CopyHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The presentation has to be open first, since the controller is built on it.
        p = openDocJson(kThreeShapes);
        transaction = std::make_shared<KTransactionController>(p.get());
    }
    KComPtr<IKPresentation> p;
    std::shared_ptr<KTransactionController> transaction;
};

TEST_F(CopyHelperTest, RevealsHiddenShapesOneByOneAndSignalsTheEnd)
{
    KFigmaSlideCopyHelper helper(p.get(), transaction);
    QSignalSpy finished(&helper, &KFigmaSlideCopyHelper::sigSlideCopyFinished);
    // Drops the calls made while the document was opened, so that the update count at the end
    // belongs to the reveal alone: three shapes, three updates.
    KYexHostControl::clearCalls();
    ASSERT_EQ(helper.revealSlide(p.get(), 0), S_OK);
    EXPECT_TRUE(helper.isRunning());
    EXPECT_EQ(shapeCount(p.get(), 1, true), 1) << "the first shape shows at once, the rest wait";
    // The remaining shapes appear from timers, so the test has to let events run here; before this
    // wait nothing beyond the first shape can have changed.
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.size() == 1; }));
    EXPECT_EQ(shapeCount(p.get(), 1, true), 3) << "hidden shapes too are shown at the end";
    EXPECT_FALSE(helper.isRunning());
    EXPECT_EQ(KYexHostControl::callCount("IKYexApplication::update"), 3);
}

TEST_F(CopyHelperTest, StopShowsEverythingCommitsAndDoesNotSignal)
{
    KFigmaSlideCopyHelper helper(p.get(), transaction);
    QSignalSpy finished(&helper, &KFigmaSlideCopyHelper::sigSlideCopyFinished);
    // The helper does not open a transaction in revealSlide. One is opened here so that the commit
    // done by setStop can be observed.
    transaction->begin(0);
    ASSERT_EQ(helper.revealSlide(p.get(), 0), S_OK);
    // The stop does its work inside the call: the shapes still waiting, and the one hidden in the
    // deck, are shown before it returns, with no event processed in between.
    helper.setStop(true);
    EXPECT_EQ(shapeCount(p.get(), 1, true), 3);
    EXPECT_FALSE(transaction->hasTransaction()) << "committed";
    EXPECT_FALSE(helper.isRunning());
    helper.setStop(true); // nothing more
    EXPECT_TRUE(kyextest::waitUntilIdle()); // a timer left pending must find the stop flag
    EXPECT_EQ(finished.size(), 0);
}

TEST_F(CopyHelperTest, EmptySlidesFinishAtOnceAndFailuresStartNothing)
{
    KFigmaSlideCopyHelper helper(p.get(), transaction);
    QSignalSpy finished(&helper, &KFigmaSlideCopyHelper::sigSlideCopyFinished);
    EXPECT_EQ(helper.revealSlide(p.get(), 1), S_OK);
    EXPECT_EQ(finished.size(), 1) << "no shapes: the signal comes inside the call";
    EXPECT_EQ(helper.revealSlide(nullptr, 0), E_FAIL);
    // The host's own error must come back unchanged instead of being turned into E_FAIL, and
    // neither the signal count nor the running state may move.
    KYexHostControl::failCall("IKSlide::getShapes", E_INVALIDARG);
    EXPECT_EQ(helper.revealSlide(p.get(), 0), E_INVALIDARG);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(helper.isRunning());
    // An empty path and a negative index are refused before anything is inserted or revealed.
    EXPECT_EQ(helper.copySlidesFromFile(QString(), 0), E_FAIL);
    EXPECT_EQ(helper.copySlidesFromFile("x.pptx", -1), E_FAIL);
}

TEST_F(CopyHelperTest, CopiesASlideOfAFileToTheEndAndRevealsIt)
{
    // The service is reset and its plugin installed before the dispatcher is built, because
    // copying from a file goes through that service.
    kaiyexservice::reset();
    kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath());
    const QString path = kyextest::tempFolder() + "/design.pptx";
    {
        // The block closes the file, and so flushes it, before the helper opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(slideFile("designed", 3));
    }
    auto files = std::make_shared<kaiyexdispatcher::KaiYexDispatcher>(nullptr);
    KFigmaSlideCopyHelper helper(p.get(), files, transaction);
    QSignalSpy finished(&helper, &KFigmaSlideCopyHelper::sigSlideCopyFinished);
    ASSERT_EQ(helper.copySlidesFromFile(path, 0), S_OK);
    EXPECT_TRUE(transaction->hasTransaction()) << "the owner ends it";
    EXPECT_TRUE(kaiyexservice::openHandles().isEmpty()) << "the copy is closed at once";
    // The deck starts with two slides, so the copied one is number 3, after the empty slide.
    ASSERT_EQ(slideCount(p.get()), 3);
    EXPECT_EQ(firstText(p.get(), 3), "designed");
    // No event has run since the copy, so the timers of the reveal cannot have shown the last
    // shape yet.
    EXPECT_LT(shapeCount(p.get(), 3, true), 3) << "revealed one by one";
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.size() == 1; }));
    EXPECT_EQ(shapeCount(p.get(), 3, true), 3);
    // Closes the transaction of the good copy, so that the failing cases below start without one.
    transaction->end(true);

    // Failures: no such file, no such slide, a host call failing while the
    // shapes are gathered; each closes what it opened and starts no reveal.
    struct Case
    {
        QString path;
        int index;
        QString failingCall;
        HRESULT result;
    };
    // The file holds one slide, so index 1 is one past its end. In the last row file and index are
    // good and the failure comes from the host, whose code must be passed on.
    for (const Case &c : QList<Case>{{kyextest::tempFolder() + "/none.pptx", 0, QString(), E_FAIL},
                                     {path, 1, QString(), E_FAIL},
                                     {path, 0, "IKSlide::getShapes", E_INVALIDARG}}) {
        SCOPED_TRACE(c.index);
        if (!c.failingCall.isEmpty())
            KYexHostControl::failCall(c.failingCall, c.result, 1);
        EXPECT_EQ(helper.copySlidesFromFile(c.path, c.index), c.result);
        EXPECT_TRUE(kaiyexservice::openHandles().isEmpty());
        EXPECT_FALSE(helper.isRunning());
        // Ends with false whatever a failed copy left open, so the next case does not start inside
        // it.
        transaction->end(false);
    }
    // The single signal is the one of the good copy; a failed copy must stay silent, as its caller
    // learns of the failure from the result.
    EXPECT_EQ(finished.size(), 1);
}

// ------------------------------------------------------------------ download-insert manager

class ManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p = openDocJson(kDeck);
        transaction = std::make_shared<KTransactionController>(p.get());
        // The emulator is shared by all tests, so the routes and requests of the previous one go
        // before the file route is added; clearing later would remove the new route as well.
        emulator().clearRoutes();
        emulator().clearRequests();
        store = kyextest::addFileRoutes(emulator());
        info = std::make_shared<KGenerationSlidesInfo>(QString(), false, false);
    }
    // The generation folder is at a fixed place on disk. Files left there by one test would
    // otherwise be found by the next, and some tests check that the folder is empty.
    void TearDown() override { QDir(generatePptTempDir()).removeRecursively(); }

    void pages(int n)
    {
        // Pages already in the list keep their other fields, such as the location of an earlier
        // case; only the titles are written anew. Tests that need untouched pages make a new info
        // object first.
        info->pages.resize(n);
        for (int i = 0; i < n; ++i)
            info->pages[i].title = QStringLiteral("Page %1").arg(i);
    }
    QString put(const QString &name, const QString &text)
    {
        // Storing under a name already used replaces nothing in the presentation; the returned
        // address just points at the stored bytes, so it can be announced in any order.
        store->put(name, slideFile(text));
        return kyextest::emulatorFileUrl(emulator(), name);
    }
    // Announces a page's location as the owner does.
    void announce(KDownloadInsertManger &m, int index, const QString &url)
    {
        // The manager is told only the index and reads the location from the shared list, so both
        // fields must be set before the call.
        info->pages[index].fileUrl = url;
        info->pages[index].fileUrlReady = true;
        m.onGetUrlCanDownload(index);
    }
    // Builds a manager and starts its run. Call pages() first: the total reported at the start is
    // taken from the list. Manager may be the design variant, which uses the same signals.
    template <class Manager = KDownloadInsertManger>
    std::unique_ptr<Manager> make(bool copyHelper)
    {
        auto m = std::make_unique<Manager>(nullptr, transaction, p.get());
        m->setUseCopyHelper(copyHelper);
        // Connected before startInsert, because the first progress, 0 of n, is already reported
        // when make returns.
        QObject::connect(m.get(), &KDownloadInsertManger::updateProgress, [this](int d, int t) { progress << qMakePair(d, t); });
        QObject::connect(m.get(), &KDownloadInsertManger::occurException, [this](int i, int c) { errors << qMakePair(i, c); });
        m->setGenerationSlidesInfo(info);
        m->startInsert();
        return m;
    }
    // Looks at the latest report only. Pages skipped after a failed insertion count as done too,
    // so this says that the run has come to its end, not that n slides were added.
    bool done(int n) const { return !progress.isEmpty() && progress.last() == qMakePair(n, n); }

    KComPtr<IKPresentation> p;
    std::shared_ptr<KTransactionController> transaction;
    std::shared_ptr<kyextest::EmulatorFileStore> store;
    std::shared_ptr<KGenerationSlidesInfo> info;
    // Pairs of pages done and pages in total.
    QList<QPair<int, int>> progress;
    // Pairs of page index, counted from 0, and error code.
    QList<QPair<int, int>> errors;
};

TEST_F(ManagerTest, PagesGoInInPageOrderWhateverOrderTheirUrlsCome)
{
    for (bool copyHelper : {false, true}) {
        SCOPED_TRACE(copyHelper);
        // Both passes need the same starting point: a fresh deck, a controller built on it, and a
        // page list without the locations of the first pass.
        p = openDocJson(kDeck);
        transaction = std::make_shared<KTransactionController>(p.get());
        progress.clear();
        info = std::make_shared<KGenerationSlidesInfo>(QString(), false, false);
        pages(3);
        auto m = make(copyHelper);
        EXPECT_EQ(progress.value(0), qMakePair(0, 3));
        // Page 2 is announced first and has to wait for pages 0 and 1, whichever download ends
        // first.
        announce(*m, 2, put("s2.pptx", "two"));
        announce(*m, 0, put("s0.pptx", "zero"));
        announce(*m, 1, put("s1.pptx", "one"));
        ASSERT_TRUE(kyextest::waitFor([&] { return done(3); }));
        EXPECT_EQ(slideCount(p.get()), 4);
        // Slide 1 is the existing one, so page i must be at slide i + 2: page 0 at 2, page 2 at 4.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(firstText(p.get(), i + 2), QStringList({"zero", "one", "two"})[i]);
        EXPECT_EQ(shapeCount(p.get(), 4, true), 2) << "revealed";
        EXPECT_TRUE(errors.isEmpty());
    }
}

TEST_F(ManagerTest, BlankSlidesGoAndEmptyLocationsMakeTitleAndBodySlides)
{
    // The only slide is blank here, unlike in the usual deck, so its removal can be seen: one
    // slide before, one after, and the remaining one is the page.
    p = openDocJson(R"({"slides":[{"id":256,"shapes":[]}]})");
    transaction = std::make_shared<KTransactionController>(p.get());
    pages(1);
    auto item = std::make_shared<SlideStringItem>();
    item->text = "Point";
    info->pages[0].items.append(item);
    auto m = make(true);
    announce(*m, 0, QString());
    // Checked without waiting: with an empty location there is nothing to download, and the page
    // is built from title and items inside the call.
    ASSERT_TRUE(done(1));
    EXPECT_EQ(slideCount(p.get()), 1) << "the blank slide was removed";
    EXPECT_EQ(firstText(p.get(), 1), "Page 0");
}

TEST_F(ManagerTest, LocalFilesMustBeFilesOfTheGenerationFolderThisRunWrote)
{
    pages(3);
    const QString inside = generatePptTempDir() + "/page.pptx";
    const QString planted = generatePptTempDir() + "/planted.pptx";
    const QString outside = kyextest::tempFolder() + "/page.pptx";
    for (const QString &path : {inside, planted, outside}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(slideFile("local"));
    }
    // inside was written by this run (a default page it asked for).
    KYexPageBoundary::notePath(inside, KYexPageBoundary::PathOrigin::Written);
    // Noted as written as well, so that the folder is the only thing that can cause the refusal of
    // this file.
    KYexPageBoundary::notePath(outside, KYexPageBoundary::PathOrigin::Written);
    auto m = make(false);
    // A local file is inserted within the call, so the next checks need no wait.
    announce(*m, 0, inside);
    EXPECT_EQ(firstText(p.get(), 2), "local");
    EXPECT_FALSE(QFile::exists(inside)) << "deleted after the insertion";
    announce(*m, 1, planted);
    EXPECT_EQ(errors, (QList<QPair<int, int>>{{1, 500}})) << "in the folder, but not written by this run";
    EXPECT_TRUE(QFile::exists(planted)) << "never deleted";
    EXPECT_EQ(slideCount(p.get()), 2);
    errors.clear();
    // An error ends the run of the first manager, so the last file gets a manager of its own. It
    // shares the page list and the presentation, which is why the slide count stays at 2.
    auto again = make(false);
    announce(*again, 0, outside);
    EXPECT_EQ(errors, (QList<QPair<int, int>>{{0, 500}})) << "outside the generation folder";
    EXPECT_TRUE(QFile::exists(outside)) << "never deleted";
    EXPECT_EQ(slideCount(p.get()), 2);
}

TEST_F(ManagerTest, FailedDownloadsReportTheirCodeAndTheDesignVariantRetries)
{
    struct Case
    {
        bool figma;
        int status; // 0: connection cut
        int code;
        int requests;
    };
    // The base manager asks once; the design variant asks four times for the same missing file,
    // the first try and three retries, before it reports the same code 500. A cut connection gives
    // 401.
    for (const Case &c : QList<Case>{{false, 404, 500, 1}, {false, 0, 401, 1}, {true, 404, 500, 4}}) {
        SCOPED_TRACE(c.requests);
        errors.clear();
        emulator().clearRequests();
        pages(2);
        // Both branches of the conditional must have one type, so the variant's pointer is
        // converted to the base pointer explicitly.
        std::unique_ptr<KDownloadInsertManger> m =
            c.figma ? std::unique_ptr<KDownloadInsertManger>(make<KFigmaDownloadInsertManger>(false)) : make(false);
        // The name was never stored, so the emulator has nothing to serve. The other address leads
        // to a closed port and never reaches the emulator, so no requests are counted for it.
        const QString url = c.status ? kyextest::emulatorFileUrl(emulator(), "missing.pptx")
                                     : QStringLiteral("https://127.0.0.1:1/closed.pptx");
        announce(*m, 0, url);
        ASSERT_TRUE(kyextest::waitFor([&] { return !errors.isEmpty(); }));
        EXPECT_EQ(errors, (QList<QPair<int, int>>{{0, c.code}}));
        if (c.status)
            EXPECT_EQ(emulator().requests("/files/missing.pptx").size(), c.requests);
        // Page 1 has a good file, so only the failure of page 0 can hold it back.
        announce(*m, 1, put("s1.pptx", "one"));
        EXPECT_EQ(m->downloadIndex(), 1) << "no later page is downloaded";
    }
}

TEST_F(ManagerTest, ASlideFileOverPlainHttpIsNeverFetched)
{
    pages(2);
    auto m = make(false);
    // The file exists and would be served over https; only the scheme differs, so the refusal can
    // have no other cause.
    QUrl plain(put("s0.pptx", "zero"));
    plain.setScheme(QStringLiteral("http"));
    emulator().clearRequests();
    announce(*m, 0, plain.toString());
    ASSERT_TRUE(kyextest::waitFor([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors.first().first, 0);
    EXPECT_TRUE(emulator().requests("/files/s0.pptx").isEmpty()) << "nothing goes out in plain text";
}

TEST_F(ManagerTest, AFailedInsertionSkipsThePageAtTheSamePosition)
{
    pages(2);
    auto m = make(true);
    // Only the next insertion fails; the one after it works again.
    KYexHostControl::failCall("IKSlideInsertService::insertSlidesFromStream", E_FAIL, 1);
    announce(*m, 0, put("s0.pptx", "zero"));
    announce(*m, 1, put("s1.pptx", "one"));
    ASSERT_TRUE(kyextest::waitFor([&] { return done(2); }));
    EXPECT_EQ(slideCount(p.get()), 2);
    // Page 1 lands at slide 2, where page 0 would have gone: a skipped page leaves no gap and does
    // not stop the run, unlike a failed download.
    EXPECT_EQ(firstText(p.get(), 2), "one");
    EXPECT_EQ(m->failedInsertions(), 1);
}

TEST_F(ManagerTest, HostileSlideFilesAreRefusedAndChangeNothing)
{
    // A valid one-slide presentation. The archives built around it can thus be refused only for
    // their other entry, not for a bad description.
    const QByteArray deck =
        QJsonDocument(QJsonObject{{"slides", QJsonArray{QJsonObject{{"id", 256}, {"shapes", QJsonArray{}}}}}}).toJson();
    const QString over = kyextest::tempFolder() + "/oversized";
    QDir(over).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(over + "/media"));
    {
        QFile json(over + "/presentation.json");
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(deck);
        QFile media(over + "/media/big.png");
        ASSERT_TRUE(media.open(QIODevice::WriteOnly));
        // One byte over the limit for an entry. Resizing sets the length without writing the
        // content from memory.
        ASSERT_TRUE(media.resize(KYexSlideFile::kMaxEntrySize + 1));
    }
    const QByteArray oversized = kyextest::infoZip(over, {}, {"presentation.json", "media/big.png"});
    QDir(over).removeRecursively();
    const QByteArray good = slideFile("good");
    // Two entries climb out of the target folder, one directly and one behind a normal folder
    // name; then come an entry over the size limit, an archive cut in half and bytes that are no
    // archive.
    const QList<QByteArray> files = {
        kyextest::pythonZipEntries({{"presentation.json", deck}, {"../escaped.png", "x"}}),
        kyextest::pythonZipEntries({{"presentation.json", deck}, {"media/../../escaped.png", "x"}}),
        oversized,
        good.left(good.size() / 2),
        "not a slide file",
    };
    pages(files.size());
    auto m = make(true);
    for (int i = 0; i < files.size(); ++i) {
        const QString name = QStringLiteral("hostile%1.pptx").arg(i);
        store->put(name, files[i]);
        announce(*m, i, kyextest::emulatorFileUrl(emulator(), name));
    }
    // Every refused page still counts as done, so the run ends at 5 of 5 with the deck as it was.
    ASSERT_TRUE(kyextest::waitFor([&] { return done(files.size()); }));
    EXPECT_EQ(slideCount(p.get()), 1);
    EXPECT_EQ(firstText(p.get(), 1), "Existing");
    EXPECT_EQ(m->failedInsertions(), files.size());
    // The slide count cannot show a file written to disk, so the places where the climbing entries
    // could have landed are checked as well.
    for (const QString &folder : {generatePptTempDir(), generatePptTempDir() + "..", kyextest::tempFolder()})
        EXPECT_FALSE(QFile::exists(folder + "/escaped.png")) << folder.toStdString();
}

TEST_F(ManagerTest, StartSwitchesToTheNormalViewAndDropsTheEarlierRunsDownloads)
{
    // Set before make, which starts the run and with it the switch of the view.
    KYexHostControl::setViewType(p.get(), kViewSlideSorter);
    pages(1);
    auto m = make(false);
    EXPECT_EQ(KYexHostControl::viewType(p.get()), int(kViewNormal));
    kyextest::EmulatorFileStore::Options slow;
    // Long enough for the second startInsert to come while the first download is still under way.
    slow.delayMs = 500;
    const QString url = put("slow.pptx", "stale");
    store->setOptions("slow.pptx", slow);
    announce(*m, 0, url);
    m->startInsert(); // a new run before the old download ends
    // The same page index as the stale download, so the index alone cannot tell the two answers
    // apart; the new run must still take only its own.
    announce(*m, 0, put("fresh.pptx", "fresh"));
    ASSERT_TRUE(kyextest::waitFor([&] { return done(1); }));
    // Without this wait the count would be checked before the late answer had a chance to add a
    // slide.
    EXPECT_TRUE(kyextest::waitUntilIdle()); // the stale download ends meanwhile
    EXPECT_EQ(slideCount(p.get()), 2);
    EXPECT_EQ(firstText(p.get(), 2), "fresh");
}

TEST_F(ManagerTest, StopEndsTheRevealAndNoFurtherPageGoesIn)
{
    pages(2);
    auto m = make(true);
    announce(*m, 0, put("s0.pptx", "zero"));
    // From this moment page 0 is in the presentation but its reveal has not ended, which is the
    // state the stop has to handle.
    ASSERT_TRUE(kyextest::waitFor([&] { return m->copyHelper()->isRunning(); }));
    m->setStop(true);
    EXPECT_EQ(shapeCount(p.get(), 2, true), 2);
    announce(*m, 1, put("s1.pptx", "one"));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(slideCount(p.get()), 2);
    m->stopInsert();
    // Page 0 is in but not counted: progress moves when the reveal signals its end, and a stopped
    // reveal does not signal.
    EXPECT_EQ(progress.last(), qMakePair(0, 2));
}

TEST_F(ManagerTest, SlideAddressesAreLoggedOnlyWithTheLogSwitch)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        // Set before the manager is made, and the log is cleared, so that each pass sees only
        // lines written under its own setting.
        vrx::KApplicationSettingsSettings().setValue("kYexNavimoBaseOpenWriteLog", on);
        kxloggerlite::clear();
        progress.clear();
        info = std::make_shared<KGenerationSlidesInfo>(QString(), false, false);
        pages(1);
        auto m = make(false);
        const QString url = put("logged.pptx", "logged");
        announce(*m, 0, url);
        ASSERT_TRUE(kyextest::waitFor([&] { return done(1); }));
        // The index is logged in both passes, which proves that the log works; only the address
        // depends on the switch.
        EXPECT_TRUE(kxloggerlite::containsFragment(QStringLiteral("kyexnavimobase"), "index = 0 Can Download"));
        EXPECT_EQ(kxloggerlite::containsFragment(QStringLiteral("kyexnavimobase"), url), on);
    }
    // The setting outlives this test, so it is put back to off.
    vrx::KApplicationSettingsSettings().setValue("kYexNavimoBaseOpenWriteLog", false);
}

TEST_F(ManagerTest, TheDefaultRouteBuildsAPageAndTheRunGoesOn)
{
    kyexnavimoservice::reset();
    kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath());
    struct Case
    {
        int code;
        QString location; // "folder": the generation folder
        QString inserted; // text of the new slide; empty: the run fails
        int error;        // the page's error when it fails
    };
    // Attack: the answer names a local file that lay in the generation folder
    // before the page was asked for: where it lies does not make it one this
    // run wrote, so it is neither inserted nor deleted.
    const QString planted = generatePptTempDir() + QStringLiteral("planted.pptx");
    // The answer may name the generation folder, an address to download or a local file. In the
    // first case the new slide carries the title of the page; a code other than 0 is passed on as
    // the error of the page.
    const QList<Case> cases{{0, "folder", "Cover", 0},
                            {0, put("built.pptx", "built"), "built", 0},
                            {0, planted, QString(), KDownloadInsertManger::ServerError},
                            {7, QString(), QString(), 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        p = openDocJson(kDeck);
        transaction = std::make_shared<KTransactionController>(p.get());
        progress.clear();
        errors.clear();
        info = std::make_shared<KGenerationSlidesInfo>(QString(), false, false);
        pages(2);
        info->pages[0].pageType = "title";
        info->pages[0].title = "Cover";
        const QString folder = generatePptTempDir();
        if (c.location == planted) {
            // Created here because earlier cases or tests may have removed the folder.
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile file(planted);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(slideFile("planted"));
        }
        kyexnavimoservice::setDefaultPptAnswer(c.code, c.location == "folder" ? folder : c.location);
        auto m = make(false);
        // S_OK says only that the request went out. The page or its error comes later, hence the
        // waits below.
        ASSERT_EQ(m->insertDefaultPptPages(0), S_OK);
        const QJsonObject sent = QJsonDocument::fromJson(kyexnavimoservice::asyncRequests().last().toUtf8())
                                     .object()
                                     .value("methods")
                                     .toArray()[0]
                                     .toObject();
        EXPECT_EQ(sent.value("method").toString(), "GenerateDefaultPPTFromOutline");
        if (c.inserted.isEmpty()) {
            ASSERT_TRUE(kyextest::waitFor([&] { return !errors.isEmpty(); }));
            EXPECT_EQ(errors, (QList<QPair<int, int>>{{0, c.error}}));
            if (c.location == planted) {
                EXPECT_EQ(slideCount(p.get()), 1) << "nothing is inserted";
                EXPECT_TRUE(QFile::exists(planted)) << "a file this run did not write is not deleted";
                // Being named in an answer must not add a file to those noted as written, or it
                // would pass on a second try.
                EXPECT_FALSE(KYexPageBoundary::isNotedPath(planted, KYexPageBoundary::PathOrigin::Written));
                QFile::remove(planted);
            }
            continue;
        }
        // Waits for the slide and not for done(2), because the second page has no location yet and
        // the run cannot be complete.
        ASSERT_TRUE(kyextest::waitFor([&] { return slideCount(p.get()) == 2; }));
        EXPECT_EQ(firstText(p.get(), 2), c.inserted);
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "a built file is deleted once inserted";
        // The second page comes the ordinary way, which shows that a page from the default route
        // leaves the run able to continue in order.
        announce(*m, 1, put("s1.pptx", "one"));
        ASSERT_TRUE(kyextest::waitFor([&] { return done(2); }));
    }

    // A page without outline builds nothing; an earlier run's answer is dropped.
    auto m = make(false);
    EXPECT_EQ(m->insertDefaultPptPages(5), E_FAIL);
    // With an empty list even index 0 has no outline.
    info->pages.clear();
    EXPECT_EQ(m->insertDefaultPptPages(0), E_FAIL);
    pages(2);
    kyexnavimoservice::setDefaultPptAnswer(0, put("late.pptx", "late"));
    const int before = slideCount(p.get());
    ASSERT_EQ(m->insertDefaultPptPages(0), S_OK);
    // Comes before any event is processed, so the answer to the request above reaches a manager
    // that is already in another run.
    m->startInsert();
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(slideCount(p.get()), before);
}

} // namespace

// ------------------------------------------------------------------ page-by-page insertion
#include "slides/kdownloadinsertslides.h"

#include "mralite/kdatacollection.h"
#include "mralite/kjscore.h"
#include "mralite/kjscorecontrol.h"

namespace {

// Fixture for KDownloadInsertSlides, on the presentation, emulator and file store of ManagerTest.
// Pages arrive as separate calls with an index counted from 1, not 0, and results come back as
// event records.
class PageByPageTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        // The base goes first: the object below is built on its transaction and presentation.
        ManagerTest::SetUp();
        kdatacollection::control::clear();
        slides = std::make_unique<KDownloadInsertSlides>(nullptr, transaction, p.get(), nullptr);
        slides->setCallbackName("cb");
        slides->setInfoCollectParams({{"request_type", "template_slide"}, {"ai_type", "generate_ppt"}});
        // Connected to this object only. A test that replaces slides gets no records and has to
        // wait on isFinished() or the slide count instead.
        QObject::connect(slides.get(), &KDownloadInsertSlides::sigJsApiEvent,
                         [this](const QString &name, const QVariantMap &record) {
                             EXPECT_EQ(name, "cb");
                             records << record;
                         });
    }
    // Makes one call as the page script would. S_OK means the page was accepted; whether it went
    // in is learned from records or pages().
    HRESULT send(const QVariantMap &params, QString *message = nullptr)
    {
        KJSVariant ret;
        const HRESULT hr = slides->downloadInsertSlides(params, ret);
        if (message)
            *message = kjscore::retMessage(ret);
        return hr;
    }
    QVariantMap page(int index, const QString &url, int count = 0, bool pic = false)
    {
        QVariantMap m{{"slideIndex", index}, {"url", url}, {"slideFrom", "aiTemplate"}, {"generating_pic", pic}};
        // A count of 0 leaves the key out altogether, which is how most calls look: the total
        // needs to come with just one page of a run.
        if (count)
            m.insert("slideCount", count);
        return m;
    }
    QList<QString> texts()
    {
        QList<QString> list;
        // Starts at 2 to skip the slide that was in the deck before, so the list holds generated
        // slides only.
        for (int i = 2; i <= slideCount(p.get()); ++i)
            list << firstText(p.get(), i);
        return list;
    }
    std::unique_ptr<KDownloadInsertSlides> slides;
    QList<QVariantMap> records;
};

TEST_F(PageByPageTest, ArgumentsAreCheckedWithTheirMessages)
{
    struct Case
    {
        QVariantMap params;
        const char *message;
    };
    // Index 0 is invalid since pages count from 1. An address with a file or ftp scheme gets the
    // same message as a missing one.
    const QList<Case> cases{
        {{{"url", "http://a/b.pptx"}}, "Argument error: no slideIndex"},
        {{{"slideIndex", 0}, {"url", "http://a/b.pptx"}}, "Argument error: slideIndex invalid"},
        {{{"slideIndex", 1}}, "Argument error: no url"},
        {{{"slideIndex", 1}, {"url", "file:///etc/passwd"}}, "Argument error: no url"},
        {{{"slideIndex", 1}, {"url", "ftp://a/b.pptx"}}, "Argument error: no url"},
    };
    for (const Case &c : cases) {
        QString message;
        EXPECT_EQ(send(c.params, &message), E_FAIL);
        EXPECT_EQ(message, c.message);
    }
    EXPECT_TRUE(slides->pages().isEmpty());
}

TEST_F(PageByPageTest, PagesGoInInIndexOrderAndTheRunFinishesAtTheLastOne)
{
    // The last page comes first and brings the total of 3; it has to wait until pages 1 and 2 are
    // in.
    EXPECT_EQ(send(page(3, put("p3.pptx", "three"), 3)), S_OK);
    EXPECT_EQ(send(page(1, put("p1.pptx", "one"))), S_OK);
    // Page 1 is already known and announced no pictures, so a second file for it is ignored: the
    // text stays "one", not "again".
    EXPECT_EQ(send(page(1, put("p1b.pptx", "again"))), S_OK) << "dropped";
    EXPECT_EQ(send(page(2, put("p2.pptx", "two"))), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return slides->isFinished(); }));
    EXPECT_EQ(texts(), (QList<QString>{"one", "two", "three"}));
    EXPECT_EQ(records.first().value("slideIndex").toInt(), 1);
    EXPECT_EQ(records.last(), (QVariantMap{{"slideIndex", 3}, {"code", 0}, {"completedImgSlideCnt", 0}, {"allImgSlideCnt", 0}}));
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_monitor").size(), 3);
    EXPECT_EQ(currentSlideIndex(p.get()), 2) << "the first generated slide is selected";
}

TEST_F(PageByPageTest, TheOwnersMarkRunsOnceBeforeTheFirstPageGoesIn)
{
    QList<int> slidesAtMark;
    // The callback notes the slide count each time it runs. A list equal to {before} thus proves
    // two things at once: it ran a single time, and no page was in yet.
    slides = std::make_unique<KDownloadInsertSlides>([&] { slidesAtMark << slideCount(p.get()); }, transaction,
                                                     p.get(), nullptr);
    const int before = slideCount(p.get());
    EXPECT_EQ(send(page(2, put("p2.pptx", "two"), 2)), S_OK);
    EXPECT_EQ(send(page(1, put("p1.pptx", "one"))), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return slides->isFinished(); }));
    EXPECT_EQ(texts(), (QList<QString>{"one", "two"}));
    EXPECT_EQ(slidesAtMark, QList<int>{before});
}

TEST_F(PageByPageTest, WithoutASlideCountTheRunDoesNotFinish)
{
    EXPECT_EQ(send(page(1, put("p1.pptx", "one"))), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return !records.isEmpty(); }));
    // Leaves time for two ticks, so a run that wrongly took page 1 for its last one would have
    // finished by now.
    QTest::qWait(2 * KDownloadInsertSlides::kTickMs);
    EXPECT_FALSE(slides->isFinished());
    EXPECT_EQ(send(page(2, put("p2.pptx", "two"), 2)), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return slides->isFinished(); }));
    EXPECT_EQ(texts(), (QList<QString>{"one", "two"}));
}

TEST_F(PageByPageTest, PictureVersionsReplaceTheirPageOrGoInDirectly)
{
    // Page 1's picture version comes after page 1 is in; page 2's before.
    EXPECT_EQ(send(page(1, put("p1.pptx", "one"), 2, true)), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return !records.isEmpty(); }));
    EXPECT_EQ(send(page(2, put("p2.pptx", "two"), 2, true)), S_OK);
    // Sent straight after the plain version, before page 2 is in, so this file is inserted
    // directly instead of replacing a slide.
    EXPECT_EQ(send(page(2, put("p2pic.pptx", "two with pictures"))), S_OK);
    EXPECT_EQ(send(page(2, put("p2pic2.pptx", "dropped"))), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return slides->pages().value(2).inserted; }));
    EXPECT_FALSE(slides->isFinished()) << "page 1's pictures are pending";
    EXPECT_EQ(send(page(1, put("p1pic.pptx", "one with pictures"))), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return slides->isFinished(); }));
    EXPECT_EQ(texts(), (QList<QString>{"one with pictures", "two with pictures"}));
    // Both pages announced pictures and both versions are in, whichever way they got there: 2 of
    // 2.
    EXPECT_EQ(records.last().value("completedImgSlideCnt").toInt(), 2);
    EXPECT_EQ(records.last().value("allImgSlideCnt").toInt(), 2);
}

TEST_F(PageByPageTest, APictureVersionThatCannotGoInLeavesThePage)
{
    EXPECT_EQ(send(page(1, put("p1.pptx", "one"), 1, true)), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return slides->pages().value(1).inserted; }));
    // The bytes can be downloaded but not inserted, so the failure falls in the replacement step.
    // The old page must survive it and the run must still finish.
    store->put("broken.pptx", "not a slide file");
    EXPECT_EQ(send(page(1, kyextest::emulatorFileUrl(emulator(), "broken.pptx"))), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return slides->isFinished(); }));
    EXPECT_EQ(texts(), (QList<QString>{"one"}));
}

TEST_F(PageByPageTest, AFailedInsertionIsRolledBackRetriedTwiceThenFailsTheRun)
{
    // A page gets three tries, the first and two retries. Two failures leave the third try to
    // succeed, with code 0; three use up all tries and give 500.
    for (int failures : {2, 3}) {
        SCOPED_TRACE(failures);
        records.clear();
        // Drops the pages of the previous pass; otherwise page 1 would be known already and the
        // new call ignored.
        slides->stopDownloadInsert();
        const int before = slideCount(p.get());
        KYexHostControl::failCall("IKSlideInsertService::insertSlidesFromStream", E_FAIL, failures);
        QVariantMap params = page(1, put("p1.pptx", "one"), 1);
        params.insert("slideFrom", "generatePpt"); // inserted from the bytes as they are
        EXPECT_EQ(send(params), S_OK);
        ASSERT_TRUE(kyextest::waitFor([&] { return !records.isEmpty(); }));
        EXPECT_EQ(records.last().value("code").toInt(), failures == 3 ? 500 : 0);
        // The first pass goes from 1 to 2 slides, the second starts at 2 and must stay there, with
        // no half-inserted slide left by any of the tries.
        EXPECT_EQ(slideCount(p.get()), before + (failures == 3 ? 0 : 1));
        EXPECT_FALSE(transaction->hasTransaction()) << "nothing left open";
        KYexHostControl::clearFailures();
    }
}

TEST_F(PageByPageTest, ADownloadTriedElevenTimesFailsTheRunOnce)
{
    EXPECT_EQ(send(page(1, kyextest::emulatorFileUrl(emulator(), "missing.pptx"), 1)), S_OK);
    // A longer limit than usual, as all eleven tries, the first and ten retries, have to pass
    // before the record comes.
    ASSERT_TRUE(kyextest::waitFor([&] { return !records.isEmpty(); }, 15000));
    // Compared as a whole list, so a second record for the same failure would be noticed.
    EXPECT_EQ(records, (QList<QVariantMap>{{{"slideIndex", 1}, {"code", 500}, {"completedImgSlideCnt", 0}, {"allImgSlideCnt", 0}}}));
    EXPECT_EQ(emulator().requests("/files/missing.pptx").size(), 11);
    const auto events = kdatacollection::control::eventsNamed("ai_monitor");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].fields.value("request_result"), "fail");
    EXPECT_TRUE(slides->pages().isEmpty());
}

TEST_F(PageByPageTest, AStoppedRunIgnoresItsDownloadsAndRemovesLoadingShapes)
{
    // Two tagged shapes are to go, one on the slide itself and one inside a group (id 4). The
    // untagged shape and the group must stay, which leaves two shapes, the second an emptied
    // group.
    p = openDocJson(R"({"slides":[{"id":256,"shapes":[{"id":2,"text":"keep"},
      {"id":3,"text":"x","tags":{"MRA_WM_UNIT_TYPE":"pic_loading"}},
      {"id":4,"kind":6,"shapes":[{"id":5,"text":"y","tags":{"MRA_WM_UNIT_TYPE":"body_text"}}]}]}]})");
    transaction = std::make_shared<KTransactionController>(p.get());
    slides = std::make_unique<KDownloadInsertSlides>(nullptr, transaction, p.get(), nullptr);
    const QString url = put("slow.pptx", "late");
    kyextest::EmulatorFileStore::Options slow;
    slow.delayMs = 300;
    store->setOptions("slow.pptx", slow);
    EXPECT_EQ(send(page(1, url, 1)), S_OK);
    // The stop has to come while the request is under way; stopping earlier would test nothing but
    // an empty queue.
    ASSERT_TRUE(emulator().waitForRequests("/files/slow.pptx", 1));
    slides->stopDownloadInsert();
    QTest::qWait(3 * KDownloadInsertSlides::kTickMs);
    EXPECT_EQ(slideCount(p.get()), 1);
    const QJsonArray shapes =
        KYexHostControl::presentationJson(p.get()).value("slides").toArray()[0].toObject().value("shapes").toArray();
    ASSERT_EQ(shapes.size(), 2);
    EXPECT_TRUE(shapes[1].toObject()["shapes"].toArray().isEmpty());

    // A new run with the same slide index does not take the stopped run's answer.
    EXPECT_EQ(send(page(1, url, 1)), S_OK);
    // The emulator counts requests over both runs, so the second one for this file is number 2.
    ASSERT_TRUE(emulator().waitForRequests("/files/slow.pptx", 2));
    slides->stopDownloadInsert();
    // Index 1 for the third time. Only the fresh file may fill it, although the answer to the
    // stopped request is still to come.
    EXPECT_EQ(send(page(1, put("fresh.pptx", "fresh"), 1)), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return slides->isFinished(); }));
    EXPECT_TRUE(kyextest::waitUntilIdle()); // the stale answer comes meanwhile
    EXPECT_EQ(slideCount(p.get()), 2);
    EXPECT_EQ(firstText(p.get(), 2), "fresh");
}

TEST_F(PageByPageTest, ASingleSlideRunGoesInAtTheCurrentSlide)
{
    // Slide 1 of 2 is the current one. The new slide must go between "a" and "b", so position 2
    // tells this mode from appending at the end, which would give 3.
    p = openDocJson(R"({"slides":[{"id":256,"shapes":[{"id":2,"text":"a"}]},{"id":257,"shapes":[{"id":2,"text":"b"}]}],
      "window":{"view_type":9,"current_slide":1}})");
    transaction = std::make_shared<KTransactionController>(p.get());
    slides = std::make_unique<KDownloadInsertSlides>(nullptr, transaction, p.get(), nullptr);
    QVariantMap params = page(1, put("one.pptx", "new"), 1);
    // This source turns the run into a single-slide one, seen as insert mode 2; the other tests
    // add their pages at the end.
    params.insert("slideFrom", "generateSingle");
    EXPECT_EQ(send(params), S_OK);
    EXPECT_EQ(slides->insertMode(), 2);
    ASSERT_TRUE(kyextest::waitFor([&] { return slides->isFinished(); }));
    EXPECT_EQ(firstText(p.get(), 2), "new");
    EXPECT_EQ(slides->firstSlideNumber(), 2);
}

} // namespace
