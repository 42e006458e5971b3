#include "yexcore/kyexsliderenderer.h"

#include "yexcore/kyextextlayout_p.h"

#include <QPainter>
#include <QTextLayout>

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
    yexcore::textlayout::layOutShape(
        shape, [&](QTextLayout &layout, const QPointF &origin, const drawing::TextParagraph &p, int, double) {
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
    return layoutParagraphs(shape, [](QTextLayout &, const QPointF &) {});
}

QImage KYexSlideRenderer::render(const QVector<const drawing::AbstractShape *> &shapes, double scale,
                                 const QImage &background, double backgroundOpacity) const
{
    const double factor = scale * 4.0 / 3.0;
    QImage image(qMax(1, qRound(m_page.width() * factor)), qMax(1, qRound(m_page.height() * factor)),
                 QImage::Format_ARGB32_Premultiplied);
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
        painter.setOpacity(1.0);
    }
    m_drawnTexts.clear();
    m_background = background;
    m_backgroundOpacity = backgroundOpacity;
    for (const drawing::AbstractShape *s : shapes)
        drawShape(painter, *s);
    painter.end();
    image.setText(QStringLiteral("Texts"), m_drawnTexts.join(QLatin1Char('\n')));
    return image;
}

void KYexSlideRenderer::noteDrawnText(const QFont &font, const QString &text, const QColor &colour,
                                      const QColor &under) const
{
    QString line = text.simplified();
    if (!line.isEmpty())
        m_drawnTexts.append(QStringList{font.family(), line, colour.name(), under.name()}.join(QLatin1Char('\t')));
}

// What a shape's text is drawn on: its own fill, else the slide's background
// at the middle of the shape (over the white page), else the white page.
QColor KYexSlideRenderer::colourUnder(const drawing::AbstractShape &shape) const
{
    if (shape.fillColor().isValid())
        return shape.fillColor();
    if (m_background.isNull() || m_page.isEmpty())
        return Qt::white;
    const QPointF middle = shape.frame().center();
    const int x = qBound(0, int(middle.x() / m_page.width() * m_background.width()), m_background.width() - 1);
    const int y = qBound(0, int(middle.y() / m_page.height() * m_background.height()), m_background.height() - 1);
    const QColor picture = m_background.pixelColor(x, y);
    const double a = qBound(0.0, m_backgroundOpacity, 1.0) * picture.alphaF();
    const auto mix = [a](int c) { return qRound(c * a + 255 * (1 - a)); };
    return QColor(mix(picture.red()), mix(picture.green()), mix(picture.blue()));
}

void KYexSlideRenderer::drawShape(QPainter &painter, const drawing::AbstractShape &shape) const
{
    if (!shape.isVisible())
        return;
    const QRectF frame = shape.frame();
    if (shape.kind() == 6) {
        for (const drawing::AbstractShape *m : shape.memberShapes())
            drawShape(painter, *m);
        return;
    }
    if (shape.hasTable()) {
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
    painter.save();
    painter.setBrush(shape.fillColor().isValid() ? QBrush(shape.fillColor()) : QBrush(Qt::NoBrush));
    painter.setPen(QPen(shape.lineColor().isValid() ? shape.lineColor() : QColor(180, 180, 180), 0.75));
    painter.drawRect(frame);
    if (!shape.pictureName().isEmpty()) {
        QImage picture;
        if (picture.loadFromData(m_media.value(shape.pictureName())))
            painter.drawImage(frame, picture);
    }
    if (shape.hasSmartArt()) {
        const auto &nodes = shape.smartArtNodes();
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
        painter.setPen(shape.font().color);
        painter.setClipRect(frame.adjusted(-1, -1, 1, 1));
        const QColor under = colourUnder(shape);
        layoutParagraphs(shape, [&](QTextLayout &layout, const QPointF &origin) {
            layout.draw(&painter, origin);
            noteDrawnText(layout.font(), layout.text(), shape.font().color, under);
        });
    }
    painter.restore();
}
