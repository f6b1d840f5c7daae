/*
 * Gives the math tests readable failure messages and comparisons with a tolerance. The `PrintTo`
 * overloads sit in the types' own namespace, where GoogleTest finds them by argument-dependent
 * lookup, and `Show` reuses them to build the text of the assertion results. `Near` compares
 * component by component, and `SameRotation` builds on it by comparing what two quaternions do to
 * the basis vectors. A small seeded generator supplies repeatable sample values.
 */
#pragma once

#include "engine/math/Color.hpp"
#include "engine/math/Color32.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/math/Vector4.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

// Printing for failure messages and tolerance checks that do not rely on the types' own `==`.
namespace engine {

inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Vector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "Q(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
// The channels are bytes, which a stream would print as characters, so each is converted to int
// first.
inline void PrintTo(const Color32& c, std::ostream* os) {
    *os << "RGBA32(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
    for (int row = 0; row < 4; ++row) {
        *os << (row == 0 ? "[" : " ");
        PrintTo(m.GetRow(row), os);
    }
    *os << "]";
}

}  // namespace engine

namespace mathtest {

// The qualified call sees the overloads declared above this point, so a new `PrintTo` has to be
// placed before this template.
template <class T>
std::string Show(const T& value) {
    std::ostringstream os;
    engine::PrintTo(value, &os);
    return os.str();
}

inline testing::AssertionResult Near(const engine::Vector3& actual, const engine::Vector3& expected,
                                     float tolerance = 1e-5f) {
    const engine::Vector3 d = actual - expected;
    // The limit applies to each component and includes the tolerance itself. A NaN compares false
    // with everything, so it fails here.
    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << Show(actual) << " is not within " << tolerance << " of " << Show(expected);
}

inline testing::AssertionResult Near(const engine::Matrix4x4& actual, const engine::Matrix4x4& expected,
                                     float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) {
        // Written as a negated `<=` so that a NaN entry fails; a plain `>` would let it pass.
        if (!(std::fabs(actual.Data()[i] - expected.Data()[i]) <= tolerance)) {
            return testing::AssertionFailure() << Show(actual) << "\n is not within " << tolerance << " of\n"
                                               << Show(expected);
        }
    }
    return testing::AssertionSuccess();
}

// Two quaternions are the same rotation when they move every basis vector to the same place.
inline testing::AssertionResult SameRotation(const engine::Quaternion& actual, const engine::Quaternion& expected,
                                             float tolerance = 1e-4f) {
    // A quaternion and its negation describe the same rotation although their components differ in
    // sign. Comparing the moved axes accepts both.
    for (const engine::Vector3& axis : {engine::Vector3::right, engine::Vector3::up, engine::Vector3::forward}) {
        if (!Near(actual * axis, expected * axis, tolerance)) {
            return testing::AssertionFailure() << Show(actual) << " and " << Show(expected) << " move "
                                               << Show(axis) << " to " << Show(actual * axis) << " and "
                                               << Show(expected * axis);
        }
    }
    return testing::AssertionSuccess();
}

// A small deterministic generator so that sweeps are repeatable.
class Lcg {
public:
    explicit Lcg(unsigned seed) : state_(seed) {}
    float Next(float low, float high) {
        // Unsigned arithmetic wraps round on overflow, which the sequence relies on. Dropping the
        // low 8 bits of a 32-bit state leaves 24, which a float holds exactly, and dividing by
        // 2^24 gives a fraction from 0 up to just under 1. With seed 0 the first fraction is
        // 3960563 / 16777216, about 0.236.
        state_ = state_ * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }

private:
    unsigned state_;
};

}  // namespace mathtest
