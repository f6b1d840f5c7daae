#include "engine/native/NativeNames.hpp"

namespace engine::native {

// Both names come from the build (engine/native/CMakeLists.txt).
std::string_view PlayerActivityClass() { return HUB_PLAYER_ACTIVITY_CLASS; }
std::string_view HostActivityClass() { return HUB_HOST_ACTIVITY_CLASS; }

}  // namespace engine::native
