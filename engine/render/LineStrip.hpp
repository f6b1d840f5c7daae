#pragma once

#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Mesh.hpp"

#include <span>

namespace engine {

// Widths and colours from the start of a line to its end.
struct LineStyle {
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// Fills `mesh` with a strip of quads through `points`, widened in the XY plane (the view of a
// camera looking along +Z); fewer than two points give an empty mesh.
void BuildLineStrip(std::span<const Vector3> points, const LineStyle& style, Mesh& mesh);

}  // namespace engine
