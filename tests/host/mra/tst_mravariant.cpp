/*
 * Checks how variants are converted, copied and cleared. Conversions run from a table and are
 * compared as text through a second conversion. Ownership is followed with an object that counts
 * its references and with the control's counters of allocated and freed strings.
 */
#include "mra/mravariant.h"
#include "mra/mravariantcontrol.h"

#include <gtest/gtest.h>

namespace {
// Lives on the stack, so Release only counts and never deletes. The count starts at 1 for its
// owner, and each variant that holds it adds one.
struct Counted : IDispatch
{
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (riid == mra_iidof<IUnknown>() || riid == mra_iidof<IDispatch>()) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};
} // namespace

TEST(MraVariant, ChangeTypeAsTheRuntimeConverts)
{
    struct Case
    {
        VARIANT from;
        VARTYPE to;
        HRESULT hr;
        const char *expect; // the converted value as text
    };
    VARIANT empty;
    VARIANT nul;
    nul.vt = VT_NULL;
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. True is -1 as a number, and
    // also as text.
    const Case cases[] = {
        {VARIANT::fromText(QStringLiteral("42")), VT_I4, S_OK, "42"},
        {VARIANT::fromText(QStringLiteral(" -7 ")), VT_I8, S_OK, "-7"},
        {VARIANT::fromText(QStringLiteral("2.5")), VT_I4, S_OK, "2"}, // half to even
        {VARIANT::fromText(QStringLiteral("abc")), VT_I4, DISP_E_TYPEMISMATCH, ""},
        {VARIANT::fromText(QStringLiteral("")), VT_R8, DISP_E_TYPEMISMATCH, ""},
        {VARIANT::fromText(QStringLiteral("3000000000")), VT_I4, DISP_E_OVERFLOW, ""},
        {VARIANT::fromText(QStringLiteral("True")), VT_BOOL, S_OK, "-1"},
        {VARIANT::fromText(QStringLiteral("0")), VT_BOOL, S_OK, "0"},
        {VARIANT::fromText(QStringLiteral("yes")), VT_BOOL, DISP_E_TYPEMISMATCH, ""},
        {VARIANT::fromBool(true), VT_R8, S_OK, "-1"},
        {VARIANT::fromBool(true), VT_BSTR, S_OK, "-1"},
        {VARIANT::fromI4(7), VT_BSTR, S_OK, "7"},
        {VARIANT::fromI8(5000000000LL), VT_I4, DISP_E_OVERFLOW, ""},
        {VARIANT::fromDouble(0.25), VT_BSTR, S_OK, "0.25"},
        {VARIANT::fromDouble(3.5), VT_I8, S_OK, "4"},
        {VARIANT::fromI4(3), VT_BOOL, S_OK, "-1"},
        {empty, VT_I4, S_OK, "0"},
        {nul, VT_I4, DISP_E_TYPEMISMATCH, ""},
        {VARIANT::fromI4(1), VT_UNKNOWN, DISP_E_TYPEMISMATCH, ""},
    };
    for (const Case &c : cases) {
        VARIANT out;
        EXPECT_EQ(VariantChangeType(&out, &c.from, 0, c.to), c.hr) << c.expect << " to " << c.to;
        // A failed conversion must leave the target empty, with no half-converted value in it.
        if (FAILED(c.hr)) {
            EXPECT_EQ(out.vt, VT_EMPTY);
            continue;
        }
        ASSERT_EQ(out.vt, c.to);
        VARIANT text;
        // A VT_BOOL result is read the same way, so "True" ends up as "-1" here.
        ASSERT_EQ(VariantChangeType(&text, &out, 0, VT_BSTR), S_OK);
        EXPECT_EQ(text.bstrVal, QString::fromLatin1(c.expect)) << "to " << c.to;
    }
}

TEST(MraVariant, CopyAndClearCountReferencesAndTexts)
{
    // The string counters are shared, so they start from zero for the exact counts below.
    mravariant::control::reset();
    Counted object;
    VARIANT held;
    held.vt = VT_DISPATCH;
    held.pdispVal = &object;
    VARIANT copy;
    ASSERT_EQ(VariantCopy(&copy, &held), S_OK);
    EXPECT_EQ(object.refs, 2u);
    VARIANT unknown;
    // Converting between the two interface types also takes a reference, 2 to 3, which clearing
    // gives back.
    ASSERT_EQ(VariantChangeType(&unknown, &held, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(unknown.punkVal, static_cast<IUnknown *>(&object));
    EXPECT_EQ(object.refs, 3u);
    VariantClear(&unknown);
    VariantClear(&copy);
    EXPECT_EQ(object.refs, 1u);
    EXPECT_EQ(copy.vt, VT_EMPTY);

    VARIANT text = VARIANT::fromText(QStringLiteral("hi"));
    VARIANT textCopy;
    ASSERT_EQ(VariantCopy(&textCopy, &text), S_OK);
    EXPECT_EQ(mravariant::control::allocatedStrings(), 1);
    VariantClear(&textCopy);
    EXPECT_EQ(mravariant::control::freedStrings(), 1);

    // Makes the next string allocation fail, so the copy has to report it.
    mravariant::control::failAllocations(1);
    EXPECT_EQ(VariantCopy(&textCopy, &text), E_OUTOFMEMORY);
    // A null source gives a null string, while an empty one of length 0 gives a string that is
    // empty but not null.
    EXPECT_TRUE(SysAllocString(nullptr).isNull());
    EXPECT_FALSE(SysAllocStringLen(u"", 0).isNull());
    mravariant::control::reset();
}
