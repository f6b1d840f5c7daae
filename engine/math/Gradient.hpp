#pragma once

#include "engine/math/Color.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct GradientColorKey {
    Color color;  // its alpha is not used: alpha has keys of its own
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

enum class GradientMode : std::uint8_t {
    Blend,  // colours and alphas blend linearly between neighbouring keys
    Fixed,  // each key's value holds over the stretch that ends at it
};

// A colour over [0, 1] from colour keys and alpha keys, evaluated separately and put together.
// Before the first key its value holds, after the last key that key's; no colour keys give
// white, no alpha keys opaque.
class Gradient {
public:
    Gradient() = default;
    Gradient(std::span<const GradientColorKey> colorKeys, std::span<const GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    // Keys are kept in time order, times clamped into [0, 1].
    void SetKeys(std::span<const GradientColorKey> colorKeys, std::span<const GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }

    Color Evaluate(float time) const;

    GradientMode mode = GradientMode::Blend;

private:
    Color ColorAt(float time) const;
    float AlphaAt(float time) const;

    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
