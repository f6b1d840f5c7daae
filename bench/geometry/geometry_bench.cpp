// Figures for the mesh geometry toolkit, each as a ratio to an anchor measured in the same run
// (medians of alternating rounds):
//   merge      MergeNeighbors on 1,000, 4,000 and 16,000 triangles: time per pair test, and the
//              allocations inside the pass
//   convert    a 100,000-triangle mesh to a solid and back, against copying the same arrays
//   pools      allocations of repeated simplifications, first against later ones
//
//   geometry_bench [merge|convert|pools|all] [rounds]

#include "bench/support/Median.hpp"
#include "bench/support/Timing.hpp"
#include "bench/geometry/AllocationCounter.hpp"
#include "engine/core/Log.hpp"
#include "geometry/Net3dBoolExtend.hpp"
#include "geometry/ObjectFaceF.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Vector3;
using Net3dBool::Net3dBoolExtend;
using Net3dBool::ObjectFaceF;

// Triangles that share no vertices: each Add appends three new vertices, even for corners that
// coincide, so triangles[i] is always i. Terrain relies on this when it cuts both arrays to the
// same length.
struct Soup {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    void Add(const Vector3& a, const Vector3& b, const Vector3& c) {
        for (const Vector3& v : {a, b, c}) {
            triangles.push_back(static_cast<int>(vertices.size()));
            vertices.push_back(v);
        }
    }
    std::size_t Count() const { return triangles.size() / 3; }
};

// Heights come from a hash of the grid position, so the same corner gets the same height from each
// quad around it and the surface has no gaps. The unsigned arithmetic wraps by definition. The
// result runs from 0 to 999 / 250, just under 4.
float Height(int x, int y, bool flat) {
    if (flat) return 0.0f;
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h = (h ^ (h >> 13)) * 0x5bd1e995u;
    return static_cast<float>(h % 1000) / 250.0f;
}

// A height field of quads; every third quad has one triangle split at an edge midpoint, so the
// pass finds merges. Flat puts every triangle on one plane, the most expensive case per pair.
Soup Terrain(std::size_t triangles, bool flat) {
    Soup soup;
    // About the square root of the number of quads, plus a margin: 1000 triangles give sqrt(500),
    // cut to 22, plus 2, so 24 quads per row. Rows have no limit of their own; the outer loop ends
    // when there are enough triangles.
    const int side = static_cast<int>(std::sqrt(static_cast<double>(triangles) / 2.0)) + 2;
    for (int y = 0; soup.Count() < triangles; ++y) {
        for (int x = 0; x < side && soup.Count() < triangles; ++x) {
            const Vector3 a(x, Height(x, y, flat), y), b(x + 1, Height(x + 1, y, flat), y);
            const Vector3 c(x + 1, Height(x + 1, y + 1, flat), y + 1), d(x, Height(x, y + 1, flat), y + 1);
            if ((x + y) % 3 == 0) {
                // The midpoint lies on the diagonal from a to c, so the two halves can merge back
                // into the triangle a, c, d. A split quad yields three triangles instead of two.
                const Vector3 mid = (a + c) * 0.5f;
                soup.Add(a, mid, d);
                soup.Add(mid, c, d);
            } else {
                soup.Add(a, c, d);
            }
            if (soup.Count() < triangles) soup.Add(a, b, c);
        }
    }
    // A split adds two triangles at once and can overshoot by one: 999 becomes 1001 when 1000 are
    // wanted. Cutting both arrays to three entries per triangle removes the extra one and leaves
    // every index in range.
    soup.vertices.resize(triangles * 3);
    soup.triangles.resize(triangles * 3);
    return soup;
}


using hub::bench::Median;

void Merge(int rounds) {
    const std::size_t sizes[] = {1000, 4000, 16000};
    for (bool flat : {false, true}) {
        std::vector<Soup> soups;
        for (auto n : sizes) soups.push_back(Terrain(n, flat));
        std::vector<std::vector<double>> perPair(std::size(sizes));
        std::vector<std::size_t> firstAllocations(std::size(sizes)), lastAllocations(std::size(sizes));
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t s = 0; s < std::size(sizes); ++s) {
                // The pass changes the faces, so each round builds them again from the untouched
                // soup. This happens before the counter and the clock are read, which keeps it out
                // of both figures.
                auto faces = ObjectFaceF::GetInstance(soups[s].vertices, soups[s].triangles);
                const std::size_t before = geometrybench::AllocationCount();
                const double seconds = hub::bench::SecondsFor([&] { faces->MergeNeighbors(); });
                lastAllocations[s] = geometrybench::AllocationCount() - before;
                if (round == 0) firstAllocations[s] = lastAllocations[s];
                // Each triangle against each other one, in both orders: 1000 triangles make
                // 999,000 pairs, so a pass of 1 ms is about 1 ns per pair. The number comes from
                // the input size, not from tests actually made. A steady figure across the sizes
                // means the time grows with the square of the count.
                const double pairs = static_cast<double>(sizes[s]) * static_cast<double>(sizes[s] - 1);
                perPair[s].push_back(seconds / pairs * 1e9);
            }
        }
        // The smallest size is the anchor, so its own line reads 1.00x. The flat and varied soups
        // each have their own.
        const double anchor = Median(perPair[0]);
        for (std::size_t s = 0; s < std::size(sizes); ++s) {
            std::printf("merge %-6s %6zu triangles: %.2f ns per pair test (%.2fx the 1,000-triangle figure), "
                        "allocations in the pass: %zu the first time, %zu the last\n",
                        flat ? "flat" : "varied", sizes[s], Median(perPair[s]), Median(perPair[s]) / anchor,
                        firstAllocations[s], lastAllocations[s]);
        }
    }
}

void Convert(int rounds) {
    const Soup soup = Terrain(100000, false);
    engine::Mesh source("source");
    source.SetVertices(soup.vertices);
    source.SetTriangles(soup.triangles);
    source.RecalculateNormals();
    std::vector<double> copyTimes, keepTimes, expandTimes;
    // Adding up vertex counts from every result gives the timed work a visible use, so that it
    // cannot be dropped as dead code.
    std::size_t checksum = 0;
    for (int round = 0; round < rounds; ++round) {
        copyTimes.push_back(hub::bench::SecondsFor([&] {
            // The same arrays there and back: into the solid's place, then into a new mesh.
            std::vector<Vector3> vertices(source.Vertices().begin(), source.Vertices().end());
            std::vector<int> triangles(source.GetTriangles(0));
            auto mesh = std::make_unique<engine::Mesh>("copy");
            mesh->SetVertices(vertices);
            mesh->SetTriangles(triangles);
            mesh->SetNormals(source.Normals());
            checksum += mesh->Vertices().size();
        }));
        keepTimes.push_back(hub::bench::SecondsFor([&] {
            // Both timed conversions include ToSolidLocal and differ only in the flag given to
            // ToMesh, so the gap between them is the cost of expanding the vertices.
            const auto solid = Net3dBoolExtend::ToSolidLocal(source);
            checksum += Net3dBoolExtend::ToMesh(solid, false)->Vertices().size();
        }));
        expandTimes.push_back(hub::bench::SecondsFor([&] {
            const auto solid = Net3dBoolExtend::ToSolidLocal(source);
            checksum += Net3dBoolExtend::ToMesh(solid, true)->Vertices().size();
        }));
    }
    const double copy = Median(copyTimes);
    std::printf("convert 100,000 triangles (%zu vertices): copying the arrays %.2f ms\n", source.Vertices().size(),
                copy * 1e3);
    std::printf("convert mesh -> solid -> mesh, vertices kept:     %.2f ms, %.2fx the copy\n",
                Median(keepTimes) * 1e3, Median(keepTimes) / copy);
    std::printf("convert mesh -> solid -> mesh, vertices expanded: %.2f ms, %.2fx the copy\n",
                Median(expandTimes) * 1e3, Median(expandTimes) / copy);
    if (checksum == 0) std::puts("(no output)");
}

void Pools(int rounds) {
    const Soup soup = Terrain(1000, false);
    std::vector<std::size_t> perRound;
    // At least three rounds run, even if fewer are asked for, so that there are two later ones to
    // compare with the first.
    for (int round = 0; round < std::max(rounds, 3); ++round) {
        const std::size_t before = geometrybench::AllocationCount();
        auto faces = ObjectFaceF::GetInstance(soup.vertices, soup.triangles);
        faces->MergeNeighbors();
        const auto mesh = faces->ToMesh();
        // The faces are released inside the counted span and before the next round asks for new
        // ones, so a later round can profit from whatever the release gave back.
        faces.reset();
        // The difference is computed before push_back runs, and the next reading comes after it,
        // so growth of this vector is in no round's count.
        perRound.push_back(geometrybench::AllocationCount() - before);
    }
    // What the output mesh itself costs, made the same way from the same vertices.
    const std::size_t before = geometrybench::AllocationCount();
    {
        // The baseline uses all the soup's vertices, 3000 for 1000 triangles, and not the merged
        // result.
        auto mesh = std::make_unique<engine::Mesh>("ObjectFaceF");
        mesh->SetVertices(soup.vertices);
        mesh->SetTriangles(soup.triangles);
        mesh->RecalculateBounds();
        mesh->RecalculateNormals();
    }
    const std::size_t meshOnly = geometrybench::AllocationCount() - before;
    std::size_t worstLater = 0;
    // Starts at 1 to leave out the first round, and keeps the largest count, so a single bad later
    // round shows.
    for (std::size_t k = 1; k < perRound.size(); ++k) worstLater = std::max(worstLater, perRound[k]);
    std::printf("pools: 1,000-triangle simplification: first %zu allocations, later at most %zu "
                "(the output mesh alone: %zu), over %zu rounds\n",
                perRound[0], worstLater, meshOnly, perRound.size());
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    const std::string what = argc > 1 ? argv[1] : "all";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    // Pools goes first because its first round should meet ObjectFaceF unused in this process.
    // With "all", the first-time figures of Merge therefore come after earlier use. A word that
    // matches none of the names runs nothing and still returns 0.
    if (what == "pools" || what == "all") Pools(rounds);
    if (what == "convert" || what == "all") Convert(rounds);
    if (what == "merge" || what == "all") Merge(rounds);
    return 0;
}
