#pragma once
// The host's read-only string list and string map interfaces, the host's
// implementation of them over an ordered list of (name, value) pairs, and
// the IUnknown of an object that is not reference counted.
#include "mra/kfakeunknown.h"
#include "mra/mratypes.h"

#include <QList>
#include <QPair>
#include <QString>

#define MRA_E_INDEX_OUT_OF_RANGE ((HRESULT)0xFFF10001L)

struct IROStrings : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT reserved() = 0;
    virtual int reservedIndex() = 0;
    // Every pair as name "=" value, each followed by "\r\n".
    virtual HRESULT getText(BSTR *text) = 0;
    virtual HRESULT getName(int index, BSTR *name) = 0;
    virtual HRESULT getValue(int index, BSTR *value) = 0;
};

struct IROStringsMap : IROStrings
{
    // The value of the first pair of that name; E_FAIL when there is none.
    virtual HRESULT getValueOf(const BSTR &name, BSTR *value) = 0;
    // The index of the first pair of that name; -1 when there is none.
    virtual int indexOf(const BSTR &name) = 0;
};
MRA_DECLARE_IID(IROStringsMap, "{CFFAB09E-5D17-4ECE-B041-F82FC526B4D9}")

// IROStringsMap over the pairs; names may repeat, the first one wins.
class KROStringsMapImpl : public IROStringsMap
{
public:
    HRESULT getCount(int *count) override
    {
        if (!count)
            return E_POINTER;
        *count = m_pairs.size();
        return S_OK;
    }
    HRESULT reserved() override { return E_NOTIMPL; }
    int reservedIndex() override { return -1; }
    HRESULT getText(BSTR *text) override
    {
        if (!text)
            return E_POINTER;
        text->clear();
        for (const auto &pair : m_pairs)
            *text += pair.first + QLatin1Char('=') + pair.second + QStringLiteral("\r\n");
        return S_OK;
    }
    HRESULT getName(int index, BSTR *name) override
    {
        if (index < 0 || index >= m_pairs.size())
            return MRA_E_INDEX_OUT_OF_RANGE;
        if (name)
            *name = m_pairs.at(index).first;
        return S_OK;
    }
    HRESULT getValue(int index, BSTR *value) override
    {
        if (index < 0 || index >= m_pairs.size())
            return MRA_E_INDEX_OUT_OF_RANGE;
        if (value)
            *value = m_pairs.at(index).second;
        return S_OK;
    }
    HRESULT getValueOf(const BSTR &name, BSTR *value) override
    {
        const int i = indexOf(name);
        if (i < 0)
            return E_FAIL;
        if (value)
            *value = m_pairs.at(i).second;
        return S_OK;
    }
    int indexOf(const BSTR &name) override
    {
        for (int i = 0; i < m_pairs.size(); ++i) {
            if (m_pairs.at(i).first == name)
                return i;
        }
        return -1;
    }

    void append(const QString &name, const QString &value) { m_pairs.append({name, value}); }
    const QList<QPair<QString, QString>> &pairs() const { return m_pairs; }

protected:
    virtual ~KROStringsMapImpl() = default;
    QList<QPair<QString, QString>> m_pairs;
};

namespace dunmo {
// IUnknown of an object that lives by other means (on the stack, as a
// member): QueryInterface answers IUnknown and Interface with the object
// itself, AddRef gives 2 and Release 1, and nothing is counted.
template <class Base, class Interface = Base> class KNonAddRefReleaseUnknown : public Base
{
public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        return answerOwnInterface<Interface>(this, riid, ppv);
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
};
} // namespace dunmo
