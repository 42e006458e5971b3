#pragma once
// Control API of the stand-in host (tests and the demo host only): stand-ins
// that keep scripted state in memory register a hook that puts them back to
// their start state; the test main calls resetAll() before every test.
// Stand-ins that run threads of their own register a hook that ends them:
// the test main calls endAll() once the tests have run, before it stops the
// service emulators, so that no stand-in still sends or receives then.
#include <functional>

namespace vrx {
namespace standin {
void addResetHook(const std::function<void()> &hook);
void resetAll();
void addEndHook(const std::function<void()> &hook);
// Runs every end hook once, the latest first.
void endAll();
// Work a stand-in has under way on a thread of its own (a call on its way to
// a service and back): a test that waits until its program is quiet waits
// for it too. Held by the work for as long as it runs.
class WorkUnderWay
{
public:
    WorkUnderWay();
    ~WorkUnderWay();
    WorkUnderWay(const WorkUnderWay &) = delete;
    WorkUnderWay &operator=(const WorkUnderWay &) = delete;
    // How many are held now, by all stand-ins.
    static int count();
};
} // namespace standin
} // namespace vrx
