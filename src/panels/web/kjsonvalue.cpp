#include "panels/web/kjsonvalue.h"

HRESULT KJSONValue::QueryInterface(REFIID riid, void **ppv)
{
    if (ppv && riid == mra_iidof<IJSONValueBase>()) {
        *ppv = static_cast<IJSONValueBase *>(this);
        AddRef();
        return S_OK;
    }
    return KJCUnknownWarp<IJSONValue>::QueryInterface(riid, ppv);
}

unsigned int KJSONValue::count()
{
    return unsigned(m_index.size());
}

HRESULT KJSONValue::getEntries(int n, JsonValueItem keys[], JsonValueItem values[])
{
    int i = 0;
    for (auto it = m_index.begin(); it != m_index.end() && i < n; ++it, ++i) {
        keys[i] = m_items[size_t(it->second - 1)];
        values[i] = m_items[size_t(it->second)];
    }
    return S_OK;
}

HRESULT KJSONValue::clear()
{
    m_index.clear();
    m_items.clear();
    return S_OK;
}

HRESULT KJSONValue::getKeys(std::vector<QString> &out)
{
    for (const auto &entry : m_index)
        out.push_back(entry.first);
    return S_OK;
}

bool KJSONValue::hasKey(const QString &key)
{
    return m_index.count(key) != 0;
}

const JsonValueItem *KJSONValue::find(const QString &key) const
{
    const auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &m_items[size_t(it->second)];
}

HRESULT KJSONValue::getVariant(const QString &key, VARIANT *out)
{
    if (!out)
        return E_POINTER;
    VariantClear(out);
    const JsonValueItem *item = find(key);
    if (!item)
        return E_FAIL;
    return VariantCopy(out, &item->value);
}

HRESULT KJSONValue::setVariant(const QString &key, const VARIANT *value)
{
    if (!value)
        return E_POINTER;
    return setItem(key, JsonValueItem::fromVariant(*value));
}

HRESULT KJSONValue::getItem(const QString &key, JsonValueItem *out)
{
    if (!out)
        return E_POINTER;
    const JsonValueItem *item = find(key);
    if (!item) {
        out->clear();
        return E_FAIL;
    }
    *out = *item;
    return S_OK;
}

HRESULT KJSONValue::setItem(const QString &key, const JsonValueItem &value)
{
    const auto it = m_index.find(key);
    if (it != m_index.end()) {
        m_items[size_t(it->second)] = value;
        return S_OK;
    }
    m_index.emplace(key, int(m_items.size()) + 1);
    m_items.push_back(JsonValueItem::fromVariant(VARIANT::fromText(key)));
    m_items.push_back(value);
    return S_OK;
}

HRESULT KJSONValue::setBool(const QString &key, bool value)
{
    return setItem(key, JsonValueItem::adopting(VARIANT::fromBool(value)));
}

HRESULT KJSONValue::setInt(const QString &key, int value)
{
    return setItem(key, JsonValueItem::adopting(VARIANT::fromI4(value)));
}

HRESULT KJSONValue::setInt64(const QString &key, qint64 value)
{
    return setItem(key, JsonValueItem::adopting(VARIANT::fromI8(value)));
}

HRESULT KJSONValue::setDouble(const QString &key, double value)
{
    return setItem(key, JsonValueItem::adopting(VARIANT::fromDouble(value)));
}

HRESULT KJSONValue::setString(const QString &key, const QString &value)
{
    VARIANT v;
    v.vt = VT_BSTR;
    if (!value.isNull()) {
        v.bstrVal = SysAllocStringLen(reinterpret_cast<const char16_t *>(value.utf16()), uint32_t(value.size()));
        if (v.bstrVal.isNull()) {
            v = VARIANT();
            v.vt = VT_ERROR;
            v.scode = E_OUTOFMEMORY;
        }
    }
    return setItem(key, JsonValueItem::adopting(v));
}

HRESULT KJSONValue::setValue(const QString &key, const JsonValueItem &value)
{
    return setItem(key, value);
}

bool KJSONValue::readAs(const QString &key, VARTYPE vt, VARIANT *out, bool *present)
{
    const JsonValueItem *item = find(key);
    *present = item && item->value.vt != VT_EMPTY && item->value.vt != VT_NULL;
    if (!*present)
        return false;
    return SUCCEEDED(VariantChangeType(out, &item->value, 0, vt));
}

bool KJSONValue::getBool(const QString &key, bool defaultValue)
{
    VARIANT v;
    bool present = false;
    const bool ok = readAs(key, VT_BOOL, &v, &present);
    if (!present)
        return defaultValue;
    return ok && v.boolVal != 0;
}

int KJSONValue::getInt(const QString &key, int defaultValue)
{
    VARIANT v;
    bool present = false;
    const bool ok = readAs(key, VT_I4, &v, &present);
    return !present ? defaultValue : ok ? v.lVal : 0;
}

qint64 KJSONValue::getInt64(const QString &key, qint64 defaultValue)
{
    VARIANT v;
    bool present = false;
    const bool ok = readAs(key, VT_I8, &v, &present);
    return !present ? defaultValue : ok ? v.llVal : 0;
}

double KJSONValue::getDouble(const QString &key, double defaultValue)
{
    VARIANT v;
    bool present = false;
    const bool ok = readAs(key, VT_R8, &v, &present);
    return !present ? defaultValue : ok ? v.dblVal : 0.0;
}

QString KJSONValue::getString(const QString &key, const QString &defaultValue)
{
    const JsonValueItem *item = find(key);
    if (!item || item->value.vt == VT_EMPTY || item->value.vt == VT_NULL)
        return defaultValue;
    const VARIANT &stored = item->value;
    if (stored.vt == VT_BSTR)
        return stored.bstrVal.isNull() ? QString(QLatin1String("")) : stored.bstrVal;
    if (stored.vt == VT_LPWSTR)
        return stored.pwszVal ? QString::fromUtf16(stored.pwszVal) : QString(QLatin1String(""));
    if (stored.vt & VT_ARRAY)
        return QString(QLatin1String(""));
    VARIANT text;
    if (FAILED(VariantChangeType(&text, &stored, 0, VT_BSTR)))
        return QString(QLatin1String(""));
    const QString out = text.bstrVal;
    VariantClear(&text);
    return out;
}

HRESULT KJSONValue::getObject(const QString &key, IJSONValue **out)
{
    if (!out)
        return E_FAIL;
    *out = nullptr;
    const JsonValueItem *item = find(key);
    if (!item || item->value.vt == VT_EMPTY || item->value.vt == VT_NULL)
        return E_FAIL;
    VARIANT object;
    if (item->value.vt == VT_UNKNOWN || item->value.vt == VT_DISPATCH) {
        if (FAILED(VariantCopy(&object, &item->value)))
            return E_FAIL;
    } else if (FAILED(VariantChangeType(&object, &item->value, 0, VT_UNKNOWN))) {
        return E_FAIL;
    }
    IUnknown *unknown = object.vt == VT_UNKNOWN ? object.punkVal : static_cast<IUnknown *>(object.pdispVal);
    void *got = nullptr;
    const HRESULT hr = unknown ? unknown->QueryInterface(mra_iidof<IJSONValue>(), &got) : E_NOINTERFACE;
    VariantClear(&object);
    if (FAILED(hr) || !got)
        return E_FAIL;
    *out = static_cast<IJSONValue *>(got);
    return S_OK;
}

void createJSONValue(IJSONValue **out)
{
    if (out)
        *out = new KJSONValue;
}
