// The generation box: command routing, the page address, the lock of its
// main window while shown (tips, other documents, the border, the
// visibility timer, the window it follows), closing once, a failed session
// and the files a page may have uploaded.
#include "generation/kgeneratepptcontrollerv2.h"
#include "generation/kyexaigcgeneratepptclient.h"
#include "conversion/kmultiformat2pptcontroller.h"
#include "conversion/kyexaipaper2ppt.h"
#include "panels/web/ikyexaiwebwidget.h"
#include "transport/shared/kyexpageboundary.h"

#include "../panels/panelstestenv.h"

#include "hoxel/kcommand.h"
#include "mralite/klitestyle.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kxloggerlitecontrol.h"
#include "usage/kyexgeneratepptinfocollect.h"
#include "vrx/kclientinfo.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexselectioncontrol.h"

#include "knavimosdk/knavimosdkcontrol.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

namespace {
// Gives each test a host window with two open documents, the first of them active. Tests create
// their boxes as locals, so a box is gone when the test body ends and before TearDown() takes the
// host away. What a box changes in the window or in process-wide state has to be undone by
// closeBox(), by the test itself or here.
class GenerateBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<PanelsHost>();
        doc = host->open(QStringLiteral("91"));
        other = host->open(QStringLiteral("92"));
        host->activate(doc.get());
        klitewidgets::clearToasts();
    }
    void TearDown() override
    {
        // Undoes the platform flag set by PageAddressCarriesAnEncodedQuery. Done here, it also
        // happens when an assertion ends that test early.
        kmxqinfo::control::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
    }
    // Compares the document pointers of the open subwindows and returns the first match, or null
    // when no subwindow shows the document.
    KxView *viewOf(IKDocument *d) const
    {
        for (KxSubWindow *w : host->window->getMdiArea()->subWindowList()) {
            if (w->view()->coreDocument() == d)
                return w->view();
        }
        return nullptr;
    }
    // Waits (15 s at most) until the condition holds.
    static bool waitFor(const std::function<bool()> &condition)
    {
        // The condition is evaluated before the loop, every 10 ms inside it and once more for the
        // result, so one that comes true just as the deadline fires still counts. It runs many
        // times and must therefore change nothing.
        QEventLoop loop;
        QTimer poll;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (condition())
                loop.quit();
        });
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        poll.start(10);
        deadline.start(15000);
        // If the condition already holds, the loop is not entered and no pending event is
        // delivered; a test that relies on queued work has to wait for the effect of that work.
        if (!condition())
            loop.exec();
        return condition();
    }

    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> doc, other;
};

QString lastToastText()
{
    const auto toasts = klitewidgets::shownToasts();
    // The last entry may be null, so it is checked before use. That case and an empty list both
    // give an empty string, which the tests read as "no tip".
    return toasts.isEmpty() || !toasts.last() ? QString() : toasts.last()->text();
}
} // namespace

// cmdGeneratePpt decides the route. A filePath alone only opens the page; together with the flag,
// a filePath or outlinePath goes to the document flow and no page is made. A theme with the flag
// opens the page and keeps the topic as a start command, while the flag alone opens the page with
// nothing kept.
TEST_F(GenerateBoxTest, CommandsRouteToThePageOrTheDocumentFlow)
{
    struct Case
    {
        QVariantMap params;
        bool page;
        bool documentCommand;
        bool topicCommand;
    };
    const Case cases[] = {
        {{{"filePath", "/docs/a.docx"}}, true, false, false},
        {{{"cmdGeneratePpt", true}, {"filePath", "/docs/a.docx"}}, false, true, false},
        {{{"cmdGeneratePpt", true}, {"outlinePath", "/docs/a.otl"}}, false, true, false},
        {{{"cmdGeneratePpt", true}, {"theme", "Oceans"}}, true, false, true},
        {{{"cmdGeneratePpt", true}}, true, false, false},
    };
    for (const Case &c : cases) {
        KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
        box.openWithParams(c.params);
        EXPECT_EQ(box.webWidget() != nullptr, c.page) << c.params.keys().join(',').toStdString();
        EXPECT_EQ(!box.multiFormat()->cmdTransformParams().isEmpty(), c.documentCommand);
        const QVariantMap cmd = box.multiFormat()->getIsStartByCommand();
        EXPECT_EQ(!cmd.isEmpty(), c.topicCommand);
        if (c.topicCommand) {
            // The whole map is compared, so added defaults count too: autoGenerate is false
            // although the parameters do not name it.
            EXPECT_EQ(cmd, (QVariantMap{{"theme", "Oceans"}, {"autoGenerate", false}, {"isCmd", true}}));
            EXPECT_TRUE(box.multiFormat()->isCmdEnabled());
        }
        // The rounds share one document, so this box has to give up its lock before the next one
        // opens.
        box.closeBox();
    }
}

// Showing the box reports the open event with the collector's common fields;
// opened from a file entry, the click on the entry comes first.
TEST_F(GenerateBoxTest, ShowingTheBoxReportsItsOpening)
{
    struct Case
    {
        QVariantMap params;
        QStringList events;
    };
    const Case cases[] = {
        {{}, {"ai_open"}},
        {{{"cmdGeneratePpt", true}, {"open_position", "mindppt"}}, {"ai_click", "ai_open"}},
        {{{"cmdGeneratePpt", true}, {"open_position", "file_generate_ppt"}}, {"ai_click", "ai_open"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.params.value("open_position").toString().toStdString());
        kdatacollection::control::clear();
        KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
        box.openWithParams(c.params);
        ASSERT_NE(box.webWidget(), nullptr);
        QStringList names;
        QHash<QString, QString> open, click;
        for (const auto &e : kdatacollection::control::events()) {
            // Other events may be reported during opening; they are skipped so that the order and
            // number of these two can be compared exactly.
            if (e.name != "ai_open" && e.name != "ai_click")
                continue;
            names << e.name;
            (e.name == "ai_open" ? open : click) = e.fields;
        }
        EXPECT_EQ(names, c.events);
        // The first case passes no open_position, yet the position must not be empty: the box
        // supplies one itself, and the event has to report the same value.
        const QString position = box.infoCollect()->openPosition();
        EXPECT_FALSE(position.isEmpty());
        EXPECT_EQ(open.value("comp"), "yex");
        EXPECT_EQ(open.value("ai_type"), "generate_ppt");
        EXPECT_EQ(open.value("open_position"), position);
        EXPECT_EQ(open.value("track_id"), box.infoCollect()->trackId());
        EXPECT_EQ(open.value("track_id").size(), 32);
        EXPECT_EQ(open.value("rp"), "1");
        // Only a start from a file entry has a click event. Its track_id equals that of the
        // opening, which is how the two events can be joined.
        if (c.events.size() == 2) {
            EXPECT_EQ(position, c.params.value("open_position").toString());
            EXPECT_EQ(click.value("function_name"), position);
            EXPECT_EQ(click.value("ai_theme"), "generate_ppt");
            EXPECT_EQ(click.value("entry_type"), "standalone");
            EXPECT_EQ(click.value("track_id"), open.value("track_id"));
        }
        box.closeBox();
    }
}

TEST_F(GenerateBoxTest, PageAddressCarriesAnEncodedQuery)
{
    // The first language becomes lang and the others are joined in fallback, with hyphens for
    // underscores: zh_CN gives "zh-CN", and en_US with fr_FR gives "en-US,fr-FR".
    vrx::clientinfo::setUserLanguages({"zh_CN", "en_US", "fr_FR"});
    struct Case
    {
        bool firebase;
        QString entry;
        QString position; // empty: no "open_position"
    };
    // The entry counts only with the platform flag: without it "x" is dropped, and with it an
    // empty entry turns into "righttop_zepai". The third entry holds & and #, which would start a
    // second lang or cut the query if they were not encoded. It has to come back whole, with zh-CN
    // as the only lang value.
    for (const Case &c : {Case{false, "x", ""}, Case{true, "", "righttop_zepai"}, Case{true, "a&lang=evil#x", "a&lang=evil#x"}}) {
        kmxqinfo::control::setFirebasePlatform(c.firebase);
        KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
        box.openWithParams({{"entry", c.entry}});
        ASSERT_NE(box.webWidget(), nullptr);
        const QString path = box.webWidget()->pagePath();
        ASSERT_TRUE(path.startsWith(QStringLiteral("/generateppt/entry/index.html?entry=generatePpt&")));
        const QUrlQuery query(path.mid(path.indexOf('?') + 1));
        EXPECT_EQ(query.allQueryItemValues("lang"), QStringList{"zh-CN"});
        EXPECT_EQ(query.queryItemValue("fallback", QUrl::FullyDecoded), QStringLiteral("en-US,fr-FR"));
        EXPECT_EQ(query.queryItemValue("open_position", QUrl::FullyDecoded), c.position);
        // An address without a position says nothing about what the collector holds, so the two
        // are compared only when one is present.
        if (!c.position.isEmpty())
            EXPECT_EQ(box.infoCollect()->openPosition(), c.position);
        box.closeBox();
    }
    // The language list is process-wide and would otherwise reach later tests.
    vrx::clientinfo::reset();
}

TEST_F(GenerateBoxTest, TheLockedDocumentSwallowsInputWithATip)
{
    KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
    // The proxy command and its target are registered before the box opens, so that the lock finds
    // them there.
    auto *theme = new KProxyCommand(host->window.get());
    host->window->commands()->addCommand(QStringLiteral("YexChangeTheme"), theme);
    auto *target = new KCommand(host->window.get());
    theme->setTargetCommand(target);
    box.openWithParams({});
    EXPECT_TRUE(box.isWindowLocked());
    EXPECT_FALSE(host->window->headerBar()->isEnabled());
    EXPECT_EQ(hoxel::aiBoxLockState(doc.get()), 2);
    EXPECT_FALSE(target->isEnabled(19));
    // The target is replaced while the lock is on, so disabling only the target present at opening
    // would not be enough.
    auto *later = new KCommand(host->window.get());
    theme->setTargetCommand(later); // a target the host makes later is disabled too
    EXPECT_FALSE(later->isEnabled(19));

    struct Case
    {
        IKDocument *on;
        bool running;
        int border;
        bool swallowed;
        const char *tip;
    };
    // The tip depends on the run and the border: an idle box asks to be closed, a running one asks
    // to wait, and a running one with border 3 or 4 swallows the click without a tip.
    const Case cases[] = {
        {doc.get(), false, 0, true, "please close AI dialog"},
        {doc.get(), true, 0, true, "AI content is generating, please wait"},
        {doc.get(), true, 3, true, ""},
        {doc.get(), true, 4, true, ""},
    };
    for (const Case &c : cases) {
        // Toasts of the round before are hidden and forgotten, so that lastToastText() sees only
        // this round's. The rows with an empty tip depend on it.
        for (const auto &toast : klitewidgets::shownToasts()) {
            if (toast)
                toast->hide();
        }
        klitewidgets::clearToasts();
        if (c.running)
            box.run().state().stopped = false;
        else
            box.run().state().stopped = true;
        box.webWidget()->setBorderType(c.border);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // The filter is called directly to see its result: true means, as in Qt, that the event
        // stops here and the view does not get it.
        EXPECT_EQ(box.eventFilter(viewOf(c.on), &press), c.swallowed) << c.tip;
        EXPECT_EQ(lastToastText(), QString::fromLatin1(c.tip));
    }
    // The other document's view takes input: it is not the active view's document.
    host->activate(other.get());
    // This one press serves all the remaining checks, so a different result can come only from the
    // watched widget or the host's state.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(box.eventFilter(viewOf(other.get()), &press));
    EXPECT_FALSE(box.eventFilter(host->window->headerBar(), &press)) << "widgets outside the views take input";
    host->activate(doc.get());
    {
        // The view the presentation reports for (0, 1) is its own and takes input.
        KComPtr<IKPresentation> presentation;
        ASSERT_EQ(doc->QueryInterface(mra_iidof<IKPresentation>(), presentation.putVoid()), S_OK);
        struct Reported
        {
            int kind, flag;
            bool passes;
        };
        for (const Reported &r : {Reported{0, 1, true}, Reported{1, 0, false}, Reported{0, 0, false}}) {
            KYexHostControl::setReportedView(presentation.get(), r.kind, r.flag, viewOf(doc.get()));
            EXPECT_EQ(box.eventFilter(viewOf(doc.get()), &press), !r.passes) << r.kind << r.flag;
            // The reported view is taken back in each round; otherwise the view set for (0, 1)
            // would still let input through while the other pairs are tested. Both numbers must
            // match: (0, 0) and (1, 0) do not open the view.
            KYexHostControl::setReportedView(presentation.get(), r.kind, r.flag, nullptr);
        }
    }
    {
        // The popup lives only in this block. Its destruction ends the popup state before the
        // visibility checks below.
        QWidget popup(nullptr, Qt::Popup);
        popup.show();
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        EXPECT_FALSE(box.eventFilter(viewOf(doc.get()), &press)) << "a popup takes every event";
    }

    // Quick changes of the window's operable state give one visibility update.
    host->window->setOperable(false);
    host->window->setOperable(true);
    host->window->setOperable(false);
    // No event loop has run since the three changes, so the timer cannot have fired. When it does,
    // the last value, false, decides, and the page hides.
    EXPECT_TRUE(box.webWidget()->isVisible()) << "nothing changes before the timer";
    EXPECT_TRUE(waitFor([&] { return !box.webWidget()->isVisible(); }));
    host->window->setOperable(true);
    EXPECT_TRUE(waitFor([&] { return box.webWidget()->isVisible(); }));

    // The second closeBox() must do nothing: one destroy signal is expected for two calls.
    QSignalSpy destroyed(&box, &IYexAigcBoxController::destroy);
    box.closeBox();
    box.closeBox();
    EXPECT_EQ(destroyed.count(), 1) << "a box closes once";
    EXPECT_FALSE(box.isWindowLocked());
    EXPECT_TRUE(host->window->headerBar()->isEnabled());
    // The command checked is the target at closing time, not the one found at opening, so the
    // release has to follow the replacement just as the lock did.
    EXPECT_TRUE(later->isEnabled(19));
    EXPECT_EQ(hoxel::aiBoxLockState(doc.get()), 0);
}

TEST_F(GenerateBoxTest, EmptySessionClosesASecondBoxStillOpens)
{
    KGeneratePptControllerV2 first(doc.get(), nullptr, nullptr);
    first.openWithParams({});
    KGeneratePptControllerV2 second(other.get(), nullptr, nullptr);
    // Cleared after the first box has opened, so a line found below was logged by the second.
    kxloggerlite::clear();
    second.openWithParams({});
    EXPECT_NE(second.webWidget(), nullptr) << "the one-window marker does not stop a second box";
    bool logged = false;
    for (const auto &line : kxloggerlite::lines())
        logged = logged || line.text.contains(QStringLiteral("Shared memory already exists or cannot be created."));
    EXPECT_TRUE(logged);

    QSignalSpy destroyed(&second, &IYexAigcBoxController::destroy);
    // An empty session id means that no session was obtained, and the box closes itself with one
    // destroy signal. The first box is not touched and is closed by hand below.
    second.restartSession(QString());
    EXPECT_EQ(destroyed.count(), 1);
    first.closeBox();
}

// The one rule of the page boundary decides: a file the user gave (in a
// dialog, or by starting the generation with it) or this run wrote; where a
// file lies (the box's own folder) counts for nothing.
TEST_F(GenerateBoxTest, OnlyFilesTheUserGaveOrTheRunWroteAreUploaded)
{
    KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("secret.docx"));
    // Opening for writing creates the file, and the temporary QFile closes it at once. The files
    // really exist, so a refusal below is not caused by a missing file.
    QFile(outside).open(QIODevice::WriteOnly);
    const QString startup = dir.filePath(QStringLiteral("startup.docx"));
    QFile(startup).open(QIODevice::WriteOnly);
    // Starting the generation with this file is what makes it one the user gave; the test makes no
    // note of its own for it.
    box.openWithParams({{"generateOnStartup", true}, {"generateOnStartupFilePath", startup}});
    // Lies in the box's own folder but nobody noted it, so it must be refused, while the noted
    // files in the other folder are accepted.
    const QString planted = QDir(box.generationFolder()).filePath(QStringLiteral("planted.docx"));
    QFile(planted).open(QIODevice::WriteOnly);
    const QString written = dir.filePath(QStringLiteral("written.docx"));
    QFile(written).open(QIODevice::WriteOnly);
    KYexPageBoundary::notePath(written, KYexPageBoundary::PathOrigin::Written);
    const QString fetched = dir.filePath(QStringLiteral("fetched.docx"));
    QFile(fetched).open(QIODevice::WriteOnly);
    KYexPageBoundary::notePath(fetched, KYexPageBoundary::PathOrigin::CloudFile);
    struct Case
    {
        QString path;
        bool uploaded;
    };
    for (const Case &c : {Case{outside, false}, Case{startup, true}, Case{planted, false}, Case{written, true},
                          Case{fetched, true},
                          Case{box.generationFolder() + QStringLiteral("/../../etc"), false}, Case{QString(), false}}) {
        // Counts requests the client really finished. Refused paths must leave it at 0, although
        // the page gets an answer for them as well.
        QSignalSpy started(box.getClient(), &KYexAigcGeneratepptClient::sigRequestFinished);
        QStringList heard; // the document ids of the page's upload answers
        QMetaObject::Connection upload = QObject::connect(&box, &KGeneratePptController::sigFileUploadRequestFinished,
                                                          [&](const QString &id, const QString &) { heard << id; });
        // A failure to show as a toast reaches the page's outline callback instead.
        QMetaObject::Connection toast = QObject::connect(&box, &KGeneratePptController::sendLLMOutLineMap,
                                                         [&](const QString &id, const QString &text) {
            if (QJsonDocument::fromJson(text.toUtf8()).object().value("isToast").toBool())
                heard << id;
        });
        // The source is written straight into the run's state and prepareInfoParams() then acts on
        // it, so each round is a new decision about one path by the same box.
        box.run().state().outlineSourceType = 2;
        box.run().state().outlineSourceParams = {{"filePath", c.path}, {"store", "ks3"}, {"business", "ai"}};
        box.prepareInfoParams();
        // The answer may come through either of the two connections, so heard gathers both.
        // Waiting for it first also makes the spy's count below final.
        ASSERT_TRUE(kyextest::waitFor([&] { return heard.size() == 1; })) << "the page hears of every upload";
        EXPECT_EQ(started.count() > 0, c.uploaded) << qPrintable(c.path);
        EXPECT_EQ(heard, QStringList{box.docId()});
        // The lambdas refer to this round's heard, which dies with the round while the box lives
        // on. A connection left in place would write to a destroyed list in the next round.
        QObject::disconnect(upload);
        QObject::disconnect(toast);
    }
    box.closeBox();
}

TEST_F(GenerateBoxTest, TheBoxFollowsItsDocumentToAnotherWindow)
{
    KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
    box.openWithParams({});
    ASSERT_TRUE(box.isWindowLocked());
    KxMainWindow second;
    KxSubWindow *sub = host->window->getMdiArea()->activeSubWindow();
    ASSERT_EQ(sub->view()->coreDocument(), doc.get());
    // Only the parent of the subwindow changes and the box is not told by the test; it has to
    // notice the move itself, free the old window and lock the new one.
    sub->setParent(second.getMdiArea()); // the user moves the document to another window
    EXPECT_TRUE(host->window->headerBar()->isEnabled()) << "the old window is free again";
    EXPECT_FALSE(second.headerBar()->isEnabled());
    EXPECT_EQ(box.webWidget()->parentWidget(), &second);
    second.setOperable(false);
    EXPECT_FALSE(box.isWindowOperable()) << "the box listens to its new window";
    // The two windows now have opposite states. The box must report the second one's, which shows
    // that the old window no longer has a say.
    host->window->setOperable(false);
    second.setOperable(true);
    EXPECT_TRUE(box.isWindowOperable());
    host->window->setOperable(true);
    // Closing comes before the end of the test because second is declared after the box and is
    // therefore destroyed before it.
    box.closeBox();
    EXPECT_TRUE(second.headerBar()->isEnabled());
}

TEST_F(GenerateBoxTest, AnAutomaticCommandStartGetsItsPanelSize)
{
    KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
    box.openWithParams({{"cmdGeneratePpt", true}, {"theme", "Oceans"}, {"autoGenerate", true}});
    ASSERT_NE(box.webWidget(), nullptr);
    // Both sizes pass through the same scaling as the box's, so the comparison holds at any screen
    // scale.
    EXPECT_EQ(box.webWidget()->size(), KLiteStyle::dpiScaledSize(QSize(640, 600)));
    box.closeBox();

    KGeneratePptControllerV2 dock(doc.get(), nullptr, nullptr);
    // The start options are put into the run's state before opening. showTemplate leads to the
    // wider panel, and the position is taken from these options, as the parameters below name
    // none.
    dock.run().state().startOptions = {{"showTemplate", true}, {"open_position", "dock_entry"}};
    dock.openWithParams({{"osmariData", "{}"}});
    EXPECT_EQ(dock.webWidget()->size(), KLiteStyle::dpiScaledSize(QSize(1000, 560)));
    EXPECT_EQ(dock.infoCollect()->openPosition(), QStringLiteral("dock_entry"));
    dock.closeBox();
}

TEST_F(GenerateBoxTest, ANewSessionClearsTheViewSelection)
{
    // Declared before the box, so it still answers when closing the box ends the session.
    kyextest::ServiceEmulator emu;
    ASSERT_TRUE(emu.isListening());
    // The service address has to be stored before the box asks for its session, as the emulator
    // picks its own.
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu.baseUrl().toString());
    emu.onJson("POST", "/sdk/get_chat_session", QJsonObject{{"data", QJsonObject{{"chat_sess_id", "C1"}}}, {"msg_finished", true}});
    emu.onJson("POST", "/sdk/close_session", QJsonObject{});
    // The slide gets one shape with id 3, which gives the test something to select below.
    KComPtr<IKDocument> shaped = host->open(QStringLiteral("93"), QString(), QJsonArray{QJsonObject{{"id", 3}, {"kind", 17}, {"text", "x"}}});
    host->activate(shaped.get());
    KComPtr<IKPresentation> presentation;
    ASSERT_EQ(shaped->QueryInterface(mra_iidof<IKPresentation>(), presentation.putVoid()), S_OK);
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {3}));

    KGeneratePptControllerV2 box(shaped.get(), nullptr, nullptr);
    box.openWithParams({});
    // Calls made while opening are forgotten, so the counts below hold only what starting a
    // session does.
    KYexHostControl::clearCalls();
    box.openInfoParams();
    // The session is fetched asynchronously; its id and the cleared selection can be checked only
    // once it is no longer pending.
    ASSERT_TRUE(waitFor([&] { return !box.isSessionPending(); }));
    EXPECT_EQ(box.requestParams().value("session_id").toString(), QStringLiteral("C1"));
    // The kind of selection is followed by no ids, so this is the text of an empty selection.
    EXPECT_EQ(KYexSelectionControl::selectionText(presentation.get()), QStringLiteral("shapes "));
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKSlideRangeSelection::clearSelection")), 1);
    // The total stays at 1 and does not become 2: the clear call is made only when something is
    // selected.
    box.restartSession(QStringLiteral("C1")); // nothing selected: nothing to clear
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKSlideRangeSelection::clearSelection")), 1);
    box.closeBox();
}

TEST_F(GenerateBoxTest, TheChangeThemePaneIsAddedShownAndActivated)
{
    KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
    KJSVariant ignored;
    // The command is looked up on each call, so the same box fails now and succeeds once the
    // command has been added.
    EXPECT_EQ(box.showChangeThemeTaskpane({}, ignored), E_FAIL) << "no command";
    auto *command = new KCommand(host->window.get());
    host->window->commands()->addCommand(QStringLiteral("changeThemeSideWidget"), command);
    KxTaskPaneContainer *pane = host->window->taskpaneContainer();
    pane->hidePane();
    // The first round starts from a hidden pane without the command, the second from a shown pane
    // that already has it. Both must end in the same state.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(box.showChangeThemeTaskpane({}, ignored), S_OK);
        EXPECT_TRUE(pane->isFixedCommand(command));
        EXPECT_EQ(pane->GetVisible(), 2);
        ASSERT_NE(pane->activeItem(), nullptr);
        EXPECT_EQ(pane->activeItem()->command(), command);
    }
}

TEST_F(GenerateBoxTest, APaperMatcherEndsWithItsBoxAndKeepsTheUsersFiles)
{
    QTemporaryDir user;
    const QString userFile = user.filePath(QStringLiteral("figure.png"));
    QFile(userFile).open(QIODevice::WriteOnly);
    const auto paperReply = [](const QJsonValue &paper) {
        return QJsonObject{{"data", QJsonObject{{"paper2ppt", paper}}}};
    };

    KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
    box.openWithParams({});
    // The nesting is broken at each level in turn: no data, data that is no object, and a
    // paper2ppt that is a string. None of them may create a matcher.
    for (const QJsonObject &bad : {QJsonObject{}, QJsonObject{{"data", "x"}}, paperReply(QJsonValue("text"))}) {
        box.startPaper2Ppt(bad, {});
        EXPECT_EQ(box.paper2Ppt(), nullptr);
    }
    QDir(QDir::tempPath()).mkpath(QStringLiteral("paperppt"));
    // Plain names in the list are looked up in this folder, so shape1.png is the matcher's own
    // file. The user's picture is listed with its full path and lies elsewhere.
    const QString temp = paperTempFolder() + QStringLiteral("shape1.png");
    QFile(temp).open(QIODevice::WriteOnly);
    box.startPaper2Ppt(paperReply(QJsonObject{{"title", "T"},
                                              {"shapeFileNameList", QJsonArray{"shape1.png", userFile}},
                                              {"authorName", "A"}}),
                       {});
    ASSERT_NE(box.paper2Ppt(), nullptr);
    EXPECT_TRUE(box.paper2Ppt()->isMatchPicture()) << "matching is on unless the run turns it off";
    EXPECT_EQ(box.paper2Ppt()->authorName(), QStringLiteral("A"));
    // Closing takes the matcher away from the box at once, but the object itself dies only when
    // the deferred deletes are delivered. The guarded pointer shows that second step.
    QPointer<KYexAiPaper2Ppt> matcher = box.paper2Ppt();
    box.closeBox();
    EXPECT_EQ(box.paper2Ppt(), nullptr);
    EXPECT_FALSE(QFile::exists(temp)) << "the matcher's temporary picture goes";
    EXPECT_TRUE(QFile::exists(userFile)) << "a name that is not a plain file name stays";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(matcher.isNull());

    // A match that ends after the generation shows the pane and closes the box.
    auto *command = new KCommand(host->window.get());
    host->window->commands()->addCommand(QStringLiteral("changeThemeSideWidget"), command);
    QString kept;
    {
        KGeneratePptControllerV2 waiting(doc.get(), nullptr, nullptr);
        waiting.openWithParams({});
        kept = paperTempFolder() + QStringLiteral("shape2.png");
        QFile(kept).open(QIODevice::WriteOnly);
        waiting.startPaper2Ppt(
            paperReply(QJsonObject{{"shapeFileNameList", QJsonArray{"shape2.png"}}, {"isMatchPicture", false}}), {});
        EXPECT_FALSE(waiting.paper2Ppt()->isMatchPicture());
        QSignalSpy destroyed(&waiting, &IYexAigcBoxController::destroy);
        // The first signal comes with no toast pending and must change nothing. Only after the
        // flag is set does the same signal show the pane and close the box.
        emit waiting.paper2Ppt()->matchPictureFinished();
        EXPECT_EQ(host->window->taskpaneContainer()->activeItem(), nullptr) << "no toast was waiting";
        waiting.paper2Ppt()->setFinishedToastPending(true);
        emit waiting.paper2Ppt()->matchPictureFinished();
        EXPECT_EQ(host->window->taskpaneContainer()->activeItem()->command(), command);
        // Closing also ends the matcher, whose signal is still being delivered at this point, so
        // destroy may come only from a later event.
        EXPECT_EQ(destroyed.count(), 0) << "the box closes once control is back in the event loop";
        EXPECT_TRUE(waitFor([&] { return destroyed.count() == 1; }));
        // The picture is deleted on closing even with matching turned off, so the cleanup does not
        // depend on isMatchPicture.
        EXPECT_FALSE(QFile::exists(kept)) << "closing cancelled the matcher";
    }
}
