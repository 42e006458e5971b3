#pragma once
// How the presentation core lays out the text of a shape. The slide renderer
// and the bounds of text ranges both lay text out through this, so that what
// a range reports is where the renderer draws it.
#include "yexcore/abstractshape.h"

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QTextLayout>
#include <QTextOption>
#include <QVector>

#include <functional>

namespace drawing {
struct RunFormat;
// The character runs a shape's fixture sets (kyexcheckobjects.cpp).
QVector<RunFormat> explicitRunsOf(const AbstractShape *shape);
}

namespace yexcore {
namespace textlayout {

// Inner margins of a shape's text, in points.
const double kMarginX = 7.2;
const double kMarginY = 3.6;

// A device of 72 dots per inch: one unit per point.
inline QPaintDevice *pointsDevice()
{
    static QImage *device = [] {
        auto *img = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        img->setDotsPerMeterX(2835);
        img->setDotsPerMeterY(2835);
        return img;
    }();
    return device;
}

// Characters the family lacks (Chinese, Japanese, Korean) are drawn in Noto
// Sans CJK, as the host falls back to its East Asian font, rather than left
// to whatever the system's font matching picks.
inline void addEastAsianFallback(const QString &family)
{
    static const QString kFallback = QStringLiteral("Noto Sans CJK SC");
    if (family.isEmpty() || family == kFallback || QFont::substitutes(family).contains(kFallback))
        return;
    QFont::insertSubstitution(family, kFallback);
}

// The family a text of the named family is drawn in: the family itself
// where it is installed, else the installed family made to its metrics
// (Debian's Liberation fonts for the common Windows ones, which the set-up
// installs), so that lines break where they would in the named font; a
// family with neither is named as it is (the font matching falls back).
QString drawnFamily(const QString &family);

inline QFont fontOf(const drawing::TextFont &tf)
{
    const QString family = drawnFamily(tf.family);
    addEastAsianFallback(family);
    QFont f(family);
    f.setPointSizeF(tf.size > 0 ? tf.size : 18);
    f.setBold(tf.bold);
    f.setItalic(tf.italic);
    return f;
}

// Lays the paragraphs out top-down in the frame: each in the font (an empty
// one as a space), wrapped at the frame's width less the margins and its
// indent, aligned as it says. visit (layout, origin, paragraph) sees each laid
// out paragraph with the top left of its lines, in points.
// Breaks one paragraph's layout (its text and formats set) into lines at
// the width less its indent, each line height times spacing below the last;
// the paragraph's height.
inline double breakParagraph(QTextLayout &layout, const drawing::TextParagraph &p, double width, double spacing)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(p.alignment == 2 ? Qt::AlignHCenter : p.alignment == 3 ? Qt::AlignRight : Qt::AlignLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    double lineY = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax(1.0, width - p.level * 18.0));
        line.setPosition(QPointF(0, lineY));
        lineY += line.height() * spacing;
    }
    layout.endLayout();
    return lineY;
}

template <class F>
void layOutParagraphs(const QRectF &frame, const QFont &font, const QVector<drawing::TextParagraph> &paragraphs,
                      F visit)
{
    const double width = qMax(1.0, frame.width() - 2 * kMarginX);
    double y = frame.top() + kMarginY;
    for (const drawing::TextParagraph &p : paragraphs) {
        QTextLayout layout(p.text.isEmpty() ? QStringLiteral(" ") : p.text, font, pointsDevice());
        const double height = breakParagraph(layout, p, width, 1.0);
        visit(layout, QPointF(frame.left() + kMarginX + p.level * 18.0, y), p);
        y += height;
    }
}

// Lays the shape's text out as layOutParagraphs does, honouring its
// character runs (size, Latin font) and paragraph formats (space before and
// after, line spacing). visit also sees the paragraph's first character
// position in the shape's text and its line spacing (kyexcheckobjects.cpp).
using ShapeLayoutVisitor = std::function<void(QTextLayout &layout, const QPointF &origin,
                                              const drawing::TextParagraph &paragraph, int offset, double spacing)>;
void layOutShape(const drawing::AbstractShape &shape, const ShapeLayoutVisitor &visit);

} // namespace textlayout
} // namespace yexcore
