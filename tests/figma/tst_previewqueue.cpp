// The thumbnail preview queue, fed directly as the service library would.
#include "figma/kfigmapreviewmgr.h"
#include "transport/bridges/kyexnavimodispatcher.h"

#include "kyexnavimoservice/kyexnavimoservicecontrol.h"
#include "mralite/kpluginmanagercontrol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

namespace {
// Plays the service's side of a preview: the tests start tasks, hand made-up flow reports to a
// task or to the manager, and read back states, signals and stored pages. A task listens only to
// the request id its latest start() returned, while the manager takes a finished, authorised flow
// as the cue to move a task from pending to running. SetUp() resets the service control before
// each test, and the fixture holds the dispatcher that its tasks reach by bare pointer.
class FigmaPreviewQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The request count checked in the first test is absolute, so requests left by an earlier
        // test would break it.
        kyexnavimoservice::reset();
        kyexhost::plugins::installPlugin("kyexnavimo", QCoreApplication::applicationDirPath());
        dispatcher = std::make_shared<KYexNavimoDispatcher>(nullptr);
    }
    std::shared_ptr<KFigmaPreviewTask> task(const QString &id)
    {
        return std::make_shared<KFigmaPreviewTask>(dispatcher.get(), id);
    }
    static QJsonObject flow(int index, bool finish, int code = 0)
    {
        // The index counts from one and applyObj repeats it, so a stored page shows which report
        // filled it: flow(2, false) ends up in slot 1 with a = 2.
        return QJsonObject{{"index", index}, {"isFinish", finish}, {"code", code}, {"pageType", "pt_title"},
                           {"thumbnailPath", QJsonArray{}}, {"applyObj", QJsonObject{{"a", index}}}};
    }
    std::shared_ptr<KYexNavimoDispatcher> dispatcher;
};
} // namespace

TEST_F(FigmaPreviewQueue, TaskReportsFillItsPagesUntilTheFlowEnds)
{
    EXPECT_TRUE(task(QString())->start({}, {}, {}, false, 0, {}, {}).isEmpty()) << "no design, no request";
    auto t = task("fig-1");
    const QString older = t->start("T", {}, {}, false, 1, {}, {});
    const QString id = t->start("T", {}, {}, false, 1, {}, {});
    ASSERT_FALSE(id.isEmpty());
    ASSERT_NE(older, id);
    // One request per start with a design; the start with the empty id added none.
    EXPECT_EQ(kyexnavimoservice::asyncRequests().size(), 2);
    QSignalSpy reports(t.get(), &KFigmaPreviewTask::sigThumbnailFlowData);
    t->requestThumbnailFlowCallBack(older, flow(1, false));
    EXPECT_EQ(reports.count(), 0) << "an older request's report is ignored";
    t->requestThumbnailFlowCallBack(id, flow(2, false));
    ASSERT_EQ(reports.count(), 1);
    const QVariantMap page = reports.first().at(2).toMap();
    EXPECT_EQ(page.value("index").toInt(), 1);
    EXPECT_EQ(page.value("pageType").toString(), "title");
    EXPECT_TRUE(page.value("isFlow").toBool());
    EXPECT_EQ(t->thumbnails().applyObjAt(1), (QJsonObject{{"a", 2}}));
    t->requestThumbnailFlowCallBack(id, flow(4, true));
    EXPECT_EQ(t->state(), KFigmaPreviewTask::Finished);
    EXPECT_TRUE(t->thumbnails().isFinished());
    t->requestThumbnailFlowCallBack(id, flow(3, false));
    // The two are page 2 and the closing report with index 4.
    EXPECT_EQ(reports.count(), 2) << "the finished request takes no more reports";

    auto denied = task("fig-2");
    const QString deniedId = denied->start("T", {}, {}, false, 0, {}, {});
    // Code 8 outweighs isFinish: the task ends as Unauthorized, not Finished.
    denied->requestThumbnailFlowCallBack(deniedId, flow(1, true, 8));
    EXPECT_EQ(denied->state(), KFigmaPreviewTask::Unauthorized);
}

TEST_F(FigmaPreviewQueue, TheNextTaskStartsOnAFinishedAuthorisedFlow)
{
    KFigmaPreviewMgr mgr(dispatcher);
    QSignalSpy collected(&mgr, &KFigmaPreviewMgr::sigPreCollectInfo);
    QSignalSpy forwarded(&mgr, &KFigmaPreviewMgr::sigThumbnailFlowData);
    mgr.addPendingTask(task("a"));
    mgr.addPendingTask(task("b"));
    mgr.onRequestPendingTask("x", flow(1, false), {});
    mgr.onRequestPendingTask("x", flow(4, true, 8), {});
    EXPECT_EQ(mgr.pendingCount(), 2) << "an unfinished or unauthorised flow starts nothing";
    EXPECT_EQ(forwarded.count(), 2);
    EXPECT_EQ(collected.count(), 1);
    mgr.onRequestPendingTask("x", flow(4, true), {});
    // Tasks start in the order they were added, one per finished flow, so b waits for the next
    // call.
    ASSERT_EQ(mgr.runningTasks().keys(), QStringList{"a"});
    EXPECT_TRUE(mgr.runningTasks().value("a")->isRunning());
    mgr.onRequestPendingTask("y", flow(4, true), {});
    auto b = mgr.runningTasks().value("b");
    ASSERT_TRUE(b);
    b->requestThumbnailFlowCallBack(b->currentDispatchId(), flow(4, true));
    mgr.stopRunningTasks();
    // Stopping keeps the entry in the map, so a can still be looked up here; stopAll() empties the
    // map as well as the queue.
    EXPECT_EQ(mgr.runningTasks().value("a")->state(), KFigmaPreviewTask::Stopped);
    EXPECT_EQ(b->state(), KFigmaPreviewTask::Finished) << "a finished task is left alone";
    mgr.addPendingTask(task("c"));
    mgr.stopAll();
    EXPECT_EQ(mgr.pendingCount(), 0);
    EXPECT_TRUE(mgr.runningTasks().isEmpty());
}
