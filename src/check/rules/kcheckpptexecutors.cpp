/*
 * Carries out the fixes of the check cards on the open presentation. A constructor takes what it
 * needs from the finding and sets the name under which the undo step is committed; execute then
 * finds the live shapes by their ids, or walks the slide range for the font fix, and changes them
 * through their drawing shapes. Nothing here opens a transaction or undoes a partial change: a
 * false result tells executeInTransaction to cancel.
 */
#include "check/rules/kcheckpptexecutors.h"

#include "check/rules/kcheckgeometry.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kyexchartapi.h"
#include "yexcore/kyexcheckapi.h"

#include <QVector>

namespace kyexnavimocheckppt {

namespace {

constexpr double kMinTitlePoints = 24.0;

// The drawing shape of a shape that has a text frame with a text body.
drawing::AbstractShape *textDrawingOf(IKShape *shape)
{
    // The frame and range are fetched only to prove that the shape has them; the caller works on
    // the drawing shape.
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    if (!shape || FAILED(shape->getTextFrame(frame.put())) || !frame || FAILED(frame->getTextRange(range.put())) || !range)
        return nullptr;
    drawing::AbstractShape *d = drawingOf(shape);
    return d && d->hasTextBody() ? d : nullptr;
}

drawing::AbstractShape *textDrawingByIds(IKPresentation *presentation, int slideId, int shapeId)
{
    KComPtr<IKShape> shape;
    // An id of -1 stands for an unset target and is refused before the search.
    if (!presentation || slideId == -1 || shapeId == -1 || !findShapeInPresentation(presentation, slideId, shapeId, shape))
        return nullptr;
    return textDrawingOf(shape.get());
}

void setFontOnText(drawing::AbstractShape *text, const QString &name)
{
    // The name is set run by run for kinds 0 and 1; the name of kind 4, which the line spacing
    // rule also reads, is not set.
    for (const drawing::RunFormat &r : drawing::textRuns(text)) {
        drawing::setRunFontName(text, r.start, r.length, 0, name);
        drawing::setRunFontName(text, r.start, r.length, 1, name);
    }
}

} // namespace

KCheckTitlePosExecutor::KCheckTitlePosExecutor(IKPresentation *presentation, const CheckResultList &results)
    : KCheckPptExecutorBase(presentation), m_results(results)
{
    name = QStringLiteral("titlePosExec");
}

// Works in two passes: first all shapes are resolved, then they are moved. Records of another
// class and shapes no longer found are skipped, and the fix fails only when nothing is left to
// move.
bool KCheckTitlePosExecutor::execute()
{
    // One move per shape: a shape named twice keeps its first record.
    QVector<QPair<drawing::AbstractShape *, const CheckTitlePosResult *>> moves;
    for (const CheckResultPtr &r : m_results) {
        const auto *title = dynamic_cast<const CheckTitlePosResult *>(r.get());
        KComPtr<IKShape> shape;
        if (!title || !findShapeInPresentation(presentation, title->slideId(), title->shapeId(), shape))
            continue;
        drawing::AbstractShape *d = drawingOf(shape.get());
        if (!d || std::any_of(moves.cbegin(), moves.cend(), [d](const auto &m) { return m.first == d; }))
            continue;
        moves.append({d, title});
    }
    if (moves.isEmpty())
        return false;
    for (const auto &m : moves) {
        QRectF rect = m.first->geometryRect();
        // The target is stored in twentieths of the unit of geometryRect, so a target x of 1440
        // becomes 72. moveTopLeft keeps the width and height.
        rect.moveTopLeft(m.second->targetTopLeft / 20.0);
        m.first->setGeometryRect(rect);
    }
    return true;
}

KCheckFontSizeExecutor::KCheckFontSizeExecutor(IKPresentation *presentation,
                                               std::shared_ptr<CheckTitleFontSizeResult> result)
    : KCheckPptExecutorBase(presentation), m_result(std::move(result))
{
    name = QStringLiteral("fontSizeExec");
}

// Succeeds whenever the title's text is found, even if no run had to be raised.
bool KCheckFontSizeExecutor::execute()
{
    drawing::AbstractShape *text = textDrawingByIds(presentation, slideId(), shapeId());
    if (!text)
        return false;
    for (const drawing::RunFormat &r : drawing::textRuns(text)) {
        // Sizes are compared as whole twentieths of a point, so that rounding noise does not count
        // as too small: 23.98 gives 480 and stays, 23.9 gives 478 and is raised to 24. Runs with a
        // negative size are left alone.
        if (r.size >= 0 && qRound(r.size * 20) < qRound(kMinTitlePoints * 20))
            drawing::setRunSize(text, r.start, r.length, kMinTitlePoints);
    }
    text->updateTextLayout();
    return true;
}

// Copies the ids and spacings out of the result, so the executor does not depend on the record
// afterwards.
KCheckLineSpacingExecutor::KCheckLineSpacingExecutor(IKPresentation *presentation, const CheckLineSpacingResult &result)
    : KCheckPptExecutorBase(presentation), m_slideId(result.slideId()), m_shapeId(result.shapeId()),
      m_spacings(result.spacings)
{
    name = QStringLiteral("LineSpacingExec");
}

bool KCheckLineSpacingExecutor::execute()
{
    drawing::AbstractShape *text = textDrawingByIds(presentation, m_slideId, m_shapeId);
    if (!text)
        return false;
    // Uses the same call and the same ranges as the trial in KCheckLineSpacing::checkDocument, so
    // both must change together or the trial no longer foretells the fix.
    for (auto it = m_spacings.cbegin(); it != m_spacings.cend(); ++it)
        drawing::setParagraphLineSpacing(text, it.key().start, it.key().length, it.value());
    text->updateTextLayout();
    return true;
}

KCheckFontExecutor::KCheckFontExecutor(IKPresentation *presentation, const QString &fontName)
    : KCheckPptExecutorBase(presentation), m_fontName(fontName)
{
    name = QStringLiteral("fontExec");
}

// The range comes from slideFirst and slideLast, which the caller sets before running; left at -1
// they mean the whole presentation. The result tells whether the slides could be walked, not
// whether any text changed.
bool KCheckFontExecutor::execute()
{
    if (m_fontName.isEmpty())
        return false;
    return forEachSlide(
        presentation,
        [this](IKSlide *slide) {
            forEachShape(slide, [this](IKShape *shape) {
                int kind = 0;
                // Shapes that cannot be read are passed over and the walk goes on, so one of them
                // does not fail the whole fix.
                if (FAILED(shape->getType(&kind)))
                    return true;
                if (kind == kShapeTable) {
                    KComPtr<IKTable> table;
                    int rows = 0, columns = 0;
                    if (FAILED(shape->getTable(table.put())) || !table || FAILED(table->getRowCount(&rows))
                        || FAILED(table->getColumnCount(&columns)))
                        return true;
                    // Rows and columns count from 1. A cell that gives no text ends the work on
                    // this table; cells before it keep the new font.
                    for (int row = 1; row <= rows; ++row) {
                        for (int column = 1; column <= columns; ++column) {
                            KComPtr<IKShape> cell;
                            drawing::AbstractShape *text = nullptr;
                            if (FAILED(table->getCellShape(row, column, cell.put())) || !cell
                                || !(text = textDrawingOf(cell.get())))
                                return true;
                            setFontOnText(text, m_fontName);
                        }
                    }
                } else if (kind == kShapeSmartArt) {
                    // Each node's text; a node without a text frame is
                    // skipped, one whose frame gives no text ends the shape.
                    KComPtr<IKSmartArtNodes> nodes;
                    int count = 0;
                    if (FAILED(shape->getSmartArtNodes(nodes.put())) || !nodes || FAILED(nodes->getCount(&count)))
                        return true;
                    // Nodes count from 1 as well.
                    for (int i = 1; i <= count; ++i) {
                        KComPtr<IKSmartArtNode> node;
                        KComPtr<IKShape> holder;
                        KComPtr<IKTextFrame> frame;
                        if (FAILED(nodes->getItem(i, node.put())) || !node)
                            continue;
                        // The shape that holds a node's text is reached through a second interface
                        // of the node.
                        const KComPtr<IKSmartArtNodeShape> nodeShape = node.query<IKSmartArtNodeShape>();
                        if (!nodeShape || FAILED(nodeShape->getShape(holder.put())) || !holder
                            || FAILED(holder->getTextFrame(frame.put())) || !frame)
                            continue;
                        drawing::AbstractShape *text = textDrawingOf(holder.get());
                        if (!text)
                            break;
                        setFontOnText(text, m_fontName);
                    }
                } else if (kind == kShapeChart) {
                    // Of a chart only the title is changed. Its presence is asked first, and a
                    // chart without one is left as it is.
                    const KComPtr<IKChartShape> chartShape = KComPtr<IKShape>(shape).query<IKChartShape>();
                    KComPtr<IKChart> chart;
                    KComPtr<IKShape> title;
                    int hasTitle = 0;
                    if (chartShape && SUCCEEDED(chartShape->getChart(chart.put())) && chart
                        && SUCCEEDED(chart->getHasTitle(&hasTitle)) && hasTitle
                        && SUCCEEDED(chart->getChartTitle(title.put())) && title) {
                        if (drawing::AbstractShape *text = textDrawingOf(title.get()))
                            setFontOnText(text, m_fontName);
                    }
                } else if (drawing::AbstractShape *text = textDrawingOf(shape)) {
                    setFontOnText(text, m_fontName);
                }
                return true;
            });
            return true;
        },
        slideFirst, slideLast);
}

// The result must not be null, since slideId, shapeId and execute read it without a test;
// createCheckExecutor passes only a record whose cast succeeded.
KCheckContentExecutor::KCheckContentExecutor(IKPresentation *presentation,
                                             std::shared_ptr<CheckPptTextContentResult> result)
    : KCheckPptExecutorBase(presentation), m_result(std::move(result))
{
    name = QStringLiteral("contentExec");
}

// Succeeds also when the source text no longer occurs in the shape; nothing is replaced then.
bool KCheckContentExecutor::execute()
{
    // An empty proposal would delete the source text: the card cannot be fixed so.
    if (m_result->text.isEmpty() || m_result->srcText.isEmpty())
        return false;
    drawing::AbstractShape *text = textDrawingByIds(presentation, slideId(), shapeId());
    if (!text)
        return false;
    const QString &src = m_result->srcText;
    const QString &replacement = m_result->text;
    int at = text->text().indexOf(src, 0, Qt::CaseSensitive);
    while (at >= 0) {
        // Earlier replacements are still in the text when this fails, and it is the cancelled
        // transaction that takes them back.
        if (!text->replaceText(at, src.size(), replacement, QStringLiteral("drawing::TextRange::replace")))
            return false;
        // The search goes on behind the inserted text, otherwise a proposal containing the source
        // would be replaced forever. With "ab" to "abc" in "abab", the first hit at 0 gives
        // "abcab", the search resumes at 3 and gives "abcabc", and from 6 nothing more is found.
        at = text->text().indexOf(src, at + replacement.size(), Qt::CaseSensitive);
    }
    text->updateTextLayout();
    return true;
}

} // namespace kyexnavimocheckppt
