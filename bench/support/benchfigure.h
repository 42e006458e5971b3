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
// benchPrintKeptFigures() after RunSpecifiedBenchmarks().
#include <cstdio>
#include <map>
#include <string>
#include <utility>

enum class BenchTarget { AtMost, AtLeast, None };

inline void benchFigure(const char *name, double measured, BenchTarget direction, double target = 0)
{
    switch (direction) {
    case BenchTarget::AtMost:
        std::printf("#figure\t%s\t%.3f\t<=\t%.3f\n", name, measured, target);
        break;
    case BenchTarget::AtLeast:
        std::printf("#figure\t%s\t%.3f\t>=\t%.3f\n", name, measured, target);
        break;
    case BenchTarget::None:
        std::printf("#figure\t%s\t%.3f\tinfo\t-\n", name, measured);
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

inline std::map<std::string, BenchKeptFigure> &benchKeptFigures()
{
    static std::map<std::string, BenchKeptFigure> kept;
    return kept;
}

inline void benchKeepFigure(const std::string &name, double measured, BenchTarget direction, double target = 0)
{
    benchKeptFigures()[name] = BenchKeptFigure{measured, direction, target};
}

inline void benchPrintKeptFigures()
{
    for (const auto &figure : benchKeptFigures())
        benchFigure(figure.first.c_str(), figure.second.measured, figure.second.direction, figure.second.target);
}
