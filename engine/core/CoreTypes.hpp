#pragma once

namespace engine {

// Registers the core's component types for reflection: Component, Behaviour and Transform.
// The type registry calls it before its first use; other modules register their own types in
// their own registration function, naming these as bases.
void RegisterCoreTypes();

}  // namespace engine
