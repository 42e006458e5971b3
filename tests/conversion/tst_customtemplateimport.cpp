// A presentation of the user's imported as a template, decorated and shown as
// previews; the page's file choice and the cloud files it fetches.
#include "conversion/kcustomgeneratehandle.h"
#include "transport/files/kyexopenedfile.h"
#include "transport/shared/kyexpageboundary.h"

#include "customtemplatetestenv.h"
#include "defaultscenario.h"
#include "kyexaddons.h"
#include "kyextestutil.h"
#include "serviceemulator.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "gorrin/kdownloadmgrcontrol.h"
#include "kaiyexservice/kaiyexservicecontrol.h"
#include "kcloudfiledialog/kcloudfiledialogcontrol.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kclouddocchannelcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "vrx/khostconfigcontrol.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace {

// A template import as the controller makes it: the file opened by its
// path (null when it does not open), then handed over with the path.
HRESULT importTemplate(KCustomGenerateHandle &handle, const QString &path, const QString &requestId)
{
    return handle.requestThumbnailData(path.isEmpty() ? nullptr : KYexOpenedFile::openShared(path), path, {}, requestId);
}


kyextest::ServiceEmulator &emulator()
{
    // TLS on loopback: template files are fetched over https only.
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    static const bool trusted = (emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emu;
}

using customtemplatetest::compact;
using customtemplatetest::scriptServiceResult;

// The library's requests of one method, in call order: (handle, data).
QList<QPair<quint64, QJsonObject>> libraryRequests(const QString &method)
{
    QList<QPair<quint64, QJsonObject>> out;
    for (const auto &call : kaiyexservice::callsOf("Dispatch")) {
        const QJsonObject item =
            QJsonDocument::fromJson(call.request.toUtf8()).object().value("methods").toArray().at(0).toObject();
        const QJsonObject params = QJsonDocument::fromJson(item.value("params").toString().toUtf8()).object();
        const QJsonObject api = params.value("apis").toArray().at(0).toObject();
        const QString name = api.isEmpty() ? item.value("method").toString() : api.value("method").toString();
        if (name == method)
            out.append({call.handle, api.isEmpty() ? params : api.value("data").toObject()});
    }
    return out;
}

QString writeSlideFile(const QString &name, int slideCount)
{
    QJsonArray slides;
    // The user's pages carry the page kinds the library tells apart.
    const char *kinds[] = {"title", "contents", "sectionTitle", "text", "endPage"};
    for (int i = 0; i < slideCount; ++i)
        slides.append(QJsonObject{{"id", 256 + i},
                                  {"tags", QJsonObject{{"page_kind", kinds[qMin(i, 4)]}}},
                                  {"shapes", QJsonArray{QJsonObject{{"id", 3000 + i}, {"placeholder", 1}, {"left", 60},
                                                                    {"top", 40}, {"width", 840}, {"height", 80},
                                                                    {"text", QString("Page %1").arg(i + 1)}}}}});
    KYexSlideFile file;
    file.setPresentation({{"name", name}, {"slides", slides}});
    QByteArray bytes;
    file.writeBytes(&bytes, nullptr);
    const QString path = kyextest::tempFolder() + "/" + name;
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    return path;
}

QString writePicture(const QString &name, QSize size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = kyextest::tempFolder() + "/" + name;
    EXPECT_TRUE(image.save(path, format));
    return path;
}

class CustomTemplateImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("TMPDIR", kyextest::tempFolder().toUtf8());
        customtemplatetest::serveDefaultTemplate(emulator());
        kcloudfiledialog::control::setChosenFiles({});
        kcloudfiledialog::control::setChosenRecord({});
        ASSERT_TRUE(kyexaddons::installCloudFileDialog(kcloudfiledialog::control::libraryFile(),
                                                       kyextest::tempFolder() + "/addons/kcloudfiledialog"));
        kclouddoc::control::reset();
        // The page first previews its outline in the default template: the template ids are there.
        startHandle(nullptr, nullptr, outlineOf({{"pt_title", "T"}}));
    }
    // A handle on the host's document whose default template is open and has
    // previewed the outline of (page type, title) pairs.
    void startHandle(IKDocument *document, std::shared_ptr<KTransactionController> transaction, const QJsonObject &outline)
    {
        if (handle)
            handle->cleanup();
        events.reset();
        handle.reset();
        handle = std::make_unique<KCustomGenerateHandle>(document, std::move(transaction), nullptr, nullptr);
        events = std::make_unique<QSignalSpy>(handle.get(), &KCustomGenerateHandle::sigJsApiEvent);
        ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0 && handle->defaultTemplate(); }));
        ASSERT_EQ(handle->generatePptFromDefaultTemplate(outline, "p0", 0), S_OK);
        ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0; }));
        events->clear();
    }
    static QJsonObject outlineOf(const QList<QPair<QString, QString>> &pages)
    {
        QJsonArray children;
        for (const auto &page : pages)
            children.append(QJsonObject{
                {"page_type", page.first},
                {"children", QJsonArray{QJsonObject{{"node_type", "nt_title"}, {"text", page.second}}}}});
        return {{"root_node", QJsonObject{{"children", children}}}};
    }
    void TearDown() override
    {
        handle->cleanup();
        handle.reset();
        EXPECT_TRUE(kyextest::waitFor([] {
            return KxYexAigcNetwork::instance()->runningCount() == 0
                && KxYexAigcNetwork::instance()->pendingCount() == 0 && kdownloadmgr::control::runningCount() == 0;
        }));
    }
    QList<QVariantMap> eventsNamed(const QString &name) const
    {
        QList<QVariantMap> out;
        for (const QList<QVariant> &e : *events)
            if (e.at(0).toString() == name)
                out << e.at(1).toMap();
        return out;
    }
    QVariantMap awaitThumbnails()
    {
        EXPECT_TRUE(kyextest::waitFor([&] { return !eventsNamed("yex_ai_requestThumbnailData_callback").isEmpty(); }));
        return eventsNamed("yex_ai_requestThumbnailData_callback").value(0);
    }
    // Recognition gives three background pictures; the template has title,
    // contents, section and end pages of its own.
    static void scriptRecognisedTemplate()
    {
        const QStringList backs{writePicture("b1.png", {64, 36}, "png"), writePicture("b2.png", {64, 36}, "png"),
                                writePicture("b3.png", {64, 36}, "png")};
        kaiyexservice::scriptRecognition(backs, backs);
        scriptTemplateStructure();
    }
    static void scriptTemplateStructure()
    {
        scriptServiceResult(
            "preprocessCustomTemplate",
            {{"slideRect", QJsonArray{0, 0, 960, 540}},
             {"title", QJsonObject{{"hasTitle", true}, {"index", 1}, {"area", QJsonArray{1, 2, 3, 4}}}},
             {"contents", QJsonObject{{"hasTitle", true}, {"hasDiagram", true}, {"index", 2}}},
             {"sectionTitle", QJsonObject{{"hasTitle", true}, {"index", 5}}},
             {"text", QJsonObject{{"index", -1}, {"area", QJsonArray{5, 6, 7, 8}}, {"direction", "horizontal"}}},
             {"endPage", QJsonObject{{"index", 3}}}});
    }

    std::unique_ptr<KCustomGenerateHandle> handle;
    std::unique_ptr<QSignalSpy> events;
};

TEST_F(CustomTemplateImportTest, AUserTemplateIsImportedDecoratedAndPreviewed)
{
    scriptRecognisedTemplate();
    const QString user = writeSlideFile("user.pptx", 4);
    ASSERT_EQ(importTemplate(*handle, user, "imp"), S_OK);
    const QVariantMap thumbnails = awaitThumbnails();
    ASSERT_EQ(thumbnails.value("code").toInt(), 0);
    EXPECT_EQ(thumbnails.value("requestId").toString(), "imp");
    EXPECT_FALSE(thumbnails.value("slides").toList().isEmpty());
    EXPECT_TRUE(thumbnails.value("slides").toList().value(0).toMap().value("data").toString().startsWith(
        "data:image/jpeg;base64,/9j/"));
    ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0; }));
    EXPECT_EQ(handle->importStage(), KCustomGenerateHandle::StageIdle);
    ASSERT_NE(handle->userTemplate(), 0u);
    EXPECT_EQ(handle->currentTemplate(), handle->userTemplate());

    EXPECT_EQ(eventsNamed("yex_ai_get_user_doc_count").value(0).value("count").toInt(), 4);
    QStringList steps;
    for (const QVariantMap &e : eventsNamed("yex_ai_upload_template_finished_operation"))
        steps << e.value("operation").toString();
    EXPECT_EQ(steps.first(), "asynStart");
    EXPECT_TRUE(steps.contains("recognizeFinish"));
    EXPECT_EQ(steps.last(), "makeThemeTemplate");
    // A template with every page kind of its own derives its theme with no fragment.
    const auto themes = libraryRequests("makeThemeTemplate");
    ASSERT_EQ(themes.size(), 1);
    EXPECT_EQ(themes[0].second.value("title").toObject().value("path").toString(), QString());
    EXPECT_EQ(themes[0].second.value("text_slide_index").toInt(), -1);
    EXPECT_EQ(themes[0].second.value("text").toObject().value("area").toArray(), (QJsonArray{5, 6, 7, 8}));
    EXPECT_EQ(libraryRequests("preprocessCustomTemplate").value(0).second.value("defaultHandle").toString(),
              QString::number(handle->defaultTemplate()));
    // Background pictures of the page kinds whose index names one of the three.
    const QVariantList backs = eventsNamed("yex_ai_user_background_image_callback").value(0).value("slides").toList();
    ASSERT_EQ(backs.size(), 5);
    const QList<int> codes{0, 0, -1, -1, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(backs[i].toMap().value("code").toInt(), codes[i]) << i;
    EXPECT_TRUE(backs[4].toMap().value("path").toString().endsWith("b3.png"));

    // Decoration while idle runs at once, on the user's template.
    const QString logo = writePicture("logo.png", {40, 10}, "png");
    EXPECT_EQ(handle->applyBackgroundFromCustom("d1", user), S_OK);
    EXPECT_EQ(handle->applyLogoFromCustom("d2", logo, 2), S_OK) << "queued behind the background";
    ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0 && handle->pendingOperations().empty(); }));
    ASSERT_EQ(libraryRequests("changeMasterBackground").size(), 1);
    EXPECT_EQ(libraryRequests("changeMasterBackground")[0].first, handle->userTemplate());
    const auto logos = libraryRequests("insertCustomLogoForAllSlide");
    ASSERT_EQ(logos.size(), 1);
    EXPECT_EQ(logos[0].second.value("logoPosType").toInt(), 2);
    EXPECT_EQ(logos[0].second.value("imgWidth").toInt(), 170);

    // Empty colours bring back the template's own; an empty cover scheme is sent as it is.
    EXPECT_EQ(handle->applySchemeColorFromCustom("c1", {}, 2), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0; }));
    EXPECT_EQ(handle->applySchemeColorForCover("c2", {}, 2), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0 && handle->pendingOperations().empty(); }));
    EXPECT_EQ(libraryRequests("applyMasterSchemeColors").last().second.value("background_type"),
              handle->userSchemeColors().value("background_type"));
    EXPECT_EQ(libraryRequests("applyTitlePageSchemeColors").last().second.value("theme_colors").toArray(), QJsonArray());

    // Removing the user's template brings back the default one; a second removal has nothing to remove.
    EXPECT_EQ(handle->deleteUserTemplate().value("code").toInt(), 0);
    EXPECT_EQ(handle->currentTemplate(), handle->defaultTemplate());
    EXPECT_EQ(handle->userTemplate(), 0u);
    EXPECT_EQ(handle->deleteUserTemplate().value("code").toInt(), 15);
}

// The previews after a logo are drawn from the template as it is then: each
// shows the page's own title in the template's place and the logo.
// Attack: the presentation the user chose as a template is swapped, after it
// was opened and judged and before the loader's thread copies it, for a link
// to another presentation, or another one is moved over its name. The copy
// opened is of the file as it was judged (its three pages) or none, never
// the other.
TEST_F(CustomTemplateImportTest, ATemplateSwappedAfterItWasCheckedIsCopiedAsItWas)
{
    scriptRecognisedTemplate();
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link put at its name" : "another file moved over it");
        events->clear();
        const QString chosen = writeSlideFile(link ? "chosen-a.pptx" : "chosen-b.pptx", 3);
        const QString other = writeSlideFile(link ? "other-a.pptx" : "other-b.pptx", 7);
        ASSERT_EQ(importTemplate(*handle, chosen, "swap"), S_OK);
        ASSERT_TRUE(QFile::remove(chosen));
        ASSERT_TRUE(link ? QFile::link(other, chosen) : QFile::rename(other, chosen));
        // The loader's copy either was taken before the swap (of the three
        // pages) or finds the opened file changed (its name taken away) and
        // fails: the other presentation is never read.
        const QVariantMap thumbnails = awaitThumbnails();
        const auto counts = eventsNamed("yex_ai_get_user_doc_count");
        if (thumbnails.value("code").toInt() == 8)
            EXPECT_TRUE(counts.isEmpty());
        else
            EXPECT_EQ(counts.value(0).value("count").toInt(), 3);
        ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0; }));
        QFile::remove(chosen);
        QFile::remove(other);
    }
}

// Attack: the presentation chosen as a template is rewritten in place (the
// same file, another presentation's bytes) after it was opened and judged,
// before the loader copies it. The copy fails and the import ends on its
// error road: nothing of the other presentation is read or counted.
TEST_F(CustomTemplateImportTest, ATemplateRewrittenAfterItWasOpenedIsNotImported)
{
    scriptRecognisedTemplate();
    events->clear();
    const QString chosen = writeSlideFile("rewritten.pptx", 3);
    const QString other = writeSlideFile("rewriting.pptx", 7);
    std::shared_ptr<KYexOpenedFile> opened = KYexOpenedFile::openShared(chosen);
    ASSERT_TRUE(opened);
    {
        QFile source(other);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile in(chosen);
        ASSERT_TRUE(in.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(in.write(source.readAll()), source.size());
    }
    ASSERT_EQ(handle->requestThumbnailData(opened, chosen, {}, "rewritten"), S_OK);
    const QVariantMap failure = awaitThumbnails();
    EXPECT_EQ(failure.value("code").toInt(), 8);
    EXPECT_TRUE(eventsNamed("yex_ai_get_user_doc_count").isEmpty()) << "nothing was read of the other file";
    ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0; }));
    EXPECT_EQ(handle->userTemplate(), 0u);
    QFile::remove(chosen);
    QFile::remove(other);
}

TEST_F(CustomTemplateImportTest, PreviewsAfterALogoShowThePagesTextsAndTheLogo)
{
    startHandle(nullptr, nullptr, outlineOf({{"pt_title", "Solar"}, {"pt_text", "Why"}, {"pt_end", "Thanks"}}));
    scriptTemplateStructure();
    ASSERT_EQ(importTemplate(*handle, writeSlideFile("drawn.pptx", 5), "imp"), S_OK);
    ASSERT_EQ(awaitThumbnails().value("code").toInt(), 0);
    ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0; }));
    QImage logo(40, 10, QImage::Format_RGB32);
    logo.fill(QColor("#F5A623"));
    const QString logoFile = kyextest::tempFolder() + "/drawn-logo.png";
    ASSERT_TRUE(logo.save(logoFile));
    ASSERT_EQ(handle->applyLogoFromCustom("l", logoFile, 1), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0 && handle->pendingOperations().empty(); }));
    events->clear();

    handle->exportPreviewImg("after");
    const QVariantList slides = awaitThumbnails().value("slides").toList();
    ASSERT_EQ(slides.size(), 3);
    const QStringList titles{"Solar", "Why", "Page 5"};
    for (int i = 0; i < slides.size(); ++i) {
        const QString data = slides[i].toMap().value("data").toString();
        const QImage picture = QImage::fromData(QByteArray::fromBase64(data.section(',', 1).toLatin1()));
        ASSERT_FALSE(picture.isNull()) << i;
        EXPECT_TRUE(picture.text("Texts").contains("\t" + titles[i] + "\t")) << i << picture.text("Texts").toStdString();
        // The logo sits at 9, 6 points in 170 x 43 on a 960 x 540 page.
        const QColor drawn = picture.pixelColor(int(picture.width() * 94.0 / 960), int(picture.height() * 27.0 / 540));
        EXPECT_LT(qAbs(drawn.red() - 0xF5) + qAbs(drawn.green() - 0xA6) + qAbs(drawn.blue() - 0x23), 40) << i;
    }
}

TEST_F(CustomTemplateImportTest, ChangesMadeWhileAnImportRunsMergeIntoOne)
{
    scriptRecognisedTemplate();
    const QString first = writePicture("first.png", {40, 40}, "png");
    const QString second = writePicture("second.png", {40, 40}, "png");
    ASSERT_EQ(importTemplate(*handle, writeSlideFile("merge.pptx", 3), "imp"), S_OK);
    handle->applyBackgroundFromCustom("a", first);
    handle->applyLogoFromCustom("b", first, 1);
    handle->applyBackgroundFromCustom("c", second);
    ASSERT_EQ(handle->pendingOperations().size(), 1u);
    awaitThumbnails();
    ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0 && handle->pendingOperations().empty(); }));
    const auto backgrounds = libraryRequests("changeMasterBackground");
    ASSERT_EQ(backgrounds.size(), 1);
    EXPECT_EQ(backgrounds[0].second.value("imgPath").toString(), second);
    EXPECT_EQ(libraryRequests("insertCustomLogoForAllSlide").size(), 1);
}

TEST_F(CustomTemplateImportTest, ACancelDuringRecognitionBringsBackTheFirstTemplateAndSendsNothing)
{
    scriptRecognisedTemplate();
    ASSERT_EQ(importTemplate(*handle, writeSlideFile("first.pptx", 3), "one"), S_OK);
    ASSERT_EQ(awaitThumbnails().value("code").toInt(), 0);
    ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0; }));
    const quint64 first = handle->userTemplate();
    ASSERT_NE(first, 0u);
    events->clear();
    ASSERT_EQ(importTemplate(*handle, writeSlideFile("second.pptx", 3), "two"), S_OK);
    // The slide count comes once the copy is open, before the recognition's uploads end.
    ASSERT_TRUE(kyextest::waitFor([&] { return !eventsNamed("yex_ai_get_user_doc_count").isEmpty(); }));
    ASSERT_TRUE(eventsNamed("yex_ai_upload_template_finished_operation").size() < 5) << "still recognising";
    EXPECT_EQ(handle->cancelUploadTemplate(), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0; }));
    EXPECT_EQ(handle->importStage(), KCustomGenerateHandle::StageIdle);
    EXPECT_EQ(handle->userTemplate(), first);
    EXPECT_EQ(handle->currentTemplate(), first);
    EXPECT_TRUE(eventsNamed("yex_ai_requestThumbnailData_callback").isEmpty());
    EXPECT_EQ(libraryRequests("makeThemeTemplate").size(), 1) << "only the first template was derived";
}

TEST_F(CustomTemplateImportTest, AnImportedTemplateIsInsertedIntoTheDeckAndTheNextRequestRunsAtOnce)
{
    // The host's deck keeps its own slide; the new pages come after it in outline order.
    const KComPtr<IKPresentation> deck = KYexHostControl::openPresentation(QJsonObject{
        {"slides", QJsonArray{QJsonObject{{"id", 256},
                                          {"shapes", QJsonArray{QJsonObject{{"id", 2}, {"placeholder", 1}, {"left", 60},
                                                                            {"top", 40}, {"width", 840}, {"height", 80},
                                                                            {"text", "Own"}}}}}}}});
    ASSERT_TRUE(deck);
    const KComPtr<IKDocument> document = KYexHostControl::documentOf(deck.get());
    startHandle(document.get(), std::make_shared<KTransactionController>(deck.get()),
                outlineOf({{"pt_title", "Solar"}, {"pt_text", "Why"}, {"pt_end", "Thanks"}}));
    scriptRecognisedTemplate();
    ASSERT_EQ(importTemplate(*handle, writeSlideFile("deck-user.pptx", 5), "imp"), S_OK);
    ASSERT_EQ(awaitThumbnails().value("code").toInt(), 0);
    ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0; }));
    const QString logo = writePicture("deck-logo.png", {40, 10}, "png");
    ASSERT_EQ(handle->applyLogoFromCustom("l", logo, 1), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0 && handle->pendingOperations().empty(); }));
    ASSERT_EQ(handle->currentTemplate(), handle->userTemplate());
    events->clear();

    ASSERT_EQ(handle->generatePptFromTemplate(), S_OK);
    const auto progress = [&] { return eventsNamed("yex_ai_insert_progress_callback"); };
    ASSERT_TRUE(kyextest::waitFor([&] { return !progress().isEmpty() && progress().last().value("isFinish").toBool(); }));
    QList<int> pages;
    for (const QVariantMap &event : progress()) {
        EXPECT_EQ(event.value("code").toInt(), 0);
        pages << event.value("index").toInt();
    }
    EXPECT_EQ(pages, (QList<int>{1, 2, 3}));
    QStringList titles;
    for (const QJsonValue &slide : KYexHostControl::presentationJson(deck.get()).value("slides").toArray())
        for (const QJsonValue &shape : slide.toObject().value("shapes").toArray())
            if (shape.toObject().value("placeholder").toInt() == 1)
                for (const QJsonValue &paragraph : shape.toObject().value("paragraphs").toArray())
                    titles << paragraph.toObject().value("text").toString();
    // The user's title, text and end pages, in the page order of the outline;
    // the title and text pages carry the outline's titles (the end page was
    // taken as the template has it when previewed).
    EXPECT_EQ(titles, (QStringList{"Own", "Solar", "Why", "Page 5"}));

    // The run is over: a request made now is served at once, not queued.
    EXPECT_EQ(handle->runningOperation(), 0);
    EXPECT_EQ(handle->changePageType("after", 2), S_OK);
    EXPECT_TRUE(handle->pendingOperations().empty());
    EXPECT_EQ(handle->currentTemplate(), handle->defaultTemplate());
    KYexHostControl::closePresentation(deck.get());
}

TEST_F(CustomTemplateImportTest, ImportsThatCannotGoOnReportTheirReasonAndKeepThePreviousTemplate)
{
    struct Case
    {
        const char *name;
        QString path;
        bool signedIn;
        int code;
        int docCount; // -1: none sent
    };
    const Case cases[] = {
        {"missing file", kyextest::tempFolder() + "/none.pptx", true, 8, -1},
        {"no slides", writeSlideFile("empty.pptx", 0), true, -1, 0},
        {"one slide over the limit", writeSlideFile("big.pptx", 51), true, 18, 51},
        {"signed out", writeSlideFile("out.pptx", 2), false, 403, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events->clear();
        if (!c.signedIn) {
            KAccountRecord record;
            record.loginState = 0;
            kaccountsdk::control::setRecord(record);
        }
        ASSERT_EQ(importTemplate(*handle, c.path, "f"), S_OK);
        const QVariantMap failure = awaitThumbnails();
        EXPECT_EQ(failure.value("code").toInt(), c.code);
        const auto counts = eventsNamed("yex_ai_get_user_doc_count");
        EXPECT_EQ(counts.isEmpty() ? -1 : counts[0].value("count").toInt(), c.docCount);
        ASSERT_TRUE(kyextest::waitFor([&] { return handle->runningOperation() == 0; }));
        EXPECT_EQ(handle->userTemplate(), 0u);
        EXPECT_EQ(handle->importStage(), KCustomGenerateHandle::StageIdle);
    }
}

TEST_F(CustomTemplateImportTest, PreviewPicturesBecomeJpegDataWithEmptyAndUnloadableEntries)
{
    const QString picture = writePicture("shown.png", {32, 18}, "png");
    const auto writeFile = [](const QString &name, const QByteArray &bytes) {
        const QString path = kyextest::tempFolder() + "/" + name;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return path;
    };
    // An empty entry, a missing file, a file that is no picture and an empty
    // file give no picture: each is an entry that failed.
    handle->onExportImgFinish({picture, QString(), kyextest::tempFolder() + "/gone.png",
                               writeFile("notes.png", "these are notes, not a picture"), writeFile("empty.png", {})});
    const QVariantMap sent = eventsNamed("yex_ai_requestThumbnailData_callback").value(0);
    EXPECT_EQ(sent.value("code").toInt(), 0);
    const QVariantList slides = sent.value("slides").toList();
    ASSERT_EQ(slides.size(), 5);
    EXPECT_TRUE(slides[0].toMap().value("data").toString().startsWith("data:image/jpeg;base64,/9j/"));
    EXPECT_EQ(slides[0].toMap().value("code").toInt(), 0);
    for (int i = 1; i < slides.size(); ++i)
        EXPECT_EQ(slides[i].toMap(), (QVariantMap{{"data", QString()}, {"code", -1}})) << i;
    EXPECT_EQ(handle->uploadUserTemplateToOx5(-1).value("code").toInt(), -1);
    EXPECT_EQ(handle->uploadUserTemplateToOx5(5).value("code").toInt(), -1);

    events->clear();
    handle->onExportImgFinish({});
    EXPECT_EQ(eventsNamed("yex_ai_requestThumbnailData_callback").value(0).value("code").toInt(), -1);
    EXPECT_FALSE(eventsNamed("yex_ai_requestThumbnailData_callback").value(0).contains("slides"));
}

TEST_F(CustomTemplateImportTest, OnlyChosenPicturesAreReadAndOthersAreSentAsPng)
{
    struct Case
    {
        const char *name;
        QString path;
        QString prefix;
        QSize size; // of the picture the data holds; empty: not checked
    };
    const Case cases[] = {
        {"bmp kept", writePicture("p.bmp", {50, 50}, "bmp"), "data:image/bmp;base64,", {50, 50}},
        {"small ppm doubled as png", writePicture("p.ppm", {100, 100}, "ppm"), "data:image/png;base64,", {200, 200}},
        {"large ppm brought down", writePicture("l.ppm", {5000, 3000}, "ppm"), "data:image/png;base64,", {4096, 2457}},
        // Written by libtiff through Qt's TIFF plug-in (Debian's
        // qt5-image-formats-plugins): read, and given to the page as PNG.
        {"tiff read and sent as png", writePicture("p.tif", {100, 100}, "tiff"), "data:image/png;base64,", {200, 200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(handle->getPictureInfo(c.path, 1).value("code").toInt(), 13) << "not given to the page";
        kcloudfiledialog::control::setChosenFiles({c.path});
        const QVariantMap info = handle->choosePicture(1, "p");
        EXPECT_EQ(info.value("code").toInt(), 0);
        const QString data = info.value("data").toString();
        ASSERT_TRUE(data.startsWith(c.prefix)) << data.left(40).toStdString();
        const QImage shown = QImage::fromData(QByteArray::fromBase64(data.mid(c.prefix.size()).toLatin1()));
        EXPECT_EQ(shown.size(), c.size);
    }
}

TEST_F(CustomTemplateImportTest, APictureOfTheGenerationFolderIsReadOnlyWhenThisRunWroteIt)
{
    QDir().mkpath(generatePptTempDir());
    const QString planted = QDir(generatePptTempDir()).filePath("planted.png");
    const QString written = QDir(generatePptTempDir()).filePath("written.png");
    for (const QString &path : {planted, written})
        ASSERT_TRUE(QFile::copy(writePicture("source.png", {40, 40}, "png"), path) || QFile::exists(path));
    EXPECT_FALSE(KYexPageBoundary::isChosenOrWrittenFile(planted));
    const QVariantMap refused = handle->getPictureInfo(planted, 1);
    EXPECT_EQ(refused.value("code").toInt(), 13);
    EXPECT_FALSE(refused.contains("data")) << "nothing read";
    KYexPageBoundary::notePath(written, KYexPageBoundary::PathOrigin::Written);
    EXPECT_TRUE(KYexPageBoundary::isChosenOrWrittenFile(written));
    EXPECT_EQ(handle->getPictureInfo(written, 1).value("code").toInt(), 0);
    QFile::remove(planted);
    QFile::remove(written);
}

TEST_F(CustomTemplateImportTest, AKindOutsideTheTableHasNoSuffixAndNoSize)
{
    const int dialogs = kcloudfiledialog::control::createdCount();
    for (int kind : {0, 5, -1}) {
        EXPECT_TRUE(KCustomGenerateHandle::supportSuffixes(kind).isEmpty()) << kind;
        EXPECT_EQ(KCustomGenerateHandle::fileSizeLimit(kind), 0) << kind;
        EXPECT_EQ(handle->choosePicture(kind, "k"), (QVariantMap{{"code", 14}})) << kind;
    }
    EXPECT_EQ(kcloudfiledialog::control::createdCount(), dialogs) << "no dialog is opened for them";
    EXPECT_EQ(KCustomGenerateHandle::supportSuffixes(3), (QStringList{"jpg", "jpeg", "png"}));
    EXPECT_EQ(KCustomGenerateHandle::fileSizeLimit(4), 51200);
}

// The suffix and size tables are read once per process: a child process
// changes the configuration after the first read.
TEST(CustomTemplateFileKinds, TheTablesAreReadOnce)
{
    kyextest::expectChildTestPasses(QStringLiteral("CustomTemplateFileKinds.DISABLED_ChildReadOnce"));
}

TEST(CustomTemplateFileKinds, DISABLED_ChildReadOnce)
{
    kvivaror::control::setListItem(55320, "logoSupportSuffix", kvivaror::control::valueFromJson(QJsonArray{"png", 7, "svg"}));
    kvivaror::control::setListItem(55320, "templatefilesize", kvivaror::control::number(300, 1e-6));
    EXPECT_EQ(KCustomGenerateHandle::supportSuffixes(3), (QStringList{"png", "svg"}));
    EXPECT_EQ(KCustomGenerateHandle::fileSizeLimit(4), 300);
    kvivaror::control::setListItem(55320, "logoSupportSuffix", kvivaror::control::valueFromJson(QJsonArray{"gif"}));
    kvivaror::control::setListItem(55320, "templatefilesize", kvivaror::control::number(900, 1e-6));
    EXPECT_EQ(KCustomGenerateHandle::supportSuffixes(3), (QStringList{"png", "svg"}));
    EXPECT_EQ(KCustomGenerateHandle::fileSizeLimit(4), 300);
}

TEST_F(CustomTemplateImportTest, CloudFilesAreFetchedOneAtATimeUnderTheirPlainName)
{
    QDir().mkpath(generatePptTempDir());
    const QString present = generatePptTempDir() + "present.png";
    QFile::remove(present);
    QFile::copy(writePicture("cloud.png", {400, 300}, "png"), present);

    // A file that lay in the generation folder under the dialog's name before
    // is nothing this run downloaded: the cloud file is fetched, and only the
    // file that the download reports is read.
    kclouddoc::control::Reply started;
    started.taskIds = {"t1"};
    {
        QFile picture(present);
        ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
        started.files = {{"present.png", picture.readAll()}}; // the download writes the file anew
    }
    kclouddoc::control::Reply finished;
    finished.values.insert("jsonConten", R"(finished|{"success":[{"filename":"present.png"}]})");
    kclouddoc::control::scriptReply("downloadCloudFiles", started);
    kclouddoc::control::scriptReply("getBatchDownloadCloudFilesState", finished);
    kcloudfiledialog::control::setChosenFiles({"../../present.png"});
    kcloudfiledialog::control::setChosenRecord({{"CloudFileId", "f1"}, {"CloudGroupId", "g1"}, {"FileSize", "2048"}});
    const QVariantMap chosen = handle->choosePicture(3, "c1");
    EXPECT_EQ(chosen.value("code").toInt(), 0);
    EXPECT_TRUE(chosen.value("isCloud").toBool());
    EXPECT_TRUE(eventsNamed("yex_ai_get_cloud_file_info").isEmpty()) << "not reported before the download";
    ASSERT_EQ(kclouddoc::control::callsOf("downloadCloudFiles").size(), 1);
    EXPECT_EQ(kclouddoc::control::callsOf("downloadCloudFiles")[0].argument.toMap().value("fileIdList").toStringList(),
              QStringList{"f1"});
    ASSERT_TRUE(kyextest::waitFor([&] { return eventsNamed("yex_ai_get_cloud_file_info").size() == 1; }));
    // Downloaded: read as the chosen kind.
    const auto infos = eventsNamed("yex_ai_get_cloud_file_info");
    EXPECT_EQ(infos[0].value("requestId").toString(), "c1");
    EXPECT_TRUE(infos[0].value("isImg").toBool());
    EXPECT_EQ(infos[0].value("code").toInt(), 0);
    EXPECT_EQ(QFileInfo(infos[0].value("filePath").toString()).canonicalFilePath(), QFileInfo(present).canonicalFilePath());

    // Two requests in a row: the second waits until the first, still being
    // fetched, has been reported, here as failed; the second names the file
    // this run downloaded, which is reported without another fetch.
    events->clear();
    kcloudfiledialog::control::setChosenFiles({"remote.pptx"});
    kcloudfiledialog::control::setChosenRecord({{"CloudFileId", "f3"}, {"CloudGroupIds", "g"}, {"FileSize", "10"}});
    EXPECT_EQ(handle->chooseTemplateFile("c3").value("code").toInt(), 0);
    kcloudfiledialog::control::setChosenFiles({"present.png"});
    kcloudfiledialog::control::setChosenRecord({{"CloudFileId", "f4"}, {"FileSize", "10"}});
    EXPECT_EQ(handle->choosePicture(3, "c4").value("code").toInt(), 0);
    const auto fetches = kclouddoc::control::callsOf("downloadCloudFiles");
    ASSERT_EQ(fetches.size(), 2);
    EXPECT_TRUE(eventsNamed("yex_ai_get_cloud_file_info").isEmpty());
    kclouddoc::control::Reply refused;
    refused.ok = false;
    ASSERT_TRUE(kclouddoc::control::reply(fetches[1].requestId, refused));
    ASSERT_TRUE(kyextest::waitFor([&] { return eventsNamed("yex_ai_get_cloud_file_info").size() == 2; }));
    const auto pair = eventsNamed("yex_ai_get_cloud_file_info");
    EXPECT_EQ(pair[0].value("requestId").toString(), "c3");
    EXPECT_EQ(pair[0].value("code").toInt(), 12);
    EXPECT_EQ(pair[1].value("requestId").toString(), "c4");
    EXPECT_EQ(pair[1].value("code").toInt(), 0);

    // Over the kind's limit: no fetch at all.
    events->clear();
    kcloudfiledialog::control::setChosenRecord({{"CloudFileId", "f2"}, {"FileSize", QString::number(51201 * 1024)}});
    EXPECT_EQ(handle->chooseTemplateFile("c2").value("code").toInt(), 17);
    EXPECT_TRUE(eventsNamed("yex_ai_get_cloud_file_info").isEmpty());
}

} // namespace
