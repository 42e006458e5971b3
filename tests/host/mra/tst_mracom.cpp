/*
 * Checks GUID parsing and printing, and the reference counting and interface lookup of a COM-style
 * object. A test class with two interfaces counts its living instances, so a reference too many or
 * too few shows up in that count once the smart pointers are gone. A third interface has an id but
 * no implementation and serves for the refusals.
 */
#include "mra/kcomptr.h"
#include "mra/kunknownimpl.h"

#include <gtest/gtest.h>

namespace {
struct IFoo : IUnknown
{
    virtual int foo() = 0;
};
struct IBar : IUnknown
{
    virtual int bar() = 0;
};
struct IOther : IUnknown
{
};
} // namespace
MRA_DECLARE_IID(IFoo, "{0A1B2C3D-0000-4000-8000-00000000F001}")
MRA_DECLARE_IID(IBar, "{0A1B2C3D-0000-4000-8000-00000000F002}")
MRA_DECLARE_IID(IOther, "{0A1B2C3D-0000-4000-8000-00000000F003}")

namespace {
int g_alive = 0;
class FooBar : public KUnknownImpl<FooBar, IFoo, IBar>
{
public:
    FooBar() { ++g_alive; }
    ~FooBar() override { --g_alive; }
    int foo() override { return 1; }
    int bar() override { return 2; }
};
} // namespace

TEST(MraGuid, ParsesAndPrintsRegistryForm)
{
    struct Case
    {
        const char *text;
        bool ok;
    } cases[] = {
        {"{6B29FC40-CA47-1067-B31D-00DD010662DA}", true},
        {"6b29fc40-ca47-1067-b31d-00dd010662da", true},
        {"{6B29FC40-CA47-1067-B31D-00DD010662D}", false},
        {"{6B29FC40-CA47-1067-B31D00DD010662DA}", false},
        {"{ZB29FC40-CA47-1067-B31D-00DD010662DA}", false},
        {"", false},
    };
    for (const Case &c : cases) {
        // Starts with the opposite of the expected result, so a parser that never writes ok fails
        // the case.
        bool ok = !c.ok;
        const GUID g = GUID::fromString(QString::fromLatin1(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(g.toString(), QStringLiteral("{6B29FC40-CA47-1067-B31D-00DD010662DA}"));
        else
            EXPECT_TRUE(g.isNull());
    }
}

TEST(MraCom, AnswersOnlyItsInterfacesAndCountsReferences)
{
    {
        // adopt takes over the reference the new object starts with; adding another would leave
        // g_alive at 1 after the block.
        KComPtr<IFoo> foo = KComPtr<IFoo>::adopt(new FooBar);
        EXPECT_EQ(g_alive, 1);
        KComPtr<IBar> bar = foo.query<IBar>();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->bar(), 2);
        EXPECT_FALSE(foo.query<IOther>());
        KComPtr<IUnknown> unk = bar.query<IUnknown>();
        EXPECT_TRUE(unk);
        // A non-null start value shows that a refused query really clears the out pointer.
        void *raw = reinterpret_cast<void *>(1);
        EXPECT_EQ(foo->QueryInterface(mra_iidof<IOther>(), &raw), E_NOINTERFACE);
        EXPECT_EQ(raw, nullptr);
        EXPECT_EQ(foo->QueryInterface(mra_iidof<IFoo>(), nullptr), E_POINTER);
    }
    EXPECT_EQ(g_alive, 0);
}
