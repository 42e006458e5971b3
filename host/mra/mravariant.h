#pragma once
// The host's tagged value for indices and flags crossing the object model
// boundary (the automation VARIANT, reduced to the kinds the model uses).
#include "mra/mratypes.h"

#include <cstdint>

enum VARENUM : uint16_t {
    VT_EMPTY = 0,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_I8 = 20,
};

struct VARIANT
{
    uint16_t vt = VT_EMPTY;
    int32_t lVal = 0;   // VT_I4
    int64_t llVal = 0;  // VT_I8
    int16_t boolVal = 0; // VT_BOOL: -1 true, 0 false
    BSTR bstrVal;       // VT_BSTR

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
        r.boolVal = v ? -1 : 0;
        return r;
    }
    static VARIANT fromText(const QString &v)
    {
        VARIANT r;
        r.vt = VT_BSTR;
        r.bstrVal = v;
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
