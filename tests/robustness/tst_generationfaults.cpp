// The generation service client under faults: the chunked upload, the
// document outline stream, the outline task's polls and the slide stream each
// end once on their failure path, and the same job asked again is served.
#include "generation/kyexaigcgeneratepptclient.h"

#include "../generation/client/clientlog.h"
#include "emulatorcredentials.h"
#include "faulttable.h"
#include "filescenario.h"
#include "generationservice.h"
#include "kyextestutil.h"

#include "mralite/kdomainmgrcontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace kyextest::faults;
using kyextest::EmulatorReply;
using kyextest::EmulatorRequest;
namespace paths = kyextest::generationpaths;
using Client = KYexAigcGeneratepptClient;

namespace {
// The same limit serves as the client's request timeout and as the timeout handed to
// injectFault(), so both sides of a timing fault are measured against one value.
constexpr int kTimeoutMs = 400;

// OutlineStream and OutlineTask go through the same client method and differ only in its last
// argument, but their replies come from different service paths.
enum class Job { Upload, OutlineStream, OutlineTask, SlideStream };
struct JobCase
{
    const char *name;
    Job job;
    Client::DoRequestType type; // the type whose end tells the job is over
};
// The names become the first half of the generated test names, so they must stay unique and free
// of characters gtest refuses, such as spaces or dashes.
const JobCase kJobs[] = {
    {"upload", Job::Upload, Client::FinishUpload},
    {"outlineStream", Job::OutlineStream, Client::Transform2OutlineFromDocSse},
    {"outlineTask", Job::OutlineTask, Client::Transform2OutlineFromDocTask},
    {"slideStream", Job::SlideStream, Client::GeneratePptFromOutlines},
};

// gtest finds this by argument-dependent lookup; without it a failing case would be shown as the
// raw bytes of the struct, pointer included.
void PrintTo(const JobCase &c, std::ostream *os)
{
    *os << c.name;
}

using Param = std::tuple<JobCase, FaultCase>;

class GenerationFaults : public ::testing::TestWithParam<Param>
{
protected:
    const JobCase &job() const { return std::get<0>(GetParam()); }
    Fault fault() const { return std::get<1>(GetParam()).fault; }

    // The emulators outlive each test, so routes and requests of the previous one are cleared
    // before new routes go in, and the redirect count is remembered to be compared in TearDown().
    void SetUp() override
    {
        kyextest::useEmulatorCredentials();
        emu.clearRoutes();
        emu.clearRequests();
        redirectsBefore = elsewhere.requestCount();
        kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), emu.baseUrl().toString());
        service = kyextest::addGenerationServiceRoutes(emu);
        storage = kyextest::addObjectStorageRoutes(emu);
        // The task's polls are answered in this order: the first reply carries no result, the
        // second brings the outline.
        service->setTaskPolls({{{"status", 2}, {"index", 1}, {"advised_interval", 0}},
                               {{"status", 3}, {"result", QJsonObject{{"root_node", QJsonObject{{"text", "Root"}}}}}}});
        client = std::make_unique<Client>();
        client->setRequestTimeout(kTimeoutMs);
        log = std::make_unique<ClientLog>(*client);
        RequestTest which = toPath(faultyPath());
        faulty = injectFault(emu, which, fault(), elsewhere, kTimeoutMs);
    }
    // The log was built on the client, so it goes first. The reply filter is removed because the
    // emulator is shared by the whole process and a leftover fault would reach the next test.
    void TearDown() override
    {
        log.reset();
        client.reset();
        emu.setReplyFilter({});
        EXPECT_EQ(elsewhere.requestCount(), redirectsBefore) << "a redirect is never followed";
    }
    // Called twice in each test with identical arguments, so a different outcome of the second run
    // can only come from the fault or from what the first run left behind.
    void start()
    {
        switch (job().job) {
        case Job::Upload:
            client->startUpload(QStringLiteral("ks3"), QStringLiteral("ai"), QByteArray(3000, 'u'), true);
            break;
        case Job::OutlineStream:
            client->doTransform2OutlineFromDocAsync({{"file_id", "f.docx"}}, false, true);
            break;
        case Job::OutlineTask:
            client->doTransform2OutlineFromDocAsync({{"file_id", "f.docx"}}, false, false);
            break;
        case Job::SlideStream:
            client->doGeneratePptFromOutlines({{"root_node", QJsonObject{{"children", QJsonArray{1, 2, 3}}}}});
            break;
        }
    }
    QString done() const { return QStringLiteral("finished %1 0").arg(int(job().type)); }
    // The slide stream is compared as a whole, so a missing, repeated or reordered line counts as
    // not served; the other jobs only need their closing line to be present.
    bool served() const
    {
        if (job().job == Job::OutlineStream)
            return log->contains(QStringLiteral("outline {\"code\":0,\"finish\":true,\"outline\":\"\"}"));
        if (job().job == Job::SlideStream)
            return log->content() == QStringList{"start 3", "theme Emu Sans,Emu Serif", "slide 0 title 1", "slide 1 text 1",
                                                 "slide 2 endPage 1"};
        return log->contains(done());
    }
    // Used in failure messages only: the paths the emulator has seen, in order, show how far a job
    // got.
    QString requested() const
    {
        QStringList paths;
        for (const EmulatorRequest &r : emu.requests())
            paths << r.path;
        return paths.join(QLatin1Char(' '));
    }
    // The path whose reply is made faulty, one for each job. The outline task leaves the switch
    // and takes the final return, which also gives the function a value on every path.
    QString faultyPath() const
    {
        switch (job().job) {
        case Job::Upload:
            return QStringLiteral("/office/v5/ai/ext/file/uploads/parts");
        case Job::OutlineStream:
            return paths::documentStream();
        case Job::OutlineTask:
            break;
        case Job::SlideStream:
            return paths::slideStream();
        }
        return paths::taskQuery();
    }

    // The client reads the service's address once per process.
    Elsewhere &elsewhere = processService().elsewhere;
    kyextest::ServiceEmulator &emu = processService().emu;
    int redirectsBefore = 0;
    std::shared_ptr<kyextest::EmulatorGenerationService> service;
    std::shared_ptr<kyextest::EmulatorObjectStorage> storage;
    std::unique_ptr<Client> client;
    std::unique_ptr<ClientLog> log;
    // Shared with the injected fault: storing false lets later requests through to the normal
    // routes without removing the filter.
    std::shared_ptr<std::atomic<bool>> faulty;
};

TEST_P(GenerationFaults, TheJobFailsOnceAndTheNextOneIsServed)
{
    // The 3000 bytes that start() uploads are then split by 1000, giving three parts instead of a
    // single one.
    if (job().job == Job::Upload)
        storage->setChunkSize(1000);
    start();
    if (fault() == Fault::ForeignRequest) {
        // The job is given up while its reply is held back; the late reply
        // belongs to a request the client no longer runs.
        ASSERT_TRUE(emu.waitForRequests(faultyPath(), 1)) << requested().toStdString() << log->lines.join('|').toStdString();
        client->stopAllRequest();
    } else {
        ASSERT_TRUE(kyextest::waitFor([&] { return !log->failures().isEmpty(); }))
            << requested().toStdString() << log->lines.join('|').toStdString();
        EXPECT_FALSE(served());
        // A job could also fail at an earlier request; this proves that it got as far as the
        // faulty path.
        EXPECT_FALSE(emu.requests(faultyPath()).isEmpty()) << "the fault ended the job";
    }
    // Taken before the log is cleared below. The count is not checked for a job that was stopped,
    // as it did not end by a faulty reply.
    const QList<int> failed = log->failures();
    if (fault() != Fault::ForeignRequest)
        EXPECT_EQ(failed.size(), 1) << log->lines.join('|').toStdString();

    // The request behind it.
    *faulty = false;
    // From here the log speaks of the second run alone; lines left from the first would break the
    // exact comparison for the slide stream and be counted as failures of the new job.
    log->lines.clear();
    start();
    ASSERT_TRUE(kyextest::waitFor([&] { return served(); })) << requested().toStdString() << log->lines.join('|').toStdString();
    if (job().job != Job::OutlineTask) {
        EXPECT_TRUE(log->failures().isEmpty()) << log->lines.join('|').toStdString();
    } else {
        // The task ends with its result; nothing of the first run follows it.
        EXPECT_EQ(log->failures(), QList<int>()) << log->lines.join('|').toStdString();
    }
    if (fault() == Fault::ForeignRequest) {
        // The held reply comes meanwhile or later; it changes nothing.
        ASSERT_TRUE(kyextest::waitFor([&] { return emu.requests(faultyPath()).size() >= 2; }));
        // The log is recorded once both runs have reached the faulty path and compared again when
        // the process is idle, so a line added by the late reply would show.
        const QStringList seen = log->content();
        EXPECT_TRUE(kyextest::waitUntilIdle());
        EXPECT_EQ(log->content(), seen);
    }
}

// Every job meets every fault; a case is named after both, for example "upload_" followed by the
// fault's name.
INSTANTIATE_TEST_SUITE_P(Faults, GenerationFaults, ::testing::Combine(::testing::ValuesIn(kJobs), ::testing::ValuesIn(allFaults())),
                         [](const ::testing::TestParamInfo<Param> &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });
} // namespace
