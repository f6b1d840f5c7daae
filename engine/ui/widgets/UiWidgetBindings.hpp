#pragma once

namespace engine::lua {

class LuaState;

// Registers the widgets for scripts (Engine.Selectable, Button, Toggle, ToggleGroup, Slider,
// Scrollbar, ScrollRect, InputField) with a state that already holds the engine's own types.
void OpenUiWidgets(LuaState& lua);

}  // namespace engine::lua
