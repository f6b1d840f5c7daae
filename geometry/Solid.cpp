/*
 * Builds an indexed triangle mesh, hands out its arrays and transforms it in place. The transforms
 * change vertices only and leave the triangle indices alone, so connectivity is kept, and they
 * accumulate in call order. Rotation turns about the mean of the vertices, while scaling works
 * from the coordinate origin.
 */
#include "geometry/Solid.hpp"

#include <cmath>

namespace Net3dBool {

namespace {

// Both results need the old y and z, hence the copies. A quarter turn takes (0, 1, 0) to (0, 0,
// 1).
void RotateAboutX(Vector3Double& v, double cosine, double sine) {
    const double y = v.y;
    const double z = v.z;
    v.y = cosine * y - sine * z;
    v.z = sine * y + cosine * z;
}

void RotateAboutY(Vector3Double& v, double cosine, double sine) {
    const double x = v.x;
    const double z = v.z;
    v.x = cosine * x + sine * z;
    v.z = cosine * z - sine * x;
}

}  // namespace

Solid::Solid(std::span<const Vector3Double> vertices_, std::span<const int> triangles_)
    : triangles(triangles_.begin(), triangles_.end()), vertices(vertices_.begin(), vertices_.end()) {}

Solid::Solid(std::vector<Vector3Double>&& vertices_, std::vector<int>&& triangles_)
    : triangles(std::move(triangles_)), vertices(std::move(vertices_)) {}

// Appends, keeping whatever destination already holds.
void Solid::GetVertices(std::vector<Vector3Double>& destination) const {
    destination.insert(destination.end(), vertices.begin(), vertices.end());
}

void Solid::GetTriangles(std::vector<int>& destination) const {
    destination.insert(destination.end(), triangles.begin(), triangles.end());
}

void Solid::translate(double dx, double dy, double dz) {
    if (dx == 0.0 && dy == 0.0 && dz == 0.0) return;
    const Vector3Double offset(dx, dy, dz);
    for (auto& vertex : vertices) vertex += offset;
}

void Solid::rotate(double dx, double dy) {
    if (dx == 0.0 && dy == 0.0) return;
    // Taken once before the loop, because the loop changes the vertices it averages.
    const Vector3Double mean = getMean();
    const double cosX = std::cos(dx), sinX = std::sin(dx);
    const double cosY = std::cos(dy), sinY = std::sin(dy);
    for (auto& vertex : vertices) {
        vertex -= mean;
        if (dx != 0.0) RotateAboutX(vertex, cosX, sinX);
        if (dy != 0.0) RotateAboutY(vertex, cosY, sinY);
        vertex += mean;
    }
}

// A shift along z by dz; the solid keeps its size.
void Solid::zoom(double dz) {
    if (dz == 0.0) return;
    for (auto& vertex : vertices) vertex.z += dz;
}

// Factors multiply the coordinates themselves, so a solid away from the origin also moves: x from
// 2 to 4 becomes 4 to 8 with dx = 2.
void Solid::scale(double dx, double dy, double dz) {
    const Vector3Double factor(dx, dy, dz);
    for (auto& vertex : vertices) vertex = vertex * factor;
}

Vector3Double Solid::getMean() const {
    Vector3Double sum;
    for (const auto& vertex : vertices) sum += vertex;
    return Vector3Double::Divide(sum, static_cast<double>(vertices.size()));
}

}  // namespace Net3dBool
