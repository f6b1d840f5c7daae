#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Color32.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/math/Vector4.hpp"
#include "engine/render/RenderAssetTypes.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class IndexFormat { UInt16 = 0, UInt32 = 1 };
enum class MeshTopology { Triangles = 0, Lines = 1, Points = 2 };

// A range of a mesh's index list drawn with one material.
struct SubMeshDescriptor {
    SubMeshDescriptor() = default;
    SubMeshDescriptor(int start, int count, MeshTopology shape = MeshTopology::Triangles)
        : indexStart(start), indexCount(count), topology(shape) {}

    int indexStart = 0;
    int indexCount = 0;
    MeshTopology topology = MeshTopology::Triangles;
    int baseVertex = 0;
    Bounds bounds;
};

struct BoneWeight {
    std::array<float, 4> weight{};
    std::array<int, 4> boneIndex{};
};

// A mesh to combine: which mesh, which of its submeshes, and where it goes.
struct CombineInstance {
    const class Mesh* mesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4 transform;
};

// Triangle mesh data. Every per-vertex stream is either empty or one entry per vertex; the
// index list is shared by the submeshes, each a range of it. The setters refuse (with an
// error line, the mesh unchanged) data that does not fit.
class Mesh : public AssetObject {
public:
    static constexpr int kTexCoordSets = 8;
    static constexpr AssetType kType = asset_types::Mesh;

    explicit Mesh(std::string name = "Mesh");

    // A new mesh in the asset store.
    static Mesh& Create(std::string name = "Mesh");

    AssetType Type() const override { return asset_types::Mesh; }

    // Every stream, index, submesh and the bounds of `source`; the name stays.
    void CopyFrom(const Mesh& source);

    // Streams.
    std::span<const Vector3> Vertices() const { return vertices_; }
    void SetVertices(std::span<const Vector3> vertices);
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    std::span<const Vector3> Normals() const { return normals_; }
    bool SetNormals(std::span<const Vector3> normals);
    std::span<const Vector4> Tangents() const { return tangents_; }
    bool SetTangents(std::span<const Vector4> tangents);
    std::span<const Color> Colors() const { return colors_; }
    bool SetColors(std::span<const Color> colors);
    std::vector<Color32> Colors32() const;
    bool SetColors32(std::span<const Color32> colors);
    // Sets 0..7; another set index is refused.
    std::span<const Vector2> UV(int set = 0) const;
    bool SetUVs(int set, std::span<const Vector2> uvs);
    std::span<const BoneWeight> BoneWeights() const { return boneWeights_; }
    bool SetBoneWeights(std::span<const BoneWeight> weights);
    std::span<const Matrix4x4> BindPoses() const { return bindPoses_; }
    void SetBindPoses(std::span<const Matrix4x4> poses) { bindPoses_.assign(poses.begin(), poses.end()); }

    // Submeshes and indices.
    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Grows with empty submeshes or drops the last ones (their indices go too).
    void SetSubMeshCount(int count);
    const SubMeshDescriptor& GetSubMesh(int index) const;
    // A range of the current index list; refused when it leaves the list.
    bool SetSubMesh(int index, const SubMeshDescriptor& descriptor, bool recalculateBounds = true);
    // The indices of one submesh (with its base vertex added).
    std::vector<int> GetTriangles(int subMesh = 0) const;
    std::span<const std::uint32_t> Indices() const { return indices_; }
    // Replaces one submesh's indices; the others keep theirs. Indices must name vertices.
    bool SetTriangles(std::span<const int> triangles, int subMesh = 0, bool calculateBounds = true);
    // Whole index list: every index, all submeshes in order.
    std::vector<int> Triangles() const;
    IndexFormat GetIndexFormat() const { return indexFormat_; }
    // 16-bit indices cannot name vertex 65536 and on: the change is refused while such an index exists.
    bool SetIndexFormat(IndexFormat format);

    // Raw form: the whole index list with its format and the submesh ranges over it. Refused,
    // the mesh unchanged, when an index names no vertex, a 16-bit list holds a wide index, or a
    // range leaves the list.
    bool SetIndexData(std::span<const std::uint32_t> indices, IndexFormat format,
                      std::span<const SubMeshDescriptor> subMeshes);

    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
    void RecalculateBounds();
    void RecalculateNormals();
    // Drops every stream and index; with keepVertexLayout the submesh count stays.
    void Clear(bool keepVertexLayout = true);
    void MarkDynamic() { dynamic_ = true; }
    bool IsDynamic() const { return dynamic_; }
    // Reorders nothing here: indices and vertices are already in draw order; it drops unused
    // trailing data so uploads stay small.
    void Optimize();
    // Appends the given meshes' submeshes, transformed; with mergeSubMeshes all go into one.
    void CombineMeshes(std::span<const CombineInstance> parts, bool mergeSubMeshes = true, bool useMatrices = true);

    // Bumped on every change, so a backend can tell when to upload again.
    std::uint64_t Version() const { return version_; }

    // Empty when the data is consistent, otherwise what is wrong.
    std::string Validate() const;

private:
    template <class T>
    bool SetStream(std::vector<T>& stream, std::span<const T> values, const char* what);
    bool IndicesFit(std::span<const int> triangles) const;
    void Touch() { ++version_; }

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Color> colors_;
    std::array<std::vector<Vector2>, kTexCoordSets> uvs_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindPoses_;
    std::vector<std::uint32_t> indices_;
    std::vector<SubMeshDescriptor> subMeshes_;
    IndexFormat indexFormat_ = IndexFormat::UInt16;
    Bounds bounds_;
    bool dynamic_ = false;
    std::uint64_t version_ = 0;
};

}  // namespace engine
