/*
 * Converts between the JSON entries of the editor and its objects, one entry at a time when
 * reading and the whole document when writing. Reading picks the object class by the "type" string
 * and checks the members before a choice or label object is created, so a rejected entry leaves
 * nothing to free. Writing walks the document positions once, letting objects describe themselves
 * and gathering the text between them into labels.
 */
#include "editor/ktextobjectjson.h"

#include "editor/choice/kchoiceobject.h"
#include "editor/ktextobjectlist.h"
#include "editor/objects/klabelobject.h"
#include "editor/objects/klineeditobject.h"

#include <QTextDocument>

namespace {
// A missing member and one that is not a string both give a null string, so callers need only test
// for emptiness.
QString stringMember(const QJsonObject &json, const QString &key, bool dropLineFeeds)
{
    const QJsonValue value = json.value(key);
    if (!value.isString())
        return QString();
    QString text = value.toString();
    if (dropLineFeeds)
        text.remove(QLatin1Char('\n'));
    return text;
}

// Needs a "selectedText" string, which may be empty, and at least one usable item. Entries that
// are not objects or have no "item" text are passed over: of "a", {"item": ""} and {"item": "Red"}
// only Red remains.
template <typename Choice>
KTextObject *readChoice(const QJsonObject &json)
{
    const QJsonValue selected = json.value(QStringLiteral("selectedText"));
    if (!selected.isString())
        return nullptr;
    const QString placeholder = stringMember(json, QStringLiteral("placeholder"), true);
    const QJsonValue itemsValue = json.value(QStringLiteral("items"));
    if (!itemsValue.isArray() || itemsValue.toArray().isEmpty())
        return nullptr;
    QVector<KChoiceItem> items;
    for (const QJsonValue &entry : itemsValue.toArray()) {
        if (!entry.isObject())
            continue;
        const QString text = stringMember(entry.toObject(), QStringLiteral("item"), true);
        if (!text.isEmpty())
            items.append(KChoiceItem{text, 0});
    }
    if (items.isEmpty())
        return nullptr;
    auto *choice = new Choice(items, selected.toString());
    if (!placeholder.isEmpty())
        choice->setPlaceholder(placeholder);
    return choice;
}
} // namespace

namespace ktextobjectjson {

Entry readEntry(const QJsonObject &json, const std::function<QString()> &textProvider)
{
    Entry entry;
    const QJsonValue extraValue = json.value(QStringLiteral("extra"));
    const QJsonObject extra = extraValue.isObject() ? extraValue.toObject() : QJsonObject();
    const QString type = stringMember(json, QStringLiteral("type"), true);
    KTextObject *object = nullptr;
    if (type == QLatin1String("label")) {
        // A label counts as read even when its text is empty. It returns before setExtra, so an
        // "extra" member on it is not kept.
        entry.isLabel = true;
        entry.text = stringMember(json, QStringLiteral("text"), false);
        return entry;
    } else if (type == QLatin1String("text")) {
        auto *edit = new KLineEditObject(stringMember(json, QStringLiteral("placeholder"), true));
        edit->setText(stringMember(json, QStringLiteral("text"), true));
        object = edit;
    } else if (type == QLatin1String("select")) {
        object = readChoice<KEditableSingleChoiceObject>(json);
    } else if (type == QLatin1String("select_checkbox")) {
        object = readChoice<KEditableMultipleChoiceObject>(json);
    } else if (type == QLatin1String("dynamic_selection")) {
        const QString text = stringMember(json, QStringLiteral("text"), true);
        if (!text.isEmpty()) {
            auto *label = new KLabelObject(text);
            label->setTextProvider(textProvider);
            object = label;
        }
    }
    if (object)
        object->setExtra(extra);
    entry.object = object;
    return entry;
}

// For a leading mark, "Hi ", an object at 4 of length 7 and the paragraph end at 11, the result is
// a label "Hi " and the object's entry.
QJsonArray writeArray(const QTextDocument *doc, const KTextObjectList &objects)
{
    QJsonArray array;
    const int count = doc->characterCount();
    int pos = 0;
    while (pos < count) {
        if (KTextObject *object = objects.objectAt(pos)) {
            QJsonObject json;
            if (object->toJson(json))
                array.append(json);
            // The position moves past the object even if toJson declined, so its inner text never
            // ends up in a label.
            pos += KTextObjectList::objectLength(object);
            continue;
        }
        QString run;
        for (; pos < count && !objects.objectAt(pos); ++pos) {
            const QChar c = doc->characterAt(pos);
            if (pos == 0 && c == QChar::ObjectReplacementCharacter)
                continue;
            if (pos == count - 1 && c == QChar::ParagraphSeparator)
                continue;
            run.append(c);
        }
        if (!run.isEmpty())
            array.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("label")}, {QStringLiteral("text"), run}});
    }
    return array;
}

} // namespace ktextobjectjson
