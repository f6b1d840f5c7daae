/*
 * Runs one chunk that does arithmetic and uses a bound object, then reads its results back as
 * globals.
 */
#include "tests/engine/lua/LuaFixture.hpp"

namespace {
using LuaSmoke = hub::test::LuaFixture;

TEST_F(LuaSmoke, RunsCodeAndReadsGlobals) {
    ASSERT_TRUE(Run("x = 1 + 2; g = Test.Kit.Gadget.New('pen', 4); y = g:Describe(3, 1.5, 'z'); s = g.size"));
    EXPECT_EQ(Global<int>("x"), 3);
    EXPECT_EQ(Global<std::string>("y"), "3/15/z");
    EXPECT_EQ(Global<int>("s"), 4);
}
}  // namespace
