#pragma once

#include "engine/math/Bounds.hpp"
#include "engine/render/Mesh.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class VertexAttribute {
    Position, Normal, Tangent, Color,
    TexCoord0, TexCoord1, TexCoord2, TexCoord3, TexCoord4, TexCoord5, TexCoord6, TexCoord7,
};
enum class VertexAttributeFormat { Float32 = 0, UNorm8 = 1 };

struct VertexAttributeDescriptor {
    VertexAttribute attribute = VertexAttribute::Position;
    VertexAttributeFormat format = VertexAttributeFormat::Float32;
    int dimension = 3;
    int stream = 0;
    friend bool operator==(const VertexAttributeDescriptor&, const VertexAttributeDescriptor&) = default;
};

// One mesh's data as bytes: interleaved vertices of stream 0 in the attribute layout, and the
// index buffer in 16- or 32-bit indices, with the submesh ranges over it. Read-only data is a
// snapshot of a mesh; writable data is filled by its user and applied to a mesh.
class MeshData {
public:
    int VertexCount() const { return vertexCount_; }
    std::span<const VertexAttributeDescriptor> GetVertexAttributes() const { return layout_; }
    int VertexStride() const;
    // Offset of an attribute in a vertex, or -1 when the layout has none.
    int AttributeOffset(VertexAttribute attribute) const;
    // A new layout and count; the vertex bytes are zeroed. Refused when writing is not allowed,
    // an attribute repeats, or a stream other than 0 is named.
    bool SetVertexBufferParams(int vertexCount, std::span<const VertexAttributeDescriptor> layout);
    std::span<const std::byte> GetVertexData() const { return vertices_; }
    std::span<std::byte> GetWritableVertexData();

    IndexFormat GetIndexFormat() const { return indexFormat_; }
    int IndexCount() const;
    bool SetIndexBufferParams(int indexCount, IndexFormat format);
    std::span<const std::byte> GetIndexData() const { return indices_; }
    std::span<std::byte> GetWritableIndexData();

    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    const SubMeshDescriptor& GetSubMesh(int index) const;
    // Refused when the range leaves the index buffer.
    bool SetSubMesh(int index, const SubMeshDescriptor& descriptor);

    // Copies out of the bytes.
    std::vector<Vector3> GetVertices() const;
    std::vector<int> GetIndices(int subMesh) const;

    bool IsWritable() const { return writable_; }

private:
    friend class MeshDataArray;
    std::uint32_t IndexAt(int position) const;

    bool writable_ = false;
    int vertexCount_ = 0;
    std::vector<VertexAttributeDescriptor> layout_;
    std::vector<std::byte> vertices_;
    IndexFormat indexFormat_ = IndexFormat::UInt16;
    std::vector<std::byte> indices_;
    std::vector<SubMeshDescriptor> subMeshes_;
};

}  // namespace engine
