#pragma once

namespace engine {

// Registers the audio module's component types with the type registry (runs at start too).
void RegisterAudioTypes();

}  // namespace engine
