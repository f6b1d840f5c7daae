/*
 * Registers Color as a Lua value with readable and writable channels and a text form.
 */
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/math/Color.hpp"

#include <cstdio>
#include <string>

namespace engine::lua {

namespace {

// The color (1, 0.5, 0, 1) gives "RGBA(1.000, 0.500, 0.000, 1.000)". Extremely large channel
// values are cut at 95 characters and do not overrun the buffer.
std::string Text(const engine::Color& c) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buffer;
}

// Scripts can construct a color from four numbers, three or none.
constexpr Member kMembers[] = {
    New<MakeValue<engine::Color, float, float, float, float>, MakeValue<engine::Color, float, float, float>,
        MakeValue<engine::Color>>(),
    Field<&engine::Color::r>("r"),
    Field<&engine::Color::g>("g"),
    Field<&engine::Color::b>("b"),
    Field<&engine::Color::a>("a"),
    ToString<&Text>(),
    End(),
};

}  // namespace

void OpenColor(LuaState& lua) { RegisterClass<engine::Color>(lua, "Engine", "Color", kMembers); }

}  // namespace engine::lua
