/*
 * Checks finer rules of the Lua binding layer by running short Lua snippets against Gadget, Flags
 * and a few small local types, then comparing the text or error that comes back. Results cross
 * into C++ through Lua globals: Text leaves its result in r and ErrorOf leaves its message in err.
 * SetUp clears the static Gadget::allowed and publishes the aliases Gadget, Flags and g, which the
 * snippets rely on.
 */
#include "tests/engine/lua/LuaFixture.hpp"

#include "engine/lua/Binder.hpp"

#include <gmock/gmock.h>

namespace {

using hub::test::Flags;
using hub::test::Gadget;

class BindingRules : public hub::test::LuaFixture {
protected:
    void SetUp() override {
        Gadget::allowed = Flags::None;
        ASSERT_TRUE(Run("Gadget = Test.Kit.Gadget; Flags = Test.Kit.Flags; g = Gadget.New('pen', 4)"));
    }

    // A failed Run returns its own error text at once, because r could still hold the result of an
    // earlier expression. tostring lets numbers, booleans and nil be compared as plain text, so a
    // missing member reads as "nil".
    std::string Text(const std::string& expression) {
        if (!Run("r = tostring(" + expression + ")")) return "error: " + LastError();
        return Global<std::string>("r");
    }

    // The pcall keeps the error inside Lua, so the outer Run succeeds and err holds the bare
    // message without a traceback, fit for exact comparison. Code that raises nothing yields 'no
    // error', so an expected failure that never happens shows up as a mismatch.
    std::string ErrorOf(const std::string& code) {
        const std::string wrapped = "local ok, e = pcall(function() " + code + " end); err = ok and 'no error' or tostring(e)";
        EXPECT_TRUE(Run(wrapped)) << LastError();
        return Global<std::string>("err");
    }
};

// A type nested in a class and a method of that class may share a name.
struct Twin {
    std::string Pick(int v) const { return "picked " + std::to_string(v); }
};
// A free function bound as a method: its first parameter receives the object before the colon.
std::string TwinPick(const Twin& t, int v) { return t.Pick(v); }
// Has no Pick in its own member list, so the call on a TwinChild must find the method through the
// base.
struct TwinChild : Twin {};
constexpr engine::lua::Member kTwinChild[] = {
    engine::lua::New<engine::lua::MakeShared<TwinChild>>(),
    engine::lua::End(),
};
constexpr engine::lua::Member kTwin[] = {
    engine::lua::New<engine::lua::MakeShared<Twin>>(),
    engine::lua::Method<&TwinPick>("Pick"),
    engine::lua::End(),
};

TEST_F(BindingRules, AMethodAndANestedTypeOfOneNameBothWorkInEitherRegistrationOrder) {
    // Here the type comes first, the class after; the fixture registers Gadget the other way.
    ASSERT_TRUE((engine::lua::RegisterDelegate<std::function<int(int)>>(*lua, "Test.Twin", "Pick")));
    // Test.Twin already holds the delegate type Pick at this point, so registering the class must
    // keep that entry and add the method beside it.
    ASSERT_TRUE((engine::lua::RegisterClass<Twin>(*lua, "Test", "Twin", kTwin)));
    ASSERT_TRUE((engine::lua::RegisterClass<TwinChild, Twin>(*lua, "Test", "TwinChild", kTwinChild)));
    struct Case {
        const char* expression;
        const char* text;
    };
    // The arguments decide what Check or Pick means: an object and a number run the method, while
    // a function builds a delegate. The delegate with v > 2 called with 5 gives true, and the one
    // with v * 3 called with 4 gives 12.
    const Case cases[] = {
        {"g:Check(3)", "checked 3"},
        {"Gadget.Check(g, 4)", "checked 4"},
        {"Gadget.Check(function(v) return v > 2 end)(5)", "true"},
        {"type(Gadget.Check)", "table"},
        {"Test.Twin.New():Pick(2)", "picked 2"},
        {"Test.Twin.Pick(function(v) return v * 3 end)(4)", "12"},
        {"Test.TwinChild.New():Pick(5)", "picked 5"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(c.expression), c.text) << c.expression;
    EXPECT_EQ(ErrorOf("g:Check('x')"), "invalid arguments to method: Test.Kit.Gadget.Check");
}

TEST_F(BindingRules, EnumValuesAreOneValueEachAndWorkAsTableKeys) {
    // Lua looks up table keys by raw equality and ignores __eq, so these lookups work only if
    // equal enum values are the very same Lua value, whether they come from C++, from IntToEnum or
    // after a collection.
    ASSERT_TRUE(Run(R"(
        Gadget.Allow(Flags.Write)
        seen = {[Flags.Write] = 'stored'}
        fromCpp = seen[Gadget.AllowedFlags()]
        fromInt = seen[Flags.IntToEnum(2)]
        same = rawequal(Gadget.AllowedFlags(), Flags.Write)
        collectgarbage()
        afterGc = seen[Gadget.AllowedFlags()]
    )")) << LastError();
    EXPECT_EQ(Global<std::string>("fromCpp"), "stored");
    EXPECT_EQ(Global<std::string>("fromInt"), "stored");
    EXPECT_TRUE(Global<bool>("same"));
    EXPECT_EQ(Global<std::string>("afterGc"), "stored");
}

TEST_F(BindingRules, EnumFlagsCombineWithOrAndHasAndThroughBitOnToInt) {
    // Read is 1 and Write is 2, so both routes to viaBit and withNumber give 3. Read with Share
    // gives 5, which lacks bit 2, so Has(Flags.Write) is false.
    ASSERT_TRUE(Run(R"(
        local set = Flags.Read:Or(Flags.Share)
        Gadget.Allow(set)
        hasRead, hasWrite = set:Has(Flags.Read), set:Has(Flags.Write)
        masked = set:And(Flags.Share) == Flags.Share
        viaBit = Flags.IntToEnum(bit.bor(Flags.Read:ToInt(), Flags.Write:ToInt())):ToInt()
        withNumber = Flags.Read:Or(2):ToInt()
    )")) << LastError();
    EXPECT_EQ(Gadget::allowed, static_cast<Flags>(5));
    EXPECT_TRUE(Global<bool>("hasRead"));
    EXPECT_FALSE(Global<bool>("hasWrite"));
    EXPECT_TRUE(Global<bool>("masked"));
    EXPECT_EQ(Global<int>("viaBit"), 3);
    EXPECT_EQ(Global<int>("withNumber"), 3);
    // Or takes a plain whole number, but neither a value of another enum nor a fraction.
    EXPECT_EQ(ErrorOf("Flags.Read:Or(Test.Kit.Gadget.Mode.Done)"), "invalid arguments to method: Test.Kit.Flags.Or");
    EXPECT_EQ(ErrorOf("Flags.Read:Or(1.5)"), "invalid arguments to method: Test.Kit.Flags.Or");
}

TEST_F(BindingRules, TablesBecomeStringMapsAndArrays) {
    struct Case {
        const char* expression;
        const char* text;
    };
    // The joined text is ordered by key, not by the order in the Lua table. Numbers and booleans
    // become strings, and nil is accepted as an empty map.
    const Case cases[] = {
        {"Gadget.Joined({b = 'x', a = 2, c = true})", "a=2;b=x;c=true;"},
        {"Gadget.Joined({})", ""},
        {"Gadget.Joined(nil)", ""},
        {"Gadget.Pairs().b", "two"},
        {"Gadget.Labels({Gadget.New('one', 1), Gadget.New('two', 2)})", "one;two;"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(c.expression), c.text) << c.expression;
    ASSERT_TRUE(Run("Gadget.Announce(function(words) announced = table.concat(words, '+') end)")) << LastError();
    EXPECT_EQ(Global<std::string>("announced"), "x+y");
    // A single element that cannot be converted refuses the whole call; it is not skipped.
    EXPECT_EQ(ErrorOf("Gadget.Joined({a = {}})"), "invalid arguments to method: Test.Kit.Gadget.Joined");
    EXPECT_EQ(ErrorOf("Gadget.Labels({Gadget.New('one', 1), 'two'})"),
              "invalid arguments to method: Test.Kit.Gadget.Labels");
}

TEST_F(BindingRules, FractionalNumbersChooseFloatOverloadsAndAreRefusedByIntegerOnes) {
    EXPECT_EQ(Text("Gadget.Measure(2)"), "int 2");
    EXPECT_EQ(Text("Gadget.Measure(2.5)"), "float 250");
    EXPECT_EQ(Text("Gadget.Whole(-3)"), "-3");
    EXPECT_EQ(ErrorOf("Gadget.Whole(2.5)"), "invalid arguments to method: Test.Kit.Gadget.Whole");
    EXPECT_EQ(ErrorOf("g.size = 1.25"), "invalid value for field: Test.Kit.Gadget.size");
}

TEST_F(BindingRules, StaticMembersAreVisibleThroughInstancesOfClassesWithProperties) {
    Gadget::created = 3;
    EXPECT_EQ(Text("g.kLimit"), "100");
    EXPECT_EQ(Text("g.created"), "3");
    EXPECT_EQ(Text("g.Twice(4)"), "8");
    // Reading an unknown member gives nil, whereas writing one raises an error.
    EXPECT_EQ(Text("g.noSuchMember"), "nil");
}

}  // namespace
