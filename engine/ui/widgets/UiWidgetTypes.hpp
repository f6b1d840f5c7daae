#pragma once

namespace engine {

// Registers the widget component types and their fields (run at start and, harmlessly, again).
void RegisterUiWidgetTypes();

}  // namespace engine
