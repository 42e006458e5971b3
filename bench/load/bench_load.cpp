// Twenty assistant sessions at once, on twenty documents, against the
// in-process emulator over TLS with every model request delayed by 100 ms.
// Each session asks for a 10-page one-click presentation, applies it, then
// asks for speaker notes and applies them. The wall time of all twenty is set
// beside the slowest of the same sessions run alone (target: 1.5 times);
// the peak resident memory the concurrent run adds is divided by the
// sessions; and every deck is checked to hold only its own slides, each with
// notes (no session's reply reached another's document).
#include "benchemulator.h"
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
#include "vrx/ksettings.h"
#include "vrx/ksettingsroot.h"
#include "yexcore/kyexhostcontrol.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

extern "C" KNavimoManager *CreateNavimoManager();
extern "C" void DestoryNavimoManager(KNavimoManager **manager);

namespace {
constexpr int kSessions = 20;
constexpr int kLatencyMs = 100;

bool waitUntil(const std::function<bool()> &done, int timeoutMs = 300000)
{
    return benchWaitUntil(done, timeoutMs);
}

// Peak resident memory of the process in KiB, since the last reset.
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QString marker(int index)
{
    return QStringLiteral("subject %1%1").arg(QChar(u'A' + index));
}

// One session on its own deck, advanced step by step by the panel's replies.
class Session : public QObject
{
    Q_OBJECT
public:
    enum Stage { Outline, Proposal, Applied, Notes, NotesApplied, Done, Failed };

    Session(KNavimoManager *manager, int index)
        : m_manager(manager)
        , m_index(index)
        , m_key(QStringLiteral("load-%1").arg(index))
        , m_callback(this, QStringLiteral("onReply"))
    {
        QString error;
        const QJsonObject cover{{"id", 2}, {"placeholder", 1}, {"text", "Cover"}};
        m_deck = KYexHostControl::openPresentation(
            QJsonObject{{"name", QStringLiteral("load-%1.pptx").arg(index)}, {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{cover}}}}}},
            &error);
        m_document = KYexHostControl::documentOf(m_deck.get());
        m_manager->createNavimo(m_key, {{"doc_id", QString::number(qint64(reinterpret_cast<quintptr>(m_document.get())))}},
                                m_callback);
        m_proxy = std::make_unique<KNavimoClientSessionProxy>();
        m_manager->setSession(m_key, QPointer<KNavimoClientSessionProxy>(m_proxy.get()));
    }

    void start()
    {
        m_timer.start();
        m_manager->handleMessage(m_key,
                                 {{"function_code", "ppt_generate_ppt_1_click"},
                                  {"msg_content", QStringLiteral("10 pages about %1").arg(marker(m_index))},
                                  {"bubble_id", m_key + QStringLiteral("-gen")}},
                                 m_callback);
    }

    // Sends the next request once the panel has shown what the last one waits for.
    void advance()
    {
        if (m_stage == Outline && m_outline) {
            m_stage = Proposal;
            m_manager->handleBubbleEvent(m_key, QStringLiteral("process_decision"),
                                         {{"bubble_id", m_key + QStringLiteral("-gen")}, {"action_key", "generatePpt"}},
                                         m_callback);
        } else if (m_stage == Proposal && m_proposal) {
            m_stage = Applied;
            m_final = false;
            m_manager->handleBubbleEvent(m_key, QStringLiteral("decision"),
                                         {{"bubble_id", m_key + QStringLiteral("-gen")}, {"decision_code", "positive"}},
                                         m_callback);
        } else if (m_stage == Applied && m_final) {
            m_stage = Notes;
            m_decisionBubble.clear();
            m_manager->handleMessage(m_key,
                                     {{"function_code", "ppt_generate_note"},
                                      {"msg_content", "write short speaker notes"},
                                      {"bubble_id", m_key + QStringLiteral("-notes")}},
                                     m_callback);
        } else if (m_stage == Notes && !m_decisionBubble.isEmpty()) {
            m_stage = NotesApplied;
            m_manager->handleBubbleEvent(m_key, QStringLiteral("decision"),
                                         {{"bubble_id", m_decisionBubble}, {"decision_code", "positive"}}, m_callback);
        } else if (m_stage == NotesApplied && everySlideHasNotes()) {
            m_stage = Done;
            m_wallMs = m_timer.elapsed();
        }
    }

    bool finished() const { return m_stage == Done || m_stage == Failed; }
    bool done() const { return m_stage == Done; }
    double wallMs() const { return m_wallMs; }

    // The deck holds its own generated slides, each with notes, and no text of another session's.
    bool holdsOnlyItsOwn() const
    {
        const QJsonArray slides = KYexHostControl::presentationJson(m_deck.get()).value("slides").toArray();
        if (slides.size() < 8)
            return false;
        const QRegularExpression markers(QStringLiteral("subject ([A-Z])\\1"));
        bool own = false;
        for (const QJsonValue &slide : slides) {
            const QString text = QString::fromUtf8(QJsonDocument(slide.toObject()).toJson(QJsonDocument::Compact));
            auto it = markers.globalMatch(text);
            while (it.hasNext()) {
                if (it.next().captured(0) != marker(m_index))
                    return false;
                own = true;
            }
        }
        return own && everySlideHasNotes();
    }

    ~Session() override { m_manager->destroyNavimo(m_key, {}); }

public Q_SLOTS:
    void onReply(const QVariantMap &map)
    {
        const QVariantMap bubble = map.value(QStringLiteral("reply_bubble")).toMap();
        const QString status = map.value(QStringLiteral("reply_status")).toString();
        if (bubble.value(QStringLiteral("need_process_decision")).toBool())
            m_outline = true;
        if (bubble.value(QStringLiteral("bubble_data")).toMap().value(QStringLiteral("title")).toString().startsWith(
                QLatin1String("A slideshow has been generated")))
            m_proposal = true;
        if (m_stage == Notes && bubble.value(QStringLiteral("need_decision")).toBool())
            m_decisionBubble = bubble.value(QStringLiteral("bubble_id")).toString();
        if ((status == QLatin1String("finished") || status == QLatin1String("error"))
            && bubble.value(QStringLiteral("enable_input")).toBool())
            m_final = true;
        if (status == QLatin1String("error"))
            m_stage = Failed;
    }

private:
    bool everySlideHasNotes() const
    {
        const QJsonArray slides = KYexHostControl::presentationJson(m_deck.get()).value("slides").toArray();
        for (const QJsonValue &slide : slides) {
            const QJsonValue notes = slide.toObject().value("notes");
            if (notes.isUndefined() || notes.isNull() || (notes.isString() && notes.toString().isEmpty())
                || (notes.isObject() && notes.toObject().value("shapes").toArray().isEmpty()))
                return false;
        }
        return !slides.isEmpty();
    }

    KNavimoManager *m_manager;
    int m_index;
    QString m_key;
    KNavimoCallback m_callback;
    KComPtr<IKPresentation> m_deck;
    KComPtr<IKDocument> m_document;
    std::unique_ptr<KNavimoClientSessionProxy> m_proxy;
    Stage m_stage = Outline;
    bool m_outline = false;
    bool m_proposal = false;
    bool m_final = false;
    QString m_decisionBubble;
    QElapsedTimer m_timer;
    double m_wallMs = 0;
};

// Connections the kernel turned away because a listen queue was full, on the
// whole machine (/proc/net/netstat): each makes a client retry a second later.
qint64 listenOverflows()
{
    QFile netstat(QStringLiteral("/proc/net/netstat"));
    if (!netstat.open(QIODevice::ReadOnly))
        return 0;
    QList<QByteArray> names;
    for (const QByteArray &line : netstat.readAll().split('\n')) {
        if (!line.startsWith("TcpExt:"))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (names.isEmpty()) {
            names = fields;
            continue;
        }
        const int at = names.indexOf("ListenOverflows");
        return at > 0 ? fields.value(at).toLongLong() : 0;
    }
    return 0;
}

// CPU time of the calling (GUI) thread in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct LoadRun
{
    double wallMs = 0;
    double guiCpuMs = 0; // the GUI thread's CPU time while the sessions ran
    int done = 0;
    int ownResults = 0;
    double slowestMs = 0;
    int delayedRequests = 0; // model requests and style lookups, each held for the latency
    qint64 listenOverflows = 0;
    double longestEventMs = 0;  // see BenchStallProbe
    double longestEventWallMs = 0;
    double longestNestedMs = 0;
};

// Runs the given sessions at once on one manager.
LoadRun runSessions(const QList<int> &indexes)
{
    kyextest::ServiceEmulator &emu = benchHttpsEmulator();
    kyextest::setModelLatency(kLatencyMs);
    emu.clearRequests();
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu.baseUrl().toString());
    kdomainmgr::control::setDomainUrl(QStringLiteral("morvexzep"), emu.baseUrl().toString());
    KNavimoManager *manager = CreateNavimoManager();
    LoadRun run;
    {
        std::vector<std::unique_ptr<Session>> sessions;
        for (int i : indexes)
            sessions.push_back(std::make_unique<Session>(manager, i));
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = threadCpuMs();
        const qint64 overflowsBefore = listenOverflows();
        BenchStallProbe probe;
        for (auto &s : sessions)
            s->start();
        waitUntil([&] {
            bool all = true;
            for (auto &s : sessions) {
                s->advance();
                all = all && s->finished();
            }
            return all;
        });
        run.wallMs = wall.elapsed();
        run.guiCpuMs = threadCpuMs() - cpuBefore;
        run.longestEventMs = probe.longestEventMs();
        run.longestEventWallMs = probe.longestEventWallMs();
        run.longestNestedMs = probe.longestNestedMs();
        run.listenOverflows = listenOverflows() - overflowsBefore;
        for (const kyextest::EmulatorRequest &r : emu.requests()) {
            if (r.path == QLatin1String("/sdk/send_completion_msg") || r.path == QLatin1String("/api/easy/v3/stylembs/aiExpSource"))
                ++run.delayedRequests;
        }
        for (auto &s : sessions) {
            run.done += s->done() ? 1 : 0;
            run.ownResults += s->done() && s->holdsOnlyItsOwn() ? 1 : 0;
            run.slowestMs = std::max(run.slowestMs, s->wallMs());
        }
    }
    DestoryNavimoManager(&manager);
    kyextest::setModelLatency(0);
    return run;
}

void BM_TwentySessionsVsTheSlowestAlone(benchmark::State &state)
{
    for (auto _ : state) {
        double slowestAlone = 0;
        double stallAlone = 0;
        for (int i = 0; i < kSessions; ++i) {
            const LoadRun alone = runSessions({i});
            if (alone.done != 1) {
                benchFail(state, "a session alone did not finish");
                return;
            }
            slowestAlone = std::max(slowestAlone, alone.wallMs);
            stallAlone = std::max({stallAlone, alone.longestEventMs, alone.longestNestedMs});
        }
        QList<int> all;
        for (int i = 0; i < kSessions; ++i)
            all << i;
        resetPeakResident();
        const qint64 base = peakResidentKiB();
        const LoadRun load = runSessions(all);
        const qint64 peak = peakResidentKiB();
        state.counters["wall_ms"] = load.wallMs;
        state.counters["slowest_alone_ms"] = slowestAlone;
        state.counters["ratio"] = benchRatio(load.wallMs, slowestAlone);
        state.counters["target_ratio"] = 1.5;
        // Each session's channel has connections of its own, so the delayed
        // requests of different sessions overlap; their count says how much
        // waiting the run holds in all.
        state.counters["delayed_requests"] = load.delayedRequests;
        // What the sessions ask of the one GUI thread that they share.
        state.counters["gui_cpu_ms"] = load.guiCpuMs;
        // Connections refused by a full listen queue while the sessions ran
        // (machine-wide, so other programs' count too): each costs a second.
        state.counters["listen_overflows"] = double(load.listenOverflows);
        // The longest one session can have been held up by another's work
        // on the shared GUI thread (see BenchStallProbe), beside the longest
        // such piece of work of a session alone.
        state.counters["longest_stall_ms"] = std::max(load.longestEventMs, load.longestNestedMs);
        state.counters["longest_event_ms"] = load.longestEventMs;
        state.counters["longest_event_wall_ms"] = load.longestEventWallMs;
        state.counters["longest_nested_wait_ms"] = load.longestNestedMs;
        state.counters["longest_stall_alone_ms"] = stallAlone;
        state.counters["peak_kib_per_session"] = double(std::max<qint64>(peak - base, 0)) / kSessions;
        state.counters["sessions_done"] = load.done;
        state.counters["sessions_with_own_result"] = load.ownResults;
        // A run whose sessions did not all end with their own result is not
        // measured: its figures say so.
        if (load.done != kSessions || load.ownResults != kSessions)
            benchFail(state, "a session did not end with its own result");
        benchFigure("20 concurrent assistant sessions / the slowest alone", benchRatio(load.wallMs, slowestAlone),
                    BenchTarget::AtMost, 1.5);
        benchFigure("longest stall of one session caused by another, ms",
                    std::max(load.longestEventMs, load.longestNestedMs), BenchTarget::None);
    }
}
BENCHMARK(BM_TwentySessionsVsTheSlowestAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runAssistantBenchmarks(argc, argv);
}

#include "bench_load.moc"
