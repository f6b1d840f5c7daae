#pragma once

namespace engine {

// Registers the render module's component types and their fields; safe to call again.
void RegisterRenderTypes();

}  // namespace engine
