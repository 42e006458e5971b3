#pragma once
// Draws a slide of the presentation core: every shape as a box with its
// text, pictures from the presentation's media. Text is laid out with
// QTextLayout in the shape's font, one unit per point, so that line counts
// and text bounds come out the same wherever the fonts are the same.
#include "yexcore/abstractshape.h"

#include <QImage>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QStringList>

class KYexSlideRenderer
{
public:
    KYexSlideRenderer(const QSizeF &pagePoints, const QMap<QString, QByteArray> &media);

    // An image of pagePoints × 4/3 × scale pixels.
    // The background picture, when given, covers the page under the shapes
    // with the opacity given. The image's text "Texts" lists what was drawn,
    // one "<font family>\t<text>\t<text colour>\t<colour under it>\t<boxes>"
    // line per paragraph, colours as "#rrggbb", boxes as drawnTextBoxes()
    // gives them, then "\t<layer>" (saved with the PNG, so that a check can
    // tell whether every character had a glyph, was drawn as that glyph and
    // stands out from what it is drawn on). The text "Pictures" lists the
    // pictures of shapes drawn, one "<layer>\t<x> <y> <w> <h>" line each (its
    // pixels): a picture of a higher layer was drawn over the texts of lower
    // ones.
    QImage render(const QVector<const drawing::AbstractShape *> &shapes, double scale = 1.0,
                  const QImage &background = QImage(), double backgroundOpacity = 1.0) const;

    struct TextLines
    {
        int lineCount = 0;
        QRectF bounds; // in points, relative to the slide
    };
    // Lays the shape's paragraphs out in its frame (inner margins of 7.2 pt
    // left and right, 3.6 pt top and bottom).
    static TextLines layoutText(const drawing::AbstractShape &shape);

    // Where a laid-out paragraph was drawn, for a check of the picture's
    // pixels: a JSON array (no tabs, no line breaks) with one object per run
    // of one font on a line: "t" its text, "f" the font (QFont::toString),
    // "x" and "b" the run's start and baseline in points, "s" the scale of
    // points to the picture's pixels, "r" the pixels it may cover [x, y, w,
    // h] (the line's height, within the clip; of no size when the clip hides
    // it all), "k" the clip's pixels [x, y, w, h]. The run is drawn again as
    // one line of a QTextLayout in that font on a device of 72 dots per inch,
    // its baseline at "b", under the transform given by "s".
    static QString drawnTextBoxes(const class QTextLayout &layout, const QPointF &origin, double scale,
                                  const QRectF &clip, const QSize &picture);

private:
    void drawShape(class QPainter &painter, const drawing::AbstractShape &shape) const;
    void noteDrawnText(const QFont &font, const QString &text, const QColor &colour, const QColor &under,
                       const QString &boxes = QString()) const;
    QColor colourUnder(const drawing::AbstractShape &shape) const;
    QSizeF m_page;
    mutable QImage m_background;
    mutable double m_backgroundOpacity = 1.0;
    mutable double m_scale = 1.0;
    mutable QSize m_pictureSize;
    mutable QStringList m_drawnTexts;
    mutable QStringList m_drawnPictures;
    mutable int m_layer = 0;
    QMap<QString, QByteArray> m_media;
};
