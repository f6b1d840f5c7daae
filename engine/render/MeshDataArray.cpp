/*
 * Moves whole meshes into and out of the byte form. Acquiring builds one frozen snapshot per mesh,
 * while allocating gives empty writable entries that the user sizes and fills. Applying decodes
 * each entry into the mesh at the same position and then releases the array, whether or not it
 * succeeded. As a friend of MeshData, this class sets the writable flag and reaches the buffers
 * directly.
 */
#include "engine/render/MeshDataArray.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/MeshBytes.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace engine {

using namespace mesh_bytes;

// Builds the layout from the streams the mesh has, then writes the vertices one by one in that
// layout. Everything is stored as Float32, so no attribute loses precision.
MeshData MeshDataArray::Snapshot(const Mesh& mesh) {
    MeshData data;
    // Both buffer setters below refuse data that is not writable.
    data.writable_ = true;  // filled here, then frozen
    std::vector<VertexAttributeDescriptor> layout{{VertexAttribute::Position, VertexAttributeFormat::Float32, 3}};
    if (!mesh.Normals().empty()) layout.push_back({VertexAttribute::Normal, VertexAttributeFormat::Float32, 3});
    if (!mesh.Tangents().empty()) layout.push_back({VertexAttribute::Tangent, VertexAttributeFormat::Float32, 4});
    if (!mesh.Colors().empty()) layout.push_back({VertexAttribute::Color, VertexAttributeFormat::Float32, 4});
    // Texture coordinate sets map to attributes by adding the set number to TexCoord0, which
    // relies on those enumerators being consecutive.
    for (int set = 0; set < Mesh::kTexCoordSets; ++set) {
        if (!mesh.UV(set).empty()) {
            layout.push_back({static_cast<VertexAttribute>(static_cast<int>(VertexAttribute::TexCoord0) + set),
                              VertexAttributeFormat::Float32, 2});
        }
    }
    data.SetVertexBufferParams(mesh.VertexCount(), layout);
    const auto stride = static_cast<std::size_t>(data.VertexStride());
    // Taken only after the buffer has been sized, since sizing may move the bytes.
    std::span<std::byte> bytes = data.vertices_;
    for (std::size_t v = 0; v < static_cast<std::size_t>(mesh.VertexCount()); ++v) {
        std::size_t at = v * stride;
        // Walking the layout in order while adding each attribute's size keeps the write position
        // equal to what AttributeOffset() would give.
        for (const auto& d : layout) {
            float f[4] = {0, 0, 0, 0};
            switch (d.attribute) {
                case VertexAttribute::Position: f[0] = mesh.Vertices()[v].x; f[1] = mesh.Vertices()[v].y; f[2] = mesh.Vertices()[v].z; break;
                case VertexAttribute::Normal: f[0] = mesh.Normals()[v].x; f[1] = mesh.Normals()[v].y; f[2] = mesh.Normals()[v].z; break;
                case VertexAttribute::Tangent: { const Vector4 t = mesh.Tangents()[v]; f[0] = t.x; f[1] = t.y; f[2] = t.z; f[3] = t.w; break; }
                case VertexAttribute::Color: { const Color c = mesh.Colors()[v]; f[0] = c.r; f[1] = c.g; f[2] = c.b; f[3] = c.a; break; }
                default: {
                    const int set = static_cast<int>(d.attribute) - static_cast<int>(VertexAttribute::TexCoord0);
                    f[0] = mesh.UV(set)[v].x;
                    f[1] = mesh.UV(set)[v].y;
                }
            }
            WriteFloats(bytes, at, d, f);
            at += static_cast<std::size_t>(AttributeSize(d));
        }
    }
    const auto indices = mesh.Indices();
    data.SetIndexBufferParams(static_cast<int>(indices.size()), mesh.GetIndexFormat());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // The element width must match the format just set: index i starts at byte i * 2 or i * 4.
        if (mesh.GetIndexFormat() == IndexFormat::UInt16) {
            Put(std::span<std::byte>(data.indices_), i * 2, static_cast<std::uint16_t>(indices[i]));
        } else {
            Put(std::span<std::byte>(data.indices_), i * 4, indices[i]);
        }
    }
    // Submeshes are copied straight in, without the range check of SetSubMesh.
    data.subMeshes_.clear();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) data.subMeshes_.push_back(mesh.GetSubMesh(s));
    // From here on the setters refuse changes and the writable views are empty.
    data.writable_ = false;
    return data;
}

MeshDataArray MeshDataArray::AcquireReadOnly(const Mesh& mesh) {
    // The single mesh is passed on as an array of one, which lives until the call returns.
    const Mesh* one[] = {&mesh};
    return AcquireReadOnly(one);
}

MeshDataArray MeshDataArray::AcquireReadOnly(std::span<const Mesh* const> meshes) {
    MeshDataArray array;
    // A null mesh gets an empty read-only entry, so entry i still belongs to meshes[i].
    for (const Mesh* mesh : meshes) array.data_.push_back(mesh ? Snapshot(*mesh) : MeshData());
    return array;
}

// A negative count gives an empty array. Each entry starts with one submesh, so a user with a
// single range need not call SetSubMeshCount first.
MeshDataArray MeshDataArray::AllocateWritable(int count) {
    MeshDataArray array;
    array.data_.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (auto& data : array.data_) {
        data.writable_ = true;
        data.subMeshes_.resize(1);
    }
    return array;
}

MeshData& MeshDataArray::operator[](int index) {
    // Tested before the range, because a released array has length 0 and would otherwise report a
    // bad index.
    if (released_) throw std::logic_error("MeshDataArray: the data was released");
    if (index < 0 || index >= Length()) throw std::out_of_range("MeshDataArray: index " + std::to_string(index) + " is out of range");
    return data_[static_cast<std::size_t>(index)];
}

// References and byte views taken from the entries dangle after this.
void MeshDataArray::Release() {
    data_.clear();
    released_ = true;
}

// Decodes all streams and indices into typed arrays before touching the mesh, then replaces the
// mesh's content.
bool MeshDataArray::ApplyOne(const MeshData& data, Mesh& mesh) {
    const auto stride = static_cast<std::size_t>(data.VertexStride());
    const auto count = static_cast<std::size_t>(data.vertexCount_);
    // Positions are sized up front, so a layout without a position still yields count vertices.
    // The other streams stay empty unless the layout names them.
    std::vector<Vector3> positions(count), normals;
    std::vector<Vector4> tangents;
    std::vector<Color> colours;
    std::array<std::vector<Vector2>, Mesh::kTexCoordSets> uvs;
    std::size_t offset = 0;
    for (const auto& d : data.layout_) {
        // Negative for attributes before TexCoord0; it is used only in the default case, where it
        // runs from 0 to 7.
        const int set = static_cast<int>(d.attribute) - static_cast<int>(VertexAttribute::TexCoord0);
        for (std::size_t v = 0; v < count; ++v) {
            float f[4];
            ReadFloats(data.vertices_, v * stride + offset, d, f);
            switch (d.attribute) {
                case VertexAttribute::Position: positions[v] = Vector3(f[0], f[1], f[2]); break;
                case VertexAttribute::Normal: normals.emplace_back(f[0], f[1], f[2]); break;
                case VertexAttribute::Tangent: tangents.emplace_back(f[0], f[1], f[2], f[3]); break;
                case VertexAttribute::Color: colours.emplace_back(f[0], f[1], f[2], f[3]); break;
                default: uvs[static_cast<std::size_t>(set)].emplace_back(f[0], f[1]);
            }
        }
        offset += static_cast<std::size_t>(AttributeSize(d));
    }
    std::vector<std::uint32_t> indices(static_cast<std::size_t>(data.IndexCount()));
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = data.IndexAt(static_cast<int>(i));
    const std::string name = mesh.Name();
    mesh.Clear(false);
    mesh.SetVertices(positions);
    mesh.SetNormals(normals);
    mesh.SetTangents(tangents);
    mesh.SetColors(colours);
    // Sets the layout did not name are passed as empty arrays.
    for (int set = 0; set < Mesh::kTexCoordSets; ++set) mesh.SetUVs(set, uvs[static_cast<std::size_t>(set)]);
    // The indices come last, after the vertices they refer to, and their result alone decides
    // success.
    return mesh.SetIndexData(indices, data.indexFormat_, data.subMeshes_);
}

bool MeshDataArray::ApplyAndDisposeWritable(MeshDataArray& data, std::span<Mesh* const> meshes) {
    // An array of length 0 passes this test, so applying it to no meshes succeeds.
    const bool writable = !data.released_ && std::all_of(data.data_.begin(), data.data_.end(), [](const MeshData& d) { return d.writable_; });
    if (!writable || static_cast<std::size_t>(data.Length()) != meshes.size() ||
        std::any_of(meshes.begin(), meshes.end(), [](const Mesh* m) { return m == nullptr; })) {
        Log::Error("MeshDataArray.ApplyAndDisposeWritable: the data is not writable, was released, or its " +
                   std::to_string(data.Length()) + " entries do not match the " + std::to_string(meshes.size()) +
                   " meshes; nothing applied");
        // Refused data is released too, so the caller cannot correct the arguments and try again
        // with the same array.
        data.Release();
        return false;
    }
    bool all = true;
    // ApplyOne stands before the && so that one failure does not keep the remaining meshes from
    // being applied.
    for (std::size_t i = 0; i < meshes.size(); ++i) all = ApplyOne(data.data_[i], *meshes[i]) && all;
    data.Release();
    return all;
}

bool MeshDataArray::ApplyAndDisposeWritable(MeshDataArray& data, Mesh& mesh) {
    Mesh* one[] = {&mesh};
    return ApplyAndDisposeWritable(data, one);
}

}  // namespace engine
