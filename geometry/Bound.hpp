#pragma once

#include "geometry/Vector3Double.hpp"

#include <span>
#include <string>

namespace Net3dBool {

// An axis-aligned box. Boxes that touch, or miss each other by no more than the tolerance,
// overlap.
struct Bound {
    static constexpr double EqualityTolerance = 1e-10;

    double xMax = 0.0;
    double xMin = 0.0;
    double yMax = 0.0;
    double yMin = 0.0;
    double zMax = 0.0;
    double zMin = 0.0;

    Bound(const Vector3Double& p1, const Vector3Double& p2, const Vector3Double& p3);
    // Raises std::invalid_argument for an empty list.
    explicit Bound(std::span<const Vector3Double> vertices);

    bool Overlap(const Bound& bound) const;
    std::string ToString() const;

private:
    explicit Bound(const Vector3Double& point);
    void TakeIn(const Vector3Double& vertex);
};

}  // namespace Net3dBool
