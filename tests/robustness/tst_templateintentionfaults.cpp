// The template intentions' requests to the assistant session service under
// faults. The recommendation request ends once with an error bubble that
// gives the input back. The theme change ends once with an error bubble and
// the deck untouched, and once it is closed the next change proposes its
// theme. After a failed or stopped recommendation the next one is served. A request stopped while its reply is held back stays stopped when
// the reply comes, also when a new request is out meanwhile.
#include "../intentions/templates/recommendtestkit.h"
#include "../intentions/templates/templatetestkit.h"
#include "faulttable.h"
#include "kyextestutil.h"

#include "intentions/templates/recommend/krecommendintention.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "vrx/ksettings.h"

using namespace kyextest::faults;
using rectest::Recorder;

namespace {
constexpr int kTimeoutMs = 2000;
const QString kPath = QStringLiteral("/sdk/send_completion_msg");

// The fault on the session service's completion requests, with the SDK's own
// time-out of a call shortened while it lives.
struct CompletionFault
{
    CompletionFault(kyextest::ServiceEmulator &emu, Fault fault, RequestTest which = toPath(kPath))
    {
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kTimeoutKey), kTimeoutMs);
        on = injectFault(emu, which, fault, elsewhere, kTimeoutMs);
    }
    ~CompletionFault() { vrx::KPluginsSettings().remove(QLatin1String(knavimosdk::control::kTimeoutKey)); }
    void off() { *on = false; }

    Elsewhere elsewhere;
    std::shared_ptr<std::atomic<bool>> on;
};

class RecommendFaults : public rectest::RecommendFixture, public ::testing::WithParamInterface<FaultCase>
{
protected:
    void SetUp() override
    {
        RecommendFixture::SetUp();
        fault = std::make_unique<CompletionFault>(*emu, GetParam().fault, firstOnly(*emu, toPath(kPath)));
    }
    void TearDown() override
    {
        RecommendFixture::TearDown();
        EXPECT_EQ(fault->elsewhere.requestCount(), 0) << "a redirect is never followed";
        fault.reset();
    }
    int errorCount() const
    {
        int n = 0;
        for (const QVariantMap &m : panel.maps)
            n += Recorder::status(m) == QLatin1String("error");
        return n;
    }
    // A new request in another bubble shows its page.
    void nextRequestIsServed()
    {
        const int graphicsBefore = graphicCount();
        manager->handleMessage(QStringLiteral("s1"), {{"function_code", rectest::kIcon.code}, {"bubble_id", "B2"}},
                               panel.callback());
        ASSERT_TRUE(kyextest::waitFor([&] { return graphicCount() > graphicsBefore; }))
            << Recorder::text(panel.last()).toStdString();
        EXPECT_EQ(emu->requests(kPath).size(), 2);
        EXPECT_EQ(panel.last().value("reply_bubble").toMap().value("bubble_id").toString(), "B2");
    }
    int graphicCount() const
    {
        int n = 0;
        for (const QVariantMap &m : panel.maps)
            n += Recorder::graphic(m).contains(QStringLiteral("images"));
        return n;
    }

    std::unique_ptr<CompletionFault> fault;
};

TEST_P(RecommendFaults, TheRequestFailsOnceWithAnErrorBubbleAndTheNextIsServed)
{
    if (GetParam().fault == Fault::ForeignRequest) {
        ask(rectest::kIcon);
        ASSERT_TRUE(emu->waitForRequests(kPath, 1));
        stop();
        ASSERT_TRUE(kyextest::waitFor([&] { return panel.find("stopped task.") >= 0; }));
        // The stopped request's reply, coming later, adds nothing.
        const int shown = panel.maps.size();
        EXPECT_TRUE(kyextest::waitUntilIdle()); // the held reply comes meanwhile
        EXPECT_EQ(panel.maps.size(), shown);
        EXPECT_EQ(panel.lastGraphic(), -1);
        EXPECT_EQ(errorCount(), 0);
        nextRequestIsServed();
        return;
    }

    ask(rectest::kIcon);
    ASSERT_TRUE(kyextest::waitFor([&] { return errorCount() > 0; })) << GetParam().name;
    const QVariantMap shown = panel.maps.value(panel.maps.size() - 1);
    EXPECT_TRUE(QStringList({"server error, please retry", "network error, please retry"}).contains(Recorder::text(shown)))
        << Recorder::text(shown).toStdString();
    EXPECT_TRUE(shown.value("reply_bubble").toMap().value("enable_input").toBool());
    EXPECT_EQ(panel.lastGraphic(), -1);
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->requestPhase(), 2);
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(errorCount(), 1);
    nextRequestIsServed();
}

INSTANTIATE_TEST_SUITE_P(Faults, RecommendFaults, ::testing::ValuesIn(allFaults()), caseName);

class ChangeThemeFaults : public templatetest::TemplateFixture, public ::testing::WithParamInterface<FaultCase>
{
protected:
    void SetUp() override
    {
        TemplateFixture::SetUp();
        fault = std::make_unique<CompletionFault>(*emu, GetParam().fault);
        before = KYexHostControl::presentationJson(presentation.get());
        undoBefore = undoStack();
    }
    void TearDown() override
    {
        TemplateFixture::TearDown();
        EXPECT_EQ(fault->elsewhere.requestCount(), 0) << "a redirect is never followed";
        fault.reset();
    }
    int errorCount() const
    {
        int n = 0;
        for (int i = 0; i < panel.replies.size(); ++i)
            n += panel.status(i) == QLatin1String("error");
        return n;
    }
    bool deckAsBefore() const
    {
        return KYexHostControl::presentationJson(presentation.get()) == before && undoStack() == undoBefore;
    }
    // The next change proposes its theme; discarded, the deck is as it was.
    void nextChangeIsServed()
    {
        ask("ppt_change_theme", "a green theme please");
        ASSERT_TRUE(waitForTemplate("graphic")) << panel.texts().join(" | ").toStdString();
        EXPECT_EQ(beautifyCalls("execAction").size(), 1);
        bubbleEvent("decision", {{"decision_code", "negative"}, {"bubble_id", "B1"}});
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(KYexHostControl::presentationJson(presentation.get()), before);
    }

    std::unique_ptr<CompletionFault> fault;
    QJsonObject before;
    QStringList undoBefore;
};

TEST_P(ChangeThemeFaults, TheChangeFailsOnceWithTheDeckUntouchedAndTheNextIsServed)
{
    ask("ppt_change_theme", "a green theme please");
    if (GetParam().fault == Fault::ForeignRequest) {
        ASSERT_TRUE(emu->waitForRequests(kPath, 2));
        stop({{"bubble_id", "B1"}});
        ASSERT_TRUE(waitForEnd());
        fault->off();
        panel.replies.clear();
        kyexbeautify::control::clearCalls();
        nextChangeIsServed();
        const int shown = panel.replies.size();
        EXPECT_TRUE(kyextest::waitUntilIdle()); // the held replies come meanwhile
        EXPECT_EQ(panel.replies.size(), shown) << panel.texts().join(" | ").toStdString();
        EXPECT_EQ(beautifyCalls("execAction").size(), 1);
        return;
    }
    ASSERT_TRUE(kyextest::waitFor([&] { return errorCount() > 0; })) << panel.texts().join(" | ").toStdString();
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(errorCount(), 1) << panel.texts().join(" | ").toStdString();
    EXPECT_TRUE(beautifyCalls("execAction").isEmpty());
    EXPECT_TRUE(deckAsBefore());

    // Closed by the panel, the failed change ends; the next one is served.
    stop({{"bubble_id", "B1"}});
    ASSERT_TRUE(waitForEnd());
    fault->off();
    panel.replies.clear();
    nextChangeIsServed();
}

INSTANTIATE_TEST_SUITE_P(Faults, ChangeThemeFaults, ::testing::ValuesIn(allFaults()), caseName);
} // namespace
