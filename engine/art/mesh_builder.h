// Building flat-shaded, vertex-coloured meshes: every triangle gets three vertices of its own that
// share the face normal, so each facet reads as one flat colour — the low-poly look.
//
//   MeshBuilder b;
//   b.triangle(a, b, c, colour, centre);   // the normal faces away from `centre`
//   b.append(otherMesh, transform);        // moved, turned and scaled copies (props, parts)
//   Mesh mesh = std::move(b).build();
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/mesh.h"

namespace eyrie::art {

class MeshBuilder {
  public:
    // A triangle whose normal follows the winding (a, b, c) counter-clockwise. Degenerate triangles
    // (no area) are left out.
    void triangle(const Vec3& a, const Vec3& b, const Vec3& c, Color colour);
    // The same, with the normal turned to face away from `inside` (closed shapes).
    void triangleAway(const Vec3& a, const Vec3& b, const Vec3& c, Color colour, const Vec3& inside);
    // The same, with the normal turned to the side of `towards` (a direction).
    void triangleFacing(const Vec3& a, const Vec3& b, const Vec3& c, Color colour, const Vec3& towards);
    // Two triangles a-b-c and a-c-d.
    void quadAway(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Color colour,
                  const Vec3& inside);

    // Copies every triangle of `mesh` through `transform` (points and normals). `tint` multiplies
    // the colours.
    void append(const Mesh& mesh, const Mat4& transform, Color tint = Color{1, 1, 1, 1});

    std::size_t triangleCount() const { return mesh_.indices.size() / 3; }
    void reserveTriangles(std::size_t count);
    Mesh build() &&;

  private:
    void push(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal, Color colour);
    Mesh mesh_;
};

// Lighter (amount > 0) or darker (< 0) by a share of the way to white or black; alpha kept.
Color shade(Color colour, float amount);
Color multiply(Color a, Color b);  // component by component
// Scale, then rotation, then position: where a copy goes in append().
Mat4 placement(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace eyrie::art
