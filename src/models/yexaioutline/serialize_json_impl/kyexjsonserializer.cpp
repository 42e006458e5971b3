/*
 * Builds one JSON object tree from a sequence of begin, write and end calls, using a stack of
 * containers that are still open. A container joins its parent when it is closed, and closing the
 * outermost one stores the root that toJson renders. The pending key is shared by setKey, the
 * value writers and the begin calls, and a successful placement uses it up. Begin and end calls
 * must therefore be balanced before the result is read.
 */
#include "models/yexaioutline/serialize_json_impl/kyexjsonserializer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace yexaioutline {

namespace {
void reportRefusal(int line, const char *info)
{
    std::fprintf(stderr, "\033[1;31m[ASSERT] File: %s\nLine: %d\nInfo: %s\033[0m\n", __FILE__, line, info);
}

// Any negative length reads up to the terminator; a null text is written as an empty string.
QString fromUtf16(const char16_t *text, int length)
{
    if (!text)
        return QString();
    if (length < 0)
        return QString::fromUtf16(text);
    return QString::fromUtf16(text, length);
}
} // namespace

// A refusal changes nothing: the pending key stays set until another key replaces it. An empty key
// counts as a missing one.
bool KYEXJsonSerializer::canPlace(int kind) const
{
    if (m_stack.isEmpty()) {
        if (kind != KindObject) {
            reportRefusal(21, "顶层只能为object");
            return false;
        }
        return true;
    }
    const QJsonValue &inner = m_stack.last().container;
    if (inner.isArray() && !m_pendingKey.isEmpty()) {
        reportRefusal(30, "数组中不允许有key");
        return false;
    }
    if (inner.isObject() && m_pendingKey.isEmpty()) {
        reportRefusal(35, "object缺少KEY");
        return false;
    }
    return true;
}

// Needs an open container. canPlace guarantees it, as an empty stack admits nothing but an object
// and no value writer passes that kind.
void KYEXJsonSerializer::addToInnermost(const QJsonValue &value)
{
    OpenContainer &inner = m_stack.last();
    if (inner.container.isArray()) {
        QJsonArray array = inner.container.toArray();
        inner.container = QJsonValue(); // drop the shared copy before changing it
        array.append(value);
        inner.container = array;
    } else {
        QJsonObject object = inner.container.toObject();
        inner.container = QJsonValue();
        // A repeated key replaces the earlier member.
        object.insert(m_pendingKey, value);
        inner.container = object;
    }
    m_pendingKey.clear();
}

// A null key keeps what setKey left, so setKey("a") followed by writeInt32(nullptr, 1) gives
// "a":1.
bool KYEXJsonSerializer::writeValue(const char *key, int kind, const QJsonValue &value)
{
    if (key)
        m_pendingKey = QString::fromUtf8(key);
    if (!canPlace(kind))
        return false;
    addToInnermost(value);
    return true;
}

bool KYEXJsonSerializer::beginContainer(int kind)
{
    if (!canPlace(kind))
        return false;
    OpenContainer entry;
    entry.key = m_pendingKey;
    entry.container = kind == KindArray ? QJsonValue(QJsonArray()) : QJsonValue(QJsonObject());
    m_stack.append(entry);
    // The key now waits in the stack entry; left pending, it would make an array refuse its first
    // element.
    m_pendingKey.clear();
    return true;
}

// Pops whatever is innermost, whether endArray or endObject was called; a surplus end is ignored.
void KYEXJsonSerializer::closeContainer()
{
    if (m_stack.isEmpty())
        return;
    const OpenContainer closed = m_stack.takeLast();
    if (m_stack.isEmpty()) {
        // canPlace admits only an object at the top, so toObject loses nothing. A second top-level
        // object replaces the first.
        m_root = closed.container.toObject();
        return;
    }
    OpenContainer &outer = m_stack.last();
    if (outer.container.isArray()) {
        QJsonArray array = outer.container.toArray();
        outer.container = QJsonValue();
        array.append(closed.container);
        outer.container = array;
    } else {
        QJsonObject object = outer.container.toObject();
        outer.container = QJsonValue();
        // Uses the key saved at begin, since the members have used m_pendingKey meanwhile.
        object.insert(closed.key, closed.container);
        outer.container = object;
    }
}

bool KYEXJsonSerializer::beginArray()
{
    return beginContainer(KindArray);
}

void KYEXJsonSerializer::endArray()
{
    closeContainer();
}

bool KYEXJsonSerializer::beginObject()
{
    return beginContainer(KindObject);
}

void KYEXJsonSerializer::endObject()
{
    closeContainer();
}

bool KYEXJsonSerializer::writeString(const char *key, const char16_t *text, int length)
{
    return writeValue(key, KindString, QJsonValue(fromUtf16(text, length)));
}

bool KYEXJsonSerializer::writeInt32(const char *key, int32_t value)
{
    return writeValue(key, KindNumber, QJsonValue(int(value)));
}

bool KYEXJsonSerializer::writeInt16(const char *key, int16_t value)
{
    return writeValue(key, KindNumber, QJsonValue(int(value)));
}

bool KYEXJsonSerializer::writeInt8(const char *key, int8_t value)
{
    return writeValue(key, KindNumber, QJsonValue(int(value)));
}

bool KYEXJsonSerializer::writeUInt32(const char *key, uint32_t value)
{
    // Goes through double because int ends at 2147483647, while 4294967295 is exact in a double.
    return writeValue(key, KindNumber, QJsonValue(double(value)));
}

bool KYEXJsonSerializer::writeUInt16(const char *key, uint16_t value)
{
    return writeValue(key, KindNumber, QJsonValue(int(value)));
}

bool KYEXJsonSerializer::writeUInt8(const char *key, uint8_t value)
{
    return writeValue(key, KindNumber, QJsonValue(int(value)));
}

bool KYEXJsonSerializer::writeFloat(const char *key, float value)
{
    // Widening shows the float's real value: 0.1f is written as 0.10000000149011612.
    return writeValue(key, KindNumber, QJsonValue(double(value)));
}

bool KYEXJsonSerializer::writeDouble(const char *key, double value)
{
    return writeValue(key, KindNumber, QJsonValue(value));
}

bool KYEXJsonSerializer::writeBool(const char *key, bool value)
{
    return writeValue(key, KindBool, QJsonValue(value));
}

bool KYEXJsonSerializer::setKey(const char *key)
{
    m_pendingKey = key ? QString::fromUtf8(key) : QString();
    return true;
}

QString KYEXJsonSerializer::addPicture(QString &name, const char16_t *hash, IKBlipAtom *atom)
{
    name.clear();
    if (!atom)
        return name;
    for (const PictureEntry &entry : qAsConst(m_pictures)) {
        if (entry.atom == atom) {
            name = entry.id;
            return name;
        }
    }
    // The hash of the first meeting is kept. With two entries stored, a new atom becomes "pic3".
    PictureEntry entry;
    entry.atom = atom;
    entry.hash = fromUtf16(hash, -1);
    entry.id = QStringLiteral("pic%1").arg(m_pictures.size() + 1);
    m_pictures.append(entry);
    name = entry.id;
    return name;
}

// Lists the pictures known at this moment, so call it after the last addPicture and inside an open
// container.
bool KYEXJsonSerializer::writePictures(const char *key)
{
    if (!setKey(key) || !beginArray())
        return false;
    for (const PictureEntry &entry : qAsConst(m_pictures)) {
        beginObject();
        writeString("id", reinterpret_cast<const char16_t *>(entry.id.utf16()), entry.id.size());
        writeString("hash", reinterpret_cast<const char16_t *>(entry.hash.utf16()), entry.hash.size());
        endObject();
    }
    endArray();
    return true;
}

// Gives an empty object until the outermost container has been closed.
QByteArray KYEXJsonSerializer::toJson(bool indented) const
{
    return QJsonDocument(m_root).toJson(indented ? QJsonDocument::Indented : QJsonDocument::Compact);
}

} // namespace yexaioutline
