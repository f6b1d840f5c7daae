#pragma once

#include "engine/lua/LuaState.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "tests/engine/lua/BoundTypes.hpp"
#include "tests/support/LuaStateFixture.hpp"

#include <memory>
#include <string>

namespace hub::test {

// A player, a Lua state with the engine types and the test types registered, and helpers
// that run Lua and read globals back.
class LuaFixture : public LuaStateFixture {
protected:
    LuaFixture()
        : LuaStateFixture([](engine::lua::LuaState& state) {
              engine::lua::OpenEngineBindings(state);
              OpenBoundTypes(state);
          }) {}

    template <class T>
    T Global(const std::string& name) {
        auto value = lua->Globals().GetAs<T>(name);
        EXPECT_TRUE(value.has_value()) << "global " << name << " is missing or has another type";
        return value.value_or(T{});
    }

    // The error line of the last failing Run (message and traceback).
    const std::string& LastError() const { return lua->LastError(); }
};

}  // namespace hub::test
