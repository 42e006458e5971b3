// The generation page's object "YexGenPpt": one registration and member
// table, the controller a call reaches, the per-document callbacks, and the
// panel, dialog, clipboard, file and client methods. Tests act as pages.
#include "conversion/kmultiformat2pptcontroller.h"
#include "conversion/kyexaipaper2ppt.h"
#include "figma/kfigma2ppthandle.h"
#include "generation/kgeneratepptcontrollerv2.h"
#include "generation/kyexaigcgeneratepptclient.h"
#include "panels/web/kyexaiwebwidget.h"
#include "generation/page/kjyexgenppthandle.h"
#include "generation/kwebyexgeneratepptmanager.h"

#include "../../panels/panelstestenv.h"
#include "defaultscenario.h"
#include "emulatorcredentials.h"
#include "kyexaddons.h"
#include "kyextestutil.h"

#include "kcloudfiledialog/kcloudfiledialogcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kzepextentionapimgr.h"
#include "mra/mradocument.h"
#include "yexcore/kyexhostcontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QJsonArray>
#include <QUrlQuery>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// A page gets the object by this pair of names, group and object, and the registration is looked
// up by the same pair.
const QString kGroup = QStringLiteral("YexAiPage");
const QString kObject = QStringLiteral("YexGenPpt");

// Acts as one web page, told from others by its browser id. Making a Page already requests the
// object for its context, so calls can follow at once; whatever the request depends on must be set
// up before.
struct Page
{
    JSContextEnv ctx;
    explicit Page(int browser) : ctx{browser, 0} { EXPECT_EQ(kjscore::requestObject(kGroup, kObject, ctx), S_OK); }
    // The object goes first and further arguments, such as a callback, follow it in order.
    HRESULT call(const QString &member, const QJsonObject &args, KJSVariant &ret, const KJSArgs &more = {})
    {
        KJSArgs all{KJSVariant(args)};
        all += more;
        return kjscore::call(ctx, kObject, member, all, ret);
    }
    // Passes no argument at all, which is not the same as call() with {}: that one sends an empty
    // object, and members answer the two differently.
    HRESULT bare(const QString &member, KJSVariant &ret) { return kjscore::call(ctx, kObject, member, {}, ret); }
};

// Gives an empty object when the answer has no data or data of another kind, so an empty result
// can be read as "nothing was answered".
QJsonObject dataOf(const KJSVariant &ret)
{
    return kjscore::retData(ret).toObject();
}

// Sets up two documents with a box each, a page inside each box's web view, and a third page that
// belongs to no box. Document a is the active one when a test starts. With these a test can tell
// which controller a call reaches, depending on the page it comes from and the document it names.
class GenPptPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here skips the test's body, but TearDown still runs, with boxes and host that
        // were never made; deleting or resetting null does nothing.
        ASSERT_TRUE(kyexaddons::installCloudFileDialog(kcloudfiledialog::control::libraryFile(),
                                                       kyextest::tempFolder() + "/addons/kcloudfiledialog"));
        host = std::make_unique<PanelsHost>();
        // The box pages come from the program's own page host.
        kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), QStringLiteral("https://pages.example"));
        a = host->open(QStringLiteral("71"));
        b = host->open(QStringLiteral("72"));
        host->activate(a.get());
        boxA = new KGeneratePptControllerV2(a.get(), nullptr, nullptr);
        boxA->showBox({});
        // Each box is opened while its own document is active. Afterwards a is made active again,
        // and calls that go by the active document rely on that.
        host->activate(b.get());
        boxB = new KGeneratePptControllerV2(b.get(), nullptr, nullptr);
        boxB->showBox({});
        host->activate(a.get());
        // The pages take the browser ids of the boxes' own web views, so the boxes must be shown
        // first and a call through pageA counts as coming from boxA.
        pageA = std::make_unique<Page>(webView(boxA));
        pageB = std::make_unique<Page>(webView(boxB));
        // Set before the page is made, because its constructor requests the object and the frame
        // must have its address, on the page host named above, by then.
        kjscore::setFrameUrl({9998, 0}, QStringLiteral("https://pages.example/addons/kyexnavimo/index.html"));
        stray = std::make_unique<Page>(9998); // a page of the group outside every box
        // Delivers what showing the boxes has queued, so that tests start from a settled state.
        QCoreApplication::sendPostedEvents();
    }
    void TearDown() override
    {
        // A script may hold references to a test's local variables, which are gone by now; it is
        // dropped before a dialog could call it.
        klitewidgets::setContentDialogScript({});
        // Some tests delete a box themselves. The QPointer is null then, and the delete does
        // nothing.
        delete boxA.data();
        delete boxB.data();
        // Deletions queued by the boxes run here, while the host still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
    }
    // Needs a box whose web widget has been made; the cast is used without a check.
    static int webView(KGeneratePptController *box)
    {
        return qobject_cast<KYexAiWebWidget *>(box->webWidget())->webView()->browserId();
    }
    // The arguments that name boxA's document. The id is read from the box each time, so boxA must
    // still be alive.
    QJsonObject docA() const { return {{"docID", boxA->docId()}}; }

    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> a, b;
    QPointer<KGeneratePptController> boxA, boxB;
    std::unique_ptr<Page> pageA, pageB, stray;
};
} // namespace

TEST_F(GenPptPageTest, RegisteredOnceWithEveryMethodInOrder)
{
    // Counts entries that match both names; the group pointer is tested before it is followed. Two
    // entries would mean that the object was registered again.
    int registrations = 0;
    for (const auto &r : KZepExtentionAPIMgr::getInstance()->registrations())
        registrations += r.objectName == kObject && r.group && r.group->name == kGroup;
    EXPECT_EQ(registrations, 1);

    // Both pages share this object, so what it knows about the caller has to come from the context
    // of each call.
    IJSExtentionObject *object = kjscore::boundObject(pageA->ctx, kObject);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object, kjscore::boundObject(pageB->ctx, kObject)) << "one object for every page";
    KJSCore *core = mralite::GetMRAJSCore();
    // The table's names in their order, then the four event members. As lists are compared, a
    // method moved within the table fails here just like a missing one.
    QStringList expected;
    for (const auto &m : KjYexGenPptHandle::methods())
        expected << QString::fromLatin1(m.name);
    expected << "addEventListener" << "removeEventListener" << "dispatchEvent" << "getAllEventInfo";
    EXPECT_EQ(core->memberNames(object->classId()), expected);
    // 55 rows of the table and the 4 event members. A method added to the table changes this
    // number.
    EXPECT_EQ(expected.size(), 59);
    // A member that works on a document takes one object, described by its keys; a callback is a
    // second parameter, and chooseFile takes none.
    EXPECT_EQ(core->memberParams(object->classId(), "getGenerateOnStartup").value(0).name, QStringLiteral("{docID}"));
    EXPECT_EQ(core->memberParams(object->classId(), "addInsertSlideCallback").size(), 2);
    EXPECT_TRUE(core->memberParams(object->classId(), "chooseFile").isEmpty());
}

TEST_F(GenPptPageTest, EveryMethodOfTheTableHasItsHandlerAndOtherNamesAreRefused)
{
    // Called without a document, each method answers with its own check,
    // never as a name the page object does not know.
    for (const auto &m : KjYexGenPptHandle::methods()) {
        if (m.params == KjYexGenPptHandle::NoParam)
            continue; // these act at once (dialogs, feedback, clipboard)
        KJSVariant ret;
        // Members that want a function get one, so that what they complain about is the missing
        // document.
        const KJSArgs more = m.params == KjYexGenPptHandle::ObjectAndCallback ? KJSArgs{kjscore::Recorder().callback()}
                                                                              : KJSArgs{};
        pageA->call(QString::fromLatin1(m.name), {}, ret, more);
        // Any other answer will do, even a success: this text alone means that a row of the table
        // has no handler.
        EXPECT_NE(kjscore::retMessage(ret), QStringLiteral("Not Supported")) << m.name;
    }
    // Some of these names have the form of real ones, "add...Callback" or "...DragArea", so a
    // handler that matched just the start or the end of a name would be caught.
    for (const char *name : {"noSuchMethod", "addNoSuchCallback", "removeDragArea", "addCallback", ""}) {
        KJSVariant ret, ex;
        // Goes to the handle directly and not through the page's member table, so that the
        // handle's own answer to an unknown name is seen.
        EXPECT_EQ(genPptHandleInstance()->invoke(QString::fromLatin1(name), pageA->ctx, {KJSVariant(docA())}, ret, ex),
                  E_FAIL)
            << name;
        EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("Not Supported")) << name;
    }
}

// A call whose object did not arrive, or is no object, gets the member's own
// answer: "Wrong Argument" where the member checks its arguments first, "No
// Active document" where it looks for the document first; the boundary's
// words only for a member that has no answer of its own.
TEST_F(GenPptPageTest, ACallWithoutItsObjectGetsTheMembersOwnAnswer)
{
    struct Case
    {
        const char *method;
        const char *message;
    };
    // The first seven rows give the same message for all three kinds of call below. The two with
    // the boundary's words depend on the kind, which the check inside the loop sorts out.
    const Case cases[] = {
        {"downloadCloudFile", "Wrong Argument"},        {"showDlg", "Wrong Argument"},
        {"requestOutlinesFromDoc", "No Active document"}, {"resize", "No Active document"},
        {"getSlidesNum", "No Active document"},          {"addInsertSlideCallback", "No Active document"},
        {"getGenerateOnStartup", "No Active document"},  {"setClipboardText", "the call's arguments did not arrive"},
        {"dispatch", "the call's arguments did not arrive"},
    };
    for (const Case &c : cases) {
        // No argument, a text where an object belongs, and an undefined value.
        for (const KJSArgs &args : {KJSArgs{}, KJSArgs{KJSVariant(QJsonValue("7"))}, KJSArgs{KJSVariant()}}) {
            SCOPED_TRACE(std::string(c.method) + " with " + std::to_string(args.size()) + " argument(s)");
            // Filled anew for each call, so that a setClipboardText that went ahead without its
            // object would show.
            QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
            KJSVariant ret;
            EXPECT_EQ(kjscore::call(pageA->ctx, kObject, QString::fromLatin1(c.method), args, ret), E_FAIL);
            EXPECT_FALSE(kjscore::retOk(ret));
            const QString expected = QString::fromLatin1(c.message);
            // The boundary tells two cases apart: a value of another kind is named as such, while
            // an undefined one counts as not arrived, like no argument at all.
            if (args.size() == 1 && !args[0].isUndefined() && expected.startsWith("the call"))
                EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("argument 1 must be an object"));
            else
                EXPECT_EQ(kjscore::retMessage(ret), expected);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("mine"));
        }
    }
    // A callback of the wrong kind is the boundary's to name: the member has no answer for it.
    KJSVariant ret;
    // The object is valid here, so the text passed in place of the function is the one thing left
    // to refuse.
    EXPECT_EQ(pageA->call("addInsertSlideCallback", docA(), ret, KJSArgs{KJSVariant(QJsonValue("f"))}), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("\"callback\" must be a function"));
}

TEST_F(GenPptPageTest, EachCallReachesOnlyTheControllerItNamesAndMayReach)
{
    // The first controller keeps its document id; a null one only registers.
    KGeneratePptControllerV2 second(a.get(), nullptr, nullptr);
    // The controller made just above is for the same document as boxA, and the lookup still gives
    // boxA. Had the later one taken over, calls from boxA's page would no longer reach their box.
    EXPECT_EQ(KWebYexGeneratePptManager::instance()->controller(boxA->docId()), boxA.data());
    EXPECT_TRUE(KWebYexGeneratePptManager::instance()->registerController(QStringLiteral("x"), nullptr));
    // Registering null reports success, yet the lookup finds nothing; the true above does not
    // promise a controller.
    EXPECT_EQ(KWebYexGeneratePptManager::instance()->controller(QStringLiteral("x")), nullptr);

    struct Case
    {
        Page *page;
        QJsonObject args;
        HRESULT hr;
        const char *message;
    };
    // A page inside a box reaches that box alone, even when it names another document that exists.
    // The page outside the boxes may name either, but an unknown id fails for it too.
    const Case cases[] = {
        {pageA.get(), docA(), S_OK, ""},
        {pageA.get(), {}, E_FAIL, "No Active document"},
        {pageA.get(), {{"docID", boxB->docId()}}, E_FAIL, "No Active Controller"}, // another box's document
        {stray.get(), {{"docID", boxB->docId()}}, S_OK, ""},
        {stray.get(), {{"docID", "nobody"}}, E_FAIL, "No Active Controller"},
    };
    for (const Case &c : cases) {
        KJSVariant ret;
        QJsonObject args = c.args;
        // The index shows up as the border type of the box that was reached, which is checked
        // after the loop.
        args.insert("pageIndex", 3);
        EXPECT_EQ(c.page->call("setCurPageIndex", args, ret), c.hr) << c.message;
        if (FAILED(c.hr))
            EXPECT_EQ(kjscore::retMessage(ret), QString::fromLatin1(c.message));
        else
            EXPECT_TRUE(ret.isUndefined()) << "no answer on success";
    }
    // boxA got its 3 from the first row, boxB from the stray page's.
    EXPECT_EQ(boxA->webWidget()->borderType(), 3);
    EXPECT_EQ(boxB->webWidget()->borderType(), 3);

    // The outline requests come later: they fail plainly.
    KJSVariant ret;
    EXPECT_EQ(pageA->call("requestOutlinesFromTheme", docA(), ret), E_FAIL);
    EXPECT_FALSE(kjscore::retOk(ret));
    // Emptied so that the answer of the failed call cannot be taken for the next one's.
    ret = KJSVariant();
    // Succeeds with an empty text although a document is active, so the result code does not say
    // that there is an id.
    EXPECT_EQ(pageA->bare("getCurDocumentId", ret), S_OK);
    EXPECT_EQ(kjscore::retData(ret).toString(), QString());

    // Copied first, because the box cannot be asked after its deletion. Deleting it also ends its
    // registration: the stray page, which reached this box above, now finds no controller.
    const QString gone = boxB->docId();
    delete boxB.data();
    ret = KJSVariant();
    EXPECT_EQ(stray->call("show", {{"docID", gone}}, ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("No Active Controller"));
}

TEST_F(GenPptPageTest, CallbacksFireOncePerRegistrationAndOnlyForTheirDocument)
{
    kjscore::Recorder progressA, progressB, cloud;
    // Kept in a variable because the repeated add and the removal further down must pass the same
    // function; a removal is matched by it.
    const KJSVariant cbA = progressA.callback();
    KJSVariant ret;
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(pageA->call("addInsertSlideCallback", docA(), ret, KJSArgs{cbA}), S_OK);
    ASSERT_EQ(pageB->call("addInsertSlideCallback", {{"docID", boxB->docId()}}, ret, KJSArgs{progressB.callback()}), S_OK);
    ASSERT_EQ(pageA->call("addDownloadCloudFileCallback", docA(), ret, KJSArgs{cloud.callback()}), S_OK);

    // The signal is emitted by hand in place of a running generation. The numbers 12, 3 and 0
    // arrive as pageNum, slideIndex and code, in one JSON text and not as an object.
    emit boxA->updateWebProgress(boxA->docId(), 12, 3, 0);
    ASSERT_EQ(progressA.count(), 1) << "a repeated add connects once";
    EXPECT_EQ(progressA.calls->at(0).value(0).toString(), QStringLiteral(R"({"code":0,"pageNum":12,"slideIndex":3})"));
    // boxB's page has added its own callback, so the silence comes from the document and not from
    // a missing registration.
    EXPECT_EQ(progressB.count(), 0);

    emit boxA->sigCloudFileDownloadFinished(boxA->docId(), QStringLiteral("done"));
    EXPECT_EQ(cloud.count(), 0) << "the cloud result comes on a later turn";
    // Lets the event loop deliver the queued result; until then the count stays 0.
    QCoreApplication::processEvents();
    ASSERT_EQ(cloud.count(), 1);
    EXPECT_EQ(cloud.calls->at(0).value(0).toString(), QStringLiteral("done"));

    // A removal without its function fails and keeps the callback.
    ret = KJSVariant();
    EXPECT_EQ(pageA->call("removeInsertSlideCallback", docA(), ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("Need Callback"));
    // The count going from 1 to 2 proves that the failed removal left the callback connected.
    emit boxA->updateWebProgress(boxA->docId(), 12, 4, 0);
    EXPECT_EQ(progressA.count(), 2);
    ASSERT_EQ(pageA->call("removeInsertSlideCallback", docA(), ret, KJSArgs{cbA}), S_OK);
    // The count stays at 2. As the function was added twice and removed once, this also shows that
    // the second add left no extra connection behind.
    emit boxA->updateWebProgress(boxA->docId(), 12, 5, 0);
    EXPECT_EQ(progressA.count(), 2);
}

TEST_F(GenPptPageTest, PanelMethods)
{
    KJSVariant ret;
    // The answer gives the size the panel has after the call, which need not be the one asked for,
    // as the next call shows.
    ASSERT_EQ(pageA->call("resize", {{"docID", boxA->docId()}, {"width", 480}, {"height", 320}}, ret), S_OK);
    EXPECT_EQ(dataOf(ret).value("width").toInt(), boxA->webWidget()->width());
    EXPECT_EQ(dataOf(ret).value("height").toInt(), boxA->webWidget()->height());
    EXPECT_EQ(boxA->webWidget()->size(), QSize(480, 320));
    // No larger than the screens show, whatever the page asks for.
    const QSize screens = QGuiApplication::primaryScreen()->virtualGeometry().size();
    // The width is cut to that of all screens together, while 320 is within the limit and stays:
    // each side is limited by itself.
    ASSERT_EQ(pageA->call("resize", {{"docID", boxA->docId()}, {"width", 100000000}, {"height", 320}}, ret), S_OK);
    EXPECT_EQ(boxA->webWidget()->size(), QSize(screens.width(), 320));
    EXPECT_EQ(dataOf(ret).value("width").toInt(), screens.width());
    ret = KJSVariant();
    // Both sides are needed; the missing one is named and not filled in from the present size.
    EXPECT_EQ(pageA->call("resize", {{"docID", boxA->docId()}, {"width", 480}}, ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("Need Height Argument"));

    auto *panel = qobject_cast<KYexAiWebWidget *>(boxA->webWidget());
    const QJsonObject area{{"x", 1}, {"y", 2}, {"width", 30}, {"height", 40}};
    // The page's x, y, width and height become one rectangle of the web view, in the same numbers.
    ASSERT_EQ(pageA->call("addDragArea", {{"docID", boxA->docId()}, {"dragAreas", QJsonArray{area}}}, ret), S_OK);
    const auto areasBefore = panel->webView()->dragAreas();
    EXPECT_EQ(areasBefore, QList<QRect>{QRect(1, 2, 30, 40)});
    QJsonObject noHeight = area;
    noHeight.remove("height");
    ret = KJSVariant();
    // One incomplete rectangle fails the whole call, even with a complete one ahead of it.
    EXPECT_EQ(pageA->call("addDragArea", {{"docID", boxA->docId()}, {"dragAreas", QJsonArray{area, noHeight}}}, ret),
              E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("Rect Value Invalid (x or y or width or height property missing)"));
    EXPECT_EQ(panel->webView()->dragAreas(), areasBefore) << "old areas stay";
}

TEST_F(GenPptPageTest, SignedResourceAddresses)
{
    // The key comes from the plugin settings, which are not part of the fixture, so the test has
    // to remove it again at its end.
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/figmaResourceSigningKey"), QStringLiteral("page-key"));
    KJSVariant ret;
    QJsonObject args = docA();
    // "url" names a folder and "fileName" a file in it; the signed address is made of both.
    args.insert("url", "https://cdn.example.test/slide_res/a");
    args.insert("fileName", "x.png");
    // Only resources that a service handed out in this run are signed.
    EXPECT_EQ(pageA->call("getCdnRequestUrl", args, ret), E_FAIL);
    // The same words answer a missing field and a folder that was not handed out, so the message
    // does not tell the two apart.
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("No url Or fileName Or figmaHandler"));
    // Noting one file opens its folder: after "a/thumb.png" the address of "a/x.png" can be
    // signed, though x.png itself was never noted.
    KFigma2PPTHandle::noteHandedOutResource("https://cdn.example.test/slide_res/a/thumb.png");
    // A file name must stay a plain name within the folder. "../b/x.png" would lead to
    // slide_res/b, "sub/x.png" one level down.
    for (const char *name : {"../b/x.png", "sub/x.png", ".."}) {
        QJsonObject escaping = args;
        escaping.insert("fileName", name);
        ret = KJSVariant();
        EXPECT_EQ(pageA->call("getCdnRequestUrl", escaping, ret), E_FAIL) << name;
    }
    QJsonObject sibling = args;
    sibling.insert("url", "https://cdn.example.test/slide_res");
    ret = KJSVariant();
    EXPECT_EQ(pageA->call("getCdnRequestUrl", sibling, ret), E_FAIL) << "a folder above is not handed out";
    ret = KJSVariant();
    ASSERT_EQ(pageA->call("getCdnRequestUrl", args, ret), S_OK);
    const QUrl url(dataOf(ret).value("cdnUrl").toString());
    EXPECT_EQ(url.path(), "/slide_res/a/x.png");
    // The two query items are "t" and "k"; the next test works out the second from the first.
    EXPECT_EQ(QUrlQuery(url).queryItems().size(), 2);
    for (const char *missing : {"url", "fileName"}) {
        QJsonObject partial = args;
        partial.remove(QLatin1String(missing));
        ret = KJSVariant();
        EXPECT_EQ(pageA->call("getCdnRequestUrl", partial, ret), E_FAIL);
        EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("No url Or fileName Or figmaHandler"));
    }
    // Cleans up and sets the last case at once: the same arguments were signed a moment ago, so
    // the missing key is what makes the call fail.
    vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/figmaResourceSigningKey"));
    ret = KJSVariant();
    EXPECT_EQ(pageA->call("getCdnRequestUrl", args, ret), E_FAIL) << "no key, no address";
}

TEST_F(GenPptPageTest, ADisguisedOrPlainHttpResourceAddressIsNotSigned)
{
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/figmaResourceSigningKey"), QStringLiteral("page-key"));
    KFigma2PPTHandle::noteHandedOutResource("https://cdn.disguise.test/slide_res/given/thumb.png");
    // The http folder is noted as well, so that its refusals come from the scheme and not from an
    // unknown folder.
    KFigma2PPTHandle::noteHandedOutResource("http://cdn.disguise.test/slide_res/plain/thumb.png");
    // The check reads the decoded path; what follows "#" or "?" names another folder.
    for (const char *url : {"https://cdn.disguise.test/%73lide_res/given#slide_res/other",
                            "https://cdn.disguise.test/%73lide_res/given?slide_res/other",
                            "https://cdn.disguise.test/slide_res/given?x=slide_res/other",
                            "https://cdn.disguise.test/slide_res/given/%2e%2e/other",
                            "https://cdn.disguise.test/slide_res/given/slide_res/other",
                            "http://cdn.disguise.test/slide_res/given", "http://cdn.disguise.test/slide_res/plain",
                            "HTTP://cdn.disguise.test/slide_res/plain"}) {
        // "%73" is an encoded "s", so "/%73lide_res/given" decodes to "/slide_res/given". A search
        // for "slide_res/" in the raw text would skip that part and find the one behind "#" or "?"
        // instead. "%2e%2e" is an encoded "..", which would lead out of the folder.
        QJsonObject args = docA();
        args.insert("url", url);
        args.insert("fileName", "x.png");
        KJSVariant ret;
        EXPECT_EQ(pageA->call("getCdnRequestUrl", args, ret), E_FAIL) << url;
        EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("No url Or fileName Or figmaHandler")) << url;
        // A refusal carries no address either, not even an unsigned one.
        EXPECT_TRUE(dataOf(ret).isEmpty()) << url;
    }
    // The encoded name of the handed-out folder itself: that folder, in its
    // canonical form, is what the signature covers and the address names.
    QJsonObject args = docA();
    args.insert("url", "https://cdn.disguise.test/%73lide_res/given");
    args.insert("fileName", "x.png");
    KJSVariant ret;
    ASSERT_EQ(pageA->call("getCdnRequestUrl", args, ret), S_OK);
    const QUrl url(dataOf(ret).value("cdnUrl").toString());
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.path(), "/slide_res/given/x.png");
    const QString t = QUrlQuery(url).queryItemValue("t");
    // "k" is the MD5, in hex, of the key, the path and "t" set one after the other with nothing
    // between: "page-key", "/slide_res/given/x.png", then t. Taking t from the address itself
    // keeps the check independent of its value. The path is the decoded one, so an encoded form in
    // the signature would not match.
    EXPECT_EQ(QUrlQuery(url).queryItemValue("k"),
              QString::fromLatin1(QCryptographicHash::hash(("page-key/slide_res/given/x.png" + t).toUtf8(),
                                                           QCryptographicHash::Md5)
                                      .toHex()));
    vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/figmaResourceSigningKey"));
}

TEST_F(GenPptPageTest, SlideAddressesThePageSendsAreNoHandedOutResources)
{
    kyextest::useEmulatorCredentials();
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/figmaResourceSigningKey"), QStringLiteral("page-key"));
    const QJsonObject outline = QJsonDocument::fromJson(R"({"root_node":{"text":"Owls","children":[
        {"text":"","children":[{"text":"Eyes","children":[]},{"text":"Wings","children":[]}]}]}})")
                                    .object();
    QJsonObject args = docA();
    args.insert("outline", outline);
    KJSVariant ret;
    // Comes first because it prepares the run; the batch sent below is the first one of that run.
    ASSERT_EQ(pageA->call("getSlideInfos", args, ret), S_OK);
    // The page's first batch names a folder of its choosing (on a closed
    // loopback port, so that the slide's download fails at once).
    const QString chosen = QStringLiteral("https://127.0.0.1:1/slide_res/pagepicked");
    // Has the shape of a service's answer for one slide, but every field comes from the page.
    QJsonObject info = docA();
    info.insert("code", 0);
    info.insert("theme", QJsonObject{{"id", 7}});
    info.insert("slideData", QJsonObject{{"datas", QJsonArray{QJsonObject{{"slide_index", 1}, {"slide_type", "text"},
                                                                           {"file_url", chosen + "/1.pptx"}}}}});
    ASSERT_EQ(pageA->call("sendPptInfo", info, ret), S_OK);
    // Both the folder and the file's full address are tried, because noting a file would have
    // opened its folder for signing.
    for (const QString &url : {chosen, chosen + "/1.pptx"}) {
        QJsonObject sign = docA();
        sign.insert("url", url);
        sign.insert("fileName", "x.png");
        ret = KJSVariant();
        EXPECT_EQ(pageA->call("getCdnRequestUrl", sign, ret), E_FAIL) << url.toStdString();
        EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("No url Or fileName Or figmaHandler"));
    }
    // The run is stopped and its work awaited before the key and the fixture go, so that nothing
    // of it is still under way then.
    ASSERT_EQ(pageA->call("stopGenerateSlides", docA(), ret), S_OK);
    EXPECT_TRUE(kyextest::waitUntilIdle());
    vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/figmaResourceSigningKey"));
}

TEST_F(GenPptPageTest, DialogsDecideAsTheirTypeSays)
{
    // One row is one call to showDlg, with what the user presses and what must come of it. An
    // empty content expects that no dialog appeared.
    struct Case
    {
        QJsonObject args;
        const char *button; // what the user does; "" when no dialog may show
        HRESULT hr;
        int decision; // -1: no answer
        const char *content;
        bool stopsClient;
    };
    // The plain situation: nothing generated yet and nothing running. Rows change just the fields
    // that matter to them.
    const QJsonObject base{{"hasContent", false}, {"isGenStatus", false}, {"hasThemeInput", true}, {"hasFileInput", false}};
    // Later inserts replace earlier ones, so a row's fields win over the base and could even
    // replace the document id.
    auto with = [&](QJsonObject extra) {
        QJsonObject o = base;
        o.insert("docID", boxA->docId());
        for (auto it = extra.begin(); it != extra.end(); ++it)
            o.insert(it.key(), it.value());
        return o;
    };
    // Type 0 asks only when there is content; without it the answer is 1 at once, and index 5 is
    // refused. Type 1 at index 1 asks only during generation, and confirming then stops the
    // client; at index 0 it asks in any case and stops nothing. Type 2 takes its texts from the
    // call and fails here without "cancleBtnText". Type 7 shows nothing and answers 2. Where a
    // dialog shows, confirm gives 1, cancel 0 and close 2.
    const Case cases[] = {
        {with({{"type", 0}, {"index", 1}}), "", S_OK, 1, "", false},
        {with({{"type", 0}, {"index", 1}, {"hasContent", true}}), "cancel", S_OK, 0,
         "After go back, the current content will be cleared.", false},
        {with({{"type", 0}, {"index", 5}}), "", E_FAIL, -1, "", false},
        {with({{"type", 1}, {"index", 1}}), "", S_OK, -1, "", false},
        {with({{"type", 1}, {"index", 1}, {"isGenStatus", true}}), "close", S_OK, 2,
         "AI is being generated, and exiting will empty existing content", false},
        {with({{"type", 1}, {"index", 1}, {"isGenStatus", true}}), "confirm", S_OK, 1,
         "AI is being generated, and exiting will empty existing content", true},
        {with({{"type", 1}, {"index", 0}}), "confirm", S_OK, 1, "After quitting, you will need to re-enter the content.",
         false},
        {with({{"type", 2}, {"index", 0}, {"title", "T"}, {"content", "C"}, {"confirmBtnText", "Y"}}), "", E_FAIL, -1,
         "", false},
        {with({{"type", 7}, {"index", 0}}), "", S_OK, 2, "", false},
    };
    for (const Case &c : cases) {
        QString shown;
        const QString button = QString::fromLatin1(c.button);
        // The script holds a reference to this pass's "shown", so each pass installs its own
        // before it calls, and TearDown drops the last one. It must press something, since the
        // call waits for the dialog's end.
        klitewidgets::setContentDialogScript([&shown, button](KLiteContentDlg *dlg) {
            shown = dlg->content();
            if (button == QLatin1String("confirm"))
                dlg->button(KLiteContentDlg::Confirm)->click();
            else if (button == QLatin1String("cancel"))
                dlg->button(KLiteContentDlg::Cancel)->click();
            else
                dlg->closeButton()->click();
        });
        // A row that confirms leaves the client stopped; without this the next row would find it
        // so and fail.
        boxA->getClient()->setStop(false);
        KJSVariant ret;
        EXPECT_EQ(pageA->call("showDlg", c.args, ret), c.hr) << c.content;
        EXPECT_EQ(shown, QString::fromLatin1(c.content));
        // A success without a decision must leave the answer undefined. Reading with -1 as the
        // default keeps a missing decision apart from 0, which means cancel.
        if (c.decision < 0 && SUCCEEDED(c.hr))
            EXPECT_TRUE(ret.isUndefined());
        else if (c.decision >= 0)
            EXPECT_EQ(dataOf(ret).value("decision").toInt(-1), c.decision) << c.content;
        EXPECT_EQ(boxA->getClient()->isStopped(), c.stopsClient) << c.content << " " << c.button;
    }
}

TEST_F(GenPptPageTest, ChosenFilesBlankPagesAndTheClipboard)
{
    QTemporaryDir dir;
    const QString local = dir.filePath("notes.xmind");
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    struct Case
    {
        QVariantMap record;
        bool cloud;
        bool supported;
        qint64 size;
    };
    // The same local file is chosen both times and the record decides. Without one it is a local
    // file, and its size is the 5 bytes on disk. With a cloud id the size comes from the record:
    // 3000000000 is above 2147483647, so it has to travel as more than a 32-bit int. The ".xmind"
    // suffix counts as supported for the local file but not for the cloud one.
    const Case cases[] = {
        {{}, false, true, 5},
        {{{"CloudFileId", "c1"}, {"CloudGroupIds", "12"}, {"V7CloudDriveId", "d"},
          {"BatchOpenData", R"({"cloud":[{"fileSize":3000000000}]})"}},
         true, false, 3000000000LL},
    };
    for (const Case &c : cases) {
        kcloudfiledialog::control::setChosenFiles({local});
        kcloudfiledialog::control::setChosenRecord(c.record);
        KJSVariant ret;
        // Called from the page outside the boxes: choosing a file needs no document.
        ASSERT_EQ(stray->bare("chooseFile", ret), S_OK);
        const QJsonObject d = dataOf(ret);
        EXPECT_EQ(d.value("isCloudFile").toBool(), c.cloud);
        EXPECT_EQ(d.value("isSupportedSuffix").toBool(), c.supported);
        EXPECT_EQ(qint64(d.value("fileSize").toDouble()), c.size);
        // The group id is a text in the record, "12", and a number in the answer; a local file has
        // 0.
        EXPECT_EQ(d.value("groupId").toInt(), c.cloud ? 12 : 0);
    }
    // No file and no record is what a dialog closed without a choice leaves behind.
    kcloudfiledialog::control::setChosenFiles({});
    kcloudfiledialog::control::setChosenRecord({});
    KJSVariant none;
    EXPECT_EQ(stray->bare("chooseFile", none), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(none), QStringLiteral("No Selected File"));

    // One empty slide is a blank presentation; two are not.
    KJSVariant blank;
    ASSERT_EQ(pageA->call("isBlankPptPage", docA(), blank), S_OK);
    EXPECT_TRUE(dataOf(blank).value("isBlankPptPage").toBool());
    // The answer is kept in the run's state as well, which the block below relies on.
    EXPECT_TRUE(boxA->run().state().blankPageMode);
    {
        // While the presentation's second list holds items nothing is answered or stored.
        KComPtr<IKPresentation> before = KYexHostControl::activePresentation();
        // This deck has two slides, so a check that went ahead would store false; the true that
        // stays shows that nothing was stored.
        KComPtr<IKPresentation> held = KYexHostControl::openPresentation(
            QJsonObject{{"name", "held.pptx"}, {"second_items", 2}, {"slides", QJsonArray{QJsonObject{}, QJsonObject{}}}});
        KYexHostControl::setActivePresentation(held.get());
        KJSVariant kept;
        // The call succeeds although its answer is not ok and holds no data, so the result code
        // alone does not show that the question went unanswered.
        ASSERT_EQ(pageA->call("isBlankPptPage", docA(), kept), S_OK);
        EXPECT_TRUE(boxA->run().state().blankPageMode);
        EXPECT_FALSE(kjscore::retOk(kept));
        EXPECT_TRUE(dataOf(kept).isEmpty());
        // The former deck becomes active again before the held one is closed, so that no closed
        // presentation is left as the active one.
        KYexHostControl::setActivePresentation(before.get());
        KYexHostControl::closePresentation(held.get());
    }

    // The clipboard: only the pages of the boxes, and without "text" it keeps its text.
    QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
    KJSVariant clip;
    EXPECT_EQ(stray->bare("getClipboardText", clip), E_FAIL);
    EXPECT_EQ(stray->call("setClipboardText", {{"text", "theirs"}}, clip), E_FAIL);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("mine"));
    // An empty object is accepted here, while the same call without its object is refused in the
    // test of missing objects.
    ASSERT_EQ(pageA->call("setClipboardText", {}, clip), S_OK);
    ASSERT_EQ(pageA->bare("getClipboardText", clip), S_OK);
    EXPECT_EQ(kjscore::retData(clip).toString(), QStringLiteral("mine"));
    ASSERT_EQ(pageA->call("setClipboardText", {{"text", "new"}}, clip), S_OK);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("new"));

    KJSVariant info;
    // The client's data is open to the stray page too, unlike the clipboard.
    ASSERT_EQ(stray->bare("getClientInfos", info), S_OK);
    EXPECT_EQ(dataOf(info).value("ClientType").toString(), QStringLiteral("zep-pc"));
    EXPECT_EQ(dataOf(info).value("FenroVersion").toString(), QStringLiteral("3.0"));
}

// Before the host made the first page object there is no event hub: the
// callback family fails and connects nothing (a per-process state, so the
// case runs in a child process).
TEST(GenPptPageChild, DISABLED_CallbacksNeedTheEventHub)
{
    // Uses the host alone and makes no Page, because a Page requests the object in its constructor
    // and the hub would exist from then on. For the same reason the calls below go straight to the
    // handle.
    PanelsHost host;
    KComPtr<IKDocument> doc = host.open(QStringLiteral("73"));
    KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
    kjscore::Recorder progress;
    KJSVariant ret, ex;
    const KJSArgs args{KJSVariant(QJsonObject{{"docID", box.docId()}}), progress.callback()};
    EXPECT_EQ(genPptHandleInstance()->invoke(QStringLiteral("addInsertSlideCallback"), JSContextEnv{1, 0}, args, ret, ex),
              E_FAIL);
    EXPECT_FALSE(kjscore::retOk(ret));
    ret = KJSVariant();
    // The removal gets its function and still fails, so what it lacks is the hub and not an
    // argument.
    EXPECT_EQ(genPptHandleInstance()->invoke(QStringLiteral("removeInsertSlideCallback"), JSContextEnv{1, 0}, args, ret,
                                             ex),
              E_FAIL);
}

TEST(GenPptPage, CallbacksNeedTheEventHub)
{
    // The case's DISABLED_ prefix keeps it out of ordinary runs, where an earlier test would
    // already have made the page object. The first flag lets it run and the filter picks it alone;
    // the name in the filter must follow a renaming of the case.
    QProcess child;
    child.start(kyextest::testBinary(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                         QStringLiteral("--gtest_filter=GenPptPageChild.DISABLED_CallbacksNeedTheEventHub")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    // A filter that matches nothing can also end with exit code 0, so the line that counts one
    // passed test is needed to show that the case ran.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

TEST_F(GenPptPageTest, GenerationStepsCheckTheirArguments)
{
    // A document the host cannot convert here ends with a dialog: closed at once.
    klitewidgets::setContentDialogScript([](KLiteContentDlg *dlg) { dlg->closeButton()->click(); });
    struct Case
    {
        const char *method;
        QJsonObject extra;
        HRESULT hr;
        const char *message;
    };
    // Each message names the check that stopped the call. requestOutlinesFromDoc asks for
    // "isCloudFile" when it is absent and for a file id when a local ".pdf" is named; with ".PDF"
    // it does not ask for the id and judges the path. The three rows with "/d/cloud/a.docx" differ
    // in the group id alone: 1e308 and 2.5 are refused, none at all is accepted.
    const Case cases[] = {
        {"report", {}, E_FAIL, "No Report Content"},
        {"closeDocument", {}, E_FAIL, "No isDoubleConfirmed"},
        {"sendGeneratePptInfo", {}, E_FAIL, "No icEvent"},
        {"notifyGenOutlineFinished", {}, S_OK, ""},
        {"stopGenerateSlides", {}, S_OK, ""},
        {"uploadFile", {{"filePath", "/a.docx"}}, E_FAIL, "Need File Store Type Argument"},
        {"requestOutlinesFromTheme", {}, E_FAIL, "Need ThemeInfo"},
        {"requestOutlinesFromPaste", {}, E_FAIL, "No content"},
        {"downloadCloudFile", {{"cloudFileId", "7"}}, E_FAIL, "No Cloud File Name"},
        {"requestOutlinesFromDoc", {{"filePath", "/d/a.pdf"}, {"isCloudFile", false}}, E_FAIL,
         "Need File fileId Argument"},
        {"requestOutlinesFromDoc", {{"filePath", "/d/a.PDF"}}, E_FAIL, "Need File isCloudFile Argument"},
        // The suffix rule respects case; a local file the user did not choose is refused.
        {"requestOutlinesFromDoc", {{"filePath", "/etc/a.PDF"}, {"isCloudFile", false}}, E_FAIL, "Wrong Argument"},
        // A cloud file must be one that the cloud dialog or a cloud download produced.
        {"requestOutlinesFromDoc", {{"filePath", "a.docx"}, {"isCloudFile", true}}, E_FAIL, "Wrong Argument"},
        // Attack: a group id that is no whole number the service takes (it
        // would be converted into some int and sent).
        {"requestOutlinesFromDoc", {{"filePath", "/d/cloud/a.docx"}, {"isCloudFile", true}, {"groupId", 1e308}}, E_FAIL,
         "Wrong Argument"},
        {"requestOutlinesFromDoc", {{"filePath", "/d/cloud/a.docx"}, {"isCloudFile", true}, {"groupId", 2.5}}, E_FAIL,
         "Wrong Argument"},
        {"requestOutlinesFromDoc", {{"filePath", "/d/cloud/a.docx"}, {"isCloudFile", true}}, S_OK, ""},
        // A cloud id that would choose the download's target path.
        {"downloadCloudFile", {{"cloudFileId", "f-1:/home/u/.config/autostart/x.desktop"}, {"cloudFileName", "a.docx"}},
         E_FAIL, "Wrong Argument"},
    };
    // Makes "/d/cloud/a.docx" a file that came from the cloud dialog, before the rows that use it
    // run. The stray page does the choosing and pageA uses the file, so the record is not tied to
    // the page.
    kcloudfiledialog::control::setChosenFiles({"/d/cloud/a.docx"});
    kcloudfiledialog::control::setChosenRecord({{"CloudFileId", "c1"}});
    KJSVariant chosen;
    ASSERT_EQ(stray->bare("chooseFile", chosen), S_OK);
    // Empties the dialog again; the choice already made still counts for the cases.
    kcloudfiledialog::control::setChosenFiles({});
    kcloudfiledialog::control::setChosenRecord({});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        QJsonObject args = docA();
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
            args.insert(it.key(), it.value());
        KJSVariant ret;
        EXPECT_EQ(pageA->call(c.method, args, ret), c.hr);
        if (c.hr != S_OK)
            EXPECT_EQ(kjscore::retMessage(ret), QString::fromLatin1(c.message));
    }
    // Set by the stopGenerateSlides row and still set after the rows that follow it.
    EXPECT_TRUE(boxA->run().state().stopped);
    KJSVariant ret;
    ASSERT_EQ(pageA->call("getSlidesNum", docA(), ret), S_OK);
    EXPECT_EQ(dataOf(ret).value("slidesNum").toInt(), 1);
}

TEST_F(GenPptPageTest, TheClosingDocumentWaitsForThePagesAnswer)
{
    // The page listens for the close question and answers with closeDocument
    // from the event loop, as a page does.
    bool confirm = false;
    int asked = 0;
    // The answer is put off with a zero timer, so it is not there yet when the question returns.
    // The notification can report it only because events are handled while it waits. The lambdas
    // hold references to this test's variables and are used while it is still running.
    const KJSVariant question = KJSVariant::fromFunction([&](const KJSArgs &) {
        ++asked;
        QTimer::singleShot(0, [&] {
            KJSVariant r;
            pageA->call("closeDocument", QJsonObject{{"docID", boxA->docId()}, {"isDoubleConfirmed", confirm}}, r);
        });
    });
    // The question goes out through the callbacks of a second object, which this page has to
    // request for its context before it can add one.
    ASSERT_EQ(kjscore::requestObject(QStringLiteral("YexAiPage"), QStringLiteral("YexAiWeb"), pageA->ctx), S_OK);
    KJSVariant ret;
    const QJsonObject add{{"method", "add"},
                          {"params", QJsonObject{{"eventName", "yex_aiweb_closeFile_callback"}, {"docID", boxA->docId()}}}};
    ASSERT_EQ(kjscore::call(pageA->ctx, QStringLiteral("YexAiWeb"), QStringLiteral("dispatchCallback"),
                            {KJSVariant(add), question}, ret),
              S_OK);
    // 0 is the answer "do not close": the box stays open and can be asked again.
    EXPECT_EQ(KYexHostControl::fireNotify(a.get(), kNotifyCloseConfirm), 0) << "the page keeps its document";
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(boxA->isClosed());
    // The callback reads this variable when it answers, so the same registration now agrees to the
    // closing.
    confirm = true;
    EXPECT_EQ(KYexHostControl::fireNotify(a.get(), kNotifyCloseConfirm), 1);
    EXPECT_EQ(asked, 2);
    // The agreement closes the box as well as letting the document go.
    EXPECT_TRUE(boxA->isClosed());
}

TEST_F(GenPptPageTest, UsageEventsFromThePageLoseTheirControlKeys)
{
    // Drops events recorded while the boxes were opened, so that the count below is this call's
    // alone.
    kdatacollection::control::clear();
    QJsonObject args = docA();
    // Differs from the "docID" of docA() in case only; this spelling is one of the keys that must
    // not reach the event.
    args.insert("docId", "x");
    args.insert("icEvent", 8);
    args.insert("page_name", "outline_page");
    KJSVariant ret;
    ASSERT_EQ(pageA->call("sendGeneratePptInfo", args, ret), S_OK);
    // The number 8 chooses this event name and is then taken out of the fields, while "page_name"
    // passes through unchanged.
    const auto events = kdatacollection::control::eventsNamed(QStringLiteral("ai_funcshow"));
    // Ends the test if there is no event, as the lines below read the first one.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].fields.value("page_name"), "outline_page");
    EXPECT_FALSE(events[0].fields.contains("icEvent"));
    EXPECT_FALSE(events[0].fields.contains("docId"));
}

TEST_F(GenPptPageTest, DispatchReachesOnlyTheMethodsOfferedToPages)
{
    struct Case
    {
        QJsonObject args;
        HRESULT hr;
        const char *message;
    };
    // "No downloadInsertSlides" is the method's own complaint and so proves that the call got
    // through to it. Empty params reach it too, by way of the active document, whereas
    // setCurPageIndex without a document id is refused. Without any "params" the dispatch itself
    // refuses.
    const Case cases[] = {
        {{{"method", "stopGenerateSlide"}}, E_FAIL, "No Method or Params"},
        {{{"method", "stopGenerateSlide"}, {"params", docA()}}, E_FAIL, "No downloadInsertSlides"},
        {{{"method", "deleteLater"}, {"params", docA()}}, E_FAIL, ""},      // not offered to pages
        {{{"method", "closeBox"}, {"params", docA()}}, E_FAIL, ""},         // not offered to pages
        {{{"method", "stopGenerateSlide"}, {"params", QJsonObject{{"docID", boxB->docId()}}}}, E_FAIL,
         "No Active Controller"}, // another box's document
        {{{"method", "stopGenerateSlide"}, {"params", QJsonObject{}}}, E_FAIL, "No downloadInsertSlides"}, // active one
    };
    for (const Case &c : cases) {
        KJSVariant ret;
        EXPECT_EQ(pageA->call("dispatch", c.args, ret), c.hr);
        // An empty message in a row means that only the failure is checked, not its words.
        if (*c.message)
            EXPECT_EQ(kjscore::retMessage(ret), QString::fromLatin1(c.message));
    }
    // The closeBox row was refused before it could run.
    EXPECT_FALSE(boxA->isClosed());
    KJSVariant ret;
    EXPECT_EQ(pageA->bare("dispatch", ret), E_FAIL);
}

TEST_F(GenPptPageTest, TheStartUpFileOfABoxOpenedWithoutOne)
{
    KJSVariant ret;
    ASSERT_EQ(pageA->call("getGenerateOnStartup", docA(), ret), S_OK);
    // The whole object is compared, so an additional field would fail as well. A box without a
    // start-up file still answers with every field, each empty, false or 0.
    EXPECT_EQ(dataOf(ret), (QJsonObject{{"generateOnStartup", false}, {"fileName", ""}, {"isCloudFile", false},
                                        {"filePath", ""}, {"cloudFileId", ""}, {"groupId", 0}, {"fileSize", 0}}));
}

TEST_F(GenPptPageTest, TheStartUpFileOfABoxOpenedWithACloudFile)
{
    // A cloud file names no local path, even when the box was given one.
    auto c = host->open(QStringLiteral("73"));
    host->activate(c.get());
    QPointer<KGeneratePptController> boxC = new KGeneratePptControllerV2(c.get(), nullptr, nullptr);
    // The cloud id decides that this is a cloud file. The path then serves for the name alone:
    // "/home/u/report.docx" gives "report.docx", and the path itself is answered as empty.
    boxC->showBox({{"generateOnStartup", true},
                   {"generateOnStartupFilePath", "/home/u/report.docx"},
                   {"generateOnStartupFileId", "cloud-7"},
                   {"generateOnStartupGroupId", 3},
                   {"generateOnStartupFileSize", 4096}});
    // Can be made only now, since the box has its web view after showBox.
    Page pageC(webView(boxC));
    KJSVariant ret;
    ASSERT_EQ(pageC.call("getGenerateOnStartup", {{"docID", boxC->docId()}}, ret), S_OK);
    EXPECT_EQ(dataOf(ret), (QJsonObject{{"generateOnStartup", true}, {"fileName", "report.docx"}, {"isCloudFile", true},
                                        {"filePath", ""}, {"cloudFileId", "cloud-7"}, {"groupId", 3}, {"fileSize", 4096}}));
    // TearDown knows just the fixture's two boxes, so this one is deleted here, before the host
    // goes.
    delete boxC.data();
}

TEST_F(GenPptPageTest, SlideInfosHoldTheEncryptedFirstBatchWithTheEndPage)
{
    kyextest::useEmulatorCredentials();
    // The page's outline tree: the title, one unnamed section of three pages.
    const QJsonObject outline = QJsonDocument::fromJson(R"({"root_node":{"text":"Owls","children":[
        {"text":"","children":[{"text":"Eyes","children":[]},{"text":"Wings","children":[]},
                               {"text":"Flight","children":[]}]}]}})")
                                    .object();
    QJsonObject args = docA();
    args.insert("outline", outline);
    KJSVariant ret;
    ASSERT_EQ(pageA->call("getSlideInfos", args, ret), S_OK);
    const QJsonObject pptx = dataOf(ret).value("pptx").toObject();
    // Title, three text pages and end page make 5, the size of the whole presentation. The batch
    // sent now is smaller, as the types below show.
    EXPECT_EQ(pptx.value("page_num").toInt(), 5);
    EXPECT_EQ(dataOf(ret).value("theme").toObject().value("quality_level").toArray(), QJsonArray{"3"});
    // The emulator opens the body with the key sent beside it, so the test reads what the service
    // would read.
    const QJsonObject sent = kyextest::emulatorOpenJson(pptx.value("encrypted_aes_key").toString(),
                                                        pptx.value("encrypted_pptx").toString());
    QStringList types;
    for (const QJsonValue &page : sent.value("root_node").toObject().value("children").toArray())
        types << page.toObject().value("page_type").toString();
    // The batch holds the title, "Eyes" and "Wings", then the end page; "Flight" is left for
    // later.
    EXPECT_EQ(types, (QStringList{"pt_title", "pt_text", "pt_text", "pt_end"})) << "three pages, then the end page";
    // Counts the batch without the end page: the title and two text pages.
    EXPECT_EQ(boxA->run().state().firstBatchPageCount, 3);

    // An outline without a root is refused, even though this run has had a valid one.
    args.insert("outline", QJsonObject{});
    EXPECT_EQ(pageA->call("getSlideInfos", args, ret), E_FAIL);
}

TEST_F(GenPptPageTest, SlideInfosOfADocumentOrPaperRun)
{
    kyextest::useEmulatorCredentials();
    QJsonArray pages;
    // The texts are plain markers that happen to look like page types; they are read back as texts
    // further down.
    for (int i = 0; i < 3; ++i)
        pages.append(QJsonObject{{"text", "pt_text"}, {"children", QJsonArray()}});
    const QJsonObject outline{
        {"root_node", QJsonObject{{"text", "pt_title"},
                                  {"children", QJsonArray{QJsonObject{{"text", ""}, {"children", pages}}}}}}};
    // The document's type and handling mode come with the call; an intention
    // code the run holds already is kept.
    QJsonObject args = docA();
    args.insert("outline", outline);
    args.insert("fileSuffix", "docx");
    args.insert("generate_type", "keep_original");
    args.insert("intention_code", "from_page");
    KJSVariant ret;
    ASSERT_EQ(pageA->call("getSlideInfos", args, ret), S_OK);
    ASSERT_TRUE(boxA->multiFormat());
    // The suffix "docx" gives file type 2, and "keep_original" turns the unchanged mode on.
    EXPECT_EQ(boxA->multiFormat()->fileType(), 2);
    EXPECT_TRUE(boxA->multiFormat()->isUnchangedMode());
    EXPECT_EQ(dataOf(ret).value("pptx").toObject().value("intention_code").toString(), "from_page");
    // The second call sends a different intention code along with an empty suffix; neither may
    // replace what the run took from the first call.
    args.insert("fileSuffix", "");
    args.insert("intention_code", "later");
    ASSERT_EQ(pageA->call("getSlideInfos", args, ret), S_OK);
    EXPECT_EQ(boxA->multiFormat()->fileType(), 2) << "an empty suffix changes nothing";
    EXPECT_EQ(dataOf(ret).value("pptx").toObject().value("intention_code").toString(), "from_page");

    // A paper run: its matcher reads the outline and the first batch, and
    // gets the whole presentation to match pictures unless matching is off.
    for (bool match : {true, false}) {
        // Starts the paper run on the same box, with the switch for picture matching in the data;
        // the outline in "args" is still the one from above.
        boxA->startPaper2Ppt(QJsonObject{{"data", QJsonObject{{"paper2ppt", QJsonObject{{"shapeFileNameList", QJsonArray{"p.png"}},
                                                                                   {"isMatchPicture", match}}}}}},
                             {});
        ASSERT_NE(boxA->paper2Ppt(), nullptr);
        ASSERT_EQ(pageA->call("getSlideInfos", args, ret), S_OK);
        const QList<KYexAiPaper2Ppt::OutlineSlide> read = boxA->paper2Ppt()->outlineSlides();
        // The title, two text pages and the end page: the size of the batch sent, not of the
        // presentation.
        ASSERT_EQ(read.size(), 4) << "the first batch and the end page";
        EXPECT_EQ(read.last().pageType, "pt_end");
        EXPECT_EQ(read.first().text, "pt_title");
        const QJsonArray merged = boxA->paper2Ppt()->mergeOutline().value("root_node").toObject().value("children").toArray();
        // With matching on, the merged outline has the title, three text pages and the end page,
        // which is 5. With it off the matcher was given no presentation, so there is nothing to
        // merge.
        EXPECT_EQ(merged.size(), match ? 5 : 0);
    }
}

// A field of the wrong kind is refused with the member's error answer before
// the member does anything: the clipboard, the panel, the drag areas, the
// usage events, the run and the deck stay as they were.
TEST_F(GenPptPageTest, FieldsOfTheWrongKindAreRefusedAndChangeNothing)
{
    auto *panel = qobject_cast<KYexAiWebWidget *>(boxA->webWidget());
    KJSVariant ret;
    // Gives the panel a known size, which no row asks for, so that a resize that went ahead would
    // show.
    ASSERT_EQ(pageA->call("resize", {{"docID", boxA->docId()}, {"width", 480}, {"height", 320}}, ret), S_OK);
    QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
    kdatacollection::control::clear();
    // What a refused call could have touched, taken before and after it. A field added here must
    // also go into the comparison, or a change to it would pass unseen.
    struct State
    {
        QString clipboard;
        QSize size;
        QList<QRect> areas;
        int events;
        bool closed;
        bool stopped;
        int slides;
        bool operator==(const State &o) const
        {
            return clipboard == o.clipboard && size == o.size && areas == o.areas && events == o.events
                && closed == o.closed && stopped == o.stopped && slides == o.slides;
        }
    };
    // Taking the state calls getSlidesNum on the page, so that member itself must change nothing
    // that is compared, the number of usage events included.
    auto state = [&] {
        KJSVariant n;
        EXPECT_EQ(pageA->call("getSlidesNum", docA(), n), S_OK);
        return State{QGuiApplication::clipboard()->text(), panel->size(), panel->webView()->dragAreas(),
                     int(kdatacollection::control::events().size()), boxA->isClosed(), boxA->run().state().stopped,
                     dataOf(n).value("slidesNum").toInt()};
    };
    struct Case
    {
        const char *method;
        QJsonObject fields; // added to the box's "docID"
        const char *message;
    };
    // Each row has one field of the wrong kind, and the message names it. A null "text" is
    // refused, while a call without "text" succeeds: present but null is not the same as missing.
    // 1e12 is a whole number but lies beyond 2147483647, so it gets the same words as 640.5. The
    // last row replaces the box's own "docID" with a number.
    const Case cases[] = {
        {"setClipboardText", {{"text", 42}}, R"("text" must be a text)"},
        {"setClipboardText", {{"text", QJsonObject{}}}, R"("text" must be a text)"},
        {"setClipboardText", {{"text", QJsonValue::Null}}, R"("text" must be a text)"},
        {"setClipboardText", {{"text", QJsonArray{"x"}}}, R"("text" must be a text)"},
        {"resize", {{"width", "640"}, {"height", 400}}, R"("width" must be a whole number)"},
        {"resize", {{"width", 640.5}, {"height", 400}}, R"("width" must be a whole number)"},
        {"resize", {{"width", 640}, {"height", 1e12}}, R"("height" must be a whole number)"},
        {"resize", {{"width", 640}, {"height", 400}, {"moveToCenter", "yes"}}, R"("moveToCenter" must be true or false)"},
        {"addDragArea", {{"dragAreas", "0,0,9,9"}}, R"("dragAreas" must be an array)"},
        {"setCurPageIndex", {{"pageIndex", "2"}}, R"("pageIndex" must be a whole number)"},
        {"showDlg", {{"hasContent", "no"}, {"isGenStatus", false}, {"index", 1}, {"type", 0}},
         R"("hasContent" must be true or false)"},
        {"showDlg", {{"hasContent", true}, {"isGenStatus", false}, {"index", 1}, {"type", "2"}},
         R"("type" must be a whole number)"},
        {"showDlg", {{"hasContent", true}, {"isGenStatus", false}, {"index", 1}, {"type", 2}, {"title", 1},
                     {"content", "C"}, {"confirmBtnText", "Y"}, {"cancleBtnText", "N"}},
         R"("title" must be a text)"},
        {"sendGeneratePptInfo", {{"icEvent", QJsonObject{{"x", 1}}}}, R"("icEvent" must be a whole number)"},
        {"sendPptInfo", {{"code", 0}, {"slideData", "[]"}}, R"("slideData" must be an object)"},
        {"sendPptInfo", {{"code", "0"}, {"slideData", QJsonObject{}}}, R"("code" must be a whole number)"},
        {"report", {{"outline", QJsonArray{}}}, R"("outline" must be a text)"},
        {"closeDocument", {{"isDoubleConfirmed", 1}}, R"("isDoubleConfirmed" must be true or false)"},
        {"getCdnRequestUrl", {{"url", 7}, {"fileName", "x.png"}}, R"("url" must be a text)"},
        {"getSlideInfos", {{"outline", "root"}}, R"("outline" must be an object)"},
        {"uploadFile", {{"filePath", "/a.docx"}, {"store", 1}, {"business", "b"}}, R"("store" must be a text)"},
        {"requestOutlinesFromTheme", {{"content", 5}}, R"("content" must be a text)"},
        {"requestOutlinesFromPaste", {{"content", QJsonObject{}}}, R"("content" must be a text)"},
        {"requestOutlinesFromDoc", {{"filePath", "/d/a.docx"}, {"isCloudFile", "true"}},
         R"("isCloudFile" must be true or false)"},
        {"downloadCloudFile", {{"cloudFileId", 7}, {"cloudFileName", "a.docx"}}, R"("cloudFileId" must be a text)"},
        {"dispatch", {{"method", "resize"}, {"params", "width=1"}}, R"("params" must be an object)"},
        {"dispatch", {{"method", 3}, {"params", QJsonObject{}}}, R"("method" must be a text)"},
        {"destroy", {{"docID", 71}}, R"("docID" must be a text)"},
    };
    for (const Case &c : cases) {
        // Many rows share a method, so the trace shows the fields as well.
        SCOPED_TRACE(std::string(c.method) + " " + QJsonDocument(c.fields).toJson(QJsonDocument::Compact).toStdString());
        const State before = state();
        // The row's fields go in after the document id and may replace it.
        QJsonObject args = docA();
        for (auto it = c.fields.begin(); it != c.fields.end(); ++it)
            args.insert(it.key(), it.value());
        ret = KJSVariant();
        EXPECT_EQ(pageA->call(c.method, args, ret), E_FAIL);
        EXPECT_FALSE(kjscore::retOk(ret));
        EXPECT_EQ(kjscore::retMessage(ret), QString::fromLatin1(c.message));
        // Lets queued work finish first, so that a change made only later, from the event loop, is
        // part of the comparison too.
        EXPECT_TRUE(kyextest::waitUntilIdle());
        // Checked after each row, so that a change is blamed on the call that made it.
        EXPECT_TRUE(state() == before);
    }
    // The same members with fields of their kinds still work.
    ASSERT_EQ(pageA->call("setClipboardText", {{"docID", boxA->docId()}, {"text", "new"}}, ret), S_OK);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("new"));
    ASSERT_EQ(pageA->call("resize", {{"docID", boxA->docId()}, {"width", 500}, {"height", 300}, {"moveToCenter", false}},
                          ret),
              S_OK);
    // Differs from the 480 by 320 set at the start, so the panel really was resized and the
    // refusals have not blocked the method.
    EXPECT_EQ(panel->size(), QSize(500, 300));
}
