// The slide check's rules 0 (title position), 1 (title size), 2 (line
// spacing) and 6 (text overlap) on decks of 50, 200 and 800 slides, against
// one plain QTextLayout pass over the same texts in the same process. The
// slide structure is recognized once per deck through the service emulator.
// Counter "ratio" is rules / plain pass. Target: the ratio stays flat (within
// a factor of 2) from 50 to 800 slides, so the rules grow linearly.
// Each trial change of rules 0, 1 and 2 runs in an undo transaction that is
// cancelled again; the presentation keeps only the changed slide for it.
#include "check/controller/kcheckpptlauncher.h"
#include "check/rules/kcheckpptelementbase.h"
#include "benchfigure.h"
#include "defaultscenario.h"
#include "kaiyexservice/kaiyexservicecontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "serviceemulator.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"
#include "vrx/ksettingsroot.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextLayout>

#include <chrono>
#include <cstdio>
#include <map>

namespace {
// The ratio of each deck size, set against each other at the end.
std::map<int, double> &ratios()
{
    static std::map<int, double> r;
    return r;
}

const QString kBody = QStringLiteral("The teams grew in every region this year and the products reached more people");

QJsonObject textBox(int id, double left, double top, double width, const QString &text, double size, const QJsonObject &more = {})
{
    QJsonObject o{{"id", id}, {"kind", 17}, {"left", left}, {"top", top}, {"width", width}, {"height", 120},
                  {"text", text}, {"font", QJsonObject{{"family", "DejaVu Sans"}, {"size", size}}}};
    for (auto it = more.begin(); it != more.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// Every slide: a title (every fifth a little off or small), a tight body and two overlapping boxes.
QJsonObject deck(int slides)
{
    QJsonArray list;
    for (int i = 0; i < slides; ++i) {
        QJsonObject title = textBox(2, i % 5 == 4 ? 52 : 50, 60, 860, QStringLiteral("Slide %1").arg(i), 28);
        title.insert("kind", 14);
        title.insert("placeholder", 1);
        title.insert("height", 50);
        if (i % 5 == 3)
            title.insert("runs", QJsonArray{QJsonObject{{"start", 0}, {"length", 5}, {"size", 20}}});
        const QJsonObject tight{{"paragraph_formats", QJsonArray{QJsonObject{{"line_spacing", 0.9}}}},
                                {"runs", QJsonArray{QJsonObject{{"start", 0}, {"length", kBody.size()}, {"language", 1033}}}}};
        list.append(QJsonObject{{"id", 256 + i},
                                {"shapes", QJsonArray{title, textBox(3, 80, 150, 400, kBody, 18, tight),
                                                      textBox(4, 520, 150, 300, QStringLiteral("Sales rose"), 18),
                                                      textBox(5, 530, 155, 300, QStringLiteral("Costs fell"), 18)}}});
    }
    return QJsonObject{{"name", "bench.pptx"}, {"slides", list}};
}

// The library's answers for a recognition of every slide.
void scriptLibrary(int slides, const QString &folder)
{
    QImage image(32, 18, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const QString png = folder + QStringLiteral("/slide.png");
    image.save(png, "PNG");
    QStringList pictures;
    for (int i = 0; i < slides; ++i)
        pictures.append(png);
    kaiyexservice::scriptRecognition(pictures, pictures);
}

double plainLayoutMs(const QJsonObject &json)
{
    const auto t0 = std::chrono::steady_clock::now();
    int lines = 0;
    for (const QJsonValue &slide : json.value("slides").toArray()) {
        for (const QJsonValue &v : slide.toObject().value("shapes").toArray()) {
            const QJsonObject shape = v.toObject();
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSizeF(shape.value("font").toObject().value("size").toDouble());
            QTextLayout layout(shape.value("text").toString(), font);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(shape.value("width").toDouble() - 14.4);
                ++lines;
            }
            layout.endLayout();
        }
    }
    benchmark::DoNotOptimize(lines);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_CheckRulesVsPlainLayout(benchmark::State &state)
{
    const int slides = int(state.range(0));
    KYexHostControl::reset();
    QTemporaryDir folder;
    scriptLibrary(slides, folder.path());
    const QJsonObject json = deck(slides);
    KComPtr<IKPresentation> presentation = KYexHostControl::openPresentation(json);
    kyexnavimocheckppt::KCheckPptLauncher launcher(presentation.get());
    bool done = false;
    QObject::connect(&launcher, &kyexnavimocheckppt::KCheckPptLauncher::sigCheckFinished, [&] { done = true; });
    launcher.startCheck({0});
    QElapsedTimer wait;
    wait.start();
    while (!done && wait.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!done) {
        benchFail(state, "the slide structure was not recognized");
        return;
    }
    plainLayoutMs(json); // the fonts are loaded once, outside the measurement
    double rulesMs = 0, plainMs = 0;
    int findings = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int type : {0, 1, 2, 6}) {
            auto rule = kyexnavimocheckppt::createCheckElement(type, presentation.get(), launcher.recognizer());
            rule->checkDocument();
            findings += rule->results.size();
        }
        rulesMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        plainMs += plainLayoutMs(json);
    }
    const double n = double(state.iterations());
    state.counters["rules_ms"] = rulesMs / n;
    state.counters["plain_ms"] = plainMs / n;
    state.counters["ratio"] = benchRatio(rulesMs, plainMs);
    state.counters["findings"] = findings / n;
    ratios()[int(state.range(0))] = state.counters["ratio"];
}
BENCHMARK(BM_CheckRulesVsPlainLayout)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    vrx::setSettingsRoot(settings.path());
    kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath());
    kyextest::ServiceEmulator emu;
    kyextest::installDefaultScenario(emu);
    for (const char *key : {"aiapichatserver", "navimoapib", "ai", "root"})
        kdomainmgr::control::setDomainUrl(QLatin1String(key), emu.baseUrl().toString());
    KYexSelectionControl::setLogicalDpi(96, 96);
    kvivaror::control::setListItem(69635, QStringLiteral("aiCheckFontSpaces"),
                                   kvivaror::control::valueFromJson(QJsonArray{
                                       QJsonObject{{"name", "DejaVu Sans"}, {"spacing", 1.5}}}));
    benchmark::Initialize(&argc, argv);
    benchRun();
    benchmark::Shutdown();
    // The rules grow linearly when the ratio stays flat: within 2x from 50
    // to 800 slides.
    const std::map<int, double> &r = ratios();
    if (r.count(50) && r.count(800))
        benchFigure("check rules / plain layout, 800 slides against 50", benchRatio(r.at(800), r.at(50)), BenchTarget::AtMost, 2);
    KYexHostControl::reset();
    return benchExitStatus();
}
