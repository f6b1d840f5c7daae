#pragma once

namespace engine {

// Registers Text and LinkImageText with their fields, after the UI types they build on. Safe
// to call again.
void RegisterUiTextTypes();

}  // namespace engine
