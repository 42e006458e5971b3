/*
 * Paints shapes onto a white page image and keeps a record of the texts and pictures it put there.
 * render() sets up the image and the state of the call, then drawShape() walks the shapes, calling
 * itself for group members and table cells. Measuring and painting both go through
 * layoutParagraphs(), so the lines counted are the lines drawn. What was painted is noted as lines
 * of text, which render() stores in the image at the end. The mutable members carry this between
 * the methods, so two render() calls on one object must not overlap.
 */
#include "yexcore/kyexsliderenderer.h"

#include "yexcore/kyextextlayout_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

const int kPointsDpm = 2835; // 72 dots per inch: one device unit per point

QFont fontOf(const drawing::AbstractShape &shape)
{
    return yexcore::textlayout::fontOf(shape.font());
}

// Lays out every paragraph; calls draw for each (position in points).
template <class F> KYexSlideRenderer::TextLines layoutParagraphs(const drawing::AbstractShape &shape, F draw)
{
    KYexSlideRenderer::TextLines result;
    // The visitor holds references to result and draw, so it must not outlive this call.
    yexcore::textlayout::layOutShape(
        shape, [&](QTextLayout &layout, const QPointF &origin, const drawing::TextParagraph &p, int, double) {
            // An empty paragraph still adds to the line count, but the bounds below leave it out
            // because it shows nothing.
            result.lineCount += layout.lineCount();
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                if (!p.text.isEmpty())
                    result.bounds |= QRectF(origin.x() + line.naturalTextRect().left(), origin.y() + line.y(),
                                            line.naturalTextWidth(), line.height());
            }
            draw(layout, origin);
        });
    return result;
}

} // namespace

KYexSlideRenderer::KYexSlideRenderer(const QSizeF &pagePoints, const QMap<QString, QByteArray> &media)
    : m_page(pagePoints), m_media(media)
{
}

KYexSlideRenderer::TextLines KYexSlideRenderer::layoutText(const drawing::AbstractShape &shape)
{
    // A draw that does nothing leaves just the measuring, on the same layout that render() paints.
    return layoutParagraphs(shape, [](QTextLayout &, const QPointF &) {});
}

QImage KYexSlideRenderer::render(const QVector<const drawing::AbstractShape *> &shapes, double scale,
                                 const QImage &background, double backgroundOpacity) const
{
    // Points to pixels at 96 per inch: a page of 720 × 540 points at scale 1 gives 960 × 720
    // pixels. The size is kept to at least one pixel each way, as a painter cannot open on a null
    // image.
    const double factor = scale * 4.0 / 3.0;
    QImage image(qMax(1, qRound(m_page.width() * factor)), qMax(1, qRound(m_page.height() * factor)),
                 QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that a font's point size equals its size in page units; the
    // painter's scale alone then enlarges text and boxes alike.
    image.setDotsPerMeterX(kPointsDpm);
    image.setDotsPerMeterY(kPointsDpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(factor, factor);
    if (!background.isNull()) {
        painter.setOpacity(backgroundOpacity);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(m_page)), background);
        // Back to full opacity, or the shapes would be as faint as the background.
        painter.setOpacity(1.0);
    }
    // Start each call afresh: texts, pictures and layers left from the last image would otherwise
    // be reported for this one.
    m_drawnTexts.clear();
    m_drawnPictures.clear();
    m_layer = 0;
    m_scale = factor;
    m_pictureSize = image.size();
    m_background = background;
    m_backgroundOpacity = backgroundOpacity;
    // Shapes are painted in the order given, later ones over earlier ones. The pointers must not
    // be null.
    for (const drawing::AbstractShape *s : shapes)
        drawShape(painter, *s);
    // Painting has to be finished before the image is changed through setText() and handed back.
    painter.end();
    image.setText(QStringLiteral("Texts"), m_drawnTexts.join(QLatin1Char('\n')));
    if (!m_drawnPictures.isEmpty())
        image.setText(QStringLiteral("Pictures"), m_drawnPictures.join(QLatin1Char('\n')));
    return image;
}

void KYexSlideRenderer::noteDrawnText(const QFont &font, const QString &text, const QColor &colour,
                                      const QColor &under, const QString &boxes) const
{
    // Runs of white space, tabs and line breaks included, become single spaces, so the text cannot
    // split the tab-separated fields or the lines of the record. Blank text is not recorded.
    QString line = text.simplified();
    if (line.isEmpty())
        return;
    QStringList fields{font.family(), line, colour.name(), under.name()};
    // Without boxes, as for SmartArt nodes, the record has four fields and no layer.
    if (!boxes.isEmpty())
        fields << boxes << QString::number(m_layer);
    m_drawnTexts.append(fields.join(QLatin1Char('\t')));
}

QString KYexSlideRenderer::drawnTextBoxes(const QTextLayout &layout, const QPointF &origin, double scale,
                                          const QRectF &clip, const QSize &picture)
{
    const QString text = layout.text();
    const QVector<QTextLayout::FormatRange> formats = layout.formats();
    QJsonArray runs;
    // The aligned rectangle is rounded outwards, so pixels partly covered by the clip belong to
    // it.
    const QRect box = QRectF(clip.topLeft() * scale, clip.bottomRight() * scale).toAlignedRect();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int start = line.textStart();
        const int end = start + line.textLength();
        // Cut the line wherever a format starts or ends inside it. A line of characters 0 to 10
        // with a format on 3 to 7 gives the cuts 0, 3, 7, 10 and so three pieces.
        QVector<int> cuts{start, end};
        for (const QTextLayout::FormatRange &f : formats) {
            for (int at : {f.start, f.start + f.length}) {
                if (at > start && at < end)
                    cuts << at;
            }
        }
        std::sort(cuts.begin(), cuts.end());
        // Formats that meet share a cut, and an empty line has equal start and end; without this
        // they would make pieces of no length. unique() needs the sorted order.
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (int c = 0; c + 1 < cuts.size(); ++c) {
            const int a = cuts.at(c);
            const int b = cuts.at(c + 1);
            const QString piece = text.mid(a, b - a);
            if (piece.trimmed().isEmpty())
                continue;
            QFont font = layout.font();
            for (const QTextLayout::FormatRange &f : formats) {
                // The last format covering the piece that names a family wins; otherwise the
                // paragraph's font stands. Testing the first character is enough, as no format
                // changes within a piece.
                if (a >= f.start && a < f.start + f.length && f.format.hasProperty(QTextFormat::FontFamily))
                    font = f.format.font();
            }
            const double x0 = origin.x() + line.cursorToX(a);
            const double x1 = origin.x() + line.cursorToX(b);
            const double top = origin.y() + line.y();
            // In right-to-left text the end can lie left of the start, hence the minimum and
            // maximum. One point is added at each side for glyphs that reach past their advance
            // width.
            const QRectF whole = QRectF(QPointF(qMin(x0, x1), top), QPointF(qMax(x0, x1), top + line.height()))
                                     .adjusted(-1, 0, 1, 0);
            const QRectF points = whole & clip;
            QRect pixels = QRectF(points.topLeft() * scale, points.bottomRight() * scale).toAlignedRect()
                           & QRect(QPoint(0, 0), picture);
            // A run the clip hides wholly is told too (no pixels of it drawn).
            if (pixels.isEmpty())
                pixels = QRect((whole.topLeft() * scale).toPoint(), QSize(0, 0));
            runs.append(QJsonObject{{QStringLiteral("t"), piece},
                                    {QStringLiteral("f"), font.toString()},
                                    {QStringLiteral("x"), x0},
                                    {QStringLiteral("b"), top + line.ascent()},
                                    {QStringLiteral("s"), scale},
                                    {QStringLiteral("r"), QJsonArray{pixels.x(), pixels.y(), pixels.width(), pixels.height()}},
                                    {QStringLiteral("k"), QJsonArray{box.x(), box.y(), box.width(), box.height()}}});
        }
    }
    // An empty string, not "[]", tells noteDrawnText() to leave the box fields out.
    return runs.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(runs).toJson(QJsonDocument::Compact));
}

// What a shape's text is drawn on: its own fill, else the slide's background
// at the middle of the shape (over the white page), else the white page.
QColor KYexSlideRenderer::colourUnder(const drawing::AbstractShape &shape) const
{
    if (shape.fillColor().isValid())
        return shape.fillColor();
    // The page test also keeps the divisions below from dividing by zero.
    if (m_background.isNull() || m_page.isEmpty())
        return Qt::white;
    const QPointF middle = shape.frame().center();
    // The background is stretched over the page, so page position maps to its pixels in
    // proportion: x 360 on a page 720 wide is pixel 500 of 1000. A middle off the page takes the
    // nearest edge pixel.
    const int x = qBound(0, int(middle.x() / m_page.width() * m_background.width()), m_background.width() - 1);
    const int y = qBound(0, int(middle.y() / m_page.height() * m_background.height()), m_background.height() - 1);
    const QColor picture = m_background.pixelColor(x, y);
    // Blend with white by opacity times the pixel's own alpha: a channel of 55 at 0.5 gives 27.5 +
    // 127.5 = 155.
    const double a = qBound(0.0, m_backgroundOpacity, 1.0) * picture.alphaF();
    const auto mix = [a](int c) { return qRound(c * a + 255 * (1 - a)); };
    return QColor(mix(picture.red()), mix(picture.green()), mix(picture.blue()));
}

void KYexSlideRenderer::drawShape(QPainter &painter, const drawing::AbstractShape &shape) const
{
    if (!shape.isVisible())
        return;
    const QRectF frame = shape.frame();
    // This kind is drawn through its members alone, without a box of its own. As visibility is
    // tested first, hiding it hides the members too.
    if (shape.kind() == 6) {
        for (const drawing::AbstractShape *m : shape.memberShapes())
            drawShape(painter, *m);
        return;
    }
    if (shape.hasTable()) {
        // Rows and columns count from 1, and a position without a cell is skipped. The grid line
        // comes before the cell, so the cell's own fill and outline go over it.
        for (int r = 1; r <= shape.tableRows(); ++r) {
            for (int c = 1; c <= shape.tableColumns(); ++c) {
                if (const drawing::AbstractShape *cell = shape.tableCell(r, c)) {
                    painter.setPen(QPen(QColor(90, 90, 90), 0.75));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(cell->frame());
                    drawShape(painter, *cell);
                }
            }
        }
        return;
    }
    // Pen, brush and clip set below end with this shape; the restore at the end must be reached on
    // each path from here.
    painter.save();
    painter.setBrush(shape.fillColor().isValid() ? QBrush(shape.fillColor()) : QBrush(Qt::NoBrush));
    painter.setPen(QPen(shape.lineColor().isValid() ? shape.lineColor() : QColor(180, 180, 180), 0.75));
    painter.drawRect(frame);
    if (!shape.pictureName().isEmpty()) {
        QImage picture;
        // A name missing from the media gives empty data, which does not load; the shape then
        // stays a plain box and no layer is used up.
        if (picture.loadFromData(m_media.value(shape.pictureName()))) {
            painter.drawImage(frame, picture);
            // Pictures and text bodies share one counter, so comparing two layers tells which was
            // painted later.
            ++m_layer;
            const QRect pixels = QRectF(frame.topLeft() * m_scale, frame.bottomRight() * m_scale).toAlignedRect()
                                 & QRect(QPoint(0, 0), m_pictureSize);
            m_drawnPictures.append(QStringLiteral("%1\t%2 %3 %4 %5")
                                       .arg(m_layer)
                                       .arg(pixels.x())
                                       .arg(pixels.y())
                                       .arg(pixels.width())
                                       .arg(pixels.height()));
        }
    }
    if (shape.hasSmartArt()) {
        const auto &nodes = shape.smartArtNodes();
        // Nodes share the height equally and each level indents by 18 points: three nodes in a
        // frame 90 high get 30 each, and a node of level 2 starts 36 points in.
        const double h = nodes.isEmpty() ? 0 : frame.height() / nodes.size();
        for (int i = 0; i < nodes.size(); ++i) {
            const QRectF box(frame.left() + nodes.at(i).level * 18.0, frame.top() + i * h,
                             frame.width() - nodes.at(i).level * 18.0, h);
            painter.drawRect(box.adjusted(2, 2, -2, -2));
            // The node's text in the shape's text colour, not the box lines'.
            painter.save();
            painter.setPen(shape.font().color);
            painter.setFont(fontOf(shape));
            painter.drawText(box, Qt::AlignCenter, nodes.at(i).text);
            noteDrawnText(painter.font(), nodes.at(i).text, painter.pen().color(), colourUnder(shape));
            painter.restore();
        }
    }
    if (shape.hasTextBody()) {
        ++m_layer;
        painter.setPen(shape.font().color);
        // The clip leaves one point of slack around the frame. The same rectangle goes to
        // drawnTextBoxes(), so change both together or the recorded pixels no longer match the
        // painted ones.
        painter.setClipRect(frame.adjusted(-1, -1, 1, 1));
        const QColor under = colourUnder(shape);
        const QRectF clip = frame.adjusted(-1, -1, 1, 1);
        layoutParagraphs(shape, [&](QTextLayout &layout, const QPointF &origin) {
            layout.draw(&painter, origin);
            noteDrawnText(layout.font(), layout.text(), shape.font().color, under,
                          drawnTextBoxes(layout, origin, m_scale, clip, m_pictureSize));
        });
    }
    painter.restore();
}
