#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Which tangent weights of a key are used; unweighted sides count as a third of the span.
enum class WeightedMode : std::uint8_t { None, In, Out, Both };

// What a curve does outside its keys' time range.
enum class WrapMode : std::uint8_t {
    Clamp,     // holds the first or last key's value
    Loop,      // repeats the range
    PingPong,  // runs the range forth and back
};

// One key of a curve: a value at a time, and the slopes (value per second) arriving at it and
// leaving it. Weights are fractions of the span to the neighbouring key.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    float inWeight = 1.0f / 3.0f;
    float outWeight = 1.0f / 3.0f;
    WeightedMode weightedMode = WeightedMode::None;
};

// A float over time through keys: cubic Hermite between neighbouring keys (a cubic Bezier when
// a side is weighted), an infinite tangent holding the left key's value (a step). No keys give
// 0, one key its value everywhere.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::span<const Keyframe> keys);

    // A straight line, and an ease in and out with flat ends, from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;

    // Keeps the keys in time order; returns the new key's index.
    std::size_t AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    std::size_t Length() const { return keys_.size(); }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

private:
    float Wrap(float time) const;
    static float Segment(const Keyframe& a, const Keyframe& b, float time);

    std::vector<Keyframe> keys_;
};

}  // namespace engine
