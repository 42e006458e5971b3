// The custom-template page filler against template presentations that the
// service library stand-in opens from slide files.
#include "conversion/kcustomgenerateppt.h"

#include "customtemplatetestenv.h"
#include "kyextestutil.h"
#include "support/edits/ktransactioncontroller.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/bridges/kaiyexdispatcher.h"

#include "kaiyexservice/kaiyexservicecontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "yexcore/kyexslidefile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace {

// The library's answer to a "DispatchService" request named name.
void answerService(const QString &name, const QJsonObject &result)
{
    customtemplatetest::scriptServiceResult(name, result, 1);
}

// The inner data of each recorded request of that service method.
QList<QJsonObject> requestsOf(const QString &name)
{
    // The payload is nested JSON: "params" is a string that holds a document of its own and has to
    // be parsed a second time. Only the first method and its first API are read; a request that
    // does not parse yields an empty name and is passed over.
    QList<QJsonObject> out;
    for (const kaiyexservice::Call &call : kaiyexservice::callsOf(QStringLiteral("Dispatch"))) {
        const QJsonObject item = QJsonDocument::fromJson(call.request.toUtf8())
                                     .object().value("methods").toArray().at(0).toObject();
        const QJsonObject api = QJsonDocument::fromJson(item.value("params").toString().toUtf8())
                                    .object().value("apis").toArray().at(0).toObject();
        if (api.value("method").toString() == name)
            out << api.value("data").toObject();
    }
    return out;
}

QString contentsPage(int items)
{
    // Builds one diagram with the given number of entries, titled from c0 upwards: contentsPage(2)
    // holds c0 and c1.
    QStringList entries;
    for (int i = 0; i < items; ++i)
        entries << QStringLiteral(R"({"node_type":"nt_diagram_item","children":[{"node_type":"nt_title","text":"c%1"}]})").arg(i);
    return QStringLiteral(R"({"page_type":"pt_contents","children":[{"node_type":"nt_diagram","diagram_type":"dt_seq","children":[%1]}]})")
        .arg(entries.join(','));
}

QJsonObject outline(const QStringList &pages)
{
    // The pages are JSON texts joined by commas. A syntax error in one of them makes the whole
    // result an empty object, which prepareTemplate() reports as a failure.
    return QJsonDocument::fromJson(QStringLiteral(R"({"root_node":{"children":[%1]}})").arg(pages.join(',')).toUtf8()).object();
}

// One title and three separate paragraphs. The filler is expected to join the paragraphs into a
// single text, "a\rb\rc".
const QString kTextPage = QStringLiteral(R"({"page_type":"pt_text","children":[{"node_type":"nt_title","text":"T"},)"
                                         R"({"node_type":"nt_text","text":"a"},{"node_type":"nt_text","text":"b"},)"
                                         R"({"node_type":"nt_text","text":"c"}]})");

using customtemplatetest::OpenedFile;
using customtemplatetest::openSlideFile;

// The filler made here has no document or transaction, which is enough for preparing, filling and
// previewing. The tests that copy slides into a user's presentation build a generator of their
// own.
class CustomGeneratePptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Call lists and scripted answers are shared by the process, so they are cleared before
        // the dispatcher makes its first request.
        kaiyexservice::reset();
        kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath(),
                                         {{"version", "1.0"}});
        dispatcher = std::make_shared<kaiyexdispatcher::KaiYexDispatcher>(nullptr);
        filler = std::make_unique<KCustomGeneratePpt>(dispatcher, nullptr, nullptr, nullptr, nullptr);
    }
    // Closes the handles while the dispatcher still exists. A test that opens a file by itself has
    // to add the handle to opened to have it closed here.
    void TearDown() override
    {
        for (quint64 handle : opened)
            dispatcher->closeYexFile(handle);
    }

    // A template of `slides` slides opened in memory.
    quint64 openTemplate(int slides)
    {
        // The slides get ids from 256 upwards and no shapes or tags, so just their number matters
        // to the tests that use them.
        QJsonArray list;
        for (int i = 0; i < slides; ++i)
            list.append(QJsonObject{{"id", 256 + i}, {"shapes", QJsonArray()}});
        const OpenedFile file = openSlideFile(*dispatcher, QJsonObject{{"slides", list}},
                                              QStringLiteral("template%1.pptx").arg(slides));
        const quint64 handle = file.handle;
        EXPECT_NE(handle, 0u);
        opened << handle;
        return handle;
    }

    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher;
    std::unique_ptr<KCustomGeneratePpt> filler;
    // In order of opening: tests read opened.last() as the handle of the template they opened most
    // recently.
    QList<quint64> opened;
};

} // namespace

TEST_F(CustomGeneratePptTest, ContentsAreRegroupedOnlyInTemplatesOfFewerThanNineSlides)
{
    answerService("findTargetSlideBySlideType", QJsonObject{{"slideItemCnt", 2}, {"slideIndex", 1}});
    const QJsonObject params = outline({contentsPage(5), kTextPage});

    // Nine slides are the first count without regrouping: the service is not asked, and the two
    // pages of the outline stay two slides.
    filler->prepareTemplate(openTemplate(9), params, 0, false);
    EXPECT_TRUE(requestsOf("findTargetSlideBySlideType").isEmpty());
    EXPECT_EQ(filler->contentsOffset(), 0);
    EXPECT_EQ(filler->slideCountOf(opened.last()), 2);

    // With five slides the service is asked, and it answers with room for 2 entries while the page
    // has 5. The contents then take one more slide: the offset is 1 and the count 3 instead of 2.
    filler->prepareTemplate(openTemplate(5), params, 0, false);
    ASSERT_EQ(requestsOf("findTargetSlideBySlideType").size(), 1);
    EXPECT_EQ(requestsOf("findTargetSlideBySlideType").at(0), (QJsonObject{{"slideType", "contents"}}));
    EXPECT_EQ(filler->contentsOffset(), 1);
    EXPECT_EQ(filler->slideCountOf(opened.last()), 3);

    // A removed template reads as 0 slides, the same as one that was not prepared, so asking for
    // it later does no harm.
    filler->removeTemplate(opened.last());
    EXPECT_EQ(filler->slideCountOf(opened.last()), 0);
}

TEST_F(CustomGeneratePptTest, TargetSlideRequestsCarryTheSlideTypeAndHalfTheContentsItems)
{
    answerService("findTargetSlideBySlideType", QJsonObject{{"slideIndex", 4}});
    // Nine slides, so that preparing sends no request of this kind and the two recorded below come
    // from the direct calls.
    filler->prepareTemplate(openTemplate(9), outline({contentsPage(7)}), 0, false);
    const QJsonObject contents = filler->description().pageList().at(0).slide;
    EXPECT_EQ(contents.value("slideShapes").toArray().last().toObject().value("list").toArray().size(), 7);

    // Half the items in whole numbers: 7 / 2 gives the 3 expected below. A page type without a
    // counterpart is still sent, with an empty slide type and 0 items, and the service's answer is
    // used.
    EXPECT_EQ(filler->findTargetSlide("pt_contents", contents), 4);
    EXPECT_EQ(filler->findTargetSlide("pt_unknown", QJsonObject()), 4);
    const QList<QJsonObject> asked = requestsOf("findTargetSlideBySlideType");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0), (QJsonObject{{"slideType", "contents"}, {"slideItemCnt", 3}}));
    EXPECT_EQ(asked.at(1), (QJsonObject{{"slideType", ""}, {"slideItemCnt", 0}}));

    // A failed service call has no slide to offer.
    kaiyexservice::setDispatchAnswer("findTargetSlideBySlideType", "{\"result\": false}");
    // The value is -1 and not 0, because 0 is a valid slide index.
    EXPECT_EQ(filler->findTargetSlide("pt_title", QJsonObject()), -1);
}

TEST_F(CustomGeneratePptTest, ATextPageGetsItsParagraphsAsOneShapeAndLogosGoOnlyOnTheDefaultTemplate)
{
    // The order is width, height, left, top and position type, as the logo request further down
    // shows with its distinct numbers.
    filler->setLogo("/tmp/logo.png", 10, 20, 30, 40, 2);
    filler->prepareTemplate(openTemplate(9), outline({kTextPage}), 0, false);
    // Puts page 0 of the outline on slide 3 of the template; the slide index in the request is the
    // second argument.
    filler->fillPageAt(0, 3);
    const QList<QJsonObject> pages = requestsOf("beautifyTargetSlide");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.at(0).value("slideIndex").toInt(), 3);
    // The joined paragraphs come as the last shape of the request, after those the page already
    // has.
    const QJsonObject added = pages.at(0).value("slideShapes").toArray().last().toObject();
    EXPECT_EQ(added.value("templateUnitId").toString(), "*f*1");
    EXPECT_EQ(added.value("index").toString(), "1");
    EXPECT_EQ(added.value("itemIndex").toString(), "1");
    EXPECT_EQ(added.value("data").toString(), "a\rb\rc");
    EXPECT_TRUE(added.value("para_infos").isArray());
    EXPECT_TRUE(requestsOf("insertCustomLogo").isEmpty());

    answerService("getTitleRestrictedHeight", QJsonObject{{"height", 77}});
    // The logo set above is still in force. The last argument, true for the default template, is
    // what makes the difference, and the slide index follows the fill call: 1.
    filler->prepareTemplate(openTemplate(9), outline({kTextPage}), 0, true);
    filler->fillPageAt(0, 1);
    const QList<QJsonObject> logos = requestsOf("insertCustomLogo");
    ASSERT_EQ(logos.size(), 1);
    EXPECT_EQ(logos.at(0), (QJsonObject{{"imgPath", "/tmp/logo.png"}, {"imgWidth", 10}, {"imgHeight", 20},
                                        {"imgLeft", 30}, {"imgTop", 40}, {"logoPosType", 2}, {"slideIndex", 1}}));
    EXPECT_EQ(filler->titleRestrictedHeight(opened.last()), 77);
}

TEST_F(CustomGeneratePptTest, PreparingWithoutTemplateOrOutlineFails)
{
    QSignalSpy failures(filler.get(), &KCustomGeneratePpt::sigOccurException);
    // The handle 0 stands for a missing template. The next call has a real one but an empty
    // outline; both report through the signal, before any service request is sent.
    filler->prepareTemplate(0, outline({kTextPage}), 0, true);
    filler->prepareTemplate(openTemplate(3), QJsonObject(), 0, true);
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures.at(1).at(0).toInt(), 2);
    EXPECT_EQ(filler->slideCountOf(opened.last()), 0);
    EXPECT_TRUE(kaiyexservice::callsOf("Dispatch").isEmpty());
}

namespace {

// A template tagged like the default one: title, contents, section title, text, end.
QJsonObject taggedTemplate()
{
    QJsonArray slides;
    int id = 256;
    // The initializers run from left to right, so the first slide gets id 256 and its shape,
    // computed after the increment, 2570. The order fixes the indexes used below: title 0,
    // contents 1, section title 2, text 3, end page 4.
    for (const char *kind : {"title", "contents", "sectionTitle", "text", "endPage"})
        slides.append(QJsonObject{{"id", id++},
                                  {"tags", QJsonObject{{"page_kind", kind}}},
                                  {"shapes", QJsonArray{QJsonObject{{"id", id * 10}, {"placeholder", 1}, {"left", 60},
                                                                    {"top", 40}, {"width", 840}, {"height", 80},
                                                                    {"text", kind}}}}});
    return QJsonObject{{"slides", slides}};
}

QString page(const char *type)
{
    // One arg() call fills both places, so the type also serves as the title text.
    return QStringLiteral(R"({"page_type":"%1","children":[{"node_type":"nt_title","text":"%1"}]})").arg(type);
}

} // namespace

TEST_F(CustomGeneratePptTest, PreviewsPicturesOfTheFilledPagesInPageOrder)
{
    kaiyexservice::setExportFolder(kyextest::tempFolder() + "/previews");
    QDir().mkpath(kaiyexservice::exportFolder());
    const QString title = page("pt_title"), contents = contentsPage(3), section = page("pt_section_title"),
                  end = page("pt_end");
    // Text pages go on copies appended after the five template slides, so index 5 is the first
    // copy and 6 the second. In the first case four text pages follow a section title, yet one
    // copy is made and four pictures are sent.
    struct Case
    {
        QStringList pages;
        QList<int> slides; // template slides whose pictures are sent, in order
        int copies;        // text slides appended to the template
    };
    const QList<Case> cases{
        {{title, contents, section, kTextPage, kTextPage, kTextPage, kTextPage, end}, {0, 1, 2, 5}, 1},
        {{title, contents, kTextPage, kTextPage, kTextPage, end}, {0, 1, 5, 6}, 2},
        {{title, contents, section, end}, {0, 1, 2, 4}, 0},
        {{title, kTextPage}, {0, 1, 2, 5}, 1},
        // Six pictures are sent whole.
        {{title, title, contents, kTextPage, kTextPage, end}, {0, 0, 1, 5, 6, 4}, 2},
    };
    for (const Case &c : cases) {
        // The reset gives a round a fresh service, and the export folder is set again after it.
        // The template is opened anew too, because a preview appends slides to it.
        kaiyexservice::reset();
        kaiyexservice::setExportFolder(kyextest::tempFolder() + "/previews");
        const OpenedFile file = openSlideFile(*dispatcher, taggedTemplate(), "tagged.pptx");
        const quint64 handle = file.handle;
        const KComPtr<IKPresentation> presentation = file.presentation;
        ASSERT_TRUE(presentation);
        opened << handle;

        QSignalSpy done(filler.get(), &KCustomGeneratePpt::sigExportImgFinish);
        filler->prepareTemplate(handle, outline(c.pages), 0, true);
        filler->generatePreview(handle);
        ASSERT_EQ(done.size(), 1) << c.pages.size();
        const QStringList pictures = done.at(0).at(0).toStringList();
        // Exports the whole template again as a reference. The pictures sent are then compared by
        // slide index, which proves both the choice and the order; the list's length shows how
        // many slides were appended.
        const QJsonArray all = kaiyexdispatcher::methodResultData(dispatcher->generatePreviewImg(handle, false, 0, -1),
                                                                  "GeneratePreviewImg")
                                   .value("data").toObject().value("slides").toArray();
        ASSERT_EQ(all.size(), 5 + c.copies) << c.pages.size();
        QStringList expected;
        for (int slide : c.slides)
            expected << all.at(slide).toString();
        EXPECT_EQ(pictures, expected) << c.pages.size();
        EXPECT_EQ(slideCount(presentation.get()), 5 + c.copies);
    }
}


TEST_F(CustomGeneratePptTest, GenerationCopiesThePagesInOrderAndReportsTheEndAfterTheLastCopy)
{
    const OpenedFile templ = openSlideFile(*dispatcher, taggedTemplate(), "generate-template.pptx");
    // The user's presentation starts with a single blank slide, which the generation is expected
    // to remove.
    const OpenedFile user = openSlideFile(
        *dispatcher, QJsonObject{{"slides", QJsonArray{QJsonObject{{"id", 256}, {"shapes", QJsonArray()}}}}}, "user.pptx");
    ASSERT_TRUE(templ.presentation && user.presentation);
    opened << templ.handle << user.handle;
    KComPtr<IKDocument> document;
    ASSERT_TRUE(SUCCEEDED(user.presentation->QueryInterface(mra_iidof<IKDocument>(), document.putVoid())));
    // The transaction controller and the document belong to the same presentation, the one that
    // receives the copies; the template is passed separately by its handle.
    auto transaction = std::make_shared<KTransactionController>(user.presentation.get());
    KCustomGeneratePpt generator(dispatcher, document.get(), transaction, nullptr, nullptr);
    QSignalSpy progress(&generator, &KCustomGeneratePpt::sigGenerateProgress);
    QSignalSpy finished(&generator, &KCustomGeneratePpt::sigShowGeneratePptFinishedToast);

    const QString title = page("pt_title"), end = page("pt_end");
    generator.generateIntoTemplate(templ.handle, outline({title, kTextPage, page("pt_unknown_kind"), end}), true);
    // The copies after the first one are made from the event loop, so the test has to let it run
    // until the final signal arrives.
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.size() == 1; }));
    // The total counts the pages of the outline, including the skipped one: 4 pages, but three
    // copies and three progress reports.
    EXPECT_EQ(finished.at(0).at(0).toInt(), 4);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), (QVariantList{4, 0, true})) << "the end comes right after the last copy";
    // The blank slide went; title, text and end page were copied; the page
    // without a template slide was skipped.
    EXPECT_EQ(slideCount(user.presentation.get()), 3);
    EXPECT_EQ(progress.size(), 3);
}

TEST_F(CustomGeneratePptTest, AStoppedGenerationCopiesNothingMoreAndSendsNoEnd)
{
    const OpenedFile templ = openSlideFile(*dispatcher, taggedTemplate(), "stop-template.pptx");
    // No slides at all, so the slide count equals the number of copies made.
    const OpenedFile user = openSlideFile(*dispatcher, QJsonObject{{"slides", QJsonArray()}}, "stop-user.pptx");
    ASSERT_TRUE(templ.presentation && user.presentation);
    opened << templ.handle << user.handle;
    KComPtr<IKDocument> document;
    ASSERT_TRUE(SUCCEEDED(user.presentation->QueryInterface(mra_iidof<IKDocument>(), document.putVoid())));
    KCustomGeneratePpt generator(dispatcher, document.get(),
                                 std::make_shared<KTransactionController>(user.presentation.get()), nullptr, nullptr);
    QSignalSpy progress(&generator, &KCustomGeneratePpt::sigGenerateProgress);
    QSignalSpy finished(&generator, &KCustomGeneratePpt::sigShowGeneratePptFinishedToast);
    generator.generateIntoTemplate(templ.handle, outline({page("pt_title"), page("pt_end")}), true);
    EXPECT_EQ(slideCount(user.presentation.get()), 1) << "the first page is copied at once";
    // Called before the event loop has run, so the second page is still waiting at this point.
    generator.stopGenerate();
    QEventLoop wait;
    // Something that must not happen cannot be waited for. The loop runs for a fixed 1500 ms
    // instead, which gives a copy that is still scheduled time to show up.
    QTimer::singleShot(1500, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(slideCount(user.presentation.get()), 1);
    EXPECT_TRUE(finished.isEmpty());
    // The single report belongs to the page copied before the stop.
    EXPECT_EQ(progress.size(), 1);
}
