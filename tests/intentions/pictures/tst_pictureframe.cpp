// The frame of the picture intention: the page dispatcher and channel, the
// shape and slide size, notifications, preset data, the account change and
// the usage base fields.
#include "picturetestkit.h"

#include "kyextestutil.h"
#include "mralite/kaccountsdkcontrol.h"
#include "transport/shared/kyexidentifiers.h"
#include "yexcore/kyexhostcontrol.h"

#include <QDir>
#include <QFile>

using namespace pictest;

namespace {
// The suite adds no state of its own. The deck, the panel that records replies and the intention
// come from PictureFixture.
class PictureFrameTest : public PictureFixture
{
};

QVariantMap paramsOf(const QVariantMap &message)
{
    return message.value("params").toMap();
}
} // namespace

// The list mixes an empty and an unknown name with names of real methods, such as QObject's
// deleteLater slot. A dispatcher that invoked whatever method has the given name would run those,
// so the page table must decide alone.
TEST_F(PictureFrameTest, callsOutsideThePageTableAnswerOneErrorUnderThatCallsBubble)
{
    openDeck(simpleDeck());
    call("requestShapeInfo", {});
    ASSERT_TRUE(intention());
    const char *names[] = {"", "noSuchMethod", "onCurrentAccountChanged", "closeHistorySession",
                           "onHandleGeneratePicRequest", "deleteLater"};
    int bubble = 0;
    for (const char *name : names) {
        panel.replies.clear();
        // A fresh bubble id for each name makes a reply that goes out under an earlier call's id
        // fail.
        const QString bubbleId = QString("B%1").arg(++bubble);
        call(name, {{"x", 1}}, bubbleId);
        ASSERT_EQ(panel.replies.size(), 1) << name;
        const QVariantMap m = panel.replies.first();
        EXPECT_EQ(m.value("method").toString(), "sendErrorMsg") << name;
        EXPECT_EQ(m.value("bubble_id").toString(), bubbleId) << name;
        EXPECT_EQ(m.value("ai_func_key").toString(), "yex_ai_generate_img") << name;
        EXPECT_EQ(paramsOf(m), (QVariantMap{{"method", "fuc call error"}, {"content", "function or params not match"}}));
    }
    // Naming the account slot did not end the intention.
    QCoreApplication::processEvents();
    // The check comes after the event queue has run, because an end that is posted would not show
    // right after the call.
    EXPECT_TRUE(intention());
}

TEST_F(PictureFrameTest, theSlotGetsTheWholeMessageAndEveryPageMessageCarriesTheFuncKey)
{
    openDeck(simpleDeck());
    // No command object: the preset answer is the func key alone.
    call("requestPresetData", {});
    ASSERT_EQ(panel.replies.size(), 1);
    // The whole map is compared, so a method, bubble_id or params key in this answer would fail
    // the test.
    EXPECT_EQ(panel.replies.first(), (QVariantMap{{"ai_func_key", "yex_ai_generate_img"}}));
    // showErrorMsg reads its own "params" from the whole message.
    const struct {
        // An empty map counts as missing params, while a map whose msg is empty gets past that
        // check and is refused for its text.
        QVariantMap params;
        QString content;
    } cases[] = {{{}, "params not find"}, {{{"msg", ""}}, "msg not empty"}};
    for (const auto &c : cases) {
        panel.replies.clear();
        call("showErrorMsg", c.params, "B9");
        ASSERT_EQ(panel.replies.size(), 1);
        EXPECT_EQ(panel.replies.first().value("bubble_id").toString(), "B9");
        EXPECT_EQ(paramsOf(panel.replies.first()).value("content").toString(), c.content);
    }
    panel.replies.clear();
    call("requestCSource", {{"intentionCode", "yex_ai_generate_img_intention"}, {"productName", ""}});
    ASSERT_EQ(pageMessages("updateCSource").size(), 1);
    EXPECT_TRUE(paramsOf(pageMessages("updateCSource").first()).contains("cSource"));
}

TEST_F(PictureFrameTest, shapeSizeIsSentOnceForASizeAndTheSlideSizeOnEveryBackgroundCall)
{
    openDeck(deckWithShape(300, 150));
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    KYexHostControl::setSelectedShape(presentation.get(), 9);

    call("requestShapeInfo", {{"entry", "panel"}});
    call("requestShapeInfo", {{"entry", "panel"}});
    // Two calls for the same selected shape give one message, since a size already sent is not
    // sent again.
    ASSERT_EQ(pageMessages("updateShapeInfo").size(), 1);
    const QVariantMap shape = paramsOf(pageMessages("updateShapeInfo").first());
    // Type 1 marks the size of a shape and type 0, checked below, that of the slide.
    EXPECT_EQ(shape.value("type").toInt(), 1);
    EXPECT_EQ(shape.value("width").toInt(), 400); // 300 pt = 6000 twips / 15
    // 150 pt = 3000 twips, and 3000 / 15 = 200.
    EXPECT_EQ(shape.value("height").toInt(), 200);

    // "background" inside a longer word counts; a capital B does not.
    const struct {
        const char *entry;
        bool background;
    } entries[] = {{"slide_background_panel", true}, {"Background", false}, {"xbackgroundx", true}};
    for (const auto &e : entries) {
        panel.replies.clear();
        call("requestShapeInfo", {{"entry", e.entry}});
        // Each call sets the flag anew, so the middle row has to turn off what the first row
        // turned on.
        EXPECT_EQ(intention()->backgroundFlag(), e.background) << e.entry;
        if (e.background) {
            ASSERT_EQ(pageMessages("updateShapeInfo").size(), 1) << e.entry;
            EXPECT_EQ(paramsOf(pageMessages("updateShapeInfo").first()).value("type").toInt(), 0);
        } else {
            // The slide message of the row before did not replace the remembered shape size: 400 x
            // 200 still counts as sent.
            EXPECT_TRUE(pageMessages("updateShapeInfo").isEmpty()) << e.entry; // same shape size as before
        }
    }
}

TEST_F(PictureFrameTest, notificationsReportTheShapeUnlessTheBackgroundFlagHoldsObjectEvents)
{
    openDeck(deckWithShape(150, 75));
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    call("requestShapeInfo", {{"entry", "slide_background"}}); // sets the background flag
    KYexHostControl::setSelectedShape(presentation.get(), 9);
    IKCoreObject *doc = KYexHostControl::documentOf(presentation.get()).get();
    // Cleared after the set-up calls, so that the counts below start from zero.
    panel.replies.clear();

    // The same event is reported further down once the flag is off, so it is the flag that holds
    // it back here.
    KYexHostControl::fireNotify(doc, kNotifyObjectEvent, 0x80000403LL);
    EXPECT_TRUE(pageMessages("updateShapeInfo").isEmpty());
    // A selection change gets through although the background flag is still on.
    KYexHostControl::fireNotify(doc, kNotifySelectionChanged);
    ASSERT_EQ(pageMessages("updateShapeInfo").size(), 1);
    // 150 pt = 3000 twips, and 3000 / 15 = 200.
    EXPECT_EQ(paramsOf(pageMessages("updateShapeInfo").first()).value("width").toInt(), 200);

    call("requestShapeInfo", {{"entry", "panel"}}); // flag off; same size: nothing new
    KYexHostControl::setSelectedShape(presentation.get(), 2);
    // Replies are not cleared from here on: the count stays at 1 for an event with another code
    // and rises to 2 for the one that is reported.
    KYexHostControl::fireNotify(doc, kNotifyObjectEvent, 0x1234);
    EXPECT_EQ(pageMessages("updateShapeInfo").size(), 1);
    KYexHostControl::fireNotify(doc, kNotifyObjectEvent, 0x80000403LL);
    EXPECT_EQ(pageMessages("updateShapeInfo").size(), 2);
}

TEST_F(PictureFrameTest, anAccountChangeTellsThePageAndEndsTheIntention)
{
    openDeck(simpleDeck());
    call("requestPresetData", {});
    ASSERT_TRUE(intention());
    kaccountsdk::control::changeCurrentAccount();
    // Read without waiting, so the page must be told before the account change call returns. The
    // end of the intention may come later through the event loop, hence the wait below.
    ASSERT_EQ(pageMessages("accountChange").size(), 1);
    EXPECT_EQ(paramsOf(pageMessages("accountChange").first()), (QVariantMap{{"status", "accountChange"}}));
    EXPECT_TRUE(kyextest::waitFor([&] { return navimo->intentions().isEmpty(); }));
}

TEST_F(PictureFrameTest, usageBaseFieldsCarryTheDocumentOnlyWhenThereIsOne)
{
    openDeck(simpleDeck());
    call("requestPresetData", {});
    const QHash<QString, QString> withDocument = intention()->usageBaseFields();
    EXPECT_EQ(withDocument.value("comp"), "yex");
    EXPECT_EQ(withDocument.value("ai_type"), "generate_picture");
    EXPECT_EQ(withDocument.value("plugin_name"), "kyexnavimo");
    EXPECT_TRUE(withDocument.contains("integritycheckvalue"));
    EXPECT_TRUE(withDocument.contains("cloud_file_id"));

    // With a null document the two document fields must be left out altogether, not sent empty,
    // while the fixed fields such as rp stay.
    KGenerateImgIntention bare("yex_ai_generate_img_intention", nullptr);
    EXPECT_FALSE(bare.usageBaseFields().contains("integritycheckvalue"));
    EXPECT_FALSE(bare.usageBaseFields().contains("cloud_file_id"));
    EXPECT_EQ(bare.usageBaseFields().value("rp"), "1");
}

TEST_F(PictureFrameTest, destructionRemovesOnlyTheIntentionsOwnFolder)
{
    openDeck(simpleDeck());
    call("requestPresetData", {});
    const QString own = intention()->ownTempDir();
    // The folder is made here, so the check after the destruction does not depend on whether the
    // intention had already created it.
    ASSERT_TRUE(QDir().mkpath(own));
    // This file stands for what another feature keeps in the common temporary folder. Deleting
    // that folder as a whole would take it along.
    const QString shared = QDir(generatePptTempDir()).filePath("other_feature.txt");
    QFile file(shared);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    navimo->onDestroyIntention(intention()->intentionId());
    // There is no wait, so the folder must be gone by the time onDestroyIntention returns.
    EXPECT_FALSE(QDir(own).exists());
    EXPECT_TRUE(QFile::exists(shared));
    // The intention leaves this file alone, so the test has to remove it itself.
    QFile::remove(shared);
}
