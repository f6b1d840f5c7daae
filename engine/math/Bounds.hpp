#pragma once

#include "engine/math/Ray.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

// An axis-aligned box from its centre and extents (half its size). Faces belong to the box.
// `==` compares centre and extents the approximate way vectors do.
class Bounds {
public:
    constexpr Bounds() = default;
    // A negative size is taken by its magnitude.
    Bounds(const Vector3& center, const Vector3& size);

    static Bounds FromMinMax(const Vector3& min, const Vector3& max);

    constexpr const Vector3& Center() const { return center_; }
    constexpr const Vector3& Extents() const { return extents_; }
    constexpr Vector3 Size() const { return extents_ * 2.0f; }
    constexpr Vector3 Min() const { return center_ - extents_; }
    constexpr Vector3 Max() const { return center_ + extents_; }

    void SetCenter(const Vector3& center) { center_ = center; }
    void SetSize(const Vector3& size);
    void SetExtents(const Vector3& extents);
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Grows the box just enough to hold the point, or the other box.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    // Grows the size by `amount` along every axis (half of it on each side); a negative amount
    // shrinks it, down to zero size.
    void Expand(float amount);

    bool Contains(const Vector3& point) const;
    // True when the boxes overlap or touch.
    bool Intersects(const Bounds& other) const;
    // The nearest point of the box (the point itself when inside).
    Vector3 ClosestPoint(const Vector3& point) const;
    float SqrDistance(const Vector3& point) const;

    // True when the ray meets the box; `distance` is how far along the ray it enters, 0 when the
    // ray starts inside. A box behind the ray, or a ray with a zero direction starting outside,
    // is a miss (and `distance` is left unchanged).
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray) const;

    friend bool operator==(const Bounds& a, const Bounds& b) {
        return a.center_ == b.center_ && a.extents_ == b.extents_;
    }

private:
    Vector3 center_;
    Vector3 extents_;
};

}  // namespace engine
