#pragma once

#include "engine/math/Vector3.hpp"
#include "geometry/CommonTool/CollectionPool.hpp"

#include <limits>
#include <vector>

namespace Net3dBool {

// One triangle in single precision that can be merged into a neighbour. Faces form merge
// groups: each points to a parent or to none, and the group's root owns the vertex list that
// every member of the group sees. Faces made by the face pool go back to it on Dispose.
class FaceF {
public:
    using VertexCell = CommonTool::CollectionPool<engine::Vector3>::ListCell;

    static constexpr float TOL = 0.00001f;

    FaceF(const engine::Vector3& p1, const engine::Vector3& p2, const engine::Vector3& p3);
    ~FaceF() { Dispose(); }
    FaceF(const FaceF&) = delete;
    FaceF& operator=(const FaceF&) = delete;

    // Re-initialises a face taken from the pool; the parent link is left as it is.
    FaceF& InitMember(const engine::Vector3& p1, const engine::Vector3& p2, const engine::Vector3& p3);

    FaceF& Root() {
        FaceF* face = this;
        while (face->root != nullptr) face = face->root;
        return *face;
    }
    const FaceF& Root() const { return const_cast<FaceF*>(this)->Root(); }
    bool IsRoot() const { return root == nullptr; }
    // The root's list, shared by the whole merge group.
    std::vector<engine::Vector3>& Vertices() { return Root().weak_vertices->Body(); }
    const std::vector<engine::Vector3>& Vertices() const { return Root().weak_vertices->Body(); }
    const engine::Vector3& PlaneNormal() const { return planeNormal_; }
    float DisOrigin2plane() const { return disOrigin2plane_; }
    float Area() const;

    bool SamePlane(const FaceF& another) const;
    // The same oriented triangle: the corners match in order, starting at any corner. Members of
    // one merge group share their list and so are always the same face.
    bool SameFace(const FaceF& another) const;
    // Joins the two merge groups under parent's root; nothing changes when they are one group.
    void SetParent(FaceF& parent);

    static bool SameVector(const engine::Vector3& a, const engine::Vector3& b);
    static bool FaceClearOf(const FaceF& fa, const FaceF& fb,
                            float epsilon = std::numeric_limits<float>::denorm_min());
    // True when fb shares an edge of fa, run the other way, and the two together form one
    // triangle; faCommon and fbCommon are then the shared corner that merging removes.
    static bool TryConfirmNeighbor(const FaceF& fa, const FaceF& fb, int& faCommon, int& fbCommon);

    // The first call returns the vertex list and the face to their pools.
    void Dispose();
    bool IsDisposed() const { return disposedValue; }

private:
    static bool Collinear(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c);

    FaceF* root = nullptr;
    CommonTool::Pooled<VertexCell> weak_vertices;
    engine::Vector3 planeNormal_;
    float disOrigin2plane_ = 0.0f;
    bool disposedValue = false;
};

}  // namespace Net3dBool
