/*
 * Exposes the screen's width, height and dpi to Lua as static properties with getters only, so
 * each read asks Screen again.
 */
#include "engine/core/Screen.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"

namespace engine::lua {

namespace {

using engine::Screen;

constexpr Member kMembers[] = {
    StaticProperty<&Screen::Width>("width"),
    StaticProperty<&Screen::Height>("height"),
    StaticProperty<&Screen::Dpi>("dpi"),
    End(),
};

}  // namespace

void OpenScreen(LuaState& lua) { RegisterClass<Screen>(lua, "Engine", "Screen", kMembers); }

}  // namespace engine::lua
