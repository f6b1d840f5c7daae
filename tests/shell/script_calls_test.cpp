/*
 * Drives the static script bridge in Util through ScriptCalls, which holds two callbacks: one that
 * collects memory and one that runs a named function. The tests cover both states of that shared
 * registration. With nothing set, calls answer no value. With lambdas set, the test sees the
 * joined name and the arguments that arrive.
 */
#include "shell/ScriptCalls.hpp"
#include "shell/Util.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using hub::ScriptCalls;
using hub::Util;

// Whatever a test registers is taken back, so the next test starts with no runtime.
class UtilScriptCalls : public ::testing::Test {
protected:
    // Two empty callbacks count as no runtime, so no lambda outlives the locals it captured by
    // reference.
    void TearDown() override { ScriptCalls::Set({}, {}); }
};

TEST_F(UtilScriptCalls, WithoutARegisteredRuntimeCallsAnswerNothing) {
    const engine::Value args[] = {engine::Value(1)};
    EXPECT_FALSE(Util::CallMethod("Game", "Start", args).has_value());
    Util::ClearMemory();  // no runtime to collect: nothing happens, nothing fails
}

TEST_F(UtilScriptCalls, CallMethodJoinsModuleAndFunctionAndPassesArgumentsAndResults) {
    std::string calledName;
    int collections = 0;
    ScriptCalls::Set([&] { ++collections; },
                     [&](std::string_view name, std::span<const engine::Value> args) -> ScriptCalls::Results {
                         calledName = std::string(name);
                         std::vector<engine::lua::LuaValue> results;
                         // The result carries the argument count, so the 2 checked below proves
                         // that both arguments arrived.
                         results.emplace_back(engine::Value(static_cast<int>(args.size())));
                         return results;
                     });
    const engine::Value args[] = {engine::Value("a"), engine::Value(2)};
    auto results = Util::CallMethod("Game", "Start", args);
    EXPECT_EQ(calledName, "Game.Start");
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ((*results)[0].Plain().AsInt(), 2);

    Util::ClearMemory();
    Util::ClearMemory();
    EXPECT_EQ(collections, 2);

    // Unregistering in mid-test shows that the old callbacks are really dropped: collections stays
    // at 2.
    ScriptCalls::Set({}, {});
    EXPECT_FALSE(Util::CallMethod("Game", "Start", args).has_value());
    Util::ClearMemory();
    EXPECT_EQ(collections, 2);
}

}  // namespace
