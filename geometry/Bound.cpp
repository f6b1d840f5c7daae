/*
 * Builds axis-aligned boxes from vertices and tests two of them for overlap. Each public
 * constructor starts from a box collapsed onto one point and widens it with TakeIn, so min never
 * exceeds max on an axis.
 */
#include "geometry/Bound.hpp"

#include <stdexcept>

namespace Net3dBool {

namespace {

// The else is enough because min <= max: a value above max cannot also be below min.
void TakeInAxis(double value, double& max, double& min) {
    if (value > max) {
        max = value;
    } else if (value < min) {
        min = value;
    }
}

}  // namespace

Bound::Bound(const Vector3Double& point)
    : xMax(point.x), xMin(point.x), yMax(point.y), yMin(point.y), zMax(point.z), zMin(point.z) {}

Bound::Bound(const Vector3Double& p1, const Vector3Double& p2, const Vector3Double& p3) : Bound(p1) {
    TakeIn(p2);
    TakeIn(p3);
}

// The throw sits inside the delegating call, so an empty list is refused before front() could read
// it.
Bound::Bound(std::span<const Vector3Double> vertices)
    : Bound(vertices.empty() ? throw std::invalid_argument("a Bound needs at least one vertex") : vertices.front()) {
    for (const auto& vertex : vertices.subspan(1)) TakeIn(vertex);
}

void Bound::TakeIn(const Vector3Double& vertex) {
    TakeInAxis(vertex.x, xMax, xMin);
    TakeInAxis(vertex.y, yMax, yMin);
    TakeInAxis(vertex.z, zMax, zMin);
}

bool Bound::Overlap(const Bound& bound) const {
    // With the first box ending at 1, a second one starting at 1 + 5e-11 still overlaps, while one
    // starting at 1 + 2e-10 is apart.
    const auto apart = [](double min, double max, double otherMin, double otherMax) {
        return min > otherMax + EqualityTolerance || max < otherMin - EqualityTolerance;
    };
    return !(apart(xMin, xMax, bound.xMin, bound.xMax) || apart(yMin, yMax, bound.yMin, bound.yMax) ||
             apart(zMin, zMax, bound.zMin, bound.zMax));
}

std::string Bound::ToString() const {
    return "x: " + DoubleText(xMin) + " .. " + DoubleText(xMax) + "\ny: " + DoubleText(yMin) + " .. " +
           DoubleText(yMax) + "\nz: " + DoubleText(zMin) + " .. " + DoubleText(zMax);
}

}  // namespace Net3dBool
