#pragma once
// The faults every HTTP client of the assistant is run against. A route of the
// ServiceEmulator is wrapped so that, while its switch is on, it answers with
// the fault made from the reply it would give: the healthy body cut, a 5xx, a
// reply slower than the client's time-out, a redirect to another host, a body
// that is not JSON, or the healthy reply held back so long that the client has
// moved on to another request when it comes.
#include "serviceemulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace kyextest {
namespace faults {

enum class Fault {
    DroppedMidBody,
    CutMidEvent,
    ServerErrorJson,
    ServerErrorEmpty,
    TooSlow,
    RedirectAway,
    NotJson,
    ForeignRequest,
};

struct FaultCase
{
    const char *name;
    Fault fault;
};

// Every fault, and the ones the transport itself sees (all but the foreign reply).
const std::vector<FaultCase> &allFaults();
const std::vector<FaultCase> &transportFaults();
std::string caseName(const ::testing::TestParamInfo<FaultCase> &info);
void PrintTo(const FaultCase &c, std::ostream *os);

// Whether the connection is cut under the client (drops and cut streams).
bool cutsConnection(Fault fault);

// A host that answers everything and counts what reached it: a redirect
// there must never be followed.
class Elsewhere
{
public:
    Elsewhere();
    int requestCount() const { return m_emu.requestCount(); }
    QByteArray location() const;

private:
    ServiceEmulator m_emu;
};

// One emulator, and the host its redirects point to, for a whole test
// process: for clients that read their service's address once per process.
// A test clears its routes and requests first and its reply filter last.
struct ProcessService
{
    Elsewhere elsewhere;
    // TLS on loopback, trusted by the process: slide and font files are
    // fetched over https only.
    ServiceEmulator emu{ServiceEmulator::Https};
};
ProcessService &processService();

// The fault made of a healthy reply. timeoutMs is the client's time-out (the
// slow reply comes well after it); a foreign reply is the healthy one held
// back heldMs.
EmulatorReply faultOf(Fault fault, const EmulatorReply &healthy, const Elsewhere &elsewhere, int timeoutMs,
                      int heldMs = 1500);

using RequestTest = std::function<bool(const EmulatorRequest &)>;
// The requests to this path.
RequestTest toPath(const QString &path);
// Only the first request to reach emu that which accepts. A foreign reply is
// held back for it alone: switching the fault off once that request has been
// seen would race with the emulator's worker, which may not have made its
// reply yet. First is by arrival, not by the order the replies are made in
// (the workers of two requests make theirs in either order). which is asked
// again of the requests logged before the one at hand, so it must answer them
// as it did (toPath, or a firstOnly of the same emulator, does).
RequestTest firstOnly(const ServiceEmulator &emu, RequestTest which);

// While the returned switch is on (it starts on), the replies to the requests
// which accepts are replaced by faultOf(...) of the reply their route made
// (a foreign reply: the first such request's only, see firstOnly).
// The emulator's filter is taken for it; elsewhere must outlive the emulator.
std::shared_ptr<std::atomic<bool>> injectFault(ServiceEmulator &emu, RequestTest which, Fault fault,
                                               const Elsewhere &elsewhere, int timeoutMs);
// The same with the foreign reply held back heldMs: long enough that, even
// under load, the request that replaces it goes out first.
std::shared_ptr<std::atomic<bool>> injectFault(ServiceEmulator &emu, RequestTest which, Fault fault,
                                               const Elsewhere &elsewhere, int timeoutMs, int heldMs);

} // namespace faults
} // namespace kyextest
