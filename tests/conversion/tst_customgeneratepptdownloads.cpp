// Text pages of the custom-template filler that are assembled from the
// template service's slides, diagrams and pictures (the service emulator's
// default scenario), with their fallbacks.
#include "conversion/kcustomgenerateppt.h"

#include "customtemplatetestenv.h"
#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/bridges/kaiyexdispatcher.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "kaiyexservice/kaiyexservicecontrol.h"
#include "mralite/mralitefeatures.h"
#include "vrx/khostconfigcontrol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace {

// One server serves the whole test program: the function-local static is built on first use and
// lives until exit. Routes and recorded requests therefore outlast a test, which is why the
// fixture clears both before each one.
kyextest::ServiceEmulator &emulator()
{
    // Slide files are fetched over https only.
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    // The comma expression runs the certificate call for its effect and yields true, so the
    // static's one-time initialisation makes the call happen once, however often emulator() is
    // used.
    static const bool trusted = (emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emu;
}

// A text page: its title, a paragraph and, when asked, a picture (with an
// attachment address, or a bare picture slot).
QJsonObject textPage(const QString &title, const QString &attachment = QString(), bool pictureSlot = false)
{
    // The body text is derived from the title, so textPage("one") carries "one" and "one text". An
    // attachment id takes precedence over pictureSlot, which counts only when the id is empty.
    QJsonArray children{QJsonObject{{"node_type", "nt_title"}, {"text", title}},
                        QJsonObject{{"node_type", "nt_text"}, {"text", title + " text"}}};
    if (!attachment.isEmpty())
        children.append(QJsonObject{{"node_type", "nt_picture"}, {"attachment_id", attachment}});
    else if (pictureSlot)
        children.append(QJsonObject{{"node_type", "nt_picture"}});
    return QJsonObject{{"page_type", "pt_text"}, {"children", children}};
}

QJsonObject titlePage()
{
    return QJsonObject{{"page_type", "pt_title"},
                       {"children", QJsonArray{QJsonObject{{"node_type", "nt_title"}, {"text", "Title"}}}}};
}

QJsonObject outline(const QJsonArray &pages, const QStringList &pictures = {})
{
    // A picture node holds nothing but an id; the address stands in this list. For "a3" it is the
    // emulator's address of /pictures/a3.png. Ids must be lower-case letters and digits to match
    // the picture route set in SetUp.
    QJsonArray attachments;
    for (const QString &id : pictures)
        attachments.append(QJsonObject{{"attachment_id", id},
                                       {"url", emulator().url("/pictures/" + id + ".png").toString()}});
    return QJsonObject{{"root_node", QJsonObject{{"children", pages}}}, {"attachment", attachments}};
}

// The inner data of each recorded request of a service method.
QList<QPair<quint64, QJsonObject>> requestsOf(const QString &name)
{
    // Each Dispatch call nests JSON in JSON: methods[0].params is a string that has to be parsed
    // again to reach apis[0]. Just the first method and first api of a call are looked at. A call
    // that lacks one of these levels gives empty objects, so its name does not match and it is
    // skipped.
    QList<QPair<quint64, QJsonObject>> out;
    for (const kaiyexservice::Call &call : kaiyexservice::callsOf(QStringLiteral("Dispatch"))) {
        const QJsonObject item =
            QJsonDocument::fromJson(call.request.toUtf8()).object().value("methods").toArray().at(0).toObject();
        const QJsonObject api = QJsonDocument::fromJson(item.value("params").toString().toUtf8())
                                    .object().value("apis").toArray().at(0).toObject();
        if (api.value("method").toString() == name)
            out << qMakePair(quint64(call.handle), api.value("data").toObject());
    }
    return out;
}

// A template like the default one: title, contents, section title, text (also
// tagged as the text layout) and end page.
QJsonObject taggedTemplate()
{
    // The order of the kinds fixes the slide indexes the tests count with: title 0, contents 1,
    // section title 2, text 3, end page 4. The first slide appended to this template therefore
    // gets index 5.
    QJsonArray slides;
    int id = 256;
    for (const char *kind : {"title", "contents", "sectionTitle", "text", "endPage"}) {
        QJsonObject tags{{"page_kind", kind}};
        if (QLatin1String(kind) == QLatin1String("text"))
            tags.insert("MRA_WM_SLIDE_TYPE", "text");
        // The braces are evaluated from left to right, so id has already been raised when the
        // shape's id is computed: slide 256 holds shape 2570 and slide 260 holds shape 2610.
        slides.append(QJsonObject{{"id", id++},
                                  {"tags", tags},
                                  {"shapes", QJsonArray{QJsonObject{{"id", id * 10}, {"placeholder", 1}, {"left", 60},
                                                                    {"top", 40}, {"width", 840}, {"height", 80},
                                                                    {"text", kind}}}}});
    }
    return QJsonObject{{"slides", slides}};
}

// Fixture that gives each test a fresh dispatcher and a freshly routed emulator. Files opened
// through open() are remembered and closed in TearDown, so a test must not close them itself.
class CustomGeneratePptDownloadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sign-in comes first, then old routes and requests go before the default scenario is
        // installed. Clearing after the installation would remove the scenario's own routes.
        customtemplatetest::useSignedInEmulator(emulator());
        emulator().clearRoutes();
        emulator().clearRequests();
        kyextest::installDefaultScenario(emulator());
        const QByteArray picture = kyextest::picturePng(QStringLiteral("page"), 8, 8);
        emulator().on("GET", QRegularExpression("^/pictures/[a-z0-9]+\\.png$"),
                      [picture](const kyextest::EmulatorRequest &) {
                          return kyextest::EmulatorReply::raw(picture, "image/png");
                      });
        dispatcher = std::make_shared<kaiyexdispatcher::KaiYexDispatcher>(nullptr);
    }
    void TearDown() override
    {
        // The network object is shared by the whole process, so requests still under way would
        // reach into the next test. Waiting before the handles are closed also keeps late replies
        // from meeting closed files. EXPECT rather than ASSERT lets the closing below run even
        // after a timeout.
        EXPECT_TRUE(kyextest::waitFor([] {
            return KxYexAigcNetwork::instance()->runningCount() == 0
                && KxYexAigcNetwork::instance()->pendingCount() == 0;
        }));
        for (quint64 handle : opened)
            dispatcher->closeYexFile(handle);
    }

    // A slide file opened in memory by the service library.
    quint64 open(const QJsonObject &json, const QString &name, KComPtr<IKPresentation> *presentation = nullptr)
    {
        const customtemplatetest::OpenedFile file = customtemplatetest::openSlideFile(*dispatcher, json, name);
        EXPECT_TRUE(file.presentation);
        // The presentation is handed out only on request; tests that need just the handle leave
        // the pointer null.
        if (presentation)
            *presentation = file.presentation;
        opened << file.handle;
        return file.handle;
    }

    // A filler that generates into a new empty user presentation.
    std::unique_ptr<KCustomGeneratePpt> generatorInto(const QString &name, KComPtr<IKPresentation> *user)
    {
        // The returned handle is not needed here because open() has noted it for TearDown. The
        // caller must pass a non-null user pointer, since it is dereferenced right after.
        open(QJsonObject{{"slides", QJsonArray()}}, name, user);
        KComPtr<IKDocument> document;
        EXPECT_TRUE(SUCCEEDED((*user)->QueryInterface(mra_iidof<IKDocument>(), document.putVoid())));
        // Unlike the fillers built with a null document in the preview tests, this one has a
        // document and a transaction controller, both belonging to the user presentation.
        return std::make_unique<KCustomGeneratePpt>(
            dispatcher, document.get(), std::make_shared<KTransactionController>(user->get()), nullptr, nullptr);
    }

    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher;
    QList<quint64> opened;
};

// The page is the outline index counted from 0, with the title page included: idOf(1, 2000) asks
// for slide 2000 on the page after the title. A diagram of 0 means the page has none.
TemplateSlideId idOf(int page, int slide, int diagram = 0)
{
    TemplateSlideId id;
    id.slide_index = page;
    id.slide_id = slide;
    id.diagram_id = diagram;
    return id;
}

} // namespace

TEST_F(CustomGeneratePptDownloadsTest, RecordsTakeThePicturesOfTheirPagesInPageOrder)
{
    KCustomGeneratePpt filler(dispatcher, nullptr, nullptr, nullptr, nullptr);
    // Pages 2 and 5 get a slide id while pages 3, 5 and 7 get pictures below. The two sets overlap
    // in page 5 alone, so four records are expected.
    filler.setTemplateIds({idOf(2, 11), idOf(5, 12)});
    QJsonArray pages;
    for (int i = 0; i < 8; ++i)
        pages.append(i == 3 || i == 5 || i == 7 ? textPage("p", QStringLiteral("a%1").arg(i)) : textPage("p"));
    filler.prepareTemplate(open(taggedTemplate(), "records.pptx"), outline(pages, {"a3", "a5", "a7"}), 0, true);
    // The addresses are looked up as a separate step, after prepareTemplate has been given the
    // outline with its attachments.
    filler.collectImgUrls();

    const std::vector<TemplateSlideRecord> &records = filler.records();
    // An assertion that ends the test, because the lines below index the records directly.
    ASSERT_EQ(records.size(), 4u);
    const QList<int> pageIndexes{records[0].pageIndex, records[1].pageIndex, records[2].pageIndex, records[3].pageIndex};
    // Records follow the page order and not the order of their sources: the picture-only pages 3
    // and 7 are sorted in among the pages with slide ids.
    EXPECT_EQ(pageIndexes, (QList<int>{2, 3, 5, 7}));
    EXPECT_EQ(records[0].slideId, 11);
    EXPECT_TRUE(records[0].imgUrls.isEmpty()) << "a page without pictures keeps what its record had";
    // Page 3 has a picture but no slide id, so its record was made for the picture alone and its
    // slide id stays 0.
    EXPECT_EQ(records[1].slideId, 0);
    EXPECT_EQ(records[1].imgUrls, QStringList{emulator().url("/pictures/a3.png").toString()});
    // Page 5 has both sources and still gets a single record that joins slide 12 with its picture.
    EXPECT_EQ(records[2].slideId, 12);
    EXPECT_EQ(records[2].imgUrls, QStringList{emulator().url("/pictures/a5.png").toString()});
    EXPECT_EQ(records[3].imgUrls, QStringList{emulator().url("/pictures/a7.png").toString()});
    // The tag ends in a dash because a number is put behind it; the generation test below finds
    // the record's index there.
    EXPECT_TRUE(filler.slideTag().endsWith("-slide-"));
}

TEST_F(CustomGeneratePptDownloadsTest, APreviewedTextPageComesFromItsDownloadOrItsFallback)
{
    struct Case
    {
        const char *name;
        int slideId;
        QJsonObject page;
        int entry;     // the page's template slide: 5 appended, -2 given up
        int exception; // code the handle hears, 0 none
        bool matcherAsked;
        // Runs after the default scenario is installed, so the routes and settings made here take
        // effect over it. An empty function leaves the default as it is.
        std::function<void()> arrange;
    };
    const QString tempDir = generatePptTempDir();
    const QList<Case> cases{
        {"no parts", 0, textPage("Plain"), -2, 0, false, {}},
        {"downloaded slide", 2000, textPage("Plain"), 5, 0, false, {}},
        {"failed download", 910, textPage("Plain"), -2, 40010, false, {}},
        // The intranet deployment takes the downloaded slide without matching pictures.
        {"intranet, picture placeholder", 2100, textPage("fail", QString(), true), 5, 0, false,
         [] {
             // Both settings are needed for this case: the feature bit and a service address that
             // leads to the emulator, with the closing slash added.
             mralite::control::setSupported(0x40000, true);
             vrx::hostconfig::setValue(QStringLiteral("DomainCfgs"), QStringLiteral("CfgV7Url"),
                                       emulator().baseUrl().toString() + QLatin1Char('/'));
         }},
        // Picture matching fails and the template service knows no text page:
        // the program's own title-and-body slide takes the page.
        {"match error, no ids", 2100, textPage("fail", QString(), true), 5, 0, true,
         [] {
             // The reply is a success with an empty item list, so the lookup itself does not fail
             // but finds no template to use.
             emulator().onJson("POST", "/deliver/meta/v1/rec",
                               QJsonObject{{"code", 0}, {"result", "ok"}, {"data", QJsonObject{{"items", QJsonArray()}}}});
         }},
        // The generation folder is a file: the download cannot be written.
        {"unwritable", 2000, textPage("Plain"), -2, 0, false,
         [tempDir] {
             // cleanPath drops a trailing slash, so the folder's own name can be opened as a file.
             // The file stays on disk after the lambda closes it, and the end of the loop clears
             // it away.
             QDir(tempDir).removeRecursively();
             QFile blocker(QDir::cleanPath(tempDir));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Recorded service calls, the feature bit and the routes would otherwise carry over from
        // the case before. All of this has to happen before arrange, which changes some of it
        // again.
        kaiyexservice::reset();
        mralite::control::setSupported(0x40000, false);
        emulator().clearRoutes();
        emulator().clearRequests();
        kyextest::installDefaultScenario(emulator());
        if (c.arrange)
            c.arrange();
        KComPtr<IKPresentation> presentation;
        const quint64 handle = open(taggedTemplate(), QStringLiteral("preview-%1.pptx").arg(c.slideId), &presentation);
        KCustomGeneratePpt filler(dispatcher, nullptr, nullptr, nullptr, nullptr);
        // The spies are attached before the filler starts its work, so that no signal is missed.
        QSignalSpy exported(&filler, &KCustomGeneratePpt::sigExportImgFinish);
        QSignalSpy exceptions(&filler, &KCustomGeneratePpt::sigOccurException);
        QSignalSpy usage(&filler, &KCustomGeneratePpt::sigSendInfoCollect);
        filler.setTemplateIds({idOf(1, c.slideId)});
        filler.prepareTemplate(handle, outline({titlePage(), c.page}), 0, true);
        filler.generatePreview(handle);
        // The preview is finished later by events, and the export signal marks its end. It is
        // expected for pages that were given up as well, so a failure still ends the preview.
        ASSERT_TRUE(kyextest::waitFor([&] { return exported.size() == 1; }));
        // Entry 5 is the slide appended behind template slides 0 to 4, which makes six slides.
        // With -2 the page has no slide and the template keeps its five.
        EXPECT_EQ(filler.pageSlides(handle).at(1), c.entry);
        EXPECT_EQ(slideCount(presentation.get()), c.entry == 5 ? 6 : 5);
        if (c.exception) {
            ASSERT_EQ(exceptions.size(), 1);
            EXPECT_EQ(exceptions.at(0).at(0).toInt(), c.exception);
            ASSERT_EQ(usage.size(), 1);
            // A failure is told twice with the same code: once to the handle through the exception
            // signal and once in the usage report.
            EXPECT_EQ(usage.at(0).at(1).toMap().value("request_type").toString(), "template_textpage");
            EXPECT_EQ(usage.at(0).at(1).toMap().value("fail_code").toInt(), c.exception);
        } else {
            EXPECT_TRUE(exceptions.isEmpty());
        }
        // Compares two truth values, so it fails both when the matcher was asked needlessly and
        // when an expected request did not come.
        EXPECT_EQ(emulator().requests("/proxy/tervalogateway/v1/beautify/text_image_matcher").isEmpty(),
                  !c.matcherAsked);
        if (c.entry == 5) {
            const auto layouts = requestsOf("updateTextPageLayout");
            // Must end the test when the list is empty, because last() on an empty list is
            // undefined.
            ASSERT_FALSE(layouts.isEmpty());
            EXPECT_EQ(layouts.last().first, handle);
            EXPECT_EQ(layouts.last().second.value("slideIndex").toInt(), 5);
        }
        // Removes the blocking file of the last case. In the other cases the path is a folder,
        // which QFile::remove leaves alone. mkpath then restores the folder for later cases and
        // tests.
        QFile::remove(QDir::cleanPath(tempDir));
        QDir().mkpath(tempDir);
    }
    // The feature bit is process-wide; left on, it would change how the following tests run.
    mralite::control::setSupported(0x40000, false);
}

TEST_F(CustomGeneratePptDownloadsTest, ATextPageTemplateForARecordThatDoesNotWaitForItIsIgnored)
{
    KComPtr<IKPresentation> presentation;
    const quint64 handle = open(taggedTemplate(), "ignored.pptx", &presentation);
    KCustomGeneratePpt filler(dispatcher, nullptr, nullptr, nullptr, nullptr);
    filler.setTemplateIds({idOf(1, 2000)});
    filler.prepareTemplate(handle, outline({titlePage(), textPage("Plain")}), 0, true);
    // The handler is called directly, without a preview or generation having been started, so
    // record 0 is not waiting for a file although the file itself is a usable one.
    filler.onTextPageDownloadFinish(0, kyextest::emulatorTemplateSlideFile(2000));
    EXPECT_EQ(slideCount(presentation.get()), 5);
    // -1 marks a page that has no slide yet, as opposed to -2 for a page that was given up. The
    // ignored file must leave the page in that first state.
    EXPECT_EQ(filler.pageSlides(handle).at(1), -1);
}

TEST_F(CustomGeneratePptDownloadsTest, GeneratedTextPagesAreAssembledFromSlidesDiagramsAndPicturesInPageOrder)
{
    const quint64 templ = open(taggedTemplate(), "generate-template.pptx");
    KComPtr<IKPresentation> user;
    const std::unique_ptr<KCustomGeneratePpt> generator = generatorInto("generate-user.pptx", &user);
    KCustomGeneratePpt &filler = *generator;
    QSignalSpy finished(&filler, &KCustomGeneratePpt::sigShowGeneratePptFinishedToast);

    // Page 1 a downloaded slide with a diagram, page 2 pictures only (a slide
    // of the program's own), page 3 a downloaded slide, page 4 a downloaded
    // slide with a picture.
    filler.setTemplateIds({idOf(1, 2000, 2001), idOf(3, 2003), idOf(4, 2002)});
    const QJsonObject params = outline(
        {titlePage(), textPage("one"), textPage("two", "b2"), textPage("three"), textPage("four", "b4")}, {"b2", "b4"});
    filler.generateIntoTemplate(templ, params, true);
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.size() == 1; }));

    // The first argument of the signal is compared with the number of outline pages; the user
    // presentation started empty and must hold one slide for each.
    EXPECT_EQ(finished.at(0).at(0).toInt(), 5);
    EXPECT_EQ(slideCount(user.get()), 5);
    const std::vector<int> slides = filler.pageSlides(templ);
    EXPECT_EQ(slides.at(0), 0);
    // Template slides take indexes 0 to 4, so 5 or more means the page got an appended slide, and
    // -2 for a failed page is ruled out. The check leaves open which appended slide belongs to
    // which page.
    for (int page : {1, 2, 3, 4})
        EXPECT_GE(slides.at(size_t(page)), 5) << page;
    ASSERT_EQ(filler.records().size(), 4u);
    EXPECT_EQ(filler.records()[1].pageIndex, 2);
    // The diagram id 2001 was given for page 1, which is record 0.
    EXPECT_FALSE(filler.records()[0].diagramFile.isEmpty());

    // The downloaded slide of record 3 received its page with the picture tagged.
    bool tagged = false;
    for (const auto &request : requestsOf("beautifyTargetSlide")) {
        for (const QJsonValue &shape : request.second.value("slideShapes").toArray()) {
            const QString tag = shape.toObject().value("picSourceType").toString();
            if (tag.isEmpty())
                continue;
            EXPECT_TRUE(tag.startsWith("ai_match*")) << tag.toStdString();
            // The number behind the tag is the record's index and not the page's: page 4 is the
            // fourth record, hence 3.
            EXPECT_TRUE(tag.endsWith(filler.slideTag() + "3")) << tag.toStdString();
            EXPECT_FALSE(shape.toObject().value("path").toString().isEmpty());
            tagged = true;
        }
    }
    // Without this the loops above would also pass when no request carried a tagged picture.
    EXPECT_TRUE(tagged);
}

TEST_F(CustomGeneratePptDownloadsTest, PicturesThatArriveAfterTheRunEndedStartNothing)
{
    const quint64 templ = open(taggedTemplate(), "late-template.pptx");
    KComPtr<IKPresentation> user;
    const std::unique_ptr<KCustomGeneratePpt> generator = generatorInto("late-user.pptx", &user);
    KCustomGeneratePpt &filler = *generator;
    QSignalSpy progress(&filler, &KCustomGeneratePpt::sigGenerateProgress);
    QSignalSpy finished(&filler, &KCustomGeneratePpt::sigShowGeneratePptFinishedToast);
    // The text page waits for its slide; the title page after it is filled
    // from the template and copied a second later, which ends the run; the
    // title's picture comes after that.
    const QByteArray picture = kyextest::picturePng(QStringLiteral("late"), 8, 8);
    // The delay of 2.5 seconds outlasts the second after which the title page is copied, so the
    // picture is still under way when the run ends.
    emulator().on("GET", "/pictures/t1.png", [picture](const kyextest::EmulatorRequest &) {
        return kyextest::EmulatorReply::raw(picture, "image/png").withDelay(2500);
    });
    QJsonObject title = titlePage();
    // QJsonObject hands out values, so appending changes a separate array; it has to be inserted
    // again for the title to gain the picture.
    QJsonArray children = title.value("children").toArray();
    children.append(QJsonObject{{"node_type", "nt_picture"}, {"attachment_id", "t1"}});
    title.insert("children", children);
    filler.setTemplateIds({idOf(0, 2000)});
    filler.generateIntoTemplate(templ, outline({textPage("Plain"), title}, {"t1"}), true);
    // Page 0 has a record for its slide id and the title on page 1 has one for its picture.
    ASSERT_EQ(filler.records().size(), 2u);
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.size() == 1; }));
    // Waits for the late picture after the finish signal. Without this wait the checks below would
    // run before it arrived and prove nothing.
    ASSERT_TRUE(kyextest::waitFor([&] { return filler.records()[1].picturesDone; }));
    EXPECT_EQ(finished.size(), 1);
    int ends = 0;
    // The third argument of a progress report marks the end of the run. Exactly one report may
    // carry it, so the late picture must not end the run a second time.
    for (const QList<QVariant> &report : progress)
        ends += report.at(2).toBool() ? 1 : 0;
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(slideCount(user.get()), 2);
}
