// The presentation core stand-in: building a deck from its fixture, an edit
// that is an undo step of its own (two snapshots of the deck) against the
// same edit inside an open transaction, and laying out a shape's text.
#include "yexcore/abstractshape.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexsliderenderer.h"

#include "benchfigure.h"

#include <QGuiApplication>
#include <QJsonArray>

#include <benchmark/benchmark.h>

namespace {

// Every slide holds seven shapes, so deck(10) makes 70 and deck(100) makes 700. The title goes in
// first, and titleRange counts on that order.
QJsonObject deck(int slides)
{
    QJsonArray list;
    for (int i = 0; i < slides; ++i) {
        QJsonArray shapes;
        shapes.append(QJsonObject{{"placeholder", 1}, {"left", 50}, {"top", 40}, {"width", 860}, {"height", 50},
                                  {"text", QStringLiteral("Slide %1").arg(i)}});
        // The tops run from 110 to 410 in steps of 60, which leaves 10 between boxes 50 high.
        for (int j = 0; j < 6; ++j)
            shapes.append(QJsonObject{{"kind", 17}, {"left", 50}, {"top", 110 + 60 * j}, {"width", 860},
                                      {"height", 50}, {"text", QStringLiteral("point %1 of slide %2").arg(j).arg(i)}});
        list.append(QJsonObject{{"layout", QStringLiteral("标题和内容")}, {"shapes", shapes}});
    }
    return QJsonObject{{"slides", list}};
}

// Walks down to the text of the first shape on the first slide; items count from 1. The deck needs
// at least one slide.
KComPtr<IKTextRange> titleRange(IKPresentation *p)
{
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> shape;
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    p->getSlides(slides.put());
    slides->getItem(VARIANT::fromI4(1), slide.put());
    slide->getShapes(shapes.put());
    shapes->getItem(VARIANT::fromI4(1), shape.put());
    shape->getTextFrame(frame.put());
    frame->getTextRange(range.put());
    return range;
}

void BM_OpenFixture(benchmark::State &state)
{
    // Built once, ahead of the loop, so that making the JSON is not timed.
    const QJsonObject json = deck(int(state.range(0)));
    for (auto _ : state) {
        // Inside the loop, so its cost is part of the figure.
        KYexHostControl::reset();
        benchmark::DoNotOptimize(KYexHostControl::openPresentation(json));
    }
}
BENCHMARK(BM_OpenFixture)->Arg(10)->Arg(100);

void BM_EditAsOwnStep(benchmark::State &state)
{
    KYexHostControl::reset();
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(deck(int(state.range(0))));
    KComPtr<IKTextRange> range = titleRange(p.get());
    // Counts up so that each round sets a text different from the one before: "1", then "2", and
    // so on.
    int n = 0;
    for (auto _ : state)
        range->setText(QString::number(++n));
}
BENCHMARK(BM_EditAsOwnStep)->Arg(10)->Arg(100);

void BM_EditInsideTransaction(benchmark::State &state)
{
    KYexHostControl::reset();
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(deck(int(state.range(0))));
    KComPtr<IKTextRange> range = titleRange(p.get());
    KComPtr<IKUndoTransaction> undo;
    p->getUndoTransaction(0, undo.put());
    // Opened once before the loop, so every timed edit falls within the same transaction.
    undo->begin(KTRUE);
    int n = 0;
    for (auto _ : state)
        range->setText(QString::number(++n));
    // Comes after the loop, so dropping the edits is not timed.
    undo->cancel();
}
BENCHMARK(BM_EditInsideTransaction)->Arg(10)->Arg(100);

void BM_LayoutText(benchmark::State &state)
{
    KYexHostControl::reset();
    // The 18 characters repeated 40 times give 720, far too many for one line of a box 300 wide.
    QJsonObject json{{"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{QJsonObject{
                                                           {"kind", 17}, {"width", 300}, {"height", 400},
                                                           {"text", QString(QStringLiteral("lorem ipsum dolor ")).repeated(40)}}}}}}}};
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(json);
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> shape;
    p->getSlides(slides.put());
    slides->getItem(VARIANT::fromI4(1), slide.put());
    slide->getShapes(shapes.put());
    shapes->getItem(VARIANT::fromI4(1), shape.put());
    // Fetched before the loop, which then times the layout and the drawingShape() call alone.
    KComPtr<IKDrawingShape> drawing = shape.query<IKDrawingShape>();
    for (auto _ : state)
        benchmark::DoNotOptimize(KYexSlideRenderer::layoutText(*drawing->drawingShape()).lineCount);
}
BENCHMARK(BM_LayoutText);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QGuiApplication, which picks its platform plugin when constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes Qt's own options out of argv first, so the benchmark library sees only the rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchRun();
    // Runs while the application object still exists.
    KYexHostControl::reset();
    return benchExitStatus();
}
