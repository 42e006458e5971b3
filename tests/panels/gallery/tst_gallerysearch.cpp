// The gallery's instruction search through the instruction helper against
// the emulated instruction service: results replace the list, failures hide
// the popup, the switch off sends nothing.
#include "gallerytestenv.h"

#include "defaultscenario.h"
#include "emulatorcredentials.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace gallerytest;

namespace {
class GallerySearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emu.isListening());
        kyextest::addInstructionSearchRoutes(emu);
        kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), emu.baseUrl().toString());
        kyextest::useEmulatorCredentials();
    }
    void setMarketVisible(bool on)
    {
        kvivaror::control::setListData(
            55368, QJsonArray{QJsonObject{{"yex_textGenerateText_inspirationMarket_visible", on}}});
    }
    // Searches and waits for the popup decision.
    QList<QVariant> search(Popup &p, const QString &keyword)
    {
        QSignalSpy shown(p.model, &KxYexAIGCGalleryModel::sigShowPopup);
        p.model->searchInstruction(keyword);
        EXPECT_TRUE(shown.wait(15000)) << keyword.toStdString();
        return shown.isEmpty() ? QList<QVariant>() : shown.first();
    }

    kyextest::ServiceEmulator emu;
};
} // namespace

TEST_F(GallerySearchTest, ResultsReplaceTheListWithTheSelectionButtonType)
{
    setMarketVisible(true);
    Popup p;
    EXPECT_EQ(search(p, "summarise"), QList<QVariant>{true});
    EXPECT_EQ(kinds(p.model), QStringLiteral("II"));
    EXPECT_EQ(p.model->element(0)->text(), QStringLiteral("Summarise the text"));
    EXPECT_EQ(static_cast<KxYexAIGCGalleryItem *>(p.model->element(1))->instruction().buttonType, 4);
    EXPECT_TRUE(p.model->isSearchState());
    const auto sent = emu.requests(QStringLiteral("/api/v2/instruction/search"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].query.toString(QUrl::FullyDecoded),
              QStringLiteral("client_type=zep-pc&component=yex&keyword=summarise&product=ZEP&top_k=100"));
    EXPECT_TRUE(kyextest::isSignatureValid(sent[0], kyextest::emulatorAccessId(), kyextest::emulatorSigningSecret()));
    QPointer<QObject> result = p.model->element(0);
    p.model->clear();
    EXPECT_FALSE(p.model->isSearchState());
    EXPECT_TRUE(result.isNull()); // search items go once off the list
}

TEST_F(GallerySearchTest, TheDecipheredResultsAreLoggedOnlyWithTheLogSwitch)
{
    setMarketVisible(true);
    Popup p;
    for (const bool on : {false, true}) {
        vrx::KApplicationSettingsSettings().setValue(QStringLiteral("kYexNavimoBaseOpenWriteLog"), on);
        kxloggerlite::clear();
        p.model->cancelInstructionSearch(); // the same keyword may go again
        EXPECT_EQ(search(p, "polish"), QList<QVariant>{true});
        bool logged = false;
        for (const auto &line : kxloggerlite::lines())
            logged = logged || line.text.contains(QLatin1String("Polish the wording"));
        EXPECT_EQ(logged, on);
    }
}

TEST_F(GallerySearchTest, FailuresHideThePopup)
{
    setMarketVisible(true);
    Popup p;
    for (const QString keyword : {"fail", "drop", "nothing matches"}) {
        EXPECT_EQ(search(p, keyword), QList<QVariant>{false}) << keyword.toStdString();
        EXPECT_EQ(p.model->count(), 0);
    }
    // The keyword reaches the service as one value, whatever it holds.
    EXPECT_EQ(search(p, "a&top_k=1#b c"), QList<QVariant>{false});
    EXPECT_EQ(emu.requests(QStringLiteral("/api/v2/instruction/search")).last().queryValue("keyword"),
              QStringLiteral("a&top_k=1#b c"));
}

TEST_F(GallerySearchTest, TypingBurstSendsTheLastKeywordOnceAndCancelDropsIt)
{
    setMarketVisible(true);
    Popup p;
    // Listening before the burst: the answer may come while the request is awaited.
    QSignalSpy shown(p.model, &KxYexAIGCGalleryModel::sigShowPopup);
    for (const QString keyword : {"p", "po", "pol"})
        p.model->searchInstruction(keyword);
    ASSERT_TRUE(emu.waitForRequests(QStringLiteral("/api/v2/instruction/search"), 1));
    ASSERT_TRUE(shown.count() == 1 || shown.wait(15000));
    EXPECT_EQ(shown.count(), 1);
    shown.clear();
    EXPECT_EQ(emu.requests(QStringLiteral("/api/v2/instruction/search"))[0].queryValue("keyword"), QStringLiteral("pol"));
    // A cancelled search answers nothing, and the same keyword may go again.
    p.model->searchInstruction("pol");
    p.model->cancelInstructionSearch();
    EXPECT_FALSE(shown.wait(600));
    EXPECT_EQ(search(p, "pol"), QList<QVariant>{true});
    EXPECT_EQ(emu.requests(QStringLiteral("/api/v2/instruction/search")).size(), 2);
}

TEST_F(GallerySearchTest, SwitchOffSendsNothing)
{
    setMarketVisible(false);
    Popup p;
    QSignalSpy shown(p.model, &KxYexAIGCGalleryModel::sigShowPopup);
    p.model->searchInstruction("summarise");
    EXPECT_FALSE(shown.wait(600));
    // (The instruction helper's own start asks for the presets.)
    EXPECT_TRUE(emu.requests(QStringLiteral("/api/v2/instruction/search")).isEmpty());
}
