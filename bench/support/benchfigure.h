#pragma once
// One way for every benchmark to report a figure: a ratio against a plain
// reference measured in the same run, with its target and the direction in
// which the target is met. Each figure is printed as one line of its own,
//
//   #figure<TAB><name><TAB><measured><TAB><op><TAB><target>
//
// where <op> is "<=" (met at or below the target), ">=" (met at or above) or
// "info" (printed for information, no target; <target> is then "-").
// scripts/bench runs every benchmark, gathers these lines and prints one
// table (the median of the lines of one name). Names hold no tab.
//
// A figure set against cases that have all run is printed with benchFigure
// (from main after the benchmarks, or from a case with a fixed iteration
// count). A case whose iteration count the library chooses is run more than
// once while it does so: it keeps its figure with benchKeepFigure (the last
// run, the one reported, wins) and main prints them all with
// benchPrintKeptFigures() after benchRun().
//
// A benchmark that could not measure says so and cannot pass for one that
// met its targets:
//  - a ratio is made with benchRatio, which is not a number when either side
//    is missing (0, negative or not finite) instead of a 0 that would read as
//    met against an "at most" target;
//  - a figure that is not a number is printed with "-" for its value
//    (scripts/bench shows it as not measured) and counts as a failure;
//  - a case that fails calls benchFail (or the library's SkipWithError,
//    which the reporter of benchRun sees): every figure printed after it is
//    "-", as its cases' numbers are not those of a whole run;
//  - main returns benchExitStatus(), 1 after any of these.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

enum class BenchTarget { AtMost, AtLeast, None };

// The failures of this run so far (cases that failed, figures not measured).
inline int &benchFailureCount()
{
    static int count = 0;
    return count;
}

// The cases of this run that failed.
inline int &benchCaseFailureCount()
{
    static int count = 0;
    return count;
}

inline void benchNoteFailure(const std::string &what)
{
    ++benchFailureCount();
    std::fprintf(stderr, "bench: not measured: %s\n", what.c_str());
    std::fflush(stderr);
}

// Ends the case as failed: its numbers are not a measurement.
inline void benchFail(benchmark::State &state, const char *why)
{
    ++benchCaseFailureCount();
    benchNoteFailure(why);
    state.SkipWithError(why);
}

// measured / reference; not a number when either is missing.
inline double benchRatio(double measured, double reference)
{
    if (!(std::isfinite(measured) && std::isfinite(reference)) || measured <= 0 || reference <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    return measured / reference;
}

inline void benchFigure(const char *name, double measured, BenchTarget direction, double target = 0)
{
    char value[64];
    const bool failedBefore = benchCaseFailureCount() > 0;
    if (!std::isfinite(measured) || failedBefore) {
        if (!failedBefore || !std::isfinite(measured))
            benchNoteFailure(std::string("figure \"") + name + "\"");
        std::snprintf(value, sizeof value, "-");
    } else {
        std::snprintf(value, sizeof value, "%.3f", measured);
    }
    switch (direction) {
    case BenchTarget::AtMost:
        std::printf("#figure\t%s\t%s\t<=\t%.3f\n", name, value, target);
        break;
    case BenchTarget::AtLeast:
        std::printf("#figure\t%s\t%s\t>=\t%.3f\n", name, value, target);
        break;
    case BenchTarget::None:
        std::printf("#figure\t%s\t%s\tinfo\t-\n", name, value);
        break;
    }
    std::fflush(stdout);
}

struct BenchKeptFigure
{
    double measured;
    BenchTarget direction;
    double target;
};

// In the order first kept.
inline std::vector<std::pair<std::string, BenchKeptFigure>> &benchKeptFigures()
{
    static std::vector<std::pair<std::string, BenchKeptFigure>> kept;
    return kept;
}

inline void benchKeepFigure(const std::string &name, double measured, BenchTarget direction, double target = 0)
{
    const BenchKeptFigure figure{measured, direction, target};
    for (auto &kept : benchKeptFigures()) {
        if (kept.first == name) {
            kept.second = figure;
            return;
        }
    }
    benchKeptFigures().emplace_back(name, figure);
}

inline void benchPrintKeptFigures()
{
    for (const auto &figure : benchKeptFigures())
        benchFigure(figure.first.c_str(), figure.second.measured, figure.second.direction, figure.second.target);
}

// The console's report, which also notes every case that ended in an error
// (SkipWithError, from the case or from the library).
class BenchFailureNotingReporter : public benchmark::ConsoleReporter
{
public:
    BenchFailureNotingReporter()
        : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None)
    {
    }
    void ReportRuns(const std::vector<Run> &reports) override
    {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (const Run &run : reports) {
            if (run.error_occurred && !m_noted.count(run.benchmark_name())) {
                // benchFail has counted it already when it came from there;
                // counting it again does no harm.
                m_noted.insert(run.benchmark_name());
                ++benchCaseFailureCount();
                benchNoteFailure("case " + run.benchmark_name() + ": " + run.error_message);
            }
        }
    }

private:
    std::set<std::string> m_noted;
};

// Runs the benchmarks the command line chose, noting the cases that fail.
inline void benchRun()
{
    BenchFailureNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

// main's exit status: 1 when a case failed or a figure was not measured.
inline int benchExitStatus()
{
    return benchFailureCount() > 0 ? 1 : 0;
}
