#pragma once

#include "engine/core/Application.hpp"

namespace hub {

// The facades' test: only the Android and iOS builds reach the native side.
inline bool IsDevicePlatform() { return engine::Application::IsMobilePlatform(); }
inline bool IsIOSPlatform() { return engine::Application::GetPlatform() == engine::Platform::IOS; }

}  // namespace hub
