#include "geometry/ObjectFaceF.hpp"

#include "geometry/CommonTool/ObjectPool.hpp"

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace Net3dBool {

namespace {

using engine::Vector3;

void CheckIndices(std::size_t vertexCount, std::span<const int> triangles) {
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        for (std::size_t k = t; k < t + 3; ++k) {
            if (triangles[k] < 0 || static_cast<std::size_t>(triangles[k]) >= vertexCount) {
                throw std::out_of_range("triangle index " + std::to_string(triangles[k]) + " is out of range");
            }
        }
    }
}

FaceF* TakeFace(const Vector3& p1, const Vector3& p2, const Vector3& p3) {
    return CommonTool::ObjectPool<FaceF>::Create([&](FaceF& face) { face.InitMember(p1, p2, p3); },
                                                 [&] { return std::make_unique<FaceF>(p1, p2, p3); });
}

bool Exactly(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

ObjectFaceF::ObjectFaceF(std::span<const Vector3> vertices, std::span<const int> triangles) {
    InitMember(vertices, triangles);
}

ObjectFaceF& ObjectFaceF::InitMember(std::span<const Vector3> vertices, std::span<const int> triangles) {
    CheckIndices(vertices.size(), triangles);
    ReleaseFaces();
    weak_faceFs = FaceCell::Create();
    auto& faces = weak_faceFs->Body();
    faces.reserve(triangles.size() / 3);
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        faces.push_back(TakeFace(vertices[triangles[t]], vertices[triangles[t + 1]], vertices[triangles[t + 2]]));
    }
    disposedValue = false;
    return *this;
}

CommonTool::Pooled<ObjectFaceF> ObjectFaceF::GetInstance(std::span<const Vector3> vertices,
                                                         std::span<const int> triangles) {
    // Checked here too, so that a bad list never strands a pooled instance half made.
    CheckIndices(vertices.size(), triangles);
    return CommonTool::Pooled<ObjectFaceF>(CommonTool::ObjectPool<ObjectFaceF>::Create(
        [&](ObjectFaceF& instance) { instance.InitMember(vertices, triangles); },
        [&] { return std::make_unique<ObjectFaceF>(vertices, triangles); }));
}

void ObjectFaceF::Merge(FaceF& fa, FaceF& fb, int faCommon, int fbCommon) {
    const Vector3 farCorner = fb.Vertices()[(fbCommon + 2) % 3];
    fa.Vertices()[faCommon] = farCorner;
    fb.SetParent(fa);
}

// After a merge, every face of fa's group (now also those of the group that joined it) sees
// fa's root list with its new corner.
void ObjectFaceF::RefreshGroups(std::vector<FacePairKey>& keys, const FaceF& fa, const void* joinedGroup) {
    const FacePairKey merged = FacePairKey::Of(fa);
    for (auto& key : keys) {
        if (key.group != merged.group && key.group != joinedGroup) continue;
        key.min = merged.min;
        key.max = merged.max;
        key.group = merged.group;
    }
}

// The pair test is a conjunction of side-effect-free checks, so the cheapest run first on the
// contiguous keys (the plane, boxes within reach, one merge group); the result is the same as
// running the same-face test first. Faces of one group share their list, so they are the same
// face.
void ObjectFaceF::MergeNeighbors() {
    CheckLive();
    const auto& faces = weak_faceFs->Body();
    const std::size_t n = faces.size();
    auto keyCell = KeyCell::Create();
    auto& keys = keyCell->Body();
    keys.reserve(n);
    for (const FaceF* face : faces) keys.push_back(FacePairKey::Of(*face));
    for (std::size_t a = 0; a < n; ++a) {
        const FacePairKey& ka = keys[a];
        for (std::size_t b = 0; b < n; ++b) {
            const FacePairKey& kb = keys[b];
            if (b == a || !ka.SamePlane(kb) || !ka.BoxesNear(kb) || ka.group == kb.group) continue;
            FaceF& fa = *faces[a];
            FaceF& fb = *faces[b];
            int faCommon = -1;
            int fbCommon = -1;
            if (fa.SameFace(fb) || !FaceF::TryConfirmNeighbor(fa, fb, faCommon, fbCommon)) continue;
            const void* joinedGroup = kb.group;
            Merge(fa, fb, faCommon, fbCommon);
            RefreshGroups(keys, fa, joinedGroup);
        }
    }
}

void ObjectFaceF::GetVertices(std::vector<Vector3>& list) const {
    for (const FaceF* face : weak_faceFs->Body()) {
        if (!face->IsRoot() || face->Area() < areaEpsilon) continue;
        const auto& corners = face->Vertices();
        list.insert(list.end(), corners.begin(), corners.begin() + 3);
    }
}

std::unique_ptr<engine::Mesh> ObjectFaceF::ToMesh() const {
    CheckLive();
    auto vertexCell = CommonTool::CollectionPool<Vector3>::ListCell::Create();
    GetVertices(vertexCell->Body());
    auto indexCell = CommonTool::CollectionPool<int>::ListCell::Create(vertexCell->Count());
    std::iota(indexCell->begin(), indexCell->end(), 0);
    auto mesh = std::make_unique<engine::Mesh>("ObjectFaceF");
    mesh->SetVertices(vertexCell->Body());
    mesh->SetTriangles(indexCell->Body());
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    return mesh;
}

void ObjectFaceF::UpdateVertice(const Vector3& oldValue, const Vector3& newValue) {
    for (FaceF* face : weak_faceFs->Body()) {
        if (!face->IsRoot()) continue;
        for (auto& vertex : face->Vertices()) {
            if (!Exactly(vertex, oldValue)) continue;
            vertex = newValue;
            break;
        }
    }
}

// The instance goes back to its pool last, after everything it holds has been released.
void ObjectFaceF::Dispose() {
    if (disposedValue) return;
    disposedValue = true;
    ReleaseFaces();
    CommonTool::ObjectPool<ObjectFaceF>::Recycle(this);
}

// The faces belong to this instance alone, so re-initialising a live instance returns them too
// instead of stranding them outside the pool.
void ObjectFaceF::ReleaseFaces() {
    if (!weak_faceFs) return;
    for (FaceF* face : weak_faceFs->Body()) face->Dispose();
    weak_faceFs.reset();
}

void ObjectFaceF::CheckLive() const {
    if (!weak_faceFs) throw std::logic_error("ObjectFaceF used after Dispose; initialise it again first");
}

}  // namespace Net3dBool
