/*
 * Holds mesh data and keeps its parts consistent as they are edited. The vertex positions set the
 * expected count: the other per-vertex setters go through SetStream, which refuses a non-empty
 * list of another length, so positions must be set first. Submeshes are ranges of one shared index
 * list, and SetTriangles replaces one range and shifts those behind it. Setters that can refuse
 * data check it before writing. Touch raises the version number after edits to the streams and
 * indices.
 */
#include "engine/render/Mesh.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>

namespace engine {

namespace {

// The highest 16-bit index, so 65536 vertices, numbered 0 to 65535, still fit.
constexpr std::uint32_t kMaxUInt16Vertex = 65535;

// Boxes only the vertices these indices name, and gives a default Bounds when none is valid.
Bounds BoundsOf(std::span<const Vector3> vertices, std::span<const std::uint32_t> indices, int baseVertex) {
    bool any = false;
    Vector3 low, high;
    for (std::uint32_t index : indices) {
        // The signed 64-bit sum allows a negative base vertex. Index 2 with base -5 gives -3,
        // which becomes a huge size_t and is skipped by the range check.
        const auto at = static_cast<std::size_t>(static_cast<std::int64_t>(index) + baseVertex);
        if (at >= vertices.size()) continue;
        const Vector3& v = vertices[at];
        if (!any) {
            // Seeding both corners from the first valid vertex keeps the origin from being drawn
            // into the box.
            low = high = v;
            any = true;
        }
        low = Vector3::Min(low, v);
        high = Vector3::Max(high, v);
    }
    return any ? Bounds::FromMinMax(low, high) : Bounds();
}

}  // namespace

// One empty submesh exists from the start, so SetTriangles can be called with its default submesh
// 0.
Mesh::Mesh(std::string name) : AssetObject(std::move(name)), subMeshes_(1) {}

Mesh& Mesh::Create(std::string name) { return AssetStore::Create<Mesh>(std::move(name)); }

void Mesh::CopyFrom(const Mesh& source) {
    if (&source == this) return;
    vertices_ = source.vertices_;
    normals_ = source.normals_;
    tangents_ = source.tangents_;
    colors_ = source.colors_;
    uvs_ = source.uvs_;
    boneWeights_ = source.boneWeights_;
    bindPoses_ = source.bindPoses_;
    indices_ = source.indices_;
    subMeshes_ = source.subMeshes_;
    indexFormat_ = source.indexFormat_;
    bounds_ = source.bounds_;
    dynamic_ = source.dynamic_;
    // The version counts this mesh's own changes and is not copied from the source, so it keeps
    // rising and a reader comparing numbers notices the copy.
    Touch();
}

// Shared path of the per-vertex setters other than SetVertices. An empty list removes the stream
// and a list of the vertex count replaces it: with 4 vertices, 0 or 4 values are accepted and 3
// are refused.
template <class T>
bool Mesh::SetStream(std::vector<T>& stream, std::span<const T> values, const char* what) {
    if (!values.empty() && values.size() != vertices_.size()) {
        Log::Error("Mesh." + std::string(what) + " is " + std::to_string(values.size()) + " long but " + Name() +
                   " has " + std::to_string(vertices_.size()) + " vertices; nothing changed");
        return false;
    }
    stream.assign(values.begin(), values.end());
    Touch();
    return true;
}

// Indices and bounds are left as they were, so after moving or resizing the vertices a caller sets
// the triangles again or recalculates the bounds.
void Mesh::SetVertices(std::span<const Vector3> vertices) {
    const bool sameCount = vertices.size() == vertices_.size();
    vertices_.assign(vertices.begin(), vertices.end());
    if (!sameCount) {
        // Streams of the old count no longer describe these vertices.
        const auto fit = [&](auto& stream) {
            // An empty stream means absent and stays empty. Others are cut or padded: going from 3
            // to 5 vertices keeps three normals and adds two default ones.
            if (!stream.empty()) stream.resize(vertices_.size());
        };
        fit(normals_);
        fit(tangents_);
        fit(colors_);
        fit(boneWeights_);
        for (auto& set : uvs_) fit(set);
    }
    Touch();
}

bool Mesh::SetNormals(std::span<const Vector3> normals) { return SetStream(normals_, normals, "normals"); }
bool Mesh::SetTangents(std::span<const Vector4> tangents) { return SetStream(tangents_, tangents, "tangents"); }
bool Mesh::SetColors(std::span<const Color> colors) { return SetStream(colors_, colors, "colors"); }
bool Mesh::SetBoneWeights(std::span<const BoneWeight> weights) { return SetStream(boneWeights_, weights, "boneWeights"); }

std::vector<Color32> Mesh::Colors32() const {
    std::vector<Color32> out;
    out.reserve(colors_.size());
    for (const Color& c : colors_) out.push_back(Color32::FromColor(c));
    return out;
}

bool Mesh::SetColors32(std::span<const Color32> colors) {
    std::vector<Color> converted;
    converted.reserve(colors.size());
    for (const Color32& c : colors) converted.push_back(c.ToColor());
    return SetColors(converted);
}

std::span<const Vector2> Mesh::UV(int set) const {
    if (set < 0 || set >= kTexCoordSets) return {};
    // The span views the mesh's own storage, so it must not be held across a change to this set or
    // to the vertex count.
    return uvs_[static_cast<std::size_t>(set)];
}

bool Mesh::SetUVs(int set, std::span<const Vector2> uvs) {
    if (set < 0 || set >= kTexCoordSets) {
        Log::Error("Mesh.SetUVs: texture coordinate set " + std::to_string(set) + " is not 0..7; nothing changed");
        return false;
    }
    return SetStream(uvs_[static_cast<std::size_t>(set)], uvs, "uv");
}

void Mesh::SetSubMeshCount(int count) {
    count = std::max(count, 0);
    if (count < SubMeshCount()) {
        // The dropped submeshes' indices go; the kept ones are contiguous from the start only if
        // they were, so cut at the end of the last kept range.
        int end = 0;
        // With ranges 0+6, 6+3 and 9+3, keeping two gives an end of 9 and drops the last three
        // indices. A dropped range lying before that end leaves its indices in the list, unused.
        for (int i = 0; i < count; ++i) end = std::max(end, subMeshes_[i].indexStart + subMeshes_[i].indexCount);
        indices_.resize(static_cast<std::size_t>(end));
    }
    SubMeshDescriptor empty;
    // New submeshes are empty ranges at the end of the list, so filling one with SetTriangles
    // appends there and leaves the earlier ranges alone.
    empty.indexStart = static_cast<int>(indices_.size());
    subMeshes_.resize(static_cast<std::size_t>(count), empty);
    Touch();
}

const SubMeshDescriptor& Mesh::GetSubMesh(int index) const {
    // An index out of range gets this shared empty descriptor. Otherwise the reference points into
    // the submesh list and must not be kept across a change of the submesh count.
    static const SubMeshDescriptor none;
    if (index < 0 || index >= SubMeshCount()) return none;
    return subMeshes_[static_cast<std::size_t>(index)];
}

bool Mesh::SetSubMesh(int index, const SubMeshDescriptor& descriptor, bool recalculateBounds) {
    const auto total = static_cast<std::int64_t>(indices_.size());
    // The sum is taken in 64 bits, so a large start and count cannot wrap round and pass.
    if (index < 0 || index >= SubMeshCount() || descriptor.indexStart < 0 || descriptor.indexCount < 0 ||
        descriptor.indexStart + static_cast<std::int64_t>(descriptor.indexCount) > total) {
        Log::Error("Mesh.SetSubMesh: submesh " + std::to_string(index) + " range " +
                   std::to_string(descriptor.indexStart) + "+" + std::to_string(descriptor.indexCount) +
                   " does not fit the " + std::to_string(total) + " indices of " + Name() + "; nothing changed");
        return false;
    }
    SubMeshDescriptor& target = subMeshes_[static_cast<std::size_t>(index)];
    target = descriptor;
    // When false, the bounds passed in the descriptor are kept as given. Only the range was
    // checked above, and BoundsOf skips indices that name no vertex.
    if (recalculateBounds) {
        target.bounds = BoundsOf(vertices_, std::span(indices_).subspan(static_cast<std::size_t>(descriptor.indexStart),
                                                                          static_cast<std::size_t>(descriptor.indexCount)),
                                 descriptor.baseVertex);
    }
    Touch();
    return true;
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= SubMeshCount()) return {};
    const SubMeshDescriptor& d = subMeshes_[static_cast<std::size_t>(subMesh)];
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(d.indexCount));
    // A stored index 4 with base vertex 100 comes out as 104, a direct position in the vertex
    // list.
    for (int i = 0; i < d.indexCount; ++i) out.push_back(static_cast<int>(indices_[static_cast<std::size_t>(d.indexStart + i)]) + d.baseVertex);
    return out;
}

// Goes through the submeshes rather than the raw list so that each base vertex is applied. Indices
// outside every range are left out, and overlapping ranges repeat theirs.
std::vector<int> Mesh::Triangles() const {
    std::vector<int> out;
    for (int s = 0; s < SubMeshCount(); ++s) {
        auto part = GetTriangles(s);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Checks the whole list before SetTriangles writes anything. An empty list passes, which is how a
// submesh is emptied.
bool Mesh::IndicesFit(std::span<const int> triangles) const {
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh.SetTriangles: " + std::to_string(triangles.size()) + " indices is not a multiple of 3; nothing changed");
        return false;
    }
    for (int index : triangles) {
        if (index < 0 || static_cast<std::size_t>(index) >= vertices_.size()) {
            Log::Error("Mesh.SetTriangles: index " + std::to_string(index) + " is out of the " +
                       std::to_string(vertices_.size()) + " vertices of " + Name() + "; nothing changed");
            return false;
        }
    }
    return true;
}

bool Mesh::SetTriangles(std::span<const int> triangles, int subMesh, bool calculateBounds) {
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        Log::Error("Mesh.SetTriangles: submesh " + std::to_string(subMesh) + " is out of the " +
                   std::to_string(SubMeshCount()) + " of " + Name() + "; nothing changed");
        return false;
    }
    if (!IndicesFit(triangles)) return false;
    // Meshes of more than 65536 vertices need wide indices; widen rather than lose any.
    if (indexFormat_ == IndexFormat::UInt16 && vertices_.size() > kMaxUInt16Vertex + 1) indexFormat_ = IndexFormat::UInt32;
    SubMeshDescriptor& target = subMeshes_[static_cast<std::size_t>(subMesh)];
    const auto start = indices_.begin() + target.indexStart;
    const auto oldCount = target.indexCount;
    const auto newCount = static_cast<int>(triangles.size());
    // The new list goes in where the old range was cut out. The insert position is computed afresh
    // because erasing invalidates `start`. With ranges 0+6 and 6+3, giving submesh 0 three indices
    // leaves 0+3 and 3+3.
    indices_.erase(start, start + oldCount);
    indices_.insert(indices_.begin() + target.indexStart, triangles.begin(), triangles.end());
    target.indexCount = newCount;
    // IndicesFit compared the given values directly with the vertex list, so an earlier base
    // vertex must not be added on top.
    target.baseVertex = 0;
    target.topology = MeshTopology::Triangles;
    // Ranges after this one move with it.
    for (std::size_t s = static_cast<std::size_t>(subMesh) + 1; s < subMeshes_.size(); ++s) {
        // The test includes an equal start so that an empty submesh at the same place moves behind
        // the new data: with two ranges of 0+0, six indices for submesh 0 put submesh 1 at 6+0.
        if (subMeshes_[s].indexStart >= target.indexStart) subMeshes_[s].indexStart += newCount - oldCount;
    }
    target.bounds = BoundsOf(vertices_, std::span(indices_).subspan(static_cast<std::size_t>(target.indexStart),
                                                                      static_cast<std::size_t>(newCount)), 0);
    if (calculateBounds) RecalculateBounds();
    Touch();
    return true;
}

bool Mesh::SetIndexFormat(IndexFormat format) {
    if (format == IndexFormat::UInt16) {
        // The vertex count matters as well as the indices: more than 65536 vertices refuse the
        // change even if no index names the extra ones.
        const bool tooWide = std::any_of(indices_.begin(), indices_.end(), [](std::uint32_t i) { return i > kMaxUInt16Vertex; }) ||
                             vertices_.size() > kMaxUInt16Vertex + 1;
        if (tooWide) {
            Log::Error("Mesh.indexFormat: " + Name() + " has " + std::to_string(vertices_.size()) +
                       " vertices, more than 16-bit indices can name; it stays 32-bit");
            return false;
        }
    }
    // The index list is stored as 32-bit values in both formats, so nothing needs converting.
    indexFormat_ = format;
    Touch();
    return true;
}

bool Mesh::SetIndexData(std::span<const std::uint32_t> indices, IndexFormat format,
                        std::span<const SubMeshDescriptor> subMeshes) {
    // Any problem is recorded here first, and the mesh is written only if this stays empty.
    std::string problem;
    for (const auto& d : subMeshes) {
        if (d.indexStart < 0 || d.indexCount < 0 || static_cast<std::size_t>(d.indexStart) + static_cast<std::size_t>(d.indexCount) > indices.size()) {
            problem = "a submesh range leaves the index list";
        }
        // The loop does not run once a problem is known, because reading through a bad range would
        // leave the index list.
        for (int i = 0; i < d.indexCount && problem.empty(); ++i) {
            const std::int64_t at = static_cast<std::int64_t>(indices[static_cast<std::size_t>(d.indexStart + i)]) + d.baseVertex;
            if (at < 0 || at >= static_cast<std::int64_t>(vertices_.size())) problem = "index " + std::to_string(at) + " names no vertex";
        }
    }
    // The stored value is tested without its base vertex: 10 with base 70000 names vertex 70010
    // yet still fits in 16 bits.
    if (format == IndexFormat::UInt16 && std::any_of(indices.begin(), indices.end(), [](std::uint32_t i) { return i > kMaxUInt16Vertex; })) {
        problem = "a 16-bit index list holds an index above 65535";
    }
    if (!problem.empty()) {
        Log::Error("Mesh.SetIndexData: " + problem + " in " + Name() + "; nothing changed");
        return false;
    }
    indices_.assign(indices.begin(), indices.end());
    indexFormat_ = format;
    subMeshes_.assign(subMeshes.begin(), subMeshes.end());
    // With no ranges given, one empty submesh is kept so that submesh 0 exists; the indices are
    // stored but belong to no range.
    if (subMeshes_.empty()) subMeshes_.resize(1);
    Touch();
    return true;
}

// Covers every vertex, whether or not an index names it, unlike the submesh boxes from BoundsOf.
void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 low = vertices_.front(), high = vertices_.front();
    for (const Vector3& v : vertices_) {
        low = Vector3::Min(low, v);
        high = Vector3::Max(high, v);
    }
    bounds_ = Bounds::FromMinMax(low, high);
}

void Mesh::RecalculateNormals() {
    // Zeroed to one entry per vertex, since the loop below adds into them and an absent stream
    // would have no entries.
    normals_.assign(vertices_.size(), Vector3());
    for (int s = 0; s < SubMeshCount(); ++s) {
        const auto triangles = GetTriangles(s);
        for (std::size_t k = 0; k + 2 < triangles.size(); k += 3) {
            const auto a = static_cast<std::size_t>(triangles[k]), b = static_cast<std::size_t>(triangles[k + 1]),
                       c = static_cast<std::size_t>(triangles[k + 2]);
            // A triangle naming a missing vertex is skipped; a negative index becomes a huge
            // size_t and is caught too.
            if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
            // Unnormalised: larger faces weigh more.
            const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            normals_[a] += face;
            normals_[b] += face;
            normals_[c] += face;
        }
    }
    for (auto& normal : normals_) normal.Normalize();
    Touch();
}

// The flag decides just the submesh count: true keeps as many, all emptied, and false leaves one.
// Bind poses, the index format and the dynamic flag stay either way.
void Mesh::Clear(bool keepVertexLayout) {
    const auto count = keepVertexLayout ? subMeshes_.size() : std::size_t{1};
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    for (auto& set : uvs_) set.clear();
    boneWeights_.clear();
    indices_.clear();
    subMeshes_.assign(count, SubMeshDescriptor{});
    bounds_ = Bounds();
    Touch();
}

// Asks the vectors to release spare capacity, a request the library may ignore; no vertex or index
// changes.
void Mesh::Optimize() {
    vertices_.shrink_to_fit();
    indices_.shrink_to_fit();
    Touch();
}

void Mesh::CombineMeshes(std::span<const CombineInstance> parts, bool mergeSubMeshes, bool useMatrices) {
    std::vector<Vector3> vertices, normals;
    std::vector<Color> colors;
    std::vector<Vector2> uv0;
    std::vector<std::vector<int>> groups;
    // A stream is kept only if each part with a mesh has it, because the result needs one entry
    // per vertex or none. One part without normals drops them for all.
    bool withNormals = true, withColors = true, withUV = true;
    for (const CombineInstance& part : parts) {
        if (!part.mesh) continue;
        withNormals = withNormals && !part.mesh->Normals().empty();
        withColors = withColors && !part.mesh->Colors().empty();
        withUV = withUV && !part.mesh->UV(0).empty();
    }
    for (const CombineInstance& part : parts) {
        if (!part.mesh) continue;
        const Mesh& mesh = *part.mesh;
        // Indices must move by the vertices already gathered: after a part of 4 vertices, index 2
        // of the next part becomes 6. All of a part's vertices are copied, even those its chosen
        // submesh does not use.
        const int offset = static_cast<int>(vertices.size());
        for (std::size_t i = 0; i < mesh.vertices_.size(); ++i) {
            vertices.push_back(useMatrices ? part.transform.MultiplyPoint3x4(mesh.vertices_[i]) : mesh.vertices_[i]);
            if (withNormals) {
                // Made unit length again because a scaling transform changes the length.
                normals.push_back(useMatrices ? part.transform.MultiplyVector(mesh.normals_[i]).Normalized() : mesh.normals_[i]);
            }
            if (withColors) colors.push_back(mesh.colors_[i]);
            if (withUV) uv0.push_back(mesh.uvs_[0][i]);
        }
        std::vector<int> triangles = mesh.GetTriangles(part.subMeshIndex);
        for (int& index : triangles) index += offset;
        // The first part opens a group; when merging, later parts join it, otherwise each opens
        // its own.
        if (mergeSubMeshes && !groups.empty()) {
            groups.front().insert(groups.front().end(), triangles.begin(), triangles.end());
        } else {
            groups.push_back(std::move(triangles));
        }
    }
    // The parts were gathered into local lists first, so this mesh may itself be one of them;
    // clearing earlier would lose its data.
    Clear(false);
    if (vertices.size() > kMaxUInt16Vertex + 1) indexFormat_ = IndexFormat::UInt32;
    SetVertices(vertices);
    if (withNormals) SetNormals(normals);
    if (withColors) SetColors(colors);
    if (withUV) SetUVs(0, uv0);
    // The submeshes must exist before SetTriangles fills them, and one remains even when no part
    // had a mesh.
    SetSubMeshCount(std::max<int>(1, static_cast<int>(groups.size())));
    // The mesh bounds are skipped on each call and computed once at the end.
    for (std::size_t s = 0; s < groups.size(); ++s) SetTriangles(groups[s], static_cast<int>(s), false);
    RecalculateBounds();
}

// Returns the first problem found, looking at streams, then submesh ranges, then index values.
std::string Mesh::Validate() const {
    const auto count = vertices_.size();
    // A size of zero passes because it means the stream is absent.
    const auto check = [count](std::size_t size) { return size == 0 || size == count; };
    if (!check(normals_.size())) return "normals do not match the vertex count";
    if (!check(uvs_[0].size())) return "uv do not match the vertex count";
    if (!check(colors_.size())) return "colors do not match the vertex count";
    for (const auto& d : subMeshes_) {
        if (d.indexStart < 0 || d.indexCount < 0 || static_cast<std::size_t>(d.indexStart + d.indexCount) > indices_.size()) {
            return "a submesh range leaves the index list";
        }
        if (d.topology == MeshTopology::Triangles && d.indexCount % 3 != 0) return "the triangle list is not a multiple of 3";
    }
    for (auto index : indices_) {
        if (index >= count) return "triangle index " + std::to_string(index) + " is out of range";
    }
    return {};
}

}  // namespace engine
