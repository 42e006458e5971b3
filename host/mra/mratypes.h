#pragma once
// COM-like base types of the host's document object model: HRESULT codes,
// GUIDs parsed from their registry text form, and IUnknown.
#include <QString>
#include <cstdint>

typedef int32_t HRESULT;
typedef uint32_t ULONG;
typedef int BOOL;
typedef QString BSTR; // wide texts cross the boundary as QString

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_ABORT ((HRESULT)0x80004004L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_ACCESSDENIED ((HRESULT)0x80070005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

struct GUID
{
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {0, 0, 0, 0, 0, 0, 0, 0};

    bool operator==(const GUID &o) const;
    bool operator!=(const GUID &o) const { return !(*this == o); }
    bool isNull() const;
    // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", braces optional; a malformed
    // text gives the null GUID and *ok false.
    static GUID fromString(const QString &text, bool *ok = nullptr);
    QString toString() const; // upper case, with braces
};
typedef GUID IID;
typedef GUID CLSID;
typedef const IID &REFIID;

// The IID of an interface type: declared next to the interface with
// MRA_DECLARE_IID(IFoo, "{...}") and read with mra_iidof<IFoo>().
template <class T> struct MraIidOf;
#define MRA_DECLARE_IID(Interface, text)                                      \
    template <> struct MraIidOf<Interface>                                    \
    {                                                                         \
        static const IID &iid()                                               \
        {                                                                     \
            static const IID value = GUID::fromString(QStringLiteral(text));  \
            return value;                                                     \
        }                                                                     \
    };
template <class T> inline const IID &mra_iidof() { return MraIidOf<T>::iid(); }

struct IUnknown
{
    virtual HRESULT QueryInterface(REFIID riid, void **ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
MRA_DECLARE_IID(IUnknown, "{00000000-0000-0000-C000-000000000046}")
