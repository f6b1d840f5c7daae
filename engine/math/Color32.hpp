#pragma once

#include "engine/math/Color.hpp"
#include "engine/math/MathFunctions.hpp"

#include <cstdint>

namespace engine {

// A colour with one byte per channel, as images store it. `==` is exact.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}

    // Each channel clamped to [0, 1] and rounded to the nearest step (0.5 / 255 rounds up);
    // NaN becomes 0.
    static constexpr Color32 FromColor(const Color& c) {
        return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    }
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    // Blends in float and rounds, so Lerp(x, y, 0.5) lands on the nearer byte.
    static constexpr Color32 Lerp(const Color32& x, const Color32& y, float t) {
        return LerpUnclamped(x, y, Clamp01(t));
    }
    static constexpr Color32 LerpUnclamped(const Color32& x, const Color32& y, float t) {
        return {Blend(x.r, y.r, t), Blend(x.g, y.g, t), Blend(x.b, y.b, t), Blend(x.a, y.a, t)};
    }

    friend constexpr bool operator==(const Color32&, const Color32&) = default;

private:
    static constexpr std::uint8_t ToByte(float channel) {
        return static_cast<std::uint8_t>(Clamp01(channel) * 255.0f + 0.5f);
    }
    static constexpr std::uint8_t Blend(std::uint8_t from, std::uint8_t to, float t) {
        const float value = from + (to - from) * t;
        return static_cast<std::uint8_t>(Clamp(value, 0.0f, 255.0f) + 0.5f);
    }
};

}  // namespace engine
