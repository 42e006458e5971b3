// A 20-page complete one-click presentation on the panel road, against the
// in-process emulator over TLS. With every model request and the style
// template lookup delayed by L, the wall time from the question to the
// proposal is set beside the ideal schedule of the same run: each request
// exactly L, started when the request it waits for has answered, at most six
// at once (the prompt pool's default, and the SDK channel's connections per
// host). At L = 0, the GUI thread's CPU time per page is set beside inserting
// the same 20 slide files with insertSlidesFromFile.
#include "benchemulator.h"
#include "core/entry/kyexnavimo.h"
#include "core/entry/kyexnavimomanager.h"
#include "core/sdk/knavimoclientsessionproxy.h"
#include "defaultscenario.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kxapplication.h"
#include "serviceemulator.h"
#include "support/kyexslidecopy.h"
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
#include <ctime>
#include <functional>
#include <queue>

extern "C" KNavimoManager *CreateNavimoManager();
extern "C" void DestoryNavimoManager(KNavimoManager **manager);

namespace {
constexpr int kPages = 20;
constexpr int kSlots = 6;
const QString kTopic = QStringLiteral("Solar energy in %1 pages").arg(kPages);

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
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
    QList<kyextest::EmulatorRequest> requests;
    bool ok = false;
};

// One run on a fresh deck and session.
Run generate(int latencyMs)
{
    Run run;
    kyextest::ServiceEmulator &emu = benchHttpsEmulator();
    kyextest::setModelLatency(latencyMs);
    emu.clearRequests();
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu.baseUrl().toString());
    kdomainmgr::control::setDomainUrl(QStringLiteral("morvexzep"), emu.baseUrl().toString());
    QString error;
    const QJsonObject cover{{"id", 2}, {"placeholder", 1}, {"text", "Cover"}};
    const QJsonObject slide{{"shapes", QJsonArray{cover}}};
    KComPtr<IKPresentation> deck =
        KYexHostControl::openPresentation(QJsonObject{{"name", "bench.pptx"}, {"slides", QJsonArray{slide}}}, &error);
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
    manager->handleMessage(QStringLiteral("b1"),
                           {{"function_code", "ppt_generate_ppt_1_click"}, {"msg_content", kTopic}, {"bubble_id", "B1"}},
                           callback);
    if (waitUntil([&] { return panel.outline; })) {
        const qint64 chosen = wall.elapsed();
        const double cpu = threadCpuMs();
        manager->handleBubbleEvent(QStringLiteral("b1"), QStringLiteral("process_decision"),
                                   {{"bubble_id", "B1"}, {"action_key", "generatePpt"}}, callback);
        run.ok = waitUntil([&] { return panel.proposal; });
        run.cpuMs = threadCpuMs() - cpu;
        run.wallMs = wall.elapsed();
        run.pagesMs = run.wallMs - chosen;
        manager->handleBubbleEvent(QStringLiteral("b1"), QStringLiteral("decision"),
                                   {{"bubble_id", "B1"}, {"decision_code", "positive"}}, callback);
    }
    run.requests = emu.requests();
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

// The ideal of the run's request log: the model requests before the pages
// (page count, outline, style) and the style lookup one after another, then
// the page requests in the order sent on at most six slots, a body text's
// slide request queued when the body text has answered.
double idealMs(const QList<kyextest::EmulatorRequest> &log, int latencyMs)
{
    int before = 0;
    int slides = 0;
    int contents = 0;
    for (const auto &r : log) {
        if (r.path == QLatin1String("/api/easy/v3/stylembs/aiExpSource"))
            ++before;
        else if (r.path != QLatin1String("/sdk/send_completion_msg"))
            continue;
        else if (isContent(r))
            ++contents;
        else if (isSlide(r))
            ++slides;
        else if (!r.json().value("data").toObject().value("intention").toBool())
            ++before;
    }
    // The page phase: jobs of one request (slide) or two (body text, then slide).
    struct Job
    {
        double ready;
        bool followUp;
    };
    std::deque<Job> queue;
    for (int i = 0; i < slides - contents; ++i)
        queue.push_back({0, false});
    for (int i = 0; i < contents; ++i)
        queue.push_back({0, true});
    std::priority_queue<double, std::vector<double>, std::greater<double>> free;
    for (int i = 0; i < kSlots; ++i)
        free.push(0);
    double end = 0;
    while (!queue.empty()) {
        std::sort(queue.begin(), queue.end(), [](const Job &a, const Job &b) { return a.ready < b.ready; });
        const Job job = queue.front();
        queue.pop_front();
        const double start = std::max(free.top(), job.ready);
        free.pop();
        const double done = start + latencyMs;
        free.push(done);
        end = std::max(end, done);
        if (job.followUp)
            queue.push_back({done, false});
    }
    return before * latencyMs + end;
}

void BM_OneClickTwentyPagesVsIdealSchedule(benchmark::State &state)
{
    const int latency = int(state.range(0));
    double wall = 0, ideal = 0;
    for (auto _ : state) {
        const Run run = generate(latency);
        if (!run.ok) {
            state.SkipWithError("the run did not reach its proposal");
            return;
        }
        wall += run.wallMs;
        ideal += idealMs(run.requests, latency);
    }
    const double n = double(state.iterations());
    state.counters["wall_ms"] = wall / n;
    state.counters["ideal_ms"] = ideal / n;
    state.counters["ratio"] = ideal > 0 ? wall / ideal : 0.0;
    state.counters["target_ratio"] = 1.1;
}
BENCHMARK(BM_OneClickTwentyPagesVsIdealSchedule)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same files inserted one after another into a deck.
double insertFilesCpuMs()
{
    QTemporaryDir folder;
    QStringList paths;
    for (int i = 0; i < kPages; ++i) {
        const QString path = folder.filePath(QStringLiteral("%1.pptx").arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(kyextest::oneClickSlideFile(QStringLiteral("Page %1").arg(i), {QStringLiteral("one"), QStringLiteral("two")}));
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
    double ours = 0, plain = 0, wall = 0;
    for (auto _ : state) {
        const Run run = generate(0);
        if (!run.ok) {
            state.SkipWithError("the run did not reach its proposal");
            return;
        }
        ours += run.cpuMs;
        wall += run.wallMs;
        plain += insertFilesCpuMs();
    }
    const double n = double(state.iterations()) * kPages;
    state.counters["gui_cpu_ms_per_page"] = ours / n;
    state.counters["insert_cpu_ms_per_page"] = plain / n;
    state.counters["ratio"] = plain > 0 ? ours / plain : 0.0;
    // The run's own wall time without any latency: what a delayed run adds
    // to its ideal schedule at the least.
    state.counters["wall_ms_at_zero_latency"] = wall / double(state.iterations());
}
BENCHMARK(BM_OneClickGuiCpuPerPageVsInsertingTheFiles)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runAssistantBenchmarks(argc, argv);
}

#include "bench_panelgeneration.moc"
