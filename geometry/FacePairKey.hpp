#pragma once

#include "engine/math/Vector3.hpp"
#include "geometry/FaceF.hpp"

#include <cmath>

namespace Net3dBool {

// What the merge pass needs to turn most pairs away, kept contiguous for speed: the face's plane
// as created, the box of the corners it currently sees (its root's list) and that list's
// address, which names its merge group. The pass refreshes the keys of a group when it changes.
struct FacePairKey {
    float nx, ny, nz, d;
    engine::Vector3 min, max;
    const void* group;

    static FacePairKey Of(const FaceF& face) {
        const auto& v = face.Vertices();
        const engine::Vector3& normal = face.PlaneNormal();
        return {normal.x,
                normal.y,
                normal.z,
                face.DisOrigin2plane(),
                engine::Vector3::Min(v[0], engine::Vector3::Min(v[1], v[2])),
                engine::Vector3::Max(v[0], engine::Vector3::Max(v[1], v[2])),
                &v};
    }

    // FaceF::SamePlane on the copies.
    bool SamePlane(const FacePairKey& other) const {
        return std::abs(nx - other.nx) < FaceF::TOL && std::abs(ny - other.ny) < FaceF::TOL &&
               std::abs(nz - other.nz) < FaceF::TOL && std::abs(d - other.d) < FaceF::TOL;
    }

    // Both the same-face test and the neighbour test need a pair of corners within the
    // tolerance on every axis, which boxes further apart than that cannot have.
    bool BoxesNear(const FacePairKey& other) const {
        return (min.x < other.max.x + FaceF::TOL) & (other.min.x < max.x + FaceF::TOL) &
               (min.y < other.max.y + FaceF::TOL) & (other.min.y < max.y + FaceF::TOL) &
               (min.z < other.max.z + FaceF::TOL) & (other.min.z < max.z + FaceF::TOL);
    }
};

}  // namespace Net3dBool
