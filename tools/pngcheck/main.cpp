// kyex-pngcheck FOLDER [MINIMUM]
//
// Passes when FOLDER holds at least MINIMUM (default 1) PNG files and every
// one of them reads as a picture that is not blank (not all one colour).
// Prints one line per picture and a line per fault.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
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
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
