#pragma once
// The bridge's own value object of a page's JSON value, and the conversions
// between JSON and the JSON value interfaces. A page's object arguments reach
// the program as such objects; values the program hands to the bridge are
// read through their interfaces only.
#include "mralite/ijsonvalue.h"

#include <QJsonValue>

#include <atomic>

class KJSV8Value : public IJSONValue
{
public:
    // A new value with one reference (the caller's).
    static KJSV8Value *create(const QJsonValue &value);
    QJsonValue json() const { return m_value; }

    // Answers IUnknown always, the JSON value interfaces for an object only.
    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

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
    bool getBool(const QString &key, bool defaultValue) override;
    int getInt(const QString &key, int defaultValue) override;
    qint64 getInt64(const QString &key, qint64 defaultValue) override;
    double getDouble(const QString &key, double defaultValue) override;
    QString getString(const QString &key, const QString &defaultValue) override;
    HRESULT getObject(const QString &key, IJSONValue **out) override;

private:
    explicit KJSV8Value(const QJsonValue &value) : m_value(value) {}
    ~KJSV8Value() override = default;
    HRESULT put(const QString &key, const QJsonValue &value);

    QJsonValue m_value;
    std::atomic<ULONG> m_refs{1};
};

namespace kjsvalue {
// The JSON of a value object read through its interface (nested objects held
// as VT_UNKNOWN or VT_DISPATCH included, at most 64 levels deep); null for a
// null object.
QJsonValue toJson(IJSONValue *value);
// The JSON of one automation value (texts, numbers, booleans, objects); null
// for the other kinds.
QJsonValue toJson(const VARIANT &value);
// An automation value owning what it holds (an object as a new KJSV8Value).
VARIANT toVariant(const QJsonValue &value);
} // namespace kjsvalue
