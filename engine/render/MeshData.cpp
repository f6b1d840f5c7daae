/*
 * Keeps vertices and indices as packed bytes and derives strides, offsets and counts from the
 * layout and index format on demand. A user first sets the buffer parameters, which size and zero
 * the bytes, then fills them through the writable views, then sets submesh ranges, which are
 * checked against the current index count. Setters refuse read-only data, and the typed getters
 * decode copies.
 */
#include "engine/render/MeshData.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/MeshBytes.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace engine {

using namespace mesh_bytes;


// Summed from the layout at each call: a Float32 position of 3 and a UNorm8 colour of 4 give 12 +
// 4 = 16.
int MeshData::VertexStride() const {
    int stride = 0;
    for (const auto& d : layout_) stride += AttributeSize(d);
    return stride;
}

// Attributes are packed in layout order, so the offset is the total size of those before it.
int MeshData::AttributeOffset(VertexAttribute attribute) const {
    int offset = 0;
    for (const auto& d : layout_) {
        if (d.attribute == attribute) return offset;
        offset += AttributeSize(d);
    }
    return -1;
}

bool MeshData::SetVertexBufferParams(int vertexCount, std::span<const VertexAttributeDescriptor> layout) {
    std::string problem;
    if (!writable_) problem = "the data is read-only";
    if (vertexCount < 0) problem = "a negative vertex count";
    // The scan stops after the first bad entry. Each entry is compared with those before it, which
    // finds a repeat without extra storage.
    for (std::size_t i = 0; i < layout.size() && problem.empty(); ++i) {
        if (layout[i].stream != 0) problem = "only vertex stream 0 is supported";
        if (layout[i].dimension < 1 || layout[i].dimension > 4) problem = "an attribute dimension is not 1..4";
        for (std::size_t k = 0; k < i; ++k) {
            if (layout[k].attribute == layout[i].attribute) problem = "an attribute appears twice";
        }
    }
    if (!problem.empty()) {
        Log::Error("MeshData.SetVertexBufferParams: " + problem + "; nothing changed");
        return false;
    }
    // The layout must be stored before the bytes are sized, because VertexStride() reads it.
    layout_.assign(layout.begin(), layout.end());
    vertexCount_ = vertexCount;
    vertices_.assign(static_cast<std::size_t>(vertexCount) * static_cast<std::size_t>(VertexStride()), std::byte{0});
    return true;
}

// Take the view after SetVertexBufferParams, which may reallocate the bytes and leave an earlier
// view dangling.
std::span<std::byte> MeshData::GetWritableVertexData() { return writable_ ? std::span<std::byte>(vertices_) : std::span<std::byte>(); }

int MeshData::IndexCount() const {
    return static_cast<int>(indices_.size() / (indexFormat_ == IndexFormat::UInt16 ? 2 : 4));
}

// Old indices are discarded, even when only the format changes. Submesh ranges stay as they were,
// so set them afterwards.
bool MeshData::SetIndexBufferParams(int indexCount, IndexFormat format) {
    if (!writable_ || indexCount < 0) {
        Log::Error("MeshData.SetIndexBufferParams: the data is read-only or the count is negative; nothing changed");
        return false;
    }
    indexFormat_ = format;
    indices_.assign(static_cast<std::size_t>(indexCount) * (format == IndexFormat::UInt16 ? 2u : 4u), std::byte{0});
    return true;
}

std::span<std::byte> MeshData::GetWritableIndexData() { return writable_ ? std::span<std::byte>(indices_) : std::span<std::byte>(); }

// Negative counts become 0, and read-only data ignores the call without a log line.
void MeshData::SetSubMeshCount(int count) {
    if (writable_) subMeshes_.resize(static_cast<std::size_t>(std::max(count, 0)));
}

// A bad index gives a shared default descriptor instead of failing. A reference to a real entry
// lasts only until the submesh list is resized.
const SubMeshDescriptor& MeshData::GetSubMesh(int index) const {
    static const SubMeshDescriptor none;
    return index >= 0 && index < SubMeshCount() ? subMeshes_[static_cast<std::size_t>(index)] : none;
}

bool MeshData::SetSubMesh(int index, const SubMeshDescriptor& descriptor) {
    if (!writable_ || index < 0 || index >= SubMeshCount() || descriptor.indexStart < 0 || descriptor.indexCount < 0 ||
        descriptor.indexStart + descriptor.indexCount > IndexCount()) {
        Log::Error("MeshData.SetSubMesh: submesh " + std::to_string(index) + " does not fit the " +
                   std::to_string(IndexCount()) + " indices; nothing changed");
        return false;
    }
    subMeshes_[static_cast<std::size_t>(index)] = descriptor;
    return true;
}

// Does no range check: position must be below IndexCount(). 16-bit indices are widened.
std::uint32_t MeshData::IndexAt(int position) const {
    const auto at = static_cast<std::size_t>(position);
    return indexFormat_ == IndexFormat::UInt16 ? Take<std::uint16_t>(indices_, at * 2) : Take<std::uint32_t>(indices_, at * 4);
}

std::vector<Vector3> MeshData::GetVertices() const {
    std::vector<Vector3> out;
    const int offset = AttributeOffset(VertexAttribute::Position);
    if (offset < 0) return out;
    const auto stride = static_cast<std::size_t>(VertexStride());
    // The search must succeed here, since a layout without a position has already returned.
    const auto& d = *std::find_if(layout_.begin(), layout_.end(),
                                  [](const auto& a) { return a.attribute == VertexAttribute::Position; });
    for (int v = 0; v < vertexCount_; ++v) {
        float f[4];
        ReadFloats(vertices_, static_cast<std::size_t>(v) * stride + static_cast<std::size_t>(offset), d, f);
        out.emplace_back(f[0], f[1], f[2]);
    }
    return out;
}

std::vector<int> MeshData::GetIndices(int subMesh) const {
    const SubMeshDescriptor& d = GetSubMesh(subMesh);
    std::vector<int> out;
    // baseVertex is added to each stored index: a stored 2 with a base of 100 comes out as 102.
    for (int i = 0; i < d.indexCount; ++i) out.push_back(static_cast<int>(IndexAt(d.indexStart + i)) + d.baseVertex);
    return out;
}

}  // namespace engine
