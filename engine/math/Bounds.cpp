/*
 * Keeps an axis-aligned box as a centre and half-sizes, and works out its corners when they are
 * needed. The size and extents setters take magnitudes and Expand stops at zero, so the half-sizes
 * do not turn negative; the containment, overlap, nearest-point and ray tests rely on Min not
 * exceeding Max. Encapsulate builds new corners and passes them to SetMinMax, which turns them
 * back into centre and half-sizes.
 */
#include "engine/math/Bounds.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

float Component(const Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

Bounds::Bounds(const Vector3& center, const Vector3& size) : center_(center), extents_(Abs(size) * 0.5f) {}

Bounds Bounds::FromMinMax(const Vector3& min, const Vector3& max) {
    Bounds bounds;
    bounds.SetMinMax(min, max);
    return bounds;
}

void Bounds::SetSize(const Vector3& size) { extents_ = Abs(size) * 0.5f; }

void Bounds::SetExtents(const Vector3& extents) { extents_ = Abs(extents); }

void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
    // Corners given the wrong way round still describe a box.
    const Vector3 low = Vector3::Min(min, max);
    const Vector3 high = Vector3::Max(min, max);
    // Corners 2 and 6 on an axis give extent 2 and centre 4.
    extents_ = (high - low) * 0.5f;
    center_ = low + extents_;
}

// The old box counts even at zero size: a point box at x = 0 that takes in x = 3 ends up with
// centre 1.5 and extent 1.5.
void Bounds::Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
}

void Bounds::Expand(float amount) {
    // An axis of size 4 has extent 2; Expand(-6) would make it -1, which is raised to 0.
    const float half = amount * 0.5f;
    // Shrinking stops at an empty box rather than turning inside out.
    extents_ = Vector3::Max(extents_ + Vector3(half, half, half), Vector3::zero);
}

bool Bounds::Contains(const Vector3& point) const {
    const Vector3 low = Min(), high = Max();
    return point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y && point.z >= low.z &&
           point.z <= high.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 low = Min(), high = Max(), otherLow = other.Min(), otherHigh = other.Max();
    return low.x <= otherHigh.x && high.x >= otherLow.x && low.y <= otherHigh.y && high.y >= otherLow.y &&
           low.z <= otherHigh.z && high.z >= otherLow.z;
}

// Clamps each axis separately, so a point inside comes back unchanged and SqrDistance is then 0.
Vector3 Bounds::ClosestPoint(const Vector3& point) const { return Vector3::Min(Vector3::Max(point, Min()), Max()); }

float Bounds::SqrDistance(const Vector3& point) const { return (ClosestPoint(point) - point).SqrMagnitude(); }

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slabs: the ray is inside the box between the last entry and the first exit over the axes.
    const Vector3 origin = ray.Origin(), direction = ray.Direction(), low = Min(), high = Max();
    // Starting at 0 makes a ray that begins inside report 0, and rejects a box behind the ray,
    // whose exit is negative.
    float enter = 0.0f;
    float exit = Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = Component(origin, axis), d = Component(direction, axis);
        const float lo = Component(low, axis), hi = Component(high, axis);
        // Dividing by a component this small would give huge values, or NaN when the origin lies
        // on a face.
        if (std::fabs(d) < 1e-8f) {
            // Parallel to this slab: inside it or never.
            if (o < lo || o > hi) return false;
            continue;
        }
        // Distances count in lengths of the direction: from x = -5 along (1, 0, 0), a box from -1
        // to 1 is entered at 4 and left at 6.
        float t0 = (lo - o) / d;
        float t1 = (hi - o) / d;
        // A negative direction component meets the high face first.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        // Equality still counts as a hit, so a ray that just grazes an edge or corner meets the
        // box.
        if (enter > exit) return false;
    }
    distance = enter;
    return true;
}

bool Bounds::IntersectRay(const Ray& ray) const {
    float unused = 0.0f;
    return IntersectRay(ray, unused);
}

}  // namespace engine
