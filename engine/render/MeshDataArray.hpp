#pragma once

#include "engine/render/Mesh.hpp"
#include "engine/render/MeshData.hpp"

#include <span>
#include <vector>

namespace engine {

// A set of mesh data, read-only (a snapshot of meshes) or writable. Released at the end of its
// life or by Release(); a released array refuses further use.
class MeshDataArray {
public:
    static MeshDataArray AcquireReadOnly(const Mesh& mesh);
    static MeshDataArray AcquireReadOnly(std::span<const Mesh* const> meshes);
    static MeshDataArray AllocateWritable(int count);
    // Writes data i into meshes[i] (streams, indices, submeshes; bounds are left to the caller)
    // and releases the array. False, with an error line, when the sizes differ or the array
    // is not writable; the meshes are then unchanged.
    static bool ApplyAndDisposeWritable(MeshDataArray& data, std::span<Mesh* const> meshes);
    static bool ApplyAndDisposeWritable(MeshDataArray& data, Mesh& mesh);

    int Length() const { return static_cast<int>(data_.size()); }
    bool IsReleased() const { return released_; }
    MeshData& operator[](int index);
    void Release();

private:
    static MeshData Snapshot(const Mesh& mesh);
    static bool ApplyOne(const MeshData& data, Mesh& mesh);

    std::vector<MeshData> data_;
    bool released_ = false;
};

}  // namespace engine
