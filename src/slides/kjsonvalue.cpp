/*
 * Keeps the members as a list of pairs searched from the front, so insertion order survives, each
 * key occurs once and a lookup takes time in proportion to the member count. The conversion goes
 * through QJsonObject, which sorts by key, so the order shows only in keys().
 */
#include "slides/kjsonvalue.h"

#include <QJsonObject>

void KJSONValue::set(const QString &key, const VARIANT &value)
{
    for (auto &member : m_members) {
        if (member.first == key) {
            member.second = value;
            return;
        }
    }
    // Reached only when no member has the key. Setting a, b and then a again leaves the order a,
    // b.
    m_members.append({key, value});
}

QStringList KJSONValue::keys() const
{
    QStringList out;
    for (const auto &member : m_members)
        out << member.first;
    return out;
}

VARIANT KJSONValue::value(const QString &key) const
{
    for (const auto &member : m_members) {
        if (member.first == key)
            return member.second;
    }
    // An unknown key is not an error; a caller that must tell it from a stored empty value checks
    // keys().
    return VARIANT();
}

QJsonValue KJSONValue::toQJsonValue() const
{
    QJsonObject o;
    for (const auto &member : m_members) {
        const VARIANT &v = member.second;
        switch (v.vt) {
        case VT_BOOL:
            o.insert(member.first, v.boolVal != 0);
            break;
        case VT_I4:
            o.insert(member.first, v.lVal);
            break;
        case VT_I8:
            // JSON numbers are doubles here, which hold whole numbers exactly up to 2^53.
            o.insert(member.first, double(v.llVal));
            break;
        case VT_BSTR:
            o.insert(member.first, QString(v.bstrVal));
            break;
        default:
            // Other types stay in the object as null, so no key is lost.
            o.insert(member.first, QJsonValue());
            break;
        }
    }
    return o;
}

unsigned long KJSONValue::AddRef()
{
    return ++m_refs;
}

unsigned long KJSONValue::Release()
{
    // The count is copied first because m_refs is gone after the delete.
    const unsigned long left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}
