/*
 * Turns raw document characters into plain text in one pass, using each object replacement
 * character's document position to find the object it belongs to. Other characters are copied or
 * mapped one for one.
 */
#include "editor/ktextobjectplaintext.h"

#include "editor/ktextobjectlist.h"
#include "editor/objects/klabelobject.h"

namespace ktextobjectplaintext {

QString plainTextOf(const QString &raw, int start, const KTextObjectList &objects)
{
    QString out;
    out.reserve(raw.size());
    for (int i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        const int pos = start + i;
        switch (c.unicode()) {
        case 0xFDD0:
        case 0xFDD1:
        case 0x2028:
        case 0x2029:
            out.append(QLatin1Char('\n'));
            continue;
        case 0x00A0:
            out.append(QLatin1Char(' '));
            continue;
        case 0xFFFC:
            break;
        default:
            out.append(c);
            continue;
        }
        KTextObject *object = objects.objectAt(pos);
        if (!object) {
            out.append(c);
            continue;
        }
        const int length = KTextObjectList::objectLength(object);
        if (auto *label = qobject_cast<KLabelObject *>(object)) {
            // A label is exchanged as a whole from its start marker; one cut off by the end of raw
            // falls through and gives its shown characters.
            if (pos == object->position() && length <= raw.size() - i) {
                out.append(label->providedText());
                // The loop adds the last step: a length of 7 skips 6 here.
                i += length - 1;
                continue;
            }
        }
        const int end = KTextObjectList::objectEnd(object) - 1;
        const bool icon = object->hasIcon() && pos == end - 1;
        // Drops the markers and the icon, which stands just before the end marker; a replacement
        // character within the text stays.
        if (pos == object->position() || pos == end || icon)
            continue;
        out.append(c);
    }
    return out;
}

} // namespace ktextobjectplaintext
