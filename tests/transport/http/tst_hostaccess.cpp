// The host application object and the view of the active document window.
#include "transport/http/kxhostaccess.h"

#include "mra/mradocument.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {
class HostAccessTest : public ::testing::Test
{
protected:
    void SetUp() override { KYexHostControl::reset(); }
    void TearDown() override { KYexHostControl::reset(); }
};
} // namespace

TEST_F(HostAccessTest, applicationAndCoreApplication)
{
    EXPECT_EQ(kxApplication(), KxApplication::instance());
    EXPECT_EQ(hostCoreApplication(), KYexHostControl::application());
}

TEST_F(HostAccessTest, activeWindowViewAndItsActiveObject)
{
    KComPtr<IKView> view;
    EXPECT_EQ(queryActiveWindow(nullptr, view.put()), E_FAIL);
    EXPECT_EQ(queryActiveWindow(hostCoreApplication(), view.put()), E_FAIL); // no window yet
    KComPtr<IUnknown> object;
    EXPECT_EQ(queryActiveWindowView(object.put()), E_FAIL);

    const QJsonObject shape{{"text", "t"}};
    const QJsonObject slide{{"shapes", QJsonArray{shape}}};
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonObject{{"slides", QJsonArray{slide}}});
    ASSERT_EQ(queryActiveWindow(hostCoreApplication(), view.put()), S_OK);
    ASSERT_TRUE(view);
    KComPtr<IKHostView> core = KYexHostControl::activeViewOf(p.get());
    KComPtr<IKView> sameView;
    ASSERT_EQ(core->QueryInterface(mra_iidof<IKView>(), sameView.putVoid()), S_OK);
    EXPECT_EQ(view.get(), sameView.get());

    EXPECT_EQ(queryActiveWindowView(object.put()), S_OK);
    EXPECT_TRUE(object);
    KYexHostControl::failCall("IKView::getActiveObject", E_NOTIMPL);
    EXPECT_EQ(queryActiveWindowView(object.put()), E_NOTIMPL); // passed on as it comes
}

TEST_F(HostAccessTest, viewOfTheWindowThatShowsACoreView)
{
    KComPtr<IKView> view;
    EXPECT_EQ(queryDocumentObject(nullptr, view.put()), E_FAIL);
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonObject{});
    KComPtr<IKHostView> core = KYexHostControl::activeViewOf(p.get());
    EXPECT_EQ(queryDocumentObject(core.get(), nullptr), E_FAIL);
    ASSERT_EQ(queryDocumentObject(core.get(), view.put()), S_OK);
    KComPtr<IKView> sameView;
    core->QueryInterface(mra_iidof<IKView>(), sameView.putVoid());
    EXPECT_EQ(view.get(), sameView.get());

    KYexHostControl::closePresentation(p.get());
    EXPECT_EQ(queryDocumentObject(core.get(), view.put()), E_FAIL); // the window left its view
}
