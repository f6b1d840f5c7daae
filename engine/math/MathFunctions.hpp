#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

// Scalar helpers shared by the math types. Angles are in degrees unless a name says otherwise.
namespace engine {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// Clamp with the bounds in either order; NaN comes out as the lower bound so that it cannot spread.
constexpr float Clamp(float value, float min, float max) {
    if (max < min) std::swap(min, max);
    if (!(value >= min)) return min;
    if (value > max) return max;
    return value;
}

constexpr int Clamp(int value, int min, int max) {
    if (max < min) std::swap(min, max);
    return value < min ? min : (value > max ? max : value);
}

constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// Where `value` lies between a and b, as 0..1; 0 when a and b coincide.
constexpr float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

// Equal within a few float steps of the larger magnitude (and never closer than near zero allows).
inline bool Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8.0f);
}

// Moves current towards target by at most maxDelta, never past it. A negative maxDelta moves away.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + std::copysign(maxDelta, target - current);
}

// Wraps value into [0, length). A non-positive length gives 0.
inline float Repeat(float value, float length) {
    if (!(length > 0.0f)) return 0.0f;
    const float result = value - std::floor(value / length) * length;
    // Rounding can land a tiny negative value exactly on `length`; NaN also comes out as 0.
    if (!(result >= 0.0f) || result >= length) return 0.0f;
    return result;
}

// Bounces value between 0 and length.
inline float PingPong(float value, float length) {
    if (!(length > 0.0f)) return 0.0f;
    const float t = Repeat(value, length * 2.0f);
    return length - std::fabs(t - length);
}

// Shortest signed difference from one angle to another, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// Hermite ease between 0 and 1, then scaled to [from, to].
constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return LerpUnclamped(from, to, t);
}

// A critically damped spring towards target that reaches it in about smoothTime seconds and
// never overshoots. `velocity` carries the spring's state between calls.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime, float maxSpeed = Infinity) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (!(deltaTime > 0.0f)) return current;
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float limitedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = limitedTarget + (change + temp) * decay;
    // Landing past the target means the spring would overshoot: stop there instead.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

}  // namespace engine
