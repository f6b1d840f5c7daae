/*
 * Checks how callbacks cross between Lua and C++, in both directions. One fixture stores Lua
 * functions in the callback fields of a shared Gadget and fires them from C++; the other
 * subscribes Lua functions to the event of a Probe component. A test runs a script snippet,
 * triggers the callback, then reads globals the script left behind or looks at the log. Much of
 * the code is about lifetime: callbacks and subscriptions meet a closed Lua state, a released
 * gadget or a destroyed owner.
 */
#include "tests/engine/lua/LuaFixture.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/lua/Binder.hpp"

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using hub::test::Gadget;
using hub::test::Probe;

// Shares one gadget between the Lua global g and the C++ member, so a script can set a callback
// that the test then fires directly.
class Delegates : public hub::test::LuaFixture {
protected:
    void SetUp() override {
        // The slot is static and outlives a test, so it is emptied before the script fills it
        // through Gadget.Keep.
        Gadget::kept.reset();
        ASSERT_TRUE(Run("Gadget = Test.Kit.Gadget; g = Gadget.New('pen', 4); Gadget.Keep(g)"));
        gadget = Gadget::kept;
        // Without this the static slot would stay an extra owner, and resetting the member could
        // not release the gadget.
        Gadget::kept.reset();
    }
    void TearDown() override {
        // The gadget may still hold Lua functions, so it goes before the base fixture tears down.
        gadget.reset();
        LuaFixture::TearDown();
    }
    std::shared_ptr<Gadget> gadget;
};

TEST_F(Delegates, ALuaFunctionBecomesACppCallbackAndReadsBackAsTheSameFunction) {
    // rawequal bypasses metamethods, so same is true only if reading the field gives back the very
    // function that was stored.
    ASSERT_TRUE(Run(R"(
        f = function(v) return v * 3 end
        g.onFire = f
        same = rawequal(g.onFire, f)
    )"));
    EXPECT_EQ(gadget->Fire(5), 15);
    EXPECT_TRUE(Global<bool>("same"));

    // A delegate object of the registered type works as well, and is callable from Lua.
    ASSERT_TRUE(Run("d = System.Func_int_int(function(v) return v + 1 end); g.onFire = d; direct = d(1)")) << LastError();
    EXPECT_EQ(gadget->Fire(5), 6);
    EXPECT_EQ(Global<int>("direct"), 2);

    // Assigning nil empties the C++ callback, and Fire answers -1 for an empty one.
    ASSERT_TRUE(Run("g.onFire = nil; cleared = g.onFire == nil"));
    EXPECT_TRUE(Global<bool>("cleared"));
    EXPECT_EQ(gadget->Fire(5), -1);

    // A C++ callback read from Lua is callable there.
    gadget->onFire = [](int v) { return v - 1; };
    ASSERT_TRUE(Run("fromCpp = g.onFire(10)")) << LastError();
    EXPECT_EQ(Global<int>("fromCpp"), 9);
}

TEST_F(Delegates, AFailingDelegateIsLoggedWithItsTracebackAndGivesADefault) {
    ASSERT_TRUE(Run("g.onFire = function(v) error('no fire for ' .. v) end"));
    // A failed call gives 0, which differs from the -1 of a missing callback: the delegate was
    // there and did run.
    EXPECT_EQ(gadget->Fire(2), 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "no fire for 2"));
    EXPECT_TRUE(log.Contains("stack traceback"));
    // A result of the wrong type gives the default too.
    ASSERT_TRUE(Run("g.onFire = function() return 'three' end"));
    EXPECT_EQ(gadget->Fire(2), 0);
}

TEST_F(Delegates, ACppCallbackThatThrowsFailsInLuaEvenWithoutAMessage) {
    // Each callback throws in its own way, and says is the text that must appear in the Lua error.
    struct Case {
        const char* name;
        std::function<int(int)> callback;
        const char* says;
    };
    const Case cases[] = {
        {"empty message", [](int) -> int { throw std::runtime_error(""); }, "an exception without a message"},
        {"not a standard exception", [](int) -> int { throw 7; }, "an unknown error"},
        {"a message", [](int) -> int { throw std::runtime_error("no fuel"); }, "no fuel"},
    };
    for (const Case& c : cases) {
        gadget->onFire = c.callback;
        // pcall receives the C++ callback as a value, so the exception has to arrive as an
        // ordinary Lua error and must not unwind through the interpreter.
        ASSERT_TRUE(Run("ok, message = pcall(g.onFire, 1)")) << c.name;
        EXPECT_FALSE(Global<bool>("ok")) << c.name;
        EXPECT_THAT(Global<std::string>("message"), ::testing::HasSubstr(c.says)) << c.name;
    }
    // Bound functions take the same path.
    hub::test::hook = [] { throw 7; };
    ASSERT_TRUE(Run("ok, message = pcall(Test.Hook)"));
    // The hook is a global shared by the tests, so it is cleared once the call is done.
    hub::test::hook = nullptr;
    EXPECT_FALSE(Global<bool>("ok"));
    EXPECT_THAT(Global<std::string>("message"), ::testing::HasSubstr("Test.Hook: an unknown error"));
}

TEST_F(Delegates, DelegatesCalledAfterTheStateClosedDoNothingAndSaySo) {
    ASSERT_TRUE(Run("calls = 0; g.onFire = function(v) calls = calls + 1 return v end; g.onText = print"));
    // The gadget outlives the state here, with both of its callbacks still pointing into it.
    lua->Dispose();
    EXPECT_EQ(gadget->Fire(3), 0);
    gadget->onText("late");
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "called after its Lua state was closed"));
    EXPECT_FALSE(log.Contains("late"));
    // Releasing the callbacks once the state is gone is harmless.
    lua.reset();
    gadget.reset();
}

TEST_F(Delegates, ADelegateIsReleasedWhenItsOwnerDies) {
    // The table has weak values, so it observes the function without keeping it alive. When the
    // chunk ends the local f is gone too, which leaves the gadget's delegate as the holder.
    ASSERT_TRUE(Run(R"(
        watch = setmetatable({}, {__mode = 'v'})
        local f = function() return 1 end
        watch[1] = f
        g.onFire = f
        g = nil
        collectgarbage()
        heldByOwner = watch[1] ~= nil
    )"));
    EXPECT_TRUE(Global<bool>("heldByOwner"));
    gadget.reset();  // the last owner of the gadget, and with it of the delegate
    ASSERT_TRUE(Run("collectgarbage(); collectgarbage(); released = watch[1] == nil"));
    EXPECT_TRUE(Global<bool>("released"));
}

// Puts a Probe on a scene object and exposes it to Lua as probe; onChange appends each value it
// receives to seen.
class Events : public hub::test::LuaFixture {
protected:
    void SetUp() override {
        object = &engine::SceneObject::Create("probe");
        probe = &object->AddComponent<Probe>();
        lua->Globals().Set("probe", probe);
        ASSERT_TRUE(Run("seen = {}; function onChange(v) seen[#seen + 1] = v end"));
    }
    // Gives the number of deliveries since the test began, not since the last call. It uses EXPECT
    // because the ASSERT macros return without a value and cannot stand in a function that returns
    // int.
    int Seen() {
        EXPECT_TRUE(Run("n = #seen"));
        return Global<int>("n");
    }
    engine::SceneObject* object = nullptr;
    Probe* probe = nullptr;
};

TEST_F(Events, ScriptsSubscribeAndUnsubscribeFunctions) {
    // Adding the same function twice makes two subscriptions, so one Raise is delivered twice. A
    // single Remove takes away just one of them, and the next Raise brings the total from 2 to 3.
    ASSERT_TRUE(Run("probe.changed:Add(onChange); probe.changed:Add(onChange)")) << LastError();
    probe->Raise(1);
    EXPECT_EQ(Seen(), 2);
    ASSERT_TRUE(Run("probe.changed:Remove(onChange)"));
    probe->Raise(2);
    EXPECT_EQ(Seen(), 3);
    // The first Remove takes the remaining subscription; the second finds none and must not raise
    // an error.
    ASSERT_TRUE(Run("probe.changed:Remove(onChange); probe.changed:Remove(onChange)"));
    probe->Raise(3);
    EXPECT_EQ(Seen(), 3);
    EXPECT_EQ(probe->changed.Count(), 0u);
    // The list now reads 1, 1, 2.
    ASSERT_TRUE(Run("last = seen[3]"));
    EXPECT_EQ(Global<int>("last"), 2);
}

TEST_F(Events, DelegateValuesOfTheEventsSignatureSubscribeAndOthersAreRefused) {
    // Both names of one signature fit; the alias is the point (any of them is one signature).
    ASSERT_TRUE(engine::lua::RegisterDelegate<std::function<void(int)>>(*lua, "Test.Ev", "Count"));
    ASSERT_TRUE(engine::lua::RegisterDelegateAlias<std::function<void(int)>>(*lua, "Test.Ev", "Tally"));
    ASSERT_TRUE(Run("count = Test.Ev.Count(onChange); tally = Test.Ev.Tally(onChange)\n"
                    "probe.changed:Add(count); probe.changed:Add(tally)"))
        << LastError();
    probe->Raise(7);
    EXPECT_EQ(Seen(), 2);
    // Both delegates wrap onChange, yet removing count must leave tally subscribed, so the total
    // rises by one, from 2 to 3.
    ASSERT_TRUE(Run("probe.changed:Remove(count)")) << LastError();
    probe->Raise(8);
    EXPECT_EQ(Seen(), 3);
    EXPECT_EQ(probe->changed.Count(), 1u) << "the other delegate stays";

    struct Case {
        const char* listener;
        const char* error;
    };
    // The first listener is a delegate of an unsuitable signature, the second is no function at
    // all; each gets its own message.
    const Case refused[] = {
        {"Test.Kit.Gadget.Check(function() return true end)",
         "Event.Add: a Test.Kit.Gadget.Check does not take this event's arguments"},
        {"42", "invalid arguments to method: Event.Add"},
    };
    for (const Case& c : refused) {
        ASSERT_TRUE(Run(std::string("local ok, e = pcall(function() probe.changed:Add(") + c.listener +
                        ") end); err = tostring(e)"));
        EXPECT_EQ(Global<std::string>("err"), c.error) << c.listener;
    }
    EXPECT_EQ(probe->changed.Count(), 1u);
}

TEST_F(Events, ClosingTheStateUnsubscribesItsListeners) {
    ASSERT_TRUE(Run("probe.changed:Add(onChange)"));
    ASSERT_EQ(probe->changed.Count(), 1u);
    // The event belongs to the probe and outlives the state, so closing the state has to take its
    // listeners out.
    lua->Dispose();
    EXPECT_EQ(probe->changed.Count(), 0u);
    probe->Raise(1);  // nothing to call, nothing dangling
}

TEST_F(Events, AnEventOfADestroyedOwnerCannotBeSubscribed) {
    ASSERT_TRUE(Run("ev = probe.changed; ev:Add(onChange)"));
    // The script keeps ev while its owner goes away; object and probe must not be used after this.
    engine::DestroyImmediate(*object);
    ASSERT_TRUE(Run("local ok, e = pcall(function() ev:Add(onChange) end); err = tostring(e)"));
    EXPECT_EQ(Global<std::string>("err"), "Event.Add: the object that owns this event was destroyed");
    ASSERT_TRUE(Run("ev:Remove(onChange)"));  // removing from a dead owner is a no-op
}

}  // namespace
