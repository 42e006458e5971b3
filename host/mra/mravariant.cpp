/*
 * Initialises, clears, copies and converts tagged values while keeping track of who owns their
 * texts and interfaces. VariantChangeType picks a helper by target kind, and dest is replaced only
 * once the helper has succeeded. Texts made here come from SysAllocStringLen, which can be told to
 * fail, and VariantClear hands them to SysFreeString. Atomic counters shared with the control
 * functions hold the pending failures and the two totals.
 */
#include "mra/mravariant.h"
#include "mra/mravariantcontrol.h"

#include <QString>

#include <atomic>
#include <cmath>
#include <limits>

namespace {
// Allocations still to be failed; SysAllocStringLen takes one off each time it fails a call for
// this reason.
std::atomic<int> g_failAllocations{0};
std::atomic<int> g_allocated{0};
std::atomic<int> g_freed{0};

bool isNumberKind(VARTYPE vt)
{
    return vt == VT_I2 || vt == VT_I4 || vt == VT_I8 || vt == VT_R4 || vt == VT_R8 || vt == VT_BOOL;
}

// The value of a number kind (booleans are -1 and 0).
double numberOf(const VARIANT &v)
{
    switch (v.vt) {
    case VT_I2:
        return v.iVal;
    case VT_I4:
        return v.lVal;
    case VT_I8:
        // A double cannot hold every integer above 2^53, so toInteger and toText read llVal
        // directly instead of coming here.
        return double(v.llVal);
    case VT_R4:
        return v.fltVal;
    case VT_R8:
        return v.dblVal;
    case VT_BOOL:
        return v.boolVal ? -1 : 0;
    default:
        return 0;
    }
}

// Rounds half to even, as the runtime rounds to integers.
double roundEven(double d)
{
    return std::nearbyint(d);
}

// Converts to an integer in low..high, where low must be minus a power of two and high one less
// than that power. Integer kinds and whole-number texts never pass through a rounded double;
// floating values and other numeric texts do.
HRESULT toInteger(const VARIANT &src, int64_t low, int64_t high, int64_t *out)
{
    if (src.vt == VT_EMPTY) {
        *out = 0;
        return S_OK;
    }
    if (src.vt == VT_I8 || src.vt == VT_I4 || src.vt == VT_I2 || src.vt == VT_BOOL) {
        const int64_t v = src.vt == VT_I8 ? src.llVal : int64_t(numberOf(src));
        if (v < low || v > high)
            return DISP_E_OVERFLOW;
        *out = v;
        return S_OK;
    }
    double d = 0;
    if (src.vt == VT_R4 || src.vt == VT_R8) {
        d = numberOf(src);
    } else if (src.vt == VT_BSTR) {
        const QString text = src.bstrVal.trimmed();
        bool ok = false;
        const qlonglong whole = text.toLongLong(&ok);
        if (ok) {
            if (whole < low || whole > high)
                return DISP_E_OVERFLOW;
            *out = whole;
            return S_OK;
        }
        d = text.toDouble(&ok);
        if (!ok)
            return DISP_E_TYPEMISMATCH;
    } else {
        return DISP_E_TYPEMISMATCH;
    }
    // A NaN must be caught first: both range comparisons below would be false for it, and it would
    // reach the integer cast.
    if (std::isnan(d))
        return DISP_E_OVERFLOW;
    d = roundEven(d);
    // The range is tested after rounding: for 16 bits, 32767.5 becomes 32768 and overflows, while
    // -32768.5 becomes -32768 and fits. For 64 bits double(high) would itself round up to 2^63, so
    // the upper bound is taken from low.
    if (d < double(low) || d >= -double(low)) // -low is 2^31 or 2^63, one past high
        return DISP_E_OVERFLOW;
    *out = int64_t(d);
    return *out < low || *out > high ? DISP_E_OVERFLOW : S_OK;
}

HRESULT toDouble(const VARIANT &src, double *out)
{
    if (src.vt == VT_EMPTY) {
        *out = 0;
        return S_OK;
    }
    if (isNumberKind(src.vt)) {
        *out = numberOf(src);
        return S_OK;
    }
    if (src.vt == VT_BSTR) {
        bool ok = false;
        *out = src.bstrVal.trimmed().toDouble(&ok);
        return ok ? S_OK : DISP_E_TYPEMISMATCH;
    }
    return DISP_E_TYPEMISMATCH;
}

// Texts are tried as the two words first and then as a number, so 0.0 gives false and 2 gives
// true. An empty text is neither and gives a type mismatch.
HRESULT toBool(const VARIANT &src, VARIANT_BOOL *out)
{
    if (src.vt == VT_EMPTY) {
        *out = VARIANT_FALSE;
        return S_OK;
    }
    if (isNumberKind(src.vt)) {
        *out = numberOf(src) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    if (src.vt == VT_BSTR) {
        const QString text = src.bstrVal.trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            *out = VARIANT_TRUE;
            return S_OK;
        }
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            *out = VARIANT_FALSE;
            return S_OK;
        }
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok)
            return DISP_E_TYPEMISMATCH;
        *out = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT toText(const VARIANT &src, QString *out)
{
    switch (src.vt) {
    case VT_EMPTY:
        *out = QStringLiteral("");
        return S_OK;
    case VT_I2:
    case VT_I4:
    // A boolean is written as its number, so true becomes -1 and not a word.
    case VT_BOOL:
        *out = QString::number(qlonglong(numberOf(src)));
        return S_OK;
    case VT_I8:
        *out = QString::number(qlonglong(src.llVal));
        return S_OK;
    case VT_R4:
    // The digit counts suit each type's precision: 0.1 held as a float gives 0.1 with 7 digits,
    // but would give 0.100000001490116 with 15.
    case VT_R8:
        *out = QString::number(numberOf(src), 'g', src.vt == VT_R4 ? 7 : 15);
        return S_OK;
    case VT_BSTR:
        *out = src.bstrVal;
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// On success the reference added by QueryInterface passes to the caller, so no AddRef follows. A
// null interface converts to null with S_OK.
HRESULT toInterface(const VARIANT &src, VARTYPE vt, IUnknown **out)
{
    if (src.vt != VT_UNKNOWN && src.vt != VT_DISPATCH)
        return DISP_E_TYPEMISMATCH;
    IUnknown *from = src.vt == VT_UNKNOWN ? src.punkVal : static_cast<IUnknown *>(src.pdispVal);
    if (!from) {
        *out = nullptr;
        return S_OK;
    }
    void *got = nullptr;
    const IID &iid = vt == VT_UNKNOWN ? mra_iidof<IUnknown>() : mra_iidof<IDispatch>();
    if (FAILED(from->QueryInterface(iid, &got)) || !got)
        return DISP_E_TYPEMISMATCH;
    *out = static_cast<IUnknown *>(got);
    return S_OK;
}
} // namespace

// Overwrites without releasing anything, so a variant that still owns a text or interface needs
// VariantClear instead.
void VariantInit(VARIANT *v)
{
    if (v)
        *v = VARIANT();
}

HRESULT VariantClear(VARIANT *v)
{
    if (!v)
        return E_INVALIDARG;
    // By-reference and array variants do not own what they point to, so they are only reset.
    if (!(v->vt & (VT_BYREF | VT_ARRAY))) {
        if (v->vt == VT_UNKNOWN && v->punkVal)
            v->punkVal->Release();
        else if (v->vt == VT_DISPATCH && v->pdispVal)
            v->pdispVal->Release();
        else if (v->vt == VT_BSTR)
            SysFreeString(v->bstrVal);
    }
    *v = VARIANT();
    return S_OK;
}

// The copy is complete before dest is touched. A failed text allocation therefore leaves dest as
// it was, and an interface held by both variants gains its new reference before dest drops the old
// one.
HRESULT VariantCopy(VARIANT *dest, const VARIANT *src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (dest == src)
        return S_OK;
    VARIANT copy = *src;
    if (!(src->vt & (VT_BYREF | VT_ARRAY))) {
        // A null text stays null and allocates nothing, so a null result below can only mean a
        // failed allocation.
        if (src->vt == VT_BSTR && !src->bstrVal.isNull()) {
            copy.bstrVal = SysAllocStringLen(reinterpret_cast<const char16_t *>(src->bstrVal.utf16()),
                                             uint32_t(src->bstrVal.size()));
            if (copy.bstrVal.isNull())
                return E_OUTOFMEMORY;
        } else if (src->vt == VT_UNKNOWN && src->punkVal) {
            src->punkVal->AddRef();
        } else if (src->vt == VT_DISPATCH && src->pdispVal) {
            src->pdispVal->AddRef();
        }
    }
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

// The flags are ignored. Targets without a case below, such as VT_EMPTY or VT_ERROR, give a type
// mismatch unless src already has that kind.
HRESULT VariantChangeType(VARIANT *dest, const VARIANT *src, uint16_t, VARTYPE vt)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (src->vt == VT_LPWSTR || vt == VT_LPWSTR)
        return DISP_E_BADVARTYPE;
    // Equal kinds are handled before the next check, so VT_NULL, arrays and by-reference values
    // can still be converted to their own kind.
    if (src->vt == vt) {
        if (dest == src)
            return S_OK;
        return VariantCopy(dest, src);
    }
    if ((src->vt & (VT_BYREF | VT_ARRAY)) || src->vt == VT_NULL || vt == VT_NULL)
        return DISP_E_TYPEMISMATCH;
    VARIANT result;
    result.vt = vt;
    HRESULT hr = DISP_E_TYPEMISMATCH;
    int64_t whole = 0;
    switch (vt) {
    case VT_I2:
        hr = toInteger(*src, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), &whole);
        result.iVal = int16_t(whole);
        break;
    case VT_I4:
        hr = toInteger(*src, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), &whole);
        result.lVal = int32_t(whole);
        break;
    case VT_I8:
        hr = toInteger(*src, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), &whole);
        result.llVal = whole;
        break;
    case VT_R8:
        hr = toDouble(*src, &result.dblVal);
        break;
    case VT_R4: {
        double d = 0;
        hr = toDouble(*src, &d);
        // Compared as a double, where 1e39 is still finite. Infinities overflow as well, while a
        // NaN passes.
        if (SUCCEEDED(hr) && std::fabs(d) > double(std::numeric_limits<float>::max()))
            hr = DISP_E_OVERFLOW;
        result.fltVal = float(d);
        break;
    }
    case VT_BOOL:
        hr = toBool(*src, &result.boolVal);
        break;
    case VT_BSTR: {
        QString text;
        hr = toText(*src, &text);
        if (SUCCEEDED(hr)) {
            result.bstrVal = SysAllocStringLen(reinterpret_cast<const char16_t *>(text.utf16()), uint32_t(text.size()));
            if (result.bstrVal.isNull())
                hr = E_OUTOFMEMORY;
        }
        break;
    }
    case VT_UNKNOWN:
        hr = toInterface(*src, vt, &result.punkVal);
        break;
    case VT_DISPATCH: {
        IUnknown *got = nullptr;
        hr = toInterface(*src, vt, &got);
        result.pdispVal = static_cast<IDispatch *>(got);
        break;
    }
    default:
        break;
    }
    if (FAILED(hr))
        return hr;
    // dest is released only now, because when it is also src the helpers above still read its text
    // or interface.
    VariantClear(dest);
    *dest = result;
    return S_OK;
}

// A null text with a nonzero len returns null without using up a forced failure. The units are
// copied, so text need not outlive the call.
BSTR SysAllocStringLen(const char16_t *text, uint32_t len)
{
    if (!text && len)
        return BSTR();
    int failing = g_failAllocations.load();
    // compare_exchange_weak reloads failing when another thread changed the counter first, so a
    // count of 2 fails exactly two calls even when they run in parallel.
    while (failing > 0) {
        if (g_failAllocations.compare_exchange_weak(failing, failing - 1))
            return BSTR();
    }
    ++g_allocated;
    // A zero-length text is an empty, not a null, BSTR.
    return len ? QString(reinterpret_cast<const QChar *>(text), int(len)) : QStringLiteral("");
}

BSTR SysAllocString(const char16_t *text)
{
    if (!text)
        return BSTR();
    uint32_t len = 0;
    while (text[len])
        ++len;
    return SysAllocStringLen(text, len);
}

// Only counts; the characters go with the last QString sharing them. Null texts are skipped, just
// as failed allocations are left out of the allocated total.
void SysFreeString(BSTR text)
{
    if (!text.isNull())
        ++g_freed;
}

namespace mravariant {
namespace control {
// Replaces a count still pending rather than adding to it; zero or less lets allocations succeed.
void failAllocations(int n)
{
    g_failAllocations = n;
}
int allocatedStrings()
{
    return g_allocated;
}
int freedStrings()
{
    return g_freed;
}
void reset()
{
    g_failAllocations = 0;
    g_allocated = 0;
    g_freed = 0;
}
} // namespace control
} // namespace mravariant
