/*
 * Sends haptic requests and device questions to the iOS object, testing the platform first so that
 * the object is looked up on iOS alone.
 */
#include "nativebridge/IOSNative.hpp"

#include "engine/native/NativeCalls.hpp"
#include "engine/native/NativeNames.hpp"
#include "nativebridge/DevicePlatform.hpp"

#include <cstdio>

namespace hub {

namespace {

engine::native::ScopedRef Native() { return engine::native::GetStaticObject(IOSNative::kClassName, engine::native::kInstanceField); }

}  // namespace

void IOSNative::StartHapticFeedback(HapticFeedbackTypes type) {
    if (IsIOSPlatform()) {
        engine::native::CallVoid(Native().Get(), "startHapticFeedback", {engine::native::Arg::Int(static_cast<int>(type))});
        return;
    }
    // Flushed below so that the word appears at once even when stdout is buffered.
    std::puts("shake");
    std::fflush(stdout);
}

bool IOSNative::GreaterIOS_14() { return IsIOSPlatform() && engine::native::CallBool(Native().Get(), "greaterIOS14"); }

bool IOSNative::DeviceIsPhone() { return IsIOSPlatform() && engine::native::CallBool(Native().Get(), "deviceIsPhone"); }

}  // namespace hub
