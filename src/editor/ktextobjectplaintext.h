#pragma once
// The plain text of a text-object editor's characters: paragraph and line
// ends become line feeds, no-break spaces spaces; an object gives its text
// without its markers and icon, a label object the text its provider gives
// (when the whole object lies in the characters).
#include <QString>

class KTextObjectList;

namespace ktextobjectplaintext {

// The plain text of raw document characters standing at start, start + 1, ...
QString plainTextOf(const QString &raw, int start, const KTextObjectList &objects);

} // namespace ktextobjectplaintext
