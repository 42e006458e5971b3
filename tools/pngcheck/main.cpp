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
// Prints one line per picture and a line per fault.
#include <QDir>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {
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
        // The renderer's fallback for characters its font lacks.
        if (!QFont::substitutes(family).contains(QStringLiteral("Noto Sans CJK SC")))
            QFont::insertSubstitution(family, QStringLiteral("Noto Sans CJK SC"));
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
