// Picture generation under faults of the image service: a faulty create or
// query reply ends the generation once with the page's failure and the
// toast's text, the deck stays as it was, and the next generation in the same
// bubble is served; a late reply of a replaced generation changes nothing.
#include "../intentions/pictures/picturetestkit.h"

#include "faulttable.h"
#include "kyextestutil.h"

#include "knavimosdk/knavimosdkcontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

using namespace kyextest::faults;
using namespace pictest;

namespace {
constexpr int kTimeoutMs = 400;
// The replaced generation's reply is held back this long; it must come,
// not time out.
constexpr int kHeldMs = 4000;
constexpr int kHeldTimeoutMs = 2 * kHeldMs;
const QString kServiceFailed = QStringLiteral("Service exception, please check the network and try again");

struct PictureCall
{
    const char *name;
    const char *apiPath;
};
const PictureCall kCalls[] = {
    {"create", "/api/v2/images/generate/create"},
    {"query", "/api/v2/images/generate/query"},
};
void PrintTo(const PictureCall &c, std::ostream *os)
{
    *os << c.name;
}

// The SDK's forwarded requests of one picture API path.
RequestTest toPictureApi(const QString &apiPath)
{
    return [apiPath](const kyextest::EmulatorRequest &request) {
        return request.path == QLatin1String("/sdk/__request__")
               && request.json().value("ext").toObject().value("api_path").toString() == apiPath;
    };
}

using Param = std::tuple<PictureCall, FaultCase>;

class PictureFaults : public PictureFixture, public ::testing::WithParamInterface<Param>
{
protected:
    const PictureCall &pictureCall() const { return std::get<0>(GetParam()); }
    Fault fault() const { return std::get<1>(GetParam()).fault; }
    int timeoutMs() const { return fault() == Fault::ForeignRequest ? kHeldTimeoutMs : kTimeoutMs; }

    void SetUp() override
    {
        PictureFixture::SetUp();
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kTimeoutKey), timeoutMs());
        openDeck(simpleDeck());
        showMainWindow();
        RequestTest which = toPictureApi(QLatin1String(pictureCall().apiPath));
        faulty = injectFault(*emu, which, fault(), elsewhere, timeoutMs(), kHeldMs);
    }
    void TearDown() override
    {
        PictureFixture::TearDown();
        vrx::KPluginsSettings().remove(QLatin1String(knavimosdk::control::kTimeoutKey));
        EXPECT_EQ(elsewhere.requestCount(), 0) << "a redirect is never followed";
    }
    int faultyRequests() const
    {
        int n = 0;
        for (const auto &r : emu->requests())
            n += toPictureApi(QLatin1String(pictureCall().apiPath))(r) ? 1 : 0;
        return n;
    }
    void generate() { call("requestGeneratePic", generateParams("a lighthouse", 1), QStringLiteral("B1")); }
    // Waits for the page to get that many pictures, then checks that nothing
    // else came with them.
    void expectServed(int count)
    {
        ASSERT_TRUE(waitForPage("sendPicData", count)) << pageMessages("sendErrorMsg").size();
        EXPECT_EQ(pageMessages("sendPicData").size(), count);
        EXPECT_EQ(pageMessages("sendPicData").last().value("bubble_id").toString(), QStringLiteral("B1"));
        EXPECT_TRUE(pageMessages("sendErrorMsg").isEmpty());
    }

    Elsewhere elsewhere;
    std::shared_ptr<std::atomic<bool>> faulty;
};

TEST_P(PictureFaults, TheGenerationFailsOnceAndTheNextIsServed)
{
    const QStringList deckBefore = undoStack();
    generate();
    if (fault() == Fault::ForeignRequest) {
        // The page generates again in the bubble while the first reply is
        // held back: only the new generation is answered, once.
        ASSERT_TRUE(kyextest::waitFor([&] { return faultyRequests() == 1; }));
        generate();
        expectServed(1);
        ASSERT_TRUE(kyextest::waitFor([&] { return faultyRequests() >= 2; }));
        EXPECT_TRUE(kyextest::waitUntilIdle()); // the held reply comes meanwhile
        EXPECT_EQ(pageMessages("sendPicData").size(), 1);
        EXPECT_TRUE(pageMessages("sendErrorMsg").isEmpty());
        // The replaced generation's reply did not count for the bubble.
        generate();
        expectServed(2);
        return;
    }
    ASSERT_TRUE(waitForPage("sendErrorMsg"));
    EXPECT_TRUE(kyextest::waitUntilIdle()); // nothing follows the failure
    ASSERT_EQ(pageMessages("sendErrorMsg").size(), 1);
    EXPECT_EQ(pageMessages("sendErrorMsg").first().value("params").toMap(),
              (QVariantMap{{"method", "requestGeneratePic"}, {"content", "gen pic fail"}}));
    EXPECT_TRUE(pageMessages("sendPicData").isEmpty());
    EXPECT_EQ(lastToast(), kServiceFailed);
    EXPECT_EQ(faultyRequests(), 1);
    EXPECT_EQ(undoStack(), deckBefore);

    // The page asks again in the same bubble.
    *faulty = false;
    panel.replies.clear();
    hideToasts();
    generate();
    expectServed(1);
    EXPECT_EQ(undoStack(), deckBefore);
}

INSTANTIATE_TEST_SUITE_P(Faults, PictureFaults, ::testing::Combine(::testing::ValuesIn(kCalls), ::testing::ValuesIn(allFaults())),
                         [](const ::testing::TestParamInfo<Param> &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });
} // namespace
