/*
 * Implements the host's value object over one QJsonValue and translates between JSON and VARIANT
 * in both directions. Keyed reads treat a value that is not an object as an empty one, while the
 * setters go through put, which refuses it. objectJson and variantJson call each other to walk
 * nested value objects of other implementations; toVariant goes the opposite way and wraps nested
 * objects and arrays in new value objects. A value is reference counted and deletes itself on the
 * last Release.
 */
#include "mralite/kjsv8value.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {
// Ends the recursion for value objects that contain themselves. The outermost object has depth 0,
// so 65 levels are read and an object below them becomes null.
const int kMaxDepth = 64;

QJsonValue variantJson(const VARIANT &v, int depth);

QJsonValue objectJson(IJSONValue *value, int depth)
{
    if (!value || depth > kMaxDepth)
        return QJsonValue();
    // The host's own values hand over their JSON directly. Arrays and plain values depend on this,
    // since the key loop below can only build an object.
    if (auto *own = dynamic_cast<KJSV8Value *>(value))
        return own->json();
    std::vector<QString> keys;
    value->getKeys(keys);
    QJsonObject o;
    for (const QString &key : keys) {
        VARIANT v;
        value->getVariant(key, &v);
        o.insert(key, variantJson(v, depth + 1));
        // Frees the text or reference that getVariant left in v, so it has to come after the
        // conversion.
        VariantClear(&v);
    }
    return o;
}

QJsonValue variantJson(const VARIANT &v, int depth)
{
    switch (v.vt) {
    case VT_BOOL:
        return v.boolVal != 0;
    case VT_I2:
        return v.iVal;
    case VT_I4:
        return v.lVal;
    case VT_I8:
        return qint64(v.llVal);
    case VT_R4:
        return double(v.fltVal);
    case VT_R8:
        return v.dblVal;
    case VT_BSTR:
        return v.bstrVal.isNull() ? QStringLiteral("") : v.bstrVal;
    case VT_LPWSTR:
        return v.pwszVal ? QString::fromUtf16(v.pwszVal) : QString();
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        IUnknown *unknown = v.vt == VT_UNKNOWN ? v.punkVal : static_cast<IUnknown *>(v.pdispVal);
        // Has to come before QueryInterface, which refuses IJSONValue for an own array and would
        // turn it into null.
        if (auto *own = dynamic_cast<KJSV8Value *>(unknown))
            return own->json();
        void *got = nullptr;
        if (!unknown || FAILED(unknown->QueryInterface(mra_iidof<IJSONValue>(), &got)) || !got)
            return QJsonValue();
        auto *value = static_cast<IJSONValue *>(got);
        // The depth is passed unchanged because objectJson already added one for this level.
        const QJsonValue json = objectJson(value, depth);
        value->Release();
        return json;
    }
    // VT_NULL and the types not listed read as JSON null.
    default:
        return QJsonValue();
    }
}
} // namespace

KJSV8Value *KJSV8Value::create(const QJsonValue &value)
{
    return new KJSV8Value(value);
}

HRESULT KJSV8Value::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Arrays and plain values answer to IUnknown only, so asking for IJSONValue also tells whether
    // the value is an object.
    if (riid == mra_iidof<IUnknown>()
        || (m_value.isObject() && (riid == mra_iidof<IJSONValue>() || riid == mra_iidof<IJSONValueBase>()))) {
        *ppv = static_cast<IJSONValue *>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG KJSV8Value::AddRef()
{
    return ++m_refs;
}

ULONG KJSV8Value::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

unsigned int KJSV8Value::count()
{
    return unsigned(m_value.toObject().size());
}

HRESULT KJSV8Value::getEntries(int n, JsonValueItem keys[], JsonValueItem values[])
{
    const QJsonObject o = m_value.toObject();
    int i = 0;
    // Both arrays need room for n items. An object with 3 entries and n = 5 fills indexes 0 to 2,
    // leaves the rest untouched and still answers S_OK, so count() tells how many are filled.
    for (auto it = o.begin(); it != o.end() && i < n; ++it, ++i) {
        keys[i] = JsonValueItem::adopting(VARIANT::fromText(it.key()));
        values[i] = JsonValueItem::adopting(kjsvalue::toVariant(it.value()));
    }
    return S_OK;
}

HRESULT KJSV8Value::clear()
{
    // Makes an object of any value, so put accepts keys afterwards even if this was an array.
    m_value = QJsonObject();
    return S_OK;
}

HRESULT KJSV8Value::getKeys(std::vector<QString> &out)
{
    // Appends to out; keys that it already holds stay.
    for (const QString &key : m_value.toObject().keys())
        out.push_back(key);
    return S_OK;
}

bool KJSV8Value::hasKey(const QString &key)
{
    return m_value.toObject().contains(key);
}

HRESULT KJSV8Value::getVariant(const QString &key, VARIANT *out)
{
    if (!out)
        return E_POINTER;
    // out must be an initialised VARIANT, as its old content is freed first. A missing key leaves
    // it empty and fails, while a key holding null succeeds with VT_NULL.
    VariantClear(out);
    const QJsonObject o = m_value.toObject();
    if (!o.contains(key))
        return E_FAIL;
    *out = kjsvalue::toVariant(o.value(key));
    return S_OK;
}

HRESULT KJSV8Value::put(const QString &key, const QJsonValue &value)
{
    if (!m_value.isObject())
        return E_FAIL;
    // toObject answers a copy, so the changed object has to be stored back.
    QJsonObject o = m_value.toObject();
    o.insert(key, value);
    m_value = o;
    return S_OK;
}

HRESULT KJSV8Value::setVariant(const QString &key, const VARIANT *value)
{
    // A value object in the variant is stored as its JSON of this moment; later changes to it do
    // not show here.
    return value ? put(key, kjsvalue::toJson(*value)) : E_POINTER;
}

HRESULT KJSV8Value::getItem(const QString &key, JsonValueItem *out)
{
    if (!out)
        return E_POINTER;
    out->clear();
    VARIANT v;
    const HRESULT hr = getVariant(key, &v);
    if (SUCCEEDED(hr))
        *out = JsonValueItem::adopting(v);
    return hr;
}

HRESULT KJSV8Value::setItem(const QString &key, const JsonValueItem &value)
{
    return put(key, kjsvalue::toJson(value.value));
}

HRESULT KJSV8Value::setBool(const QString &key, bool value)
{
    return put(key, value);
}

HRESULT KJSV8Value::setInt(const QString &key, int value)
{
    return put(key, value);
}

HRESULT KJSV8Value::setInt64(const QString &key, qint64 value)
{
    return put(key, value);
}

HRESULT KJSV8Value::setDouble(const QString &key, double value)
{
    return put(key, value);
}

HRESULT KJSV8Value::setString(const QString &key, const QString &value)
{
    return put(key, value);
}

HRESULT KJSV8Value::setValue(const QString &key, const JsonValueItem &value)
{
    return setItem(key, value);
}

bool KJSV8Value::getBool(const QString &key, bool defaultValue)
{
    const QJsonValue v = m_value.toObject().value(key);
    // Numbers count as well: 2 gives true and 0 gives false. Text such as "true" gives the
    // default.
    return v.isBool() ? v.toBool() : v.isDouble() ? v.toDouble() != 0 : defaultValue;
}

int KJSV8Value::getInt(const QString &key, int defaultValue)
{
    const QJsonValue v = m_value.toObject().value(key);
    return v.isDouble() ? v.toInt() : defaultValue;
}

qint64 KJSV8Value::getInt64(const QString &key, qint64 defaultValue)
{
    const QJsonValue v = m_value.toObject().value(key);
    return v.isDouble() ? qint64(v.toDouble()) : defaultValue;
}

double KJSV8Value::getDouble(const QString &key, double defaultValue)
{
    return m_value.toObject().value(key).toDouble(defaultValue);
}

QString KJSV8Value::getString(const QString &key, const QString &defaultValue)
{
    return m_value.toObject().value(key).toString(defaultValue);
}

HRESULT KJSV8Value::getObject(const QString &key, IJSONValue **out)
{
    if (!out)
        return E_FAIL;
    *out = nullptr;
    // The caller gets a new value object with a copy of the nested JSON and has to release it;
    // writing to it does not change this one. Arrays fail here but can be read with getVariant.
    const QJsonValue v = m_value.toObject().value(key);
    if (!v.isObject())
        return E_FAIL;
    *out = create(v);
    return S_OK;
}

namespace kjsvalue {
QJsonValue toJson(IJSONValue *value)
{
    return objectJson(value, 0);
}

QJsonValue toJson(const VARIANT &value)
{
    return variantJson(value, 0);
}

VARIANT toVariant(const QJsonValue &value)
{
    VARIANT v;
    switch (value.type()) {
    case QJsonValue::Bool:
        v = VARIANT::fromBool(value.toBool());
        break;
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Picks the smallest fitting type: 3 becomes VT_I4, 3000000000 becomes VT_I8, and 2.5
        // stays a double. The first bound keeps the cast to 32 bits in range. The second is 2 to
        // the power of 53, below which a double holds every whole number exactly; larger numbers
        // and infinity stay doubles.
        if (std::floor(d) == d && std::fabs(d) <= 2147483647.0)
            v = VARIANT::fromI4(int32_t(d));
        else if (std::floor(d) == d && std::fabs(d) < 9007199254740992.0)
            v = VARIANT::fromI8(int64_t(d));
        else
            v = VARIANT::fromDouble(d);
        break;
    }
    case QJsonValue::String:
        v = VARIANT::fromText(value.toString());
        break;
    case QJsonValue::Object:
    case QJsonValue::Array:
        v.vt = VT_UNKNOWN;
        // The reference from create passes to the variant, so VariantClear on it releases the
        // value object.
        v.punkVal = KJSV8Value::create(value);
        break;
    case QJsonValue::Null:
        v.vt = VT_NULL;
        break;
    default:
        break;
    }
    return v;
}
} // namespace kjsvalue
