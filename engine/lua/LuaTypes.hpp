#pragma once

namespace engine::lua {

// Registers the binding layer's component types for reflection (the per-frame driver). Runs
// at start; calling it again does nothing.
void RegisterLuaTypes();

}  // namespace engine::lua
