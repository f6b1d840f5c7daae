#pragma once

namespace hub {

// Registers the component types of the asset services (the pool manager) with the type
// registry; runs at start and again, harmlessly, from the services' entry points.
void RegisterAssetsTypes();

}  // namespace hub
