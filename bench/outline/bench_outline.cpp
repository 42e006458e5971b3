// The streamed outline of a generation run: appendOutlineText fed a
// 200-page outline in 8-character pieces and a 50,000-character line in
// 1-character pieces, against one split-and-match of the same whole text,
// at three sizes (1x, 2x, 4x). The counter "ratio" is streamed / whole; it
// should stay flat as the size grows (no work that grows with the square of
// the text).
#include "generation/kgeneratepptcontrollerv2.h"
#include "generation/koutlinestreamparser.h"

#include "benchfigure.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>

namespace {
// Times the same outline text twice per iteration, once in small pieces through the controller and
// once as a whole, and keeps the ratio of the two. run adds up both times over the iterations, and
// the benchmarks supply the text, the piece size and a scale from state.range(0). main prints the
// kept ratios once the library has finished its runs.
QString outline(int pages)
{
    QString text = QStringLiteral("标题：基准\n");
    for (int p = 0; p < pages; ++p) {
        // A chapter starts every five pages. The numeral wraps after ten chapters while the page
        // number goes on: page 50 has the first numeral again but the number 11.1.
        if (p % 5 == 0)
            text += QStringLiteral("%1、章节\n").arg(QStringLiteral("一二三四五六七八九十").at((p / 5) % 10));
        text += QStringLiteral("%1.%2 页面标题 %3\n").arg(p / 5 + 1).arg(p % 5 + 1).arg(p);
    }
    return text;
}

double streamed(KGeneratePptController &controller, const QString &text, int piece)
{
    // The controller is reused between iterations, so the last run's state is cleared first,
    // outside the timed part.
    controller.resetGenerateState();
    const auto t0 = std::chrono::steady_clock::now();
    for (int at = 0; at < text.size(); at += piece)
        controller.run().appendOutlineText(text.mid(at, piece), false);
    // The empty last call only marks the end of the text; its work belongs to the time.
    controller.run().appendOutlineText(QString(), true);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double whole(const QString &text)
{
    // The split is timed too, as the streamed side also has to find its lines.
    const auto t0 = std::chrono::steady_clock::now();
    QStringList lines = text.split(QLatin1Char('\n'));
    const QVector<KOutlineItem> items = KOutlineStreamParser::parseMarkdownOutline(lines, 0, 0, KOutlineStreamParser::Grammar());
    benchmark::DoNotOptimize(items.size());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void run(benchmark::State &state, const std::string &figure, const QString &text, int piece)
{
    KGeneratePptControllerV2 controller(nullptr, nullptr, nullptr);
    controller.run().state().inputTopic = QStringLiteral("基准");
    double oursMs = 0, wholeMs = 0;
    for (auto _ : state) {
        oursMs += streamed(controller, text, piece);
        wholeMs += whole(text);
    }
    const double n = double(state.iterations());
    state.counters["streamed_ms"] = oursMs / n;
    state.counters["whole_ms"] = wholeMs / n;
    // A ratio of sums equals the ratio of the means; a zero on either side gives not a number.
    state.counters["ratio"] = benchRatio(oursMs, wholeMs);
    // The scale in the name keeps the three sizes apart; a repeated run of one size replaces its
    // earlier figure.
    benchKeepFigure(figure + ", " + std::to_string(state.range(0)) + "x", state.counters["ratio"], BenchTarget::None);
}

void BM_OutlinePagesIn8CharPieces(benchmark::State &state)
{
    run(state, "streamed outline / whole split, pages in 8-character pieces", outline(200 * int(state.range(0))), 8);
}
BENCHMARK(BM_OutlinePagesIn8CharPieces)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_LongLineIn1CharPieces(benchmark::State &state)
{
    // The line stays unfinished until the final newline. Rescanning it for each new character
    // would take about 1.25 billion character visits at 50,000 characters, and four times that at
    // twice the length.
    run(state, "streamed outline / whole split, long line in 1-character pieces", QStringLiteral("标题：长\n") + QString(50000 * int(state.range(0)), QLatin1Char('x')) + QLatin1Char('\n'), 1);
}
BENCHMARK(BM_LongLineIn1CharPieces)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which loads the platform plugin. A value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchRun();
    benchmark::Shutdown();
    // Comes before benchExitStatus, since a figure that is not a number is counted as a failure
    // while it is printed.
    benchPrintKeptFigures();
    return benchExitStatus();
}
