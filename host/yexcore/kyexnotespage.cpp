// The notes page of a slide, as the host prints it: the slide drawn small at
// the top of a portrait page with a thin frame, its speaker notes below in
// the notes body's font.
#include "yexcore/kyexnotespage.h"

#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexmodel_p.h"
#include "yexcore/kyextextlayout_p.h"

#include <QSaveFile>
#include <QPainter>
#include <QTextLayout>

using namespace yexcore;

namespace {
// A paragraph of the notes, with the highlighted stretches of its text.
struct NotesParagraph
{
    QString text;
    QVector<QTextLayout::FormatRange> highlights;
};

// The notes texts of the slide (the body placeholders of its notes page).
QVector<NotesParagraph> notesParagraphs(KYexSlideObj *slide)
{
    QVector<NotesParagraph> paragraphs;
    KYexNotesPageObj *notes = slide ? slide->notes() : nullptr;
    if (!notes)
        return paragraphs;
    for (const KComPtr<KYexShapeObj> &shape : notes->shapeList()) {
        if (shape->placeholderType() != 2)
            continue;
        int offset = 0; // of the paragraph in the shape's text
        for (const drawing::TextParagraph &p : shape->paragraphs()) {
            NotesParagraph paragraph{p.text, {}};
            for (int i = 0; i < p.text.size(); ++i) {
                const QColor colour = shape->characterHighlight(offset + i);
                if (!colour.isValid())
                    continue;
                QVector<QTextLayout::FormatRange> &ranges = paragraph.highlights;
                if (!ranges.isEmpty() && ranges.last().start + ranges.last().length == i
                    && ranges.last().format.background().color() == colour) {
                    ++ranges.last().length;
                    continue;
                }
                QTextLayout::FormatRange range;
                range.start = i;
                range.length = 1;
                range.format.setBackground(colour);
                ranges.append(range);
            }
            paragraphs.append(paragraph);
            offset += p.text.size() + 1;
        }
    }
    return paragraphs;
}
} // namespace

QImage KYexNotesPage::render(IKPresentation *presentation, int index, double scale)
{
    auto *p = dynamic_cast<KYexPresentationObj *>(presentation);
    KYexSlideObj *slide = p ? p->slideAt(index) : nullptr;
    if (!slide)
        return QImage();
    const QImage picture = KYexHostControl::renderSlide(presentation, index, scale);
    if (picture.isNull())
        return QImage();
    // A page as wide as the slide picture and 1.3 times as tall as wide
    // (a printed notes page is portrait); the slide fills the top 60 %.
    const double factor = scale * 4.0 / 3.0;
    const int margin = qRound(24 * factor);
    const int width = picture.width() + 2 * margin;
    const int height = qRound(width * 1.3);
    QImage page(width, height, QImage::Format_ARGB32_Premultiplied);
    page.setDotsPerMeterX(picture.dotsPerMeterX());
    page.setDotsPerMeterY(picture.dotsPerMeterY());
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawImage(margin, margin, picture);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.drawRect(QRect(margin, margin, picture.width(), picture.height()).adjusted(0, 0, -1, -1));

    // The slide's texts as its picture lists them; the boxes they were
    // drawn in are the slide picture's own, not this page's: left out.
    QStringList drawn;
    for (const QString &line : picture.text(QStringLiteral("Texts")).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        drawn << line.section(QLatin1Char('\t'), 0, 3);
    const QVector<NotesParagraph> notes = notesParagraphs(slide);
    drawing::TextFont font;
    font.family = QStringLiteral("DejaVu Sans");
    font.size = 14;
    QFont qfont = yexcore::textlayout::fontOf(font);
    painter.scale(factor, factor);
    const double left = margin / factor;
    const double right = (width - margin) / factor;
    double y = (margin + picture.height()) / factor + 24;
    const QColor ink(40, 40, 40);
    painter.setPen(ink);
    const QVector<NotesParagraph> shown =
        notes.isEmpty() ? QVector<NotesParagraph>{{QStringLiteral("(no speaker notes)"), {}}} : notes;
    for (const NotesParagraph &paragraph : shown) {
        const QString &text = paragraph.text;
        QTextLayout layout(text.isEmpty() ? QStringLiteral(" ") : text, qfont, yexcore::textlayout::pointsDevice());
        // Highlighted characters are drawn on their highlight colour.
        layout.setFormats(paragraph.highlights);
        layout.beginLayout();
        double lineY = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(right - left);
            line.setPosition(QPointF(0, lineY));
            lineY += line.height() * 1.2;
        }
        layout.endLayout();
        if (y + lineY > height / factor - 8)
            break;
        layout.draw(&painter, QPointF(left, y));
        const QColor under =
            paragraph.highlights.isEmpty() ? QColor(Qt::white) : paragraph.highlights.first().format.background().color();
        drawn.append(QStringList{qfont.family(), text.simplified(), ink.name(), under.name()}.join(QLatin1Char('\t')));
        y += lineY + 6;
    }
    painter.end();
    page.setText(QStringLiteral("Texts"), drawn.join(QLatin1Char('\n')));
    return page;
}

bool KYexNotesPage::savePng(IKPresentation *presentation, int index, const QString &path, double scale)
{
    const QImage image = render(presentation, index, scale);
    // Written under a temporary name and renamed: never half a picture.
    QSaveFile file(path);
    return !image.isNull() && file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}
