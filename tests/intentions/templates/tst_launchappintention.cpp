// App launch through the host's application centre.
#include "templatetestkit.h"

#include "kyextestutil.h"
#include "mralite/kappcentercontrol.h"
#include "mralite/kxloggerlitecontrol.h"

using namespace templatetest;
namespace appcenter = kappcenter::control;

namespace {
class LaunchTest : public TemplateFixture
{
};
} // namespace

TEST_F(LaunchTest, theDelegatesAnswerDecidesTheBubble)
{
    struct Case
    {
        bool delegate;
        QVariant answer;
        QString text;
        QString status;
    };
    const Case cases[] = {
        {true, true, "Launch success", "finished"},
        {true, false, "Launch failed", "error"},
        {true, QString("true"), "Launch failed", "error"},
        {true, 1, "Launch failed", "error"},
        {false, true, "Launch failed", "error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.toString().toStdString() + (c.delegate ? " delegate" : " none"));
        panel.replies.clear();
        appcenter::reset();
        kxloggerlite::clear();
        appcenter::setDelegatePresent(c.delegate);
        appcenter::setAnswer(c.answer);
        ask("launch_app", "open the timer app");
        ASSERT_EQ(panel.replies.size(), 1);
        EXPECT_EQ(panel.text(0), c.text);
        EXPECT_EQ(panel.status(0), c.status);
        EXPECT_TRUE(bubbleOf(0).value("enable_input").toBool());
        const auto calls = appcenter::recorder().callsOf("invoke");
        EXPECT_EQ(calls.size(), c.delegate ? 1 : 0);
        if (c.delegate) {
            // runAppByCallChain with an empty app id and a context of type 1 and empty maps.
            EXPECT_EQ(calls.first().args, (QVariantList{"runAppByCallChain", QString(), 1, QString(), QVariantMap(),
                                                        QVariantMap(), false}));
        }
        EXPECT_EQ(kxloggerlite::contains("kyexnavimo", "launch app failed, appId "), !c.delegate);
        stop(QVariantMap());
        ASSERT_TRUE(waitForEnd());
    }
}
