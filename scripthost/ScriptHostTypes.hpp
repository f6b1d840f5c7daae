#pragma once

namespace hub {

// Registers the script-bound components with the engine's type registry (names, content
// fields, methods callable by message) so that templates can carry them. Runs at start-up
// and again harmlessly.
void RegisterScriptHostTypes();

}  // namespace hub
