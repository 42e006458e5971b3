// Two one-click sessions on two decks at once: a session whose style
// template lookup is slow holds up no other session.
#include "oneclicktestkit.h"

#include "kyextestutil.h"

#include <QJsonDocument>

#include <condition_variable>
#include <mutex>

using namespace gentest;

namespace {

// A reply the emulator holds back until the test lets it go (or a minute passed).
class Gate
{
public:
    // Holds up the calling thread. The predicate makes it return at once if open() ran first, and
    // sends it back to sleep if it wakes while the gate is still shut.
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_open; });
    }
    void open()
    {
        {
            // The flag changes under the mutex, so a waiter cannot check it, find it false and
            // then miss the notification before it sleeps.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        // Notified after the lock is released, so a woken waiter does not run straight into a
        // mutex that is still held.
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

const QString kProposal = QStringLiteral("A slideshow has been generated for you, please see the preview.");

class OneClickSessionsTest : public OneClickFixture
{
protected:
    void SetUp() override
    {
        OneClickFixture::SetUp();
        // Each topic gets a style of its own, and each style a template of its own.
        script([](const kyextest::EmulatorRequest &r, kyextest::EmulatorReply *reply) {
            // The topic in "input" picks the style: "Wind power" holds "Wind" and gets "bold",
            // while "Solar energy" gets "calm". The lookup below reads that tag to tell the two
            // sessions apart.
            if (functionCodeOf(r) != "ppt_generate_fulltext_style")
                return false;
            *reply = answerPart(parametersOf(r).value("input").toString().contains("Wind") ? "bold" : "calm");
            return true;
        });
        // The handler captures copies of the shared pointers, so a call that is still waiting
        // keeps its gate alive even if the fixture goes first.
        auto calm = m_calm;
        auto bold = m_bold;
        svc->on("POST", "/api/easy/v3/stylembs/aiExpSource", [calm, bold](const kyextest::EmulatorRequest &r) {
            // The style tag picks both the gate to wait at and the template to answer with: "bold"
            // gives tid 202 and tdx 22, anything else tid 101 and tdx 11. The test later
            // recognises each session's requests by these numbers.
            const bool isBold = r.json().value("filter").toObject().value("styleTags").toArray().first() == "bold";
            (isBold ? bold : calm)->wait();
            const QJsonObject first{{"tid", isBold ? 202 : 101}, {"tdx", isBold ? 22 : 11}, {"cat", isBold ? "b" : "c"}};
            return kyextest::EmulatorReply::json(QJsonObject{{"data", QJsonObject{{"slides", QJsonArray{first}}}}});
        });
        QString error;
        m_deck = KYexHostControl::openPresentation(
            QJsonObject{{"name", "second.pptx"}, {"folder", "/docs"}, {"slides", QJsonArray{slideJson("Other slide", "Body")}}},
            &error);
        ASSERT_TRUE(m_deck) << error.toStdString();
        // The document's address, written as a decimal number, is the doc_id that ties session
        // "s2" to the second deck.
        const KComPtr<IKDocument> document = KYexHostControl::documentOf(m_deck.get());
        manager->createNavimo("s2", {{"doc_id", QString::number(qint64(reinterpret_cast<quintptr>(document.get())))}},
                              m_panel.callback());
        // The fixture owns the proxy and deletes it in TearDown(). The manager is handed a
        // QPointer, which turns null at that point.
        m_session = new KNavimoClientSessionProxy;
        manager->setSession("s2", QPointer<KNavimoClientSessionProxy>(m_session));
    }
    void TearDown() override
    {
        // Nothing stays held when a test fails half-way.
        m_calm->open();
        // Both gates open before the base class tears down, since a handler still in wait() could
        // otherwise hold it up for as long as a minute.
        m_bold->open();
        OneClickFixture::TearDown();
        // Still null if SetUp() stopped early because the deck did not open; deleting null does
        // nothing.
        delete m_session;
        m_deck.reset();
    }

    // The outline counts as present once a reply bubble asks for a process decision, which is the
    // point where the test may send "generateLayout".
    static bool hasOutline(const Panel &p)
    {
        for (const QVariantMap &reply : p.replies) {
            if (reply.value("reply_bubble").toMap().value("need_process_decision").toBool())
                return true;
        }
        return false;
    }
    static bool hasProposal(const Panel &p)
    {
        for (const QVariantMap &reply : p.replies) {
            if (reply.value("reply_bubble").toMap().value("bubble_data").toMap().value("title").toString().contains(kProposal))
                return true;
        }
        return false;
    }
    // The slide requests that carry the template of the given index.
    int slideRequestsWithTemplate(int tdx) const
    {
        int n = 0;
        for (const auto &r : slideRequests()) {
            const QJsonObject params =
                r.json().value("data").toObject().value("biz_body").toObject().value("biz_params").toObject();
            // A request without a template reads as tdx 0, so it matches neither 11 nor 22.
            n += params.value("style_cattdx").toObject().value("tdx").toInt() == tdx ? 1 : 0;
        }
        return n;
    }
    // Counts lookups that have arrived, answered or not. The test needs this, because it waits for
    // the count to rise while the gates still hold the answers back.
    int lookups() const { return svc->requests("/api/easy/v3/stylembs/aiExpSource").size(); }

    std::shared_ptr<Gate> m_calm = std::make_shared<Gate>();
    std::shared_ptr<Gate> m_bold = std::make_shared<Gate>();
    KComPtr<IKPresentation> m_deck;
    KNavimoClientSessionProxy *m_session = nullptr;
    Panel m_panel;
};

} // namespace

// The gates fix the order: both lookups are pending, then only the first is answered, then the
// second. If one pending lookup blocked the other session, the wait for the first proposal would
// time out.
TEST_F(OneClickSessionsTest, aSlowStyleTemplateLookupHoldsUpNoOtherSession)
{
    ask("ppt_generate_ppt_1_click", "Solar energy");
    manager->handleMessage("s2", {{"function_code", "ppt_generate_ppt_1_click"}, {"msg_content", "Wind power"}, {"bubble_id", "B2"}},
                           m_panel.callback());
    ASSERT_TRUE(kyextest::waitFor([&] { return hasOutline(panel) && hasOutline(m_panel); }));

    // The first session's lookup is under way when the second one's starts.
    bubbleEvent("process_decision", {{"bubble_id", "B1"}, {"action_key", "generateLayout"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return lookups() == 1; }));
    manager->handleBubbleEvent("s2", "process_decision", {{"bubble_id", "B2"}, {"action_key", "generateLayout"}},
                               m_panel.callback());
    ASSERT_TRUE(kyextest::waitFor([&] { return lookups() == 2; }));

    // The first lookup answers; the second stays unanswered.
    m_calm->open();
    ASSERT_TRUE(kyextest::waitFor([&] { return hasProposal(panel); }));
    // Five slide requests carry the first template and none the second, so the second session has
    // not moved past its lookup.
    EXPECT_EQ(slideRequestsWithTemplate(11), 5);
    EXPECT_EQ(slideRequestsWithTemplate(22), 0);
    EXPECT_FALSE(hasProposal(m_panel));

    // The second session then goes on with its own template.
    m_bold->open();
    ASSERT_TRUE(kyextest::waitFor([&] { return hasProposal(m_panel); }));
    EXPECT_EQ(slideRequestsWithTemplate(22), 5);
    // Checked again to show that the second session added its five requests under its own template
    // and none under the first one.
    EXPECT_EQ(slideRequestsWithTemplate(11), 5);
    EXPECT_EQ(lookups(), 2);
    const auto runs = beautifyCalls("execAction");
    ASSERT_EQ(runs.size(), 2);
    // The order of the runs is certain: the first session had shown its proposal before the second
    // gate opened.
    EXPECT_EQ(runs.at(0).params.value("tid").toInt(), 101);
    EXPECT_EQ(runs.at(1).params.value("tid").toInt(), 202);
    // The second deck started with one slide, so the count of 9 shows that the generated slides
    // landed in it and not all in the first deck.
    EXPECT_EQ(KYexHostControl::presentationJson(m_deck.get()).value("slides").toArray().size(), 9);
    EXPECT_EQ(slides(), 9);
}
