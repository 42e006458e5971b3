// Pictures for the placeholders of generated slides under faults of the
// picture adapter: the key ends once with its page notice and no picture, a
// redirect is never followed, and the key asked again gets its picture.
#include "defaultscenario.h"
#include "faulttable.h"
#include "kyextestutil.h"

#include "intentions/pictures/kslideimgtask.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/files/kyexnavimofiledownloader.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "mralite/kdomainmgrcontrol.h"
#include "yexcore/kyexhostcontrol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace kyextest::faults;

namespace {
constexpr int kTimeoutMs = 1000;
const char kAdapterPath[] = "/download/v2/adapter/picture/1";

// The emulator and the redirect target belong to the process, not to the fixture. Each case
// therefore clears or measures what earlier cases left, and TearDown puts back what it changed.
class SlidePictureFaults : public ::testing::TestWithParam<FaultCase>
{
protected:
    void SetUp() override
    {
        // Host state is process-wide: the previous case ends with fills() at 1 or more, while this
        // one expects to start from 0.
        KYexHostControl::reset();
        qputenv("TMPDIR", kyextest::tempFolder().toUtf8());
        // The adapter's address is read once per process.
        static const bool installed = (kyextest::installDefaultScenario(emu), true);
        // The comma expression makes the call part of a static's initialiser, so it runs for the
        // first case only; later cases keep those routes and clear just the request list.
        Q_UNUSED(installed);
        emu.clearRequests();
        // The redirect counter runs on across cases, so TearDown compares with this starting value
        // and not with 0.
        redirectsBefore = elsewhere.requestCount();
        kdomainmgr::control::setDomainUrl("fenroapizep", emu.baseUrl().toString());
        presentation = KYexHostControl::openPresentation(QJsonObject{
            {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{QJsonObject{{"id", 5}, {"kind", 1}, {"left", 10},
                                                                                 {"top", 10}, {"width", 100},
                                                                                 {"height", 80}}}}}}}});
        getSlideAt(presentation.get(), 1, slide.put());
        ASSERT_TRUE(slide);
        task = std::make_unique<KSlideImgTask>(slide.get());
        downloader = std::make_unique<KYexNavimoFileDownloader>(KxYexAigcNetwork::instance());
        task->setDownloader(downloader.get());
        KxYexAigcNetwork::instance()->setTransferTimeout(kTimeoutMs);
        faulty = injectFault(emu, toPath(kAdapterPath), GetParam().fault, elsewhere, kTimeoutMs);
    }
    void TearDown() override
    {
        emu.setReplyFilter({});
        // The network client is a singleton; without this the short timeout would carry over into
        // later tests.
        KxYexAigcNetwork::instance()->setTransferTimeout(60000);
        qunsetenv("TMPDIR");
        EXPECT_EQ(elsewhere.requestCount(), redirectsBefore) << "a redirect is never followed";
    }
    // Registers the placeholder under "k" and then hands the task a ready-made id reply for the
    // same key. No id request goes over the network, so the adapter's picture request is the one
    // that meets the fault.
    void ask()
    {
        KSlideImgRecord record;
        KComPtr<IKShapes> shapes;
        slide->getShapes(shapes.put());
        // Item 1 is the slide's only shape, the one created with id 5 in SetUp.
        shapes->getItem(VARIANT::fromI4(1), record.targetShape.put());
        record.shapes << record.targetShape;
        task->setRecord("k", record);
        task->onRequestImgIdFinish("r", QJsonDocument(QJsonObject{
                                            {"code", 0},
                                            {"data", QJsonObject{{"k", QJsonArray{QJsonObject{{"type", 0},
                                                                                             {"third_id2", "pic-7"}}}}}}})
                                            .toJson());
    }
    static bool idle() { return KxYexAigcNetwork::instance()->runningCount() == 0; }
    // Counts the host's picture-fill calls, which shows whether a picture really reached a shape.
    static int fills() { return KYexHostControl::callCount("IKFillFormat::userPicture"); }

    Elsewhere &elsewhere = processService().elsewhere;
    kyextest::ServiceEmulator &emu = processService().emu;
    int redirectsBefore = 0;
    KComPtr<IKPresentation> presentation;
    KComPtr<IKSlide> slide;
    std::unique_ptr<KSlideImgTask> task;
    std::unique_ptr<KYexNavimoFileDownloader> downloader;
    std::shared_ptr<std::atomic<bool>> faulty;
};

TEST_P(SlidePictureFaults, TheKeyEndsOnceWithoutAPictureAndIsServedNextTime)
{
    QSignalSpy notices(task.get(), &KSlideImgTask::sigJsApiEvent);
    ask();
    // Waits for the idle network as well as the notice, so the checks below don't run while a
    // transfer is still open.
    ASSERT_TRUE(kyextest::waitFor([&] { return notices.count() == 1 && idle(); }, 15000)) << notices.count();
    EXPECT_FALSE(task->hasRecord("k"));
    EXPECT_TRUE(task->pendingRequestIds().isEmpty());
    EXPECT_EQ(fills(), 0) << "no picture came";
    EXPECT_EQ(emu.requests(kAdapterPath).size(), 1);

    *faulty = false;
    // The record is gone after the failure, as checked above, so the key has to be registered
    // afresh; ask() does that.
    ask();
    ASSERT_TRUE(kyextest::waitFor([&] { return notices.count() == 2; }, 15000));
    EXPECT_GE(fills(), 1);
    // One notice from the failed round and one from the served round; a repeated failure notice
    // would make it 3.
    EXPECT_EQ(notices.count(), 2) << "the failed key was told once";
}

// The test body has no branch for a held-back reply, so this list must hold only faults that end
// the first request by themselves.
INSTANTIATE_TEST_SUITE_P(Adapter, SlidePictureFaults, ::testing::ValuesIn(transportFaults()), caseName);
} // namespace
