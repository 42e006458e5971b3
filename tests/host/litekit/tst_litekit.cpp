// The stand-ins of the lite UI kit, the script bridge and the shell: event
// hub delivery, the extension registry's groups, toasts that hide
// themselves, popups, main windows and the URL check.
#include "hoxel/kcommand.h"
#include "hoxel/kmenubutton.h"
#include "hoxel/kmenubuttoncontrol.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kapplication.h"
#include "mralite/kjcextendjsobj.h"
#include "mralite/kjsapiutil.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/klitemenu.h"
#include "mralite/klitemenucontrol.h"
#include "mralite/klitescrollbar.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "vrx/kprocess.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <memory>
#include <QTimer>

using kjscore::Recorder;

// Listeners are kept per event name, context (browser id and frame id) and function. After the
// adds, a listens in frames 0 and 2 of browser 1, and b in frame 0 of browser 2. A value that is
// no function is refused and adds nothing, which the counts below rely on.
TEST(LiteKitJs, HubDeliversByContextAndRemovesByIdentity)
{
    KJSEventHub hub;
    Recorder a, b;
    // The callbacks are taken once and kept, so that the second add passes the very same function
    // and is seen as a duplicate.
    const KJSVariant ca = a.callback(), cb = b.callback();
    KJSVariant ex;
    const JSContextEnv pageA{1, 0}, pageAFrame{1, 2}, pageB{2, 0};
    EXPECT_EQ(hub.addListener("e", pageA, ca, ex), S_OK);
    EXPECT_EQ(hub.addListener("e", pageA, ca, ex), S_FALSE); // once per context and function
    EXPECT_EQ(hub.addListener("e", pageAFrame, ca, ex), S_OK);
    EXPECT_EQ(hub.addListener("e", pageB, cb, ex), S_OK);
    EXPECT_EQ(hub.addListener("e", pageB, KJSVariant(QJsonValue(1)), ex), E_INVALIDARG);

    hub.fire("e", pageB, {KJSVariant(QJsonValue("x"))});
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(b.count(), 1);
    // Frame id -1 matches any frame of the browser, so one fire calls a twice, once for frame 0
    // and once for frame 2, while b stays at 1.
    hub.fire("e", JSContextEnv{1, -1}, {}); // every frame of browser 1
    EXPECT_EQ(a.count(), 2);
    hub.fire("e", JSContextEnv::allPages(), {});
    EXPECT_EQ(a.count(), 4);
    EXPECT_EQ(b.count(), 2);

    EXPECT_EQ(hub.removeListener("e", pageB, a.callback(), ex), S_FALSE); // another function object
    EXPECT_EQ(hub.removeListener("e", pageA, KJSVariant(), ex), S_OK);     // undefined: all of the context
    // Three listeners were registered; clearing pageA takes one, leaving those of pageAFrame and
    // pageB. Clearing a context does not reach other frames of the same browser.
    EXPECT_EQ(hub.listenerCount("e"), 2);
    EXPECT_EQ(hub.allEvents(), QStringList{"e"});
}

namespace {
// A small extension object with one member of its own, and a counter that shows how often it was
// bound to a page.
class KTestJsObj : public KJCExtendJsEventObj<KTestJsObj>
{
public:
    int created = 0;
    HRESULT registerMembers() override
    {
        // The member ignores its arguments and answers through ret; the HRESULT only tells that
        // the call was handled.
        defineMember("hello", {}, [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &, KJSVariant &ret, KJSVariant &) {
            KJSApiUtil::setRetVal(ret, true, QString(), QStringLiteral("world"));
            return HRESULT(S_OK);
        });
        // The base's registration must still run, since overriding this method replaces it.
        return KJCExtendJsObj_EventBase::registerMembers();
    }
    void onCreated() override { ++created; }
};
} // namespace

// The factory lambda runs when a page asks for the object by name; it binds the one obj to that
// page's context, after which calls are found by context, object name and member name.
TEST(LiteKitJs, RegistryOffersObjectsToTheirGroupAndPagesCallMembers)
{
    // The factory captures this plain pointer, so the object has to live until the last request
    // and call; the test gives up its own reference at the end.
    auto *obj = new KTestJsObj;
    KZepExtentionAPIMgr::getInstance()->registerExtentionObject(
        "TestObj", [obj](void *a1, void *a2) { return mralite::GetMRAJSCore()->bindObject(obj, a1, a2); },
        mralite::getDefaultBrowsersGroup("G1"));
    // A page of another group is refused before the object is bound: created is 1 after both
    // requests, not 2.
    EXPECT_EQ(kjscore::requestObject("G2", "TestObj", {7, 0}), E_NOINTERFACE);
    ASSERT_EQ(kjscore::requestObject("G1", "TestObj", {7, 0}), S_OK);
    EXPECT_EQ(obj->created, 1);
    KJSVariant ret;
    ASSERT_EQ(kjscore::call({7, 0}, "TestObj", "hello", {}, ret), S_OK);
    EXPECT_EQ(kjscore::retData(ret).toString(), QStringLiteral("world"));
    EXPECT_EQ(kjscore::call({7, 0}, "TestObj", "nope", {}, ret), E_NOTIMPL);
    // The generic event members of the template.
    Recorder r;
    kjscore::call({7, 0}, "TestObj", "addEventListener", {KJSVariant(QJsonValue("ev")), r.callback()}, ret);
    // The listener's first argument is the third one given here, 5, not the flag before it.
    kjscore::call({7, 0}, "TestObj", "dispatchEvent", {KJSVariant(QJsonValue("ev")), KJSVariant(QJsonValue(true)),
                                                      KJSVariant(QJsonValue(5))}, ret);
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.calls->at(0).at(0).toJson().toInt(), 5);
    // This switch is shared by the whole process, so it is turned on again at once; otherwise
    // later users of the core would get a null pointer.
    kjscore::setCoreAvailable(false);
    EXPECT_EQ(mralite::GetMRAJSCore(), nullptr);
    kjscore::setCoreAvailable(true);
    obj->Release();
}

TEST(LiteKitJs, AGroupsPagesAreOfferedItsObjectsAndThoseWithoutGroup)
{
    // Only names are listed here and no object is requested, so a factory that fails is enough.
    const auto none = [](void *, void *) { return E_FAIL; };
    auto *apis = KZepExtentionAPIMgr::getInstance();
    apis->registerExtentionObject("NamesA", none, mralite::getDefaultBrowsersGroup("NamesG1"));
    apis->registerExtentionObject("NamesAll", none, nullptr);
    apis->registerExtentionObject("NamesB", none, mralite::getDefaultBrowsersGroup("NamesG2"));
    // Registering the same name for the same group again must not list it twice.
    apis->registerExtentionObject("NamesA", none, mralite::getDefaultBrowsersGroup("NamesG1"));
    // The registry outlives each test, so the filter keeps just the names made here. An object
    // registered with a null group shows up in each list.
    EXPECT_EQ(kjscore::objectNames("NamesG1").filter("Names"), (QStringList{"NamesA", "NamesAll"}));
    EXPECT_EQ(kjscore::objectNames("NamesG2").filter("Names"), (QStringList{"NamesAll", "NamesB"}));
    EXPECT_EQ(kjscore::objectNames("Elsewhere").filter("Names"), QStringList{"NamesAll"});
    // Asking twice for one group name gives the same group, so registrations made at different
    // places meet.
    EXPECT_EQ(mralite::getDefaultBrowsersGroup("NamesG1"), mralite::getDefaultBrowsersGroup("NamesG1"));
}

// With no backend, loadUrl still leaves its address with the script core, under the view's browser
// id and frame 0.
TEST(LiteKitJs, WithoutTheEngineAViewRecordsTheAddressItLoads)
{
    KCefViewWidget view(nullptr, QStringLiteral("G1"));
    EXPECT_EQ(view.backend(), nullptr);
    view.loadUrl(QStringLiteral("https://pages.example/index.html"));
    EXPECT_EQ(mralite::GetMRAJSCore()->frameUrl({view.browserId(), 0}), QStringLiteral("https://pages.example/index.html"));
}

TEST(LiteKitWidgets, ToastHidesItselfAfterItsTimes)
{
    QWidget anchor;
    anchor.resize(300, 100);
    // The toast deletes itself on close, so it must come from the heap; the QPointer turns null
    // when that happens and never dangles.
    QPointer<KLiteToastWidget> toast = new KLiteToastWidget;
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setText("hi");
    toast->setShowUpTime(10);
    toast->setStayTime(20);
    toast->setFadeOutTime(10);
    toast->setAutoHide(true);
    toast->showAt(&anchor);
    EXPECT_EQ(klitewidgets::shownToastCount(), 1);
    EXPECT_TRUE(toast->isVisible());
    // Waits for the deletion, not only for the hiding. The three times add up to 40 ms; 15000 is
    // just the upper limit for a slow machine.
    EXPECT_TRUE(kyextest::waitFor([&] { return toast.isNull(); }, 15000));
}

TEST(LiteKitWidgets, AStayingToastOutlivesItsTimesAndRecordsItsAnchor)
{
    QWidget anchor;
    anchor.resize(300, 100);
    // The switch holds for all toasts in the process, so it is set back at the end of the test.
    klitewidgets::setToastsStayVisible(true);
    KLiteToastWidget toast(nullptr, Qt::Tool);
    toast.setShowUpDuration(1);
    toast.setShowStayDuration(1);
    toast.setShowOffDuration(1);
    toast.setAutoHide(true);
    toast.setDefaultText("kept");
    toast.show(&anchor, Qt::AlignTop);
    // Here the wait is expected to run out: the toast's times total 3 ms, yet it is still visible
    // after 300 ms.
    EXPECT_FALSE(kyextest::waitFor([&] { return !toast.isVisible(); }, 300));
    EXPECT_EQ(toast.shownAnchor(), &anchor);
    EXPECT_EQ(toast.shownAlignment(), Qt::AlignTop);
    EXPECT_EQ(toast.shownText(), "kept");
    // The Duration setters and the Time getters work on the same values: 1 + 1 + 1 = 3.
    EXPECT_EQ(toast.showUpTime() + toast.stayTime() + toast.fadeOutTime(), 3);
    klitewidgets::setToastsStayVisible(false);
}

TEST(LiteKitShell, MainWindowsAreListedOldestFirstWhileTheyLive)
{
    // Windows may already exist when the test starts, so counts and positions are taken relative
    // to this number.
    const int before = KApplication::getMainWindows().size();
    auto first = std::make_unique<KxMainWindow>();
    KMainWindow second;
    ASSERT_EQ(KApplication::getMainWindows().size(), before + 2);
    EXPECT_EQ(KApplication::getMainWindows().at(before), first.get());
    EXPECT_EQ(KApplication::getMainWindows().at(before + 1), &second);
    // Destroying a window takes it off the list by itself, so a pointer from the list is good only
    // while its window lives.
    first.reset();
    EXPECT_EQ(KApplication::getMainWindows().size(), before + 1);

    KxMainWindow window;
    ASSERT_TRUE(window.taskpaneContainer());
    EXPECT_TRUE(window.taskpaneContainer()->titleWidget());
    // Callers must be ready for a null container, even on a window that had one a moment ago.
    window.setTaskpaneAvailable(false);
    EXPECT_EQ(window.taskpaneContainer(), nullptr);
}

TEST(LiteKitShell, PopupRunsUntilItHidesAndWindowsFollowTheirDocuments)
{
    KPopupWidget popup;
    // exec does not return while the popup is shown, so the script that hides it has to be in
    // place before the call.
    kmenubutton::setPopupScript([](KPopupWidget *p) { p->hide(); });
    popup.exec(QPoint(10, 20));
    EXPECT_EQ(kmenubutton::lastExecPos(), QPoint(10, 20));
    kmenubutton::setPopupScript(nullptr);

    KxMainWindow window;
    EXPECT_EQ(window.getActiveCoreView(), nullptr);
    KxTaskPaneContainer *pane = window.taskpaneContainer();
    window.show();
    KCommand cmd;
    pane->showItem(&cmd);
    // A shown pane reports 2 and a hidden one 0, so comparing the result with 1 or true would
    // fail.
    EXPECT_EQ(pane->GetVisible(), 2);
    EXPECT_EQ(pane->activeItem()->command(), &cmd);
    pane->hidePane();
    EXPECT_EQ(pane->GetVisible(), 0);

    EXPECT_TRUE(KProcess::checkUrl("https://a.example.test"));
    // Refusal goes by the start of the address: the same URL passed one line earlier and now
    // begins with a refused prefix.
    kprocess::control::refuseUrlPrefix("https://a.");
    EXPECT_FALSE(KProcess::checkUrl("https://a.example.test"));
    EXPECT_FALSE(KProcess::checkUrl(QString()));
}

TEST(LiteKitWidgets, MenuRunsItsShowScriptInsideExec)
{
    KLiteMenu menu(nullptr, 2);
    EXPECT_EQ(menu.dropShadowType(), 2);
    QAction *second = nullptr;
    menu.addAction(QStringLiteral("one"));
    second = menu.addAction(QStringLiteral("two"));
    // The script runs while exec is blocking. It triggers the entry first and closes the menu
    // afterwards, which lets exec return.
    klitemenu::setShowScript([second](KLiteMenu *shown) { second->trigger(); shown->close(); });
    // With the menu as its context, the timer is dropped if the menu is destroyed before it fires.
    QTimer::singleShot(15000, &menu, [&menu] { menu.close(); }); // deadline
    QAction *chosen = nullptr;
    QObject::connect(&menu, &QMenu::triggered, [&chosen](QAction *a) { chosen = a; });
    menu.exec(QPoint(10, 10));
    EXPECT_EQ(chosen, second);
    ASSERT_EQ(klitemenu::shownMenus().size(), 1);
    EXPECT_EQ(klitemenu::shownMenus().first(), &menu);
}

TEST(LiteKitWidgets, ScrollBarThicknessButtonsAndSlider)
{
    KLiteScrollBar bar(Qt::Vertical);
    // Without the line buttons and margins the slider has the full 100 pixels of the bar to move
    // in, which the numbers below assume.
    bar.setAddLineButtonVisible(false);
    bar.setSubLineButtonVisible(false);
    bar.setThickness(6);
    bar.setSliderContentsMargins(0, 0, 0, 0);
    EXPECT_EQ(bar.sizeHint().width(), 6);
    bar.resize(6, 100);
    bar.setRange(0, 100);
    bar.setPageStep(100);
    // The content is the range plus one page, 100 + 100 = 200, so a page of 100 covers half of the
    // 100 pixels.
    EXPECT_EQ(bar.sliderRect(), QRect(0, 0, 6, 50)); // page is half the content
    bar.setValue(100);
    // At the maximum the 50 pixel slider fills rows 50 to 99; QRect::bottom() is the last row
    // inside the rectangle.
    EXPECT_EQ(bar.sliderRect().bottom(), 99);
    bar.setRange(0, 0);
    EXPECT_TRUE(bar.sliderRect().isEmpty());
}
