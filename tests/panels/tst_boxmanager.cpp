// The floating-box manager: the box rule, the controllers it creates, the
// refusals, the redirect to the generation web site, activation, document
// closing, and the usage counter with the survey trigger.
#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/box/kyexaigcboxregistry.h"
#include "support/system/kyexcryptowrappers.h"
#include "generation/kgeneratepptcontrollerv2.h"
#include "text2text/controller/ktext2textcontroller.h"
#include "panels/notes/kgeneratenotecontroller.h"
#include "panels/instructions/kyexinstructiondata.h"
#include "support/hostui/kyexpanelhost.h"
#include "usage/survey/knpsdialog.h"

#include "panelstestenv.h"
#include "serviceemulator.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "kyextestutil.h"

#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "transport/http/kxrequestencrypt.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/konlineparamscontrol.h"
#include "vrx/kprocess.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexdocumentextras.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {
// Builds the parameters of a box request. With cmd set it counts as a command, and the manager
// then behaves differently: a refusal shows a toast, and a generation request may open a new
// presentation when no document is active.
QVariantMap request(int type, bool cmd = false)
{
    QVariantMap m{{QStringLiteral("AigcWidgetBoxType"), type}};
    if (cmd)
        m.insert(QStringLiteral("cmdGeneratePpt"), true);
    return m;
}

// One manager serves the whole process, so its boxes and its count outlive a single test. TearDown
// therefore ends the boxes, and the tests of the count run in child processes.
KxYexAigcBoxManager *mgr()
{
    return KxYexAigcBoxManager::instance();
}

class BoxManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<PanelsHost>();
        klitewidgets::clearToasts();
        kdatacollection::control::clear();
        // On Unix QDir::tempPath() follows TMPDIR, so the temporary files of the test and of the
        // manager meet in the test's own folder.
        qputenv("TMPDIR", kyextest::tempFolder().toUtf8());
        // The notes box opens its chat session before it shows.
        emu = std::make_unique<kyextest::ServiceEmulator>();
        // Points the service address at the emulator. It has to be in the settings before a notes
        // box asks for its session.
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu->baseUrl().toString());
        emu->onJson("POST", "/sdk/get_chat_session",
                    QJsonObject{{"data", QJsonObject{{"chat_sess_id", "C1"}}}, {"msg_finished", true}});
        emu->onJson("POST", "/sdk/close_session", QJsonObject{});
    }
    void TearDown() override
    {
        // End every box so the process-wide manager starts empty for the next test.
        for (const auto &p : host->presentations) {
            IKDocument *d = KYexHostControl::documentOf(p.get()).get();
            // 1 to 4 are the four box types. The manager is asked first, so destroy() is called
            // only for a box that exists.
            for (int t = 1; t <= 4; ++t) {
                if (mgr()->box(d, t))
                    mgr()->destroy(d, YexAigcBoxType(t));
            }
        }
        // Ended controllers are deleted later by the event loop. Sending those events now lets
        // them go while the host window still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
        qunsetenv("TMPDIR");
    }
    // Counts document window activations since the calls were last cleared.
    int activations() { return KYexHostControl::callCount(QStringLiteral("IKDocumentWindow::activate")); }

    std::unique_ptr<PanelsHost> host;
    std::unique_ptr<kyextest::ServiceEmulator> emu;
};

template <class T> T *boxAs(IKDocument *doc, int type)
{
    // Gives null both when there is no box and when the box is of another class, so one null check
    // covers the two.
    return qobject_cast<T *>(mgr()->box(doc, type));
}
} // namespace

TEST_F(BoxManagerTest, GenerationBoxIsOnePerProcess)
{
    auto a = host->open(QStringLiteral("A"));
    auto b = host->open(QStringLiteral("B"));
    host->activate(a.get());
    mgr()->showYexAigcBox(request(1));
    auto *ppt = boxAs<KGeneratePptControllerV2>(a.get(), 1);
    ASSERT_NE(ppt, nullptr);
    EXPECT_NE(ppt->webWidget(), nullptr) << "the box showed its page";
    EXPECT_TRUE(mgr()->isGeneratePptBoxOpen());
    EXPECT_TRUE(mgr()->hasDispatchers());

    // Without a command: the window of the holder is activated, nothing opens.
    host->activate(b.get());
    // Cleared after B is activated, so the count below covers just the two requests that follow.
    KYexHostControl::clearCalls();
    mgr()->showYexAigcBox(request(1));
    mgr()->showYexAigcBox(request(2));
    EXPECT_EQ(mgr()->box(b.get(), 1), nullptr);
    EXPECT_EQ(mgr()->box(b.get(), 2), nullptr);
    // One activation for each request: types 1 and 2 are both generation boxes and share the
    // single place held by A.
    EXPECT_EQ(activations(), 2);
    EXPECT_EQ(klitewidgets::shownToastCount(), 0);

    // As a command: a toast, 10 s for a presentation box, 2 s for a slide box.
    mgr()->showYexAigcBox(request(1, true));
    mgr()->showYexAigcBox(request(2, true));
    const auto toasts = klitewidgets::shownToasts();
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts[0]->stayTime(), 10000);
    EXPECT_EQ(toasts[1]->stayTime(), 2000);
    EXPECT_EQ(toasts[0]->showUpTime(), 500);
    EXPECT_EQ(toasts[0]->fadeOutTime(), 500);
    EXPECT_TRUE(toasts[0]->autoHide());
    EXPECT_EQ(toasts[0]->parentWidget(), host->window.get());
    EXPECT_EQ(toasts[0]->text(), QStringLiteral("Other Presentation have opend AI Dialog, please close it and try again"));
    // Neither the two silent requests nor the two commands added a box; the one left is A's.
    EXPECT_EQ(mgr()->boxCount(), 1);
}

// The refusal of a second generation box, whichever box is asked for, is a
// warning toast: its message and icon kind, a tool window of the main window
// that goes when it closes, shown at the top of the work area.
TEST_F(BoxManagerTest, TheRefusalToastIsAWarningToolWindowOverTheWorkArea)
{
    auto a = host->open(QStringLiteral("A"));
    host->activate(a.get());
    mgr()->showYexAigcBox(request(1));
    const int refused[] = {1, 2};
    for (const int type : refused) {
        SCOPED_TRACE(type);
        // Toasts add up over requests, so the list is emptied to make the first entry the one of
        // this type.
        klitewidgets::clearToasts();
        mgr()->showYexAigcBox(request(type, true));
        const auto toasts = klitewidgets::shownToasts();
        ASSERT_EQ(toasts.size(), 1);
        KLiteToastWidget *toast = toasts[0].data();
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->messageType(), 1);
        EXPECT_EQ(toast->iconType(), 1);
        EXPECT_TRUE(toast->windowFlags().testFlag(Qt::Tool));
        EXPECT_TRUE(toast->testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_TRUE(toast->autoVisible());
        EXPECT_EQ(toast->parentWidget(), host->window.get());
        EXPECT_EQ(toast->shownAnchor(), host->window->workAreaWidget());
    }
}

TEST_F(BoxManagerTest, TextAndNotesBoxesFollowTheirRules)
{
    auto a = host->open(QStringLiteral("A"));
    auto b = host->open(QStringLiteral("B"));
    host->activate(a.get());
    mgr()->showYexAigcBox(request(1));
    mgr()->showYexAigcBox(request(3)); // beside a generation box: nothing, no message
    // Unlike a second generation box, a text box beside a generation box is refused without a
    // toast or a new box.
    EXPECT_EQ(mgr()->box(a.get(), 3), nullptr);
    EXPECT_EQ(klitewidgets::shownToastCount(), 0);
    mgr()->showYexAigcBox(request(4)); // notes are allowed beside it
    ASSERT_NE(boxAs<KGenerateNoteController>(a.get(), 4), nullptr);

    host->activate(b.get());
    QVariantMap first = request(3);
    first.insert(QStringLiteral("Title"), QStringLiteral("one"));
    mgr()->showYexAigcBox(first);
    auto *text = boxAs<KText2TextController>(b.get(), 3);
    ASSERT_NE(text, nullptr);
    QVariantMap second = request(3);
    second.insert(QStringLiteral("Title"), QStringLiteral("two"));
    mgr()->showYexAigcBox(second);
    EXPECT_EQ(boxAs<KText2TextController>(b.get(), 3), text); // reopened, not another one
    // The controller is the same object, yet both its usage and its open parameters carry the
    // second title, so a repeated request passes its parameters on.
    EXPECT_EQ(text->usageParams().value(QStringLiteral("Title")).toString(), QStringLiteral("two")); // opened again
    EXPECT_EQ(text->openParams().value(QStringLiteral("Title")).toString(), QStringLiteral("two"));
    // Three in all: generation and notes on A, text on B.
    EXPECT_EQ(mgr()->boxCount(), 3);
}

TEST_F(BoxManagerTest, TypeTableAndEdition)
{
    // One request with the edition it runs in and the class that should answer it.
    struct Case
    {
        QVariantMap params;
        bool vu;
        int expectType; // 0: nothing opens
        const char *className;
    };
    // The edition changes only the class of the type 1 box here. In the case with custom_params
    // the inner "2" wins over the outer 1 and a slide box opens. Neither the number 9 nor the text
    // "x" opens a box.
    const QList<Case> cases = {
        {request(1), false, 1, "KGeneratePptControllerV2"},
        {request(1), true, 1, "KGeneratePptController"},
        {request(2), false, 2, "KGenerateSlideController"},
        {request(3), false, 3, "KText2TextController"},
        {request(4), false, 4, "KGenerateNoteController"},
        {request(9), false, 0, nullptr},
        {{{QStringLiteral("AigcWidgetBoxType"), 1},
          {QStringLiteral("custom_params"), QVariantMap{{QStringLiteral("aigcboxType"), QStringLiteral("2")}}}},
         false, 2, "KGenerateSlideController"},
        {{{QStringLiteral("AigcWidgetBoxType"), QStringLiteral("x")}}, false, 0, nullptr},
    };
    for (const Case &c : cases) {
        // Written for every case, so the empty version also undoes the "vu" left by the case
        // before it.
        vrx::hostconfig::setValue(QStringLiteral("VOVARIvaredavOdi"), QStringLiteral("version"),
                                  c.vu ? QStringLiteral("vu") : QString());
        // The name comes from the number of presentations opened so far: D0, then D1, and so on.
        auto doc = host->open(QStringLiteral("D%1").arg(host->presentations.size()));
        host->activate(doc.get());
        mgr()->showYexAigcBox(c.params);
        IYexAigcBoxController *box = c.expectType ? mgr()->box(doc.get(), c.expectType) : nullptr;
        if (!c.expectType) {
            // Each earlier case ended its box, so a count of zero shows that this request opened
            // nothing.
            EXPECT_EQ(mgr()->boxCount(), 0);
            continue;
        }
        ASSERT_NE(box, nullptr) << c.className;
        EXPECT_STREQ(box->metaObject()->className(), c.className);
        // The next generation case needs the single generation place, and would be refused if this
        // box stayed.
        mgr()->destroy(doc.get(), YexAigcBoxType(c.expectType));
    }
    // Text that is not a number converts to 0, which is the type this log line shows for the "x"
    // request.
    EXPECT_TRUE(kxloggerlite::containsFragment(
        QStringLiteral("kyexnavimobase"),
        QStringLiteral("open aigcbox: 0 [1:GeneratePpt|2:GenerateSlide|3:GenerateText|4:GenerateNotes]")));
}

TEST_F(BoxManagerTest, ATypeWithoutARegisteredControllerOpensNothing)
{
    auto doc = host->open(QStringLiteral("A"));
    host->activate(doc.get());
    for (YexAigcBoxType type : {GeneratePpt, GenerateSlide, GenerateText, GenerateNotes}) {
        {
            // The empty registration stands in for the feature's own one while this block runs,
            // and its end brings the own one back. It needs a name: an unnamed temporary would end
            // at the semicolon, before the request.
            const KYexAigcBoxRegistration none(type, nullptr);
            mgr()->showYexAigcBox(request(type));
            EXPECT_EQ(mgr()->boxCount(), 0) << type;
            EXPECT_FALSE(mgr()->hasDispatchers()) << type;
            EXPECT_TRUE(kxloggerlite::containsFragment(QStringLiteral("kyexnavimobase"),
                                                       QStringLiteral("no controller for aigcbox: %1").arg(type)));
        }
        // The feature's own registration is back.
        mgr()->showYexAigcBox(request(type));
        ASSERT_NE(mgr()->box(doc.get(), type), nullptr) << type;
        // Ended in every pass, since the next one expects to start with no boxes and no
        // dispatchers.
        mgr()->destroy(doc.get(), type);
    }
    // A factory that makes nothing leaves no box and no dispatchers behind.
    const KYexAigcBoxRegistration failing(GeneratePpt,
                                          [](const KYexAigcBoxContext &) -> IYexAigcBoxController * { return nullptr; });
    mgr()->showYexAigcBox(request(GeneratePpt));
    EXPECT_EQ(mgr()->boxCount(), 0);
    EXPECT_FALSE(mgr()->hasDispatchers());
}

TEST_F(BoxManagerTest, SlideRequestBySubTypeKeepsTheGeneralRefusalText)
{
    auto a = host->open(QStringLiteral("A"));
    host->activate(a.get());
    mgr()->showYexAigcBox(request(1));
    // There is no outer box type here; the nested "2" alone makes this a slide request.
    QVariantMap slide{{QStringLiteral("custom_params"), QVariantMap{{QStringLiteral("aigcboxType"), QStringLiteral("2")}}},
                      {QStringLiteral("cmdGeneratePpt"), true},
                      {QStringLiteral("open_position"), QStringLiteral("desktop_newfile")}};
    mgr()->showYexAigcBox(slide);
    ASSERT_EQ(klitewidgets::shownToastCount(), 1);
    EXPECT_TRUE(klitewidgets::shownToasts()[0]->text().startsWith(QStringLiteral("Other Presentation")));
    // The request said "desktop_newfile", but the parameters kept by the manager say "toolbar".
    // That goes with the general refusal text; the type 1 request below keeps its position out of
    // that rule and gets the other text.
    EXPECT_EQ(mgr()->lastParams().value(QStringLiteral("open_position")).toString(), QStringLiteral("toolbar"));

    QVariantMap ppt = request(1, true);
    ppt.insert(QStringLiteral("open_position"), QStringLiteral("desktop_newfile"));
    mgr()->showYexAigcBox(ppt);
    // The toasts were not cleared in between, so the new one is at index 1.
    ASSERT_EQ(klitewidgets::shownToastCount(), 2);
    EXPECT_EQ(klitewidgets::shownToasts()[1]->text(),
              QStringLiteral("Please turn off other presentation AI functions and try again"));
}

TEST_F(BoxManagerTest, RefusedCommandDeletesOnlyItsOwnOutlineFiles)
{
    auto a = host->open(QStringLiteral("A"));
    host->activate(a.get());
    mgr()->showYexAigcBox(request(1));
    QDir tmp(kyextest::tempFolder());
    tmp.mkpath(QStringLiteral("zepaigc"));
    tmp.mkpath(QStringLiteral("paperppt"));
    // Writes a small file, "x" unless told otherwise. Opening it for writing empties an existing
    // file first.
    auto touch = [](const QString &path, const QByteArray &data = "x") {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
    };
    const QString pic = tmp.filePath(QStringLiteral("paperppt/p1.png"));
    // Lies beside the paperppt folder, so "../keep.png", read from inside that folder, names
    // exactly this file.
    const QString outside = tmp.filePath(QStringLiteral("keep.png"));
    touch(pic);
    touch(outside);
    // The picture names sit four objects deep, in outline, data, paper2ppt and then
    // shapeFileNameList. One name stays inside the picture folder and the other leads out of it.
    const QJsonObject outline{{QStringLiteral("outline"),
                               QJsonObject{{QStringLiteral("data"),
                                            QJsonObject{{QStringLiteral("paper2ppt"),
                                                         QJsonObject{{QStringLiteral("shapeFileNameList"),
                                                                      QJsonArray{QStringLiteral("p1.png"),
                                                                                 QStringLiteral("../keep.png")}}}}}}}}};
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/aesCbcCryptTextKey"),
                                     QString::fromLatin1(QByteArray("0123456789abcdef0123456789abcdef").toBase64()));
    // The key is stored in base64 and the initial vector as plain text. Both are in the settings
    // before the outline is encrypted, so the manager can read the file back with the same pair.
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/aesCbcCryptTextIv"), QStringLiteral("0123456789abcdef"));
    const QByteArray cipher = aesCbcCryptText(QJsonDocument(outline).toJson(), true);
    const QString outlineFile = tmp.filePath(QStringLiteral("zepaigc/o1.json"));
    touch(outlineFile, cipher);
    const QString victim = tmp.filePath(QStringLiteral("victim.json"));
    touch(victim);

    // A's open generation box makes both commands below refused ones, and the clean-up of the
    // outline files belongs to that refusal.
    QVariantMap cmd = request(1, true);
    // Taken from the zepaigc folder this path would reach victim.json one level up.
    cmd.insert(QStringLiteral("outlinePath"), QStringLiteral("../victim.json"));
    mgr()->showYexAigcBox(cmd);
    EXPECT_TRUE(QFile::exists(victim)); // a name that leaves the folder is refused

    cmd.insert(QStringLiteral("outlinePath"), QStringLiteral("o1.json"));
    mgr()->showYexAigcBox(cmd);
    // The plain name is accepted, so the outline goes together with the one listed picture that
    // lies in the picture folder.
    EXPECT_FALSE(QFile::exists(outlineFile));
    // An empty result would have written an empty outline file without any picture names, and the
    // check of the picture below would then have nothing to go by.
    ASSERT_FALSE(cipher.isEmpty());
    EXPECT_FALSE(QFile::exists(pic));
    EXPECT_TRUE(QFile::exists(outside)); // "../keep.png" in the list stays
    // An unaccepted name gives the empty string, so the caller has no path to work on.
    EXPECT_EQ(KxYexAigcBoxManager::commandOutlinePath(QStringLiteral("/etc/passwd")), QString());
    EXPECT_EQ(KxYexAigcBoxManager::commandOutlinePath(QStringLiteral("..")), QString());
    // Covers a backslash path, a way through a sub-folder, the empty name, the folder itself, a
    // trailing line end, a colon and percent-encoded dots.
    for (const char *name : {"..\\victim.json", "a/../victim.json", "", ".", "o1.json\n", "o1.json:x", "%2e%2e"})
        EXPECT_EQ(KxYexAigcBoxManager::commandOutlinePath(QString::fromLatin1(name)), QString()) << name;
}

TEST_F(BoxManagerTest, ALinkInPlaceOfTheSharedOutlineFolderIsNotFollowed)
{
    auto a = host->open(QStringLiteral("A"));
    host->activate(a.get());
    mgr()->showYexAigcBox(request(1));
    // Another local user's link where the command-line outline folder is looked for.
    QDir tmp(QDir::tempPath());
    const QString victim = tmp.filePath(QStringLiteral("outline-victim"));
    QDir(victim).removeRecursively();
    ASSERT_TRUE(tmp.mkpath(victim));
    const QString kept = victim + QStringLiteral("/o1.json");
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = tmp.filePath(QStringLiteral("zepaigc"));
    // QFile::link() does not replace an existing name, so the place is emptied first, whether a
    // folder or a plain entry is there.
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    ASSERT_TRUE(QFile::link(victim, folder));
    QVariantMap cmd = request(1, true);
    cmd.insert(QStringLiteral("outlinePath"), QStringLiteral("o1.json"));
    mgr()->showYexAigcBox(cmd);
    // Through the link, zepaigc/o1.json is this very file. That it still exists after a refused
    // command shows that the clean-up did not go through the link.
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_EQ(KxYexAigcBoxManager::commandOutlinePath(QStringLiteral("o1.json")), QString());
    // Removes the link alone; a later test in this process can then make a real folder of that
    // name.
    QFile::remove(folder);
}

TEST_F(BoxManagerTest, NullDocumentOpensOnlyForAGenerationCommand)
{
    // With no current main window the manager finds no active document to attach a box to.
    kxApp->setCurrentMainWindow(nullptr);
    mgr()->showYexAigcBox(request(3));
    mgr()->showYexAigcBox(request(1));
    EXPECT_EQ(mgr()->boxCount(), 0);
    // A text request and a plain generation request do not even create a presentation; only the
    // command below does.
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKYexApplication::newPresentation")), 0);
    mgr()->showYexAigcBox(request(1, true));
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKYexApplication::newPresentation")), 1);
    EXPECT_EQ(mgr()->boxCount(), 1);
    // The presentation made by the command is the active document afterwards and holds the box.
    KComPtr<IKDocument> created = kyexpanels::activeDocument();
    ASSERT_TRUE(created);
    EXPECT_NE(mgr()->box(created.get(), 1), nullptr);
    // Ended by hand, because TearDown goes through the host's own list and this presentation was
    // not opened by the host.
    mgr()->destroy(created.get(), GeneratePpt);
    kxApp->setCurrentMainWindow(host->window.get());
}

TEST_F(BoxManagerTest, DestroyDropsDispatchersWithTheLastBox)
{
    auto a = host->open(QStringLiteral("A"));
    host->activate(a.get());
    QSignalSpy change(mgr(), &KxYexAigcBoxManager::notifyNavimoChange);
    mgr()->showYexAigcBox(request(2));
    EXPECT_FALSE(mgr()->isGeneratePptBoxOpen()); // a slide box does not count
    // Holds the first dispatcher to the end of the test, so this reference spans the closing of
    // the last box and the making of new dispatchers.
    auto first = mgr()->navimoDispatcher();
    mgr()->showYexAigcBox(request(4));
    // A guarded pointer, because closeBox() leads to the deletion of the controller a little
    // later.
    QPointer<IYexAigcBoxController> slide = mgr()->box(a.get(), 2);
    slide->closeBox(); // the controller ends its box
    // Read after the first of the two closings, while the notes box keeps the dispatchers in
    // place.
    EXPECT_EQ(change.count(), 1);
    EXPECT_TRUE(mgr()->hasDispatchers()); // the notes box is still open
    // The manager forgets the box at once, but the object itself goes through the event loop,
    // hence the wait of up to 15 seconds.
    EXPECT_TRUE(kyextest::waitFor([&] { return slide.isNull(); }, 15000));
    mgr()->box(a.get(), 4)->closeBox();
    EXPECT_FALSE(mgr()->hasDispatchers());
    mgr()->showYexAigcBox(request(1));
    // After the last box took the dispatchers with it, a new request makes them again.
    EXPECT_TRUE(mgr()->hasDispatchers());
    EXPECT_NE(mgr()->navimoDispatcher().get(), nullptr);
    first.reset();
}

TEST_F(BoxManagerTest, ActivationShowsAndHidesBoxesAndSurvivesDocumentClose)
{
    auto a = host->open(QStringLiteral("A"));
    auto b = host->open(QStringLiteral("B"));
    auto c = host->open(QStringLiteral("C"));
    host->activate(a.get());
    mgr()->showYexAigcBox(request(3));
    host->activate(b.get());
    mgr()->showYexAigcBox(request(4));
    auto *text = boxAs<KText2TextController>(a.get(), 3);
    auto *notes = boxAs<KGenerateNoteController>(b.get(), 4);

    // Hands the activation straight to the manager's filter instead of going through the window,
    // so what follows is the manager's doing alone. The return value is 1 for the null and the
    // blank notification at the end as well.
    auto activate = [&](IKDocument *doc) {
        mraNotify n;
        n.type = kNotifyActivated;
        n.source = static_cast<IKCoreObject *>(doc);
        EXPECT_EQ(mgr()->OnFilterNotify(&n), 1);
    };
    // Hidden by hand first, so that being shown afterwards can only come from the notification.
    text->onBoxHidden();
    activate(a.get());
    EXPECT_TRUE(text->isBoxShown());

    // Closing B ends its box; the manager still follows later activations.
    QPointer<IYexAigcBoxController> gone(notes);
    host->close(b.get());
    // The box is already unknown to the manager here, before its controller has been deleted.
    EXPECT_EQ(mgr()->box(b.get(), 4), nullptr);
    EXPECT_TRUE(kyextest::waitFor([&] { return gone.isNull(); }, 15000));
    host->activate(c.get());
    mgr()->showYexAigcBox(request(3));
    auto *textC = boxAs<KText2TextController>(c.get(), 3);
    ASSERT_NE(textC, nullptr);
    textC->onBoxHidden();
    activate(c.get());
    EXPECT_TRUE(textC->isBoxShown());
    // One activation works both ways: C's text box is shown and A's, shown earlier, is hidden.
    EXPECT_FALSE(text->isBoxShown());
    mraNotify none;
    EXPECT_EQ(mgr()->OnFilterNotify(nullptr), 1);
    EXPECT_EQ(mgr()->OnFilterNotify(&none), 1);
}

TEST_F(BoxManagerTest, InstructionOpensATextBox)
{
    auto a = host->open(QStringLiteral("A"));
    host->activate(a.get());
    // The fields reach the box as open parameters under other names: name as Title, textData as
    // TextData, buttonType as ButtonType and containSelectionContent as ContainSelectionContent.
    InstructionData in;
    in.name = QStringLiteral("Polish");
    in.textData = {QVariantMap{{QStringLiteral("type"), QStringLiteral("text")}}};
    in.containSelectionContent = true;
    in.buttonType = 3;
    mgr()->showTextAigcBox(in);
    auto *text = boxAs<KText2TextController>(a.get(), 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->openParams().value(QStringLiteral("Title")).toString(), QStringLiteral("Polish"));
    EXPECT_EQ(text->openParams().value(QStringLiteral("ButtonType")).toInt(), 3);
    EXPECT_TRUE(text->openParams().value(QStringLiteral("ContainSelectionContent")).toBool());
    EXPECT_EQ(text->openParams().value(QStringLiteral("TextData")).toList().size(), 1);
}

TEST_F(BoxManagerTest, NewFileTriggerReportsUsage)
{
    auto a = host->open(QStringLiteral("A"), QStringLiteral("cloud-7"));
    host->activate(a.get());
    // The trigger source is a property of the command registered as "TpNavimo" in the main window,
    // so both are set up before the request. The window is the command's parent and deletes it.
    auto *tp = new KCommand(host->window.get());
    tp->setProperty("__trigger_source__", QStringLiteral("newfile"));
    host->window->commands()->addCommand(QStringLiteral("TpNavimo"), tp);
    mgr()->showYexAigcBox(request(1));
    const auto events = kdatacollection::control::eventsNamed(QStringLiteral("ai_newfile"));
    ASSERT_EQ(events.size(), 1);
    // The event takes this value and the cloud id from the active document, as given to open()
    // above.
    EXPECT_EQ(events[0].fields.value(QStringLiteral("integritycheckvalue")), QStringLiteral("A"));
    EXPECT_EQ(events[0].fields.value(QStringLiteral("cloud_file_id")), QStringLiteral("cloud-7"));
    EXPECT_EQ(events[0].fields.value(QStringLiteral("ai_type")), QStringLiteral("generate_ppt"));
    EXPECT_EQ(events[0].fields.value(QStringLiteral("rp")), QStringLiteral("1"));
}

// ---- usage counter and survey (the count is read when the manager is made:
// each case runs in a child process of its own)

namespace {
// Runs one test of this same binary in a process of its own, where the manager has not been made
// yet. The DISABLED_ prefix keeps such tests out of a normal run, so the child is told to run them
// anyway.
void runChild(const char *test)
{
    QProcess child;
    child.start(kyextest::testBinary(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                         QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    // A fatal check ends only this helper; the calling test still goes on to its next statement.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    // The exit code is also 0 when the filter matches no test, so the line about one passed test
    // proves that it really ran.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

// Sends the saved notification through the core, so it reaches the manager by its registration
// rather than by a direct call.
void saveNotify(IKDocument *doc)
{
    KYexHostControl::fireNotify(static_cast<IKCoreObject *>(doc), kNotifySaved);
}
int surveys(QWidget *window)
{
    // Counts the survey dialogs at any depth below the window, visible or not.
    return window->findChildren<KNPSDialog *>().size();
}
} // namespace

TEST(BoxManagerUsage, SurveyShowsWhenTheUsedCountIsInTheList)
{
    runChild("BoxManagerTest.DISABLED_SurveyShowsWhenTheUsedCountIsInTheList");
}

TEST_F(BoxManagerTest, DISABLED_SurveyShowsWhenTheUsedCountIsInTheList)
{
    vrx::hostconfig::setSupported(QStringLiteral("YexAINpsDlg"), true);
    vrx::onlineparams::control::setParam(QStringLiteral("pc_yex_ai"), QStringLiteral("npsCount"), QStringLiteral("5,20"));
    // The count is read at construction: this test runs in its own process
    // (the manager is made here first), starting from the stored count 1.
    KVersionSettings().setValue(QStringLiteral("yex/yexaiusedCounts"), 1);
    auto a = host->open(QStringLiteral("A"));
    host->activate(a.get());
    // The first use of the manager in this process. The stored count has to be written before it,
    // because a later change would not be seen.
    ASSERT_EQ(mgr()->usedCount(), 1);
    mgr()->showYexAigcBox(request(1));
    auto *ppt = boxAs<KGeneratePptController>(a.get(), 1);
    ASSERT_NE(ppt, nullptr);
    ppt->markAiUsed(); // count 2: "2" occurs in "5,20" but is not one of its numbers
    EXPECT_EQ(mgr()->usedCount(), 2);
    // The new count goes to the settings together with the one in memory.
    EXPECT_EQ(KVersionSettings().value(QStringLiteral("yex/yexaiusedCounts")).toInt(), 2);
    saveNotify(a.get());
    EXPECT_EQ(surveys(host->window.get()), 0);

    // A document is examined once per run: a later save at count 5 shows nothing.
    ppt->markAiUsed();
    ppt->markAiUsed();
    ppt->markAiUsed();
    // Three more uses take the count from 2 to 5, which is a number of the list. Still no survey
    // follows, because A was examined at its first save.
    EXPECT_EQ(mgr()->usedCount(), 5);
    saveNotify(a.get());
    EXPECT_EQ(surveys(host->window.get()), 0);

    // Another document with the mark, saved at count 5: the survey shows.
    auto b = host->open(QStringLiteral("B"));
    // Sets the mark on the document directly, without a use, so the count stays at 5.
    yexcore::aiUsedMarkOf(b.get())->setAiUsed(-1);
    mgr()->OnFilterNotify([&] {
        // Static, because its address is used after the lambda has returned.
        static mraNotify n;
        n.type = kNotifySaved;
        n.source = static_cast<IKCoreObject *>(b.get());
        return &n;
    }());
    EXPECT_EQ(surveys(host->window.get()), 1);
    // A document without the mark is skipped.
    auto c = host->open(QStringLiteral("C"));
    mraNotify nc;
    nc.type = kNotifySaved;
    nc.source = static_cast<IKCoreObject *>(c.get());
    mgr()->OnFilterNotify(&nc);
    EXPECT_EQ(surveys(host->window.get()), 1);
}

TEST(BoxManagerUsage, CountingStopsAtTheLastSurveyCount)
{
    runChild("BoxManagerTest.DISABLED_CountingStopsAtTheLastSurveyCount");
}

TEST_F(BoxManagerTest, DISABLED_CountingStopsAtTheLastSurveyCount)
{
    vrx::hostconfig::setSupported(QStringLiteral("YexAINpsDlg"), true);
    vrx::onlineparams::control::setParam(QStringLiteral("pc_yex_ai"), QStringLiteral("npsCount"), QStringLiteral("1,2,"));
    KVersionSettings().setValue(QStringLiteral("yex/yexaiusedCounts"), 1);
    auto a = host->open(QStringLiteral("A"));
    host->activate(a.get());
    ASSERT_EQ(mgr()->usedCount(), 1);
    mgr()->showYexAigcBox(request(1));
    auto *ppt = boxAs<KGeneratePptController>(a.get(), 1);
    ppt->markAiUsed(); // the trailing "," does not stop counting below 2
    EXPECT_EQ(mgr()->usedCount(), 2);
    // Ending the box makes the next request create a new controller instead of opening the same
    // one again, so the new one starts with the count already at 2.
    mgr()->destroy(a.get(), GeneratePpt);
    mgr()->showYexAigcBox(request(1));
    boxAs<KGeneratePptController>(a.get(), 1)->markAiUsed(); // 2 reached: not wired
    EXPECT_EQ(mgr()->usedCount(), 2);
}

// One use of the generation with a stored count and a survey list: the last
// whole number of the list is the limit, whatever comes before it; empty parts
// are no numbers.
namespace {
// One row for the limit: a stored count, the survey list and the count expected after a single
// use.
struct SurveyLimitCase
{
    // Also the last part of the test's name, which gtest allows to hold only letters, digits and
    // underscores.
    const char *name;
    const char *list;
    int stored;
    // One more than the stored count while that is below the limit, otherwise the same.
    int afterOneUse;
};

// In "20,5" the last number is 5, so a count of 10 stays although 20 is still ahead; in "5,20" the
// limit is 20 and 10 becomes 11. In "30, 12 " the spaces are ignored and 11 may still become 12. A
// lone "," has no number and so no limit: 3 becomes 4.
const SurveyLimitCase kSurveyLimitCases[] = {
    {"lastBelowAnEarlierCount", "20,5", 10, 10},
    {"lastAboveAnEarlierCount", "5,20", 10, 11},
    {"lastReached", "5,20", 20, 20},
    {"emptyPartInside", "8,,3", 3, 3},
    {"trailingEmptyPart", "1,2,", 1, 2},
    {"spacesAroundNumbers", "30, 12 ", 11, 12},
    {"onlyEmptyPartsCountWithoutLimit", ",", 3, 4},
};

// gtest finds this by the type of its argument, so it has to stand in the same namespace as the
// struct. Failures then show the list and the count instead of raw bytes.
void PrintTo(const SurveyLimitCase &c, std::ostream *os)
{
    *os << "\"" << c.list << "\" at " << c.stored;
}

// Used by both instantiations below, so that a parent case and its child end in the same name.
std::string surveyLimitName(const ::testing::TestParamInfo<SurveyLimitCase> &info)
{
    return info.param.name;
}

// The parent side: it needs no host or boxes, as it only starts the child with the same parameter.
class SurveyLimit : public ::testing::TestWithParam<SurveyLimitCase>
{
};

// The child side takes just the parameter interface, because BoxManagerTest already is a gtest
// Test and TestWithParam would add a second such base.
class SurveyLimitChild : public BoxManagerTest, public ::testing::WithParamInterface<SurveyLimitCase>
{
};
} // namespace

TEST_P(SurveyLimit, OneUseCountsOnlyBelowTheLastCountOfTheList)
{
    // The parts are the instantiation name, the suite, the test and the case, so the row
    // "lastReached" runs exactly the child ending in "/lastReached". Renaming any of them means
    // changing this text as well.
    const std::string filter =
        std::string("Limits/SurveyLimitChild.DISABLED_OneUseCountsOnlyBelowTheLastCountOfTheList/") + GetParam().name;
    runChild(filter.c_str());
}

TEST_P(SurveyLimitChild, DISABLED_OneUseCountsOnlyBelowTheLastCountOfTheList)
{
    const SurveyLimitCase &c = GetParam();
    vrx::hostconfig::setSupported(QStringLiteral("YexAINpsDlg"), true);
    vrx::onlineparams::control::setParam(QStringLiteral("pc_yex_ai"), QStringLiteral("npsCount"), QLatin1String(c.list));
    KVersionSettings().setValue(QStringLiteral("yex/yexaiusedCounts"), c.stored);
    auto a = host->open(QStringLiteral("A"));
    host->activate(a.get());
    // Makes the manager, after the list and the count are in place, and confirms that it took over
    // the stored count.
    ASSERT_EQ(mgr()->usedCount(), c.stored);
    mgr()->showYexAigcBox(request(1));
    auto *ppt = boxAs<KGeneratePptController>(a.get(), 1);
    ASSERT_NE(ppt, nullptr);
    ppt->markAiUsed();
    EXPECT_EQ(mgr()->usedCount(), c.afterOneUse) << "list \"" << c.list << "\"";
    EXPECT_EQ(KVersionSettings().value(QStringLiteral("yex/yexaiusedCounts")).toInt(), c.afterOneUse);
}

// The prefix, the rows and the name function must agree in these two, since the filter built above
// relies on all three.
INSTANTIATE_TEST_SUITE_P(Limits, SurveyLimit, ::testing::ValuesIn(kSurveyLimitCases), surveyLimitName);
INSTANTIATE_TEST_SUITE_P(Limits, SurveyLimitChild, ::testing::ValuesIn(kSurveyLimitCases), surveyLimitName);

TEST(BoxManagerUsage, SwitchOffNeitherCountsNorSurveys)
{
    runChild("BoxManagerTest.DISABLED_SwitchOffNeitherCountsNorSurveys");
}

TEST_F(BoxManagerTest, DISABLED_SwitchOffNeitherCountsNorSurveys)
{
    // The survey feature is not marked as supported in this test. The list contains 0 on purpose
    // of the last check: the count will be 0 and still no survey may show.
    vrx::onlineparams::control::setParam(QStringLiteral("pc_yex_ai"), QStringLiteral("npsCount"), QStringLiteral("0,1"));
    KVersionSettings().setValue(QStringLiteral("yex/yexaiusedCounts"), 1);
    auto a = host->open(QStringLiteral("A"));
    host->activate(a.get());
    // The stored 1 is not taken over while the feature is off.
    EXPECT_EQ(mgr()->usedCount(), 0);
    mgr()->showYexAigcBox(request(1));
    boxAs<KGeneratePptController>(a.get(), 1)->markAiUsed();
    EXPECT_EQ(mgr()->usedCount(), 0);
    // The document still gets its mark, so neither the mark nor the count of 0 explains why no
    // survey shows; the feature being off does.
    EXPECT_TRUE(kyexpanels::isAiUsed(a.get()));
    mraNotify n;
    n.type = kNotifySaved;
    n.source = static_cast<IKCoreObject *>(a.get());
    mgr()->OnFilterNotify(&n);
    EXPECT_EQ(surveys(host->window.get()), 0);
}

// ---- redirect (the switch is read once per process: child processes)

namespace {
// Collects the addresses that would go to the browser. QDesktopServices calls the handler's slot
// by name, so the class needs Q_OBJECT, and being defined in a .cpp file it also needs the moc
// include further down.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};
} // namespace

TEST(BoxManagerRedirect, OpensTheGenerationSiteInsteadOfABox)
{
    runChild("BoxManagerChild.DISABLED_redirect");
}

// Uses its own host without the clean-up of BoxManagerTest, so each box opened here is ended in
// the test itself.
TEST(BoxManagerChild, DISABLED_redirect)
{
    PanelsHost host;
    kvivaror::control::setListItem(69670, QStringLiteral("openRevision"), kvivaror::control::valueFromJson(true));
    kdomainmgr::control::setDomainUrl(QStringLiteral("yexaigenweb"), QStringLiteral("https://aippt.example.test"));
    UrlCatcher catcher;
    // Sends https addresses to the catcher, so no browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    auto a = host.open(QStringLiteral("A"));
    host.activate(a.get());

    QVariantMap params = request(1);
    // A key the manager does not know leads to the theme intention, while the document key used
    // later has an intention of its own.
    params.insert(QStringLiteral("ai_func_key"), QStringLiteral("ai_yex_unknown"));
    params.insert(QStringLiteral("open_position"), QStringLiteral("menu"));
    mgr()->showYexAigcBox(params);
    EXPECT_EQ(mgr()->boxCount(), 0);
    ASSERT_EQ(catcher.urls.size(), 1);
    const QUrlQuery q(catcher.urls[0]);
    EXPECT_EQ(catcher.urls[0].host(), QStringLiteral("aippt.example.test"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("intentioncode")), QStringLiteral("zep_yex_generate_theme"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("open_position")), QStringLiteral("menu"));
    EXPECT_FALSE(q.queryItemValue(QStringLiteral("version")).isEmpty());
    // The parameters have a fixed start: the intention comes before the position and the version.
    EXPECT_EQ(q.queryItems().first().first, QStringLiteral("intentioncode"));

    params.insert(QStringLiteral("ai_func_key"), QStringLiteral("ai_yex_doc_to_ppt"));
    mgr()->showYexAigcBox(params);
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(QUrlQuery(catcher.urls[1]).queryItemValue(QStringLiteral("intentioncode")),
              QStringLiteral("zep_yex_generate_doc"));

    // A refused address: no site, the box opens.
    kprocess::control::refuseUrlPrefix(QStringLiteral("https://aippt"));
    mgr()->showYexAigcBox(params);
    // Still two, so the refused address was not opened, and the request fell back to a box.
    EXPECT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(mgr()->boxCount(), 1);
    mgr()->destroy(a.get(), GeneratePpt);
    kprocess::control::clearRefused();

    // A command still opens the box; so does a slide request.
    mgr()->showYexAigcBox(request(1, true));
    // The refusal was lifted before this request, so the count stays at two because a command is
    // not redirected.
    EXPECT_EQ(catcher.urls.size(), 2);
    EXPECT_NE(mgr()->box(a.get(), 1), nullptr);
    mgr()->destroy(a.get(), GeneratePpt);
    // The catcher is a local object, so it is taken out before it goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

#include "tst_boxmanager.moc"

TEST(BoxManagerExpand, PictureCommandRunsOnTheSelectedShape)
{
    PanelsHost host;
    // A deck of one slide with a single shape, whose id 5 is used for the selection below.
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonObject{
        {QStringLiteral("slides"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), 256},
                                {QStringLiteral("shapes"),
                                 QJsonArray{QJsonObject{{QStringLiteral("id"), 5}, {QStringLiteral("kind"), 13}}}}}}}});
    ASSERT_TRUE(p);
    KYexHostControl::clearCalls();
    mgr()->startExpandImg(); // the slide, not a shape: nothing starts
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKYexApplication::startPictureCommand")), 0);
    // The same call that did nothing before now starts the command once, so the selected shape is
    // what makes the difference.
    KYexHostControl::setSelectedShape(p.get(), 5);
    mgr()->startExpandImg();
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKYexApplication::startPictureCommand")), 1);
}

TEST(BoxManagerSelectContent, OpensThroughTheAddonLibrary)
{
    runChild("BoxManagerChild.DISABLED_selectContent");
}

TEST(BoxManagerChild, DISABLED_selectContent)
{
    PanelsHost host;
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/libkyexselectcontent.so");
    ASSERT_TRUE(QFile::exists(built));
    // The first key sends the request to the addon library instead of a box, which is why the box
    // count is still 0 at the end.
    const QVariantMap params{{QStringLiteral("showpubaigcbox"), true}, {QStringLiteral("x"), 1}};
    const QString addon = QCoreApplication::applicationDirPath() + QStringLiteral("/addons/vuruvuzered");
    // A copy from an earlier run would spoil the first step, and QFile::copy() below does not
    // replace an existing file.
    QFile::remove(addon + QStringLiteral("/libvuruvuzered.so"));
    // No "vuruvuzered" beside the application: gives up without a line.
    kxloggerlite::clear();
    mgr()->showYexAigcBox(params);
    EXPECT_TRUE(kxloggerlite::linesOf(QStringLiteral("kyexnavimobase")).isEmpty());

    QDir().mkpath(addon);
    ASSERT_TRUE(QFile::copy(built, addon + QStringLiteral("/libvuruvuzered.so")));
    mgr()->showYexAigcBox(params);
    // The addon library is now in place, but the "kyexnavimo" plugin is not installed yet, so the
    // request gets further than before and ends with this log line.
    EXPECT_TRUE(kxloggerlite::containsFragment(QStringLiteral("kyexnavimobase"), QStringLiteral("plugin is null")));

    const QString pluginDir = kyextest::tempFolder();
    QDir(pluginDir).mkpath(QStringLiteral("kyexselectcontent"));
    ASSERT_TRUE(QFile::copy(built, pluginDir + QStringLiteral("/kyexselectcontent/libkyexselectcontent.so")));
    // Installed after its library has been copied, so the next request finds both the plugin and
    // the file in its folder.
    kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), pluginDir);
    mgr()->showYexAigcBox(params);
    // Opening the same path again gives the library already loaded in this process, so the counter
    // read here is the one the manager's calls raise.
    QLibrary lib(pluginDir + QStringLiteral("/kyexselectcontent/libkyexselectcontent.so"));
    auto count = reinterpret_cast<int (*)()>(lib.resolve("selectContentCallCount"));
    ASSERT_NE(count, nullptr);
    // The two requests before the plugin was installed did not reach the entry; only the third one
    // counts.
    EXPECT_EQ(count(), 1);
    mgr()->showYexAigcBox(params); // the entry is kept
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(mgr()->boxCount(), 0);
    QFile::remove(addon + QStringLiteral("/libvuruvuzered.so"));
}
