#pragma once
// The launch scenario tag: selected launches are marked in the process
// environment, which the started program inherits, so that it can learn the
// scenario that started it and its parameters.
//   "_k_Scenario_t_"                         the scenario identifier
//   "_k_Scenario_t_" + id                    the entries of the running launches
//   "_k_Scenario_t_" + id + entry            one launch's parameters
#include <string>

namespace safelaunch {
struct LaunchScenarioRecord
{
    std::wstring scenarioId;  // empty: the launch is not tagged
    std::wstring entry;       // "&&" + launch name + "_" + launch token
    std::wstring parameters;

    LaunchScenarioRecord() = default;
    LaunchScenarioRecord(LaunchScenarioRecord &&other) noexcept;
    LaunchScenarioRecord &operator=(LaunchScenarioRecord &&other) = delete;
    LaunchScenarioRecord(const LaunchScenarioRecord &) = delete;
    LaunchScenarioRecord &operator=(const LaunchScenarioRecord &) = delete;
    // A tagged record that was not cleared clears its variables.
    ~LaunchScenarioRecord();
};

// True for a program named "mramisc.exe" (any case) with parameters, or for
// parameters holding "-User="; never when file or parameters are null.
bool shouldTagLaunch(const wchar_t *file, const wchar_t *parameters);
// Builds the record and, for a tagged launch, sets its variables.
LaunchScenarioRecord makeLaunchScenarioRecord(const wchar_t *launchName, const wchar_t *file,
                                              const wchar_t *parameters);
// Under the scenario mutex: sets the record's variables, or clears them.
void applyLaunchScenario(LaunchScenarioRecord &record, bool clear);
void setLaunchScenario(LaunchScenarioRecord &record);
void clearLaunchScenario(LaunchScenarioRecord &record);
// The variable's value; empty when it is missing.
std::wstring readEnvironmentVariable(const wchar_t *name);
} // namespace safelaunch
