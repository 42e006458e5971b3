#pragma once
// The program's JSON value object for the script bridge: named automation
// values, created with one reference by createJSONValue and deleted with the
// last Release. A key keeps its place from the first time it is set (only
// clear removes keys); keys are listed in ascending order.
#include "mralite/ijsonvalue.h"
#include "mralite/kjcextendjsobj.h"

#include <map>
#include <vector>

class KJSONValue : public KJCUnknownWarp<IJSONValue>
{
public:
    KJSONValue() = default;
    KJSONValue(const KJSONValue &) = delete;
    KJSONValue &operator=(const KJSONValue &) = delete;

    // IUnknown, IJSONValue and IJSONValueBase.
    HRESULT QueryInterface(REFIID riid, void **ppv) override;

    unsigned int count() override;
    HRESULT getEntries(int n, JsonValueItem keys[], JsonValueItem values[]) override;
    HRESULT clear() override;
    HRESULT getKeys(std::vector<QString> &out) override;
    bool hasKey(const QString &key) override;
    HRESULT getVariant(const QString &key, VARIANT *out) override;
    HRESULT setVariant(const QString &key, const VARIANT *value) override;
    HRESULT getItem(const QString &key, JsonValueItem *out) override;
    HRESULT setItem(const QString &key, const JsonValueItem &value) override;
    HRESULT setBool(const QString &key, bool value) override;
    HRESULT setInt(const QString &key, int value) override;
    HRESULT setInt64(const QString &key, qint64 value) override;
    HRESULT setDouble(const QString &key, double value) override;
    HRESULT setString(const QString &key, const QString &value) override;
    HRESULT setValue(const QString &key, const JsonValueItem &value) override;
    // The typed reads give the default for an absent, empty or null value and
    // convert other kinds as the automation runtime does; a failed conversion
    // gives 0 (false for getBool, an empty text for getString).
    bool getBool(const QString &key, bool defaultValue) override;
    int getInt(const QString &key, int defaultValue) override;
    qint64 getInt64(const QString &key, qint64 defaultValue) override;
    double getDouble(const QString &key, double defaultValue) override;
    QString getString(const QString &key, const QString &defaultValue) override;
    HRESULT getObject(const QString &key, IJSONValue **out) override;

private:
    ~KJSONValue() override = default;
    const JsonValueItem *find(const QString &key) const;
    // The stored value converted to vt; false when absent, empty, null or
    // not convertible (*converted says which).
    bool readAs(const QString &key, VARTYPE vt, VARIANT *out, bool *present);

    std::map<QString, int> m_index;     // key -> position of its value in m_items
    std::vector<JsonValueItem> m_items; // per key: the key as a text, then its value
};

// A new empty object with one reference in *out; nothing when out is null.
void createJSONValue(IJSONValue **out);
