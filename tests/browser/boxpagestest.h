#pragma once
// The fixture of the boxes' page tests: the default scenario on the emulator,
// the pages served from it, a host window, what a page showed and the
// generation box opened on a new, blank presentation.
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

namespace browsertest {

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
        klitewidgets::setContentDialogScript({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BrowserTest::TearDown();
        host.reset();
    }

    // The lines the page of the browser shows (its "page: " console lines),
    // or with another prefix the console lines it writes only to the host's
    // log ("page record: "); also after the box closed its view.
    static QStringList shown(int browserId, const QString &prefix = QStringLiteral("page: "))
    {
        QStringList lines;
        for (const QString &line : consoleLinesOf(browserId)) {
            if (line.startsWith(prefix))
                lines << line.mid(prefix.size());
        }
        return lines;
    }
    static bool waitForShown(int browserId, const QString &line, int timeoutMs = 30000)
    {
        return kyextest::waitFor([&] { return shown(browserId).contains(line); }, timeoutMs);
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

    // Opens the generation box with the parameters on a new, blank
    // presentation and (askSource) waits until its page asks for the source.
    void openGenerationBox(const QVariantMap &params = QVariantMap(), bool askSource = true)
    {
        vrx::dirs::control::setResources(QStringLiteral("kyexnavimo"), kyextest::tempFolder() + QStringLiteral("/addon"));
        kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), emu->baseUrl().toString());
        kyextest::useEmulatorCredentials();
        vrx::hostconfig::setValue(QStringLiteral("VOVARIvaredavOdi"), QStringLiteral("FontDownloadUrl"),
                                  kyextest::emulatorFontListPath());
        // The host's change-theme side pane, which the box opens at the end; the
        // box's dialogs are read and confirmed by the user.
        changeTheme = new KCommand(host->window.get());
        host->window->commands()->addCommand(QStringLiteral("changeThemeSideWidget"), changeTheme);
        klitewidgets::setToastsStayVisible(true);
        klitewidgets::setContentDialogScript([](KLiteContentDlg *dlg) {
            if (QPushButton *confirm = dlg->button(KLiteContentDlg::Confirm))
                confirm->click();
        });
        host->window->show();

        // A new, blank presentation: one empty title slide.
        const QJsonArray blank{QJsonObject{{"id", 2}, {"placeholder", 3}, {"left", 80}, {"top", 160}, {"width", 800},
                                           {"height", 90}, {"text", ""}},
                               QJsonObject{{"id", 3}, {"placeholder", 4}, {"left", 80}, {"top", 270}, {"width", 800},
                                           {"height", 60}, {"text", ""}}};
        doc = host->open(QStringLiteral("blank-presentation-1"), QString(), blank);
        host->activate(doc.get());
        presentation = host->presentations.first().get();

        QVariantMap boxParams = params;
        boxParams.insert(QStringLiteral("AigcWidgetBoxType"), 1);
        KxYexAigcBoxManager::instance()->showYexAigcBox(boxParams);
        box = qobject_cast<KGeneratePptController *>(KxYexAigcBoxManager::instance()->box(doc.get(), 1));
        panel = box ? qobject_cast<KYexAiWebWidget *>(box->webWidget()) : nullptr;
        if (!panel || !panel->webView() || !askSource)
            return;
        EXPECT_TRUE(kyextest::waitFor([&] {
            return evaluate(panel->webView(), QStringLiteral("!!document.getElementById('generate')")).toBool();
        }));
    }

    // Opens the single-slide box on presentation "61" at its first slide and
    // waits until its page has inserted its two slides.
    void openSlideBoxOnTwoInsertedSlides()
    {
        doc = host->open(QStringLiteral("61"));
        host->activate(doc.get());
        presentation = host->presentations.first().get();
        KYexHostControl::setCurrentSlide(presentation, 1);
        klitewidgets::setToastsStayVisible(true);
        KxYexAigcBoxManager::instance()->showYexAigcBox({{QStringLiteral("AigcWidgetBoxType"), 2}});
        slideBox = qobject_cast<KGenerateSlideController *>(KxYexAigcBoxManager::instance()->box(doc.get(), 2));
        ASSERT_TRUE(slideBox);
        auto *slidePanel = qobject_cast<KYexAiWebWidget *>(slideBox->webWidget());
        ASSERT_TRUE(slidePanel);
        slideView = slidePanel->webView();
        ASSERT_TRUE(slideView && kcefengine::control::page(slideView));
        const int browser = slideView->browserId();
        ASSERT_TRUE(waitForShown(browser, QStringLiteral("inserted 2 slides"))) << shown(browser).join('\n').toStdString();
    }

    KCommand *changeTheme = nullptr;
    KComPtr<IKDocument> doc;
    IKPresentation *presentation = nullptr;
    QPointer<KGeneratePptController> box;
    QPointer<KYexAiWebWidget> panel;
    QPointer<KGenerateSlideController> slideBox;
    QPointer<KCefViewWidget> slideView;
    std::unique_ptr<PanelsHost> host;
};

} // namespace browsertest
