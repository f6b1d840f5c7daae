#pragma once

namespace engine {

// Registers the UI component types with their fields (vectors and colours as one field per
// component: "anchorMin.x", "color.a"). Safe to call again.
void RegisterUiTypes();

}  // namespace engine
