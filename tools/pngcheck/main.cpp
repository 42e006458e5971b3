// kyex-pngcheck FOLDER [MINIMUM]
//
// Passes when FOLDER holds at least MINIMUM (default 1) PNG files and every
// one of them reads as a picture that is not blank (not all one colour).
// A picture that lists the texts drawn on it (the PNG text "Texts", one
// "<font family>\t<text>" line each, as the slide renderer writes it) also
// needs a glyph for every character: each text is laid out again in its font
// with the same fallback fonts, and a character drawn with the font's
// missing-glyph box (glyph 0) is a fault. A line that also names the text's
// colour and the colour under it ("\t#rrggbb\t#rrggbb") needs a contrast of
// at least 3:1 between them (the least for large text to be readable).
// A line that also gives the boxes the text was drawn in (a JSON array, see
// KYexSlideRenderer::drawnTextBoxes) is checked on the pixels themselves:
// each run is drawn again in its font where the renderer drew it, and
//  - each glyph's inner pixels must show the text's colour in the picture:
//    a glyph drawn as another shape (a missing-glyph box, another font's
//    glyph) fails, and so does a text mostly hidden under something drawn
//    over it (over a corner of it is the slide's own layout), and
//  - the colour the glyphs show must stand out (3:1) from the pixels around
//    them, as drawn (text over a picture or a fill the declared colours do
//    not tell fails).
// The glyphs of each declared run must also lie inside the box the text was
// drawn in (its "k"): a run that its box's edge cuts, or that the box hides
// altogether, is a fault. And a picture drawn over a text (the PNG text
// "Pictures", see KYexSlideRenderer::render) must leave its glyphs free: a
// text whose glyphs a later picture covers, even a few, is a fault.
// A picture of a panel may list its labels and buttons (the PNG text
// "Labels", one "<x> <y> <w> <h>\t<font (QFont::toString)>\t<text>" line
// each, the text as the widget shows it on one line): the text in its font
// must fit the width its widget gives it.
// Prints one line per picture and a line per fault.
#include <QDir>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The renderer's fallback for characters its font lacks.
void addFallback(const QString &family)
{
    if (!QFont::substitutes(family).contains(QStringLiteral("Noto Sans CJK SC")))
        QFont::insertSubstitution(family, QStringLiteral("Noto Sans CJK SC"));
}

bool isOneColour(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

double relativeLuminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The drawn texts whose colour hardly differs from what they are drawn on.
QStringList unreadableTexts(const QImage &image)
{
    QStringList faults;
    const QStringList lines = image.text(QStringLiteral("Texts")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 4)
            continue;
        const QColor ink(fields.at(2));
        const QColor under(fields.at(3));
        if (!ink.isValid() || !under.isValid())
            continue;
        const double ratio = contrastRatio(ink, under);
        if (ratio < 3.0)
            faults.append(QStringLiteral("\"%1\" (%2 on %3, contrast %4:1)")
                              .arg(fields.at(1), ink.name(), under.name())
                              .arg(ratio, 0, 'f', 1));
    }
    return faults;
}

// The characters of the picture's drawn texts that only have the missing-glyph box.
QStringList boxedTexts(const QImage &image)
{
    QStringList faults;
    const QStringList lines = image.text(QStringLiteral("Texts")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QString family = line.section(QLatin1Char('\t'), 0, 0);
        const QString text = line.section(QLatin1Char('\t'), 1, 1);
        addFallback(family);
        QTextLayout layout(text, QFont(family));
        layout.beginLayout();
        while (layout.createLine().isValid()) {
        }
        layout.endLayout();
        QString missing;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            const QVector<quint32> glyphs = run.glyphIndexes();
            if (glyphs.contains(0))
                missing += run.rawFont().familyName() + QLatin1Char(' ');
        }
        if (!missing.isEmpty())
            faults.append(QStringLiteral("\"%1\" (%2)").arg(text, missing.trimmed()));
    }
    return faults;
}

// A device of 72 dots per inch, as the renderer lays text out on.
QPaintDevice *pointsDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

struct PixelFaults
{
    QStringList misdrawn; // texts whose pixels show other shapes than their glyphs
    QStringList hidden;   // texts mostly not drawn, or covered by what was drawn over them
    QStringList faint;    // texts whose drawn colour does not stand out
};

// Checks one run of a declared box against the picture's pixels.
void checkRun(const QImage &pixels, const QJsonObject &run, const QColor &ink, PixelFaults &faults)
{
    const QString text = run.value(QStringLiteral("t")).toString();
    const QJsonArray r = run.value(QStringLiteral("r")).toArray();
    const double scale = run.value(QStringLiteral("s")).toDouble();
    QFont font;
    if (text.trimmed().isEmpty() || r.size() != 4 || scale <= 0 || !font.fromString(run.value(QStringLiteral("f")).toString()))
        return;
    const QRect box = QRect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt()) & pixels.rect();
    if (box.isEmpty())
        return;
    addFallback(font.family());
    QTextLayout layout(text, font, pointsDevice());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid())
        return;
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const QPointF origin(run.value(QStringLiteral("x")).toDouble(), run.value(QStringLiteral("b")).toDouble() - line.ascent());

    // The run drawn again where the renderer drew it: its coverage.
    const int pad = 3;
    const QRect area = box.adjusted(-pad, -pad, pad, pad);
    QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QTransform toMask;
    toMask.translate(-area.x(), -area.y());
    toMask.scale(scale, scale);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setTransform(toMask);
        painter.setPen(Qt::black);
        layout.draw(&painter, origin);
    }
    const QImage alpha = mask.convertToFormat(QImage::Format_Alpha8);
    const auto coverage = [&](int x, int y) { // x, y in the picture
        const int mx = x - area.x();
        const int my = y - area.y();
        if (mx < 0 || my < 0 || mx >= alpha.width() || my >= alpha.height())
            return 0;
        return int(alpha.constScanLine(my)[mx]);
    };
    const QRgb inkRgb = ink.rgb();

    // Each glyph's inner pixels (nearly covered) must show the text's colour.
    std::vector<QRgb> inner;
    int misdrawnGlyphs = 0;
    int hiddenGlyphs = 0;
    int judgedGlyphs = 0;
    for (const QGlyphRun &glyphs : layout.glyphRuns()) {
        const QRawFont raw = glyphs.rawFont();
        const QVector<quint32> indexes = glyphs.glyphIndexes();
        const QVector<QPointF> positions = glyphs.positions();
        for (int g = 0; g < indexes.size(); ++g) {
            const QRectF glyphPoints = raw.pathForGlyph(indexes.at(g)).boundingRect().translated(origin + positions.at(g));
            // Judged inside the box less its edge pixel (the clip may cut there).
            const QRect glyphPixels = toMask.mapRect(glyphPoints).toAlignedRect().translated(area.topLeft())
                                      & box.adjusted(1, 1, -1, -1);
            int core = 0;
            int shown = 0;
            int stray = 0; // the text's colour where the glyph has no ink
            for (int y = glyphPixels.top(); y <= glyphPixels.bottom(); ++y) {
                for (int x = glyphPixels.left(); x <= glyphPixels.right(); ++x) {
                    const int covered = coverage(x, y);
                    const QRgb drawn = pixels.pixel(x, y);
                    const bool inked = channelDistance(drawn, inkRgb) <= 64;
                    if (covered == 0 && inked)
                        ++stray;
                    if (covered < 230)
                        continue;
                    ++core;
                    inner.push_back(drawn);
                    if (inked)
                        ++shown;
                }
            }
            if (core < 3)
                continue;
            ++judgedGlyphs;
            if (shown * 2 >= core)
                continue;
            // Ink of another shape (a missing-glyph box, another font's
            // glyph) or no ink at all (something drawn over the text).
            if (stray >= std::max(3, core / 4))
                ++misdrawnGlyphs;
            else
                ++hiddenGlyphs;
        }
    }
    if (misdrawnGlyphs > 0) {
        faults.misdrawn.append(QStringLiteral("\"%1\" (%2 of %3 glyphs)").arg(text.trimmed()).arg(misdrawnGlyphs).arg(judgedGlyphs));
        return;
    }
    // A picture or shape over a corner of a text is the slide's own layout;
    // over most of it, the text cannot be read.
    if (hiddenGlyphs * 4 > judgedGlyphs) {
        faults.hidden.append(QStringLiteral("\"%1\" (%2 of %3 glyphs)").arg(text.trimmed()).arg(hiddenGlyphs).arg(judgedGlyphs));
        return;
    }
    if (inner.empty())
        return;

    // The colour the glyphs show against the pixels right around them (not
    // touched by any glyph, within a few pixels of one).
    const auto luminance = [](QRgb c) { return relativeLuminance(QColor(c)); };
    std::sort(inner.begin(), inner.end(), [&](QRgb a, QRgb b) { return luminance(a) < luminance(b); });
    const QColor drawnInk(inner.at(inner.size() / 2));
    struct Around
    {
        double contrast;
        QRgb colour;
    };
    std::vector<Around> around;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            bool touched = false;
            bool near = false;
            for (int dy = -pad; dy <= pad && !touched; ++dy) {
                for (int dx = -pad; dx <= pad; ++dx) {
                    if (coverage(x + dx, y + dy) == 0)
                        continue;
                    near = true;
                    if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
                        touched = true;
                        break;
                    }
                }
            }
            if (near && !touched) {
                const QRgb c = pixels.pixel(x, y);
                around.push_back({contrastRatio(drawnInk, QColor(c)), c});
            }
        }
    }
    if (around.empty())
        return;
    std::sort(around.begin(), around.end(), [](const Around &a, const Around &b) { return a.contrast < b.contrast; });
    // Nine tenths of what surrounds the glyphs must stand apart from them.
    const Around &least = around.at(around.size() / 10);
    if (least.contrast < 3.0)
        faults.faint.append(QStringLiteral("\"%1\" (drawn %2 on %3, contrast %4:1)")
                                .arg(text.trimmed(), drawnInk.name(), QColor(least.colour).name())
                                .arg(least.contrast, 0, 'f', 1));
}

// The declared boxes of the picture's texts, checked on its pixels.
PixelFaults checkDrawnPixels(const QImage &image)
{
    PixelFaults faults;
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const QStringList lines = image.text(QStringLiteral("Texts")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 5)
            continue;
        const QColor ink(fields.at(2));
        if (!ink.isValid())
            continue;
        const QJsonArray runs = QJsonDocument::fromJson(fields.at(4).toUtf8()).array();
        for (const QJsonValue &run : runs)
            checkRun(pixels, run.toObject(), ink, faults);
    }
    return faults;
}

QRect rectOf(const QJsonValue &value)
{
    const QJsonArray r = value.toArray();
    return r.size() == 4 ? QRect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt()) : QRect();
}

// The pixels the run's glyphs cover where the renderer drew them (their
// outlines' bounds); empty when the run cannot be laid out again.
QRectF inkOfRun(const QJsonObject &run)
{
    const QString text = run.value(QStringLiteral("t")).toString();
    const double scale = run.value(QStringLiteral("s")).toDouble();
    QFont font;
    if (text.trimmed().isEmpty() || scale <= 0 || !font.fromString(run.value(QStringLiteral("f")).toString()))
        return QRectF();
    addFallback(font.family());
    QTextLayout layout(text, font, pointsDevice());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid())
        return QRectF();
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const QPointF origin(run.value(QStringLiteral("x")).toDouble(), run.value(QStringLiteral("b")).toDouble() - line.ascent());
    QRectF ink;
    for (const QGlyphRun &glyphs : layout.glyphRuns()) {
        const QRawFont raw = glyphs.rawFont();
        const QVector<quint32> indexes = glyphs.glyphIndexes();
        const QVector<QPointF> positions = glyphs.positions();
        for (int g = 0; g < indexes.size(); ++g)
            ink |= raw.pathForGlyph(indexes.at(g)).boundingRect().translated(origin + positions.at(g));
    }
    return QRectF(ink.topLeft() * scale, ink.bottomRight() * scale);
}

struct BoxFaults
{
    QStringList cut;     // texts whose box's edge cuts their glyphs
    QStringList covered; // texts a picture drawn later covers
};

// The declared runs against their boxes and the pictures drawn over them.
BoxFaults checkBoxes(const QImage &image)
{
    BoxFaults faults;
    struct Picture
    {
        int layer;
        QRect pixels;
    };
    QVector<Picture> pictures;
    for (const QString &line : image.text(QStringLiteral("Pictures")).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList numbers = line.section(QLatin1Char('\t'), 1, 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = false;
        const int layer = line.section(QLatin1Char('\t'), 0, 0).toInt(&ok);
        if (ok && numbers.size() == 4)
            pictures.append({layer, QRect(numbers.at(0).toInt(), numbers.at(1).toInt(), numbers.at(2).toInt(), numbers.at(3).toInt())});
    }
    const QStringList lines = image.text(QStringLiteral("Texts")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 5)
            continue;
        bool layered = false;
        const int layer = fields.value(5).toInt(&layered);
        QStringList cutRuns;
        QStringList coveredRuns;
        for (const QJsonValue &value : QJsonDocument::fromJson(fields.at(4).toUtf8()).array()) {
            const QJsonObject run = value.toObject();
            const QRectF ink = inkOfRun(run);
            if (ink.isEmpty())
                continue;
            const QString text = run.value(QStringLiteral("t")).toString().trimmed();
            // Antialiasing may reach a pixel past the clip.
            const QRect box = rectOf(run.value(QStringLiteral("k")));
            if (box.isValid() && !QRectF(box.adjusted(-1, -1, 1, 1)).contains(ink))
                cutRuns << text;
            for (const Picture &picture : pictures) {
                const QRectF over = ink & QRectF(picture.pixels);
                if (layered && picture.layer > layer && over.width() > 1 && over.height() > 1) {
                    coveredRuns << text;
                    break;
                }
            }
        }
        if (!cutRuns.isEmpty())
            faults.cut << QStringLiteral("\"%1\"").arg(cutRuns.join(QLatin1Char(' ')));
        if (!coveredRuns.isEmpty())
            faults.covered << QStringLiteral("\"%1\"").arg(coveredRuns.join(QLatin1Char(' ')));
    }
    return faults;
}
} // namespace

namespace {
// The listed labels whose text is wider than the room their widget gives it.
QStringList cutLabels(const QImage &image)
{
    QStringList faults;
    for (const QString &line : image.text(QStringLiteral("Labels")).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QStringList numbers = fields.value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QFont font;
        if (fields.size() < 3 || numbers.size() != 4 || !font.fromString(fields.at(1)))
            continue;
        const QString text = fields.mid(2).join(QLatin1Char('\t'));
        const double needed = QFontMetricsF(font).horizontalAdvance(text);
        const int room = numbers.at(2).toInt();
        if (needed > room + 0.5)
            faults << QStringLiteral("\"%1\" (%2 px wide in %3)").arg(text).arg(std::ceil(needed)).arg(room);
    }
    return faults;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        out << "usage: kyex-pngcheck FOLDER [MINIMUM]\n";
        return 2;
    }
    const QDir folder(args.at(0));
    bool ok = false;
    const int minimum = args.size() > 1 ? args.at(1).toInt(&ok) : 1;
    if (args.size() > 1 && !ok) {
        out << "not a number: " << args.at(1) << '\n';
        return 2;
    }
    const QStringList names = folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    int faults = 0;
    for (const QString &name : names) {
        const QImage image(folder.filePath(name));
        if (image.isNull()) {
            out << "FAULT " << name << ": not a readable picture\n";
            ++faults;
        } else if (isOneColour(image)) {
            out << "FAULT " << name << ": blank (" << image.width() << " x " << image.height() << ", one colour)\n";
            ++faults;
        } else if (const QStringList boxed = boxedTexts(image); !boxed.isEmpty()) {
            out << "FAULT " << name << ": characters drawn as boxes in " << boxed.join(QStringLiteral(", ")) << '\n';
            ++faults;
        } else if (const QStringList faint = unreadableTexts(image); !faint.isEmpty()) {
            out << "FAULT " << name << ": text that does not stand out from what it is drawn on: "
                << faint.join(QStringLiteral(", ")) << '\n';
            ++faults;
        } else if (const QStringList labels = cutLabels(image); !labels.isEmpty()) {
            out << "FAULT " << name << ": label text cut off by its widget: " << labels.join(QStringLiteral(", ")) << '\n';
            ++faults;
        } else if (const BoxFaults boxes = checkBoxes(image); !boxes.cut.isEmpty() || !boxes.covered.isEmpty()) {
            if (!boxes.cut.isEmpty())
                out << "FAULT " << name << ": text cut off by the edge of its box: " << boxes.cut.join(QStringLiteral(", ")) << '\n';
            if (!boxes.covered.isEmpty())
                out << "FAULT " << name << ": text covered by a picture placed over it: "
                    << boxes.covered.join(QStringLiteral(", ")) << '\n';
            ++faults;
        } else if (const PixelFaults drawn = checkDrawnPixels(image);
                   !drawn.misdrawn.isEmpty() || !drawn.hidden.isEmpty() || !drawn.faint.isEmpty()) {
            if (!drawn.misdrawn.isEmpty())
                out << "FAULT " << name << ": text not drawn as its glyphs (a missing-glyph box or another font): "
                    << drawn.misdrawn.join(QStringLiteral(", ")) << '\n';
            if (!drawn.hidden.isEmpty())
                out << "FAULT " << name << ": text not shown as its glyphs (nothing of them drawn, or something drawn over them): "
                    << drawn.hidden.join(QStringLiteral(", ")) << '\n';
            if (!drawn.faint.isEmpty())
                out << "FAULT " << name << ": text that does not stand out from what it is drawn on, as drawn: "
                    << drawn.faint.join(QStringLiteral(", ")) << '\n';
            ++faults;
        } else {
            out << name << ": " << image.width() << " x " << image.height() << '\n';
        }
    }
    if (names.size() < minimum) {
        out << "FAULT " << folder.path() << " holds " << names.size() << " PNG file(s), at least " << minimum << " expected\n";
        ++faults;
    }
    out << names.size() << " picture(s), " << faults << " fault(s)\n";
    return faults == 0 ? 0 : 1;
}
