#pragma once

namespace engine {

// Registers the animation module's component types for reflection (the animator). Runs at
// start; calling it again does nothing.
void RegisterAnimTypes();

}  // namespace engine
