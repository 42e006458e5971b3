#pragma once
// The host's tagged value (the automation VARIANT) with the kinds that cross
// the object model and the script bridge, and the variant and string calls
// of the automation runtime that the program uses. Wide texts (BSTR) are
// QString at the boundary; a null QString is the null BSTR.
#include "mra/mratypes.h"

#include <cstdint>

typedef uint16_t VARTYPE;
typedef int16_t VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000AL)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008L)

enum VARENUM : uint16_t {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I8 = 20,
    VT_LPWSTR = 31,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

// The automation object interface; only its identity is used here.
struct IDispatch : public IUnknown
{
};
MRA_DECLARE_IID(IDispatch, "{00020400-0000-0000-C000-000000000046}")

struct VARIANT
{
    uint16_t vt = VT_EMPTY;
    int32_t lVal = 0;            // VT_I4
    int64_t llVal = 0;           // VT_I8
    int16_t iVal = 0;            // VT_I2
    float fltVal = 0;            // VT_R4
    double dblVal = 0;           // VT_R8
    VARIANT_BOOL boolVal = 0;    // VT_BOOL: -1 true, 0 false
    BSTR bstrVal;                // VT_BSTR
    IUnknown *punkVal = nullptr; // VT_UNKNOWN (a reference owned by the variant)
    IDispatch *pdispVal = nullptr; // VT_DISPATCH (likewise)
    HRESULT scode = 0;           // VT_ERROR
    const char16_t *pwszVal = nullptr; // VT_LPWSTR (not owned)
    void *parray = nullptr;      // VT_ARRAY kinds (not owned)
    void *byref = nullptr;       // VT_BYREF kinds (not owned)

    static VARIANT fromI4(int32_t v)
    {
        VARIANT r;
        r.vt = VT_I4;
        r.lVal = v;
        return r;
    }
    static VARIANT fromI8(int64_t v)
    {
        VARIANT r;
        r.vt = VT_I8;
        r.llVal = v;
        return r;
    }
    static VARIANT fromBool(bool v)
    {
        VARIANT r;
        r.vt = VT_BOOL;
        r.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
        return r;
    }
    static VARIANT fromText(const QString &v)
    {
        VARIANT r;
        r.vt = VT_BSTR;
        r.bstrVal = v;
        return r;
    }
    static VARIANT fromDouble(double v)
    {
        VARIANT r;
        r.vt = VT_R8;
        r.dblVal = v;
        return r;
    }
    // The integer held by an integer variant; ok false for other kinds.
    int64_t toInteger(bool *ok = nullptr) const
    {
        if (ok)
            *ok = vt == VT_I4 || vt == VT_I8;
        return vt == VT_I4 ? lVal : vt == VT_I8 ? llVal : 0;
    }
};

// The host's boolean values.
#define KTRUE (-1)
#define KFALSE 0

// Automation runtime calls. VariantClear releases an interface the variant
// holds and frees its text, leaving VT_EMPTY. VariantCopy clears dest, then
// copies src with a reference added to an interface and the text duplicated.
void VariantInit(VARIANT *v);
HRESULT VariantClear(VARIANT *v);
HRESULT VariantCopy(VARIANT *dest, const VARIANT *src);
// Converts src to vt into dest (which may be src): numbers, booleans, texts
// (C locale) and interfaces, as the automation runtime converts them with
// flags 0. DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW when it cannot; dest is
// then left unchanged.
HRESULT VariantChangeType(VARIANT *dest, const VARIANT *src, uint16_t flags, VARTYPE vt);

// A new text of len UTF-16 units; the null BSTR when it cannot be allocated
// (or for a null source).
BSTR SysAllocStringLen(const char16_t *text, uint32_t len);
BSTR SysAllocString(const char16_t *text);
void SysFreeString(BSTR text);
