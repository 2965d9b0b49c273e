/*
 * Computes a mesh's bounding box and keeps a run's meshes in a vector sorted by name, which both
 * adding and finding search by bisection. Lookups hand out shared pointers to constant meshes, so
 * replacing a mesh leaves earlier holders with the old one until they look again.
 */
#include "engine/render/mesh.h"

#include <algorithm>

namespace eyrie {

namespace {
// Only its address matters: it is the key of the library's slot in the engine.
const char kMeshLibraryKey = 0;
}  // namespace

Vec3 Mesh::boundsMin() const {
    if (vertices.empty())
        return Vec3(0);
    // Starts from a real vertex, not zero: corners at x = 5 and x = 7 give a minimum of 5, where a
    // zero start would give 0.
    Vec3 low = vertices.front().position;
    for (const MeshVertex& v : vertices)
        low = glm::min(low, v.position);
    return low;
}

Vec3 Mesh::boundsMax() const {
    if (vertices.empty())
        return Vec3(0);
    Vec3 high = vertices.front().position;
    for (const MeshVertex& v : vertices)
        high = glm::max(high, v.position);
    return high;
}

MeshLibrary& MeshLibrary::of(Engine& engine) {
    return engine.runSlot<MeshLibrary>(&kMeshLibraryKey, {});
}

void MeshLibrary::add(Engine& engine, std::string name, Mesh mesh) {
    engine.assets().add(AssetKind::Mesh, name);
    auto shared = std::make_shared<const Mesh>(std::move(mesh));
    // Counts replacements as well as new names, since both make a kept lookup stale.
    ++version_;
    // Finds the first entry not less than the name: either the mesh to replace or the place where
    // inserting keeps the order that find relies on.
    auto at = std::lower_bound(meshes_.begin(), meshes_.end(), name,
                               [](const auto& entry, const std::string& n) { return entry.first < n; });
    if (at != meshes_.end() && at->first == name) {
        at->second = std::move(shared);
        return;
    }
    meshes_.insert(at, {std::move(name), std::move(shared)});
}

std::shared_ptr<const Mesh> MeshLibrary::find(std::string_view name) const {
    auto at = std::lower_bound(meshes_.begin(), meshes_.end(), name,
                               [](const auto& entry, std::string_view n) { return entry.first < n; });
    if (at == meshes_.end() || at->first != name)
        return nullptr;
    return at->second;
}

std::vector<std::string> MeshLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(meshes_.size());
    for (const auto& entry : meshes_)
        out.push_back(entry.first);
    return out;
}

}  // namespace eyrie
