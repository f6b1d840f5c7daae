/*
 * Checks the Util calls that reach into the Lua runtime, before it starts, while it runs and, for
 * CallMethod, after it is closed. CallMethod must give an empty result without a runtime.
 */
#include "tests/scripthost/ScriptHostFixture.hpp"

#include "shell/Util.hpp"

namespace {

class UtilScript : public hub::test::ScriptHostFixture {};

TEST_F(UtilScript, CallMethodCallsModuleFunctionsOnlyWhileTheRuntimeExists) {
    const engine::Value args[] = {engine::Value("ab"), engine::Value(3)};
    EXPECT_FALSE(hub::Util::CallMethod("Text", "Repeat", args).has_value());

    WriteScriptPack("Comm", {{"Main", "Text = {}; function Text.Repeat(s, n) return s:rep(n), n end"}});
    hub::LuaManager& manager = Start();
    // "ab" repeated 3 times gives "ababab", and the function's second return value, 3, has to come
    // back as well.
    auto results = hub::Util::CallMethod("Text", "Repeat", args);
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 2u);
    EXPECT_EQ((*results)[0].Plain().AsString(), "ababab");
    EXPECT_EQ((*results)[1].Plain().AsInt(), 3);
    // With the runtime up, a missing function also gives an empty result and does not throw.
    EXPECT_FALSE(hub::Util::CallMethod("Text", "Missing").has_value());

    manager.Close();
    EXPECT_FALSE(hub::Util::CallMethod("Text", "Repeat", args).has_value());
}

TEST_F(UtilScript, ClearMemoryRunsAFullLuaCollection) {
    hub::Util::ClearMemory();  // without a runtime: nothing to collect, nothing fails
    Start();
    // The table holds its keys weakly and nothing else refers to this key, so the entry lasts only
    // until a full collection. An empty table afterwards shows that one ran.
    ASSERT_TRUE(Run("weak = setmetatable({}, {__mode = 'k'}); weak[{}] = true"));
    hub::Util::ClearMemory();
    ASSERT_TRUE(Run("empty = next(weak) == nil"));
    EXPECT_TRUE(Global<bool>("empty"));
}

}  // namespace
