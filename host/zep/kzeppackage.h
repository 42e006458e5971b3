#pragma once
// The relationships of a word-processing package: which of its parts is the
// document, and which parts hold the document's styles and list numbering.
#include <QByteArray>
#include <QString>

namespace zepreader {
// The relationships part of a part: "_rels/.rels" for the package itself
// (an empty part name), "word/_rels/document.xml.rels" for "word/document.xml".
QString relationshipsPartOf(const QString &part);

// The part that the first relationship of the type names ("officeDocument",
// "styles", "numbering": the last segment of the relationship type, in the
// transitional and the strict namespace), resolved against the folder of the
// source part (empty for the package's own relationships): an archive entry
// name without a leading slash. Empty when the relationships are broken, name
// no such part, name one outside the package or outside this file.
QString relatedPart(const QByteArray &relationshipsXml, const QString &sourcePart, const QString &type);
} // namespace zepreader
