#pragma once

#include "geometry/Vector3Double.hpp"

#include <span>
#include <vector>

namespace Net3dBool {

// A triangle mesh in double precision: vertices and three vertex indices per triangle.
class Solid {
public:
    Solid() = default;
    Solid(std::span<const Vector3Double> vertices, std::span<const int> triangles);
    // Takes the arrays over instead of copying them.
    Solid(std::vector<Vector3Double>&& vertices, std::vector<int>&& triangles);
    virtual ~Solid() = default;
    Solid(const Solid&) = default;
    Solid& operator=(const Solid&) = default;

    std::vector<Vector3Double> Vertices() const { return vertices; }
    void GetVertices(std::vector<Vector3Double>& destination) const;
    std::vector<int> Triangles() const { return triangles; }
    void GetTriangles(std::vector<int>& destination) const;
    // Read-only views for conversions that must not copy.
    std::span<const Vector3Double> VertexView() const { return vertices; }
    std::span<const int> TriangleView() const { return triangles; }

    bool isEmpty() const { return triangles.empty(); }

    void translate(double dx, double dy, double dz);
    void translate(const Vector3Double& dv) { translate(dv.x, dv.y, dv.z); }
    // Radians, about the mean of the vertices: first about x, then about y.
    void rotate(double dx, double dy);
    void zoom(double dz);
    void scale(double dx, double dy, double dz);

protected:
    // Not-a-number for an empty solid.
    Vector3Double getMean() const;

    std::vector<int> triangles;
    std::vector<Vector3Double> vertices;
};

}  // namespace Net3dBool
