#pragma once

namespace engine::lua {

class LuaState;

// Registers Engine.Font, Engine.Text (with its enums) and Engine.LinkImageText with a state that
// already holds the UI types.
void OpenUiText(LuaState& lua);

}  // namespace engine::lua
