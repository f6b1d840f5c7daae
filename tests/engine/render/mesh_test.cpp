/*
 * Checks that a mesh keeps its vertex streams, index list and submesh ranges consistent, and that
 * it refuses data that would break them. Most tests start from two quads stored as two submeshes,
 * change something, then read the ranges, bounds or normals back. Bulk access is covered as well:
 * raw buffers are copied from a read-only view into a writable one and applied to another mesh.
 * Refusals return false, and several are also matched against the logged error.
 */
#include "engine/core/Log.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshData.hpp"
#include "engine/render/MeshDataArray.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using engine::IndexFormat;
using engine::Mesh;
using engine::Vector3;

class MeshTest : public hub::test::PlayerFixture {
protected:
    // Collects messages for the length of a test, so refusals can be matched by their text.
    engine::LogCapture log;

    // Two quads side by side, as two submeshes.
    static void TwoQuads(Mesh& mesh) {
        const Vector3 v[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {2, 0, 1}, {2, 1, 1}, {3, 1, 1}, {3, 0, 1}};
        mesh.SetVertices(v);
        // The count has to be set before the triangles, as submesh 1 must exist before it can be
        // filled.
        mesh.SetSubMeshCount(2);
        const int first[] = {0, 1, 2, 2, 3, 0};
        const int second[] = {4, 5, 6, 6, 7, 4};
        // A fatal check in a helper returns from the helper only; the calling test goes on after
        // it.
        ASSERT_TRUE(mesh.SetTriangles(first, 0));
        ASSERT_TRUE(mesh.SetTriangles(second, 1));
    }
};

TEST_F(MeshTest, SubmeshesKeepTheirOwnRangesOfTheIndexList) {
    Mesh mesh;
    TwoQuads(mesh);
    // The first quad's six indices come before it in the shared list.
    EXPECT_EQ(mesh.GetSubMesh(1).indexStart, 6);
    // Growing the first submesh moves the second one's range, not its indices.
    const int longer[] = {0, 1, 2, 2, 3, 0, 0, 2, 3};
    ASSERT_TRUE(mesh.SetTriangles(longer, 0));
    // Three more indices in submesh 0 push the start from 6 to 9, and the list grows to 9 + 6 =
    // 15.
    EXPECT_EQ(mesh.GetSubMesh(1).indexStart, 9);
    EXPECT_EQ(mesh.GetTriangles(1), (std::vector<int>{4, 5, 6, 6, 7, 4}));
    EXPECT_EQ(mesh.Triangles().size(), 15u);
    EXPECT_EQ(mesh.Validate(), "");

    struct Refused {
        const char* name;
        engine::SubMeshDescriptor descriptor;
        int index;
    };
    // The list holds 15 indices, so a range of 6 starting at 10 would end at 16, one too far. Only
    // submeshes 0 and 1 exist, which rules out index 2.
    const Refused refused[] = {
        {"past the end", {10, 6}, 1},
        {"negative start", {-1, 3}, 0},
        {"no such submesh", {0, 3}, 2},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(mesh.SetSubMesh(r.index, r.descriptor)) << r.name;
    }
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "does not fit"));
    EXPECT_EQ(mesh.GetTriangles(1), (std::vector<int>{4, 5, 6, 6, 7, 4}));

    // Eight vertices allow indices 0 to 7, so 8 is the first one refused.
    const int outside[] = {0, 1, 8};
    EXPECT_FALSE(mesh.SetTriangles(outside, 1));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "index 8 is out of the 8 vertices"));
    // Reading a submesh that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(mesh.GetTriangles(5).empty());
}

TEST_F(MeshTest, BoundsAndNormalsRecompute) {
    Mesh mesh;
    TwoQuads(mesh);
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.GetBounds().Min(), Vector3(0, 0, 0));
    EXPECT_EQ(mesh.GetBounds().Max(), Vector3(3, 1, 1));
    EXPECT_EQ(mesh.GetSubMesh(1).bounds.Min(), Vector3(2, 0, 1));
    // Bounds set by hand replace the computed ones, even when they do not fit the vertices.
    mesh.SetBounds(engine::Bounds({0, 0, 0}, {100, 100, 100}));
    EXPECT_EQ(mesh.GetBounds().Size(), Vector3(100, 100, 100));
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.Normals().size(), 8u);
    // Clockwise seen from -Z in this left-handed space: the quads face -Z.
    for (const Vector3& n : mesh.Normals()) EXPECT_EQ(n, Vector3(0, 0, -1));
    mesh.Clear();
    EXPECT_EQ(mesh.VertexCount(), 0);
    // Clearing removes the vertices but keeps the number of submeshes. Bounds computed from no
    // vertices have size zero.
    EXPECT_EQ(mesh.SubMeshCount(), 2);
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.GetBounds().Size(), Vector3());
}

TEST_F(MeshTest, StreamsOfTheWrongLengthAreRefused) {
    Mesh mesh("short");
    const Vector3 v[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.SetVertices(v);
    const Vector3 two[] = {{0, 0, 1}, {0, 0, 1}};
    EXPECT_FALSE(mesh.SetNormals(two));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Mesh.normals is 2 long but short has 3 vertices"));
    const engine::Vector2 uv[] = {{0, 0}, {1, 0}, {0, 1}};
    // UV channels run from 0 to 7, so 8 is refused although the data has the right length.
    EXPECT_TRUE(mesh.SetUVs(7, uv));
    EXPECT_FALSE(mesh.SetUVs(8, uv));
    EXPECT_EQ(mesh.UV(7).size(), 3u);
    const engine::Color32 colours[] = {{255, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 255, 0}};
    ASSERT_TRUE(mesh.SetColors32(colours));
    EXPECT_EQ(mesh.Colors32()[1].g, 128);
    // The same colours can be read as bytes or as floats, where 255 becomes 1.
    EXPECT_FLOAT_EQ(mesh.Colors()[0].r, 1.0f);
}

TEST_F(MeshTest, SixteenBitIndicesWidenForLargeMeshesAndRefuseToNarrow) {
    Mesh mesh;
    std::vector<Vector3> vertices(70000);
    for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i] = Vector3(static_cast<float>(i), 0, 0);
    mesh.SetVertices(vertices);
    // The vertex count alone does not widen the format, though 70000 is more than 16 bits can
    // address. It changes only once an index such as 69999 needs it.
    EXPECT_EQ(mesh.GetIndexFormat(), IndexFormat::UInt16);
    const int far[] = {0, 1, 69999};
    ASSERT_TRUE(mesh.SetTriangles(far));
    EXPECT_EQ(mesh.GetIndexFormat(), IndexFormat::UInt32);
    EXPECT_EQ(mesh.GetTriangles(0)[2], 69999);
    // Narrowing would cut off the index 69999, so the call fails and the format stays as it was.
    EXPECT_FALSE(mesh.SetIndexFormat(IndexFormat::UInt16));
    EXPECT_EQ(mesh.GetIndexFormat(), IndexFormat::UInt32);
    // The raw form refuses a wide index in a 16-bit list.
    const std::uint32_t wide[] = {0, 1, 69999};
    const engine::SubMeshDescriptor all{0, 3};
    EXPECT_FALSE(mesh.SetIndexData(wide, IndexFormat::UInt16, std::span(&all, 1)));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "16-bit index list holds an index above 65535"));
}

TEST_F(MeshTest, RawDataCopiesAMeshByteForByte) {
    Mesh source("source");
    TwoQuads(source);
    source.RecalculateNormals();
    std::vector<engine::Vector2> uv(8, {0.25f, 0.75f});
    source.SetUVs(0, uv);
    auto read = engine::MeshDataArray::AcquireReadOnly(source);
    const engine::MeshData& in = read[0];
    EXPECT_FALSE(in.IsWritable());
    EXPECT_EQ(in.VertexCount(), 8);
    // Four bytes for each of eight floats: three for the position, three for the normal and two
    // for the UV, 32 in all.
    EXPECT_EQ(in.VertexStride(), 4 * (3 + 3 + 2));

    auto write = engine::MeshDataArray::AllocateWritable(1);
    engine::MeshData& out = write[0];
    // These two calls size the buffers. They must come before the copies, since std::copy does not
    // check that the destination has room.
    ASSERT_TRUE(out.SetVertexBufferParams(in.VertexCount(), in.GetVertexAttributes()));
    ASSERT_TRUE(out.SetIndexBufferParams(in.IndexCount(), in.GetIndexFormat()));
    std::copy(in.GetVertexData().begin(), in.GetVertexData().end(), out.GetWritableVertexData().begin());
    std::copy(in.GetIndexData().begin(), in.GetIndexData().end(), out.GetWritableIndexData().begin());
    out.SetSubMeshCount(in.SubMeshCount());
    for (int s = 0; s < in.SubMeshCount(); ++s) ASSERT_TRUE(out.SetSubMesh(s, in.GetSubMesh(s)));
    // The two quads have 12 indices, so a range from 10 to 16 does not fit here either.
    EXPECT_FALSE(out.SetSubMesh(0, {10, 6}));

    Mesh copy("copy");
    // Applying releases the writable array by itself, while the read-only one needs its own
    // Release(). Indexing it after that throws, and references taken from it, such as the input
    // above, must not be used any more.
    ASSERT_TRUE(engine::MeshDataArray::ApplyAndDisposeWritable(write, copy));
    read.Release();
    EXPECT_TRUE(write.IsReleased());
    EXPECT_THROW(read[0], std::logic_error);
    EXPECT_EQ(copy.GetTriangles(1), source.GetTriangles(1));
    EXPECT_EQ(std::vector<Vector3>(copy.Normals().begin(), copy.Normals().end()),
              std::vector<Vector3>(source.Normals().begin(), source.Normals().end()));
    EXPECT_EQ(copy.UV(0)[3].y, 0.75f);
    // A mismatched count applies nothing.
    auto two = engine::MeshDataArray::AllocateWritable(2);
    // Two sets of data for a single mesh do not match, so the call fails and the mesh keeps its
    // eight vertices.
    EXPECT_FALSE(engine::MeshDataArray::ApplyAndDisposeWritable(two, copy));
    EXPECT_EQ(copy.VertexCount(), 8);
}

TEST_F(MeshTest, CombiningKeepsSubmeshesApartUnlessMerged) {
    Mesh a, b, combined;
    TwoQuads(a);
    TwoQuads(b);
    // Takes the first quad of one mesh and the second quad of the other, moved up by 10.
    const engine::CombineInstance parts[] = {
        {&a, 0, engine::Matrix4x4::identity},
        {&b, 1, engine::Matrix4x4::Translate({0, 10, 0})},
    };
    combined.CombineMeshes(parts, false);
    ASSERT_EQ(combined.SubMeshCount(), 2);
    EXPECT_EQ(combined.VertexCount(), 16);
    // The vertices of both sources are taken over whole, 8 + 8, so the second part's indices move
    // up by 8: 4 becomes 12. Vertex 12 is then (2, 0, 1) raised by 10.
    EXPECT_EQ(combined.GetTriangles(1), (std::vector<int>{12, 13, 14, 14, 15, 12}));
    EXPECT_EQ(combined.Vertices()[12], Vector3(2, 10, 1));
    EXPECT_EQ(combined.GetBounds().Max(), Vector3(3, 11, 1));
    // Combining again replaces the earlier content. Merged, the two parts form one submesh of 6 +
    // 6 indices.
    combined.CombineMeshes(parts, true);
    EXPECT_EQ(combined.SubMeshCount(), 1);
    EXPECT_EQ(combined.GetTriangles(0).size(), 12u);
}

}  // namespace
