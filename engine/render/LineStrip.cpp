/*
 * Turns a list of points into a ribbon of quads. Each point yields two vertices, half the
 * interpolated width to either side, and each point after the first joins its pair to the previous
 * one. Vertices go into the mesh first because the other setters check against them.
 */
#include "engine/render/LineStrip.hpp"

#include <vector>

namespace engine {

namespace {

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The sideways direction at point i: across the mean of the neighbouring segments.
Vector3 Side(std::span<const Vector3> points, std::size_t i) {
    // An end point has just one segment and uses it for both directions, so at least two points
    // are needed.
    const Vector3 before = i > 0 ? points[i] - points[i - 1] : points[i + 1] - points[i];
    const Vector3 after = i + 1 < points.size() ? points[i + 1] - points[i] : before;
    Vector3 along = before.Normalized() + after.Normalized();
    // Where the path doubles straight back the unit directions cancel, and the outgoing segment
    // decides.
    if (along.SqrMagnitude() < 1e-12f) along = after;
    return Vector3(-along.y, along.x, 0.0f).Normalized();
}

}  // namespace

void BuildLineStrip(std::span<const Vector3> points, const LineStyle& style, Mesh& mesh) {
    mesh.Clear();
    if (points.size() < 2) return;
    std::vector<Vector3> vertices;
    std::vector<Color> colours;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    const float last = static_cast<float>(points.size() - 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float t = static_cast<float>(i) / last;
        const float half = (style.startWidth + (style.endWidth - style.startWidth) * t) * 0.5f;
        const Vector3 side = Side(points, i) * half;
        vertices.push_back(points[i] - side);
        vertices.push_back(points[i] + side);
        const Color c = Mix(style.startColor, style.endColor, t);
        colours.insert(colours.end(), {c, c});
        uv.insert(uv.end(), {Vector2(t, 0.0f), Vector2(t, 1.0f)});
        if (i > 0) {
            // For i = 1, b is 2 and the triangles are 0, 1, 3 and 3, 2, 0.
            const int b = static_cast<int>(2 * i);
            triangles.insert(triangles.end(), {b - 2, b - 1, b + 1, b + 1, b, b - 2});
        }
    }
    mesh.SetVertices(vertices);
    mesh.SetColors(colours);
    mesh.SetUVs(0, uv);
    mesh.SetTriangles(triangles);
}

}  // namespace engine
