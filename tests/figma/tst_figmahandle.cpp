// The design handle on the service plug-in's roads: thumbnails, the local
// generation and the AI theme template, with the plug-in stand-in's requests
// and the flow reports a test pushes as the plug-in would.
#include "figma/kfigma2pptaitemplatehandle.h"
#include "figma/kfigma2ppthandle.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/bridges/kyexnavimodispatcher.h"
#include "transport/http/kxrequestsign.h"
#include "usage/kfigmainfocollect.h"

#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "kyexnavimoservice/kyexnavimoservicecontrol.h"
#include "mra/mrauserdircontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QSignalSpy>

namespace {
const QString kMethod = QStringLiteral("GenerateFigmaPPTFromOutline");

kyextest::ServiceEmulator &emulator()
{
    // TLS on loopback: slide and template files are fetched over https only.
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    // A static initialised through the comma expression, so the certificate is trusted exactly
    // once, right after emu is built and before a caller can connect. It changes the TLS default
    // of the whole process.
    static const bool trusted = (emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emu;
}

struct Event
{
    QString name;
    QVariantMap data;
};

QJsonObject page(const QString &type, const QString &text)
{
    return QJsonObject{{"page_type", type}, {"node_type", "nt_page"}, {"children", QJsonArray{QJsonObject{{"text", text}}}}};
}

// With endPage set the last child becomes the end page: outlineOf(3, true) gives Page 1 and Page 2
// as pt_text and Page 3 as pt_end. The numbered texts let a test tell these pages from one the
// handle adds.
QJsonObject outlineOf(int pages, bool endPage)
{
    QJsonArray children;
    for (int i = 0; i < pages; ++i)
        children.append(page(endPage && i == pages - 1 ? "pt_end" : "pt_text", QStringLiteral("Page %1").arg(i + 1)));
    return QJsonObject{{"root_node", QJsonObject{{"children", children}}},
                       {"attachment", QJsonArray{QJsonObject{{"a", 1}}}},
                       {"doc_name", "Design deck"}};
}

class FigmaHandle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kyexnavimoservice::reset();
        KYexHostControl::reset();
        kdatacollection::control::clear();
        kyexhost::plugins::installPlugin("kyexnavimo", QCoreApplication::applicationDirPath());
        mra::userdir::setUserDir(kyextest::tempFolder());
        // Two slides, because a generation that inserts at index 1 is expected to move on to slide
        // 2.
        presentation = KYexHostControl::openPresentation(QJsonObject{
            {"name", "d.pptx"},
            {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{QJsonObject{{"id", 2}, {"text", "Intro"}}}}},
                                  QJsonObject{{"shapes", QJsonArray{QJsonObject{{"id", 2}, {"text", "More"}}}}}}}});
        document = KYexHostControl::documentOf(presentation.get());
        dispatcher = std::make_shared<KYexNavimoDispatcher>(nullptr);
        transaction = std::make_shared<KTransactionController>(document.get());
        // The test keeps its own references to the dispatcher and the transaction, to look into
        // them and to build further handles that lack one part.
        handle = std::make_unique<KFigma2PPTHandle>(document.get(), dispatcher, nullptr, transaction, nullptr);
        QObject::connect(handle.get(), &KFigma2PPTHandle::sigJsApiEvent,
                         [this](const QString &name, const QVariantMap &data) { events.push_back({name, data}); });
    }
    // The handle goes while the other members still exist. Left to the destructor, events would be
    // destroyed first, being declared last, and a signal sent by the dying handle would append to
    // a dead vector.
    void TearDown() override { handle.reset(); }

    // In these tests mode 0 asks for thumbnails, mode 1 generates and mode 2 sends nothing. extra
    // is taken by value, so the caller's object stays as it was.
    HRESULT start(int mode, const QList<int> &pages, const QJsonObject &outline, QJsonObject extra = {},
                  const QString &figmaId = QStringLiteral("fig-1"), int slideIndex = 0)
    {
        return handle->generateFigmaPPTFromOutline(figmaId, mode, 2, pages, outline, {}, true, extra, slideIndex);
    }
    // Gives an empty object when nothing was sent, so a lookup in it yields a default value and
    // not a crash.
    static QJsonObject lastParams()
    {
        const QList<QByteArray> all = kyexnavimoservice::requestParams(kMethod);
        return all.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(all.last()).object();
    }
    // Pushes a report of the newest request and waits until the page hears it.
    bool pushAndHear(const QJsonObject &report, const QString &id = QString())
    {
        // Counted before the push, so an event that arrives during the push is not missed. Any new
        // event satisfies the wait, whatever its name. A report that should be ignored must be
        // pushed directly, since waiting for it here would time out.
        const size_t before = events.size();
        kyexnavimoservice::pushFlowReport(id.isEmpty() ? kyexnavimoservice::lastDispatchId(kMethod) : id,
                                          QJsonDocument(report).toJson(QJsonDocument::Compact));
        return kyextest::waitFor([&] { return events.size() > before; });
    }

    KComPtr<IKPresentation> presentation;
    KComPtr<IKDocument> document;
    std::shared_ptr<KYexNavimoDispatcher> dispatcher;
    std::shared_ptr<KTransactionController> transaction;
    std::unique_ptr<KFigma2PPTHandle> handle;
    std::vector<Event> events;
};

TEST_F(FigmaHandle, StartsAreRefusedWithoutTheirPartsAndOtherModesSendNothing)
{
    handle->setCreateRequestInfo(QJsonObject{{"track_id", "t-1"}});
    // Mode 2 succeeds without sending a request, yet the create info has reached the dispatcher:
    // it is handed over whatever the mode turns out to be.
    EXPECT_EQ(start(2, {0}, outlineOf(3, false)), S_OK);
    EXPECT_EQ(dispatcher->extra().value("track_id").toString(), QStringLiteral("t-1")) << "handed over first";
    EXPECT_EQ(start(0, {0}, outlineOf(3, false), {}, QString()), E_FAIL);
    EXPECT_TRUE(kyexnavimoservice::requestParams(kMethod).isEmpty());

    KFigma2PPTHandle noScope(document.get(), dispatcher, nullptr, nullptr, nullptr);
    KFigma2PPTHandle noDispatcher(document.get(), nullptr, nullptr, transaction, nullptr);
    KFigma2PPTHandle noHost(nullptr, dispatcher, nullptr, transaction, nullptr);
    QJsonObject extra;
    // Each of these handles lacks one part that the fixture's handle has, and the same call is
    // otherwise complete, so the missing part is what makes it fail.
    for (KFigma2PPTHandle *h : {&noScope, &noDispatcher})
        EXPECT_EQ(h->generateFigmaPPTFromOutline("f", 0, 0, {0}, outlineOf(2, false), {}, false, extra, 0), E_FAIL);
    EXPECT_EQ(noHost.generateFigmaPPTFromOutline("f", 1, 0, {0}, outlineOf(2, false), {}, false, extra, 0), E_FAIL);
    EXPECT_EQ(noDispatcher.stopFigmaGeneratePpt(), E_FAIL);
    EXPECT_TRUE(kyexnavimoservice::requestParams(kMethod).isEmpty());
}

TEST_F(FigmaHandle, ThumbnailRequestsAddTheEndPageByTheRule)
{
    struct Case
    {
        int children;
        bool endPage;
        QList<int> pages;
        int sentNodes; // picked nodes in range, plus the end page when added
        bool added;
    };
    // Two of three pages picked and no end page in the outline gives 2 + 1 = 3 nodes; all three
    // picked stays 3, and four of five stays 4. Picks out of range send no node but still count as
    // picks: {-1, 7, 0} of three pages counts as three and gets no end page, while {9} of two
    // counts as one and sends the end page alone.
    const Case cases[] = {
        {3, true, {0, 1}, 2, false},         {3, false, {0, 1}, 3, true},
        {3, false, {0, 1, 2}, 3, false},     {4, false, {0, 1, 2}, 4, true},
        {5, false, {0, 1, 2, 3}, 4, false},  {3, false, {-1, 7, 0}, 1, false},
        {2, false, {9}, 1, true},
    };
    for (const Case &c : cases) {
        // The trace reads as pages times 100 plus picks, so 302 means three pages and two picks;
        // the first two rows share it.
        SCOPED_TRACE(c.children * 100 + c.pages.size());
        // The rows all use fig-1, so what an earlier row left behind must go before the next one
        // asks.
        handle->clearFigmaThumbnailCache();
        ASSERT_EQ(start(0, c.pages, outlineOf(c.children, c.endPage)), S_OK);
        const QJsonObject params = lastParams();
        const QJsonArray sent = params.value("outline").toArray();
        ASSERT_EQ(sent.size(), c.sentNodes);
        EXPECT_EQ(sent.last().toObject().value("children").toArray().at(0).toObject().value("text").toString()
                      == QLatin1String("Reporter: ZEP"),
                  c.added);
        if (!c.added && !sent.isEmpty())
            EXPECT_TRUE(sent.at(0).toObject().value("cancelRandom").toBool());
        EXPECT_TRUE(params.value("needThumbnail").toBool());
        EXPECT_TRUE(params.value("isService").toBool());
        // Thumbnails are tied to no document and send 0; a generation sends the address of its
        // document here instead.
        EXPECT_EQ(params.value("handle").toString(), QStringLiteral("0"));
        EXPECT_EQ(params.value("pptTitle").toString(), QStringLiteral("Design deck"));
    }
}

TEST_F(FigmaHandle, ThumbnailFlowsFillTheCacheThatAnswersTheNextRequest)
{
    const QString thumb = QDir(kyextest::tempFolder()).filePath("t.png");
    QImage(8, 8, QImage::Format_RGB32).save(thumb);
    ASSERT_EQ(start(0, {0, 1}, outlineOf(3, false)), S_OK);
    const QString first = kyexnavimoservice::lastDispatchId(kMethod);
    // The same request again while the first is unfinished: an incomplete list does not answer it,
    // so a new request goes out and takes the place of the old one.
    ASSERT_EQ(start(0, {0, 1}, outlineOf(3, false)), S_OK);
    const QString id = kyexnavimoservice::lastDispatchId(kMethod);
    EXPECT_EQ(kyexnavimoservice::stoppedDispatchIds(), QList<QString>{first}) << "the replaced request is stopped";

    // Pushed directly because no event is expected from it. Had it been taken, two events and not
    // one would be there once the next report is heard.
    kyexnavimoservice::pushFlowReport(first, R"({"figmaId": "fig-1", "index": 1})");
    ASSERT_TRUE(pushAndHear({{"figmaId", "fig-1"}, {"index", 1}, {"pageType", "pt_title"},
                             {"thumbnailPath", QJsonArray{thumb}}, {"applyObj", QJsonObject{{"slot", 0}}}}, id));
    ASSERT_EQ(events.size(), 1u) << "the stale request's report is not taken";
    EXPECT_EQ(events[0].name, KFigma2PPTHandle::thumbnailCallbackName());
    // Reports count slides from one and the page counts from zero, so index 1 arrives as 0.
    EXPECT_EQ(events[0].data.value("index").toInt(), 0);
    EXPECT_EQ(events[0].data.value("pageType").toString(), QStringLiteral("title"));
    // The file saved above is a PNG, so the picture is encoded anew for the page and not passed on
    // as it was.
    EXPECT_TRUE(events[0].data.value("data").toString().startsWith("data:image/jpeg;base64,/9j/"));
    EXPECT_TRUE(events[0].data.value("isFlow").toBool());
    ASSERT_TRUE(pushAndHear({{"figmaId", "fig-1"}, {"index", 5}, {"isFinish", true},
                             {"ai_monitor", QJsonObject{{"m", "1"}}}}, id));
    EXPECT_EQ(events.back().data.value("index").toInt(), 4) << "forwarded though no slot takes it";
    EXPECT_TRUE(handle->currentDispatchId().isEmpty());
    EXPECT_EQ(handle->infoCollect()->themeMonitorFields().value("fig-1").value("m").toString(), QStringLiteral("1"));

    events.clear();
    ASSERT_EQ(start(0, {0, 1}, outlineOf(3, false)), S_OK);
    EXPECT_EQ(kyexnavimoservice::requestParams(kMethod).size(), 2) << "answered from the cache";
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].data.value("isFlow").toBool());
    const QVariantList slides = events[0].data.value("slides").toList();
    // The list has four slots although two pages were picked. Index 5 became 4, one past the last
    // slot, which is why that report was forwarded but not kept.
    ASSERT_EQ(slides.size(), 4);
    EXPECT_EQ(slides[0].toMap().value("code").toInt(), 0);
    EXPECT_EQ(slides[1].toMap().value("code").toInt(), -1) << "a slot without a picture";
    EXPECT_EQ(slides[1].toMap().value("data").toString(), QString());

    // Another design: unauthorised, it is dropped and asked anew next time.
    ASSERT_EQ(start(0, {0}, outlineOf(3, false), {}, "fig-2"), S_OK);
    ASSERT_TRUE(pushAndHear({{"figmaId", "fig-2"}, {"index", 1}, {"code", 8}, {"isFinish", true}}));
    // Code 8 from the plug-in reaches the page as 401, here as well as for a generation.
    EXPECT_EQ(events.back().data.value("code").toInt(), 401);
    EXPECT_FALSE(handle->thumbnailCache().contains("fig-2"));
    ASSERT_EQ(start(0, {0}, outlineOf(3, false), {}, "fig-2"), S_OK);
    // Two requests for fig-1 and two for fig-2; the second fig-2 request goes out because the
    // refused list was not kept.
    EXPECT_EQ(kyexnavimoservice::requestParams(kMethod).size(), 4);
    // Unfinished lists go at the next request; the clearing empties all.
    ASSERT_TRUE(pushAndHear({{"figmaId", "fig-2"}, {"index", 1}}));
    EXPECT_TRUE(handle->thumbnailCache().contains("fig-2"));
    ASSERT_EQ(start(0, {0}, outlineOf(3, false), {}, "fig-3"), S_OK);
    EXPECT_FALSE(handle->thumbnailCache().contains("fig-2"));
    // fig-1 had its finishing report, so it survives requests for other designs, while the
    // unfinished fig-2 does not.
    EXPECT_TRUE(handle->thumbnailCache().contains("fig-1"));
    EXPECT_EQ(handle->clearFigmaThumbnailCache(), S_OK);
    EXPECT_TRUE(handle->thumbnailCache().isEmpty());
    EXPECT_TRUE(handle->thumbnailDispatchIds().isEmpty());
    EXPECT_GE(kyexnavimoservice::stoppedDispatchIds().size(), 4);
}

TEST_F(FigmaHandle, TheLocalRoadMarksPagesAndEndsWithTheDelayedToast)
{
    // Thumbnails of the design first: slot k belongs to the k-th picked page.
    ASSERT_EQ(start(0, {2, 0}, outlineOf(3, false)), S_OK);
    for (int slot = 1; slot <= 2; ++slot)
        ASSERT_TRUE(pushAndHear({{"figmaId", "fig-1"}, {"index", slot}, {"isFinish", slot == 2},
                                 {"applyObj", QJsonObject{{"slot", slot}}}}));
    QSignalSpy toasts(handle.get(), &KFigma2PPTHandle::sigShowGeneratePptFinishedToast);
    QJsonObject extra{{"aiType", "generate_ppt"}};
    // The place in the pick list finds the thumbnail, not the page number. Page 2 is at place 0
    // again and takes the first slot. The -1 uses up place 1, so page 0 moves to place 2, a slot
    // no report has filled, although its thumbnail from the first request sits at place 1.
    ASSERT_EQ(start(1, {2, -1, 0}, outlineOf(3, false), extra, "fig-1", 1), S_OK);
    EXPECT_TRUE(handle->isRunning());
    const QJsonObject params = lastParams();
    const QJsonArray nodes = params.value("outline").toArray();
    ASSERT_EQ(nodes.size(), 3) << "every page goes";
    EXPECT_EQ(nodes[2].toObject().value("applyObj").toObject().value("slot").toInt(), 1);
    EXPECT_FALSE(nodes[0].toObject().contains("applyObj")) << "slot 2 was out of range; slot 3 is empty";
    EXPECT_TRUE(nodes[0].toObject().value("cancelRandom").toBool());
    EXPECT_FALSE(nodes[1].toObject().contains("cancelRandom"));
    EXPECT_TRUE(params.value("extraObj").toObject().value("followMaster").toBool());
    // The document is identified by its address written as a decimal number, so it has to stay
    // alive as long as the request may use it.
    EXPECT_EQ(params.value("handle").toString(), QString::number(quintptr(document.get())));
    EXPECT_EQ(params.value("slideIndex").toInt(), 1);
    EXPECT_FALSE(params.value("needThumbnail").toBool());
    EXPECT_TRUE(params.value("needAnimation").toBool());

    events.clear();
    // The call still returns S_OK, so a caller cannot tell from the result that it was passed
    // over. The reports below depend on nothing being sent: they go to the newest request, which
    // must still be the generation.
    EXPECT_EQ(start(0, {0}, outlineOf(3, false), {}, "fig-9"), S_OK);
    EXPECT_TRUE(events.empty()) << "no thumbnails while a generation runs";
    ASSERT_TRUE(pushAndHear({{"code", 0}, {"index", 1}, {"count", 3}}));
    EXPECT_TRUE(handle->isRunning());
    ASSERT_TRUE(pushAndHear({{"code", 8}, {"isFinish", true}, {"count", 3}}));
    EXPECT_EQ(events.back().name, KFigma2PPTHandle::progressCallbackName());
    EXPECT_EQ(events.back().data.value("code").toInt(), 401);
    EXPECT_FALSE(handle->isRunning());
    EXPECT_TRUE(kdatacollection::control::eventsNamed("ai_monitor").isEmpty()) << "no finish event with 401";

    ASSERT_EQ(start(1, {0}, outlineOf(3, false), extra, "fig-1", 1), S_OK);
    const QString stale = kyexnavimoservice::lastDispatchId(kMethod);
    ASSERT_EQ(start(1, {0}, outlineOf(3, false), extra, "fig-1", 1), S_OK);
    // The replaced run reports a count of 9 and the current one 3, so the count carried by the
    // toast shows which report was taken.
    kyexnavimoservice::pushFlowReport(stale, R"({"isFinish": true, "count": 9})");
    ASSERT_TRUE(pushAndHear({{"code", 0}, {"isFinish", true}, {"count", 3},
                             {"ai_resultuse", QJsonObject{{"kept", "yes"}}}}));
    EXPECT_EQ(KYexHostControl::currentSlide(presentation.get()), 2) << "the slide after the insert position";
    EXPECT_EQ(handle->infoCollect()->resultUseFields().value("kept").toString(), QStringLiteral("yes"));
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_monitor").size(), 1);
    EXPECT_EQ(toasts.count(), 0) << "the toast comes a second later";
    // The default deadline of waitFor() has to outlast the delay of a second before the toast.
    ASSERT_TRUE(kyextest::waitFor([&] { return toasts.count() > 0; }));
    EXPECT_EQ(toasts.count(), 1) << "neither the 401 run nor the stale report toasted";
    EXPECT_EQ(toasts.first().at(0).toInt(), 3);
}

TEST_F(FigmaHandle, AStopEndsTheRunAndItsLaterReportsAreIgnored)
{
    QJsonObject extra;
    ASSERT_EQ(start(1, {0}, outlineOf(2, false), extra), S_OK);
    const QString id = kyexnavimoservice::lastDispatchId(kMethod);
    EXPECT_EQ(handle->stopFigmaGeneratePpt(), S_OK);
    EXPECT_EQ(kyexnavimoservice::stoppedDispatchIds(), QList<QString>{id});
    EXPECT_FALSE(handle->isRunning());
    EXPECT_TRUE(handle->currentDispatchId().isEmpty());
    ASSERT_EQ(start(0, {0}, outlineOf(2, false)), S_OK) << "thumbnails may be asked again at once";
    ASSERT_TRUE(pushAndHear({{"figmaId", "fig-1"}, {"index", 1}}));
    kyexnavimoservice::pushFlowReport(id, R"({"isFinish": true})");
    // Heard after the stopped run's report was pushed, so that report has had its chance to raise
    // an event before the loop below looks at the names.
    ASSERT_TRUE(pushAndHear({{"figmaId", "fig-1"}, {"index", 2}}));
    for (const Event &e : events)
        EXPECT_EQ(e.name, KFigma2PPTHandle::thumbnailCallbackName()) << "the stopped run's report is not taken";
}

TEST_F(FigmaHandle, TheTemplateRoadGeneratesOnTheDownloadedTemplate)
{
    kyextest::addFigmaRoutes(emulator());
    // Routes and domain must be in place before the start, which sets off the template download by
    // itself.
    kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), emulator().baseUrl().toString());
    QSignalSpy fonts(handle.get(), &KFigma2PPTHandle::sigDownloadTemplateFont);
    QSignalSpy toasts(handle.get(), &KFigma2PPTHandle::sigShowGeneratePptFinishedToast);
    QJsonObject extra{{"aiTemplate", true}, {"templateStyle", "bold"}};
    ASSERT_EQ(start(1, {0}, outlineOf(2, false), extra, "31"), S_OK);
    EXPECT_TRUE(handle->isRunning());
    // Unlike on the local road, the request is not there when start() returns: it waits for the
    // template file, and the run counts as running in the meantime.
    ASSERT_TRUE(kyextest::waitFor([] { return !kyexnavimoservice::requestParams(kMethod).isEmpty(); }));
    const QJsonObject params = lastParams();
    EXPECT_EQ(QFileInfo(params.value("standardTempatePath").toString()).fileName(), QStringLiteral("31.pptx"));
    EXPECT_EQ(params.value("templateStyle").toString(), QStringLiteral("bold"));
    EXPECT_EQ(params.value("figmaid").toString(), QStringLiteral("31"));
    EXPECT_EQ(fonts.count(), 1);
    ASSERT_TRUE(pushAndHear({{"isFinish", true}, {"count", 2}}));
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_monitor").isEmpty(), false);
    EXPECT_FALSE(handle->isRunning());

    // A theme without files ends the run on the page at once.
    events.clear();
    ASSERT_EQ(start(1, {0}, outlineOf(2, false), extra, "404"), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return !events.empty(); }));
    // The whole map is compared, so an additional field in the event would fail the test as well.
    EXPECT_EQ(events[0].data, (QVariantMap{{"figmaId", "404"}, {"code", 401}}));
    EXPECT_FALSE(handle->isRunning());
    EXPECT_EQ(toasts.count(), 0) << "no toast for a generation on a template";
}
TEST_F(FigmaHandle, ServiceSideCallbacksAnswerOnlyTheCurrentRequest)
{
    ASSERT_EQ(start(0, {0}, outlineOf(3, false)), S_OK);
    const QString id = handle->currentDispatchId();
    handle->requestThumbnailByServiceCallBack("other", QJsonObject{{"isFinish", true}, {"code", 8}});
    handle->requestThumbnailByServiceCallBack(id, QJsonObject{{"code", 8}});
    EXPECT_TRUE(events.empty()) << "another request, or not finished";
    handle->requestThumbnailByServiceCallBack(id, QJsonObject{{"isFinish", true}, {"code", 8}, {"figmaId", "fig-1"}});
    // Checked without a wait: the callback raises its event before it returns, which also makes
    // the empty check above meaningful.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data, (QVariantMap{{"figmaId", "fig-1"}, {"code", 401}}));
    EXPECT_TRUE(handle->currentDispatchId().isEmpty());
    // No request of this system fills the service page list: its callbacks have nothing to do.
    handle->generateFigmaPPTByServiceCallBack(id, QJsonObject{{"index", 1}, {"pptxPath", "/x.pptx"}});
    handle->onSlideCopyFinished();
    EXPECT_EQ(events.size(), 1u);
}

// googletest skips a test with the DISABLED_ prefix in a normal run. It needs a process of its own
// because the setting is read once and then kept; read here, it would decide the road for the
// tests that follow.
TEST_F(FigmaHandle, DISABLED_TheServiceRoadIsChosenByTheSettingReadOnce)
{
    // Has to be written before anything in this process asks isFigmaServiceMode(), since the first
    // answer is the one that stays.
    vrx::KPluginsSettings().setValue("kyexaigc/isFigmaService", true);
    ASSERT_TRUE(isFigmaServiceMode());
    vrx::KPluginsSettings().setValue("kyexaigc/isFigmaService", false);
    EXPECT_TRUE(isFigmaServiceMode()) << "kept for the process";
    EXPECT_FALSE(readFigmaServiceSetting());

    kyextest::addChatHistoryRoutes(emulator());
    kyextest::addFigmaRoutes(emulator());
    kdomainmgr::control::setDomainUrl(QStringLiteral("api"), emulator().baseUrl().toString());
    QSignalSpy files(handle.get(), &KFigma2PPTHandle::sigGenerateFigmaPptByService);
    QSignalSpy stops(handle.get(), &KFigma2PPTHandle::sigStopGenerateFigmaPptByService);
    ASSERT_EQ(start(1, {0}, outlineOf(2, false), QJsonObject{{"aiTemplate", true}}, "svc-1"), S_OK);
    EXPECT_FALSE(handle->isRunning()) << "the service client holds the run";
    ASSERT_TRUE(kyextest::waitFor([&] { return files.count() == 2; }));
    EXPECT_TRUE(kyexnavimoservice::requestParams(kMethod).isEmpty());
    EXPECT_EQ(handle->stopFigmaGeneratePpt(), S_OK);
    EXPECT_EQ(stops.count(), 1);
    EXPECT_TRUE(kyexnavimoservice::stoppedDispatchIds().isEmpty()) << "the stop goes to the service client only";
    // Both requests carry the machine tag of this process's request ids.
    const QString tag = newClientRequestId().section(QLatin1Char('_'), 1, 1);
    for (const QString &path : {"/office/v5/ai/sessions/create", "/office/v5/ai/generator/slides/gen_slide"}) {
        const auto sent = emulator().requests(path);
        ASSERT_FALSE(sent.isEmpty()) << path.toStdString();
        EXPECT_EQ(QString::fromUtf8(sent.last().header("X-Client-Request-ID")).section(QLatin1Char('_'), 1, 1), tag);
    }
}

TEST(FigmaHandleSetting, TheServiceRoadIsChosenByTheSettingReadOnce)
{
    // The name is given with its DISABLED_ prefix and has to follow if the test above is renamed.
    kyextest::expectChildTestPasses("FigmaHandle.DISABLED_TheServiceRoadIsChosenByTheSettingReadOnce");
}
} // namespace
