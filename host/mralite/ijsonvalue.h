#pragma once
// The script bridge's JSON value interfaces: an object of named automation
// values that crosses between the host's bridge and the program. The host
// offers its page values through them, and the program hands its own
// objects (which it implements) to KJSApiUtil.
#include "mra/mravariant.h"

#include <QString>

#include <memory>
#include <vector>

// One stored value: a VARIANT and shared ownership of what it holds (its
// text or interface), so that copies of an item share it and it is freed once.
struct JsonValueItem
{
    VARIANT value;

    JsonValueItem() = default;
    // An independent copy of v (the text duplicated, a reference added to an
    // interface); a copy that cannot be made gives VT_ERROR with its code.
    static JsonValueItem fromVariant(const VARIANT &v)
    {
        VARIANT copy;
        const HRESULT hr = VariantCopy(&copy, &v);
        if (FAILED(hr)) {
            JsonValueItem failed;
            failed.value.vt = VT_ERROR;
            failed.value.scode = hr;
            return failed;
        }
        return adopting(copy);
    }
    // Takes over v (no copy): the item becomes the owner of its text or interface.
    static JsonValueItem adopting(const VARIANT &v)
    {
        JsonValueItem item;
        item.value = v;
        if (v.vt == VT_BSTR || v.vt == VT_UNKNOWN || v.vt == VT_DISPATCH) {
            item.m_owner.reset(new VARIANT(v), [](VARIANT *owned) {
                VariantClear(owned);
                delete owned;
            });
        }
        return item;
    }
    void clear()
    {
        m_owner.reset();
        value = VARIANT();
    }

private:
    std::shared_ptr<VARIANT> m_owner;
};

// The untyped store: keys, entries and values.
struct IJSONValueBase : public IUnknown
{
    virtual unsigned int count() = 0;
    // The first n entries in ascending key order (fewer when there are fewer keys).
    virtual HRESULT getEntries(int n, JsonValueItem keys[], JsonValueItem values[]) = 0;
    virtual HRESULT clear() = 0;
    // Appends every key in ascending key order.
    virtual HRESULT getKeys(std::vector<QString> &out) = 0;
    virtual bool hasKey(const QString &key) = 0;
    virtual HRESULT getVariant(const QString &key, VARIANT *out) = 0;
    virtual HRESULT setVariant(const QString &key, const VARIANT *value) = 0;
    virtual HRESULT getItem(const QString &key, JsonValueItem *out) = 0;
    virtual HRESULT setItem(const QString &key, const JsonValueItem &value) = 0;
};
MRA_DECLARE_IID(IJSONValueBase, "{75C124DE-6967-11EE-B1AE-AF8368917F33}")

// The typed setters and readers.
struct IJSONValue : public IJSONValueBase
{
    virtual HRESULT setBool(const QString &key, bool value) = 0;
    virtual HRESULT setInt(const QString &key, int value) = 0;
    virtual HRESULT setInt64(const QString &key, qint64 value) = 0;
    virtual HRESULT setDouble(const QString &key, double value) = 0;
    virtual HRESULT setString(const QString &key, const QString &value) = 0;
    virtual HRESULT setValue(const QString &key, const JsonValueItem &value) = 0;
    virtual bool getBool(const QString &key, bool defaultValue) = 0;
    virtual int getInt(const QString &key, int defaultValue) = 0;
    virtual qint64 getInt64(const QString &key, qint64 defaultValue) = 0;
    virtual double getDouble(const QString &key, double defaultValue) = 0;
    virtual QString getString(const QString &key, const QString &defaultValue) = 0;
    virtual HRESULT getObject(const QString &key, IJSONValue **out) = 0;
};
MRA_DECLARE_IID(IJSONValue, "{4770436A-5E29-4909-8F38-D8DB0BBB950E}")
