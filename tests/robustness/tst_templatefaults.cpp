// The template service's requests under faults: each faulty reply ends its
// request once on the error signal, a redirect is never followed, the next
// request is served, and a request given up while its reply is held back is
// not answered when the reply comes.
#include "../intentions/templateservice/templateservicetestkit.h"
#include "faulttable.h"
#include "kyextestutil.h"

#include "intentions/templates/service/kgeneratefenroslide.h"
#include "intentions/templates/service/requestfenroslidetemplate.h"
#include "intentions/templates/service/requestslidetemplateid.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "gorrin/kdownloadmgrcontrol.h"

#include <QJsonArray>

using namespace kyextest::faults;
using tplkit::SignalLog;

namespace {
// Applied to the network client, the download service and the injected fault alike.
constexpr int kTimeoutMs = 2000;

// Describes one requester in type-erased form, so a single test body can drive classes whose
// request methods take different arguments.
struct ClientCase
{
    const char *name;
    // Picks the request that gets the fault, and in the held-back case also tells when that
    // request has reached the emulator.
    RequestTest faultyRequest;
    std::function<std::unique_ptr<QObject>()> make;
    // Casts without a check, so it must be given an object built by the same entry's make.
    std::function<void(QObject *)> start;
    // The served and failed names are compared as text with the names in the signal log, so they
    // must match the signals' names exactly.
    const char *served;
    const char *failed;
    bool json = true; // whether the reply is JSON (a file download's is not)
};

QJsonObject outline()
{
    return QJsonObject{{"data_comment", "c"},
                       {"data_describe_type", "dt_single_page"},
                       {"data_version", "1.0"},
                       {"root_node", QJsonObject{{"page_type", "pt_text"}}}};
}

template<typename T>
std::unique_ptr<QObject> make()
{
    return std::make_unique<T>();
}

// templateSlide and templateSlideFile start the same request but break different steps of it: the
// first faults the service's reply, the second lets that through and faults the file download
// under /tplfiles/.
const ClientCase kClients[] = {
    {"recommendation", toPath("/deliver/meta/v1/rec"), make<RequestFenroSlideTemplate>,
     [](QObject *o) { static_cast<RequestFenroSlideTemplate *>(o)->request(1, outline()); }, "sigFinished",
     "sigRequestError"},
    {"templateMatch", toPath("/v1/ppt_generator/generate_pptx/match"), make<RequestSlideTemplateId>,
     [](QObject *o) {
         static_cast<RequestSlideTemplateId *>(o)->request(
             QJsonObject{{"name", "deck"}, {"slides", QJsonArray{QJsonObject{{"title", "a"}}}}});
     },
     "sigFinished", "sigRequestError"},
    {"templateSlide", toPath("/download/beautify/v2/single_ppt/1"), make<KGenerateFenroSlide>,
     [](QObject *o) { static_cast<KGenerateFenroSlide *>(o)->doRequest(77, 3, "yex", QJsonObject{{"title", "Hi"}}); },
     "sigRequestFinished", "sigRequestError"},
    {"templateSlideFile", [](const kyextest::EmulatorRequest &r) { return r.path.startsWith("/tplfiles/"); },
     make<KGenerateFenroSlide>,
     [](QObject *o) { static_cast<KGenerateFenroSlide *>(o)->doRequest(77, 3, "yex", QJsonObject{{"title", "Hi"}}); },
     "sigRequestFinished", "sigRequestError", false},
    {"templateSlideBatch", toPath("/download/v2/adapter/new_diagram_dy/1"), make<KGenerateFenroSlide>,
     [](QObject *o) { static_cast<KGenerateFenroSlide *>(o)->requestMultiSlide(QVector<QPair<int, int>>{{5, 0}}, false); },
     "sigRequestMultiSlideFinished", "sigRequestMultiSlideError"},
};

// GoogleTest finds this overload by argument lookup and prints the short name in its messages
// instead of the struct's raw bytes.
void PrintTo(const ClientCase &c, std::ostream *os)
{
    *os << c.name;
}

// The shared client's and the download service's
// time-outs shortened, the fault on, and everything put back afterwards.
class FaultsBase : public tplkit::TemplateServiceTest
{
protected:
    // Shortens both timeouts because a client may wait on the network client or on the download
    // service, as the templateSlideFile case does.
    void armFault(RequestTest which, Fault fault)
    {
        KxYexAigcNetwork::instance()->setTransferTimeout(kTimeoutMs);
        kdownloadmgr::control::setTransferTimeout(kTimeoutMs);
        faulty = injectFault(emu(), std::move(which), fault, elsewhere, kTimeoutMs);
    }
    void TearDown() override
    {
        // The filter and both timeouts are put back before the base class tears down; the redirect
        // count is read last, so requests made during teardown count too.
        emu().setReplyFilter({});
        KxYexAigcNetwork::instance()->setTransferTimeout(60000);
        kdownloadmgr::control::setTransferTimeout(0);
        tplkit::TemplateServiceTest::TearDown();
        EXPECT_EQ(elsewhere.requestCount(), 0) << "a redirect is never followed";
    }
    // Waits until nothing runs any more and what was queued has been delivered.
    static void settle()
    {
        // Both counters must be zero at the same moment, since a request can move from the network
        // client to the download service.
        EXPECT_TRUE(kyextest::waitFor([] {
            return KxYexAigcNetwork::instance()->runningCount() == 0 && kdownloadmgr::control::runningCount() == 0;
        }));
        EXPECT_TRUE(kyextest::waitUntilIdle());
    }

    Elsewhere elsewhere;
    std::shared_ptr<std::atomic<bool>> faulty;
};

using Param = std::tuple<ClientCase, FaultCase>;

// Takes the parameter through WithParamInterface because the base already brings in GoogleTest's
// Test class; TestWithParam would add it a second time.
class TemplateFaults : public FaultsBase, public ::testing::WithParamInterface<Param>
{
protected:
    const ClientCase &client() const { return std::get<0>(GetParam()); }
    Fault fault() const { return std::get<1>(GetParam()).fault; }
    QStringList namesOf(const SignalLog &log) const
    {
        QStringList names;
        for (const auto &e : log.entries)
            names << e.name;
        return names;
    }
};

TEST_P(TemplateFaults, TheRequestFailsOnceAndTheNextIsServed)
{
    // Skips before armFault, so no fault is set up for a combination that isn't run.
    if (fault() == Fault::NotJson && !client().json)
        GTEST_SKIP() << "a downloaded file is bytes, not JSON: its reader refuses what it cannot open";
    armFault(client().faultyRequest, fault());
    std::unique_ptr<QObject> requester = client().make();
    auto log = std::make_unique<SignalLog>(requester.get());
    client().start(requester.get());

    if (fault() == Fault::ForeignRequest) {
        // Given up while its reply is held back; a new one is served and the
        // late reply reaches nobody.
        ASSERT_TRUE(kyextest::waitFor([&] {
            // Looks for the faulty request itself, not just any request: templateSlideFile sends
            // an earlier one that is answered normally.
            for (const auto &r : emu().requests())
                if (client().faultyRequest(r))
                    return true;
            return false;
        }));
        // The log goes before the object it watches, and destroying the requester is what gives
        // the request up. Both are then built anew, so the new log can't hold signals of the old
        // request.
        log.reset();
        requester.reset();
        requester = client().make();
        log = std::make_unique<SignalLog>(requester.get());
        client().start(requester.get());
        ASSERT_TRUE(log->waitForCount(1));
        EXPECT_TRUE(kyextest::waitUntilIdle()); // the held reply comes meanwhile
        settle();
        // Comparing the whole list checks name and number together: a second "sigFinished" or an
        // added "sigRequestError" fails just as a missing signal does.
        EXPECT_EQ(namesOf(*log), QStringList{client().served});
        return;
    }

    ASSERT_TRUE(log->waitForCount(1)) << std::get<1>(GetParam()).name;
    // The first signal alone doesn't prove that the request ended once; settling gives a second
    // one time to arrive before the list is compared.
    settle();
    EXPECT_EQ(namesOf(*log), QStringList{client().failed});

    *faulty = false;
    // Without this the old failure entry would satisfy waitForCount(1) at once. The same requester
    // is used again here, which shows that it still works after a failure.
    log->entries.clear();
    client().start(requester.get());
    ASSERT_TRUE(log->waitForCount(1));
    settle();
    EXPECT_EQ(namesOf(*log), QStringList{client().served});
}

INSTANTIATE_TEST_SUITE_P(Faults, TemplateFaults,
                         ::testing::Combine(::testing::ValuesIn(kClients), ::testing::ValuesIn(allFaults())),
                         [](const ::testing::TestParamInfo<Param> &info) {
                             // Joins client and fault name, as "templateMatch_" plus the fault's
                             // name, which keeps each combination's test name distinct; GoogleTest
                             // requires unique names.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
