// The assistant pages' object "YexAiWeb": registration, the page handle's
// dispatch to its own methods and to the page's own box controller, callbacks
// under per-document names, controller events, reference events, toasts and
// the web manager's controller directory. Tests act as pages.
#include "panels/web/kjyexaiwebhandle.h"
#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/web/kyexaiwebmanager.h"
#include "testwebboxcontroller.h"

#include "panelstestenv.h"
#include "kyextestutil.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>

using kjscore::Recorder;

namespace {
const QString kGroup = QStringLiteral("YexAiPage");
const QString kObject = QStringLiteral("YexAiWeb");

KJSVariant json(const QJsonObject &o)
{
    return KJSVariant(o);
}

// A page of the assistant's browsers group.
struct Page
{
    JSContextEnv ctx;
    explicit Page(int browser) : ctx{browser, 0}
    {
        EXPECT_EQ(kjscore::requestObject(kGroup, kObject, ctx), S_OK);
    }
    HRESULT call(const QString &member, const KJSArgs &args, KJSVariant &ret)
    {
        return kjscore::call(ctx, kObject, member, args, ret);
    }
    HRESULT dispatch(const QString &method, const QJsonObject &params, KJSVariant &ret)
    {
        return call(QStringLiteral("dispatch"),
                    {json({{QStringLiteral("method"), method}, {QStringLiteral("params"), params}})}, ret);
    }
    HRESULT callback(const QString &method, const QJsonObject &params, const KJSVariant &cb, KJSVariant &ret)
    {
        return call(QStringLiteral("dispatchCallback"),
                    {json({{QStringLiteral("method"), method}, {QStringLiteral("params"), params}}), cb}, ret);
    }
};

class WebHandleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<PanelsHost>();
        a = host->open(QStringLiteral("7"));
        b = host->open(QStringLiteral("8"));
        host->activate(a.get());
        // The first controller registers "YexAiWeb"; a page of A's box and one of B's.
        boxA = new TestWebBoxController(a.get(), GenerateText, QStringLiteral("/text2text/index.html"));
        boxA->openWithParams({});
        host->activate(b.get());
        boxB = new TestWebBoxController(b.get(), GenerateText, QStringLiteral("/text2text/index.html"));
        boxB->openWithParams({});
        host->activate(a.get());
        ASSERT_TRUE(boxA && boxB);
        pageA = std::make_unique<Page>(boxA->pageView()->browserId());
        pageB = std::make_unique<Page>(boxB->pageView()->browserId());
        // The box pages come from the program's own page host.
        kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), QStringLiteral("https://pages.example"));
        for (const Page *page : {pageA.get(), pageB.get()})
            kjscore::setFrameUrl(page->ctx, QStringLiteral("https://pages.example/addons/kyexnavimo/index.html"));
        kjscore::setFrameUrl({9999, 0}, QStringLiteral("https://pages.example/addons/kyexnavimo/index.html"));
        stray = std::make_unique<Page>(9999); // a page of the group that belongs to no box
    }
    void TearDown() override
    {
        delete boxA;
        delete boxB;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
    }

    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> a, b;
    QPointer<TestWebBoxController> boxA;
    QPointer<TestWebBoxController> boxB;
    std::unique_ptr<Page> pageA, pageB, stray;
};
} // namespace

TEST_F(WebHandleTest, ObjectIsRegisteredOnceAndSharedByPages)
{
    int regs = 0;
    for (const auto &r : KZepExtentionAPIMgr::getInstance()->registrations()) {
        if (r.objectName == kObject) {
            ++regs;
            ASSERT_NE(r.group, nullptr);
            EXPECT_EQ(r.group->name, kGroup);
        }
    }
    EXPECT_EQ(regs, 1);
    EXPECT_EQ(kjscore::boundObject(pageA->ctx, kObject), kjscore::boundObject(pageB->ctx, kObject));
    EXPECT_NE(KjYexAiWebHandle::instance()->eventHub(), nullptr);
    KJSCore *core = mralite::GetMRAJSCore();
    const int id = kjscore::boundObject(pageA->ctx, kObject)->classId();
    EXPECT_EQ(core->memberNames(id),
              QStringList({"dispatch", "dispatchCallback", "setReferenceContent", "aiReferenceClosed", "showToastTip",
                           "getSessLocalFileId", "addEventListener", "removeEventListener", "dispatchEvent",
                           "getAllEventInfo"}));
    EXPECT_EQ(kjscore::requestObject(QStringLiteral("OtherGroup"), kObject, {5, 0}), E_NOINTERFACE);
}

TEST_F(WebHandleTest, DispatchTable)
{
    struct Case
    {
        QJsonObject call;
        HRESULT hr;
        bool ok;
        QString message;
    };
    const QList<Case> cases = {
        {{{"method", "getDocid"}}, E_FAIL, false, "No Method or Params"},
        {{{"params", QJsonObject{}}}, E_FAIL, false, "No Method or Params"},
        {{{"method", "getClientInfos"}, {"params", QJsonObject{}}}, S_OK, true, ""},
        {{{"method", "getDocid"}, {"params", QJsonObject{}}}, S_OK, true, ""},
        {{{"method", "getCsource"}, {"params", QJsonObject{}}}, E_FAIL, false, "intentionCode is nullptr"},
        {{{"method", "openFeedbackUrl"}, {"params", QJsonObject{}}}, E_FAIL, false, "No AigcBoxType"},
        {{{"method", "sendCollectInfo"}, {"params", QJsonObject{}}}, E_FAIL, false, "icEvent is nullptr"},
        {{{"method", "aesEncryptBodyDataToBase64"}, {"params", QJsonObject{}}}, E_FAIL, false, "need content!"},
        {{{"method", "sendThumbnailPic"}, {"params", QJsonObject{}}}, E_FAIL, false, "need content!"},
        {{{"method", "openReport"}, {"params", QJsonObject{{"scene", "x"}}}}, E_FAIL, false,
         "Check following necessary params: scene,\t\t\topen_position, biz_type, comp, ai_type, session_id, report_content"},
        // Not one of the handle's methods: the controller of the page's own box.
        {{{"method", "addCallback"}, {"params", QJsonObject{}}}, E_FAIL, true, ""},
        {{{"method", "noSuchMethod"}, {"params", QJsonObject{}}}, E_FAIL, true, ""},
        {{{"method", "showAiToast"}, {"params", QJsonObject{}}}, E_FAIL, false, "No toastText"},
        // Fields of the wrong kind, for the handle's methods and the box's alike.
        {{{"method", "setClipboardText"}, {"params", QJsonObject{{"text", 42}}}}, E_FAIL, false, "\"text\" must be a text"},
        {{{"method", "openFeedbackUrl"}, {"params", QJsonObject{{"AigcBoxType", "1"}}}}, E_FAIL, false,
         "\"AigcBoxType\" must be a whole number"},
        {{{"method", "openFeedbackUrl"}, {"params", QJsonObject{{"AigcBoxType", 1.5}}}}, E_FAIL, false,
         "\"AigcBoxType\" must be a whole number"},
        {{{"method", "sendThumbnailPic"}, {"params", QJsonObject{{"data", "x"}}}}, E_FAIL, false, "\"data\" must be an array"},
        {{{"method", "showAiToast"}, {"params", QJsonObject{{"toastText", QJsonObject{}}}}}, E_FAIL, false,
         "\"toastText\" must be a text"},
        {{{"method", "addDragArea"}, {"params", QJsonObject{{"dragAreas", "x"}}}}, E_FAIL, false,
         "\"dragAreas\" must be an array"},
        {{{"method", "closeDocument"}, {"params", QJsonObject{{"isDoubleConfirmed", "yes"}}}}, E_FAIL, false,
         "\"isDoubleConfirmed\" must be true or false"},
    };
    for (const Case &c : cases) {
        KJSVariant ret;
        const HRESULT hr = pageA->call(QStringLiteral("dispatch"), {json(c.call)}, ret);
        const QString what = QString::fromUtf8(QJsonDocument(c.call).toJson(QJsonDocument::Compact));
        EXPECT_EQ(hr, c.hr) << what.toStdString();
        if (!ret.isUndefined()) {
            EXPECT_EQ(kjscore::retOk(ret), c.ok) << what.toStdString();
            EXPECT_EQ(kjscore::retMessage(ret), c.message) << what.toStdString();
        }
    }
    KJSVariant ret;
    // A call that is no object is refused with the reason.
    EXPECT_EQ(pageA->call(QStringLiteral("dispatch"), {KJSVariant(QJsonValue(1))}, ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("\"args\" must be an object"));
}

TEST_F(WebHandleTest, OwnMethodsAnswerTheirData)
{
    KJSVariant ret;
    ASSERT_EQ(pageA->dispatch(QStringLiteral("getDocid"), {}, ret), S_OK);
    EXPECT_EQ(kjscore::retData(ret).toObject().value("id").toString(), QStringLiteral("7"));

    kaccountsdk::control::setAccountAvailable(false);
    ASSERT_EQ(pageA->dispatch(QStringLiteral("getClientInfos"), {}, ret), S_OK);
    const QJsonObject info = kjscore::retData(ret).toObject();
    EXPECT_EQ(info.value("ClientType").toString(), QStringLiteral("zep-pc"));
    EXPECT_EQ(info.value("FenroVersion").toString(), QStringLiteral("3.0"));
    EXPECT_FALSE(info.contains("NickName"));
    EXPECT_TRUE(info.value("Rmsp").toString().startsWith(QStringLiteral("pc_kyexnavimo_app_")));

    ASSERT_EQ(pageA->dispatch(QStringLiteral("getCsource"), {{"intentionCode", "x"}}, ret), S_OK);
    EXPECT_EQ(kjscore::retData(ret).toObject().value("csource").toString(), QStringLiteral("pc-yex-aipublic"));

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_EQ(pageA->dispatch(QStringLiteral("setClipboardText"), {}, ret), S_OK);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(pageA->dispatch(QStringLiteral("setClipboardText"), {{"text", "after"}}, ret), S_OK);
    ASSERT_EQ(pageA->dispatch(QStringLiteral("getClipboardText"), {}, ret), S_OK);
    EXPECT_EQ(kjscore::retData(ret).toString(), QStringLiteral("after"));

    kdatacollection::control::clear();
    EXPECT_EQ(pageA->dispatch(QStringLiteral("sendCollectInfo"), {{"icEvent", "ev"}, {"n", 3}}, ret), S_OK);
    const auto events = kdatacollection::control::eventsNamed(QStringLiteral("ev"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].fields, (QHash<QString, QString>{{"n", "3"}})); // nothing added

    ASSERT_EQ(pageA->dispatch(QStringLiteral("getCreateSessionResponseData"), {}, ret), S_OK);
    EXPECT_EQ(kjscore::retData(ret).toObject().value("sess_type").toInt(), 2);

    EXPECT_EQ(KjYexAiWebHandle::feedbackCommandId(1), 1000201);
    EXPECT_EQ(KjYexAiWebHandle::feedbackCommandId(5), 1000245);
    EXPECT_EQ(KjYexAiWebHandle::feedbackCommandId(9), 0);

    EXPECT_EQ(pageA->dispatch(QStringLiteral("showAiSetting"), {}, ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("deruduvoriruzovo return false"));

    kyexhost::plugins::installPlugin(QStringLiteral("dazirezozeza"), kyextest::tempFolder());
    const QJsonObject report{{"scene", "s"}, {"open_position", "p"}, {"biz_type", "b"}, {"comp", "c"},
                             {"ai_type", "a"}, {"session_id", "i"}, {"report_content", "r"}};
    EXPECT_EQ(pageA->dispatch(QStringLiteral("openReport"), report, ret), S_OK);
    const auto runs = kyexhost::plugins::runCalls();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].first, QStringLiteral("dazirezozeza"));
    EXPECT_EQ(runs[0].second.value("RunningParams").toMap().value("scene").toString(), QStringLiteral("s"));
    // Each of the report's values is a text: another kind runs no plug-in.
    for (const QString &key : report.keys()) {
        for (const QJsonValue &wrong : {QJsonValue(1), QJsonValue(QJsonObject{{"a", "b"}}), QJsonValue(QJsonArray{"x"}),
                                        QJsonValue(true), QJsonValue(QJsonValue::Null)}) {
            QJsonObject bad = report;
            bad.insert(key, wrong);
            ret = KJSVariant();
            EXPECT_EQ(pageA->dispatch(QStringLiteral("openReport"), bad, ret), E_FAIL) << key.toStdString();
            EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("\"%1\" must be a text").arg(key));
        }
    }
    EXPECT_EQ(kyexhost::plugins::runCalls().size(), 1);
}

TEST_F(WebHandleTest, PagesReachOnlyTheirOwnDocumentsController)
{
    KJSVariant ret;
    // Page B asking for A's box by "docID" is refused.
    EXPECT_EQ(pageB->dispatch(QStringLiteral("showAiToast"), {{"docID", "7"}, {"toastText", "t"}}, ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("No Active Controller"));
    // A page of no box reaches no controller, even the active document's.
    EXPECT_EQ(stray->dispatch(QStringLiteral("showAiToast"), {{"toastText", "t"}}, ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("No Active Controller"));
    // Its own box, with or without its own id.
    klitewidgets::clearToasts();
    EXPECT_EQ(pageA->dispatch(QStringLiteral("showAiToast"), {{"docID", "7"}, {"toastText", "t"}}, ret), S_OK);
    EXPECT_EQ(klitewidgets::shownToastCount(), 1);
    // B's box is not the active document's: its controller refuses.
    EXPECT_EQ(pageB->dispatch(QStringLiteral("showAiToast"), {{"toastText", "t"}}, ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("ActiveDoc match error"));
}

TEST_F(WebHandleTest, CallbacksAndControllerEventsStayWithTheirDocument)
{
    Recorder onA, onB, spy;
    KJSVariant ret;
    EXPECT_EQ(pageA->callback(QStringLiteral("add"), {{"eventName", "yex_aiweb_retry_callback"}, {"docID", "7"}},
                              onA.callback(), ret),
              S_OK);
    EXPECT_TRUE(KjYexAiWebHandle::instance()->isCallbackAdded(QStringLiteral("yex_aiweb_retry_callback7")));
    EXPECT_EQ(pageB->callback(QStringLiteral("add"), {{"eventName", "yex_aiweb_retry_callback"}, {"docID", "8"}},
                              onB.callback(), ret),
              S_OK);
    // A stray page cannot listen under A's full name without "docID".
    EXPECT_EQ(stray->callback(QStringLiteral("add"), {{"eventName", "yex_aiweb_retry_callback7"}}, spy.callback(), ret),
              E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("No Active Controller"));
    // Page B cannot register under A's id.
    EXPECT_EQ(pageB->callback(QStringLiteral("add"), {{"eventName", "x"}, {"docID", "7"}}, spy.callback(), ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("No Active Controller"));

    emit boxA->sigJsApiEvent(QStringLiteral("yex_aiweb_retry_callback7"), {{"n", 1}});
    ASSERT_EQ(onA.count(), 1);
    EXPECT_EQ(onA.calls->at(0).at(0).toString(), QStringLiteral("{\"n\":1}"));
    EXPECT_EQ(onB.count(), 0);
    EXPECT_EQ(spy.count(), 0);

    // Removing stops delivery.
    EXPECT_EQ(pageA->callback(QStringLiteral("remove"), {{"eventName", "yex_aiweb_retry_callback"}, {"docID", "7"}},
                              onA.callback(), ret),
              S_FALSE); // a different function object: nothing removed
    EXPECT_EQ(pageA->callback(QStringLiteral("Add"), {{"eventName", "e"}}, onA.callback(), ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("Invalid method"));
    EXPECT_EQ(pageA->callback(QStringLiteral("add"), {{"docID", "7"}}, onA.callback(), ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("Need EventName"));
    EXPECT_EQ(pageA->call(QStringLiteral("dispatchCallback"), {json({{"method", "add"}, {"params", QJsonObject{}}})}, ret),
              E_FAIL); // no callback argument
}

TEST_F(WebHandleTest, PageEventsCannotPoseAsProgramEvents)
{
    Recorder onA;
    KJSVariant ret;
    pageA->callback(QStringLiteral("add"), {{"eventName", "yex_aiweb_closeFile_callback"}, {"docID", "7"}},
                    onA.callback(), ret);
    // Page B fires A's channel to all pages: refused.
    EXPECT_EQ(pageB->call(QStringLiteral("dispatchEvent"),
                          {KJSVariant(QJsonValue("yex_aiweb_closeFile_callback7")), KJSVariant(QJsonValue(false)),
                           KJSVariant(QJsonValue("fake"))},
                          ret),
              E_FAIL);
    EXPECT_EQ(onA.count(), 0);
    // A page's own event name reaches the listeners of its own document only.
    Recorder mineA, mineB;
    pageA->call(QStringLiteral("addEventListener"), {KJSVariant(QJsonValue("page_evt")), mineA.callback()}, ret);
    pageB->call(QStringLiteral("addEventListener"), {KJSVariant(QJsonValue("page_evt")), mineB.callback()}, ret);
    EXPECT_EQ(pageB->call(QStringLiteral("dispatchEvent"),
                          {KJSVariant(QJsonValue("page_evt")), KJSVariant(QJsonValue(false)), KJSVariant(QJsonValue(1))},
                          ret),
              S_OK);
    EXPECT_EQ(mineA.count(), 0);
    EXPECT_EQ(mineB.count(), 1);
}

TEST_F(WebHandleTest, ReferenceEventsAndLocalFile)
{
    Recorder closed, content;
    KJSVariant ret;
    pageA->callback(QStringLiteral("add"), {{"eventName", "aiReferenceClosed"}, {"docID", "7"}}, closed.callback(), ret);
    pageA->callback(QStringLiteral("add"), {{"eventName", "setReferenceContent"}, {"docID", "7"}}, content.callback(), ret);
    // The reference panel (a page of no box) names the document.
    EXPECT_EQ(stray->call(QStringLiteral("aiReferenceClosed"), {json({{"docID", "7"}})}, ret), S_OK);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.calls->at(0).at(0).toString(), QStringLiteral("aiReferenceClosed"));
    EXPECT_EQ(stray->call(QStringLiteral("setReferenceContent"),
                          {json({{"refs", QJsonObject{{"a", 1}}}, {"extendData", QJsonObject{{"docID", "7"}}}})}, ret),
              S_OK);
    ASSERT_EQ(content.count(), 1);
    EXPECT_EQ(content.calls->at(0).at(0).toString(), QStringLiteral("{\"a\":1}"));
    EXPECT_EQ(stray->call(QStringLiteral("setReferenceContent"), {json({{"x", 1}})}, ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("No refs"));
    // A box page cannot fire for another document.
    EXPECT_EQ(pageB->call(QStringLiteral("aiReferenceClosed"), {json({{"docID", "7"}})}, ret), E_FAIL);
    EXPECT_EQ(closed.count(), 1);
    // Nor can a page of no box fire into a document the user does not work in.
    Recorder closedB, contentB;
    pageB->callback(QStringLiteral("add"), {{"eventName", "aiReferenceClosed"}, {"docID", "8"}}, closedB.callback(), ret);
    pageB->callback(QStringLiteral("add"), {{"eventName", "setReferenceContent"}, {"docID", "8"}}, contentB.callback(), ret);
    EXPECT_EQ(stray->call(QStringLiteral("aiReferenceClosed"), {json({{"docID", "8"}})}, ret), E_FAIL);
    EXPECT_EQ(stray->call(QStringLiteral("setReferenceContent"),
                          {json({{"refs", QJsonObject{{"a", 1}}}, {"extendData", QJsonObject{{"docID", "8"}}}})}, ret),
              E_FAIL);
    EXPECT_EQ(closedB.count(), 0);
    EXPECT_EQ(contentB.count(), 0);
    // A reference of the wrong kind changes nothing.
    EXPECT_EQ(stray->call(QStringLiteral("setReferenceContent"), {json({{"refs", "text"}})}, ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("\"refs\" must be an object"));
    EXPECT_EQ(content.count(), 1);

    KJSVariant file;
    ASSERT_EQ(pageA->call(QStringLiteral("getSessLocalFileId"), {json({})}, file), S_OK);
    EXPECT_EQ(kjscore::retData(file).toObject().value("icv").toString(), QStringLiteral("7"));
    EXPECT_EQ(kjscore::retData(file).toObject().value("filePath").toString(), QStringLiteral("/docs/7.pptx"));
}

TEST_F(WebHandleTest, ToastTipMapsMessageTypeToIcon)
{
    struct Case
    {
        QJsonObject args;
        int icon;
    };
    const QList<Case> cases = {{{{"messageType", 2}}, 3}, {{{"messageType", 3}}, 2}, {{{"messageType", 1}}, 1},
                               {{{"messageType", 4}}, 5}, {{}, 0}};
    for (const Case &c : cases) {
        klitewidgets::clearToasts();
        QJsonObject args = c.args;
        args.insert("toastText", "hello");
        args.insert("isAutoHide", false);
        KJSVariant ret;
        EXPECT_EQ(pageA->call(QStringLiteral("showToastTip"), {json(args)}, ret), S_OK);
        ASSERT_EQ(klitewidgets::shownToastCount(), 1);
        EXPECT_EQ(klitewidgets::shownToasts()[0]->iconType(), c.icon);
        EXPECT_FALSE(klitewidgets::shownToasts()[0]->autoHide());
        // The box keeps one toast with its first settings: the next case needs a new one.
        klitewidgets::shownToasts()[0]->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    KJSVariant ret;
    EXPECT_EQ(stray->call(QStringLiteral("showToastTip"), {json({{"toastText", "x"}})}, ret), E_FAIL);
}

// The page learns whether its toast appeared: a toast the box refuses is a
// failed call with the box's own reason.
TEST_F(WebHandleTest, ToastTipAnswersWhatTheBoxDid)
{
    struct Case
    {
        const char *name;
        Page *page;
        QJsonObject args;
        QString refusal;
    };
    const Case cases[] = {
        {"no text", pageA.get(), {{"messageType", 1}}, "No toastText"},
        {"another document shown", pageB.get(), {{"toastText", "hello"}, {"messageType", 1}}, "ActiveDoc match error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        klitewidgets::clearToasts();
        KJSVariant ret;
        EXPECT_EQ(c.page->call(QStringLiteral("showToastTip"), {json(c.args)}, ret), E_FAIL);
        EXPECT_EQ(kjscore::retMessage(ret), c.refusal);
        EXPECT_EQ(klitewidgets::shownToastCount(), 0);
    }
}

TEST_F(WebHandleTest, ThumbnailNeedsTheBoxStartParameters)
{
    KJSVariant ret;
    EXPECT_EQ(pageA->dispatch(QStringLiteral("sendThumbnailPic"), {{"data", QJsonArray{}}}, ret), S_OK);
    // A page of no box has no task to tell the dock of: refused, not answered as sent.
    const QJsonArray thumbnail{QJsonObject{{"thumb_url", "u"}}};
    for (const QJsonObject &params : {QJsonObject{{"data", thumbnail}}, QJsonObject{{"data", thumbnail}, {"docID", "7"}}}) {
        ret = KJSVariant();
        EXPECT_EQ(stray->dispatch(QStringLiteral("sendThumbnailPic"), params, ret), E_FAIL);
        EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("No Active Controller"));
    }
    // An entry that is no thumbnail is refused too.
    for (const QJsonValue &entry : {QJsonValue("u"), QJsonValue(QJsonObject{{"thumb_url", 3}})}) {
        ret = KJSVariant();
        EXPECT_EQ(pageA->dispatch(QStringLiteral("sendThumbnailPic"), {{"data", QJsonArray{entry}}}, ret), E_FAIL);
        EXPECT_FALSE(kjscore::retOk(ret));
    }
    boxA->openWithParams({});
    EXPECT_EQ(pageA->dispatch(QStringLiteral("sendThumbnailPic"),
                              {{"data", QJsonArray{QJsonObject{{"thumb_url", "u"}}}}}, ret),
              E_FAIL);
}

TEST(WebManager, ControllerDirectory)
{
    PanelsHost host;
    auto doc = host.open(QStringLiteral("42"));
    KYexAiWebManager *m = KYexAiWebManager::instance();
    EXPECT_TRUE(m->addController(QStringLiteral("none"), nullptr));
    EXPECT_TRUE(m->isExtensionRegistered());
    EXPECT_EQ(m->controller(QStringLiteral("none")), nullptr);
    auto *first = new TestWebBoxController(doc.get(), GenerateText, QStringLiteral("/text2text/index.html"));
    auto *second = new TestWebBoxController(doc.get(), GenerateText, QStringLiteral("/text2text/index.html")); // same id: not registered
    EXPECT_EQ(m->controller(QStringLiteral("42")), first);
    EXPECT_FALSE(m->removeController(QStringLiteral("42"), second)); // only the registered one removes it
    EXPECT_EQ(m->controller(QStringLiteral("42")), first);
    delete second;
    EXPECT_EQ(m->controller(QStringLiteral("42")), first);
    delete first;
    EXPECT_EQ(m->controller(QStringLiteral("42")), nullptr);
    EXPECT_FALSE(m->removeController(QStringLiteral("42"), first));
    // A controller that went without removing itself is not handed out.
    auto *third = new TestWebBoxController(doc.get(), GenerateText, QStringLiteral("/text2text/index.html"));
    EXPECT_EQ(m->controller(QStringLiteral("42")), third);
    delete third;
}

TEST(WebManager, DocumentOutlinesLiveWhileTheDocumentIsOpen)
{
    PanelsHost host;
    auto doc = host.open(QStringLiteral("55"));
    KYexAiWebManager *m = KYexAiWebManager::instance();
    EXPECT_EQ(m->documentOutlines(nullptr), nullptr);
    yexaioutline::IKYexDocumentOutlines *first = m->documentOutlines(doc.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m->documentOutlines(doc.get()), first);
    const int before = m->outlinesCount();
    host.close(doc.get());
    EXPECT_TRUE(kyextest::waitFor([&] { return m->outlinesCount() == before - 1; }, 15000));
}
