// The proofreading offer: the gate over switches, counters and the saved
// document, the events of a save, the tip at the status-bar button and its
// answers, the operable state of the main window, closed documents, and the
// app started with or without its command library.
#include "assist/proofread/kxproofreaddispatcher.h"

#include "hoxel/kappmgrcontrol.h"
#include "hoxel/kcommand.h"
#include "hoxel/kmenubutton.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/klitebutton.h"
#include "mralite/klitelabel.h"
#include "mralite/kstylecontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxapplication.h"
#include "vrx/khostconfig.h"
#include "vrx/klibraries.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>

namespace {
using kdatacollection::control::Event;

// Builds the JSON fixture of a deck. The keys of extra go in last, so one that repeats a default
// such as "name" or "slides" replaces it. Slide texts count from 1, which makes the total text
// length of a deck predictable.
QJsonObject deck(int slides, const QJsonObject &extra = {})
{
    QJsonArray list;
    for (int i = 0; i < slides; ++i)
    {
        const QJsonObject shape{{"name", "Title"}, {"text", QString("slide %1").arg(i + 1)}};
        list.append(QJsonObject{{"shapes", QJsonArray{shape}}});
    }
    QJsonObject fixture{{"name", "deck.pptx"}, {"integrity", "icv-7"}, {"slides", list}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        fixture.insert(it.key(), it.value());
    return fixture;
}

// Settings path shared by the helpers below. It has to match the path the dispatcher uses, or the
// counters written here would not steer the gate.
QString key(const char *name)
{
    return vrx::kcc::pluginPerfix() + "kyexnavimoproofread/" + name;
}

// Stores the value in the application settings, where it outlives the current loop pass. A table
// case therefore writes the counters it depends on before it opens its deck.
void setCounter(const char *name, qint64 value)
{
    vrx::KApplicationSettingsSettings().setValue(key(name), value);
}

// A key that was not written yet reads as 0. The 64-bit conversion keeps times in seconds whole,
// even those past the 32-bit range.
qint64 counter(const char *name)
{
    return vrx::KApplicationSettingsSettings().value(key(name), 0).toLongLong();
}

// Both states carry the same user id and differ only in loginState, so the signed-out case tests
// the state and not an empty id.
void signIn(bool in)
{
    KAccountRecord record;
    record.userId = "u1";
    record.loginState = in ? 1 : 0;
    kaccountsdk::control::setRecord(record);
}

// Compares local calendar dates, not a distance of 24 hours: 23:59 and 00:01 lie two minutes apart
// and still count as different days.
bool sameDay(qint64 a, qint64 b)
{
    return QDateTime::fromSecsSinceEpoch(a).date() == QDateTime::fromSecsSinceEpoch(b).date();
}

QList<Event> eventsNamed(const char *name)
{
    return kdatacollection::control::eventsNamed(name);
}

// Fixture with a shown main window, a status-bar button for the tip and a dispatcher made on
// demand. A test writes its counters first, then calls open(), select() and save(); the gate is
// judged on the save.
class ProofreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The switch is read once per process: the first dispatcher made here keeps it.
        kvivaror::control::setListData(70860, QJsonArray{QJsonObject{{"bEnable", true}}});
        // These controls hold process-wide state, so documents, apps and events left by an earlier
        // test have to go before this one counts its own.
        KYexHostControl::reset();
        kappmgr::control::reset();
        kdatacollection::control::clear();
        signIn(true);
        mainWindow = new KxMainWindow;
        mainWindow->resize(800, 600);
        command = new KTriggerCommand(mainWindow);
        mainWindow->commands()->addCommand("app_proofread_statusbar", command);
        button = new KToolButton;
        // Binding the command to the button makes this button the place of the tip; the gate test
        // checks that the tip has it as parent.
        button->setDefaultCommand(command);
        // The status bar takes ownership of the button, so deleting the main window deletes it
        // too.
        mainWindow->statusBar()->addPermanentWidget(button);
        // A child widget is visible only when its ancestors are shown. Without this call the
        // button would count as hidden and no tip would come up.
        mainWindow->show();
        // The dispatcher gets no window as an argument; the accept test expects the app to be
        // started for this current window.
        kxApp->setCurrentMainWindow(mainWindow);
    }
    void TearDown() override
    {
        // The dispatcher goes first, while the window and the button that parents its tip still
        // exist. The application's window pointer is then cleared before the window is deleted, so
        // it does not dangle.
        dispatcher.reset();
        kxApp->setCurrentMainWindow(nullptr);
        delete mainWindow;
    }
    // The document is open before the dispatcher is made, so the tests also cover a dispatcher
    // that starts with a document already there. The new dispatcher is constructed before the
    // assignment destroys an old one; loops reset it first so that two do not listen at once.
    void open(int slides, const QJsonObject &extra = {})
    {
        presentation = KYexHostControl::openPresentation(deck(slides, extra));
        document = KYexHostControl::documentOf(presentation.get());
        dispatcher = std::make_unique<KxProofreadDispatcher>();
    }
    // Fires the notification straight at the document without selecting anything. Once it was
    // seen, a later save may offer the tip.
    void select() { KYexHostControl::fireNotify(document.get(), 27); }
    // Edits and saves a deck of ten slides, answers the tip with the button
    // and checks the one answer it tells.
    QPointer<KxYexProofreadTip> answerTip(bool accept)
    {
        // The dispatcher is created here, so callers set the counters before they call this
        // helper.
        open(10);
        select();
        save();
        // QPointer turns null when the tip is deleted, which lets callers wait for that after the
        // click.
        QPointer<KxYexProofreadTip> tip = dispatcher->tip();
        EXPECT_TRUE(tip);
        // ASSERT macros need a function returning void, hence EXPECT_TRUE followed by a return by
        // hand.
        if (!tip)
            return tip;
        // The spy has to be attached before the click, because it records only later emissions.
        // The casts below give both buttons one common type for the conditional operator.
        QSignalSpy clicks(tip.data(), &KxYexProofreadTip::processUserClick);
        (accept ? static_cast<QPushButton *>(tip->content()->openButton())
                : static_cast<QPushButton *>(tip->content()->closeButton()))
            ->click();
        EXPECT_EQ(clicks.count(), 1);
        // Guards the indexing: without a recorded signal clicks[0] would be out of range.
        if (clicks.count() == 1) {
            EXPECT_EQ(clicks[0][0].toString(), accept ? "ai_proactivecorrection_tutorial_turnon"
                                                      : "ai_proactivecorrection_tutorial_skip");
            EXPECT_EQ(clicks[0][1].value<TutorialType>(), accept ? TutorialTurnOn : TutorialSkip);
        }
        return tip;
    }
    // Sends only the notification of a save; nothing is written to disk.
    void save() { KYexHostControl::fireNotify(document.get(), 10); }

    // Owned by the fixture and deleted in TearDown; the command and the button go with it as its
    // descendants.
    KxMainWindow *mainWindow = nullptr;
    KTriggerCommand *command = nullptr;
    KToolButton *button = nullptr;
    KComPtr<IKPresentation> presentation;
    KComPtr<IKDocument> document;
    std::unique_ptr<KxProofreadDispatcher> dispatcher;
};
} // namespace

TEST_F(ProofreadTest, GateOverTheDocumentTheUserAndTheCounters)
{
    // Taken once, so the times in the table share one base. The margins absorb the running time:
    // with one close, 7 days are 604800 seconds; 604740 elapsed are refused and 604805 pass.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 day = 86400;
    // One row is one save. The waiting time grows with the closes: 7 days after one, 10 after two,
    // and more than 15 after three. Accepts are limited per day, so popShows matters only when
    // lastTime falls on today.
    struct Case
    {
        const char *name;
        int slides;
        bool selected;
        bool loggedIn;
        QJsonObject extra;
        bool appLoaded;
        qint64 closes, lastTime, popShows;
        bool shown;
    } cases[] = {
        {"fresh settings", 10, true, true, {}, false, 0, 0, 0, true},
        {"nine slides", 9, true, true, {}, false, 0, 0, 0, false},
        {"no selection seen", 10, false, true, {}, false, 0, 0, 0, false},
        {"signed out", 10, true, false, {}, false, 0, 0, 0, false},
        {"locked", 10, true, true, {{"lock_state", 1}}, false, 0, 0, 0, false},
        {"protected", 10, true, true, {{"protection", 2}}, false, 0, 0, 0, false},
        {"proofreading already loaded", 10, true, true, {}, true, 0, 0, 0, false},
        {"one close, a minute short of 7 days", 10, true, true, {}, false, 1, now - 7 * day + 60, 0, false},
        {"one close, past 7 days", 10, true, true, {}, false, 1, now - 7 * day - 5, 0, true},
        {"two closes, 9 days", 10, true, true, {}, false, 2, now - 9 * day, 0, false},
        {"two closes, past 10 days", 10, true, true, {}, false, 2, now - 10 * day - 5, 0, true},
        {"three closes, 15 days", 10, true, true, {}, false, 3, now - 15 * day, 0, false},
        {"five closes, past 20 days", 10, true, true, {}, false, 5, now - 20 * day - 5, 0, true},
        {"accepted today, daily limit 1", 10, true, true, {}, false, 0, now, 1, false},
        {"answered earlier, nothing accepted today", 10, true, true, {}, false, 0, now, 0, true},
        {"accepted on another day", 10, true, true, {}, false, 0, now - 3 * day, 4, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kdatacollection::control::clear();
        // Removes the app that the "already loaded" case registers, which would otherwise block
        // the tip in the cases after it.
        kappmgr::control::reset();
        signIn(c.loggedIn);
        if (c.appLoaded)
            kappmgr::control::addApp("rivivizezu", "C:\\apps\\rivivizezu", true);
        setCounter("proofreadCloseCount", c.closes);
        setCounter("proofreadLastTime", c.lastTime);
        setCounter("proofreadPopShowCount", c.popShows);
        open(c.slides, c.extra);
        if (c.selected)
            select();
        save();
        // This event belongs to the save, not to the tip, so it is expected once even where the
        // gate refuses.
        EXPECT_EQ(eventsNamed("pcyex_proofread_prepopover").size(), 1);
        EXPECT_EQ(dispatcher->tip() != nullptr, c.shown);
        const auto shownEvents = eventsNamed("pcyex_proofread_popover");
        // ASSERT stops the test on a wrong count, so the indexing below does not reach into an
        // empty list.
        ASSERT_EQ(shownEvents.size(), c.shown ? 1 : 0);
        if (c.shown) {
            EXPECT_EQ(shownEvents[0].fields.value("popover_show"), "1");
            EXPECT_EQ(shownEvents[0].fields.value("slide_count"), QString::number(c.slides));
            EXPECT_TRUE(dispatcher->tip()->isVisible());
            EXPECT_EQ(dispatcher->tip()->parentWidget(), button);
            EXPECT_EQ(dispatcher->tip()->popupDirection(), KLitePopupWidget::Top);
        }
        // A lastTime of 0 falls in 1970 and so counts as another day. The row with 4 accepts three
        // days ago is the telling one: its count has to drop from 4 to 0.
        if (c.closes == 0 && !sameDay(c.lastTime, now) && c.shown)
            EXPECT_EQ(counter("proofreadPopShowCount"), 0); // a new day resets the accept count
        // Without this the next open() would build a second dispatcher while this one still
        // listens.
        dispatcher.reset();
        KYexHostControl::closePresentation(presentation.get());
    }
}

TEST_F(ProofreadTest, PrePopoverEventDescribesTheSavedDocument)
{
    // Closes are reported as a digit up to 2; from 3 on they collapse into "#", as the rows for 3
    // and 7 show.
    const struct
    {
        qint64 closes;
        const char *closeType;
    } cases[] = {{0, "0"}, {1, "1"}, {2, "2"}, {3, "#"}, {7, "#"}};
    // Times beyond 2038 are kept whole.
    const qint64 lastClose = 4102444800LL + 3600;
    const qint64 firstClose = 1700000000LL;
    for (const auto &c : cases) {
        kdatacollection::control::clear();
        setCounter("proofreadCloseCount", c.closes);
        setCounter("proofreadLastCloseTime", lastClose);
        setCounter("proofreadFirstCloseTime", firstClose);
        // The lock keeps the tip away while the event is still filled in completely, so the loop
        // looks at the event alone.
        open(12, {{"lock_state", 1}});
        save();
        const auto events = eventsNamed("pcyex_proofread_prepopover");
        ASSERT_EQ(events.size(), 1);
        // The word count below is 63 + 24 = 87: the space inside "slide 1" counts, the shape name
        // "Title" does not.
        const auto &f = events[0].fields;
        EXPECT_EQ(f.value("icv"), "icv-7");
        EXPECT_EQ(f.value("slide_count"), "12");
        // "slide 1" … "slide 9" are 7 units each, "slide 10" … "slide 12" 8.
        EXPECT_EQ(f.value("file_wordcount"), QString::number(9 * 7 + 3 * 8));
        EXPECT_EQ(f.value("is_login"), "1");
        EXPECT_EQ(f.value("is_file_locked"), "1");
        EXPECT_EQ(f.value("is_presented"), "0");
        EXPECT_EQ(f.value("is_proofread_today"), "0");
        EXPECT_EQ(f.value("popover_close_type"), c.closeType);
        // The expected date is formed in local time, so the check holds in whatever time zone the
        // test runs.
        EXPECT_EQ(f.value("last_popover_date_dt"), QDateTime::fromSecsSinceEpoch(lastClose).date().toString(Qt::ISODate));
        EXPECT_EQ(f.value("first_popover_close_dt"), QDateTime::fromSecsSinceEpoch(firstClose).date().toString(Qt::ISODate));
        EXPECT_TRUE(eventsNamed("pcyex_proofread_popover").isEmpty()); // locked: no tip
        dispatcher.reset();
        KYexHostControl::closePresentation(presentation.get());
    }
}

TEST_F(ProofreadTest, NoVisibleButtonNoTipAndNoShownEvent)
{
    // The document, the user and the selection would let the tip through; only the place to show
    // it is gone. The save is still reported, the tip is not.
    button->hide();
    open(10);
    select();
    save();
    EXPECT_EQ(eventsNamed("pcyex_proofread_prepopover").size(), 1);
    EXPECT_EQ(dispatcher->tip(), nullptr);
    EXPECT_TRUE(eventsNamed("pcyex_proofread_popover").isEmpty());
}

TEST_F(ProofreadTest, InertAfterAPresentationStarted)
{
    open(10);
    select();
    // After this notification a save reports nothing at all, unlike the refusals of the gate,
    // which still send the prepopover event.
    KYexHostControl::fireNotify(document.get(), 8210);
    save();
    EXPECT_TRUE(dispatcher->isPresented());
    EXPECT_TRUE(kdatacollection::control::events().isEmpty());
    EXPECT_EQ(dispatcher->tip(), nullptr);
}

TEST_F(ProofreadTest, ClosingTheTipCountsAndSpacesTheNextOne)
{
    QPointer<KxYexProofreadTip> tip = answerTip(false);
    // The tip need not be gone when the click returns, so its deletion is waited for.
    EXPECT_TRUE(kyextest::waitFor([&] { return tip.isNull(); }));
    const auto answers = eventsNamed("pcyex_proofread_popover");
    // Showing and answering send the same event name: the first entry is the showing, the second
    // carries popover_click.
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[1].fields.value("popover_click"), "close");
    EXPECT_EQ(counter("proofreadCloseCount"), 1);
    EXPECT_GT(counter("proofreadFirstCloseTime"), 0);
    // One close stamps both times with the same value; the spacing of the next tip is measured
    // from proofreadLastTime.
    EXPECT_EQ(counter("proofreadLastCloseTime"), counter("proofreadLastTime"));

    kdatacollection::control::clear();
    // The dispatcher is the same and has already seen a selection, so the fresh close is what
    // holds the tip back.
    save(); // within 7 days of the close
    EXPECT_EQ(dispatcher->tip(), nullptr);
    EXPECT_EQ(eventsNamed("pcyex_proofread_prepopover")[0].fields.value("popover_close_type"), "1");
}

TEST_F(ProofreadTest, AcceptingStartsTheAppWithoutAnUntrustedLibrary)
{
    // Puts a file with the right library name but unsigned content into the app folder, so that
    // the library is found and refused.
    QDir().mkpath(kyextest::tempFolder() + "/rivivizezu");
    QFile lib(kyextest::tempFolder() + "/rivivizezu/" + vrx::getLibFileName("rivivizezucmd"));
    ASSERT_TRUE(lib.open(QIODevice::WriteOnly));
    lib.write("not signed");
    // Closing flushes the bytes to disk before the dispatcher can look at the file.
    lib.close();
    kappmgr::control::addApp("rivivizezu", kyextest::tempFolder() + "/rivivizezu", false);
    // The second flag is the handler's answer to the start; it is set to false further down to
    // refuse it.
    kappmgr::control::setEntryHandler(true, true);
    // Two closes ask for 10 days and 11 have passed, so the tip appears. Starting from 2 also
    // shows that accepting sets the close count back to 0.
    setCounter("proofreadCloseCount", 2);
    setCounter("proofreadLastTime", QDateTime::currentSecsSinceEpoch() - 11 * 86400);
    answerTip(true);
    EXPECT_EQ(counter("proofreadCloseCount"), 0);
    EXPECT_EQ(counter("proofreadPopShowCount"), 1);
    EXPECT_EQ(kappmgr::control::entryChecks(), QStringList{"rivivizezu"});
    const auto runs = kappmgr::control::runs();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].number, 1);
    EXPECT_EQ(runs[0].entrance, "yex_popover");
    EXPECT_EQ(runs[0].window, mainWindow);
    EXPECT_EQ(runs[0].params.value("action"), "CommonProofread");
    EXPECT_EQ(runs[0].params.value("ai_open_position"), "popover");
    // The app was started although its library was refused: the start does not depend on the
    // library.
    EXPECT_FALSE(dispatcher->hasCommandLibrary());
    EXPECT_EQ(eventsNamed("pcyex_proofread_popover").last().fields.value("popover_click"), "proofread");

    // The handler may refuse the start.
    kappmgr::control::setEntryHandler(true, false);
    // Called directly, without a tip. The number of runs stays at 1, the one from the accepted
    // tip.
    dispatcher->openProofread();
    EXPECT_EQ(kappmgr::control::runs().size(), 1);
}

TEST_F(ProofreadTest, TipFollowsTheOperableStateAndCodeTwentyTwo)
{
    open(10);
    select();
    save();
    // Held as a QPointer to tell the first tip from its replacement: it turns null once that tip
    // is deleted.
    QPointer<KxYexProofreadTip> first = dispatcher->tip();
    ASSERT_TRUE(first);
    // A window that cannot be operated hides the tip. When it becomes operable again the
    // dispatcher makes a new tip and drops the old one instead of showing it again.
    mainWindow->setOperable(false);
    EXPECT_FALSE(first->isVisible());
    mainWindow->setOperable(true);
    EXPECT_TRUE(kyextest::waitFor([&] { return first.isNull(); }));
    ASSERT_TRUE(dispatcher->tip());
    EXPECT_TRUE(dispatcher->tip()->isVisible());
    // Taken before the notification, since the dispatcher may let go of its tip while handling it.
    QPointer<KxYexProofreadTip> second = dispatcher->tip();
    KYexHostControl::fireNotify(document.get(), 22);
    EXPECT_TRUE(kyextest::waitFor([&] { return second.isNull(); }));
    EXPECT_EQ(counter("proofreadCloseCount"), 0); // closed without an answer
}

TEST_F(ProofreadTest, ClosedDocumentsLeaveTheDispatcher)
{
    open(10);
    select();
    EXPECT_EQ(dispatcher->trackedDocumentCount(), 1);
    KComPtr<IKPresentation> second = KYexHostControl::openPresentation(deck(10));
    KComPtr<IKDocument> secondDoc = KYexHostControl::documentOf(second.get());
    // The count falls to 0 although the second presentation is open: a document without a seen
    // selection is not tracked, and the selection seen in the closed one does not carry over.
    KYexHostControl::closePresentation(presentation.get());
    EXPECT_EQ(dispatcher->trackedDocumentCount(), 0);
    KYexHostControl::saveDocument(second.get());
    EXPECT_EQ(dispatcher->tip(), nullptr); // no selection seen in an open document
    // Goes through the selection control instead of the raw notification, so the route from a
    // selected slide to the tip is covered as well.
    KYexSelectionControl::selectSlides(second.get(), {2});
    KYexHostControl::saveDocument(second.get());
    EXPECT_NE(dispatcher->tip(), nullptr);
}

TEST_F(ProofreadTest, TipTextsPictureAndShadow)
{
    for (bool dark : {false, true}) {
        kstylecontrol::setDarkSkin(dark);
        // Lives for one pass only, so it is destroyed before the button that parents it and is
        // built anew under the next skin.
        KxYexProofreadTip tip(button);
        EXPECT_EQ(tip.content()->titleLabel()->text(), "The current PPT may contain typos");
        EXPECT_EQ(tip.content()->textLabel()->text(),
                  "It is recommended to use the proofreading feature to improve content accuracy");
        EXPECT_EQ(tip.content()->openButton()->text(), "Try it now");
        EXPECT_EQ(tip.content()->openButton()->themeClassName(), "KLiteButton_Text_Major");
        EXPECT_TRUE(tip.content()->titleLabel()->isBold());
        EXPECT_FALSE(tip.isCloseButtonVisible());
        const QImage picture = tip.content()->pictureLabel()->pixmap()->toImage();
        ASSERT_FALSE(picture.isNull());
        // The probe below sits at x 10 of 240, inside the left margin, and at y 80, half of the
        // height of 160. Gray values run from 0 to 255, so 128 splits dark from light.
        EXPECT_EQ(picture.size(), QSize(240, 160));
        // The dark guide picture is dark in the middle of its margin.
        EXPECT_EQ(qGray(picture.pixel(10, 80)) < 128, dark);
        // The side facing the button gets 4 more than the plain margin of 8: a tip above the
        // button has 12 at the bottom, one below it has 12 at the top.
        tip.setPopupDirection(KLitePopupWidget::Top, true, 0, 0);
        EXPECT_EQ(tip.shadowMarginsHint().bottom(), 8 + 4);
        EXPECT_EQ(tip.shadowMarginsHint().top(), 8);
        tip.setPopupDirection(KLitePopupWidget::Bottom, true, 0, 0);
        EXPECT_EQ(tip.shadowMarginsHint().top(), 8 + 4);
    }
    // The skin is process-wide; the next test expects to start with the light one.
    kstylecontrol::setDarkSkin(false);
}

TEST_F(ProofreadTest, SkinChangeRepaintsTheGuidePicture)
{
    KxYexProofreadTip tip(button);
    // Fetches the pixmap anew on each call, because a skin change replaces the picture in the
    // label.
    const auto middleOfMargin = [&] { return qGray(tip.content()->pictureLabel()->pixmap()->toImage().pixel(10, 80)); };
    EXPECT_GE(middleOfMargin(), 128);
    kstylecontrol::setDarkSkin(true); // the skin tells skinChanged
    EXPECT_LT(middleOfMargin(), 128);
    kstylecontrol::setDarkSkin(false);
    EXPECT_GE(middleOfMargin(), 128);
}

// A plain TEST without the fixture, whose SetUp would put its own list data in place first. The
// data is read once per process, so this runs only in the child started below.
TEST(ProofreadTipChild, RemoteTextsReplaceTheBuiltInOnes)
{
    if (qEnvironmentVariableIsEmpty("KYEX_CHILD_PROOFREAD_TEXTS"))
        GTEST_SKIP() << "runs in a child process";
    // The empty content and the absent button text both leave the built-in wording; only the title
    // is replaced.
    kvivaror::control::setListData(70860, QJsonArray{QJsonObject{{"title", "Remote title"}, {"content", ""}}});
    KxYexProofreadTip tip(nullptr);
    EXPECT_EQ(tip.content()->titleLabel()->text(), "Remote title");
    EXPECT_EQ(tip.content()->textLabel()->text(),
              "It is recommended to use the proofreading feature to improve content accuracy");
    EXPECT_EQ(tip.content()->openButton()->text(), "Try it now");
}

TEST(ProofreadTip, RemoteTextsAreReadOncePerProcess)
{
    QProcess child;
    // The child inherits the whole environment, so it finds its libraries as the parent does; the
    // added variable lifts the skip.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KYEX_CHILD_PROOFREAD_TEXTS", "1");
    child.setProcessEnvironment(env);
    child.start(kyextest::testBinary(), {"--gtest_filter=ProofreadTipChild.RemoteTextsReplaceTheBuiltInOnes"});
    // A child that hangs fails the test after 60 seconds.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    // The exit code alone would not do: a skipped test also ends with 0. This line of output shows
    // that the one test really ran and passed.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}
