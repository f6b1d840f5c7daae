/*
 * Exercises the binding layer end to end: overload choice, error messages, fields, value types,
 * enums, shared ownership, class registration and the check of Lua classes against reflection.
 * Most tests run Lua on the gadget g, then read globals through Global or inspect the C++ object
 * that Gadget.Keep stored in the static Gadget::kept. Because Gadget::created and Gadget::kept are
 * static, SetUp resets both and TearDown drops the kept gadget before the base fixture is torn
 * down.
 */
#include "tests/engine/lua/LuaFixture.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/ClassAgreement.hpp"

#include <gmock/gmock.h>

namespace {

using hub::test::Gadget;
using hub::test::Mode;
using hub::test::Probe;

// Stays out of the Lua registry on purpose, so that a class derived from it has a base the binder
// does not know.
class NeverBound : public engine::Behaviour {};
class OnAnUnboundBase : public NeverBound {};
// Registered with Lua inside the agreement test, first without a reflection entry and then with
// one under a different name.
class LuaOnly : public engine::Behaviour {};

// A member list holding only its closing entry, for classes whose members do not matter to the
// test.
constexpr engine::lua::Member kNoMembers[] = {engine::lua::End()};

class Binding : public hub::test::LuaFixture {
protected:
    void SetUp() override {
        Gadget::created = 0;
        Gadget::kept.reset();
        ASSERT_TRUE(Run("Gadget = Test.Kit.Gadget; Mode = Test.Kit.Gadget.Mode; g = Gadget.New('pen', 4)"));
    }
    // The kept gadget may own callbacks into Lua, so it is released before the base teardown. Left
    // in the static, it would also outlive this test.
    void TearDown() override {
        Gadget::kept.reset();
        LuaFixture::TearDown();
    }

    // The error a piece of Lua raises, caught inside Lua.
    std::string ErrorOf(const std::string& code) {
        // err is global so that C++ can read it, while ok and e stay local to the chunk. The
        // result is the message alone, without the traceback that LastError carries.
        const std::string wrapped = "local ok, e = pcall(function() " + code + " end); err = ok and 'no error' or tostring(e)";
        EXPECT_TRUE(Run(wrapped)) << LastError();
        return Global<std::string>("err");
    }
};

TEST_F(Binding, OverloadsAreChosenByArgumentCountAndTypes) {
    struct Case {
        const char* call;
        const char* result;
    };
    // Calls with one argument are told apart by type: 3 picks the int overload and 'x' the text
    // one. The last two rows show constructors choosing in the same way, with New(8) setting the
    // size and New() giving the label "plain". tostring turns that size into text because the loop
    // reads r as a string.
    const Case cases[] = {
        {"g:Describe()", "gadget pen"},
        {"g:Describe(3)", "int:3"},
        {"g:Describe('x')", "text:x"},
        {"g:Describe(1, 2.5, 'c')", "1/25/c"},
        {"Gadget.New():Describe()", "gadget plain"},
        {"tostring(Gadget.New(8).size)", "8"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Run(std::string("r = ") + c.call)) << c.call << ": " << LastError();
        EXPECT_EQ(Global<std::string>("r"), c.result) << c.call;
    }
}

TEST_F(Binding, ArgumentsThatFitNoOverloadRaiseTheFixedMessages) {
    struct Case {
        const char* code;
        const char* message;
    };
    // The rows cover several kinds of misfit: wrong types, too many or too few arguments, a number
    // beyond the int range (1e300), a missing or wrong object before the method, and a list with
    // one bad element. Constructors have their own wording, and a write to the static created
    // names only the field, not its class. The last row is an exception thrown in C++, which
    // arrives with the full method name in front.
    const Case cases[] = {
        {"g:Describe(true)", "invalid arguments to method: Test.Kit.Gadget.Describe"},
        {"g:Describe(1, 2, 3, 4)", "invalid arguments to method: Test.Kit.Gadget.Describe"},
        {"g:Describe(1e300)", "invalid arguments to method: Test.Kit.Gadget.Describe"},
        {"Gadget.Describe(5)", "invalid arguments to method: Test.Kit.Gadget.Describe"},
        {"g.Describe()", "invalid arguments to method: Test.Kit.Gadget.Describe"},
        {"g:Sum({1, 'two'})", "invalid arguments to method: Test.Kit.Gadget.Sum"},
        {"g:Sum('1,2')", "invalid arguments to method: Test.Kit.Gadget.Sum"},
        {"Gadget.Twice('x')", "invalid arguments to method: Test.Kit.Gadget.Twice"},
        {"Gadget.Twice()", "invalid arguments to method: Test.Kit.Gadget.Twice"},
        {"Gadget.New({})", "invalid arguments to ctor method: Test.Kit.Gadget.New"},
        {"Gadget.New(1, 'x')", "invalid arguments to ctor method: Test.Kit.Gadget.New"},
        {"Mode.IntToEnum('x')", "invalid arguments to method: Test.Kit.Gadget.Mode.IntToEnum"},
        {"Engine.Vector3.New('a', 1, 2)", "invalid arguments to ctor method: Engine.Vector3.New"},
        {"g.size = 'big'", "invalid value for field: Test.Kit.Gadget.size"},
        {"g.label = 5", "invalid value for field: Test.Kit.Gadget.label"},
        {"g.mode = 'Running'", "invalid value for field: Test.Kit.Gadget.mode"},
        {"g.onFire = 5", "invalid value for field: Test.Kit.Gadget.onFire"},
        {"g.offset = 5", "invalid value for field: Test.Kit.Gadget.offset"},
        {"g.secret = 1", "property 'secret' of Test.Kit.Gadget is read-only"},
        {"g.serial = 1", "property 'serial' of Test.Kit.Gadget is read-only"},
        {"g.nope = 1", "field or property 'nope' does not exist in Test.Kit.Gadget"},
        {"Gadget.kLimit = 1", "property 'kLimit' of Test.Kit.Gadget is read-only"},
        {"Gadget.created = 'many'", "invalid value for field: created"},
        {"Mode.Idle = 2", "the enum Test.Kit.Gadget.Mode is read-only"},
        {"g:Fail()", "Test.Kit.Gadget.Fail: gadget broke"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.code), c.message) << c.code;
    // Nothing was half-applied and the state goes on working.
    ASSERT_TRUE(Run("after = g.size .. g.label"));
    // g was made with size 4 and label 'pen', so "4pen" shows that none of the refused assignments
    // changed either field.
    EXPECT_EQ(Global<std::string>("after"), "4pen");
}

TEST_F(Binding, FieldsPropertiesAndStaticsReadAndWriteTheCppObject) {
    // Keep comes first so that C++ shares the same gadget and can see the later writes through
    // Gadget::kept. The order also matters for words, whose last entry is the label 'cup' assigned
    // above it.
    ASSERT_TRUE(Run(R"(
        Gadget.Keep(g)
        g.size = 11
        g.label = 'cup'
        g.mode = Mode.Running
        Gadget.created = 5
        secret, serial, limit, twice = g.secret, g.serial, Gadget.kLimit, Gadget.Twice(21)
        missing = g.notAMember
        words = table.concat(g:Words(), ',')
        sum = g:Sum({1, 2, 3})
        some, none = g:Maybe(true), g:Maybe(false)
    )")) << LastError();
    ASSERT_TRUE(Gadget::kept);
    EXPECT_EQ(Gadget::kept->size, 11);
    EXPECT_EQ(Gadget::kept->Label(), "cup");
    EXPECT_EQ(Gadget::kept->mode, Mode::Running);
    EXPECT_EQ(Gadget::created, 5);
    EXPECT_EQ(Global<int>("secret"), 42);
    EXPECT_EQ(Global<int>("serial"), 9);
    EXPECT_EQ(Global<int>("limit"), 100);
    EXPECT_EQ(Global<int>("twice"), 42);
    EXPECT_EQ(Global<std::string>("words"), "a,b,cup");
    EXPECT_EQ(Global<int>("sum"), 6);
    EXPECT_EQ(Global<int>("some"), 5);
    // Global reports a nil value as missing and fails the test, so the comparison with nil is made
    // in Lua and only its boolean is read back.
    ASSERT_TRUE(Run("nilOk = missing == nil and none == nil"));
    EXPECT_TRUE(Global<bool>("nilOk"));
}

TEST_F(Binding, ValueTypesAreCopiedAcrossTheBoundary) {
    // Reading g.offset yields a fresh copy, so setting copy.x to 9 leaves the gadget's x at 1. To
    // change one component from Lua, a script has to assign the whole vector back. Equality
    // compares the components, so two separately built vectors with the same numbers are equal.
    ASSERT_TRUE(Run(R"(
        Gadget.Keep(g)
        g.offset = Engine.Vector3.New(1, 2, 3)
        local copy = g.offset
        copy.x = 9
        x, copyX = g.offset.x, copy.x
        same = Engine.Vector3.New(1, 2, 3) == Engine.Vector3.New(1, 2, 3)
        differ = Engine.Vector3.New(1, 2, 3) ~= Engine.Vector3.New(1, 2, 4)
        text = tostring(g.offset)
    )")) << LastError();
    EXPECT_FLOAT_EQ(Gadget::kept->offset.y, 2.0f);
    EXPECT_EQ(Global<int>("x"), 1);
    EXPECT_EQ(Global<int>("copyX"), 9);
    EXPECT_TRUE(Global<bool>("same"));
    EXPECT_TRUE(Global<bool>("differ"));
    EXPECT_EQ(Global<std::string>("text"), "(1.00, 2.00, 3.00)");
}

TEST_F(Binding, EnumsHaveNamedValuesIntToEnumAndCompareByValue) {
    // Done is 7 and Running is 3, so IntToEnum(7) equals Mode.Done, and the plain number 3 written
    // to g.mode reads back as Mode.Running. An unknown name such as Sideways is simply nil and
    // raises nothing.
    ASSERT_TRUE(Run(R"(
        byName = Mode.Done
        byInt = Mode.IntToEnum(7)
        equal = byName == byInt
        different = Mode.Idle ~= Mode.Running
        name, int = tostring(byName), byName:ToInt()
        g.mode = 3
        readBack = g.mode == Mode.Running
        unknown = Mode.Sideways
    )")) << LastError();
    EXPECT_TRUE(Global<bool>("equal"));
    EXPECT_TRUE(Global<bool>("different"));
    EXPECT_EQ(Global<std::string>("name"), "Done");
    EXPECT_EQ(Global<int>("int"), 7);
    EXPECT_TRUE(Global<bool>("readBack"));
    ASSERT_TRUE(Run("unknownIsNil = unknown == nil"));
    EXPECT_TRUE(Global<bool>("unknownIsNil"));
}

TEST_F(Binding, SharedObjectsKeepTheirIdentityAndLiveWhileEitherSideHoldsThem) {
    // Both Kept calls must return one and the same proxy, as rawequal bypasses __eq. A second
    // gadget with the same label and size is still a different object, unlike vectors, which
    // compare by value.
    ASSERT_TRUE(Run(R"(
        Gadget.Keep(Gadget.New('kept', 1))
        a, b = Gadget.Kept(), Gadget.Kept()
        identical = rawequal(a, b)
        other = a == Gadget.New('kept', 1)
        text = tostring(a)
        a, b = nil, nil
        collectgarbage()
    )")) << LastError();
    EXPECT_TRUE(Global<bool>("identical"));
    EXPECT_FALSE(Global<bool>("other"));
    EXPECT_EQ(Global<std::string>("text"), "Gadget<kept>");
    // Lua dropped its proxies: C++ still holds the object.
    ASSERT_TRUE(Gadget::kept);
    EXPECT_EQ(Gadget::kept->Label(), "kept");

    // Now only Lua holds it: dropping the proxy and collecting releases it.
    std::weak_ptr<Gadget> watch = Gadget::kept;
    // Lua has to take its hold before the static is reset, or the gadget would die between the two
    // steps. The weak_ptr adds no owner, so it reports exactly when the last one is gone.
    ASSERT_TRUE(Run("held = Gadget.Kept()"));
    Gadget::kept.reset();
    EXPECT_FALSE(watch.expired());
    // Clearing the global only makes the proxy unreachable; the shared ownership ends when the
    // collector finalizes it, hence the explicit collections.
    ASSERT_TRUE(Run("held = nil; collectgarbage(); collectgarbage()"));
    EXPECT_TRUE(watch.expired());
}

TEST_F(Binding, ClassesSitInTheirModuleTreeAndNestedModulesShareTheClassTable) {
    // Gadget's table serves both as the class, with New, and as the module that holds the nested
    // Mode. Probe's table also answers for members that come from its bases, such as
    // GetSceneObject and Name.
    ASSERT_TRUE(Run(R"(
        tree = type(Test) == 'table' and type(Test.Kit) == 'table' and Test.Kit.Gadget == Gadget
        nested = Test.Kit.Gadget.Mode == Mode and Gadget.New ~= nil
        probeInherits = Test.Probe.GetSceneObject ~= nil and Test.Probe.Enabled ~= nil and Test.Probe.Name ~= nil
        classOf = Binding.ClassName(g)
    )")) << LastError();
    EXPECT_TRUE(Global<bool>("tree"));
    EXPECT_TRUE(Global<bool>("nested"));
    EXPECT_TRUE(Global<bool>("probeInherits"));
    EXPECT_EQ(Global<std::string>("classOf"), "Test.Kit.Gadget");
    // ClassTable takes the full dotted name, nested types included, and returns an invalid table
    // for a name that was never registered.
    EXPECT_TRUE(lua->ClassTable("Test.Kit.Gadget.Mode").IsValid());
    EXPECT_FALSE(lua->ClassTable("Test.Kit.Nothing").IsValid());
}

TEST_F(Binding, AClassWhoseBaseIsNotRegisteredIsRefusedWithAnErrorLine) {
    // Refusal means a false result, an error line naming the C++ base, and no entry in the Test
    // table, so scripts never see a half-built class.
    EXPECT_FALSE((engine::lua::RegisterClass<OnAnUnboundBase, NeverBound>(*lua, "Test", "OnAnUnboundBase", kNoMembers)));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Lua class Test.OnAnUnboundBase is not registered: its base class "
                                                     "(anonymous namespace)::NeverBound is not registered"));
    ASSERT_TRUE(Run("absent = Test.OnAnUnboundBase == nil")) << LastError();
    EXPECT_TRUE(Global<bool>("absent"));
}

// The agreement check's lines about one Lua class.
std::vector<std::string> DisagreementsAbout(const std::string& luaClass) {
    std::vector<std::string> lines;
    for (const auto& line : engine::lua::ReflectionDisagreements()) {
        // The space after the class name ends the match there, so asking about Test.Probe does not
        // pick up a class whose name merely starts the same way.
        if (line.starts_with("Lua class " + luaClass + " ")) lines.push_back(line);
    }
    return lines;
}

TEST_F(Binding, TheAgreementCheckNamesEveryComponentClassThatReflectionSeesOtherwise) {
    // Test.Probe is bound with the base Engine.Behaviour.
    struct Case {
        const char* scenario;
        void (*reflect)();
        std::vector<std::string> expected;
    };
    // Each row registers Probe anew, and the result follows the latest registration, so the rows
    // build on replacement and not on a clean registry. An agreeing entry produces no line at all.
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Case.
    const Case cases[] = {
        {"agreeing", [] { engine::TypeRegistry::Register<Probe, engine::Behaviour>("Probe"); }, {}},
        {"no base", [] { engine::TypeRegistry::Register<Probe>("Probe"); },
         {"Lua class Test.Probe has the base Engine.Behaviour, its reflection entry none"}},
        {"another base", [] { engine::TypeRegistry::Register<Probe, engine::Component>("Probe"); },
         {"Lua class Test.Probe has the base Engine.Behaviour, its reflection entry Component"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        c.reflect();
        EXPECT_EQ(DisagreementsAbout("Test.Probe"), c.expected);
    }

    // LuaOnly goes through two stages: with no entry the check says so, and once reflected as
    // TestLuaOnly it reports the differing name, although the base agrees.
    ASSERT_TRUE((engine::lua::RegisterClass<LuaOnly, engine::Behaviour>(*lua, "Test", "LuaOnly", kNoMembers)));
    EXPECT_EQ(DisagreementsAbout("Test.LuaOnly"), std::vector<std::string>{"Lua class Test.LuaOnly has no reflection entry"});
    engine::TypeRegistry::Register<LuaOnly, engine::Behaviour>("TestLuaOnly");
    EXPECT_EQ(DisagreementsAbout("Test.LuaOnly"), std::vector<std::string>{"Lua class Test.LuaOnly is reflected as TestLuaOnly"});
}

}  // namespace
