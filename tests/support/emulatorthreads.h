#pragma once
// The emulator stands for services on machines of their own, yet runs in the
// process of the program it serves. Its threads mark themselves, so that a
// profile tells them apart by name and a benchmark can count the client's
// CPU time without theirs.
namespace kyextest {

// Held by an emulator thread for its whole life (the first thing it makes):
// names the thread and counts its CPU time among the emulator's, also once
// the thread has ended.
class EmulatorThreadScope
{
public:
    explicit EmulatorThreadScope(const char *name);
    ~EmulatorThreadScope();
    EmulatorThreadScope(const EmulatorThreadScope &) = delete;
    EmulatorThreadScope &operator=(const EmulatorThreadScope &) = delete;
};

// CPU seconds used so far by the emulator's threads, those that ended
// included.
double emulatorCpuSeconds();

} // namespace kyextest
