// The generation box's own page (served by the emulator) in the browser
// engine makes slides from its other sources: a design on the generation
// service's road, an outline another program of the suite handed over on the
// command line, a word-processor document the user chooses, and a template
// of the user's own.
#include "boxpagestest.h"
#include "generationservice.h"
#include "kyexaddons.h"
#include "kyextestdocuments.h"

#include "../conversion/customtemplatetestenv.h"
#include "../conversion/transfertestenv.h"

#include "conversion/kmultiformat2pptcontroller.h"
#include "support/system/kyexcryptowrappers.h"

#include "kcloudfiledialog/kcloudfiledialogcontrol.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "vrx/ksettings.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace browsertest;

namespace {
class GenerationPagesTest : public BoxPagesTest
{
protected:
    std::string log() const { return shown(browser).join('\n').toStdString(); }
    // Remembers the page of the box that openGenerationBox opened.
    void keepPage()
    {
        ASSERT_TRUE(box && panel && panel->webView());
        panelView = panel->webView();
        browser = panelView->browserId();
    }
    // Waits for the line, a failure or the box's close (the box closes itself
    // right after the last slide, maybe before its page could show the last
    // line).
    bool waitForEnd(const QString &line)
    {
        return kyextest::waitFor(
            [&] {
                const QStringList lines = shown(browser);
                return lines.contains(line) || !lines.filter(QStringLiteral("failed")).isEmpty() || !box
                       || box->isClosed();
            },
            60000);
    }
    // The first text of each slide, slide by slide; an empty text for a
    // slide without shapes.
    QStringList titles() const { return deck(presentation); }

    // The box open on a document that LibreOffice writes (fixtures/written/
    // <name>.fodt as <format>), which the user will choose in the file dialog.
    bool offerWritten(const char *name, const char *format, QString *whyNot)
    {
        const QString folder = kyextest::wordProcessorDocuments(
            {QStringLiteral(KYEX_WRITTEN_FIXTURES "/%1.fodt").arg(QLatin1String(name))}, QLatin1String(format), whyNot);
        if (folder.isEmpty())
            return false;
        kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), emu->baseUrl().toString());
        // The assistant session, which the page's upload opens.
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu->baseUrl().toString());
        openGenerationBox();
        keepPage();
        kyexaddons::installCloudFileDialog(kcloudfiledialog::control::libraryFile(),
                                           kyextest::tempFolder() + "/addons/kcloudfiledialog");
        kcloudfiledialog::control::setChosenFiles({QStringLiteral("%1/%2.%3").arg(folder, QLatin1String(name), QLatin1String(format))});
        return true;
    }
    QString pageState()
    {
        return evaluate(panelView, QStringLiteral("document.getElementById('state').textContent")).toString();
    }
    // The user takes the offered document from the page and answers every
    // dialog of the box with its confirm button; waits until the page offers
    // another choice (or failed). The dialogs' titles go to *dialogs.
    bool chooseAndConfirmDialogs(QStringList *dialogs)
    {
        klitewidgets::setContentDialogScript([dialogs](KLiteContentDlg *dlg) {
            *dialogs << dlg->title();
            dlg->button(KLiteContentDlg::Confirm)->click();
        });
        evaluate(panelView, QStringLiteral("document.getElementById('fromdocument').click()"));
        return kyextest::waitFor([&] {
            return evaluate(panelView, QStringLiteral("!!document.getElementById('chooseagain')")).toBool()
                   || !shown(browser).filter(QStringLiteral("failed")).isEmpty();
        }, 60000);
    }

    QPointer<KCefViewWidget> panelView;
    int browser = 0;
};
} // namespace

#define KYEX_OFFER_WRITTEN(name, format)                                                                           \
    QString whyNot;                                                                                                \
    if (!offerWritten(name, format, &whyNot) && !kyextest::hasWordProcessor())                                     \
        GTEST_SKIP() << "LibreOffice is needed to write the document: " << whyNot.toStdString();                  \
    ASSERT_TRUE(panelView) << whyNot.toStdString()

// Every document but a word-processor one is outlined by the generation
// service: the page uploads a PDF first and asks for its outline by the id
// the upload gave.
TEST_F(GenerationPagesTest, APdfChosenOnThePageIsUploadedThenOutlinedByTheGenerationService)
{
    KYEX_OFFER_WRITTEN("plain", "pdf");
    evaluate(panelView, QStringLiteral("document.getElementById('fromdocument').click()"));
    ASSERT_TRUE(waitForEnd(QStringLiteral("the outline is ready"))) << log();
    const QStringList lines = shown(browser);
    EXPECT_TRUE(lines.filter(QStringLiteral("failed")).isEmpty()) << log();
    const int chosen = lines.indexOf(QStringLiteral("document plain.pdf chosen"));
    ASSERT_GE(chosen, 0) << log();
    EXPECT_EQ(lines.mid(chosen, 4), (QStringList{"document plain.pdf chosen", "document plain.pdf uploaded",
                                                 "the outline of \"Emulated document\"", "level 1: Background"}))
        << log();
    EXPECT_EQ(emu->requests(QStringLiteral("/office/v5/ai/ext/file/uploads/complete")).size(), 1);
    ASSERT_EQ(emu->requests(kyextest::generationpaths::taskCreate()).size(), 1);
    // The outline is asked for the file the upload gave.
    const QJsonObject create = QJsonDocument::fromJson(
        kyextest::emulatorDecipher(emu->requests(kyextest::generationpaths::taskCreate()).value(0).body)).object();
    EXPECT_FALSE(create.value("file_id").toString().isEmpty());
    EXPECT_EQ(create.value("file_id").toString(), box->getClient()->fileId());
    EXPECT_EQ(create.value("ext").toString(), QStringLiteral("pdf"));
    EXPECT_EQ(pageState(), QStringLiteral("The outline is ready. Generate the slides from it?"));
}

// A failure the user can act on is told by the box's dialog; the page then
// offers another choice ("Choose again") or ends its road in the user's words.
TEST_F(GenerationPagesTest, AFailedUploadIsToldByItsDialogAndThePageOffersAnotherChoice)
{
    emu->onJson(QStringLiteral("POST"), QStringLiteral("/office/v5/ai/ext/file/uploads"), QJsonObject{{"code", 52109}});
    KYEX_OFFER_WRITTEN("plain", "pdf");
    QStringList dialogs;
    ASSERT_TRUE(chooseAndConfirmDialogs(&dialogs)) << log();
    ASSERT_TRUE(shown(browser).filter(QStringLiteral("failed")).isEmpty()) << log();
    EXPECT_EQ(dialogs, QStringList{"Document cannot be loaded"});
    EXPECT_EQ(pageState(), QStringLiteral("Choose another document."));
    EXPECT_TRUE(shown(browser).contains(QStringLiteral("the document gave no outline"))) << log();
    EXPECT_TRUE(shown(browser, QStringLiteral("page record: ")).contains(QStringLiteral("the document gave no outline (code 52109)"))) << log();

    // The user chooses again and cancels the dialog this time: the page's road ends, told in words.
    klitewidgets::setContentDialogScript([&](KLiteContentDlg *dlg) {
        dialogs << dlg->title();
        dlg->button(KLiteContentDlg::Cancel)->click();
    });
    evaluate(panelView, QStringLiteral("document.getElementById('chooseagain').click()"));
    ASSERT_TRUE(kyextest::waitFor([&] { return pageState() == QStringLiteral("The document was not made into an outline."); }, 60000))
        << log() << " | " << pageState().toStdString();
    EXPECT_EQ(dialogs, (QStringList{"Document cannot be loaded", "Document cannot be loaded"}));
    EXPECT_EQ(shown(browser).filter(QStringLiteral("document plain.pdf chosen")).size(), 2) << log();
    EXPECT_TRUE(shown(browser).filter(QStringLiteral("failed")).isEmpty()) << log();
    EXPECT_TRUE(shown(browser).filter(QStringLiteral("uploaded")).isEmpty()) << log();
}

// The same on the box's own road: an empty document the box read is told by
// its dialog, and the page offers another choice.
TEST_F(GenerationPagesTest, AnEmptyDocumentIsToldByItsDialogAndThePageOffersAnotherChoice)
{
    kyexhost::plugins::installPlugin(QStringLiteral("kdoc2ppt"), QDir::tempPath());
    KYEX_OFFER_WRITTEN("empty", "docx");
    QStringList dialogs;
    ASSERT_TRUE(chooseAndConfirmDialogs(&dialogs)) << log();
    EXPECT_TRUE(shown(browser).filter(QStringLiteral("failed")).isEmpty()) << log();
    EXPECT_EQ(dialogs, QStringList{"Document content is missing"});
    EXPECT_EQ(pageState(), QStringLiteral("Choose another document."));
    EXPECT_TRUE(shown(browser).filter(QStringLiteral("uploaded")).isEmpty()) << log();
    kyexhost::plugins::uninstallPlugin(QStringLiteral("kdoc2ppt"));
}

TEST_F(GenerationPagesTest, ADesignBecomesTheServiceSlidesAndThePageHearsOfEachPage)
{
    // The service road, read once in the process, before the first design run.
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/isFigmaService"), true);
    kdomainmgr::control::setDomainUrl(QStringLiteral("api"), emu->baseUrl().toString());
    openGenerationBox();
    keepPage();

    evaluate(panelView, QStringLiteral("document.getElementById('design').value = 'design-42';"
                                       "document.getElementById('fromdesign').click()"));
    ASSERT_TRUE(waitForShown(browser, QStringLiteral("generated 5 slides from the design"), 60000)) << log();
    const QStringList lines = shown(browser);
    EXPECT_TRUE(lines.contains(QStringLiteral("design \"design-42\"")));
    const int infos = lines.indexOf(QStringLiteral("slide infos ready"));
    ASSERT_GE(infos, 0) << log();
    EXPECT_LT(infos, lines.indexOf(QStringLiteral("the design is handed over"))) << log();
    // Each inserted page once, in order, then the end.
    QList<int> indices;
    EXPECT_TRUE(lines.contains(QStringLiteral("2 of 5 design slides in place"))) << log();
    EXPECT_TRUE(lines.filter(QStringLiteral("design progress ")).isEmpty()) << log();
    for (const QString &line : shown(browser, QStringLiteral("page record: ")).filter(QStringLiteral("design progress "))) {
        const QJsonObject progress = QJsonDocument::fromJson(line.mid(16).toUtf8()).object();
        EXPECT_EQ(progress.value("code").toInt(-1), 0) << line.toStdString();
        EXPECT_EQ(progress.value("count").toInt(), 5) << line.toStdString();
        indices << progress.value("index").toInt();
    }
    EXPECT_EQ(indices, (QList<int>{0, 1, 2, 3, 4, 5})) << log();
    EXPECT_TRUE(lines.filter(QStringLiteral("failed")).isEmpty()) << log();
    // The service's slides replaced the blank one; the design's pages are in.
    const QStringList slides = titles();
    EXPECT_EQ(slides.size(), 5) << slides.join('|').toStdString();
    const QString all = QString::fromUtf8(QJsonDocument(KYexHostControl::presentationJson(presentation)).toJson());
    for (const char *page : {"Design system: colours", "Design system: type", "Design system: components"})
        EXPECT_TRUE(all.contains(QLatin1String(page))) << page;
    EXPECT_TRUE(kyextest::waitFor([] {
        for (const QPointer<KLiteToastWidget> &t : klitewidgets::shownToasts()) {
            if (t && t->text().contains(QStringLiteral("Generated")))
                return true;
        }
        return false;
    }));
}

TEST_F(GenerationPagesTest, AnOutlineHandedOverOnTheCommandLineIsGeneratedAtOnce)
{
    // The text cipher that the handing program and this one share (test values).
    conversiontest::useTransferKeys();
    const auto page = [](const char *text) { return QJsonObject{{"text", text}, {"children", QJsonArray()}}; };
    const QJsonObject outline{
        {"root_node",
         QJsonObject{{"text", "Tidal power"},
                     {"children", QJsonArray{QJsonObject{{"text", "Background"}, {"children", QJsonArray{page("Why tides matter")}}},
                                             QJsonObject{{"text", "Results"}, {"children", QJsonArray{page("Turbine output")}}}}}}}};
    const QJsonObject transfer{{"extra", QJsonObject{{"product_name", "zep-zep-pc"},
                                                     {"open_position", "toolbar"},
                                                     {"intention_code", "zep_zep_aithesis_2ppt"},
                                                     {"request_id", "page-paper-1"}}},
                               {"outline", outline}};
    const QString name = QStringLiteral("browser-%1.paper").arg(QCoreApplication::applicationPid());
    QFile file(KMultiFormat2PptController::cmdTransferFolder() + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(aesCbcCryptText(QJsonDocument(transfer).toJson(QJsonDocument::Compact), true));
    file.close();

    openGenerationBox({{QStringLiteral("cmdGeneratePpt"), true}, {QStringLiteral("outlinePath"), name}}, false);
    keepPage();
    EXPECT_FALSE(QFile::exists(file.fileName())) << "the box read and removed the outline file";
    ASSERT_TRUE(waitForEnd(QStringLiteral("generated 7 slides"))) << log();
    const QStringList lines = shown(browser);
    EXPECT_TRUE(lines.filter(QStringLiteral("failed")).isEmpty()) << log();
    // The page went its own way at once: no source was asked for.
    EXPECT_FALSE(evaluate(panelView, QStringLiteral("!!document.getElementById('generate')")).toBool());
    EXPECT_TRUE(shown(browser, QStringLiteral("page record: ")).contains(QStringLiteral("a command start of type \"doc\""))) << log();
    EXPECT_EQ(lines.mid(1, 7), (QStringList{"another program of the suite handed over the outline of a document",
                                            "outline item \"Tidal power\"",
                                            "  section \"Background\"", "    page \"Why tides matter\"",
                                            "  section \"Results\"", "    page \"Turbine output\"", "slide infos ready"}))
        << log();
    EXPECT_TRUE(kyextest::waitFor([&] { return titles().size() == 7; })) << titles().join('|').toStdString();
    const QString all = QString::fromUtf8(QJsonDocument(KYexHostControl::presentationJson(presentation)).toJson());
    for (const char *text : {"Tidal power", "Why tides matter", "Turbine output"})
        EXPECT_TRUE(all.contains(QLatin1String(text))) << text;
}

TEST_F(GenerationPagesTest, AChosenDocumentIsOutlinedOnThePageThenGenerated)
{
    kyexhost::plugins::installPlugin(QStringLiteral("kdoc2ppt"), QDir::tempPath());
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu->baseUrl().toString());
    openGenerationBox();
    keepPage();
    // The box's assistant session, which the outline requests go through.
    box->openInfoParams();
    ASSERT_TRUE(kyextest::waitFor([&] { return box && !box->isSessionPending(); }));

    // The host's file dialog, in which the user chooses the document.
    ASSERT_TRUE(kyexaddons::installCloudFileDialog(kcloudfiledialog::control::libraryFile(),
                                                   kyextest::tempFolder() + "/addons/kcloudfiledialog"));
    kcloudfiledialog::control::setChosenFiles({QStringLiteral(KYEX_BROWSER_DEMO_FIXTURES "/report.docx")});
    evaluate(panelView, QStringLiteral("document.getElementById('fromdocument').click()"));
    ASSERT_TRUE(waitForEnd(QStringLiteral("the outline is ready"))) << log();
    QStringList lines = shown(browser);
    EXPECT_TRUE(lines.contains(QStringLiteral("document report.docx chosen")));
    const int start = lines.indexOf(QStringLiteral("the outline of \"Harbour guide\""));
    ASSERT_GE(start, 0) << log();
    // Each page's points follow the page.
    EXPECT_EQ(lines.mid(start + 1, 5), (QStringList{"level 1: Harbours", "  level 2: History",
                                                    "      level 4: The harbour was dug by hand two hundred years ago",
                                                    "      level 4: When the fishing fleet outgrew the beach",
                                                    "  level 2: Today"}))
        << log();
    EXPECT_TRUE(lines.contains(QStringLiteral("level 1: Lighthouses")));
    // Nothing is generated before the user asks.
    EXPECT_EQ(titles().size(), 1);

    evaluate(panelView, QStringLiteral("document.getElementById('generateslides').click()"));
    ASSERT_TRUE(waitForEnd(QStringLiteral("generated 9 slides"))) << log();
    EXPECT_TRUE(shown(browser).filter(QStringLiteral("failed")).isEmpty()) << log();
    EXPECT_TRUE(kyextest::waitFor([&] { return titles().size() == 9; })) << titles().join('|').toStdString();
    const QString all = QString::fromUtf8(QJsonDocument(KYexHostControl::presentationJson(presentation)).toJson());
    EXPECT_TRUE(all.contains(QStringLiteral("When the fishing fleet outgrew the beach")));
    kyexhost::plugins::uninstallPlugin(QStringLiteral("kdoc2ppt"));
}

TEST_F(GenerationPagesTest, ThePagePreviewsImportsDecoratesAndInsertsIntoTheUsersTemplate)
{
    customtemplatetest::useSignedInEmulator(*emu);
    for (const char *key : {"navimoapib", "ai", "root"})
        kdomainmgr::control::setDomainUrl(QLatin1String(key), emu->baseUrl().toString());
    kaiyexservice::setExportFolder(kyextest::tempFolder() + "/exports");
    QDir().mkpath(kaiyexservice::exportFolder());
    ASSERT_TRUE(kyexaddons::installCloudFileDialog(kcloudfiledialog::control::libraryFile(),
                                                   kyextest::tempFolder() + "/addons/kcloudfiledialog"));
    // The user's presentation, and what the service library recognises in
    // it: a background picture of each slide and where its pages are.
    QFile json(QStringLiteral(KYEX_BROWSER_DEMO_FIXTURES "/usertemplate.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    KYexSlideFile userTemplate;
    userTemplate.setPresentation(QJsonDocument::fromJson(json.readAll()).object());
    QByteArray bytes;
    userTemplate.writeBytes(&bytes, nullptr);
    const QString user = kyextest::tempFolder() + "/my-template.pptx";
    QFile out(user);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    QStringList backgrounds;
    for (const char *colour : {"#1F3A5F", "#FFFFFF", "#1F3A5F"}) {
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(QColor(QLatin1String(colour)));
        backgrounds << kyextest::tempFolder() + QStringLiteral("/back-%1.png").arg(backgrounds.size() + 1);
        ASSERT_TRUE(picture.save(backgrounds.last()));
    }
    kaiyexservice::scriptRecognition(backgrounds, backgrounds);
    customtemplatetest::scriptServiceResult(
        QStringLiteral("preprocessCustomTemplate"),
        {{"slideRect", QJsonArray{0, 0, 960, 540}},
         {"title", QJsonObject{{"hasTitle", true}, {"index", 1}, {"area", QJsonArray{60, 200, 840, 90}}}},
         {"contents", QJsonObject{{"hasTitle", true}, {"hasDiagram", true}, {"index", 2}}},
         {"sectionTitle", QJsonObject{{"hasTitle", true}, {"index", 3}}},
         {"text", QJsonObject{{"index", 4}, {"area", QJsonArray{60, 160, 840, 300}}, {"direction", "horizontal"}}},
         {"endPage", QJsonObject{{"index", 5}}}});
    QImage logo(120, 32, QImage::Format_RGB32);
    logo.fill(QColor("#F5A623"));
    const QString logoFile = kyextest::tempFolder() + "/logo.png";
    ASSERT_TRUE(logo.save(logoFile));

    openGenerationBox();
    keepPage();
    // The user's steps on the page, each until the page shows its outcome.
    const auto step = [&](const char *button, const QString &outcome) {
        const QString id = QStringLiteral("document.getElementById('%1')").arg(QLatin1String(button));
        return kyextest::waitFor([&] { return evaluate(panelView, QStringLiteral("!!") + id).toBool(); })
               && evaluate(panelView, id + QStringLiteral(".click(), true")).toBool() && waitForEnd(outcome);
    };
    ASSERT_TRUE(step("fromtemplate", QStringLiteral("previews in the default template: 3 pictures"))) << log();
    // The page draws every preview picture it was sent.
    const auto drawnPreviews = [&] {
        return evaluate(panelView, QStringLiteral("(function () { var all = document.querySelectorAll('#previews img');"
                                                  "var drawn = Array.prototype.filter.call(all, function (i) {"
                                                  "  return i.complete && i.naturalWidth > 0; });"
                                                  "return drawn.length + '/' + all.length; })()"))
            .toString();
    };
    EXPECT_TRUE(kyextest::waitFor([&] {
        const QStringList counts = drawnPreviews().split('/');
        return counts.size() == 2 && counts[0].toInt() > 0 && counts[0] == counts[1];
    })) << drawnPreviews().toStdString();
    kcloudfiledialog::control::setChosenFiles({user});
    ASSERT_TRUE(step("importtemplate", QStringLiteral("previews in my template: 3 pictures"))) << log();
    kcloudfiledialog::control::setChosenFiles({logoFile});
    ASSERT_TRUE(step("addlogo", QStringLiteral("previews with the logo: 3 pictures"))) << log();
    ASSERT_TRUE(step("inserttemplate", QStringLiteral("the pages are in my template"))) << log();

    const QStringList lines = shown(browser);
    EXPECT_TRUE(lines.filter(QStringLiteral("failed")).isEmpty()) << log();
    EXPECT_TRUE(lines.contains(QStringLiteral("template my-template.pptx chosen")));
    EXPECT_TRUE(lines.contains(QStringLiteral("the template is ready"))) << log();
    EXPECT_TRUE(shown(browser, QStringLiteral("page record: ")).contains(QStringLiteral("import step makeThemeTemplate (code 0)"))) << log();
    EXPECT_TRUE(lines.contains(QStringLiteral("logo logo.png chosen")));
    EXPECT_EQ(lines.filter(QStringLiteral("inserted page ")),
              (QStringList{"inserted page 1", "inserted page 2", "inserted page 3, the last"}));
    // The outline's pages in the template, each with the template's background and the logo.
    const QJsonArray slides = KYexHostControl::presentationJson(presentation).value("slides").toArray();
    ASSERT_EQ(slides.size(), 3);
    const QStringList fills{"#1F3A5F", "#FFFFFF", "#1F3A5F"};
    for (int i = 0; i < slides.size(); ++i) {
        const QJsonObject slide = slides.at(i).toObject();
        EXPECT_EQ(slide.value("background").toObject().value("fill").toString(), fills.at(i)) << i;
        int pictures = 0;
        for (const QJsonValue &shape : slide.value("shapes").toArray())
            pictures += shape.toObject().contains(QStringLiteral("picture")) ? 1 : 0;
        EXPECT_EQ(pictures, 1) << "the logo on slide " << i + 1;
    }
    const QString all = QString::fromUtf8(QJsonDocument(slides).toJson());
    for (const char *text : {"Solar energy for schools", "Why solar pays off", "Lower power bills every month", "Thank you"})
        EXPECT_TRUE(all.contains(QLatin1String(text))) << text;
}

TEST_F(GenerationPagesTest, ADocumentDialogClosedWithoutAChoiceEndsThePagesRunAndMakesNothing)
{
    openGenerationBox();
    keepPage();
    ASSERT_TRUE(kyexaddons::installCloudFileDialog(kcloudfiledialog::control::libraryFile(),
                                                   kyextest::tempFolder() + "/addons/kcloudfiledialog"));
    kcloudfiledialog::control::setChosenFiles({});
    evaluate(panelView, QStringLiteral("document.getElementById('fromdocument').click()"));
    ASSERT_TRUE(kyextest::waitFor([&] { return !shown(browser).filter(QStringLiteral("failed")).isEmpty(); })) << log();
    // The page tells why, in the host's words.
    EXPECT_EQ(shown(browser).filter(QStringLiteral("failed")),
              QStringList{QStringLiteral("failed: chooseFile failed: No Selected File")})
        << log();
    EXPECT_TRUE(shown(browser).filter(QStringLiteral("chosen")).isEmpty()) << log();
    EXPECT_EQ(titles().size(), 1) << "the blank presentation stays as it was";
    EXPECT_TRUE(box && !box->isClosed());
}
