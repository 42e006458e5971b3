// A 20-page complete one-click presentation on the panel road, against the
// in-process emulator over TLS. With every model request and the style
// template lookup delayed by L, the wall time from the question to the
// proposal is set beside the ideal schedule of the same run: each request
// exactly L, started when the request it waits for has answered, at most six
// at once (the prompt pool's default, and the SDK channel's connections per
// host). At L = 0, the GUI thread's CPU time per page is set beside inserting
// the slide files the run downloaded the way generation inserts them (the
// bytes with insertSlidesFromBytes, each page in its own committed undo step
// of the same kind, into the same kind of deck). That case runs five times,
// each bare run right beside the reference insertions of its own files, and
// sets the median run against the median reference: one pass of either takes
// some 15 ms, short enough for a busy spell of the machine to move it.
#include "benchemulator.h"
#include "benchevents.h"
#include "benchfigure.h"
#include "benchstall.h"
#include "core/entry/kyexnavimo.h"
#include "core/entry/kyexnavimomanager.h"
#include "core/sdk/knavimoclientsessionproxy.h"
#include "defaultscenario.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kxapplication.h"
#include "serviceemulator.h"
#include "support/edits/ktransactioncontroller.h"
#include "support/slides/kyexslidecopy.h"
#include "support/slides/kyexslidehelpers.h"
#include "vrx/ksettings.h"
#include "vrx/ksettingsroot.h"
#include "yexcore/kyexhostcontrol.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <ctime>
#include <functional>
#include <memory>
#include <queue>

extern "C" KNavimoManager *CreateNavimoManager();
extern "C" void DestoryNavimoManager(KNavimoManager **manager);

namespace {
constexpr int kPages = 20;
constexpr int kSlots = 6;
const QString kTopic = QStringLiteral("Solar energy in %1 pages").arg(kPages);

// For profiling the measured windows (not used by a plain run): with
// KYEX_PERF_CTL and KYEX_PERF_ACK naming the control and acknowledgement
// FIFOs of `perf record --control=fifo:CTL,ACK -D -1`, perf samples only
// inside the window that KYEX_PERF_WINDOW names ("run", the default: the
// GUI thread from the choice to the proposal of a bare run; "probed": the
// same in a run with the stall probe and event counter; "reference": the
// reference insertions). KYEX_BENCH_GUICPU_RUNS sets how many times the
// GUI-thread case runs (default 5), to gather more samples.
bool perfWindow(const char *window)
{
    const QByteArray chosen = qgetenv("KYEX_PERF_WINDOW");
    return (chosen.isEmpty() ? QByteArray("run") : chosen) == window;
}

void perfControl(const char *window, const char *command)
{
    static FILE *control =
        qEnvironmentVariableIsSet("KYEX_PERF_CTL") ? std::fopen(qgetenv("KYEX_PERF_CTL").constData(), "w") : nullptr;
    static FILE *ack =
        qEnvironmentVariableIsSet("KYEX_PERF_ACK") ? std::fopen(qgetenv("KYEX_PERF_ACK").constData(), "r") : nullptr;
    if (!control || !perfWindow(window))
        return;
    std::fputs(command, control);
    std::fflush(control);
    char answer[16];
    if (ack)
        std::fgets(answer, sizeof answer, ack);
}

int guiCpuRuns()
{
    const int runs = qEnvironmentVariableIntValue("KYEX_BENCH_GUICPU_RUNS");
    return runs > 0 ? runs : 5;
}

double medianOf(QList<double> values)
{
    if (values.isEmpty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs = 60000)
{
    return benchWaitUntil(done, timeoutMs);
}

class Panel : public QObject
{
    Q_OBJECT
public:
    bool outline = false;
    bool proposal = false;
public Q_SLOTS:
    void onReply(const QVariantMap &map)
    {
        const QVariantMap bubble = map.value(QStringLiteral("reply_bubble")).toMap();
        if (bubble.value(QStringLiteral("need_process_decision")).toBool())
            outline = true;
        if (bubble.value(QStringLiteral("bubble_data")).toMap().value(QStringLiteral("title")).toString().startsWith(
                QLatin1String("A slideshow has been generated")))
            proposal = true;
    }
};

struct Run
{
    double wallMs = 0;    // question to proposal
    double pagesMs = 0;   // choice to proposal
    double cpuMs = 0;     // GUI thread, choice to proposal
    double stallMs = 0;   // the longest GUI-thread stall, choice to proposal (see BenchStallProbe)
    double stallWallMs = 0; // the wall time of the longest event
    int loopEvents = 0;   // events through the GUI thread's loop, choice to proposal
    int wakeUps = 0;      // wake-ups of the GUI thread's event dispatcher, choice to proposal
    qint64 questionMs = 0; // std::chrono::steady_clock, ms
    QList<kyextest::EmulatorRequest> requests;
    bool ok = false;
};

// The deck a run starts from: one slide with a cover text.
KComPtr<IKPresentation> openBenchDeck(const QString &name)
{
    QString error;
    const QJsonObject cover{{"id", 2}, {"placeholder", 1}, {"text", "Cover"}};
    const QJsonObject slide{{"shapes", QJsonArray{cover}}};
    return KYexHostControl::openPresentation(QJsonObject{{"name", name}, {"slides", QJsonArray{slide}}}, &error);
}

// The longest GUI-thread stall of every run so far (both cases), in CPU
// time and the wall time of the longest event.
struct Stalls
{
    double cpuMs = 0;
    double wallMs = 0;
};

Stalls &longestStalls()
{
    static Stalls stalls;
    return stalls;
}

// One run on a fresh deck and session; with `events`, what the GUI thread
// handled from the choice to the proposal is counted there. Without
// `probes` the run is measured bare: no stall probe (nor event counter)
// reads the clocks at every event, so the CPU time is the run's own.
Run generate(int latencyMs, BenchEventCounter **events = nullptr, bool probes = true)
{
    Run run;
    kyextest::ServiceEmulator &emu = benchHttpsEmulator();
    kyextest::setModelLatency(latencyMs);
    emu.clearRequests();
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu.baseUrl().toString());
    kdomainmgr::control::setDomainUrl(QStringLiteral("morvexzep"), emu.baseUrl().toString());
    KComPtr<IKPresentation> deck = openBenchDeck(QStringLiteral("bench.pptx"));
    KNavimoManager *manager = CreateNavimoManager();
    Panel panel;
    const KNavimoCallback callback(&panel, QStringLiteral("onReply"));
    const KComPtr<IKDocument> document = KYexHostControl::documentOf(deck.get());
    manager->createNavimo(QStringLiteral("b1"),
                          {{"doc_id", QString::number(qint64(reinterpret_cast<quintptr>(document.get())))}}, callback);
    auto *session = new KNavimoClientSessionProxy;
    manager->setSession(QStringLiteral("b1"), QPointer<KNavimoClientSessionProxy>(session));

    QElapsedTimer wall;
    wall.start();
    run.questionMs = steadyMs();
    manager->handleMessage(QStringLiteral("b1"),
                           {{"function_code", "ppt_generate_ppt_1_click"}, {"msg_content", kTopic}, {"bubble_id", "B1"}},
                           callback);
    if (waitUntil([&] { return panel.outline; })) {
        const qint64 chosen = wall.elapsed();
        perfControl(probes ? "probed" : "run", "enable\n");
        std::unique_ptr<BenchStallProbe> stalls(probes ? new BenchStallProbe : nullptr);
        auto *counter = probes && events ? new BenchEventCounter : nullptr;
        const double cpu = threadCpuMs();
        manager->handleBubbleEvent(QStringLiteral("b1"), QStringLiteral("process_decision"),
                                   {{"bubble_id", "B1"}, {"action_key", "generatePpt"}}, callback);
        run.ok = waitUntil([&] { return panel.proposal; });
        run.cpuMs = threadCpuMs() - cpu;
        if (stalls) {
            run.stallMs = stalls->longestStallMs();
            run.stallWallMs = stalls->longestEventWallMs();
        }
        if (counter) {
            counter->stop();
            run.loopEvents = counter->loopEvents();
            run.wakeUps = counter->wakeUps();
            delete *events;
            *events = counter;
        }
        perfControl(probes ? "probed" : "run", "disable\n");
        run.wallMs = wall.elapsed();
        run.pagesMs = run.wallMs - chosen;
        manager->handleBubbleEvent(QStringLiteral("b1"), QStringLiteral("decision"),
                                   {{"bubble_id", "B1"}, {"decision_code", "positive"}}, callback);
    }
    run.requests = emu.requests();
    if (run.ok) {
        longestStalls().cpuMs = std::max(longestStalls().cpuMs, run.stallMs);
        longestStalls().wallMs = std::max(longestStalls().wallMs, run.stallWallMs);
    }
    DestoryNavimoManager(&manager);
    delete session;
    kyextest::setModelLatency(0);
    return run;
}

bool isContent(const kyextest::EmulatorRequest &r)
{
    return r.json().value("data").toObject().value("biz_body").toObject().value("function_code").toString()
        == QLatin1String("ppt_generate_fulltext_content");
}

bool isSlide(const kyextest::EmulatorRequest &r)
{
    return r.json().value("data").toObject().value("biz_body").toObject().value("biz_symbol").toString()
        == QLatin1String("ppt_generate_slide_1.0");
}

// The title of the page that a page request is for.
QString pageTitle(const kyextest::EmulatorRequest &r)
{
    const QJsonObject biz = r.json().value("data").toObject().value("biz_body").toObject();
    if (isContent(r))
        return biz.value("function_parameters").toObject().value("input3").toString();
    return biz.value("biz_params").toObject().value("slide").toObject().value("title").toString();
}

// One step of a schedule: what, on which slot, from when to when (ms after the question).
struct Step
{
    QString what;
    int slot = 0;
    double start = 0;
    double end = 0;
};

// The schedule the ratio is set against, built from what the run must do
// and nothing of ours: every service request takes exactly the latency L,
// and a request starts as soon as the one it needs has answered.
//  - One after another: the page count, the outline, the style, the style
//    template lookup (each needs the answer before it).
//  - Then the page requests, in page order, on at most six slots (the
//    channel's connections to the service): a body page's body text first,
//    its slide request queued behind the others once the body text has
//    answered; any other page's slide request at once.
//  - Downloading and inserting the slide files and the beautify step take
//    no time.
// The user's choice of the outline is made the moment the outline is shown.
QVector<Step> idealSchedule(const QList<kyextest::EmulatorRequest> &log, int latencyMs)
{
    QVector<Step> steps;
    double at = 0;
    struct Job
    {
        QString what;
        QString title;
        bool followUp;
    };
    std::deque<Job> jobs; // page phase, in the order the pages are asked for
    QStringList bodies;
    for (const auto &r : log) {
        if (r.path == QLatin1String("/api/easy/v3/stylembs/aiExpSource")) {
            steps.append({QStringLiteral("style template lookup"), 0, at, at + latencyMs});
            at += latencyMs;
        } else if (r.path != QLatin1String("/sdk/send_completion_msg")) {
            continue;
        } else if (isContent(r)) {
            bodies << pageTitle(r);
            jobs.push_back({QStringLiteral("body text"), pageTitle(r), true});
        } else if (isSlide(r)) {
            if (!bodies.contains(pageTitle(r)))
                jobs.push_back({QStringLiteral("slide"), pageTitle(r), false});
        } else if (!r.json().value("data").toObject().value("intention").toBool()) {
            const QString code =
                r.json().value("data").toObject().value("biz_body").toObject().value("function_code").toString();
            steps.append({code, 0, at, at + latencyMs});
            at += latencyMs;
        }
    }
    // List scheduling: a free slot takes the first job of the queue.
    std::vector<double> freeAt(kSlots, at);
    struct Ready
    {
        double at;
        Job job;
    };
    std::deque<Ready> queue;
    for (const Job &job : jobs)
        queue.push_back({at, job});
    while (!queue.empty()) {
        const int slot = int(std::min_element(freeAt.begin(), freeAt.end()) - freeAt.begin());
        // The first queued job that is ready when the slot frees, else the one ready soonest.
        auto pick = queue.end();
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (it->at <= freeAt[slot]) {
                pick = it;
                break;
            }
        }
        if (pick == queue.end())
            pick = std::min_element(queue.begin(), queue.end(), [](const Ready &a, const Ready &b) { return a.at < b.at; });
        const Ready ready = *pick;
        queue.erase(pick);
        const double start = std::max(freeAt[slot], ready.at);
        const double end = start + latencyMs;
        freeAt[slot] = end;
        steps.append({ready.job.what + QStringLiteral(" ") + ready.job.title, slot + 1, start, end});
        if (ready.job.followUp)
            queue.push_back({end, {QStringLiteral("slide"), ready.job.title, false}});
    }
    return steps;
}

double scheduleEnd(const QVector<Step> &steps)
{
    double end = 0;
    for (const Step &s : steps)
        end = std::max(end, s.end);
    return end;
}

// The run as the emulator saw it: each request by the time it came in,
// ms after the question.
void printRun(const QVector<Step> &ideal, const Run &run, qint64 questionMs)
{
    std::printf("Ideal schedule (ms after the question; L = service latency):\n");
    for (const Step &s : ideal)
        std::printf("  ideal %6.0f - %6.0f  slot %d  %s\n", s.start, s.end, s.slot, qPrintable(s.what));
    std::printf("  ideal end %.0f ms\n", scheduleEnd(ideal));
    std::printf("The run (when each request reached the emulator):\n");
    for (const auto &r : run.requests) {
        QString what = r.path;
        if (r.path == QLatin1String("/sdk/send_completion_msg"))
            what = isSlide(r) ? QStringLiteral("slide ") + pageTitle(r)
                 : isContent(r) ? QStringLiteral("body text ") + pageTitle(r)
                                : r.json().value("data").toObject().value("biz_body").toObject().value("function_code").toString();
        else if (r.path == QLatin1String("/oneclick/slide.pptx"))
            what = QStringLiteral("download ") + r.queryValue(QStringLiteral("title"));
        std::printf("  run   %6lld  %s\n", static_cast<long long>(r.receivedMs - questionMs), qPrintable(what));
    }
    std::printf("  run end (proposal) %.0f ms\n", run.wallMs);
    std::fflush(stdout);
}

void BM_OneClickTwentyPagesVsIdealSchedule(benchmark::State &state)
{
    const int latency = int(state.range(0));
    double wall = 0, ideal = 0;
    for (auto _ : state) {
        const Run run = generate(latency);
        if (!run.ok) {
            benchFail(state, "the run did not reach its proposal");
            return;
        }
        const QVector<Step> schedule = idealSchedule(run.requests, latency);
        if (wall == 0)
            printRun(schedule, run, run.questionMs);
        wall += run.wallMs;
        ideal += scheduleEnd(schedule);
    }
    const double n = double(state.iterations());
    state.counters["wall_ms"] = wall / n;
    state.counters["ideal_ms"] = ideal / n;
    state.counters["ratio"] = benchRatio(wall, ideal);
    state.counters["target_ratio"] = 1.1;
    state.counters["longest_stall_ms"] = longestStalls().cpuMs;
    benchFigure("one-click 20 pages / ideal schedule at concurrency 6, 100 ms service latency",
                benchRatio(wall, ideal), BenchTarget::AtMost, 1.1);
}
BENCHMARK(BM_OneClickTwentyPagesVsIdealSchedule)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// The slide files of a run, as the emulator served them: one per download,
// in the order they were asked for.
QList<QByteArray> servedSlideFiles(const QList<kyextest::EmulatorRequest> &log)
{
    QList<QByteArray> files;
    for (const auto &r : log) {
        if (r.path != QLatin1String("/oneclick/slide.pptx"))
            continue;
        const QString items = r.queryValue(QStringLiteral("items"));
        files << kyextest::oneClickSlideFile(r.queryValue(QStringLiteral("title")),
                                             items.isEmpty() ? QStringList() : items.split(QLatin1Char('|')));
    }
    return files;
}

// The reference: the run's slide files put into the same kind of deck the
// way generation puts them in, each with the same insert call inside its
// own committed undo step of the same kind, after the deck's last slide.
double insertAsGenerationCpuMs(const QList<QByteArray> &files, BenchEventCounter *events = nullptr)
{
    KComPtr<IKPresentation> deck = openBenchDeck(QStringLiteral("reference.pptx"));
    KTransactionController transaction(deck.get());
    transaction.setName(QStringLiteral("reference"));
    int position = slideCount(deck.get());
    perfControl("reference", "enable\n");
    const double cpu = threadCpuMs();
    for (const QByteArray &file : files) {
        transaction.begin(2);
        if (insertSlidesFromBytes(deck.get(), file, position, 0, deck.get(), QStringLiteral("generate_ppt")) >= 0)
            ++position;
        transaction.end(true);
    }
    const double used = threadCpuMs() - cpu;
    perfControl("reference", "disable\n");
    if (events) {
        // What the insertions left for the loop (not in the CPU time above).
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        events->stop();
    }
    return used;
}

// The earlier reference, kept as information: the same files written out
// and inserted from the files one after another into an empty deck, with
// no undo step.
double insertFilesCpuMs(const QList<QByteArray> &files)
{
    QTemporaryDir folder;
    QStringList paths;
    for (int i = 0; i < files.size(); ++i) {
        const QString path = folder.filePath(QStringLiteral("%1.pptx").arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(files.at(i));
        paths << path;
    }
    QString error;
    KComPtr<IKPresentation> deck = KYexHostControl::openPresentation(QJsonObject{{"name", "plain.pptx"}, {"slides", QJsonArray()}}, &error);
    const double cpu = threadCpuMs();
    for (int i = 0; i < paths.size(); ++i)
        insertSlidesFromFile(deck.get(), paths.at(i), i, 0, deck.get(), QStringLiteral("generate_ppt"));
    return threadCpuMs() - cpu;
}

void BM_OneClickGuiCpuPerPageVsInsertingTheFiles(benchmark::State &state)
{
    double ours = 0, plain = 0, files = 0, wall = 0;
    QList<double> oursPerRun, plainPerRun; // ms per page
    double runEvents = 0, runWakeUps = 0, referenceEvents = 0;
    BenchEventCounter *events = nullptr;
    bool printed = false;
    for (auto _ : state) {
        // The CPU time comes from a bare run, set right beside the reference
        // insertions of its files; the stall and the events from a second,
        // probed run of the same kind after them (the probes' own clock reads
        // at every event are no work of the run's).
        const Run run = generate(0, nullptr, false);
        if (!run.ok) {
            benchFail(state, "the run did not reach its proposal");
            return;
        }
        const QList<QByteArray> served = servedSlideFiles(run.requests);
        if (served.size() != kPages) {
            benchFail(state, "the run did not download one slide file per page");
            return;
        }
        ours += run.cpuMs;
        wall += run.wallMs;
        BenchEventCounter referenceCounter;
        const double reference = insertAsGenerationCpuMs(served, &referenceCounter);
        plain += reference;
        oursPerRun << run.cpuMs / kPages;
        plainPerRun << reference / kPages;
        referenceEvents += referenceCounter.loopEvents();
        files += insertFilesCpuMs(served);
        const Run probed = generate(0, &events, true);
        if (!probed.ok) {
            benchFail(state, "the run did not reach its proposal");
            return;
        }
        runEvents += probed.loopEvents;
        runWakeUps += probed.wakeUps;
        if (events && !printed) {
            printed = true;
            events->print("GUI-thread events of the run, choice to proposal", kPages);
            referenceCounter.print("GUI-thread events of the reference insertions", kPages);
        }
    }
    const double n = double(state.iterations()) * kPages;
    const double oursPerPage = medianOf(oursPerRun);
    const double plainPerPage = medianOf(plainPerRun);
    state.counters["gui_cpu_ms_per_page"] = oursPerPage;
    state.counters["insert_cpu_ms_per_page"] = plainPerPage;
    state.counters["ratio"] = benchRatio(oursPerPage, plainPerPage);
    state.counters["target_ratio"] = 1.5;
    benchFigure("GUI-thread CPU per generated page / inserting the same slide files",
                benchRatio(oursPerPage, plainPerPage), BenchTarget::AtMost, 1.5);
    // Information: what the run adds per page to the reference's own work,
    // in ms. The reference's speed swings with the machine's state more than
    // the run's does, which moves the ratio; this difference holds steadier.
    benchFigure("GUI-thread CPU per generated page beyond inserting the same slide files, ms",
                oursPerPage - plainPerPage, BenchTarget::None);
    // Information only: the earlier reference, inserting the files from
    // disk into an empty deck with no undo step.
    state.counters["file_insert_cpu_ms_per_page"] = files / n;
    state.counters["ratio_to_file_insert"] = benchRatio(ours, files);
    benchFigure("GUI-thread CPU per generated page / inserting the slide files from disk, no undo step",
                benchRatio(ours, files), BenchTarget::None);
    // Information: each event through the GUI thread's loop costs the
    // thread a wake-up, a poll and a dispatch beside the work it carries.
    state.counters["gui_loop_events_per_page"] = runEvents / n;
    state.counters["gui_wake_ups_per_page"] = runWakeUps / n;
    state.counters["reference_loop_events_per_page"] = referenceEvents / n;
    benchFigure("GUI-thread events through the loop per generated page", runEvents / n, BenchTarget::None);
    benchFigure("GUI-thread events through the loop per page of the reference insertions", referenceEvents / n,
                BenchTarget::None);
    // What a user feels is the longest single stall, not the sum: the
    // longest piece of work on the GUI thread in any 20-page run of this
    // program (both cases), against one frame at 60 Hz.
    state.counters["longest_stall_ms"] = longestStalls().cpuMs;
    state.counters["longest_stall_wall_ms"] = longestStalls().wallMs;
    benchFigure("longest GUI-thread stall in a 20-page run, ms",
                longestStalls().cpuMs > 0 ? longestStalls().cpuMs : std::nan(""), BenchTarget::AtMost, 16);
    // The run's own wall time without any latency: what a delayed run adds
    // to its ideal schedule at the least.
    state.counters["wall_ms_at_zero_latency"] = wall / double(state.iterations());
    delete events;
}
BENCHMARK(BM_OneClickGuiCpuPerPageVsInsertingTheFiles)->Iterations(guiCpuRuns())->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runAssistantBenchmarks(argc, argv);
}

#include "bench_panelgeneration.moc"
