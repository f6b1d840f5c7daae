/*
 * Gives three haptic strengths the numbers that StartHapticFeedback passes to iOS.
 */
#pragma once

namespace hub {

enum class HapticFeedbackTypes : int {
    LIGHT = 0,
    MEDIUM = 1,
    HEAVY = 2,
};

}  // namespace hub
