// Shell stand-ins the document context uses: main windows found from their
// widgets, views writing their widget, embedded-document servers, the child
// process's records and the main window's document check; the account
// library's export and the browser view manager.
#include "hoxel/kaxentry.h"
#include "hoxel/kxmainwindow.h"
#include "mra/mradocument.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kcefviewmanagercontrol.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

// The lookup is tried from a nested widget, from the window itself, from null and from a widget
// outside the window; the last two must give null, not some default window.
TEST(ShellContext, mainWindowsAreFoundFromTheirWidgetsAndViews)
{
    // The host state is reached through static calls and would carry over between tests, so it is
    // reset at both ends.
    KYexHostControl::reset();
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonObject{});
    KComPtr<IKDocument> doc = KYexHostControl::documentOf(p.get());
    auto *window = new KxMainWindow;
    KxSubWindow *sub = window->getMdiArea()->addDocument(doc.get());
    EXPECT_EQ(kxApp->findRelativeMainWindowX(sub->view()), window);
    EXPECT_EQ(kxApp->findRelativeMainWindowX(window), window);
    EXPECT_EQ(kxApp->findRelativeMainWindowX(nullptr), nullptr);

    // The document's view writes the widget that shows it.
    KComPtr<IKHostView> view = KYexHostControl::activeViewOf(p.get());
    // The notification answers by writing through arg1, which holds the address of this local
    // pointer. Starting from null shows that the view really wrote it.
    QWidget *widget = nullptr;
    mraNotfiyArg1<QWidget **> notify;
    notify.type = kNotifyViewWidget;
    notify.arg1 = &widget;
    EXPECT_EQ(view->notify(&notify, view.get()), 1);
    EXPECT_EQ(widget, sub->view());

    // A main window still exists at this point, so a null result shows that the lookup follows the
    // widget's own ancestry.
    QWidget orphan;
    EXPECT_EQ(kxApp->findRelativeMainWindowX(&orphan), nullptr);
    // The window is on the heap so that it can go before the reset; a stack object would live
    // until after it.
    delete window;
    KYexHostControl::reset();
}

TEST(ShellContext, childProcessRecordsAndTheDocumentCheck)
{
    // The dock panel message goes to sentMessages(), while the two notify calls go to
    // shellNotices() in call order, hence the sizes 1 and 2.
    KVintraChildProcess child;
    KxMainWindow window;
    EXPECT_TRUE(child.sendOsMariDockPanelMsg(QJsonObject{{"a", 1}}, "yex", &window));
    EXPECT_TRUE(child.notifyGetMxqResult(QJsonObject{{"task_id", "T"}}, nullptr));
    EXPECT_TRUE(child.notifyDocumentModified(QJsonObject{{"n", 2}}, &window));
    ASSERT_EQ(child.sentMessages().size(), 1);
    // Comparing parsed objects keeps spacing in the recorded text from mattering.
    EXPECT_EQ(QJsonDocument::fromJson(child.sentMessages()[0].json).object(), (QJsonObject{{"a", 1}}));
    ASSERT_EQ(child.shellNotices().size(), 2);
    EXPECT_EQ(child.shellNotices()[0].kind, "notifyGetMxqResult");
    // A null window does not make the call fail; the record only notes that there was none.
    EXPECT_FALSE(child.shellNotices()[0].hadMainWindow);
    EXPECT_EQ(child.shellNotices()[1].mainWindow.data(), &window);

    // Starting at -1 shows that a check that returns false still writes its state, here 0.
    int state = -1;
    EXPECT_FALSE(window.checkDocument(nullptr, &state));
    EXPECT_EQ(state, 0);
    window.setDocumentCheck(true, 4);
    EXPECT_TRUE(window.checkDocument(nullptr, &state));
    EXPECT_EQ(state, 4);
    // The refused check counts as well as the accepted one.
    EXPECT_EQ(window.documentCheckCount(), 2);
    ASSERT_TRUE(window.nativeWindow());
    EXPECT_EQ(window.nativeWindow()->handle(), window.windowIdentity());
    window.setNativeHandle(0);
    EXPECT_EQ(window.nativeWindow(), nullptr);
}

TEST(ShellContext, embeddedDocumentServers)
{
    // No object lives at this address. The pointer serves purely as a lookup key, so code that
    // followed it would crash here.
    auto *doc = reinterpret_cast<IKDocument *>(quintptr(0x1000));
    EXPECT_EQ(KAxEntry::getServerFromCoreDoc(doc), nullptr);
    KAxEntry::setServer(doc, true, true);
    ASSERT_TRUE(KAxEntry::getServerFromCoreDoc(doc));
    EXPECT_TRUE(KAxEntry::getServerFromCoreDoc(doc)->isOleDoc());
    // Passing false removes the entry, so the made-up key does not stay behind.
    KAxEntry::setServer(doc, false);
    EXPECT_EQ(KAxEntry::getServerFromCoreDoc(doc), nullptr);
}

TEST(ShellContext, accountLibraryExportGivesTheSignedInAccount)
{
    IKAccountInterface *accounts = nullptr;
    ASSERT_TRUE(GetAccountInterface(&accounts));
    EXPECT_EQ(accounts->getCurrentAccount(), nullptr); // signed out
    KAccountRecord record;
    record.userId = "u7";
    record.loginState = 1;
    kaccountsdk::control::setRecord(record);
    // The interface pointer was fetched before the record was set, yet it reports the new account,
    // so callers need not fetch it again after a sign-in.
    ASSERT_TRUE(accounts->getCurrentAccount());
    EXPECT_EQ(accounts->getCurrentAccount()->id(), "u7");
    kaccountsdk::control::setAccountInterfaceAvailable(false);
    EXPECT_FALSE(GetAccountInterface(&accounts));
    EXPECT_FALSE(GetAccountInterface(nullptr));
}

TEST(ShellContext, browserViewManager)
{
    ASSERT_TRUE(kxApp->getWebviewManager());
    QString id;
    int state = 0;
    // With no view id set the call returns false and leaves the id empty.
    EXPECT_FALSE(kxApp->getWebviewManager()->isNavimoWebviewInited("1", "2", {}, id, &state));
    EXPECT_TRUE(id.isEmpty());
    kcefviewmanager::control::setWebviewId("wv");
    EXPECT_TRUE(kxApp->getWebviewManager()->isNavimoWebviewInited("1", "2", {}, id, &state));
    EXPECT_EQ(id, "wv");
    EXPECT_EQ(state, 1);
    EXPECT_EQ(kxApp->webviewApplicationId(), 1u);
    // An unavailable manager shows up as null, so callers have to test the pointer before using
    // it.
    kcefviewmanager::control::setAvailable(false);
    EXPECT_EQ(kxApp->getWebviewManager(), nullptr);
}
