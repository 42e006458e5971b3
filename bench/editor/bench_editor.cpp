// Layout of the instruction editor's document against Qt's plain-text
// layout: 2,000 blocks with an inline object every few words at a narrow
// width, laid out from scratch on every iteration. Qt's layout gets the same
// text with the objects' marker characters as plain characters. The counter
// "ratio" is ours / Qt's (1.0 = as fast as Qt's plain layout).
#include "editor/objects/ktextobjectinterfaces.h"
#include "editor/plaintext/qplaintextdocumentlayout.h"

#include "benchfigure.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <chrono>

namespace {

using Layout = ktextobjectedit::QPlainTextDocumentLayout;
constexpr int kBlocks = 2000;
constexpr qreal kWidth = 160;

// Qt's layout width is set by its own view only; this reaches the setter.
using WidthSetter = void (::QPlainTextDocumentLayout::*)(qreal);
// Filled during static initialization, before main runs, and read in the benchmark. It starts as a
// constant null, so no later initializer can reset the stored pointer.
WidthSetter g_setWidth = nullptr;
template <WidthSetter S>
struct WidthSetterInit
{
    WidthSetterInit() { g_setWidth = S; }
    static WidthSetterInit instance;
};
// The constructor of this static member is what stores S in g_setWidth.
template <WidthSetter S>
WidthSetterInit<S> WidthSetterInit<S>::instance;
// Access checks do not apply to the arguments of an explicit instantiation, so the private setter
// can be named here. The instantiation also defines the static member, and so makes its
// constructor run.
template struct WidthSetterInit<&::QPlainTextDocumentLayout::setTextWidth>;

// Both variants insert the same number of characters, so their blocks have equal length. Of the 24
// words in a block, those at w = 3, 7, 11 and so on stand between a start and an end marker: 6
// words, 12 markers. Block 0 begins "write a short |summary| of the slide |for| our team".
void fill(QTextDocument &doc, bool objects)
{
    static const char *words[] = {"write", "a", "short", "summary", "of", "the", "slide", "for", "our", "team"};
    QTextCharFormat start, end;
    start.setObjectType(Layout::MarkerObjectType);
    start.setProperty(Layout::MarkerSideProperty, 0);
    end.setObjectType(Layout::MarkerObjectType);
    end.setProperty(Layout::MarkerSideProperty, 1);
    const QString marker(QChar::ObjectReplacementCharacter);
    QTextCursor c(&doc);
    // One edit block makes the document report a single change at the end instead of one for each
    // insertion.
    c.beginEditBlock();
    for (int b = 0; b < kBlocks; ++b) {
        // A new document already holds one empty block, so block 0 needs no insertion and the
        // count stays at kBlocks.
        if (b)
            c.insertBlock();
        for (int w = 0; w < 24; ++w) {
            if (w % 4 == 3) {
                c.insertText(objects ? marker : QStringLiteral("|"), objects ? start : QTextCharFormat());
                c.insertText(QString::fromLatin1(words[(b + w) % 10]), QTextCharFormat());
                c.insertText(objects ? marker : QStringLiteral("|"), objects ? end : QTextCharFormat());
                c.insertText(QStringLiteral(" "), QTextCharFormat());
            } else {
                c.insertText(QString::fromLatin1(words[(b * 3 + w) % 10]) + QLatin1Char(' '), QTextCharFormat());
            }
        }
    }
    c.endEditBlock();
}

double layoutAll(QTextDocument &doc)
{
    // Dropped before the clock starts: Qt's layout lays a block out on request only when it has no
    // lines yet, so a later pass would otherwise time cached results.
    for (QTextBlock b = doc.firstBlock(); b.isValid(); b = b.next())
        b.clearLayout();
    const auto t0 = std::chrono::steady_clock::now();
    qreal height = 0;
    for (QTextBlock b = doc.firstBlock(); b.isValid(); b = b.next())
        height += doc.documentLayout()->blockBoundingRect(b).height();
    benchmark::DoNotOptimize(height);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The third document has the markers as real objects in Qt's layout, which sets the cost of the
// objects apart from that of the layout code.
void BM_EditorLayoutVsQtPlainLayout(benchmark::State &state)
{
    QTextDocument ours, plain;
    auto *oursLayout = new Layout(&ours);
    ours.setDocumentLayout(oursLayout);
    oursLayout->registerHandler(Layout::MarkerObjectType, new KPlaceholderObjectInterface(oursLayout));
    oursLayout->setLineSpacing(4);
    oursLayout->setTextWidth(kWidth);
    auto *plainLayout = new ::QPlainTextDocumentLayout(&plain);
    plain.setDocumentLayout(plainLayout);
    (plainLayout->*g_setWidth)(kWidth);
    QTextDocument same;
    auto *sameLayout = new ::QPlainTextDocumentLayout(&same);
    same.setDocumentLayout(sameLayout);
    sameLayout->registerHandler(Layout::MarkerObjectType, new KPlaceholderObjectInterface(sameLayout));
    (sameLayout->*g_setWidth)(kWidth);
    fill(ours, true);
    fill(plain, false);
    fill(same, true);
    double oursMs = 0, plainMs = 0, sameMs = 0;
    // The three passes alternate within each iteration, so a slow spell of the machine tends to
    // touch all of them. The benchmark's own time covers their sum; only the counters tell them
    // apart.
    for (auto _ : state) {
        oursMs += layoutAll(ours);
        plainMs += layoutAll(plain);
        sameMs += layoutAll(same);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursMs / n;
    state.counters["qt_ms"] = plainMs / n;
    state.counters["ratio"] = benchRatio(oursMs, plainMs);
    state.counters["ratio_same_text"] = benchRatio(oursMs, sameMs);
    benchKeepFigure("editor layout / Qt plain-text layout", state.counters["ratio"], BenchTarget::None);
    benchKeepFigure("editor layout / Qt plain-text layout of the same text", state.counters["ratio_same_text"], BenchTarget::None);
}
BENCHMARK(BM_EditorLayoutVsQtPlainLayout)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, whose constructor picks the platform plugin. A value set by
    // the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchRun();
    benchmark::Shutdown();
    benchPrintKeptFigures();
    return benchExitStatus();
}
