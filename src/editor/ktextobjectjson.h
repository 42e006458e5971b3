#pragma once
// The JSON array of a text-object editor: each entry is a "label" (plain
// text), a "text" field, a "select" or "select_checkbox" choice or a
// "dynamic_selection" label object, with an optional "extra" object kept on
// the object. Entries that describe nothing usable are skipped.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

class KTextObject;
class KTextObjectList;
class QTextDocument;

namespace ktextobjectjson {

// One entry read: the text of a label (object null), else a new object the
// caller owns; neither for an entry that is skipped.
struct Entry
{
    bool isLabel = false;
    QString text;
    KTextObject *object = nullptr;
};

// textProvider gives a "dynamic_selection" object its text.
Entry readEntry(const QJsonObject &json, const std::function<QString()> &textProvider);

// The array of the document: each object through its own JSON, the text
// between objects as labels (without the document's leading object mark
// and final paragraph end).
QJsonArray writeArray(const QTextDocument *document, const KTextObjectList &objects);

} // namespace ktextobjectjson
