#pragma once

#include "nativebridge/HapticFeedbackTypes.hpp"

#include <string_view>

namespace hub {

// Haptics and the device kind. The iOS build asks the simulated iOS class "ios.IOSNative";
// every other build answers with fixed results (haptics print "shake").
class IOSNative {
public:
    static constexpr std::string_view kClassName = "ios.IOSNative";

    static void StartHapticFeedback(HapticFeedbackTypes type);
    static bool GreaterIOS_14();
    static bool DeviceIsPhone();
};

}  // namespace hub
