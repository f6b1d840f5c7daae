/*
 * Registers Vector3 with Lua as Engine.Vector3, built from three floats or from nothing, with its
 * fields, its magnitude and a text form.
 */
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/math/Vector3.hpp"

#include <cstdio>
#include <string>

namespace engine::lua {

namespace {

// (1, 2.5, 0) reads "(1.00, 2.50, 0.00)"; snprintf keeps at most 95 characters, so very large
// components lose their tail.
std::string Text(const engine::Vector3& v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buffer;
}

constexpr Member kMembers[] = {
    New<MakeValue<engine::Vector3, float, float, float>, MakeValue<engine::Vector3>>(),
    Field<&engine::Vector3::x>("x"),
    Field<&engine::Vector3::y>("y"),
    Field<&engine::Vector3::z>("z"),
    Method<&engine::Vector3::Magnitude>("Magnitude"),
    ToString<&Text>(),
    End(),
};

}  // namespace

void OpenVector3(LuaState& lua) { RegisterClass<engine::Vector3>(lua, "Engine", "Vector3", kMembers); }

}  // namespace engine::lua
