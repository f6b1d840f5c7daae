/*
 * Compares the stack height when a guard ends with its starting height plus the expected change: 3
 * values and Expect(1) require 4.
 */
#include "engine/lua/StackGuard.hpp"

#include "engine/core/Log.hpp"

#include <cstdlib>
#include <string>

namespace engine::lua {

void StackGuard::Check() const {
    const int now = lua_gettop(L_);
    if (now == top_ + delta_) return;
    engine::Log::Error("Lua stack unbalanced: expected " + std::to_string(top_ + delta_) + " values, found " +
                       std::to_string(now));
    std::abort();
}

}  // namespace engine::lua
