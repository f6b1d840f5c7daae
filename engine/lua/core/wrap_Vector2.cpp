/*
 * Registers Vector2 with Lua as Engine.Vector2, built from two floats or from nothing, with its
 * fields, its magnitude and a text form.
 */
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/math/Vector2.hpp"

#include <cstdio>
#include <string>

namespace engine::lua {

namespace {

// (1, 2.5) reads "(1.00, 2.50)"; very large components are cut at 63 characters, as snprintf stops
// at the buffer size.
std::string Text(const engine::Vector2& v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", v.x, v.y);
    return buffer;
}

constexpr Member kMembers[] = {
    New<MakeValue<engine::Vector2, float, float>, MakeValue<engine::Vector2>>(),
    Field<&engine::Vector2::x>("x"),
    Field<&engine::Vector2::y>("y"),
    Method<&engine::Vector2::Magnitude>("Magnitude"),
    ToString<&Text>(),
    End(),
};

}  // namespace

void OpenVector2(LuaState& lua) { RegisterClass<engine::Vector2>(lua, "Engine", "Vector2", kMembers); }

}  // namespace engine::lua
