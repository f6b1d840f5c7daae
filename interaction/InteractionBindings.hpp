#pragma once

namespace engine::lua {
class LuaState;
}

namespace hub {

// Registers the touch-interaction helpers that scripts reach: PuloUtils.CSV and
// PuloUtils.InputUtil.
void OpenInteractionBindings(engine::lua::LuaState& lua);

void OpenCSV(engine::lua::LuaState& lua);
void OpenInputUtil(engine::lua::LuaState& lua);

}  // namespace hub
