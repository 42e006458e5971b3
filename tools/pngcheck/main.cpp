// kyex-pngcheck FOLDER [MINIMUM]
//
// Passes when FOLDER holds at least MINIMUM (default 1) PNG files and every
// one of them reads as a picture that is not blank (not all one colour).
// A picture that lists the texts drawn on it (the PNG text "Texts", one
// "<font family>\t<text>" line each, as the slide renderer writes it) also
// needs a glyph for every character: each text is laid out again in its font
// with the same fallback fonts, and a character drawn with the font's
// missing-glyph box (glyph 0) is a fault.
// Prints one line per picture and a line per fault.
#include <QDir>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>
#include <QTextStream>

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

// The characters of the picture's drawn texts that only have the missing-glyph box.
QStringList boxedTexts(const QImage &image)
{
    QStringList faults;
    const QStringList lines = image.text(QStringLiteral("Texts")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QString family = line.section(QLatin1Char('\t'), 0, 0);
        const QString text = line.section(QLatin1Char('\t'), 1);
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
