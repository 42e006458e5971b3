// The boxes' own pages (served by the emulator from tools/emulator/pages) in
// the browser engine drive their flows end to end: the page asks for its host
// objects, calls the flow's methods in order and shows what it is told.
#include "browsertestenv.h"

#include "defaultscenario.h"
#include "kyextestutil.h"
#include "panels/panelstestenv.h"

#include "panels/ikyexaiwebwidget.h"
#include "panels/kxyexaigcboxmanager.h"
#include "panels/kyexaiwebwidget.h"
#include "slides/kgenerateslidecontroller.h"
#include "support/kyexslidehelpers.h"
#include "support/kyextaghelpers.h"

#include "mralite/kdomainmgrcontrol.h"
#include "mralite/webengine/kcefenginecontrol.h"
#include "yexcore/kyexhostcontrol.h"

#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QSet>

using namespace browsertest;

namespace {
class BoxPagesTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        kyextest::installDefaultScenario(*emu);
        kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), emu->baseUrl().toString());
        host = std::make_unique<PanelsHost>();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BrowserTest::TearDown();
        host.reset();
    }

    // What the page of the view showed (its "page: " console lines).
    static QStringList shown(KCefViewWidget *view)
    {
        QStringList lines;
        for (const QString &line : kcefengine::control::consoleMessages(view)) {
            if (line.startsWith(QLatin1String("page: ")))
                lines << line.mid(6);
        }
        return lines;
    }
    static bool waitForShown(KCefViewWidget *view, const QString &line, int timeoutMs = 30000)
    {
        return kyextest::waitFor([&] { return shown(view).contains(line) || !view; }, timeoutMs)
               && shown(view).contains(line);
    }
    // The texts of the deck's first shapes, slide by slide.
    static QStringList deck(IKPresentation *p)
    {
        QStringList texts;
        for (const QJsonValue &slide : KYexHostControl::presentationJson(p).value("slides").toArray()) {
            const QJsonArray shapes = slide.toObject().value("shapes").toArray();
            texts << (shapes.isEmpty() ? QString()
                                       : shapes[0].toObject().value("paragraphs").toArray().first().toObject().value("text").toString());
        }
        return texts;
    }
    static QString slideTag(IKPresentation *p, int number, const char *name)
    {
        KComPtr<IKSlide> slide;
        getSlideAt(p, number, slide.put());
        return slide ? readTagValue(slide.detach(), QString::fromLatin1(name)) : QString();
    }
    // A picture of the widget as drawn holds more than one colour.
    static bool drawsSomething(QWidget *widget)
    {
        const QImage picture = widget->grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                colours.insert(picture.pixel(x, y));
        return colours.size() > 8;
    }

    std::unique_ptr<PanelsHost> host;
};
} // namespace

TEST_F(BoxPagesTest, TheSingleSlidePageInsertsTwoSlidesInNumberOrderThenDiscardsThem)
{
    KComPtr<IKDocument> doc = host->open(QStringLiteral("61"));
    host->activate(doc.get());
    IKPresentation *presentation = host->presentations.first().get();
    KYexHostControl::setCurrentSlide(presentation, 1);

    KxYexAigcBoxManager::instance()->showYexAigcBox({{QStringLiteral("AigcWidgetBoxType"), 2}});
    QPointer<KGenerateSlideController> box =
        qobject_cast<KGenerateSlideController *>(KxYexAigcBoxManager::instance()->box(doc.get(), 2));
    ASSERT_TRUE(box);
    auto *panel = qobject_cast<KYexAiWebWidget *>(box->webWidget());
    ASSERT_TRUE(panel);
    QPointer<KCefViewWidget> view = panel->webView();
    ASSERT_TRUE(view && kcefengine::control::page(view));
    ASSERT_TRUE(waitForShown(view, QStringLiteral("inserted 2 slides"))) << shown(view).join('\n').toStdString();

    // The box told the page of each slide in number order.
    const QStringList lines = shown(view);
    EXPECT_LT(lines.indexOf(QStringLiteral("slide 1 inserted (code 0)")),
              lines.indexOf(QStringLiteral("slide 2 inserted (code 0)")));
    EXPECT_EQ(lines.filter(QStringLiteral(" inserted (code ")).size(), 2);
    EXPECT_EQ(deck(presentation), (QStringList{QString(), "How owls hear", "Owls in winter"}));
    EXPECT_EQ(currentSlideIndex(presentation), 2) << "the first slide of the run is selected";
    EXPECT_EQ(slideTag(presentation, 2, "generateSigPptEx"), QStringLiteral("1"));
    EXPECT_EQ(slideTag(presentation, 3, "MRA_WM_SLIDE_SOURCE"), QStringLiteral("YEXAIGenerateSlide"));
    EXPECT_TRUE(drawsSomething(panel)) << "the box shows its page";

    // The user discards the result on the page: every edit of the box goes back.
    evaluate(view, QStringLiteral("document.getElementById('discard').click()"));
    ASSERT_TRUE(waitForShown(view, QStringLiteral("discarded")));
    EXPECT_EQ(deck(presentation), QStringList{QString()});

    // And closes the box from the page.
    evaluate(view, QStringLiteral("document.getElementById('close').click()"));
    EXPECT_TRUE(kyextest::waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !box || !view;
    }));
}
