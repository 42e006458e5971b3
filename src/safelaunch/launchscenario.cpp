#include "safelaunch/launchscenario.h"
#include "safelaunch/pathnormalization.h"

#include "win32/win32system.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <vector>

namespace safelaunch {
namespace {
const wchar_t kScenarioVariable[] = L"_k_Scenario_t_";

struct ScenarioState
{
    std::mutex mutex;
    // The identifier this process wrote into "_k_Scenario_t_" itself; one
    // that was there before any launch is left in place when the last ends.
    std::wstring ownScenarioId;
};

ScenarioState &scenarioState()
{
    static ScenarioState state;
    return state;
}

// The position of entry as a whole entry of list (followed by the end or the
// next "&&"), so that "&&a_1" is not found inside "&&a_12".
size_t findEntry(const std::wstring &list, const std::wstring &entry)
{
    for (size_t at = list.find(entry); at != std::wstring::npos; at = list.find(entry, at + 1)) {
        const size_t end = at + entry.size();
        if (end == list.size() || list.compare(end, 2, L"&&") == 0)
            return at;
    }
    return std::wstring::npos;
}
} // namespace

LaunchScenarioRecord::LaunchScenarioRecord(LaunchScenarioRecord &&other) noexcept
    : scenarioId(std::move(other.scenarioId)), entry(std::move(other.entry)), parameters(std::move(other.parameters))
{
    other.scenarioId.clear();
}

LaunchScenarioRecord::~LaunchScenarioRecord()
{
    if (!scenarioId.empty())
        applyLaunchScenario(*this, true);
}

bool shouldTagLaunch(const wchar_t *file, const wchar_t *parameters)
{
    if (!file || !parameters)
        return false;
    if (equalsIgnoringCase(fileNamePart(file), L"mramisc.exe"))
        return true;
    return std::wstring(parameters).find(L"-User=") != std::wstring::npos;
}

LaunchScenarioRecord makeLaunchScenarioRecord(const wchar_t *launchName, const wchar_t *file,
                                              const wchar_t *parameters)
{
    static std::atomic<unsigned long long> nextToken{1};
    LaunchScenarioRecord record;
    if (!shouldTagLaunch(file, parameters))
        return record;
    record.scenarioId = std::to_wstring(static_cast<long long>(std::time(nullptr)));
    record.entry = std::wstring(L"&&") + (launchName ? launchName : L"") + L"_" + std::to_wstring(nextToken++);
    record.parameters = parameters;
    applyLaunchScenario(record, false);
    return record;
}

void applyLaunchScenario(LaunchScenarioRecord &record, bool clear)
{
    std::lock_guard<std::mutex> lock(scenarioState().mutex);
    if (clear)
        clearLaunchScenario(record);
    else
        setLaunchScenario(record);
}

void setLaunchScenario(LaunchScenarioRecord &record)
{
    const std::wstring current = readEnvironmentVariable(kScenarioVariable);
    if (current.empty()) {
        SetEnvironmentVariableW(kScenarioVariable, record.scenarioId.c_str());
        scenarioState().ownScenarioId = record.scenarioId;
    } else {
        record.scenarioId = current;
    }
    const std::wstring listName = kScenarioVariable + record.scenarioId;
    const std::wstring list = readEnvironmentVariable(listName.c_str()) + record.entry;
    SetEnvironmentVariableW(listName.c_str(), list.c_str());
    SetEnvironmentVariableW((listName + record.entry).c_str(), record.parameters.c_str());
}

void clearLaunchScenario(LaunchScenarioRecord &record)
{
    const std::wstring listName = kScenarioVariable + record.scenarioId;
    SetEnvironmentVariableW((listName + record.entry).c_str(), nullptr);
    std::wstring list = readEnvironmentVariable(listName.c_str());
    if (list.empty() || list == record.entry) {
        SetEnvironmentVariableW(listName.c_str(), nullptr);
        std::wstring &own = scenarioState().ownScenarioId;
        if (!own.empty() && readEnvironmentVariable(kScenarioVariable) == own) {
            SetEnvironmentVariableW(kScenarioVariable, nullptr);
            own.clear();
        }
    } else {
        const size_t at = findEntry(list, record.entry);
        if (at != std::wstring::npos) {
            list.erase(at, record.entry.size());
            SetEnvironmentVariableW(listName.c_str(), list.c_str());
        }
    }
    record.scenarioId.clear();
}

std::wstring readEnvironmentVariable(const wchar_t *name)
{
    std::vector<wchar_t> buffer(260);
    DWORD length = GetEnvironmentVariableW(name, buffer.data(), DWORD(buffer.size()));
    if (length > buffer.size()) {
        buffer.resize(length);
        length = GetEnvironmentVariableW(name, buffer.data(), DWORD(buffer.size()));
        if (length >= buffer.size())
            return std::wstring();
    }
    return std::wstring(buffer.data(), length);
}
} // namespace safelaunch
