// The box controller bases and the JS methods of the web boxes: the AI dock's
// command, the end of a box, quick-help bars, the animation queue, the page's
// methods with their defaults and failures, the close-file exchange and the
// box toast. Tests call the methods as the page bridge does (callJsApi).
#include "panels/web/ikyexaiwebwidget.h"
#include "panels/box/iyexaigcboxcontroller.h"
#include "panels/box/iyexaigcwebboxcontroller.h"
#include "panels/web/kjyexaiwebhandle.h"
#include "panels/web/kyexaiwebwidget.h"

#include "panelstestenv.h"
#include "kyextestutil.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kcefviewmanagercontrol.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "vrx/kapptranslators.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/ksettings.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "serviceemulator.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <QAbstractButton>
#include <QJsonDocument>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

namespace {
// A box without a page: counts its shows.
class BareBox : public IYexAigcBoxController
{
public:
    // The box type set here is the one that the destroy signal reports with the document.
    explicit BareBox(IKDocument *doc) : IYexAigcBoxController(doc) { m_boxType = GenerateNotes; }
    void showBox(const QVariantMap &) override { ++shows; }
    int shows = 0;
};

// A web box whose panel and host windows are set as a feature's showBox sets them.
class PageBox : public IYexAigcWebBoxController
{
public:
    explicit PageBox(IKDocument *doc) : IYexAigcWebBoxController(doc) { m_boxType = GenerateSlide; }
    void showBox(const QVariantMap &) override
    {
        // The windows come from whatever is current when the box is shown, so a box opened while
        // another document is active would attach to that one.
        KxMainWindow *main = kxApp->currentMainWindow();
        setHostWindows(main->getMdiArea()->activeSubWindow(), main->viewAreaWidget(), main);
        panel = new KYexAiWebWidget(QStringLiteral("/p.html"), docId(), main);
        setWebWidget(panel);
    }
    // The tests' way into callJsApi, with the method name and arguments as a page would send them.
    HRESULT js(const QString &method, const QVariantMap &args, KJSVariant &result)
    {
        return callJsApi(method, args, result);
    }
    // Becomes null when the widget is deleted, whether by the box, its parent window or a test.
    QPointer<KYexAiWebWidget> panel;
};

// Picks "data" out of an answer. An undefined result or one without data gives an empty object, so
// the field checks fail instead of crashing.
QJsonObject dataOf(const KJSVariant &result)
{
    return result.toJson().toObject().value(QStringLiteral("data")).toObject();
}

// Builds the JSON text the dock sends: the task id on top, then the file information and the
// business information. An empty task id stands for a command that expects no message at the end.
QString dockCommand(const QString &taskId = QStringLiteral("t9"))
{
    const QJsonObject message{
        {QStringLiteral("task_id"), taskId},
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("event_name"), QStringLiteral("open")},
                     {QStringLiteral("basic_info"),
                      QJsonObject{{QStringLiteral("file_path"), QStringLiteral("/docs/A.pptx")},
                                  {QStringLiteral("subwindow_id"), QStringLiteral("77")}}},
                     {QStringLiteral("business_info"),
                      QJsonObject{{QStringLiteral("data"), QStringLiteral("slides!")},
                                  {QStringLiteral("messageId"), QStringLiteral("m1")},
                                  {QStringLiteral("sessionId"), QStringLiteral("s1")},
                                  {QStringLiteral("operateSource"), QStringLiteral("dock")},
                                  {QStringLiteral("outline_status"), QStringLiteral("done")}}}}}};
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

// Two open documents, A and B, with a shown web box on A. Tests that need a fresh box mostly put
// it on B so that the box on A stays out of the result.
class WebBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<PanelsHost>();
        // The box pages come from the program's own page host.
        kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), QStringLiteral("https://pages.example"));
        doc = host->open(QStringLiteral("A"));
        other = host->open(QStringLiteral("B"));
        // A must be active before the box opens below, since showBox takes the active subwindow.
        host->activate(doc.get());
        child = std::make_unique<KVintraChildProcess>();
        // The application gets a plain pointer while the fixture keeps ownership; TearDown
        // therefore resets it before the object is destroyed.
        kxApp->setChildProcess(child.get());
        vrx::hostconfig::setPathValue(QStringLiteral("zepoffice/plugins/kzeposmari/dockpanelshow"), true);
        KAccountRecord account;
        account.userId = QStringLiteral("u1");
        account.loginState = 1;
        kaccountsdk::control::setRecord(account);
        box = new PageBox(doc.get());
        box->openWithParams({});
        // Opening the box may have left toasts in the record; the toast tests count from zero.
        klitewidgets::clearToasts();
    }
    void TearDown() override
    {
        // The guarded pointer is null if the test already deleted the box, and deleting null does
        // nothing.
        delete box.data();
        // Carries out the pending deleteLater calls now, while the host and its windows still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kxApp->setChildProcess(nullptr);
        host.reset();
    }
    QStringList dockMethods() const
    {
        QStringList out;
        for (const auto &m : child->sentMessages())
            out << QJsonDocument::fromJson(m.json).object().value("data").toObject().value("event_name").toString();
        return out;
    }

    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> doc, other;
    std::unique_ptr<KVintraChildProcess> child;
    QPointer<PageBox> box;
};
} // namespace

// Checks what a dock command adds to the box's parameters, for two known intentions and an unknown
// one.
TEST_F(WebBoxTest, DockCommandFillsOnlyTheBoxOwnParameters)
{
    struct Case
    {
        QString intention;
        QVariant boxType; // invalid: not written
        QString messageType, intentionCode, product;
    };
    // A known intention sets a box type and a message type: the theme one gives 1 and "Outline",
    // the page one 2 and "Single". The theme one is also renamed for the service and changes the
    // product. An unknown one passes through unchanged and leaves the box type unset.
    const QList<Case> cases = {
        {"zep_yex_generate_theme", 1, "Outline", "zep_public_qvx_themegenerate", "duozep-navimo-pc"},
        {"zep_yex_generate_page", 2, "Single", "zep_yex_generate_page", "zep-yex-pc"},
        {"zep_yex_other", QVariant(), QString(), "zep_yex_other", "zep-yex-pc"},
    };
    for (const Case &c : cases) {
        BareBox bare(doc.get());
        const QVariantMap params{{"osmariData", dockCommand()}, {"intentionCode", c.intention}, {"keep", 1}};
        // Copied to prove that the command is worked into the box's own parameters and not into
        // the caller's map.
        const QVariantMap before = params;
        bare.applyOsmariCommand(params);
        EXPECT_EQ(params, before);
        const QVariantMap &o = bare.osmariParams();
        EXPECT_EQ(o.value("keep").toInt(), 1) << c.intention.toStdString();
        EXPECT_EQ(o.value("AigcWidgetBoxType"), c.boxType);
        EXPECT_EQ(o.value("messageType").toString(), c.messageType);
        EXPECT_EQ(o.value("intention_code").toString(), c.intentionCode);
        EXPECT_EQ(o.value("product_name").toString(), c.product);
        EXPECT_EQ(o.value("messageId").toString(), QStringLiteral("m1"));
        EXPECT_EQ(o.value("outline_status").toString(), QStringLiteral("done"));
        EXPECT_EQ(o.value("zepSlideData").toString(), QStringLiteral("slides!"));
        EXPECT_EQ(o.value("dataSource").toString(), QStringLiteral("osmari"));
        EXPECT_EQ(o.value("open_position").toString(), QStringLiteral("zep_pc_rightup"));
        EXPECT_EQ(o.value("task_id").toString(), QStringLiteral("t9"));
        EXPECT_TRUE(o.value("showTemplate").toBool() && o.value("isCmd").toBool() && o.value("cmdGeneratePpt").toBool());
        // The file information goes back as the dock wrote it (all its keys).
        const QVariantMap info = o.value("basic_info").toMap();
        EXPECT_EQ(info.value("file_path").toString(), QStringLiteral("/docs/A.pptx"));
        EXPECT_EQ(info.value("subwindow_id").toString(), QStringLiteral("77"));
        // The command names just two of the 13 keys; the others must still be present in what goes
        // back.
        EXPECT_EQ(info.size(), 13);
    }
    BareBox none(doc.get());
    // An empty command adds nothing, not even for an intention the box knows.
    none.applyOsmariCommand({{"intentionCode", "zep_yex_generate_theme"}, {"osmariData", ""}});
    EXPECT_TRUE(none.osmariParams().isEmpty());
}

TEST_F(WebBoxTest, OnlyDockBoxesWithATaskTellTheDockTheyEnded)
{
    struct Case
    {
        QString command;
        int messages;
    };
    // No command, a command without a task id, and a full one; only the last has a task whose end
    // can be reported.
    for (const Case &c : {Case{QString(), 0}, Case{dockCommand(QString()), 0}, Case{dockCommand(), 1}}) {
        auto *web = new PageBox(other.get());
        web->applyOsmariCommand({{"osmariData", c.command}});
        // Counted just before the delete, so the difference holds the messages sent by the
        // destructor alone.
        const int before = child->sentMessages().size();
        delete web;
        EXPECT_EQ(child->sentMessages().size() - before, c.messages);
    }
    const QJsonObject sent = QJsonDocument::fromJson(child->sentMessages().last().json).object();
    // The closing message repeats the message and session ids of the command, so it can be matched
    // to its request.
    const QJsonObject business = sent.value("data").toObject().value("business_info").toObject();
    EXPECT_EQ(business.value("method").toString(), QStringLiteral("onPptCreateProcess"));
    EXPECT_EQ(business.value("messageId").toString(), QStringLiteral("m1"));
    EXPECT_EQ(business.value("sessionId").toString(), QStringLiteral("s1"));
}

// Fires the notification for B first, which must leave both boxes on A alone, and then for A.
TEST_F(WebBoxTest, ObjectGoingEndsOnlyTheBoxOfThatDocument)
{
    BareBox bare(doc.get());
    QList<QPair<IKDocument *, int>> destroyed;
    QObject::connect(&bare, &IYexAigcBoxController::destroy,
                     [&destroyed](IKDocument *d, YexAigcBoxType t) { destroyed.append({d, int(t)}); });
    EXPECT_EQ(KYexHostControl::fireNotify(other.get(), kNotifyObjectGoing), 1);
    EXPECT_EQ(destroyed.count(), 0);
    EXPECT_EQ(bare.document(), doc.get());
    // Taken while the two boxes on A are still registered; each removes one filter, hence the two
    // fewer at the end.
    const int filters = KYexHostControl::notifyFilterCount(doc.get());
    EXPECT_EQ(KYexHostControl::fireNotify(doc.get(), kNotifyObjectGoing), 1);
    ASSERT_EQ(destroyed.count(), 1);
    // The signal still carries the document, although document() is null afterwards. A receiver
    // must take it from the signal.
    EXPECT_EQ(destroyed[0].first, doc.get());
    EXPECT_EQ(destroyed[0].second, int(GenerateNotes));
    EXPECT_EQ(bare.document(), nullptr);
    EXPECT_EQ(box->document(), nullptr); // the web box of the document went too
    EXPECT_EQ(KYexHostControl::notifyFilterCount(doc.get()), filters - 2);
}

// The box hides the help bars that are direct children of the main window and shows them again
// when it is hidden itself.
TEST_F(WebBoxTest, QuickHelpBarsHideWhileTheBoxIsShown)
{
    auto *bar = new KxQuickHelpBarContainer(host->window.get());
    auto *gone = new KxQuickHelpBarContainer(host->window.get());
    auto *deep = new KxQuickHelpBarContainer(host->window->getMdiArea()); // not a direct child
    for (QWidget *w : {static_cast<QWidget *>(bar), static_cast<QWidget *>(gone), static_cast<QWidget *>(deep)})
        w->show();
    BareBox bare(doc.get());
    // A bar deleted while the box exists must be skipped, not touched through a stale pointer.
    delete gone;
    bare.setQuickHelpBarForceHide(true);
    EXPECT_TRUE(bar->isForceHidden());
    EXPECT_FALSE(deep->isForceHidden());
    bare.onBoxHidden();
    EXPECT_FALSE(bar->isForceHidden());
    bare.onBoxShown();
    EXPECT_TRUE(bar->isForceHidden());
    // A bar made later is picked up only by a new collection.
    auto *later = new KxQuickHelpBarContainer(host->window.get());
    bare.onBoxShown();
    EXPECT_FALSE(later->isForceHidden());
    // Collecting while the box counts as shown hides the new bar at once; no further onBoxShown is
    // needed.
    bare.collectQuickHelpBars();
    EXPECT_TRUE(later->isForceHidden());
}

// Queues a deleted animation in front of two live ones, so the start has to pass over it.
TEST_F(WebBoxTest, AnimationsRunOneAfterAnotherAndGoneOnesAreSkipped)
{
    BareBox bare(doc.get());
    QObject target;
    target.setProperty("v", 0);
    // Has no parent, so the test can delete it by hand; the other two belong to the target.
    auto *dead = new QPropertyAnimation(&target, "v");
    auto *first = new QPropertyAnimation(&target, "v", &target);
    auto *second = new QPropertyAnimation(&target, "v", &target);
    for (auto *a : {dead, first, second}) {
        a->setDuration(1);
        a->setEndValue(1);
        bare.addAnimation(a);
    }
    // A null animation is accepted and must not disturb the queue.
    bare.addAnimation(nullptr);
    delete dead;
    bare.startAnimation();
    // The start is immediate for the first live animation, while the second waits until the first
    // has finished.
    EXPECT_EQ(first->state(), QAbstractAnimation::Running);
    EXPECT_EQ(second->state(), QAbstractAnimation::Stopped);
    // With a duration of 1 ms the second may be over between two polls. A current time above 0
    // then shows that it has run.
    EXPECT_TRUE(kyextest::waitFor([&] { return second->state() == QAbstractAnimation::Running
                                               || (second->currentTime() > 0); }));
    // Only dead entries: nothing starts and the queue empties.
    BareBox empty(doc.get());
    auto *alone = new QPropertyAnimation(&target, "v");
    empty.addAnimation(alone);
    delete alone;
    // There is nothing to compare here; the call must simply return although its single entry is
    // gone.
    empty.startAnimation();
}

// Each method checks its keys in a fixed order and names the first one missing, so a page that
// sends nothing hears about the first key.
TEST_F(WebBoxTest, MissingKeysFailInTheirOrder)
{
    struct Case
    {
        QString method;
        QVariantMap args;
        QString message;
    };
    // Complete except for the cancel text, which makes that the first missing key of showDlg.
    const QVariantMap dlg{{"title", "t"}, {"content", "c"}, {"confirmBtnText", "y"}};
    // The cases of one method add one key at a time. In the addDragArea list the first rectangle
    // is complete and the second lacks its height, so the list as a whole is refused.
    const QList<Case> cases = {
        {"resize", {}, "Need Width Argument"},
        {"resize", {{"width", 10}}, "Need Height Argument"},
        {"setBorderRadius", {}, "Need borderRadius Argument"},
        {"showDlg", {}, "No Title Text"},
        {"showDlg", {{"title", "t"}}, "No Content Text"},
        {"showDlg", {{"title", "t"}, {"content", "c"}}, "No confirmBtn Text"},
        {"showDlg", dlg, "No cancelBtn Text"},
        {"addDragArea", {}, "Need dragAreas Argument"},
        {"addDragArea",
         {{"dragAreas", QVariantList{QVariantMap{{"x", 1}, {"y", 1}, {"width", 5}, {"height", 5}},
                                     QVariantMap{{"x", 1}, {"y", 1}, {"width", 5}}}}},
         "Rect Value Invalid (x or y or width or height property missing)"},
        {"setCurPageIndex", {}, "No pageIndex"},
        {"closeDocument", {}, "No isDoubleConfirmed"},
        {"showAiToast", {}, "No toastText"},
        {"moveWidget", {}, "Need x Argument"},
        {"moveWidget", {{"x", 1}}, "Need y Argument"},
    };
    for (const Case &c : cases) {
        KJSVariant result;
        EXPECT_EQ(box->js(c.method, c.args, result), E_FAIL) << c.method.toStdString();
        const QJsonObject r = result.toJson().toObject();
        EXPECT_FALSE(r.value("ok").toBool());
        EXPECT_EQ(r.value("message").toString(), c.message) << c.method.toStdString();
    }
    EXPECT_TRUE(box->panel->webView()->dragAreas().isEmpty()); // none of a bad list applied
}

// Without its panel a method fails before it looks at its arguments: setBorderRadius gets no
// borderRadius here and still gives no "Need borderRadius Argument" message.
TEST_F(WebBoxTest, PanelMethodsFailUntouchedWithoutAPanelAndUnknownNamesFail)
{
    delete box->panel.data();
    for (const char *method : {"resize", "setGradientBorder", "setBorderRadius", "showDlg", "addDragArea",
                               "setCurPageIndex", "setCefFocus", "show", "hide", "moveWidget", "modalWidget",
                               "unModalWidget"}) {
        KJSVariant result;
        // Width and height are given so that resize cannot fail for a missing key.
        EXPECT_EQ(box->js(method, {{"width", 1}, {"height", 1}}, result), E_FAIL) << method;
        EXPECT_TRUE(result.isUndefined()) << method;
    }
    KJSVariant result;
    EXPECT_EQ(box->js("getSlideNum", {}, result), S_OK); // getters need no panel
    // Some of these are real members of the object, such as deleteLater and destroyed from
    // QObject. A page must not reach them by name; the call fails with no answer.
    for (const char *method : {"nothere", "deleteLater", "destroyed", "sigQuitLoop", "callJsApi", "showToast"}) {
        KJSVariant r;
        EXPECT_EQ(box->js(method, {}, r), E_FAIL) << method;
        EXPECT_TRUE(r.isUndefined());
    }
}

TEST_F(WebBoxTest, MethodDefaultsAndEffects)
{
    host->window->setGeometry(50, 50, 600, 400); // inside the offscreen screen
    host->window->show();
    KJSVariant r;
    ASSERT_EQ(box->js("resize", {{"width", 500}, {"height", 300}}, r), S_OK);
    EXPECT_TRUE(r.isUndefined());
    EXPECT_EQ(box->panel->size(), QSize(500, 300));
    // Kept as the reference position for the call with explicit alignment below.
    const QPoint byDefault = box->panel->pos();
    QWidget *area = host->window->viewAreaWidget();
    // The panel is centred over the view area. If that area were 600 wide, a width of 500 would
    // put the panel (600 - 500) / 2 = 50 to the right of its left edge.
    EXPECT_EQ(byDefault.x(), area->mapToGlobal(QPoint((area->width() - 500) / 2, 0)).x());
    // Moves the panel away first; otherwise the next resize could do nothing and still pass.
    box->panel->move(byDefault + QPoint(37, 21));
    ASSERT_EQ(box->js("resize", {{"width", 500}, {"height", 300}, {"alignType", 1}, {"exceedAlignType", 1}}, r), S_OK);
    EXPECT_EQ(box->panel->pos(), byDefault); // the defaults are 1 and 1
    // A page asks for no more than the screens show: the panel never grows to millions of pixels.
    const QSize screens = QGuiApplication::primaryScreen()->virtualGeometry().size();
    // Both numbers fit into a 32-bit int, so the request is valid and is cut down to the screens
    // instead of being refused.
    ASSERT_EQ(box->js("resize", {{"width", 2000000000}, {"height", 2000000000}}, r), S_OK);
    EXPECT_EQ(box->panel->size(), screens);
    // A fraction is refused rather than rounded, and the size stays as it was.
    EXPECT_EQ(box->js("resize", {{"width", 500.5}, {"height", 300}}, r), E_FAIL);
    EXPECT_EQ(box->panel->size(), screens);

    ASSERT_EQ(box->js("getSlideNum", {}, r), S_OK);
    EXPECT_EQ(dataOf(r).value("slidesNum").toInt(), 1);
    BareBox none(nullptr);
    // A box may exist without a document. The slide count is then -1, which differs from the 0 of
    // an empty presentation.
    PageBox noDoc(nullptr);
    ASSERT_EQ(noDoc.js("getSlideNum", {}, r), S_OK);
    EXPECT_EQ(dataOf(r).value("slidesNum").toInt(), -1);

    ASSERT_EQ(box->js("addDragArea", {{"dragAreas", QVariantList{QVariantMap{{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}}}}}, r), S_OK);
    EXPECT_EQ(box->panel->webView()->dragAreas(), QList<QRect>{QRect(1, 2, 3, 4)});
    ASSERT_EQ(box->js("setCurPageIndex", {{"pageIndex", 3}}, r), S_OK);
    // The page index is passed on as the panel's border type.
    EXPECT_EQ(box->panel->borderType(), 3);
    ASSERT_EQ(box->js("setCefFocus", {}, r), S_OK);
    EXPECT_EQ(box->panel->webView()->focusCount(), 1);
    ASSERT_EQ(box->js("modalWidget", {}, r), S_OK);
    EXPECT_EQ(box->panel->windowModality(), Qt::WindowModal);
    ASSERT_EQ(box->js("unModalWidget", {}, r), S_OK);
    EXPECT_EQ(box->panel->windowModality(), Qt::NonModal);

    ASSERT_EQ(box->js("getIntegrityCheckValue", {}, r), S_OK);
    EXPECT_EQ(dataOf(r).value("integritycheckvalue").toString(), QStringLiteral("A"));
    host->activate(other.get()); // the box's own document counts, not the active one
    ASSERT_EQ(box->js("getIntegrityCheckValue", {}, r), S_OK);
    EXPECT_EQ(dataOf(r).value("integritycheckvalue").toString(), QStringLiteral("A"));
    ASSERT_EQ(noDoc.js("getIntegrityCheckValue", {}, r), S_OK);
    // Without a document the call still succeeds, but there is no value in its data.
    EXPECT_TRUE(dataOf(r).isEmpty());
}

// The cloud id decides: only the last case, a non-zero number, makes the file a drive file, and
// its id becomes the symbol. Otherwise the document's own id is reported.
TEST_F(WebBoxTest, FileInfoTellsDriveFromLocal)
{
    struct Case
    {
        QString cloudId, type, symbol;
    };
    // Empty, "0" and "x12" all fail to be a usable number and so count as local.
    for (const Case &c : {Case{"", "local", "L1"}, Case{"0", "local", "L1"}, Case{"x12", "local", "L1"},
                          Case{"4711", "drive", "4711"}}) {
        auto d = host->open(QStringLiteral("L1"), c.cloudId);
        PageBox web(d.get());
        KJSVariant r;
        ASSERT_EQ(web.js("getActiveFileInfo", {}, r), S_OK);
        EXPECT_EQ(dataOf(r).value("file_type").toString(), c.type) << c.cloudId.toStdString();
        EXPECT_EQ(dataOf(r).value("file_symbol").toString(), c.symbol);
    }
    PageBox noDoc(nullptr);
    KJSVariant r;
    // Here a missing document is an error with a message, unlike in getSlideNum, which answers -1.
    EXPECT_EQ(noDoc.js("getActiveFileInfo", {}, r), E_FAIL);
    EXPECT_EQ(r.toJson().toObject().value("message").toString(), QStringLiteral("pDoc is nullptr"));
}

// Clicks through a real dialog with each of its three ways out. Closing it counts as a refusal,
// and the call succeeds in all three cases.
TEST_F(WebBoxTest, DialogDecisionIsTrueOnlyForConfirm)
{
    struct Case
    {
        const char *button; // "confirm", "cancel" or "close"
        bool decision;
    };
    for (const Case &c : {Case{"confirm", true}, Case{"cancel", false}, Case{"close", false}}) {
        const QString which = QString::fromLatin1(c.button);
        // The script acts in place of the user once the dialog is open. showDlg waits for the
        // decision, so a click after the call would come too late.
        klitewidgets::setContentDialogScript([which](KLiteContentDlg *dlg) {
            if (which == QLatin1String("confirm"))
                dlg->button(KLiteContentDlg::Confirm)->click();
            else if (which == QLatin1String("cancel"))
                dlg->button(KLiteContentDlg::Cancel)->click();
            else
                dlg->closeButton()->click();
        });
        KJSVariant r;
        ASSERT_EQ(box->js("showDlg", {{"title", "T"}, {"content", "C"}, {"confirmBtnText", "Y"}, {"cancelBtnText", "N"}}, r),
                  S_OK);
        EXPECT_EQ(dataOf(r).value("decision").toBool(), c.decision) << c.button;
        EXPECT_TRUE(r.toJson().toObject().value("ok").toBool());
    }
    // The box going while its dialog is open: nothing is touched afterwards.
    PageBox *gone = box;
    klitewidgets::setContentDialogScript([gone](KLiteContentDlg *dlg) {
        // Deletes the box inside its own method. After the dialog returns, showDlg must notice
        // this, fail and leave the result undefined.
        delete gone;
        dlg->button(KLiteContentDlg::Confirm)->click();
    });
    KJSVariant r;
    EXPECT_EQ(gone->js("showDlg", {{"title", "T"}, {"content", "C"}, {"confirmBtnText", "Y"}, {"cancelBtnText", "N"}}, r),
              E_FAIL);
    EXPECT_TRUE(r.isUndefined());
    // The script outlives the test if it is not removed, and it holds a pointer to a box that is
    // gone.
    klitewidgets::setContentDialogScript({});
}

// The box closes in every case. The flags decide just what is done for the dock in addition, and
// without a dock command they are ignored.
TEST_F(WebBoxTest, DestroyClosesTheBoxAndActsForTheDockOnlyOnTrueFlags)
{
    struct Case
    {
        bool dock;
        QVariant closeTemplate, backTemplate;
        int templateClosed;
        QStringList broker, dockSent;
    };
    const QString activate = QStringLiteral("activateSubWindowByDocumentFullName /docs/A.pptx");
    // The flags accept true and the text "true". "yes" does not count, although QVariant::toBool
    // would take it for true, so the method cannot rely on that conversion alone.
    const QList<Case> cases = {
        {false, true, true, 0, {}, {}},
        {true, "yes", "no", 0, {}, {}},
        {true, true, QVariant(), 1, {activate}, {}},
        {true, QVariant(), "true", 0, {}, {"reOpenOutlineEditWidget"}},
    };
    for (const Case &c : cases) {
        auto *web = new PageBox(other.get());
        if (c.dock)
            web->applyOsmariCommand({{"osmariData", dockCommand()}});
        QSignalSpy destroyed(web, &IYexAigcBoxController::destroy);
        KYexHostControl::clearCalls();
        // The records of the child process run on through the loop, so each case looks at the
        // entries added after these two counts.
        const int brokerBefore = child->brokerCalls().size();
        const int dockBefore = child->sentMessages().size();
        QVariantMap args;
        // An invalid value stands for a key that the page did not send, and so it is left out of
        // the arguments.
        if (c.closeTemplate.isValid())
            args.insert("osmariCloseTemplate", c.closeTemplate);
        if (c.backTemplate.isValid())
            args.insert("osmariBackTemplate", c.backTemplate);
        KJSVariant r;
        EXPECT_EQ(web->js("destroy", args, r), S_OK);
        EXPECT_TRUE(r.isUndefined());
        EXPECT_EQ(destroyed.count(), 1);
        EXPECT_EQ(KYexHostControl::callCount("IKDocument::onDockTemplateClosed"), c.templateClosed);
        EXPECT_EQ(child->brokerCalls().mid(brokerBefore), c.broker);
        // Read before the box is deleted, because the destructor of a dock box with a task sends a
        // message of its own.
        QStringList sent;
        for (const auto &m : child->sentMessages().mid(dockBefore))
            sent << QJsonDocument::fromJson(m.json).object().value("data").toObject().value("event_name").toString();
        EXPECT_EQ(sent, c.dockSent);
        child->setCobClientPresent(true);
        delete web;
    }
}

// The call reports success with or without a task id; the difference is whether a message leaves.
TEST_F(WebBoxTest, DockMessagesOfThePageNeedATaskId)
{
    KJSVariant r;
    EXPECT_EQ(box->js("sendOsmariMessage", {{"event_name", "picked"}, {"data", QVariantMap{{"n", 1}}}}, r), S_OK);
    EXPECT_TRUE(child->sentMessages().isEmpty()); // not opened from the dock: no task id
    auto *web = new PageBox(other.get());
    web->applyOsmariCommand({{"osmariData", dockCommand()}});
    EXPECT_EQ(web->js("sendOsmariMessage", {{"event_name", "picked"}, {"data", QVariantMap{{"n", 1}}}}, r), S_OK);
    ASSERT_EQ(child->sentMessages().size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(child->sentMessages()[0].json).object();
    EXPECT_EQ(sent.value("task_id").toString(), QStringLiteral("t9"));
    // The page's data becomes the business information, and the event name is added to it as
    // "method".
    EXPECT_EQ(sent.value("data").toObject().value("business_info").toObject(),
              (QJsonObject{{"n", 1}, {"method", "picked"}}));
    delete web;
}

// The page gets ids that stand for the view and the window, so no memory address reaches it.
TEST_F(WebBoxTest, ViewAndWindowIdsAreNumbersNotAddresses)
{
    KJSVariant r;
    ASSERT_EQ(box->js("getParentViewIDWindowID", {}, r), S_OK);
    const QString viewId = dataOf(r).value("parentViewID").toString();
    EXPECT_TRUE(viewId.startsWith(QStringLiteral("kyexaigc_")));
    // A readable prefix with the pointer value behind it would pass the check above; this one
    // rules that out.
    EXPECT_NE(viewId, QStringLiteral("kyexaigc_") + QString::number(quintptr(host->window->viewAreaWidget())));
    EXPECT_EQ(dataOf(r).value("windowID").toString(), QString::number(host->window->windowIdentity()));
    // The id must lead back to the widget, or a browser view could not be placed in it.
    EXPECT_EQ(kcefviewmanager::control::parentWidgetOf(viewId), host->window->viewAreaWidget());
    ASSERT_EQ(box->js("getParentViewIDWindowID", {}, r), S_OK);
    EXPECT_EQ(dataOf(r).value("parentViewID").toString(), viewId); // stable for the same view
    // This box was not opened, so it has no host windows and both ids are 0.
    PageBox unshown(doc.get());
    ASSERT_EQ(unshown.js("getParentViewIDWindowID", {}, r), S_OK);
    EXPECT_EQ(dataOf(r).value("parentViewID").toString(), QStringLiteral("kyexaigc_0"));
    EXPECT_EQ(dataOf(r).value("windowID").toString(), QStringLiteral("0"));
}

// The theme text comes from the box's own document, shown by asking two boxes on different
// presentations.
TEST_F(WebBoxTest, ThemeIsTheFirstSlideOfTheBoxDocument)
{
    // One slide with a single text shape, whose text must turn up in the theme.
    const QJsonObject fixture{
        {"name", "T.pptx"},
        {"integrity", "T"},
        {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{QJsonObject{{"id", 2}, {"placeholder", 1}, {"left", 10},
                                                                           {"top", 10}, {"width", 400}, {"height", 50},
                                                                           {"text", "Ocean life"}}}}}}}};
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(fixture);
    PageBox web(KYexHostControl::documentOf(p.get()).get());
    KJSVariant r;
    ASSERT_EQ(web.js("getTheme", {}, r), S_OK);
    EXPECT_TRUE(dataOf(r).value("theme").toString().contains(QStringLiteral("Ocean life")));
    // The fixture's box on A must not report the text, although that presentation was opened last.
    ASSERT_EQ(box->js("getTheme", {}, r), S_OK);
    EXPECT_FALSE(dataOf(r).value("theme").toString().contains(QStringLiteral("Ocean life")));
}

// The first call creates the toast and fixes its settings; later calls change its text and show it
// again if it was hidden.
TEST_F(WebBoxTest, ToastDefaultsOneReusedToastAndEscapedTexts)
{
    KJSVariant r;
    ASSERT_EQ(box->js("showAiToast", {{"toastText", "<b>hi</b>"}, {"subTitle", "a&b"}}, r), S_OK);
    ASSERT_EQ(klitewidgets::shownToastCount(), 1);
    KLiteToastWidget *toast = box->toast();
    ASSERT_NE(toast, nullptr);
    // The defaults for what the page left out: message type 4, icon 5, automatic hiding, no
    // operation button and a stay time of 2000.
    EXPECT_EQ(toast->messageType(), 4);
    EXPECT_EQ(toast->iconType(), 5);
    EXPECT_TRUE(toast->autoHide());
    EXPECT_EQ(toast->operationButton(), nullptr); // opType -1
    EXPECT_EQ(toast->stayTime(), 2000);
    EXPECT_EQ(toast->defaultCloseButton(), nullptr);
    // The toast shows rich text, so the page's characters must be escaped, or "<b>" would take
    // effect as markup. The subtitle follows in a span of its own.
    EXPECT_EQ(toast->text(), QStringLiteral("<span>&lt;b&gt;hi&lt;/b&gt;</span><span style='color:#848b81;'>"
                                            "&nbsp;&nbsp;&nbsp;&nbsp;a&amp;b</span>"));
    ASSERT_EQ(box->js("showAiToast", {{"toastText", "two"}, {"messageType", 1}}, r), S_OK);
    EXPECT_EQ(box->toast(), toast);
    EXPECT_EQ(toast->messageType(), 4); // first settings stay
    EXPECT_TRUE(toast->text().startsWith(QStringLiteral("<span>two</span>")));
    EXPECT_EQ(klitewidgets::shownToastCount(), 1); // visible: not shown again
    // The count rises to 2 because the toast has to be shown again; while it was visible, the
    // second call left the count at 1.
    toast->hide();
    ASSERT_EQ(box->js("showAiToast", {{"toastText", "three"}}, r), S_OK);
    EXPECT_EQ(klitewidgets::shownToastCount(), 2);

    // Another document in the window: refused before the text is read.
    host->activate(other.get());
    KJSVariant refused;
    // The empty arguments would give "No toastText". The other message proves that the active
    // document is checked first.
    EXPECT_EQ(box->js("showAiToast", {}, refused), E_FAIL);
    EXPECT_EQ(refused.toJson().toObject().value("message").toString(), QStringLiteral("ActiveDoc match error"));
}

// Follows one click on the operation button: an event for the page, then the end of the toast.
TEST_F(WebBoxTest, RetryButtonSendsTheRetryEventAndClosesTheToast)
{
    QSignalSpy events(box.data(), &IYexAigcBoxController::sigJsApiEvent);
    KJSVariant r;
    // With autoHide off the toast stays until someone closes it, and it has a close button for
    // that.
    ASSERT_EQ(box->js("showAiToast", {{"toastText", "failed"}, {"opType", 2}, {"btnText", "Retry"}, {"autoHide", false}}, r),
              S_OK);
    QPointer<KLiteToastWidget> toast = box->toast();
    ASSERT_TRUE(toast && toast->operationButton());
    EXPECT_EQ(toast->operationButtonType(), 2);
    EXPECT_EQ(toast->operationButton()->text(), QStringLiteral("Retry"));
    ASSERT_NE(toast->defaultCloseButton(), nullptr);
    EXPECT_TRUE(toast->defaultCloseButton()->isVisibleTo(toast));
    toast->operationButton()->click();
    ASSERT_EQ(events.count(), 1);
    // The event name ends with the document id "A", so a page can listen for its own box.
    EXPECT_EQ(events[0][0].toString(), QStringLiteral("yex_aiweb_retry_callbackA"));
    // The toast does not go inside the click handler but later, so the test has to let the event
    // loop run.
    EXPECT_TRUE(kyextest::waitFor([&] { return toast.isNull(); }));
}

// The editor's widgets are found by object name below the active subwindow; the test builds just
// enough of them.
TEST_F(WebBoxTest, OutlineEditorSwitchNeedsItsButton)
{
    kvivaror::control::setListItem(59491, QStringLiteral("isYexAIOutlineEditVisible"), kvivaror::control::valueFromJson(true));
    KxSubWindow *sub = host->window->getMdiArea()->activeSubWindow();
    auto *splitter = new QSplitter(sub);
    splitter->setObjectName(QStringLiteral("Yex_Hori_Splitter"));
    auto *tabs = new QTabWidget;
    tabs->addTab(new QWidget, QStringLiteral("outline"));
    splitter->addWidget(tabs);
    // The splitter and its tabs are there but the switch button is not, so the call must leave the
    // outline page enabled.
    box->switchOutlineEditor(false);
    EXPECT_TRUE(tabs->widget(0)->isEnabled()); // no switch button: nothing changes
    auto *button = new QPushButton(sub);
    button->setObjectName(QStringLiteral("YexAiOutlineEditor_Home_Outline_Switch"));
    box->switchOutlineEditor(false);
    EXPECT_FALSE(tabs->widget(0)->isEnabled());
    box->switchOutlineEditor(true);
    EXPECT_TRUE(tabs->widget(0)->isEnabled());
}

namespace {
// A page that registered the close question of box A.
struct ClosePage
{
    explicit ClosePage(PageBox *box, std::function<void(PageBox *)> answer)
    {
        browser = box->panel->webView()->browserId();
        // The page asks for the bridge before it registers, as a real page must.
        EXPECT_EQ(kjscore::requestObject(QStringLiteral("YexAiPage"), QStringLiteral("YexAiWeb"), ctx()), S_OK);
        // Captures the box and the answer but not this struct, and counts in a static member, so
        // the registered callback does not depend on the life of the ClosePage.
        callback = KJSVariant::fromFunction([box, answer](const KJSArgs &) {
            ++asked;
            if (answer)
                answer(box);
        });
        KJSVariant ret;
        // The document id ties the question to box A; a close of another document would not ask
        // this page.
        const QJsonObject call{{"method", "add"},
                               {"params", QJsonObject{{"eventName", "yex_aiweb_closeFile_callback"}, {"docID", "A"}}}};
        EXPECT_EQ(kjscore::call(ctx(), QStringLiteral("YexAiWeb"), QStringLiteral("dispatchCallback"),
                                {KJSVariant(call), callback}, ret),
                  S_OK);
    }
    JSContextEnv ctx() const { return {browser, 0}; }
    int browser = -1;
    KJSVariant callback;
    // Shared by all pages, so a test that compares it sets it to 0 first.
    static int asked;
};
int ClosePage::asked = 0;

// Sends the user's decision through closeDocument. The timer has the box as its context, so a box
// deleted in the meantime cancels the answer.
void answer(PageBox *box, bool confirmed)
{
    // The page answers later, from the event loop, as a page does.
    QTimer::singleShot(0, box, [box, confirmed] {
        KJSVariant r;
        box->js("closeDocument", {{"isDoubleConfirmed", confirmed}}, r);
    });
}
} // namespace

// The notification returns 1 if the document may close and 0 if it must stay. With a listening
// page that result depends on the page's answer.
TEST_F(WebBoxTest, CloseQuestionWaitsForThePageAnswer)
{
    QSignalSpy destroyed(box.data(), &IYexAigcBoxController::destroy);
    // No page listens yet: the box closes and the document may close.
    EXPECT_EQ(KYexHostControl::fireNotify(doc.get(), kNotifyCloseConfirm), 1);
    EXPECT_EQ(destroyed.count(), 1);

    ClosePage::asked = 0;
    bool confirm = true;
    // The flag is captured by reference, so the same page can say yes in the first round and no in
    // the second.
    ClosePage page(box, [&confirm](PageBox *b) { answer(b, confirm); });
    const int subActivations = host->window->getMdiArea()->activeSubWindow()->activationCount();
    host->window->setOperable(false);
    EXPECT_EQ(KYexHostControl::fireNotify(doc.get(), kNotifyCloseConfirm), 1);
    // One notification asks the page once, however long the wait for the answer is.
    EXPECT_EQ(ClosePage::asked, 1);
    EXPECT_EQ(destroyed.count(), 2);
    // The subwindow of the document is activated while the question is asked, and the child
    // process hears of both windows.
    EXPECT_GT(host->window->getMdiArea()->activeSubWindow()->activationCount(), subActivations);
    EXPECT_EQ(child->brokerCalls(), (QStringList{"notifyVintraSubWindowActivated 1",
                                                 "notifyVintraMainWindowActivated 1 0"}));

    // Not confirmed: the host keeps the document; each exchange starts unanswered.
    confirm = false;
    EXPECT_EQ(KYexHostControl::fireNotify(doc.get(), kNotifyCloseConfirm), 0);
    // The yes from the round before must not carry over; otherwise the document would close
    // against the user's answer.
    EXPECT_FALSE(box->isDoubleConfirmed());
    EXPECT_EQ(destroyed.count(), 2);
}

// An incomplete answer fails and does not end the wait; the next complete one does.
TEST_F(WebBoxTest, CloseDocumentWithoutItsKeyLeavesTheQuestionOpen)
{
    bool answered = false;
    ClosePage page(box, [&answered](PageBox *b) {
        // Two steps of the event loop: the call without its key first, then the full answer. Both
        // run inside the wait that fireNotify starts below.
        QTimer::singleShot(0, b, [b, &answered] {
            KJSVariant r;
            EXPECT_EQ(b->js("closeDocument", {}, r), E_FAIL);
            // Queued from inside the first step, so the wait has another chance to end early
            // before the full answer comes.
            QTimer::singleShot(0, b, [b, &answered] {
                answered = true;
                KJSVariant r2;
                b->js("closeDocument", {{"isDoubleConfirmed", true}}, r2);
            });
        });
    });
    EXPECT_EQ(KYexHostControl::fireNotify(doc.get(), kNotifyCloseConfirm), 1);
    // The flag is set in the second step. It would still be false if the failed call had released
    // the wait.
    EXPECT_TRUE(answered); // the wait lasted until the full answer
}

TEST_F(WebBoxTest, CloseQuestionEndsWhenThePageIsSilentOrTheBoxGoes)
{
    QSignalSpy destroyed(box.data(), &IYexAigcBoxController::destroy);
    // An empty function: the question is counted, but nothing comes back.
    ClosePage page(box, nullptr); // a page that never answers
    // Short enough for the test to sit out the deadline, after which the box closes and the
    // document may go.
    box->setCloseFileTimeout(30);
    EXPECT_EQ(KYexHostControl::fireNotify(doc.get(), kNotifyCloseConfirm), 1); // deadline: the box goes
    EXPECT_EQ(destroyed.count(), 1);

    // The controller deleted while the host waits: the wait ends, nothing is touched.
    box->setCloseFileTimeout(60000);
    int endedByDestructor = 0;
    QObject::connect(box.data(), &IYexAigcBoxController::destroy, [&endedByDestructor] { ++endedByDestructor; });
    PageBox *going = box;
    // Has no context object and runs inside the wait of the notification, which is the moment when
    // the controller must be able to disappear.
    QTimer::singleShot(0, [going] { delete going; });
    EXPECT_EQ(KYexHostControl::fireNotify(doc.get(), kNotifyCloseConfirm), 1); // no filter left answers 1
    EXPECT_TRUE(box.isNull());
    // A counter of its own, since the spy above already holds the signal from the deadline.
    EXPECT_EQ(endedByDestructor, 0); // the destructor does not close the box
}

namespace {
// A box whose feature request waits for the chat session.
class SessionBox : public IYexAigcBoxController
{
public:
    explicit SessionBox(IKDocument *doc) : IYexAigcBoxController(doc) { m_boxType = GeneratePpt; }
    void showBox(const QVariantMap &) override {}
    // Counts how often the base hands over to the feature, which it does once a session exists.
    void prepareInfoParams() override { ++prepared; }
    int prepared = 0;
};
} // namespace

TEST_F(WebBoxTest, EveryControllerInstallsTheTranslation)
{
    // The record belongs to the whole process and already holds earlier installs, so the test
    // looks at the one entry added.
    const int before = vrx::apptranslators::installCalls().size();
    BareBox bare(doc.get());
    const auto calls = vrx::apptranslators::installCalls();
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.last().pluginName, QStringLiteral("kyexnavimo"));
    EXPECT_EQ(calls.last().files, QStringList{QStringLiteral("kyexnavimo")});
}

// Uses a local HTTP server in place of the chat service, first with a good answer and then with an
// error.
TEST_F(WebBoxTest, ChatSessionOpensOnceAndFailureClosesTheBox)
{
    kyextest::ServiceEmulator emu;
    ASSERT_TRUE(emu.isListening());
    // The service address is read from the settings, so it must be in place before the box asks
    // for its session.
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu.baseUrl().toString());
    emu.onJson("POST", "/sdk/get_chat_session", QJsonObject{{"data", QJsonObject{{"chat_sess_id", "C1"}}}, {"msg_finished", true}});
    emu.onJson("POST", "/sdk/close_session", QJsonObject{});

    SessionBox box(doc.get());
    KYexHostControl::clearCalls();
    box.openInfoParams();
    // The second call comes while the first is still waiting. The single request counted below
    // shows that it neither repeats nor queues anything.
    box.openInfoParams(); // pending: nothing more
    EXPECT_TRUE(box.isSessionPending());
    ASSERT_TRUE(kyextest::waitFor([&] { return !box.isSessionPending(); }));
    EXPECT_EQ(emu.requests(QStringLiteral("/sdk/get_chat_session")).size(), 1);
    EXPECT_EQ(box.requestParams().value("session_id").toString(), QStringLiteral("C1"));
    // Without a dock command the position defaults to "toolbar"; a command from the dock sets
    // "zep_pc_rightup" instead.
    EXPECT_EQ(box.requestParams().value("open_position").toString(), QStringLiteral("toolbar"));
    EXPECT_EQ(box.sessionId(), QStringLiteral("C1"));
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKDocumentAssistantState::onSessionStarted")), 1);
    EXPECT_EQ(box.prepared, 0); // the base leaves the first request to the feature
    // The session is now known, so this call goes straight to prepareInfoParams and needs no
    // request.
    box.openInfoParams();
    EXPECT_EQ(box.prepared, 1);

    // Replaces the good answer for the same path; the box above keeps the session it already has.
    emu.onJson("POST", "/sdk/get_chat_session", QJsonObject{{"error_code", 500}, {"error_message", "down"}}, 500);
    SessionBox failing(doc.get());
    QSignalSpy destroyed(&failing, &IYexAigcBoxController::destroy);
    failing.openInfoParams();
    // The failure arrives through the event loop. It closes the box, ends the pending state and
    // leaves the session id empty.
    ASSERT_TRUE(kyextest::waitFor([&] { return destroyed.count() == 1; }));
    EXPECT_FALSE(failing.isSessionPending());
    EXPECT_TRUE(failing.sessionId().isEmpty());
}
