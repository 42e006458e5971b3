// The navimo manager's answers about sessions, configuration, document data
// and the dock panel, over the presentation core, the shell and the SDK
// stand-ins and the service emulator.
#include "core/context/kcurrentfileinfobuilder.h"
#include "core/context/kdockpanelmsg.h"
#include "core/context/kyexnavimocontext.h"
#include "core/entry/kyexnavimo.h"
#include "core/entry/kyexnavimomanager.h"

#include "defaultscenario.h"
#include "hoxel/kxmainwindow.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "kyextestutil.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kassistantentryplugincontrol.h"
#include "mralite/kcefviewmanagercontrol.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/knavimomanagercontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kxapplication.h"
#include "serviceemulator.h"
#include "transport/shared/kyexhostdocument.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexhostcontrol.h"
#include "mra/mravariant.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using kyextest::ServiceEmulator;

namespace {
class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<QVariantMap> answers;
public Q_SLOTS:
    void onAnswer(const QVariantMap &map) { answers.append(map); }
};

const QJsonObject kLocal{{"name", "deck.pptx"}, {"folder", "/decks"}, {"integrity", "icv"}, {"cloud_file_id", "0"}};
const QJsonObject kCloud{{"name", "cloud.pptx"}, {"integrity", "icv2"}, {"cloud_file_id", "4242"}};

class ManagerContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KYexHostControl::reset();
        ASSERT_TRUE(emu.isListening());
        kyextest::addSdkRoutes(emu);
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey),
                                         emu.baseUrl().toString());
        kxApp->setChildProcess(&child);
        manager = new KYexNavimoManager;
    }
    void TearDown() override
    {
        delete manager;
        kxApp->setChildProcess(nullptr);
        kxApp->setNavimoManager(QStringLiteral("yex"), nullptr);
        KYexHostControl::reset();
    }

    KComPtr<IKDocument> open(const QJsonObject &fixture)
    {
        KComPtr<IKPresentation> p = KYexHostControl::openPresentation(fixture);
        presentations.append(p);
        return KYexHostControl::documentOf(p.get());
    }
    QString sidOf(IKDocument *doc) const
    {
        uint64_t n = 0;
        doc->getSubWindowNumber(&n);
        return QString::number(n);
    }
    KYexNavimo *session(const QString &key, IKDocument *doc)
    {
        manager->createNavimo(key, {{"doc_id", QString::number(qint64(quintptr(doc)))}}, KNavimoCallback());
        return manager->findNavimo(key);
    }
    static void signIn()
    {
        KAccountRecord account;
        account.userId = QStringLiteral("u1");
        account.loginState = 1;
        kaccountsdk::control::setRecord(account);
    }
    QJsonObject dockMessage(const QString &eventName, const QString &sid, const QString &taskId = "T1") const
    {
        KDockPanelEventMsg msg;
        msg.taskId = taskId;
        msg.eventName = eventName;
        msg.basicInfo.subwindowId = sid;
        return msg.toJson();
    }
    QJsonObject sentJson(int i) const
    {
        return QJsonDocument::fromJson(child.sentMessages().value(i).json).object();
    }
    int recorded(const char *name) const { return knavimohost::control::recorder().count(QLatin1String(name)); }

    ServiceEmulator emu;
    KVintraChildProcess child;
    KYexNavimoManager *manager = nullptr;
    QList<KComPtr<IKPresentation>> presentations;
};
} // namespace

TEST_F(ManagerContextTest, scenesAndKindsOfCloudAndLocalDocuments)
{
    KComPtr<IKDocument> cloud = open(kCloud);
    KComPtr<IKDocument> local = open(kLocal);
    session("cloud", cloud.get());
    session("local", local.get());

    EXPECT_EQ(manager->documentKind("cloud"), 1);
    EXPECT_EQ(manager->documentKind("local"), 2);
    EXPECT_EQ(manager->documentKind("none"), 0);
    EXPECT_EQ(manager->getSessionScene("cloud"), (QList<KNavimoSceneEntry>{{2, "4242"}}));
    EXPECT_EQ(manager->getSessionScene("local"),
              (QList<KNavimoSceneEntry>{{3, hostdoc::documentHashKey(local.get())}}));
    EXPECT_TRUE(manager->getSessionScene("none").isEmpty());
    EXPECT_EQ(manager->platformClientTypes(), QList<int>{0});
    const auto records = kmxqinfoc::control::eventsNamed(QStringLiteral("navimo_staterecord"));
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records.last().fields.value("status"), "failure");
    EXPECT_EQ(records.last().fields.value("navimo_id"), "none");

    KYexNavimo *assistant = manager->findNavimo("local");
    EXPECT_EQ(assistant->businessKey(), (QVariantMap{{"business_key", "generatePPT"}}));
    assistant->resetBusinessKey();
    EXPECT_EQ(assistant->businessKey(), (QVariantMap{{"business_key", "Default"}}));
}

TEST_F(ManagerContextTest, historyAnswersGoToTheirOwnRequestsReceivers)
{
    // Each answer names the chat session of its request; the first message is a graphic.
    emu.on("POST", "/sdk/getSessMsgHistory", [](const kyextest::EmulatorRequest &request) {
        const QString chat = request.json()["data"].toObject()["chat_sess_id"].toString();
        auto message = [](const QString &id, const char *bubbleTemplate) {
            const QJsonObject bubble{{"template", bubbleTemplate}, {"enable_interactive", true}};
            const QJsonObject replyData{{"reply_bubble", bubble}};
            return QJsonObject{{"msg_id", id}, {"ext_bubble_info", QJsonObject{{"reply_data", replyData}}}};
        };
        const QJsonObject data{{"has_more", false},
                               {"msg_list", QJsonArray{message(chat, "graphic"), message(chat + "-t", "text")}}};
        return kyextest::EmulatorReply::json(QJsonObject{{"msg_finished", true}, {"data", data}});
    });
    KComPtr<IKDocument> doc = open(kLocal);
    session("s", doc.get());
    Receiver first, second;
    manager->getMessageHistory("s", {{"source", "panel"}, {"data", R"({"chat_sess_id": "C1"})"}},
                               KNavimoCallback(&first, "onAnswer"));
    manager->getMessageHistory("s", {{"source", "panel"}, {"data", R"({"chat_sess_id": "C2"})"}},
                               KNavimoCallback(&second, "onAnswer"));
    ASSERT_TRUE(kyextest::waitFor([&] { return first.answers.size() == 1 && second.answers.size() == 1; }));

    const auto sent = emu.requests("/sdk/getSessMsgHistory");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].json()["source"].toString(), "panel");
    EXPECT_EQ(sent[0].json()["ext"].toObject(), (QJsonObject{{"use_http", true}, {"use_sse", false}}));

    auto firstId = [](const Receiver &r) {
        return QJsonObject::fromVariantMap(r.answers.first())["data"].toObject()["msg_list"].toArray()[0]
            .toObject()["msg_id"].toString();
    };
    EXPECT_EQ(firstId(first), "C1");
    EXPECT_EQ(firstId(second), "C2");
    const QJsonObject answer = QJsonObject::fromVariantMap(first.answers.first());
    const QJsonArray list = answer["data"].toObject()["msg_list"].toArray();
    ASSERT_EQ(list.size(), 2);
    auto bubbleOf = [&](int i) {
        return list[i].toObject()["ext_bubble_info"].toObject()["reply_data"].toObject()["reply_bubble"].toObject();
    };
    EXPECT_FALSE(bubbleOf(0)["enable_interactive"].toBool());
    EXPECT_TRUE(bubbleOf(1)["enable_interactive"].toBool());
    EXPECT_FALSE(answer.contains("error_code"));

    // Unknown keys do nothing.
    manager->getMessageHistory("none", {}, KNavimoCallback(&first, "onAnswer"));
    EXPECT_EQ(first.answers.size(), 1);
}

TEST_F(ManagerContextTest, historyWithoutChannelAnswersAtOnce)
{
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kRefuseChannelsKey), true);
    KComPtr<IKDocument> doc = open(kLocal);
    session("s", doc.get());
    Receiver receiver;
    manager->getMessageHistory("s", {{"data", "{}"}}, KNavimoCallback(&receiver, "onAnswer"));
    ASSERT_EQ(receiver.answers.size(), 1);
    EXPECT_EQ(QJsonObject::fromVariantMap(receiver.answers.first()),
              (QJsonObject{{"error_code", "taskId is empty"}, {"data", QJsonObject{{"msg_list", QJsonArray()}}}}));
    EXPECT_TRUE(emu.requests("/sdk/getSessMsgHistory").isEmpty());
}

TEST_F(ManagerContextTest, dockMessagesMustBeNotices)
{
    KComPtr<IKDocument> doc = open(kLocal);
    QJsonObject message = dockMessage(kDockEventReqCurrentFileInfo, sidOf(doc.get()));
    message["is_notify"] = false;
    manager->handleDockPanelEvent(message, "yex");
    message.remove("is_notify");
    manager->handleDockPanelEvent(message, "yex");
    EXPECT_TRUE(child.sentMessages().isEmpty());
    EXPECT_TRUE(manager->dockBridge().documents().isEmpty());
}

TEST_F(ManagerContextTest, currentFileInformationForTheDockPanel)
{
    KComPtr<IKDocument> doc = open(kLocal);
    KxMainWindow window;
    window.getMdiArea()->addDocument(doc.get());
    manager->handleDockPanelEvent(dockMessage(kDockEventReqCurrentFileInfo, sidOf(doc.get())), "yex");
    ASSERT_EQ(child.sentMessages().size(), 1);
    EXPECT_EQ(child.sentMessages()[0].mainWindow.data(), &window);
    const QJsonObject reply = sentJson(0);
    EXPECT_FALSE(reply["is_notify"].toBool());
    EXPECT_TRUE(reply["msg_finished"].toBool());
    EXPECT_EQ(reply["task_id"].toString(), "T1");
    const KCurrentFileInfo info = KCurrentFileInfo::readJson(reply["data"].toObject()["basic_info"].toObject());
    EXPECT_EQ(info.subwindowId, sidOf(doc.get()));
    EXPECT_EQ(info.component, "yex");
    EXPECT_EQ(manager->dockBridge().documents().size(), 1);

    manager->handleDockPanelEvent(dockMessage(kDockEventReqCurrentFileInfo, "999"), "yex");
    ASSERT_EQ(child.sentMessages().size(), 2);
    EXPECT_FALSE(child.sentMessages()[1].hadMainWindow);
    EXPECT_FALSE(sentJson(1)["data"].toObject()["basic_info"].toObject()["is_allow_modify"].toBool());
}

TEST_F(ManagerContextTest, otherDockMessagesGoToTheBridgesDockMethodsOnly)
{
    KComPtr<IKDocument> doc = open(kLocal);
    QJsonObject message = dockMessage("sendThumbnailPic", sidOf(doc.get()));
    QJsonObject data = message["data"].toObject();
    data["business_info"] = QJsonObject{{"method", "deleteLater"}};
    message["data"] = data;
    manager->handleDockPanelEvent(message, "yex");
    EXPECT_TRUE(child.sentMessages().isEmpty());
    EXPECT_EQ(manager->dockBridge().documents().size(), 1); // attached all the same

    data["business_info"] = QJsonObject{{"method", "getSlideNumber"}};
    message["data"] = data;
    manager->handleDockPanelEvent(message, "yex");
    ASSERT_EQ(child.sentMessages().size(), 1);
    EXPECT_EQ(sentJson(0)["data"].toObject()["business_info"].toObject()["slideNumber"].toInt(), 0);
}

TEST_F(ManagerContextTest, documentDataGoesOnlyToAShownDockPanel)
{
    KComPtr<IKDocument> doc = open(kLocal);
    const QString sid = sidOf(doc.get());
    manager->handleDockPanelEvent(dockMessage(kDockEventAsyncGetMxqData, sid), "yex");
    ASSERT_EQ(child.sentMessages().size(), 1);
    EXPECT_EQ(sentJson(0)["code"].toString(), "-1");
    EXPECT_EQ(recorded("asyncGetMxqData"), 0);

    signIn(); // signed in, but the panel is not shown
    manager->handleDockPanelEvent(dockMessage(kDockEventAsyncGetMxqData, sid), "yex");
    EXPECT_EQ(recorded("asyncGetMxqData"), 0);

    vrx::hostconfig::setPathValue(QStringLiteral("zepoffice/plugins/kzeposmari/dockpanelshow"), true);
    manager->handleDockPanelEvent(dockMessage(kDockEventAsyncGetMxqData, sid, "T9"), "yex");
    EXPECT_EQ(recorded("asyncGetMxqData"), 1);
    EXPECT_EQ(recorded("addWaitingGetMxqDataObject"), 1);
    ASSERT_TRUE(kyextest::waitFor([&] { return child.sentMessages().size() == 3; }));
    const QJsonObject answer = sentJson(2);
    EXPECT_EQ(answer["task_id"].toString(), "T9");
    const QString key = answer["data"].toObject()["business_info"].toObject()["biz_data"].toObject()
                            ["shared_memory_data"].toObject()["key"].toString();
    const QJsonObject content = QJsonDocument::fromJson(knavimohost::control::sharedMemory(key)).object();
    EXPECT_EQ(content["name"].toString(), "deck.pptx");

    manager->handleDockPanelEvent(dockMessage(kDockEventDetachMxqSharedMemory, sid, "T9"), "yex");
    manager->handleDockPanelEvent(dockMessage(kDockEventAsyncStopGetMxqData, sid, "T9"), "yex");
    EXPECT_EQ(recorded("detachSharedMemory"), 1);
    EXPECT_EQ(recorded("asyncStopGetMxqData"), 1);
}

TEST_F(ManagerContextTest, shellTaskEvents)
{
    KComPtr<IKDocument> doc = open(kLocal);
    const QString sid = sidOf(doc.get());
    // Unknown sub-window: an error answer at once, no export.
    manager->handleTaskEvent({{"task_id", "A"}, {"subwindow_id", "999"}, {"event_name", "get_mxq_data"}});
    ASSERT_EQ(child.shellNotices().size(), 1);
    EXPECT_EQ(child.shellNotices()[0].json["error_code"].toString(), "-1");
    EXPECT_EQ(child.shellNotices()[0].json["task_id"].toString(), "A");
    EXPECT_EQ(recorded("asyncGetMxqData"), 0);

    manager->handleTaskEvent({{"task_id", "B"}, {"subwindow_id", sid}, {"event_name", "get_mxq_data"},
                              {"force_get_mxq_data", "true"}, {"rules", QJsonObject{{"enable_component", false}}}});
    const auto calls = knavimohost::control::recorder().callsOf("asyncGetMxqData");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_FALSE(calls[0].args.value(2).toBool()); // a text is no JSON boolean
    EXPECT_EQ(calls[0].args.value(1).toString(), "");
    ASSERT_TRUE(kyextest::waitFor([&] { return child.shellNotices().size() == 2; }));
    const QJsonObject result = child.shellNotices()[1].json;
    EXPECT_EQ(result["task_id"].toString(), "B");
    EXPECT_EQ(result["error_code"].toString(), "");
    const QString key = result["data"].toObject()["shared_memory_key"].toString();
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(result["data"].toObject()["shared_memory_size"].toInt(), knavimohost::control::sharedMemory(key).size());

    manager->handleTaskEvent({{"task_id", "B"}, {"event_name", "detach_shared_memory"}});
    manager->handleTaskEvent({{"task_id", "B"}, {"event_name", "stop_mxq_data"}});
    manager->handleTaskEvent({{"task_id", "B"}, {"event_name", "other"}});
    EXPECT_EQ(recorded("detachSharedMemory"), 1);
    EXPECT_EQ(recorded("asyncStopGetMxqData"), 1);
    EXPECT_EQ(child.shellNotices().size(), 2);
}

TEST_F(ManagerContextTest, theShellsDocumentCheckAnswersAtOnce)
{
    KComPtr<IKDocument> doc = open(kLocal);
    KxMainWindow window;
    window.getMdiArea()->addDocument(doc.get());
    window.setDocumentCheck(true, 3);
    manager->handleTaskEvent({{"task_id", "C"}, {"subwindow_id", sidOf(doc.get())}, {"event_name", "get_mxq_data"}});
    EXPECT_EQ(window.documentCheckCount(), 1);
    ASSERT_EQ(child.shellNotices().size(), 1);
    EXPECT_EQ(child.shellNotices()[0].mainWindow.data(), &window);
    EXPECT_EQ(recorded("asyncGetMxqData"), 0);
}

TEST_F(ManagerContextTest, resultMessagesForTheShell)
{
    manager->documentDataReply(QJsonObject{{"task_id", "D"}, {"code", "0"}, {"msg", "m"}}, nullptr);
    ASSERT_EQ(child.shellNotices().size(), 1);
    const QJsonObject result = child.shellNotices()[0].json;
    EXPECT_EQ(result["error_code"].toString(), "0");
    EXPECT_EQ(result["error_msg"].toString(), "m");
    EXPECT_EQ(result["data"].toObject()["shared_memory_key"].toString(), "");
    EXPECT_EQ(result["data"].toObject()["shared_memory_size"].toInt(-1), 0);
    EXPECT_EQ(result["data"].toObject()["basic_info"].toObject().size(), 13);

    manager->notifyShellDocumentModified(QJsonObject{{"n", 1}}, nullptr);
    ASSERT_EQ(child.shellNotices().size(), 2);
    EXPECT_EQ(child.shellNotices()[1].kind, "notifyDocumentModified");
    kxApp->setChildProcess(nullptr);
    manager->documentDataReply(QJsonObject{}, nullptr); // dropped without a child process
}

TEST_F(ManagerContextTest, editsOfAFollowedDocumentAreNoticed)
{
    QJsonObject fixture = kLocal;
    fixture["slides"] = QJsonArray{QJsonObject{}, QJsonObject{}};
    KComPtr<IKDocument> doc = open(fixture);
    manager->dockBridge().connectDocumentEvents(sidOf(doc.get()));
    signIn();
    vrx::hostconfig::setPathValue(QStringLiteral("zepoffice/plugins/kzeposmari/dockpanelshow"), true);
    KComPtr<IKUndoTransaction> undo;
    presentations.last()->getUndoTransaction(0, undo.put());
    undo->begin(-1);
    KComPtr<IKSlides> slides;
    presentations.last()->getSlides(slides.put());
    KComPtr<IKSlide> slide;
    slides->getItem(VARIANT::fromI4(1), slide.put());
    slide->deleteSlide();
    undo->commit(QStringLiteral("edit"), 1, 0); // the host tells the change (9)
    const auto calls = knavimohost::control::recorder().callsOf("notifyDocumentModified");
    ASSERT_EQ(calls.size(), 1);
    const QJsonObject notice = calls[0].args.value(0).toJsonObject();
    EXPECT_EQ(notice["subwindow_id"].toString(), sidOf(doc.get()));
    EXPECT_TRUE(calls[0].args.value(1).toString().startsWith('{'));
    EXPECT_EQ(calls[0].args.value(2).toString(), "yex");
}

TEST_F(ManagerContextTest, documentDataForAGoneReceiverIsExportedAndDropped)
{
    KComPtr<IKDocument> doc = open(kLocal);
    auto *receiver = new Receiver;
    KNavimoCallback callback(receiver, "onAnswer");
    delete receiver;
    KYexHostControl::clearCalls();
    manager->documentData("E", dockMessage(kDockEventAsyncGetMxqData, sidOf(doc.get())), "E", callback);
    EXPECT_EQ(KYexHostControl::callCount("ExtractPresContentJson"), 1);
}

TEST_F(ManagerContextTest, configurationAndTheManagersAnswersInFileInformation)
{
    const QVariantMap scene = manager->entryConfig(0);
    EXPECT_TRUE(scene.contains("scene_info"));
    EXPECT_EQ(manager->entryConfig(0), scene);
    EXPECT_TRUE(manager->entryConfig(1).contains("entry_info"));
    EXPECT_TRUE(manager->entryConfig(7).isEmpty());
    EXPECT_TRUE(manager->aiFunctionSettings({{"ai_func_key", "yex_generate_longer"}}));
    EXPECT_FALSE(manager->aiFunctionSettings({{"ai_func_key", "ai_yex_doc_to_ppt"}}));
    EXPECT_EQ(manager->functionCodeList({}), (QVariantMap{{"support_list", QStringList()}}));
    EXPECT_EQ(manager->version(), "1.0.0");
    EXPECT_TRUE(manager->supportsMxqData());

    QJsonObject locked = kLocal;
    locked["modification_state"] = 2;
    KComPtr<IKDocument> doc = open(locked);
    EXPECT_EQ(makeCurrentFileInfo(doc.get(), "yex").mxqVersion, ""); // no manager registered
    EXPECT_TRUE(makeCurrentFileInfo(doc.get(), "yex").isAllowModify);
    kxApp->setNavimoManager(QStringLiteral("yex"), manager);
    knavimohost::control::setDocumentEncrypted(doc.get(), true);
    const KCurrentFileInfo info = makeCurrentFileInfo(doc.get(), "yex");
    EXPECT_EQ(info.mxqVersion, "1.0.0");
    EXPECT_FALSE(info.isAllowModify);
    EXPECT_TRUE(info.isDocEncrypted);
    KComPtr<IKHostView> view = KYexHostControl::activeViewOf(presentations.last().get());
    EXPECT_EQ(manager->currentFileInfoJson(view.get())["mxq_version"].toString(), "1.0.0");
    EXPECT_FALSE(manager->isAllowModify(0));
}

TEST_F(ManagerContextTest, webViewIdOfTheAssistant)
{
    EXPECT_TRUE(navimoWebviewId().isEmpty()); // no entry plug-in
    kentryplugin::control::install();
    kcefviewmanager::control::setWebviewId("webview-7");
    kcefviewmanager::control::setApplicationId(77);
    EXPECT_TRUE(navimoWebviewId().isEmpty()); // no main window
    KxMainWindow window;
    window.setNativeHandle(5151);
    kxApp->setCurrentMainWindow(&window);
    EXPECT_EQ(navimoWebviewId(), "webview-7");
    const auto calls = kcefviewmanager::control::recorder().callsOf("isNavimoWebviewInited");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].args.value(0).toString(), "77");
    EXPECT_EQ(calls[0].args.value(1).toString(), "5151");
    kcefviewmanager::control::setAvailable(false);
    EXPECT_TRUE(navimoWebviewId().isEmpty());
    kxApp->setCurrentMainWindow(nullptr);
}

#include "tst_managercontext.moc"
