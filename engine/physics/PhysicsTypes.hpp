#pragma once

namespace engine {

// Registers the 3D physics component types and their fields (run at start and, harmlessly, again).
void RegisterPhysicsTypes();

}  // namespace engine
