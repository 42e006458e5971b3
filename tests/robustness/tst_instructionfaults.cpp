// The gallery's instruction search under faults: a faulty reply hides the
// popup once and leaves the list empty, the next search fills it, and the
// late reply of a search replaced by a newer keyword changes nothing.
#include "../panels/gallery/gallerytestenv.h"

#include "defaultscenario.h"
#include "emulatorcredentials.h"
#include "faulttable.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "mralite/kdomainmgrcontrol.h"
#include "transport/http/kxyexaigcnetwork.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace gallerytest;
using namespace kyextest::faults;

namespace {
const QString kSearchPath = QStringLiteral("/api/v2/instruction/search");
constexpr int kTimeoutMs = 400;
// The replaced search's reply is held back this long.
constexpr int kHeldMs = 4000;

class InstructionFaults : public ::testing::TestWithParam<FaultCase>
{
protected:
    // The service address is read once per process: one emulator serves the suite.
    static void SetUpTestSuite()
    {
        elsewhere = new Elsewhere;
        emu = new kyextest::ServiceEmulator;
        kyextest::addInstructionSearchRoutes(*emu);
    }
    static void TearDownTestSuite()
    {
        delete emu;
        delete elsewhere;
    }
    void SetUp() override
    {
        emu->clearRequests();
        kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), emu->baseUrl().toString());
        kyextest::useEmulatorCredentials();
        kvivaror::control::setListData(
            55368, QJsonArray{QJsonObject{{"yex_textGenerateText_inspirationMarket_visible", true}}});
        // The held reply of a replaced search must come, not time out.
        KxYexAigcNetwork::instance()->setTransferTimeout(GetParam().fault == Fault::ForeignRequest ? 2 * kHeldMs : kTimeoutMs);
        RequestTest which = toPath(kSearchPath);
        faulty = injectFault(*emu, which, GetParam().fault, *elsewhere, kTimeoutMs, kHeldMs);
        elsewhereBefore = elsewhere->requestCount();
    }
    void TearDown() override
    {
        EXPECT_TRUE(kyextest::waitFor([] {
            return KxYexAigcNetwork::instance()->runningCount() == 0 && KxYexAigcNetwork::instance()->pendingCount() == 0;
        }));
        *faulty = false;
        KxYexAigcNetwork::instance()->setTransferTimeout(60000);
        EXPECT_EQ(elsewhere->requestCount(), elsewhereBefore) << "a redirect is never followed";
    }

    static Elsewhere *elsewhere;
    static kyextest::ServiceEmulator *emu;
    int elsewhereBefore = 0;
    std::shared_ptr<std::atomic<bool>> faulty;
};
Elsewhere *InstructionFaults::elsewhere = nullptr;
kyextest::ServiceEmulator *InstructionFaults::emu = nullptr;

TEST_P(InstructionFaults, TheSearchHidesThePopupOnceAndTheNextIsServed)
{
    Popup p;
    QSignalSpy shown(p.model, &KxYexAIGCGalleryModel::sigShowPopup);
    p.model->searchInstruction(QStringLiteral("summarise"));
    ASSERT_TRUE(emu->waitForRequests(kSearchPath, 1));
    if (GetParam().fault == Fault::ForeignRequest) {
        // The user types on while the first search's reply is held back.
        p.model->searchInstruction(QStringLiteral("polish"));
        ASSERT_TRUE(kyextest::waitFor([&] { return shown.size() == 1; }));
        ASSERT_TRUE(emu->waitForRequests(kSearchPath, 2));
        EXPECT_TRUE(kyextest::waitUntilIdle()); // the held reply comes meanwhile
    } else {
        ASSERT_TRUE(kyextest::waitFor([&] { return shown.size() == 1; }));
        EXPECT_TRUE(kyextest::waitUntilIdle()); // nothing follows the failure
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first(), QList<QVariant>{false});
        EXPECT_EQ(p.model->count(), 0);
        EXPECT_FALSE(p.model->isSearchState());

        *faulty = false;
        p.model->searchInstruction(QStringLiteral("polish"));
        ASSERT_TRUE(kyextest::waitFor([&] { return shown.size() == 2; }));
    }
    EXPECT_EQ(shown.last(), QList<QVariant>{true});
    EXPECT_EQ(kinds(p.model), QStringLiteral("I"));
    EXPECT_EQ(p.model->element(0)->text(), QStringLiteral("Polish the wording"));
    EXPECT_EQ(emu->requests(kSearchPath).size(), 2);
    EXPECT_EQ(shown.size(), GetParam().fault == Fault::ForeignRequest ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Faults, InstructionFaults, ::testing::ValuesIn(allFaults()), caseName);
} // namespace
