// Mesh data as the renderer draws it: flat-shaded low-poly triangles whose colour lives in the
// vertices, so one mesh carries its whole paint job and needs no textures. Meshes are built in code
// (the procedural art) and are never edited once built; a changed shape is a new Mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core.h"

namespace eyrie {

struct MeshVertex {
    Vec3 position;  // in the mesh's own space
    Vec3 normal;    // unit length; shared by a face's three corners for the flat look
    Color colour;
};

// Triangles, three indices each. A triangle's front is the side its normal points to, with its corners
// counter-clockwise (right-handed) around that normal.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // True: both sides of every triangle are drawn (flat cards, open surfaces). False: the mesh is only
    // ever seen from the front of its triangles (closed shapes, ground seen from above), so the
    // renderer skips back faces, which software GL would otherwise set up and rasterise for nothing.
    bool doubleSided = true;

    std::size_t triangleCount() const { return indices.size() / 3; }
    // The smallest box around every vertex (zero when empty).
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;
};

// The named meshes of a run. Content names them in a MeshRenderer's `mesh`; adding a mesh lists its
// name in the run's AssetCatalog so scenes naming a missing mesh are caught on load.
class MeshLibrary {
  public:
    // The run's library (one per engine, made on first use).
    static MeshLibrary& of(Engine& engine);

    // Adds or replaces a mesh.
    void add(Engine& engine, std::string name, Mesh mesh);
    // Null when there is no such mesh.
    std::shared_ptr<const Mesh> find(std::string_view name) const;
    std::vector<std::string> names() const;  // sorted
    // Changes with every add, so a mesh found by name can be kept until the library changes.
    std::uint64_t version() const { return version_; }

  private:
    std::vector<std::pair<std::string, std::shared_ptr<const Mesh>>> meshes_;  // sorted by name
    std::uint64_t version_ = 0;
};

}  // namespace eyrie
