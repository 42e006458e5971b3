// The result panel: its split button, its states, the history of its
// results, the signing of the agreement and the main window's return.
#include "text2texttestenv.h"

#include "panels/widgets/kxyexaigcbutton.h"
#include "panels/widgets/kyexcomboboxbuttonwidget.h"
#include "text2text/widgets/customcursortexteditor.h"
#include "text2text/widgets/ktext2textprivacywidget.h"
#include "text2text/widgets/kxyexaigctiplabel.h"
#include "text2text/widgets/kxtext2textabandonusedialog.h"

#include "hoxel/kcommand.h"
#include "mralite/klitebutton.h"
#include "mralite/klitelabel.h"
#include "mralite/kvivarorcontrol.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <functional>

namespace {

class ResultPanel : public t2ttest::Text2TextFixture
{
protected:
    void SetUp() override
    {
        Text2TextFixture::SetUp();
        qRegisterMetaType<PageName>("PageName");
    }
    void TearDown() override
    {
        panel.reset();
        kentryplugin::control::reset();
        Text2TextFixture::TearDown();
    }
    KText2TextContentWidget &makePanel(const QVariantMap &params = {}, QWidget *parent = nullptr)
    {
        panel = std::make_unique<KText2TextContentWidget>(parent, params);
        panel->show();
        return *panel;
    }
    int signings() const { return kentryplugin::control::recorder().count(QStringLiteral("signPrivacyAgreement")); }
    // The strip's agreements, so that it shows under an unsigned result.
    static void usePrivacyStrip()
    {
        const auto agreement = [](const char *key) {
            return QJsonObject{{"key", key}, {"title", key}, {"url", QStringLiteral("https://example.invalid/%1").arg(key)}};
        };
        kvivaror::control::setListData(
            63099, QJsonArray{QJsonObject{{"aiPrivacyConfig", QJsonArray{agreement("a"), agreement("b")}},
                                          {"textConfig", QJsonObject{{"mainText", "By using you agree to"},
                                                                     {"abandonBtnText", "Abandon use"},
                                                                     {"modalContent", "Sure?"}}}}});
        kvivaror::control::setProjectInited(128, true);
    }

    static void clickButton(KText2TextContentWidget &p, const QString &text)
    {
        for (KLiteButton *b : p.findChildren<KLiteButton *>())
            if (b->text() == text)
                b->click();
    }

    std::unique_ptr<KText2TextContentWidget> panel;
};

TEST_F(ResultPanel, TheSplitButtonFollowsSendTitleAndSelection)
{
    const struct
    {
        const char *name;
        bool send;
        const char *title;
        bool selection;
        const char *text;
        QVector<int> menu;
        const char *decision; // of the main part
    } cases[] = {
        {"insert without selection", false, "Polish", false, "insert", {}, "insert"},
        {"send without selection replaces", true, "Polish", false, "replace", {}, "replace"},
        {"a selection offers both, replace first", false, "Polish", true, "replace", {2, 3}, "replace"},
        {"continue writing inserts, insert first", true, "续写", true, "insert", {3, 2}, "insert"},
        {"continue writing without selection", false, "续写", false, "insert", {}, "insert"},
    };
    openDeck();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.selection)
            KYexSelectionControl::selectShapes(presentation.get(), {3});
        else
            KYexSelectionControl::clearSelection(presentation.get());
        makePanel({{"send", c.send}, {"Title", QString::fromUtf8(c.title)}});
        KYexComboboxButtonWidget *split = panel->splitButton();
        EXPECT_EQ(split->command()->text(), QString::fromUtf8(c.text));
        QVector<int> ids;
        for (const MenuListInfo &entry : split->menuList())
            ids << entry.id;
        EXPECT_EQ(ids, c.menu);
        EXPECT_EQ(split->width(), c.menu.isEmpty() ? 60 : 81);
        QSignalSpy decisions(panel.get(), &KText2TextContentWidget::sigMakeDecison);
        split->command()->trigger();
        ASSERT_GE(decisions.size(), 1);
        EXPECT_EQ(decisions.first().first().toString(), QString::fromUtf8(c.decision));
    }
    // Escape, Return and Enter keep the focus handling of floating widgets.
    const int keeps = kxApp->floatingFocusKeeps();
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(panel->splitButton(), &press);
    }
    EXPECT_EQ(kxApp->floatingFocusKeeps(), keeps + 2);
}

// Every text button of the decision row is wide enough for its whole text
// (the abandon button's English word is longer than the row's design).
TEST_F(ResultPanel, DecisionButtonsShowTheirWholeText)
{
    KText2TextContentWidget &p = makePanel({{"Title", QString::fromUtf8("润色")}});
    p.startGeneration({});
    ASSERT_TRUE(t2ttest::finishAnswer(p, "Soundless flight"));
    int seen = 0;
    for (KLiteButton *b : p.findChildren<KLiteButton *>()) {
        if (b->text().isEmpty() || b->parentWidget() != p.resultPanel())
            continue;
        ++seen;
        const int textWidth = b->fontMetrics().horizontalAdvance(b->text());
        EXPECT_GE(b->width(), textWidth) << b->text().toStdString();
    }
    EXPECT_GE(seen, 3);
}

TEST_F(ResultPanel, StatesShowLoadingResultOrFollowUp)
{
    KText2TextContentWidget &p = makePanel({{"m_bIsFromInputBox", true}});
    QSignalSpy pages(&p, &KText2TextContentWidget::sigFuncShow);
    QSignalSpy heights(&p, &KText2TextContentWidget::sigTextEditorHeightChanged);
    const auto state = [&p] {
        return QStringList{p.loadingRow()->isHidden() ? "-" : "loading", p.resultPanel()->isHidden() ? "-" : "result",
                           p.followUpInput()->isHidden() ? "-" : "followup", p.closeButton()->isHidden() ? "-" : "close"}
            .join(' ');
    };
    EXPECT_EQ(state(), "loading - - -");
    p.startGeneration({{"scenariosText", QString::fromUtf8("主题生成")}, {"plainText", "Write\nabout owls"}});
    EXPECT_FALSE(p.returnButton()->isEnabled());
    EXPECT_EQ(p.tipLabel()->text(), "Write about owls");
    EXPECT_EQ(p.tipLabel()->tipText(), "Write\nabout owls");
    {
        // A long instruction is drawn cut to the label's width; its text stays whole.
        const QString longText = QString("Write about owls ").repeated(12).trimmed();
        p.tipLabel()->setText(longText);
        p.tipLabel()->resize(p.tipLabel()->maximumWidth(), p.tipLabel()->height());
        EXPECT_EQ(p.tipLabel()->text(), longText);
        EXPECT_TRUE(p.tipLabel()->displayedText().endsWith(QChar(0x2026)));
        EXPECT_LT(p.tipLabel()->displayedText().size(), longText.size());
        p.tipLabel()->setText("Write about owls");
    }
    ASSERT_TRUE(t2ttest::finishAnswer(p, "Owls hunt at night."));
    EXPECT_EQ(state(), "- result - close");
    EXPECT_TRUE(p.returnButton()->isEnabled());
    EXPECT_FALSE(p.isGenerating());
    EXPECT_EQ(pages.last().first().toInt(), UsePage);
    p.onContinueAsk();
    EXPECT_EQ(state(), "- - followup close");
    p.followUpInput()->editor()->getEdit()->setPlainText("Why?");
    EXPECT_EQ(p.followUpText(), "Why?");
    p.onClose();
    EXPECT_EQ(state(), "- result - close");
    EXPECT_TRUE(p.followUpText().isEmpty());
    EXPECT_EQ(heights.size(), 1);
    // a continuation keeps the text up to the retained one
    p.textView()->setRetainedText("Owls hunt");
    p.resetForGeneration(false);
    EXPECT_EQ(state(), "loading - - -");
    EXPECT_EQ(p.textView()->toPlainText(), "Owls hunt");
    EXPECT_EQ(pages.last().first().toInt(), GeneratePageShow);
    p.onRetry();
    EXPECT_TRUE(p.textView()->toPlainText().isEmpty());
    EXPECT_EQ(pages.last().first().toInt(), GeneratePageNone);
    EXPECT_FALSE(p.resultPanel()->isEnabled());
    // The retried request starts as every new request does; its answer comes
    // with the panel usable again.
    p.resetForGeneration(true);
    p.startGeneration({{"scenariosText", QString::fromUtf8("主题生成")}, {"plainText", "Write about owls"}});
    ASSERT_TRUE(t2ttest::finishAnswer(p, "Owls see in the dark."));
    EXPECT_EQ(state(), "- result - close");
    EXPECT_TRUE(p.resultPanel()->isEnabled());
    EXPECT_TRUE(p.returnButton()->isEnabled());
    EXPECT_EQ(p.textView()->toPlainText(), "Owls see in the dark.");
}

TEST_F(ResultPanel, HistoryNavigatesWithLevelsRatingsAndWordCounts)
{
    KText2TextContentWidget &p = makePanel({{"Title", QString::fromUtf8("扩写")}});
    p.startGeneration({{"scenariosText", QString::fromUtf8("扩写")}});
    ASSERT_TRUE(t2ttest::finishAnswer(p, "one\n####two"));
    EXPECT_TRUE(p.historyNavigation()->isHidden());
    EXPECT_EQ(p.wordCountLabel()->text(), "Expanded to 7 words");
    p.onLikeClicked();
    // a follow-up question's result counts as generated
    p.onContinueGenerate("Why?");
    p.resetForGeneration(true);
    ASSERT_TRUE(t2ttest::finishAnswer(p, "three"));
    EXPECT_FALSE(p.historyNavigation()->isHidden());
    EXPECT_EQ(p.historyLabel()->text(), "2/2");
    EXPECT_TRUE(p.previousButton()->isEnabled());
    EXPECT_EQ(p.previousButton()->toolTip(), "last result");
    EXPECT_FALSE(p.nextButton()->isEnabled());
    EXPECT_EQ(p.nextButton()->toolTip(), "no more");
    EXPECT_EQ(p.wordCountLabel()->text(), "Generated 5 words");
    EXPECT_EQ(p.commentState(), 0);

    p.previousButton()->click();
    EXPECT_EQ(p.historyLabel()->text(), "1/2");
    EXPECT_EQ(p.textView()->toPlainText(), "one\ntwo");
    EXPECT_EQ(p.textView()->paragraphLevels(), (QVector<int>{0, 1}));
    EXPECT_EQ(p.textView()->editor()->document()->findBlockByNumber(1).blockFormat().indent(), 1);
    EXPECT_EQ(p.commentState(), 1);
    EXPECT_EQ(p.likeButton()->toolTip(), "liked");
    EXPECT_EQ(p.wordCountLabel()->text(), "Expanded to 7 words");
    p.previousButton()->click(); // disabled: stays
    EXPECT_EQ(p.currentHistoryIndex(), 1);

    // an empty finish while the first entry shows brings it back, no entry
    p.resetForGeneration(true);
    ASSERT_TRUE(t2ttest::finishAnswer(p, QString()));
    EXPECT_EQ(p.historyCount(), 2);
    EXPECT_EQ(p.textView()->toPlainText(), "one\ntwo");
    EXPECT_EQ(p.textView()->paragraphLevels(), (QVector<int>{0, 1}));
    p.nextButton()->click();
    EXPECT_EQ(p.textView()->toPlainText(), "three");
    EXPECT_EQ(p.textView()->paragraphLevels(), (QVector<int>{0}));
    EXPECT_EQ(p.historyTexts(), (QStringList{"one\ntwo", "three"}));
}

TEST_F(ResultPanel, SigningOnlyByAUseNeverOnCloseOrAfterAbandon)
{
    usePrivacyStrip();
    const struct
    {
        const char *name;
        std::function<void(KText2TextContentWidget &)> act;
        int signings;
    } cases[] = {
        {"rewrite signs", [](KText2TextContentWidget &p) { clickButton(p, "rewrite"); }, 1},
        {"a follow-up question signs", [](KText2TextContentWidget &p) { p.onContinueGenerate("Why?"); }, 1},
        {"closing signs nothing", [](KText2TextContentWidget &p) { p.closeButton()->click(); }, 0},
        {"copy and like sign nothing", [](KText2TextContentWidget &p) { p.onCopyClicked(); p.onLikeClicked(); }, 0},
        {"nothing after a confirmed abandon",
         [](KText2TextContentWidget &p) {
             QTimer::singleShot(0, &p, [&p] {
                 if (auto *dlg = p.findChild<KxText2TextAbandonUseDialog *>())
                     dlg->button(KLiteContentDlg::Confirm)->click();
             });
             p.showAbandonDialog();
             ASSERT_TRUE(p.isAbandoned());
             clickButton(p, "rewrite");
             clickButton(p, "continue write");
         },
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kentryplugin::control::reset();
        kentryplugin::control::install();
        KText2TextContentWidget &p = makePanel({{"isSignPrivacy", false}});
        ASSERT_TRUE(t2ttest::finishAnswer(p, "answer"));
        ASSERT_TRUE(p.privacyWidget()->isVisible());
        c.act(p);
        panel.reset(); // the destructor signs nothing either
        EXPECT_EQ(signings(), c.signings);
    }
}

TEST_F(ResultPanel, AResultFinishedWhileMinimisedReportsTheReturnOnce)
{
    QWidget host(window.get());
    KText2TextContentWidget &p = makePanel({}, &host);
    QSignalSpy back(&p, &KText2TextContentWidget::sigMainWindowActive);
    window->setWindowState(Qt::WindowMinimized);
    QEvent deactivate(QEvent::WindowDeactivate);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window.get(), &deactivate);
    ASSERT_TRUE(t2ttest::finishAnswer(p, "done"));
    window->setWindowState(Qt::WindowNoState);
    QCoreApplication::sendEvent(window.get(), &activate);
    QCoreApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(back.size(), 1);
    // not minimised: no report
    QCoreApplication::sendEvent(window.get(), &deactivate);
    ASSERT_TRUE(t2ttest::finishAnswer(p, "again"));
    QCoreApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(back.size(), 1);
    panel.reset();
}

} // namespace

namespace {
TEST(InstructionTipLabel, ShowsItsTipAfterTheDelayAndHidesOnADrag)
{
    KxYexAIGCTipLabel label;
    label.setTipText("the whole instruction");
    label.show();
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &enter);
    EXPECT_TRUE(label.isDelayRunning());
    QCoreApplication::sendEvent(&label, &leave); // left before 300 ms: no tip
    EXPECT_FALSE(label.isDelayRunning());
    EXPECT_EQ(label.tipPopup(), nullptr);
    QCoreApplication::sendEvent(&label, &enter);
    ASSERT_TRUE(kyextest::waitFor([&] { return label.tipPopup() && label.tipPopup()->isPoppedUp(); }));
    EXPECT_EQ(label.tipPopup()->defaultText(), "the whole instruction");
    EXPECT_EQ(label.tipPopup()->themeClass(), "KxYexAIGCTipsToastWidget");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(4, 2), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&label, &press);
    QCoreApplication::sendEvent(&label, &move);
    EXPECT_FALSE(label.tipPopup()->isPoppedUp());
}
// The decision row's buttons hold their whole text (a translation longer
// than the row's base width is not cut off) and keep the row's height.
TEST_F(ResultPanel, DecisionButtonsHoldTheirWholeText)
{
    KText2TextContentWidget &p = makePanel();
    int seen = 0;
    for (KLiteButton *b : p.findChildren<KLiteButton *>()) {
        if (b->text() != QLatin1String("deprecated") && b->text() != QLatin1String("rewrite"))
            continue;
        ++seen;
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_GE(b->width(), b->sizeHint().width());
        EXPECT_GE(b->maximumWidth(), b->sizeHint().width());
    }
    EXPECT_EQ(seen, 2);
}

// The decision row's text buttons are the host's large buttons of the
// status theme: the look the host gives that size type and theme.
TEST_F(ResultPanel, DecisionButtonsAreLargeButtonsOfTheStatusTheme)
{
    KText2TextContentWidget &p = makePanel({{"Title", QString::fromUtf8("润色")}});
    for (const char *text : {"continue write", "rewrite", "deprecated"}) {
        SCOPED_TRACE(text);
        QList<KLiteButton *> found;
        for (KLiteButton *b : p.findChildren<KLiteButton *>()) {
            if (b->text() == QLatin1String(text))
                found << b;
        }
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0]->sizeType(), 2);
        EXPECT_EQ(found[0]->themeClass(), QStringLiteral("KGenerateDialog_StatusBtn"));
    }
}

} // namespace

namespace {
// The result panel's children that show on it (not hidden, of some size),
// with their rectangles in the panel.
QList<QPair<QWidget *, QRect>> shownOnResultPanel(KText2TextContentWidget &p)
{
    QList<QPair<QWidget *, QRect>> shown;
    QWidget *panel = p.resultPanel();
    for (QWidget *w : panel->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(panel) || w->width() <= 0 || qobject_cast<QMenu *>(w))
            continue;
        shown.append({w, QRect(w->mapTo(panel, QPoint(0, 0)), w->size())});
    }
    return shown;
}
} // namespace

// The word-count line holds its whole text (the longest template, and one
// shown again beside the history arrows, with a three-digit count), beside
// the decision buttons or above them, over none of them; and nothing of the
// panel's rows reaches past its edge.
TEST_F(ResultPanel, WordCountAndRowsFitThePanel)
{
    struct Case
    {
        const char *title;
        const char *expected;
        bool history;
    };
    const Case cases[] = {{"续写", "Continued writing for 105 words", false}, {"扩写", "Expanded to 105 words", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        KText2TextContentWidget &p = makePanel({{"Title", QString::fromUtf8(c.title)}});
        p.startGeneration({{"scenariosText", QString::fromUtf8(c.title)}});
        ASSERT_TRUE(t2ttest::finishAnswer(p, QString(105, QLatin1Char('w'))));
        if (c.history) {
            p.resetForGeneration(true);
            ASSERT_TRUE(t2ttest::finishAnswer(p, QString(105, QLatin1Char('w'))));
            ASSERT_FALSE(p.historyNavigation()->isHidden());
        }
        QCoreApplication::processEvents();
        KLiteLabel *label = p.wordCountLabel();
        ASSERT_EQ(label->text(), QString::fromUtf8(c.expected));
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()));
        const QRect panel = p.resultPanel()->rect();
        const QRect count(label->mapTo(p.resultPanel(), QPoint(0, 0)), label->size());
        for (const auto &shown : shownOnResultPanel(p)) {
            const std::string what = std::string(shown.first->metaObject()->className()) + " \""
                                     + shown.first->property("text").toString().toStdString() + "\"";
            EXPECT_TRUE(panel.contains(shown.second)) << what << " at " << shown.second.x() << "," << shown.second.y()
                                                      << " " << shown.second.width() << "x" << shown.second.height()
                                                      << " in " << panel.width() << "x" << panel.height();
            if (qobject_cast<QAbstractButton *>(shown.first))
                EXPECT_FALSE(count.intersects(shown.second)) << what;
        }
    }
}
