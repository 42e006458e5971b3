// The streamed rewrite under faults: a faulty reply ends the run once with
// the box's error text, the box leaves "generating", the selected text on the
// slide stays as it was, and the next rewrite is served. A rewrite stopped
// while its reply is held back ignores that reply when it comes.
#include "../text2text/text2texttestenv.h"
#include "faulttable.h"

#include "knavimosdk/knavimosdkcontrol.h"

using namespace kyextest::faults;

namespace {
constexpr int kTimeoutMs = 2000;
const QString kBody = QStringLiteral("Our team shipped the release on time.");

bool isCompose(const kyextest::EmulatorRequest &request)
{
    return request.path == QLatin1String("/sdk/__request__")
        && request.json().value("ext").toObject().value("api_path").toString()
        == QLatin1String("/office/v5/ai/aigc/completions/compose");
}

class Text2TextFaults : public t2ttest::Text2TextFixture, public ::testing::WithParamInterface<FaultCase>
{
protected:
    void SetUp() override
    {
        Text2TextFixture::SetUp();
        // The SDK's own time-out of a call; the box's reply wait is longer.
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kTimeoutKey), kTimeoutMs);
        RequestTest which = isCompose;
        faulty = injectFault(emu(), which, GetParam().fault, elsewhere, kTimeoutMs);
        openDeck(kBody);
    }
    void TearDown() override
    {
        emu().setReplyFilter({});
        vrx::KPluginsSettings().remove(QLatin1String(knavimosdk::control::kTimeoutKey));
        Text2TextFixture::TearDown();
        EXPECT_EQ(elsewhere.requestCount(), 0) << "a redirect is never followed";
    }
    bool idle() const { return box && box->currentRequestId().isEmpty() && !box->isReplyTimerActive(); }
    QString rewriteOf(const QString &instruction) const
    {
        return QStringLiteral("Rewritten (%1): %2").arg(instruction, kBody);
    }

    Elsewhere elsewhere;
    std::shared_ptr<std::atomic<bool>> faulty;
};

TEST_P(Text2TextFaults, TheRewriteFailsOnceAndTheNextIsServed)
{
    if (GetParam().fault == Fault::ForeignRequest) {
        // Typed in the box, so that a stop goes back to its input.
        open({{"function_code", "yex_normal"}});
        box->onStartGenerate(QStringLiteral("Shorter"), QStringLiteral("yex_normal"));
        ASSERT_TRUE(kyextest::waitFor([&] { return composeBodies().size() == 1 && box && !box->currentRequestId().isEmpty(); }));
        // Stopped while the reply is held back, then asked again: only the
        // new request's reply counts.
        box->onDlgStopGenerate();
        ASSERT_EQ(box->currentPage(), 0);
        box->onStartGenerate(QStringLiteral("Make it formal"), QStringLiteral("yex_normal"));
        ASSERT_TRUE(kyextest::waitFor([&] { return composeBodies().size() == 2 && idle() && !box->resultText().isEmpty(); }));
        EXPECT_EQ(box->resultText(), rewriteOf(QStringLiteral("Make it formal")));
        EXPECT_TRUE(kyextest::waitUntilIdle()); // the held reply comes meanwhile
        ASSERT_TRUE(box);
        EXPECT_EQ(box->resultText(), rewriteOf(QStringLiteral("Make it formal")));
        EXPECT_EQ(box->contentWidget()->historyCount(), 1);
        EXPECT_EQ(klitewidgets::shownToastCount(), 0);
        EXPECT_EQ(textOf(3), kBody);
        return;
    }

    open({{"function_code", "yex_normal"}, {"send", true}, {"item_content", "Shorter"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return !toastText().isEmpty(); })) << GetParam().name;
    const QStringList errorTexts{QStringLiteral("Service is abnormal, please try again later"),
                                 QStringLiteral("Network error.Please try again later")};
    EXPECT_TRUE(errorTexts.contains(toastText())) << toastText().toStdString();
    ASSERT_TRUE(box);
    EXPECT_TRUE(idle());
    EXPECT_EQ(box->usageParams().value("result").toString(), "fail");
    ASSERT_TRUE(box->generatingDlg());
    EXPECT_FALSE(box->generatingDlg()->isGenerating());
    EXPECT_EQ(destroyed->count(), 0);
    EXPECT_EQ(textOf(3), kBody);
    // Nothing more comes of the failed request (a cut stream is not answered
    // a second time when the connection ends).
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(klitewidgets::shownToastCount(), 1);

    // The next rewrite.
    *faulty = false;
    klitewidgets::clearToasts();
    box->onAdjustContent({{"function_code", "yex_generate_text_polishing"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return composeBodies().size() == 2 && idle() && !box->resultText().isEmpty(); }));
    // (nothing was answered before: the polished text is empty)
    EXPECT_EQ(box->resultText(), QStringLiteral("Nothing to polish yet.")) << box->resultText().toStdString();
    EXPECT_EQ(klitewidgets::shownToastCount(), 0);
    EXPECT_EQ(box->usageParams().value("result").toString(), "success");
    EXPECT_EQ(textOf(3), kBody);
}

INSTANTIATE_TEST_SUITE_P(Faults, Text2TextFaults, ::testing::ValuesIn(allFaults()), caseName);

// A rewrite whose stream is dropped after some of the answer was typed: the
// pieces come slowly, so that typing has begun when the drop comes.
class DroppedAnswer : public t2ttest::Text2TextFixture
{
protected:
    void SetUp() override
    {
        Text2TextFixture::SetUp();
        auto on = dropping;
        emu().setReplyFilter([on](const kyextest::EmulatorRequest &request, const kyextest::EmulatorReply &reply) {
            if (!*on || !isCompose(request) || !reply.streamed || reply.events.size() < 3)
                return reply;
            kyextest::EmulatorReply slow = reply;
            slow.eventDelayMs = 250;
            return slow.droppedInEvent(slow.events.size() - 1);
        });
        openDeck(kBody);
    }
    void TearDown() override
    {
        emu().setReplyFilter({});
        Text2TextFixture::TearDown();
    }
    bool idle() const { return box && box->currentRequestId().isEmpty() && !box->isReplyTimerActive(); }
    std::shared_ptr<std::atomic<bool>> dropping = std::make_shared<std::atomic<bool>>(true);
};

TEST_F(DroppedAnswer, NoneOfItsTypedTextStaysAsAResult)
{
    open({{"function_code", "yex_normal"}, {"send", true}, {"item_content", "Shorter"}});
    ASSERT_TRUE(kyextest::waitFor([&] {
        return box && box->generatingDlg() && !box->generatingDlg()->resultPlainText().isEmpty();
    })) << "the first pieces are typed while the stream goes on";
    ASSERT_TRUE(kyextest::waitFor([&] { return !toastText().isEmpty(); }));
    const QStringList errorTexts{QStringLiteral("Service is abnormal, please try again later"),
                                 QStringLiteral("Network error.Please try again later")};
    EXPECT_TRUE(errorTexts.contains(toastText())) << toastText().toStdString();
    ASSERT_TRUE(box);
    EXPECT_TRUE(kyextest::waitFor([&] { return idle(); }));
    EXPECT_FALSE(box->generatingDlg()->isGenerating());
    EXPECT_EQ(box->generatingDlg()->resultPlainText().toStdString(), "");
    EXPECT_EQ(box->resultText().toStdString(), "");
    for (const QString &version : box->contentWidget()->historyTexts())
        EXPECT_EQ(version.toStdString(), "") << "a version of the answers";
    EXPECT_EQ(textOf(3), kBody);

    // The next request starts from no answer at all.
    *dropping = false;
    klitewidgets::clearToasts();
    box->onAdjustContent({{"function_code", "yex_generate_text_polishing"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return composeBodies().size() == 2 && idle() && !box->resultText().isEmpty(); }));
    EXPECT_EQ(composeBodies().at(1).value("system_prompt").toObject().value("attrs").toObject()
                  .value("prompt_replace").toObject().value("text").toString().toStdString(),
              "");
    EXPECT_EQ(box->resultText().toStdString(), "Nothing to polish yet.");
}
} // namespace
