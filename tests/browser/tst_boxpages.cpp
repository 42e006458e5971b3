// The boxes' own pages (served by the emulator from tools/emulator/pages) in
// the browser engine drive their flows end to end: the page asks for its host
// objects, calls the flow's methods in order and shows what it is told.
#include "boxpagestest.h"
#include "browsertestenv.h"

#include "defaultscenario.h"
#include "kyextestutil.h"
#include "panels/panelstestenv.h"

#include "emulatorcredentials.h"
#include "generation/kgeneratepptcontroller.h"
#include "panels/web/ikyexaiwebwidget.h"
#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/web/kyexaiwebwidget.h"
#include "generation/slide/kgenerateslidecontroller.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyextaghelpers.h"

#include "hoxel/kcommand.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/klitewidgetscontrol.h"
#include "vrx/kdirs.h"
#include "vrx/khostconfigcontrol.h"
#include "mralite/webengine/kcefenginecontrol.h"
#include "yexcore/kyexhostcontrol.h"

#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSet>

using namespace browsertest;

TEST_F(BoxPagesTest, TheSingleSlidePageSizesItsPanelInsertsTwoSlidesInOrderAndDiscardsThemAfterAQuestion)
{
    ASSERT_NO_FATAL_FAILURE(openSlideBoxOnTwoInsertedSlides());
    QPointer<KGenerateSlideController> box = slideBox;
    auto *slidePanel = qobject_cast<KYexAiWebWidget *>(slideBox->webWidget());
    QPointer<KCefViewWidget> view = slideView;
    const int browser = view->browserId();

    // The box told the page of each slide in number order: in words on the
    // page's list, with the box's code in the page's records.
    const QStringList lines = shown(browser);
    const int first = lines.indexOf(QStringLiteral("slide 1 of 2 inserted"));
    ASSERT_GE(first, 0) << lines.join('\n').toStdString();
    EXPECT_LT(first, lines.indexOf(QStringLiteral("slide 2 of 2 inserted"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("(code ")).isEmpty()) << lines.join('\n').toStdString();
    const QStringList records = shown(browser, QStringLiteral("page record: "));
    const int firstRecord = records.indexOf(QStringLiteral("slide 1 inserted (code 0)"));
    ASSERT_GE(firstRecord, 0) << records.join('\n').toStdString();
    EXPECT_LT(firstRecord, records.indexOf(QStringLiteral("slide 2 inserted (code 0)"))) << records.join('\n').toStdString();
    EXPECT_EQ(records.filter(QStringLiteral(" inserted (code ")).size(), 2);
    EXPECT_EQ(deck(presentation), (QStringList{QString(), "How owls hear", "Owls in winter"}));
    EXPECT_EQ(currentSlideIndex(presentation), 2) << "the first slide of the run is selected";
    EXPECT_EQ(slideTag(presentation, 2, "generateSigPptEx"), QStringLiteral("1"));
    EXPECT_EQ(slideTag(presentation, 3, "MRA_WM_SLIDE_SOURCE"), QStringLiteral("YEXAIGenerateSlide"));
    // The engine draws the page a moment after it has loaded.
    EXPECT_TRUE(kyextest::waitFor([&] { return drawsSomething(slidePanel); })) << "the box shows its page";
    // The page sized its panel, declared where it is dragged and showed a toast.
    EXPECT_EQ(slidePanel->size(), QSize(520, 360));
    EXPECT_EQ(view->dragAreas().size(), 1);
    ASSERT_TRUE(kyextest::waitFor([&] { return box->toast(); }));
    EXPECT_TRUE(box->toast()->text().contains(QStringLiteral("Slides ready")));
    EXPECT_TRUE(box->toast()->text().contains(QStringLiteral("2 of 2")));

    // The user discards the result on the page and confirms the box's
    // question: every edit of the box goes back.
    QStringList questions;
    klitewidgets::setContentDialogScript([&questions](KLiteContentDlg *dlg) {
        questions << dlg->title();
        dlg->button(KLiteContentDlg::Confirm)->click();
    });
    evaluate(view, QStringLiteral("document.getElementById('discard').click()"));
    ASSERT_TRUE(waitForShown(browser, QStringLiteral("discarded"))) << shown(browser).join('\n').toStdString();
    klitewidgets::setContentDialogScript({});
    EXPECT_EQ(questions, QStringList{QStringLiteral("Discard the slides?")});
    EXPECT_EQ(deck(presentation), QStringList{QString()});

    // And closes the box from the page.
    evaluate(view, QStringLiteral("document.getElementById('close').click()"));
    EXPECT_TRUE(kyextest::waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !box || !view;
    }));
}

// The page's question names its two answers and offers exactly them; once
// the user keeps the slides, the page only offers to close the box.
TEST_F(BoxPagesTest, TheSingleSlidePageOffersTheAnswersItsQuestionNames)
{
    ASSERT_NO_FATAL_FAILURE(openSlideBoxOnTwoInsertedSlides());
    QPointer<KGenerateSlideController> box = slideBox;
    QPointer<KCefViewWidget> view = slideView;
    const int browser = view->browserId();
    const QString buttons = QStringLiteral("Array.from(document.querySelectorAll('#actions button'))"
                                           ".map(function (b) { return b.textContent; }).join(',')");
    ASSERT_TRUE(kyextest::waitFor([&] { return evaluate(view, buttons).toString() == QLatin1String("Keep,Discard"); }))
        << evaluate(view, buttons).toString().toStdString();
    EXPECT_EQ(evaluate(view, QStringLiteral("document.getElementById('state').textContent")).toString(),
              QStringLiteral("The 2 slides are in place. Keep them, or discard them."));

    evaluate(view, QStringLiteral("document.getElementById('keep').click()"));
    ASSERT_TRUE(waitForShown(browser, QStringLiteral("kept"))) << shown(browser).join('\n').toStdString();
    EXPECT_EQ(deck(presentation), (QStringList{QString(), "How owls hear", "Owls in winter"}));
    EXPECT_EQ(evaluate(view, buttons).toString(), QStringLiteral("Close"));
    evaluate(view, QStringLiteral("document.getElementById('close').click()"));
    EXPECT_TRUE(kyextest::waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !box || !view;
    }));
    EXPECT_EQ(deck(presentation), (QStringList{QString(), "How owls hear", "Owls in winter"}));
}

TEST_F(BoxPagesTest, TheGenerationPageTurnsATopicIntoSlides)
{
    openGenerationBox();
    ASSERT_TRUE(box && panel);
    const int browser = panel->webView()->browserId();
    // The engine draws the page a moment after it has loaded.
    EXPECT_TRUE(kyextest::waitFor([&] { return drawsSomething(panel); })) << "the box shows its page";

    // The user types the topic on the page and starts.
    evaluate(panel->webView(), QStringLiteral("document.getElementById('topic').value = 'Owls at night';"
                                              "document.getElementById('generate').click()"));
    // The box closes itself right after the last slide: the page may be gone
    // before it could show the last record.
    const QString last = QStringLiteral("progress record {\"code\":0,\"pageNum\":6,\"slideIndex\":6}");
    ASSERT_TRUE(kyextest::waitFor(
        [&] {
            return shown(browser, QStringLiteral("page record: ")).contains(last) || !shown(browser).filter(QStringLiteral("failed")).isEmpty() || !box
                   || box->isClosed();
        },
        60000))
        << shown(browser).join('\n').toStdString();
    const QStringList lines = shown(browser);
    // Every record the page was told: this run's six pages, one slide more each time.
    int slideIndex = -1;
    for (const QString &line : shown(browser, QStringLiteral("page record: ")).filter(QStringLiteral("progress record "))) {
        const QJsonObject record = QJsonDocument::fromJson(line.mid(16).toUtf8()).object();
        EXPECT_EQ(record.value("code").toInt(-1), 0) << line.toStdString();
        EXPECT_EQ(record.value("pageNum").toInt(), 6) << line.toStdString();
        EXPECT_EQ(record.value("slideIndex").toInt(), slideIndex + 1) << line.toStdString();
        slideIndex = record.value("slideIndex").toInt();
    }
    EXPECT_GE(slideIndex, 1) << lines.join('\n').toStdString();
    // The page's lines travel apart from its calls to the box: a line shown
    // before a call may reach the host after the run it started has ended.
    // The page tells the progress in words; the raw records stay out of its list.
    EXPECT_TRUE(waitForShown(browser, QStringLiteral("1 of 6 slides in place"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(waitForShown(browser, QStringLiteral("outline item \"Owls at night: summary\"")));
    EXPECT_TRUE(waitForShown(browser, QStringLiteral("slide infos ready")));
    EXPECT_TRUE(waitForShown(browser, QStringLiteral("first batch slide 4: the end page"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(shown(browser).filter(QStringLiteral("progress record")).isEmpty()) << shown(browser).join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("failed")).isEmpty()) << lines.join('\n').toStdString();

    // The host's side of the end: the finished toast, the change-theme pane,
    // the box closed, and the slides.
    EXPECT_TRUE(kyextest::waitFor([] {
        for (const QPointer<KLiteToastWidget> &t : klitewidgets::shownToasts()) {
            if (t && t->text().contains(QStringLiteral("Generated")))
                return true;
        }
        return false;
    }));
    KxTaskPaneContainer *pane = host->window->taskpaneContainer();
    EXPECT_TRUE(kyextest::waitFor([&] {
        return pane && pane->GetVisible() != 0 && pane->activeItem() && pane->activeItem()->command() == changeTheme;
    }));
    EXPECT_TRUE(kyextest::waitFor([&] { return !box || box->isClosed(); }));
    const QStringList slides = deck(presentation);
    EXPECT_EQ(slides.size(), 6) << slides.join('|').toStdString();
    const QString lastSlide = QString::fromUtf8(
        QJsonDocument(KYexHostControl::presentationJson(presentation).value("slides").toArray().last().toObject())
            .toJson());
    EXPECT_TRUE(lastSlide.contains(QStringLiteral("Thank"), Qt::CaseInsensitive));
}

TEST_F(BoxPagesTest, TheGenerationPageAnswersWhetherItsDocumentMayClose)
{
    openGenerationBox();
    ASSERT_TRUE(box && panel);
    const int browser = panel->webView()->browserId();
    // The host asks and waits; the page answers from its own event loop.
    EXPECT_EQ(KYexHostControl::fireNotify(doc.get(), kNotifyCloseConfirm), 0) << "the page keeps its document";
    EXPECT_TRUE(waitForShown(browser, QStringLiteral("the document stays open")));
    EXPECT_TRUE(box && !box->isClosed());

    evaluate(panel->webView(), QStringLiteral("document.getElementById('mayclose').checked = true"));
    EXPECT_EQ(KYexHostControl::fireNotify(doc.get(), kNotifyCloseConfirm), 1);
    EXPECT_TRUE(!box || box->isClosed());
}
