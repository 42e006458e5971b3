#pragma once
// A JSON object for the script bridge that keeps its keys in insertion order,
// each with a host VARIANT value. Reference counted: it starts with one
// reference and deletes itself when the last one is released (the host
// releases a value handed to KJSApiUtil::setRetVal).
#include "mralite/kjscore.h"
#include "mra/mravariant.h"

#include <QList>
#include <QPair>
#include <QString>

class KJSONValue : public IJSONValue
{
public:
    KJSONValue() = default;
    KJSONValue(const KJSONValue &) = delete;
    KJSONValue &operator=(const KJSONValue &) = delete;

    // Replaces the value of an existing key; a new key goes to the end.
    void set(const QString &key, const VARIANT &value);
    QStringList keys() const;
    VARIANT value(const QString &key) const;

    QJsonValue toQJsonValue() const override;
    bool isObject() const override { return true; }
    unsigned long AddRef() override;
    unsigned long Release() override;

private:
    ~KJSONValue() override = default;

    QList<QPair<QString, VARIANT>> m_members;
    unsigned long m_refs = 1;
};
