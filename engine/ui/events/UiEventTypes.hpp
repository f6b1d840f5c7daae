#pragma once

namespace engine {

// Registers the event system and raycaster component types and their fields (run at start
// and, harmlessly, again).
void RegisterUiEventTypes();

}  // namespace engine
