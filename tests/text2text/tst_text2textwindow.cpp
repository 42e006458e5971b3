// The box and the result dialog as light popups of their main window: the
// document close question, the Copy shortcut, following the document view
// to another main window and the shell's mini toolbars.
#include "text2texttestenv.h"

#include "panels/web/kyexaiwebwidget.h"
#include "text2text/box/ktext2textaigcbox.h"
#include "text2text/box/ktext2texteditwidget.h"
#include "text2text/widgets/ktext2textprivacywidget.h"
#include "text2text/controller/ktext2textselection.h"
#include "text2text/widgets/customcursortexteditor.h"
#include "panels/widgets/kyextextobjectedit.h"
#include "panels/widgets/ktext2texttextedit.h"

#include "mralite/kvivarorcontrol.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

using t2ttest::clickAt;
using t2ttest::Text2TextFixture;

namespace {
// A controller whose box comes with a web panel.
class WebPanelController : public KText2TextController
{
public:
    using KText2TextController::KText2TextController;
    void attachWebPanel(IKYexAiWebWidget *panel) { setWebWidget(panel); }
};

QStringList askedQuestions;
void answerQuestions(int button)
{
    askedQuestions.clear();
    klitewidgets::setContentDialogScript([button](KLiteContentDlg *d) {
        askedQuestions << d->content();
        d->button(button)->click();
    });
}
} // namespace

TEST_F(Text2TextFixture, ClosingTheDocumentAsksBeforeDiscardingAndADeclineKeepsAllOpen)
{
    struct Case {
        const char *name;
        int page;
        bool modified;
        int button;
        const char *question; // empty: none asked
        int answer;
    };
    const Case cases[] = {
        {"unchanged input", 0, false, KLiteContentDlg::Cancel, "", 1},
        {"changed input kept", 0, true, KLiteContentDlg::Cancel,
         "After confirming the exit, the input box content will be cleared", 0},
        {"changed input dropped", 0, true, KLiteContentDlg::Confirm,
         "After confirming the exit, the input box content will be cleared", 1},
        {"result kept", 1, false, KLiteContentDlg::Cancel, "The generated content will not be retained", 0},
        {"result dropped", 1, false, KLiteContentDlg::Confirm, "The generated content will not be retained", 1},
    };
    openDeck();
    KVintraChildProcess child;
    kxApp->setChildProcess(&child);
    window->setOperable(false);
    mraNotify closing;
    closing.type = kNotifyCloseConfirm;
    closing.source = doc.get();
    for (const Case &c : cases) {
        open({{"Title", "Free"}});
        QPointer<KText2TextAIGCBox> aigc = box->aigcBox();
        ASSERT_TRUE(aigc) << c.name;
        if (c.modified)
            aigc->input()->objectEdit()->getEdit()->textCursor().insertText("Write a summary");
        if (c.page == 1)
            box->switchPage(1);
        const int activations = window->getMdiArea()->activeSubWindow()->activationCount();
        const int brokerCalls = child.brokerCalls().size();
        answerQuestions(c.button);
        EXPECT_EQ(box->OnFilterNotify(&closing), c.answer) << c.name;
        EXPECT_EQ(askedQuestions, *c.question ? QStringList{c.question} : QStringList()) << c.name;
        EXPECT_EQ(window->getMdiArea()->activeSubWindow()->activationCount(), activations + 1) << c.name;
        EXPECT_EQ(child.brokerCalls().mid(brokerCalls),
                  (QStringList{"notifyVintraSubWindowActivated 1", "notifyVintraMainWindowActivated 1 0"}))
            << c.name;
        if (c.answer == 0) {
            ASSERT_TRUE(box) << c.name;
            EXPECT_FALSE(box->isClosing()) << c.name;
            EXPECT_TRUE(aigc) << c.name;
            EXPECT_TRUE(c.page == 0 ? aigc->isVisible() : box->generatingDlg()->isVisible()) << c.name;
            EXPECT_EQ(destroyed->count(), 0) << c.name;
            box->closeBox();
        } else {
            EXPECT_TRUE(!box || box->isClosing()) << c.name;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete box.data();
    }
    klitewidgets::setContentDialogScript({});
    kxApp->setChildProcess(nullptr);
}

// The characters selected when the box opened are selected again whenever
// the box shows again, so a result replaces them and not what the user
// clicked meanwhile.
TEST_F(Text2TextFixture, TheSelectionCapturedAtOpeningIsSelectedAgainWhenTheBoxShows)
{
    openDeck();
    ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, 4, 4)); // "team"
    const QString captured = KYexSelectionControl::selectionText(presentation.get());
    open({{"Title", "Free"}});
    QPointer<KText2TextAIGCBox> aigc = box->aigcBox();
    ASSERT_TRUE(kyextest::waitFor([&] { return aigc && aigc->isVisible(); }));
    window->setOperable(false);
    ASSERT_TRUE(kyextest::waitFor([&] { return aigc && !aigc->isVisible(); }));
    ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, 0, 3)); // "Our"
    window->setOperable(true);
    ASSERT_TRUE(kyextest::waitFor([&] { return aigc && aigc->isVisible(); }));
    EXPECT_EQ(KYexSelectionControl::selectionText(presentation.get()), captured);

    KText2TextContentWidget panel(nullptr, {});
    ASSERT_TRUE(t2ttest::finishAnswer(panel, QStringLiteral("crew")));
    panel.onReplaceContent();
    EXPECT_EQ(textOf(3), QStringLiteral("Our crew shipped the release on time."));
}

TEST_F(Text2TextFixture, AClickOutsideKeepsTheBoxOnItsPopupAndWhileItsQuitQuestionIsOpen)
{
    openDeck();
    open({{"Title", "Free"}});
    QPointer<KText2TextAIGCBox> aigc = box->aigcBox();
    ASSERT_TRUE(kyextest::waitFor([&] { return aigc && aigc->isVisible() && !aigc->isAnimating(); }));
    aigc->move(window->mapToGlobal(QPoint(400, 100)));
    if (!aigc->popup() || !aigc->popup()->isVisible())
        aigc->onHitScenarios();
    ASSERT_TRUE(aigc->popup() && aigc->popup()->isVisible());
    // A popup reaching out of the box, as a long list does.
    aigc->popup()->move(aigc->geometry().left() + 30, aigc->geometry().bottom() + 10);
    const QPoint onPopup = aigc->popup()->mapToGlobal(aigc->popup()->rect().center());
    ASSERT_TRUE(KText2TextController::isOutsideWidget(window.get(), aigc, onPopup));
    clickAt(window.get(), onPopup);
    EXPECT_FALSE(box->isClosing());

    aigc->input()->objectEdit()->getEdit()->textCursor().insertText("Write a summary");
    const QPoint outside = window->mapToGlobal(QPoint(5, window->height() - 5));
    bool closedWhileAsking = true;
    klitewidgets::setContentDialogScript([&](KLiteContentDlg *d) {
        clickAt(window.get(), outside);
        closedWhileAsking = box->isClosing();
        d->button(KLiteContentDlg::Cancel)->click();
    });
    aigc->askQuit();
    klitewidgets::setContentDialogScript({});
    EXPECT_FALSE(closedWhileAsking);
    EXPECT_TRUE(aigc && !box->isClosing());
}

// Closing the box asks its exit question first: a user who keeps the box
// keeps what they typed; a barred user's box goes unasked.
TEST_F(Text2TextFixture, ClosingTheBoxAsksItsExitQuestionUnlessTheUserIsBarred)
{
    struct Case
    {
        const char *name;
        int button;
        bool banned;
        QStringList asked;
        bool kept;
    };
    const QString question = QStringLiteral("The modified content of the input box will not be retained");
    const Case cases[] = {
        {"kept", KLiteContentDlg::Cancel, false, {question}, true},
        {"left", KLiteContentDlg::Confirm, false, {question}, false},
        {"barred", KLiteContentDlg::Cancel, true, {}, false},
    };
    openDeck();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open({{"Title", "Free"}});
        QPointer<KText2TextAIGCBox> aigc = box->aigcBox();
        ASSERT_TRUE(kyextest::waitFor([&] { return aigc && aigc->isVisible(); }));
        aigc->input()->objectEdit()->getEdit()->textCursor().insertText("Write a summary");
        if (c.banned) {
            // A barred user's answer while a generation was asked for the box.
            answerQuestions(c.button);
            box->onCheckAIAccess(false, {{"msg", "use banned"}});
        } else {
            answerQuestions(c.button);
            box->closeBox();
        }
        EXPECT_EQ(askedQuestions, c.asked);
        if (c.kept) {
            ASSERT_TRUE(box);
            EXPECT_FALSE(box->isClosing());
            EXPECT_EQ(destroyed->count(), 0);
            ASSERT_TRUE(aigc);
            EXPECT_TRUE(aigc->isVisible());
            EXPECT_TRUE(aigc->input()->plainText().contains("Write a summary"));
        } else {
            EXPECT_TRUE(!box || box->isClosing());
            EXPECT_EQ(destroyed->count(), 1);
        }
        klitewidgets::setContentDialogScript({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete box.data();
    }
}

TEST_F(Text2TextFixture, ClosingWithoutTheDocumentViewClosesTheBoxUnasked)
{
    openDeck();
    window->setViewAreaAvailable(false);
    open({{"Title", "Free"}});
    answerQuestions(KLiteContentDlg::Cancel);
    mraNotify closing;
    closing.type = kNotifyCloseConfirm;
    closing.source = doc.get();
    EXPECT_EQ(box->OnFilterNotify(&closing), 1);
    EXPECT_TRUE(askedQuestions.isEmpty());
    EXPECT_TRUE(!box || box->isClosing());
    klitewidgets::setContentDialogScript({});
}

TEST_F(Text2TextFixture, CopyingASelectedResultNotesTheSeenPrivacyStrip)
{
    openDeck();
    open({{"Title", "Free"}});
    box->switchPage(1);
    KText2TextContentWidget *content = box->contentWidget();
    ASSERT_TRUE(kyextest::waitFor([&] { return content->isVisible(); }));
    ASSERT_TRUE(t2ttest::finishAnswer(*content, "The answer"));
    content->privacyWidget()->show();
    QTextEdit *result = content->textView()->editor()->textEdit();
    ASSERT_TRUE(result);
    for (const bool selected : {false, true}) {
        QTextCursor cursor = result->textCursor();
        if (selected)
            cursor.select(QTextCursor::Document);
        else
            cursor.clearSelection();
        result->setTextCursor(cursor);
        QKeyEvent copy(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
        QApplication::sendEvent(result, &copy);
        EXPECT_EQ(content->isPrivacyShown(), selected);
    }
}

TEST_F(Text2TextFixture, MovingTheDocumentViewToAnotherMainWindowTakesThePanelsAlong)
{
    openDeck();
    auto *controller = new WebPanelController(doc.get());
    box = controller;
    box->openWithParams({{"Title", "Free"}});
    QPointer<KText2TextAIGCBox> aigc = box->aigcBox();
    box->switchPage(1);
    KText2TextGeneratingDlg *dlg = box->generatingDlg();
    ASSERT_TRUE(aigc && dlg);
    ASSERT_TRUE(kyextest::waitFor([&] { return dlg->isVisible(); }));
    auto *web = new KYexAiWebWidget(QStringLiteral("text2text.html"), QStringLiteral("doc"), window->getMdiArea());
    controller->attachWebPanel(web);
    KxMainWindow other;
    other.show();
    window->viewAreaWidget()->setParent(&other);
    EXPECT_EQ(aigc->parentWidget(), &other);
    EXPECT_EQ(dlg->parentWidget(), &other);
    EXPECT_EQ(web->parentWidget(), other.getMdiArea());
    // The panels follow the operable state of the new window only.
    other.setOperable(false);
    ASSERT_TRUE(kyextest::waitFor([&] { return !dlg->isVisible(); }));
    other.setOperable(true);
    window->setOperable(false);
    ASSERT_TRUE(kyextest::waitFor([&] { return dlg->isVisible(); }));
    delete box.data();
}

// The result dialog slides into the place it was given when the box turns
// to it, as the box does.
TEST_F(Text2TextFixture, TheResultDialogSlidesIntoItsPlaceWhenShown)
{
    openDeck();
    box = new WebPanelController(doc.get());
    box->openWithParams({{"Title", "Free"}});
    box->switchPage(1);
    KText2TextGeneratingDlg *dlg = box->generatingDlg();
    ASSERT_TRUE(dlg);
    ASSERT_TRUE(kyextest::waitFor([&] { return dlg->isVisible(); }));
    ASSERT_TRUE(kyextest::waitFor([&] { return dlg->showAnimationState() == QAbstractAnimation::Stopped; }));
    ASSERT_FALSE(dlg->geometry().topLeft().isNull());
    EXPECT_EQ(dlg->targetGeometry().topLeft(), dlg->geometry().topLeft());
    delete box.data();
}

TEST_F(Text2TextFixture, TheBoxHidesTheShellsMiniToolbars)
{
    openDeck();
    KMiniToolBarListCommand shapes, text;
    KListCommand selectionBar;
    window->commands()->addCommand("Shapes Floatbar Dml", &shapes);
    window->commands()->addCommand("TextEdit Floatbar", &text);
    window->commands()->addCommand("TextEditSel Floatbar", &selectionBar);
    KMiniToolBarListCommand other;
    window->commands()->addCommand("Other Floatbar", &other);
    KText2TextAIGCBox aigc(window.get(), {}, nullptr);
    EXPECT_TRUE(shapes.isToolBarHidden());
    EXPECT_TRUE(text.isToolBarHidden());
    EXPECT_FALSE(other.isToolBarHidden());
}

TEST_F(Text2TextFixture, TheFirstSentenceEndsAtTheConfiguredSymbols)
{
    struct Case {
        const char *remote; // null: none configured
        const char *text;
        const char *sentence;
    };
    const Case cases[] = {
        {nullptr, "a. b; c", "a"},
        {nullptr, "全文。后文", "全文"},
        {";", "a. b; c", "a. b"},
        {";", "no end\vhere", "no end here"},
    };
    for (const Case &c : cases) {
        kvivaror::control::removeProject(54332);
        if (c.remote)
            kvivaror::control::setListItem(54332, "symbolList", kvivaror::control::valueFromJson(c.remote));
        openDeck(QString::fromUtf8(c.text));
        EXPECT_EQ(ktext2text::firstSentenceOfSelection(), QString::fromUtf8(c.sentence)) << c.text;
    }
    kvivaror::control::removeProject(54332);
}
