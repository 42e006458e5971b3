// The load-time helper (its registrations, slots by name and the deep link)
// and the host UI helpers (file dialog, AI settings, privacy page, usage
// events, dock messages, task pane, survey).
#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/box/kxyexaigcboxmanagerhelper.h"
#include "panels/hostui/kyexaishortcutsetting.h"
#include "transport/shared/kyexidentifiers.h"
#include "core/context/kdockpanelsend.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "support/hostui/kyextelemetryevents.h"
#include "usage/survey/knpsmanager.h"
#include "mralite/kcefviewmanagercontrol.h"

#include "panelstestenv.h"
#include "kyexaddons.h"
#include "kyextestutil.h"

#include "hoxel/kxmainwindow.h"
#include "kcloudfiledialog/kcloudfiledialogcontrol.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kaifunccaller.h"
#include "mralite/kdatacollection.h"
#include "mralite/kassistantentryplugincontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kstylecontrol.h"
#include "vrx/kapptranslators.h"
#include "vrx/kclientinfo.h"
#include "vrx/kdirs.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/konlineparamscontrol.h"
#include "vrx/kprocess.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

using namespace KYexnavimoUtilLite;

// Takes the place of the desktop's browser in the privacy page test. QDesktopServices calls the
// handler's slot by its name, so open has to stay a slot taking one QUrl, and the class needs
// Q_OBJECT and the moc include at the end of this file.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

namespace {
// Runs one test of this same binary in a fresh process, so that state kept per process starts
// clean. The ASSERT here returns from runChild alone, not from the calling test, though the
// failure is still recorded for that test.
void runChild(const QString &filter, const QByteArray &mode = QByteArray())
{
    QProcess child;
    // Starts from the current environment because setProcessEnvironment replaces the whole set; an
    // almost empty one could leave the child without its library paths.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KYEXTEST_MODE"), QString::fromLatin1(mode));
    child.setProcessEnvironment(env);
    // The child tests carry the DISABLED_ prefix, which keeps them out of a normal run, so the
    // child has to be told to run them as well as being given the filter.
    child.start(kyextest::testBinary(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                         QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(child.waitForFinished(60000));
    // An exit code of 0 is not enough: a filter that matches nothing also ends with 0. The line "[
    // PASSED  ] 1 test" proves that exactly one test ran, so a renamed child test is noticed.
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

// Puts the resource packages of the add-on into a plug-in folder.
QString installAddonFolder()
{
    // The subfolders come first because QFile::copy does not create missing directories. The
    // packages change name on the way, for example cfg.rcc becomes res/kyexnavimocfg.data, and the
    // folder is announced as the resources of "kyexnavimo" last, when its content is in place.
    const QString folder = kyextest::tempFolder();
    QDir(folder).mkpath(QStringLiteral("res"));
    QDir(folder).mkpath(QStringLiteral("resvu"));
    QDir(folder).mkpath(QStringLiteral("mui"));
    const QString bin = QStringLiteral(KYEX_PANELS_RCC_DIR);
    QFile::copy(bin + QStringLiteral("/cfg.rcc"), folder + QStringLiteral("/res/kyexnavimocfg.data"));
    QFile::copy(bin + QStringLiteral("/icons.rcc"), folder + QStringLiteral("/res/icons.data"));
    QFile::copy(bin + QStringLiteral("/vu.rcc"), folder + QStringLiteral("/resvu/kyexnavimo_vu.data"));
    vrx::dirs::control::setResources(QStringLiteral("kyexnavimo"), folder);
    return folder;
}
} // namespace

// ---- the load-time helper (the plug-in folder is kept per process: child processes)

TEST(BoxManagerHelper, RegistersAndUndoesItsRegistrations)
{
    // Two runs, one with an empty mode and one with "vu". They differ in a single host setting,
    // and each gets its own process because the plug-in folder can't be changed once it is known.
    runChild(QStringLiteral("BoxManagerHelperChild.DISABLED_registrations"));
    runChild(QStringLiteral("BoxManagerHelperChild.DISABLED_registrations"), "vu");
}

TEST(BoxManagerHelperChild, DISABLED_registrations)
{
    const bool vu = qgetenv("KYEXTEST_MODE") == "vu";
    // The setting has to be made before the helper is constructed, since the registrations are
    // checked directly after construction.
    vrx::hostconfig::setSupported(QStringLiteral("YexAINpsDlg"), vu);
    const QString folder = installAddonFolder();
    ASSERT_EQ(pluginResourceDir(), folder);
    // Empties the record of translator folders and drops the shortcut instance, so what is found
    // below comes from this helper; the folder lists are compared as exact one-element lists.
    vrx::apptranslators::reset();
    KYexAIShortcutSetting::releaseInstance();
    {
        // The inner scope sets the helper's lifetime: construction makes the registrations, and
        // the closing brace has to undo them before the checks that follow it.
        KxYexAigcBoxManagerHelper helper;
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/kyexnavimotest/cfg/cfg.txt")));
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/kyexnavimotest/icons/icons.txt")));
        // installAddonFolder copies the vu package in both runs, so its presence under ":/"
        // depends on the setting and not on whether the file is there.
        EXPECT_EQ(QFile::exists(QStringLiteral(":/kyexnavimotest/vu/vu.txt")), vu);
        EXPECT_EQ(vrx::apptranslators::installedFolders(), QStringList{folder + QStringLiteral("/mui/")});
        EXPECT_EQ(KPluginManager::getInstance()->getPluginInstanceObject(QStringLiteral("KxYexAigcBoxManagerHelper")),
                  &helper);
        EXPECT_NE(KYexAIShortcutSetting::instance(), nullptr);
        // Starts as false, so a true value can only have been written by the invoked method.
        bool cmdline = false;
        ASSERT_TRUE(QMetaObject::invokeMethod(&helper, "isSupportCmdline", Q_RETURN_ARG(bool, cmdline)));
        EXPECT_TRUE(cmdline);
    }
    // Paths that begin with ":/" are looked up in Qt's resource system, so a missing file here
    // means that the package was unregistered, not that it was deleted from disk.
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/kyexnavimotest/cfg/cfg.txt")));
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/kyexnavimotest/icons/icons.txt")));
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/kyexnavimotest/vu/vu.txt")));
    EXPECT_EQ(vrx::apptranslators::uninstalledFolders(), QStringList{folder + QStringLiteral("/mui/")});
    EXPECT_EQ(KPluginManager::getInstance()->getPluginInstanceObject(QStringLiteral("KxYexAigcBoxManagerHelper")),
              nullptr);
}

TEST(BoxManagerHelper, SlotsByNameOpenBoxesAndDeepLinks)
{
    PanelsHost host;
    auto doc = host.open(QStringLiteral("A"));
    host.activate(doc.get());
    KxYexAigcBoxManagerHelper helper;
    QObject *byName = KPluginManager::getInstance()->getPluginInstanceObject(QStringLiteral("KxYexAigcBoxManagerHelper"));
    // Proves that the calls by name below reach this very helper. They go through the meta-object,
    // so the method names and the QVariantMap argument type must match exactly.
    ASSERT_EQ(byName, &helper);
    const QVariantMap notes{{"AigcWidgetBoxType", 4}};
    ASSERT_TRUE(QMetaObject::invokeMethod(byName, "showYexAigcBox", Q_ARG(QVariantMap, notes)));
    EXPECT_NE(KxYexAigcBoxManager::instance()->box(doc.get(), 4), nullptr);
    // Takes the box away again before the deep link part, which uses the same document.
    KxYexAigcBoxManager::instance()->destroy(doc.get(), GenerateNotes);

    // Empties the list of recorded calls, so the sizes 1 and 2 below count just the calls made
    // from here on.
    kaifunccaller::control::clear();
    const QVariantMap link{{"ai_func_key", "yex_ai_generate_note"}};
    // The link has no "open_position". The empty value shows up in three places of the request:
    // "entry", "custom_params" and "RunningParams".
    QMetaObject::invokeMethod(byName, "deeplinkCallNavimo", Q_ARG(QVariantMap, link));
    auto calls = kaifunccaller::control::calls();
    ASSERT_EQ(calls.size(), 1);
    const QVariantMap r = calls[0].request;
    EXPECT_EQ(calls[0].window.data(), host.window.get());
    EXPECT_EQ(r.value("plugin_name").toString(), QStringLiteral("kyexnavimo"));
    EXPECT_EQ(r.value("entry").toString(), QString()); // an empty position still goes out
    // value() gives an empty string for a missing key too, so contains() is what tells an empty
    // entry from an absent one.
    EXPECT_TRUE(r.contains("entry"));
    EXPECT_EQ(r.value("custom_params").toMap(), (QVariantMap{{"open_position", QString()}}));
    EXPECT_EQ(r.value("RunningParams").toMap(), (QVariantMap{{"entry", QString()}}));
    EXPECT_EQ(r.value("exec_action").toString(), QStringLiteral("open_taskpanel"));
    EXPECT_EQ(r.value("entry_id").toString(), QStringLiteral("yex_tabbarAIEntry_visible"));

    // With the entry plug-in installed the request is built differently: "plugin_name" is left
    // out, while the position "menu" still arrives as "entry".
    kentryplugin::control::install();
    helper.deeplinkCallNavimo({{"ai_func_key", "yex_ai_generate_note"}, {"open_position", "menu"}});
    calls = kaifunccaller::control::calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_FALSE(calls[1].request.contains("plugin_name"));
    EXPECT_EQ(calls[1].request.value("entry").toString(), QStringLiteral("menu"));
    kentryplugin::control::uninstall();

    // Without a current main window the deep link is dropped, so the count stays at 2. The host's
    // window is made current again afterwards.
    kxApp->setCurrentMainWindow(nullptr);
    helper.deeplinkCallNavimo({{"ai_func_key", "x"}});
    EXPECT_EQ(kaifunccaller::control::calls().size(), 2);
    kxApp->setCurrentMainWindow(host.window.get());
}

// ---- host UI helpers

TEST(UiHelpers, DocumentDialogPassesItsOptionsInOrder)
{
    // The suffix list is used as it comes, in its order and with duplicates: "doc,docx,doc"
    // becomes "*.doc; *.docx; *.doc", once inside the brackets and once after the bar.
    vrx::onlineparams::control::setParam(QStringLiteral("pc_yex_ai"), QStringLiteral("supportSuffix"),
                                         QStringLiteral("doc,docx,doc"));
    ASSERT_TRUE(kyexaddons::installCloudFileDialog(kcloudfiledialog::control::libraryFile(),
                                                   kyextest::tempFolder() + "/addons/kcloudfiledialog"));
    PanelsHost host;
    kcloudfiledialog::control::setChosenFiles({QStringLiteral("/x/a.docx")});
    EXPECT_EQ(openDocumentFileDialog(host.window.get()), QStringList{QStringLiteral("/x/a.docx")});
    // The lists are compared as a whole, so a further call to the dialog, a missing one or another
    // order fails the test.
    EXPECT_EQ(kcloudfiledialog::control::lastCalls(),
              QStringList({QStringLiteral("init"), QStringLiteral("setPalette"), QStringLiteral("setSetting:1"),
                           QStringLiteral("run")}));
    const auto options = kcloudfiledialog::control::lastOptions();
    EXPECT_EQ(options.value("Filter"), QStringLiteral("Doc Pages(*.doc; *.docx; *.doc)|*.doc; *.docx; *.doc"));
    EXPECT_EQ(options.value("Filters"), options.value("Filter"));
    EXPECT_EQ(options.value("BusinessFrom"), QStringLiteral("FD_YEXAI_TEST"));
    EXPECT_EQ(options.value("IsShowRecentTab"), QStringLiteral("1"));
    EXPECT_EQ(options.value("CloudAsInitialDir"), QStringLiteral("0"));
    // Pins the number of options, so that one added or lost without a check of its own is still
    // noticed.
    EXPECT_EQ(options.size(), 13);
    // With no file chosen the helper has to return an empty list, not the files of the run before.
    kcloudfiledialog::control::setChosenFiles({});
    EXPECT_TRUE(openDocumentFileDialog(host.window.get()).isEmpty());
}

TEST(UiHelpers, AiSettingsGoToTheEntryPlugin)
{
    // Runs before the plug-in is installed, when there is nobody to take the request and the
    // helper has to report false.
    EXPECT_FALSE(openAISettingWidget(QStringLiteral("toolbar")));
    kentryplugin::control::install();
    // Reads the recorder anew on each call, which lets waitFor poll it until the queued request
    // arrives.
    const auto requests = [] { return kentryplugin::control::recorder().callsOf("showAISettingWidget"); };
    // The result true says that the request was accepted, not that it was delivered; delivery
    // needs the event loop, which waitFor runs.
    EXPECT_TRUE(openAISettingWidget(QStringLiteral("toolbar")));
    EXPECT_TRUE(requests().isEmpty()); // queued
    ASSERT_TRUE(kyextest::waitFor([&] { return !requests().isEmpty(); }, 15000));
    const QVariantMap r = requests()[0].args.value(0).toMap();
    EXPECT_EQ(r.value("method").toString(), QStringLiteral("showAISettingWidget"));
    EXPECT_EQ(r.value("extraArg").toMap().value("pos").toString(), QStringLiteral("toolbar"));
    EXPECT_EQ(r.value("extraArg").toMap().value("component").toString(), vrx::appName());
}

TEST(UiHelpers, PrivacyPageOnlyWhenTheAddressPassesTheCheck)
{
    UrlSink sink;
    // The handler is global to the process and points to a local object, so it is unset at the end
    // of the test, before sink goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "open");
    vrx::onlineparams::control::setParam(QStringLiteral("pc_yex_ai"), QStringLiteral("AIPrivacySecurityWebSite"),
                                         QStringLiteral("https://privacy.example.test/ai"));
    kprocess::control::refuseUrlPrefix(QStringLiteral("https://privacy"));
    openPrivacyPolicyPage();
    EXPECT_TRUE(sink.urls.isEmpty());
    kprocess::control::clearRefused();
    openPrivacyPolicyPage();
    ASSERT_EQ(sink.urls.size(), 1);
    EXPECT_EQ(sink.urls[0].toString(), QStringLiteral("https://privacy.example.test/ai"));
    // A host that opens addresses itself gets the address instead.
    kstylecontrol::setOpensUrlsItself(true);
    openPrivacyPolicyPage();
    // Still 1: the address went to the host and was not opened a second time through the desktop
    // services.
    EXPECT_EQ(sink.urls.size(), 1);
    EXPECT_EQ(kstylecontrol::hostOpenedUrls(), QStringList{QStringLiteral("https://privacy.example.test/ai")});
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST(UiHelpers, TelemetryAlwaysSaysYex)
{
    kdatacollection::control::clear();
    // The caller's "comp" is overwritten with "yex", "rp" is added as "1", and the number 2 is
    // sent as the string "2". The whole field table is compared, so extra fields fail as well.
    reportTelemetryEvent(QStringLiteral("ai_monitor"), {{"comp", "other"}, {"n", 2}});
    const auto events = kdatacollection::control::eventsNamed(QStringLiteral("ai_monitor"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].fields, (QHash<QString, QString>{{"comp", "yex"}, {"rp", "1"}, {"n", "2"}}));
    EXPECT_EQ(events[0].flags, 0);
}

TEST(UiHelpers, DockMessagesNeedATaskAndFindTheirWindow)
{
    PanelsHost host;
    auto doc = host.open(QStringLiteral("A"));
    KVintraChildProcess child;
    // The application gets a pointer to a local object, which is why it is set back to nullptr
    // before the test ends.
    kxApp->setChildProcess(&child);
    // The dock setting and the signed-in account are both in place before the first message, so
    // the missing task id is what holds that one back.
    vrx::hostconfig::setPathValue(QStringLiteral("zepoffice/plugins/kzeposmari/dockpanelshow"), true);
    KAccountRecord account;
    account.userId = QStringLiteral("u1");
    account.loginState = 1;
    kaccountsdk::control::setRecord(account);
    const QJsonObject data{{"method", "sendThumbnailPic"}, {"picPath", "u"}};
    sendOsmariDockMessage(data, {}, QString()); // no task id: nothing
    EXPECT_TRUE(child.sentMessages().isEmpty());

    sendOsmariDockMessage(data, {{"subwindow_id", "987654"}}, QStringLiteral("t1"));
    ASSERT_EQ(child.sentMessages().size(), 1);
    EXPECT_FALSE(child.sentMessages()[0].hadMainWindow); // no such window: sent without one
    const QJsonObject json = QJsonDocument::fromJson(child.sentMessages()[0].json).object();
    EXPECT_EQ(json.value("task_id").toString(), QStringLiteral("t1"));
    EXPECT_TRUE(json.value("is_notify").toBool());
    EXPECT_TRUE(json.value("msg_finished").toBool());
    // The event name is taken from the "method" of the data, and the data itself travels unchanged
    // inside "business_info".
    EXPECT_EQ(json.value("data").toObject().value("event_name").toString(), QStringLiteral("sendThumbnailPic"));
    EXPECT_EQ(json.value("data").toObject().value("business_info").toObject(), data);
    EXPECT_EQ(child.sentMessages()[0].component, QStringLiteral("yex"));

    // The id of the document's window finds the main window that shows it.
    KComPtr<IKPresentation> p = host.presentations.first();
    KComPtr<IKDocumentWindows> windows;
    KComPtr<IKDocumentWindow> window;
    int id = 0;
    // The && keeps windows from being used when getWindows has failed, and the id is read only
    // after both calls succeeded.
    ASSERT_TRUE(SUCCEEDED(p->getWindows(windows.put())) && SUCCEEDED(windows->getItem(1, window.put())));
    window->getWindowId(&id);
    // The id goes out as a decimal string, the same form as the unknown "987654" above, but this
    // one leads to a main window.
    sendOsmariDockMessage(data, {{"subwindow_id", QString::number(id)}}, QStringLiteral("t2"));
    ASSERT_EQ(child.sentMessages().size(), 2);
    EXPECT_EQ(child.sentMessages()[1].mainWindow.data(), host.window.get());

    // Signed out: the dock panel counts as hidden.
    kaccountsdk::control::setAccountAvailable(false);
    // Same data and a valid task id as before, so the account is what differs; the count staying
    // at 2 shows that "t3" was dropped.
    sendOsmariDockMessage(data, {}, QStringLiteral("t3"));
    EXPECT_EQ(child.sentMessages().size(), 2);
    kxApp->setChildProcess(nullptr);
}

TEST(UiHelpers, TaskPaneHidesOnlyForItsOwnCommand)
{
    PanelsHost host;
    auto *tp = new KCommand(host.window.get());
    auto *other = new KCommand(host.window.get());
    // Ties the name "TpNavimo" to tp. The other command is not added under a name, so it stands
    // for a pane that belongs to somebody else.
    host.window->commands()->addCommand(QStringLiteral("TpNavimo"), tp);
    host.window->show();
    KxTaskPaneContainer *pane = host.window->taskpaneContainer();
    pane->showItem(other);
    hideTpNavimoPane();
    // The pane still shows the other command, so hiding must leave it alone; 2 is what it reports
    // here, and 0 after its own command was hidden.
    EXPECT_EQ(pane->GetVisible(), 2);
    pane->showItem(tp);
    hideTpNavimoPane();
    EXPECT_EQ(pane->GetVisible(), 0);
}

TEST(UiHelpers, SurveyShowsWithTheDocumentsIds)
{
    PanelsHost host;
    auto doc = host.open(QStringLiteral("A"), QStringLiteral("cf-1"));
    host.activate(doc.get());
    KNpsManager *manager = KNpsManager::instance(QStringLiteral("yex"));
    ASSERT_NE(manager, nullptr);
    // The manager is shared under the key "yex" and may hold values from earlier, so the check is
    // for an unchanged id rather than an empty one.
    const QString before = manager->parameterMap().value("parentViewID").toString();
    showNpsSurvey(QStringLiteral("after_save"));
    EXPECT_EQ(manager->parameterMap().value("parentViewID").toString(), before); // "YexNps" not supported
    vrx::hostconfig::setSupported(QStringLiteral("YexNps"), true);
    showNpsSurvey(QStringLiteral("after_save"));
    // The map is read again after the second call. The document's name "A" comes back as
    // "integritycheckvalue" and its id "cf-1" as "fileid".
    const QVariantMap p = manager->parameterMap();
    EXPECT_EQ(p.value("component").toString(), QStringLiteral("yex"));
    EXPECT_EQ(p.value("integritycheckvalue").toString(), QStringLiteral("A"));
    EXPECT_EQ(p.value("fileid").toString(), QStringLiteral("cf-1"));
    EXPECT_EQ(p.value("position_key").toString(), QStringLiteral("after_save"));
    // The page's view is to appear under the current main window.
    EXPECT_EQ(kcefviewmanager::control::parentWidgetOf(p.value("parentViewID").toString()), static_cast<QWidget *>(host.window.get()));
}

#include "tst_helpers.moc"
