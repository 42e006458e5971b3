// The speaker-notes page's intention: its page methods by allow-list, the
// notes it writes (one edit step each), the slide kinds, toasts and the
// notes-pane notification.
#include "generationtestkit.h"

#include "intentions/generation/knewgeneratenoteintention.h"
#include "kyextestutil.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kxapplication.h"

#include <QPushButton>

using namespace gentest;

namespace {
class NewNoteTest : public GenerationFixture
{
protected:
    void SetUp() override
    {
        GenerationFixture::SetUp();
        window = std::make_unique<KxMainWindow>();
        kxApp->setCurrentMainWindow(window.get());
        klitewidgets::clearToasts();
        openDeck(QJsonArray{slideJson("One", "a", "old 1"), slideJson("Two", "b", "old 2"), slideJson("Three", "c")});
        intention = std::make_unique<KNewGenerateNoteIntention>("yex_ai_generate_note_intention", navimo);
    }
    void TearDown() override
    {
        intention.reset();
        kxApp->setCurrentMainWindow(nullptr);
        window.reset();
        GenerationFixture::TearDown();
    }
    QVariantMap call(const QString &method, const QVariantMap &params = QVariantMap())
    {
        panel.replies.clear();
        intention->handleMethodMessage({{"method", method}, {"params", params}});
        return panel.replies.value(0);
    }
    std::unique_ptr<KxMainWindow> window;
    std::unique_ptr<KNewGenerateNoteIntention> intention;
};
} // namespace

TEST_F(NewNoteTest, OnlyThePageMethodsAreCalledAndExecAnswersAnUnknownOneAtTheTop)
{
    for (const char *name : {"deleteLater", "nothing", "answerPage", ""}) {
        panel.replies.clear();
        EXPECT_FALSE(intention->handleMethodMessage({{"method", name}})) << name;
        EXPECT_TRUE(panel.replies.isEmpty());
        knavimo::KNavimoIpcResult request;
        request.resultMap = {{"method", name}};
        intention->handleRequest(request);
        if (*name) {
            ASSERT_EQ(panel.replies.size(), 1) << name;
            EXPECT_EQ(panel.replies[0], (QVariantMap{{"method", name}, {"status", false}}));
        } else {
            EXPECT_TRUE(panel.replies.isEmpty());
        }
    }
    EXPECT_NE(intention.get(), nullptr); // "deleteLater" was not run
}

TEST_F(NewNoteTest, NotesReplaceTheOldOnesOneEditStepEachAndCountOnlyObjects)
{
    const QString name = QCoreApplication::translate("kyexnavimo_translate", "newGenerateNote");
    const struct
    {
        QVariantList notes;
        bool status;
        int steps;
    } cases[] = {
        {{}, false, 0},
        // Notes that write nothing: no slide named, a slide past the last, no text.
        {{QVariantMap{{"content", "lost"}}}, false, 0},
        {{QVariantMap{{"slideIndex", 9}, {"content", "lost"}}}, false, 0},
        {{QVariantMap{{"slideIndex", 0}, {"content", "lost"}}, QVariantMap{{"slideIndex", 2}, {"content", ""}}}, false, 0},
        {{QVariantMap{{"slideIndex", 1}, {"content", "new 1"}}, 7, QVariantMap{{"slideIndex", 3}, {"content", "new 3"}},
          QVariantMap{{"content", "lost"}}},
         true, 2}, // the note without a slide writes nothing and makes no step
    };
    for (const auto &c : cases) {
        const int before = undoStack().count(name);
        const QVariantMap reply = call("insertNoteBySlideIndex", {{"notes", c.notes}});
        EXPECT_EQ(reply, (QVariantMap{{"method", "insertNoteBySlideIndex"}, {"params", QVariantMap{{"status", c.status}}}}));
        EXPECT_EQ(undoStack().count(name) - before, c.steps);
    }
    EXPECT_EQ(notesOf(1), QStringLiteral("new 1"));
    EXPECT_EQ(notesOf(2), QStringLiteral("old 2"));
    EXPECT_EQ(notesOf(3), QStringLiteral("new 3"));
}

TEST_F(NewNoteTest, SlideKindsTheNotesPaneAndThePrivacyPage)
{
    const QVariantMap kind = call("judgeSlideType", {{"index", 2}});
    EXPECT_EQ(kind.value("method").toString(), "judgeSlideType");
    EXPECT_EQ(kind.value("params").toMap().value("index").toInt(), 2);
    EXPECT_EQ(kind.value("params").toMap().value("slideType").toString(), "text");
    EXPECT_EQ(call("judgeSlideType").value("params").toMap().value("slideType").toString(), QString());
    KYexHostControl::clearCalls();
    EXPECT_TRUE(call("updateNotePagesHeight").value("params").toMap().value("status").toBool());
    bool notified = false;
    for (const KYexCall &c : KYexHostControl::calls())
        notified = notified || (c.name == "IKDocumentWindowEx::sendNotification" && c.detail.contains("8276"));
    EXPECT_TRUE(notified);
    EXPECT_TRUE(call("openPrivacySecurityUrl").value("params").toMap().value("status").toBool());
}

TEST_F(NewNoteTest, ToastsHaveTheirDefaultsAndASecondOneWhileVisibleOnlyChangesTheText)
{
    EXPECT_FALSE(call("showAiToast", {{"toastText", ""}}).value("params").toMap().value("status").toBool());
    EXPECT_TRUE(call("showAiToast", {{"toastText", "saved"}}).value("params").toMap().value("status").toBool());
    KLiteToastWidget *toast = intention->toast();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->messageType(), 1);
    EXPECT_TRUE(toast->autoHide());
    EXPECT_FALSE(toast->defaultCloseButton() && toast->defaultCloseButton()->isVisibleTo(toast));
    EXPECT_EQ(toast->stayTime(), 2000);
    EXPECT_FALSE(call("showAiToast", {{"toastText", "again"}, {"messageType", 3}}).value("params").toMap().value("status").toBool());
    EXPECT_EQ(intention->toast(), toast);
    EXPECT_EQ(toast->text(), QStringLiteral("again"));
    EXPECT_EQ(toast->messageType(), 1); // a living toast keeps its settings
}
