#pragma once

#include <string_view>

namespace engine::native {

// The engine's player class, whose static field holds the application's current activity
// (build setting HUB_PLAYER_ACTIVITY_CLASS).
std::string_view PlayerActivityClass();
inline constexpr std::string_view kCurrentActivityField = "currentActivity";

// The application's main activity class, whose static field "m_instance" holds the running
// activity (build setting HUB_HOST_ACTIVITY_CLASS).
std::string_view HostActivityClass();
inline constexpr std::string_view kHostActivityField = "m_instance";

// The static field through which every native singleton is reached.
inline constexpr std::string_view kInstanceField = "instance";

}  // namespace engine::native
