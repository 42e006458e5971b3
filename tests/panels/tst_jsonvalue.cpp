// The program's JSON value object: key order, replacement in place, entries,
// typed reads and their conversions, interface queries and references, and
// what the host's bridge reads from it.
#include "panels/web/kjsonvalue.h"

#include "mra/mravariantcontrol.h"
#include "mralite/kjsapiutil.h"
#include "mralite/kjscorecontrol.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Holds the one reference that createJSONValue hands out and drops it at the end of the test. The
// reference counts expected below start from this one.
struct Value
{
    IJSONValue *p = nullptr;
    Value() { createJSONValue(&p); }
    ~Value()
    {
        if (p)
            p->Release();
    }
    IJSONValue *operator->() const { return p; }
};

// Returns the keys in the order getKeys delivers them, so a comparison with a list also checks the
// order.
std::vector<QString> keysOf(IJSONValue *v)
{
    std::vector<QString> keys;
    v->getKeys(keys);
    return keys;
}
} // namespace

TEST(JsonValue, KeysAscendWhateverTheirOrderAndReSettingReplacesInPlace)
{
    Value v;
    v->setInt(QStringLiteral("b"), 1);
    v->setString(QStringLiteral("a"), QStringLiteral("x"));
    v->setBool(QStringLiteral("c"), true);
    // The second write to "b" changes its value from 1 to 2 and adds no entry, so the count below
    // stays 3.
    v->setInt(QStringLiteral("b"), 2);
    EXPECT_EQ(v->count(), 3u);
    EXPECT_EQ(keysOf(v.p), (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(v->getInt(QStringLiteral("b"), 0), 2);

    JsonValueItem keys[5];
    JsonValueItem values[5];
    // A marker in the first slot past the three entries; a getEntries that wrote up to its
    // capacity of 5 would overwrite it.
    keys[3].value = VARIANT::fromI4(99);
    EXPECT_EQ(v->getEntries(5, keys, values), S_OK);
    EXPECT_EQ(keys[0].value.bstrVal, QStringLiteral("a"));
    EXPECT_EQ(values[0].value.bstrVal, QStringLiteral("x"));
    EXPECT_EQ(keys[1].value.bstrVal, QStringLiteral("b"));
    EXPECT_EQ(values[1].value.lVal, 2);
    EXPECT_EQ(values[2].value.vt, VT_BOOL);
    EXPECT_EQ(keys[3].value.lVal, 99) << "entries past the count stay untouched";

    // With room for one entry the call delivers the lowest key, "a", although "b" was set first.
    JsonValueItem first[1];
    JsonValueItem firstValue[1];
    v->getEntries(1, first, firstValue);
    EXPECT_EQ(first[0].value.bstrVal, QStringLiteral("a"));

    v->clear();
    EXPECT_EQ(v->count(), 0u);
    EXPECT_FALSE(v->hasKey(QStringLiteral("a")));
}

// Separates three outcomes: a value that converts, a value that is present but cannot convert
// (zero or false), and a missing or null value (the caller's default).
TEST(JsonValue, TypedReadsConvertOrFallBack)
{
    Value v;
    v->setString(QStringLiteral("num"), QStringLiteral("42"));
    v->setString(QStringLiteral("word"), QStringLiteral("abc"));
    v->setBool(QStringLiteral("yes"), true);
    v->setInt(QStringLiteral("seven"), 7);
    // Above the 32-bit maximum of 2147483647, so getInt cannot hold it while getInt64 returns it
    // whole.
    v->setInt64(QStringLiteral("big"), 5000000000LL);
    v->setDouble(QStringLiteral("half"), 0.5);
    v->setString(QStringLiteral("nulltext"), QString());
    VARIANT nul;
    // A stored null has a key but reads like a missing one: getInt gives the default -1, not 0.
    nul.vt = VT_NULL;
    v->setVariant(QStringLiteral("null"), &nul);

    EXPECT_EQ(v->getInt(QStringLiteral("num"), -1), 42);
    // The key exists, so the default -1 is not used; "abc" is no number and reads as 0.
    EXPECT_EQ(v->getInt(QStringLiteral("word"), -1), 0);
    EXPECT_EQ(v->getInt(QStringLiteral("missing"), -1), -1);
    EXPECT_EQ(v->getInt(QStringLiteral("null"), -1), -1);
    EXPECT_EQ(v->getInt(QStringLiteral("big"), -1), 0) << "out of range converts to nothing";
    EXPECT_EQ(v->getInt64(QStringLiteral("big"), 0), 5000000000LL);
    // A true VARIANT boolean is stored as -1, and the conversion to double keeps that sign.
    EXPECT_DOUBLE_EQ(v->getDouble(QStringLiteral("yes"), 0), -1.0);
    EXPECT_DOUBLE_EQ(v->getDouble(QStringLiteral("word"), 3), 0.0);
    EXPECT_TRUE(v->getBool(QStringLiteral("seven"), false));
    // The default is true here so that a false result can come only from the failed conversion.
    EXPECT_FALSE(v->getBool(QStringLiteral("word"), true)) << "an unconvertible value is false";
    EXPECT_TRUE(v->getBool(QStringLiteral("missing"), true));
    EXPECT_EQ(v->getString(QStringLiteral("seven"), QStringLiteral("d")), QStringLiteral("7"));
    EXPECT_EQ(v->getString(QStringLiteral("missing"), QStringLiteral("d")), QStringLiteral("d"));
    // A null QString is still stored as a text, so the read gives an empty string instead of "d".
    EXPECT_EQ(v->getString(QStringLiteral("nulltext"), QStringLiteral("d")), QString());
    EXPECT_EQ(v->getString(QStringLiteral("half"), QString()), QStringLiteral("0.5"));

    // Starts with a number so that VT_EMPTY afterwards shows that the failed read cleared the
    // output; the item below is checked the same way.
    VARIANT out = VARIANT::fromI4(5);
    EXPECT_EQ(v->getVariant(QStringLiteral("missing"), &out), E_FAIL);
    EXPECT_EQ(out.vt, VT_EMPTY);
    JsonValueItem item = JsonValueItem::adopting(VARIANT::fromI4(1));
    EXPECT_EQ(v->getItem(QStringLiteral("missing"), &item), E_FAIL);
    EXPECT_EQ(item.value.vt, VT_EMPTY);
}

TEST(JsonValue, CopiesOwnTheirTextsAndAFailedTextIsAnError)
{
    mravariant::control::reset();
    {
        // The inner scope ends the object and the items before the allocation counts are compared;
        // texts still held would make the counts differ.
        Value v;
        v->setString(QStringLiteral("k"), QStringLiteral("text"));
        VARIANT out;
        ASSERT_EQ(v->getVariant(QStringLiteral("k"), &out), S_OK);
        EXPECT_EQ(out.bstrVal, QStringLiteral("text"));
        // The caller owns the copy from getVariant and must clear it, or one text would be missing
        // from the freed count.
        VariantClear(&out);
        JsonValueItem shared;
        v->getItem(QStringLiteral("k"), &shared);
        v->setInt(QStringLiteral("k"), 1); // the stored text goes; the copy keeps it
        EXPECT_EQ(shared.value.bstrVal, QStringLiteral("text"));
        // Lets the next text allocation fail. The key is stored all the same, with an error value
        // that carries E_OUTOFMEMORY in place of the text.
        mravariant::control::failAllocations(1);
        v->setString(QStringLiteral("oom"), QStringLiteral("x"));
        JsonValueItem failed;
        v->getItem(QStringLiteral("oom"), &failed);
        EXPECT_EQ(failed.value.vt, VT_ERROR);
        EXPECT_EQ(failed.value.scode, E_OUTOFMEMORY);
    }
    EXPECT_EQ(mravariant::control::allocatedStrings(), mravariant::control::freedStrings())
        << "every text is freed once";
    mravariant::control::reset();
}

// Follows the reference count through QueryInterface, setVariant, getObject and the bridge, using
// the counts that AddRef and Release return.
TEST(JsonValue, InterfacesReferencesAndNestedObjects)
{
    // The first id is IUnknown and the last is IDispatch. The object refuses IDispatch, although a
    // VT_DISPATCH value can hold it further down.
    const struct
    {
        const char *iid;
        HRESULT hr;
    } iids[] = {{"{00000000-0000-0000-C000-000000000046}", S_OK},
                {"{4770436A-5E29-4909-8F38-D8DB0BBB950E}", S_OK},
                {"{75C124DE-6967-11EE-B1AE-AF8368917F33}", S_OK},
                {"{00020400-0000-0000-C000-000000000046}", E_NOINTERFACE}};
    Value v;
    for (const auto &c : iids) {
        // A non-null start value proves that a refused query sets the output to null.
        void *got = reinterpret_cast<void *>(1);
        EXPECT_EQ(v->QueryInterface(GUID::fromString(QLatin1String(c.iid)), &got), c.hr) << c.iid;
        if (SUCCEEDED(c.hr)) {
            EXPECT_EQ(static_cast<IUnknown *>(got)->Release(), 1u);
        } else {
            EXPECT_EQ(got, nullptr);
        }
    }

    IJSONValue *inner = nullptr;
    createJSONValue(&inner);
    inner->setInt(QStringLiteral("n"), 3);
    // The second pass replaces the value of the first. The old reference goes as the new one
    // comes, so both passes reach the same count of 4.
    for (VARTYPE kind : {VARTYPE(VT_UNKNOWN), VARTYPE(VT_DISPATCH)}) {
        VARIANT held;
        held.vt = kind;
        if (kind == VT_UNKNOWN)
            held.punkVal = inner;
        else
            held.pdispVal = reinterpret_cast<IDispatch *>(static_cast<IUnknown *>(inner));
        v->setVariant(QStringLiteral("inner"), &held); // the object keeps a reference of its own
        IJSONValue *got = nullptr;
        ASSERT_EQ(v->getObject(QStringLiteral("inner"), &got), S_OK);
        EXPECT_EQ(got, inner);
        EXPECT_EQ(got->AddRef(), 4u) << "creator, holder, getObject, this";
        // These two calls undo the AddRef above and the reference from getObject; the creator and
        // the holder keep theirs.
        got->Release();
        got->Release();
    }
    v->setInt(QStringLiteral("inner"), 1);
    EXPECT_EQ(inner->AddRef(), 2u) << "replacing the value released it";
    inner->Release();

    IJSONValue *none = reinterpret_cast<IJSONValue *>(1);
    // A number is no object: the call fails and nulls the output. The next two lines show that
    // null output pointers are accepted.
    EXPECT_EQ(v->getObject(QStringLiteral("inner"), &none), E_FAIL);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(v->getObject(QStringLiteral("missing"), nullptr), E_FAIL);
    createJSONValue(nullptr);

    // The bridge reads the object (and one nested in it) through the interfaces.
    v->setString(QStringLiteral("s"), QStringLiteral("t"));
    VARIANT held;
    held.vt = VT_UNKNOWN;
    held.punkVal = inner;
    v->setVariant(QStringLiteral("inner"), &held);
    // Gives up the creator's reference, so from here the value stored in v keeps the nested object
    // alive.
    inner->Release();
    KJSVariant result;
    // setRetVal consumes one reference. The count goes from 1 to 2 here and back to 1 in the
    // bridge, so the AddRef at the end returns 2.
    v->AddRef();
    KJSApiUtil::setRetVal(result, true, QString(), v.p);
    EXPECT_EQ(QJsonDocument(kjscore::retData(result).toObject()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"inner":{"n":3},"s":"t"})"));
    EXPECT_EQ(v->AddRef(), 2u) << "the bridge released the reference it was given";
    v->Release();
}
