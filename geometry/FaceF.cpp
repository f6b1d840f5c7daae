/*
 * Keeps pooled single-precision triangles and the geometric tests used to compare and merge them.
 * InitMember stores the corners in a borrowed list and derives the plane from them. The plane
 * stays with the face, while corners are read through the root, so after SetParent a face sees its
 * new root's corners but keeps its own plane.
 */
#include "geometry/FaceF.hpp"

#include "geometry/CommonTool/ObjectPool.hpp"

#include <algorithm>
#include <cmath>

namespace Net3dBool {

namespace {

using engine::Vector3;

bool Near(float a, float b) { return std::abs(a - b) < FaceF::TOL; }

struct Box {
    Vector3 min;
    Vector3 max;
};

Box BoxOf(const std::vector<Vector3>& v) {
    return {Vector3::Min(v[0], Vector3::Min(v[1], v[2])), Vector3::Max(v[0], Vector3::Max(v[1], v[2]))};
}

}  // namespace

FaceF::FaceF(const Vector3& p1, const Vector3& p2, const Vector3& p3) { InitMember(p1, p2, p3); }

FaceF& FaceF::InitMember(const Vector3& p1, const Vector3& p2, const Vector3& p3) {
    // Releasing the old list first lets its cell be picked up again by the Create below.
    weak_vertices.reset();
    const Vector3 corners[] = {p1, p2, p3};
    weak_vertices = VertexCell::Create(corners);
    // The engine's normalise gives zero for a cross product 1e-5 long or less.
    planeNormal_ = Vector3::Cross(p2 - p1, p3 - p1).Normalized();
    // Signed distance of the plane from the origin along the normal: a triangle at z = 2 facing +z
    // gives 2, one facing -z gives -2. A zero normal gives 0.
    disOrigin2plane_ = Vector3::Dot(p1, planeNormal_);
    disposedValue = false;
    return *this;
}

float FaceF::Area() const {
    const auto& v = Vertices();
    return Vector3::Cross(v[1] - v[0], v[2] - v[0]).Magnitude() * 0.5f;
}

bool FaceF::SamePlane(const FaceF& another) const {
    return Near(planeNormal_.x, another.planeNormal_.x) && Near(planeNormal_.y, another.planeNormal_.y) &&
           Near(planeNormal_.z, another.planeNormal_.z) && Near(disOrigin2plane_, another.disOrigin2plane_);
}

bool FaceF::SameFace(const FaceF& another) const {
    const auto& a = Vertices();
    const auto& b = another.Vertices();
    if (&a == &b) return true;
    for (int start = 0; start < 3; ++start) {
        // Tries the three rotations: (P, Q, R) against (Q, R, P) matches at start 2. The reversed
        // order (P, R, Q) does not match when the corners are distinct.
        if (SameVector(a[0], b[start]) && SameVector(a[1], b[(start + 1) % 3]) && SameVector(a[2], b[(start + 2) % 3])) {
            return true;
        }
    }
    return false;
}

void FaceF::SetParent(FaceF& parent) {
    FaceF& ownRoot = Root();
    FaceF& parentRoot = parent.Root();
    // Linking a root to itself would make Root() loop forever.
    if (&ownRoot == &parentRoot) return;
    // Only the root is linked, so all members of its group follow it to the new root.
    ownRoot.root = &parentRoot;
}

bool FaceF::SameVector(const Vector3& a, const Vector3& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }

bool FaceF::FaceClearOf(const FaceF& fa, const FaceF& fb, float epsilon) {
    const Box a = BoxOf(fa.Vertices());
    const Box b = BoxOf(fb.Vertices());
    // With the default epsilon, boxes that merely touch have a gap of 0 and are not clear of each
    // other.
    const auto apart = [epsilon](float minA, float maxA, float minB, float maxB) {
        return minA - maxB > epsilon || minB - maxA > epsilon;
    };
    return apart(a.min.x, a.max.x, b.min.x, b.max.x) || apart(a.min.y, a.max.y, b.min.y, b.max.y) ||
           apart(a.min.z, a.max.z, b.min.z, b.max.z);
}

bool FaceF::Collinear(const Vector3& a, const Vector3& b, const Vector3& c) {
    // The cross product's length is twice the triangle's area, so TOL limits an area here, not a
    // distance.
    return Vector3::Cross(b - a, c - a).Magnitude() < TOL;
}

bool FaceF::TryConfirmNeighbor(const FaceF& fa, const FaceF& fb, int& faCommon, int& fbCommon) {
    const auto& a = fa.Vertices();
    const auto& b = fb.Vertices();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (!SameVector(a[i], b[j])) continue;
            // The edge runs from a[i+2] to a[i] in fa and back in fb. For fa (0,1), (0,0), (1,0)
            // and fb (0,0), (0,1), (-1,0), corner (0,0) matches at i = 1, j = 0, (0,1) is the
            // edge's other end, and (1,0), (0,0), (-1,0) lie on one line.
            if (!SameVector(a[(i + 2) % 3], b[(j + 1) % 3])) continue;
            if (!Collinear(a[(i + 1) % 3], a[i], b[(j + 2) % 3])) continue;
            faCommon = i;
            fbCommon = j;
            return true;
        }
    }
    faCommon = -1;
    fbCommon = -1;
    return false;
}

// The face goes back to its pool last, so that no other thread can take it while it is still
// being released.
void FaceF::Dispose() {
    if (disposedValue) return;
    disposedValue = true;
    // InitMember does not touch the parent link, so it must be cleared here for a reused face to
    // start as its own root.
    root = nullptr;
    weak_vertices.reset();
    CommonTool::ObjectPool<FaceF>::Recycle(this);
}

}  // namespace Net3dBool
