/*
 * Turns a part's name into that of its relationships part, and a relationship's target into an
 * archive entry name. A caller reads the entry named by the first and passes its bytes to
 * relatedPart with the same source part, because relative targets count from that part's folder.
 * Nothing here opens the archive or keeps state between calls.
 */
#include "kzeppackage.h"

#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

namespace zepreader {
namespace {
const QLatin1String kRelationshipsNs("http://schemas.openxmlformats.org/package/2006/relationships");
// Both type prefixes end in a slash, so appending "styles" gives the full type to compare with.
const QLatin1String kTransitionalTypes("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QLatin1String kStrictTypes("http://purl.oclc.org/ooxml/officeDocument/relationships/");

QString folderOf(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// The target as an entry name: relative to the folder unless it begins at the
// package's root; empty when it climbs out of the package or is no part.
QString resolved(const QString &folder, const QString &target)
{
    // Decoding comes before the checks and the split, so "%2E%2E" or "%5C" is judged as the ".."
    // or backslash it encodes.
    const QString path = QUrl::fromPercentEncoding(target.toUtf8());
    if (path.isEmpty() || path.contains(QLatin1Char('\\')) || path.contains(QLatin1Char('?')) || path.contains(QLatin1Char('#')))
        return {};
    QStringList segments;
    if (!path.startsWith(QLatin1Char('/')) && !folder.isEmpty())
        segments = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            // From the folder "word", "../a.xml" gives "a.xml", but "../../a.xml" has no segment
            // left to drop and gives an empty name.
            if (segments.isEmpty())
                return {};
            segments.removeLast();
            continue;
        }
        segments << segment;
    }
    if (segments.isEmpty() || path.endsWith(QLatin1Char('/')))
        return {};
    return segments.join(QLatin1Char('/'));
}
} // namespace

QString relationshipsPartOf(const QString &part)
{
    if (part.isEmpty())
        return QStringLiteral("_rels/.rels");
    const QString folder = folderOf(part);
    // For "word/document.xml" the folder has 4 characters, so the name starts at 5, past the
    // slash.
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + name + QStringLiteral(".rels");
}

QString relatedPart(const QByteArray &relationshipsXml, const QString &sourcePart, const QString &type)
{
    QXmlStreamReader reader(relationshipsXml);
    QString found;
    // A target that resolves to nothing leaves found empty, so a later relationship of the same
    // type can still match.
    while (!reader.atEnd() && found.isEmpty()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.namespaceUri() != kRelationshipsNs || reader.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringRef kind = attributes.value(QLatin1String("Type"));
        if (kind != kTransitionalTypes + type && kind != kStrictTypes + type)
            continue;
        // A part of another file or of the web is no part of this package.
        if (attributes.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        const QString target = attributes.value(QLatin1String("Target")).toString();
        if (target.contains(QLatin1String("://")) || target.startsWith(QLatin1String("//")))
            continue;
        found = resolved(folderOf(sourcePart), target);
    }
    return reader.hasError() ? QString() : found;
}
} // namespace zepreader
