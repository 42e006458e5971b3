#pragma once
// The host's tips client manager, which coordinates the host's own prompts:
// asked to run a waiting survey, and told the show state of a page.
#include <QList>

class KTipsClientMgr
{
public:
    // Asks the manager to let a waiting survey run when no other prompt shows.
    void requestRunNps();
    // The show state of a prompt page (kind, state, reserved).
    void setTipsState(int kind, int state, int reserved);
};

// The manager of the process; null when the host has none.
KTipsClientMgr *tipsClientMgrInstance();

// --- Control API of the stand-in (tests and the demo host only). Absent by default.
namespace ktipsclientmgr {
namespace control {
struct StateCall
{
    int kind, state, reserved;
};
void setAvailable(bool available);
int runRequests();
QList<StateCall> stateCalls();
void reset();
} // namespace control
} // namespace ktipsclientmgr
