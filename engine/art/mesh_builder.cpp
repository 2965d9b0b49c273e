/*
 * Collects flat-shaded triangles into one mesh and hands it over at the end. The facing variants
 * only choose a winding and pass it on to triangle, which drops slivers and works out the normal;
 * push then writes three fresh vertices and their indices. append bypasses that path and copies
 * ready vertices. build moves the mesh out, so it is the last call on a builder.
 */
#include "engine/art/mesh_builder.h"

namespace eyrie::art {

namespace {
// Smaller than any facet of the game's meshes (a fish fin is about 1e-3 m²).
constexpr float kMinimumArea2 = 1e-12f;
}  // namespace

void MeshBuilder::push(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal, Color colour) {
    const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
    mesh_.vertices.push_back({a, normal, colour});
    mesh_.vertices.push_back({b, normal, colour});
    mesh_.vertices.push_back({c, normal, colour});
    mesh_.indices.insert(mesh_.indices.end(), {first, first + 1, first + 2});
}

void MeshBuilder::triangle(const Vec3& a, const Vec3& b, const Vec3& c, Color colour) {
    const Vec3 n = glm::cross(b - a, c - a);
    const float length2 = glm::dot(n, n);
    // The cross product is twice the area long, so this squared limit drops triangles under about
    // 5e-7 m². It also keeps a zero length out of the division below.
    if (length2 <= kMinimumArea2)
        return;
    push(a, b, c, n / std::sqrt(length2), colour);
}

void MeshBuilder::triangleFacing(const Vec3& a, const Vec3& b, const Vec3& c, Color colour,
                                 const Vec3& towards) {
    const Vec3 n = glm::cross(b - a, c - a);
    // Swapping two corners turns the winding and the computed normal together, so the two agree
    // either way.
    if (glm::dot(n, towards) < 0)
        triangle(a, c, b, colour);
    else
        triangle(a, b, c, colour);
}

void MeshBuilder::triangleAway(const Vec3& a, const Vec3& b, const Vec3& c, Color colour,
                               const Vec3& inside) {
    triangleFacing(a, b, c, colour, (a + b + c) / 3.0f - inside);
}

void MeshBuilder::quadAway(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Color colour,
                           const Vec3& inside) {
    triangleAway(a, b, c, colour, inside);
    triangleAway(a, c, d, colour, inside);
}

void MeshBuilder::append(const Mesh& mesh, const Mat4& transform, Color tint) {
    // The inverse transpose keeps normals perpendicular to their faces under uneven scale; it
    // needs an invertible transform, so no scale may be zero.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(transform)));
    const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
    for (const MeshVertex& v : mesh.vertices) {
        mesh_.vertices.push_back({Vec3(transform * Vec4(v.position, 1)), glm::normalize(normals * v.normal),
                                  multiply(v.colour, tint)});
    }
    for (std::uint32_t index : mesh.indices)
        mesh_.indices.push_back(first + index);
}

void MeshBuilder::reserveTriangles(std::size_t count) {
    mesh_.vertices.reserve(count * 3);
    mesh_.indices.reserve(count * 3);
}

Mesh MeshBuilder::build() && {
    // Every shape is built facing outward, so back faces are never seen (flat cards say otherwise).
    mesh_.doubleSided = false;
    return std::move(mesh_);
}

Color shade(Color colour, float amount) {
    const Vec3 rgb(colour.r, colour.g, colour.b);
    const Vec3 out = amount >= 0 ? glm::mix(rgb, Vec3(1), amount) : rgb * (1 + amount);
    return Color{out.r, out.g, out.b, colour.a};
}

Mat4 placement(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the rotation's columns makes the scale act first, along the copy's own axes.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1);
    return m;
}

Color multiply(Color a, Color b) {
    return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace eyrie::art
