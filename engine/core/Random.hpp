#pragma once

#include <cstdint>

namespace engine {

// The engine's random source: one seedable generator for the whole process (main thread).
class Random {
public:
    static void InitState(std::uint32_t seed);
    // An integer in [min, max); min itself when max <= min.
    static int Range(int min, int max);
    // A float in [min, max], both ends included; the ends swap when min > max.
    static float Range(float min, float max);
    // A float in [0, 1].
    static float Value();
};

}  // namespace engine
