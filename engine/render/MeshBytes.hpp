/*
 * Turns single vertex attributes into floats and back, inside a byte buffer that the caller has
 * already sized. MeshDataArray writes snapshots with it, and both classes decode with it. None of
 * these helpers checks an offset, so the caller must keep each access inside the span.
 */
#pragma once

// Reading and writing vertex attributes in the raw mesh byte form; shared by MeshData and
// MeshDataArray.
#include "engine/render/MeshData.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace engine::mesh_bytes {


// Three Float32 components take 12 bytes and four UNorm8 components take 4; no padding is added.
inline int AttributeSize(const VertexAttributeDescriptor& d) {
    return d.dimension * (d.format == VertexAttributeFormat::Float32 ? 4 : 1);
}

template <class T>
void Put(std::span<std::byte> bytes, std::size_t at, const T& value) {
    // Copying by memcpy avoids alignment trouble, since an attribute can start at any byte of a
    // vertex.
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

template <class T>
T Take(std::span<const std::byte> bytes, std::size_t at) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}

// Reads `dimension` components of one attribute as floats.
inline void ReadFloats(std::span<const std::byte> bytes, std::size_t at, const VertexAttributeDescriptor& d, float* out) {
    // Components the layout lacks read as 0, 0, 0, 1, so a three-component colour gets alpha 1.
    for (int c = 0; c < 4; ++c) out[c] = c == 3 ? 1.0f : 0.0f;
    for (int c = 0; c < std::min(d.dimension, 4); ++c) {
        out[c] = d.format == VertexAttributeFormat::Float32
                     ? Take<float>(bytes, at + static_cast<std::size_t>(c) * 4)
                     : static_cast<float>(Take<std::uint8_t>(bytes, at + static_cast<std::size_t>(c))) / 255.0f;
    }
}

inline void WriteFloats(std::span<std::byte> bytes, std::size_t at, const VertexAttributeDescriptor& d, const float* in) {
    for (int c = 0; c < std::min(d.dimension, 4); ++c) {
        if (d.format == VertexAttributeFormat::Float32) {
            Put(bytes, at + static_cast<std::size_t>(c) * 4, in[c]);
        } else {
            // Adding 0.5 rounds to nearest instead of truncating: 0.5 becomes 128.0 and is stored
            // as 128.
            Put(bytes, at + static_cast<std::size_t>(c), static_cast<std::uint8_t>(std::clamp(in[c], 0.0f, 1.0f) * 255.0f + 0.5f));
        }
    }
}

}  // namespace engine::mesh_bytes
