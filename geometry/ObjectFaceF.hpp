#pragma once

#include "engine/math/Vector3.hpp"
#include "engine/render/Mesh.hpp"
#include "geometry/CommonTool/CollectionPool.hpp"
#include "geometry/CommonTool/Pooled.hpp"
#include "geometry/FaceF.hpp"
#include "geometry/FacePairKey.hpp"

#include <memory>
#include <span>

namespace Net3dBool {

// Simplifies a triangle mesh by merging coplanar neighbours whose union is one triangle: the
// halves of a triangle split at an edge become that triangle again. Use: GetInstance,
// MergeNeighbors, ToMesh, then let the handle go (Dispose). Instances and faces are pooled.
class ObjectFaceF {
public:
    static constexpr float areaEpsilon = 0.00001f;

    // Raises std::out_of_range, before changing anything, for a triangle index outside vertices.
    ObjectFaceF(std::span<const engine::Vector3> vertices, std::span<const int> triangles);
    ~ObjectFaceF() { Dispose(); }
    ObjectFaceF(const ObjectFaceF&) = delete;
    ObjectFaceF& operator=(const ObjectFaceF&) = delete;

    ObjectFaceF& InitMember(std::span<const engine::Vector3> vertices, std::span<const int> triangles);
    // The handle releases the instance when it lets go; after calling Dispose yourself, release()
    // the handle, or it would release the instance again once someone else has it.
    static CommonTool::Pooled<ObjectFaceF> GetInstance(std::span<const engine::Vector3> vertices,
                                                       std::span<const int> triangles);

    // One pass over every ordered pair of faces, in input order. This and ToMesh raise
    // std::logic_error on a released instance.
    void MergeNeighbors();
    // A new mesh of the surviving triangles, each with its own three vertices. Main thread
    // only, like every engine object.
    std::unique_ptr<engine::Mesh> ToMesh() const;

    void Dispose();
    bool IsDisposed() const { return disposedValue; }

private:
    using FaceCell = CommonTool::CollectionPool<FaceF*>::ListCell;
    using KeyCell = CommonTool::CollectionPool<FacePairKey>::ListCell;

    static void Merge(FaceF& fa, FaceF& fb, int faCommon, int fbCommon);
    static void RefreshGroups(std::vector<FacePairKey>& keys, const FaceF& fa, const void* joinedGroup);
    void ReleaseFaces();
    void CheckLive() const;
    void GetVertices(std::vector<engine::Vector3>& list) const;
    void UpdateVertice(const engine::Vector3& oldValue, const engine::Vector3& newValue);

    CommonTool::Pooled<FaceCell> weak_faceFs;
    bool disposedValue = false;
};

}  // namespace Net3dBool
