// The art of a run: the recipes read from content/art.json, the named meshes built from them into
// the run's MeshLibrary, and what components build from the recipes on demand (terrain worlds,
// eagle parts), each built once per run and shared.
//
//   std::vector<ContentProblem> problems;
//   installArt(engine, "content", problems);   // every named mesh, the recipes kept
//   registerArtTypes();                        // "Terrain", "EagleModel"
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/art/recipes.h"
#include "engine/content/content_problem.h"
#include "engine/core.h"
#include "engine/render/mesh.h"

namespace eyrie {

namespace art {
class TerrainWorld;
}

inline constexpr const char* kArtFile = "art.json";

// An eagle's parts in one look, in the bird's own space (facing +Z). The wings are in their hinge's
// space: the right wing reaches along +X from its hinge, the left along -X.
struct EagleParts {
    std::shared_ptr<const Mesh> body, head, beak, tail, leftWing, rightWing;
};

struct ArtRecipes {
    std::vector<MeshRecipe> meshes;
    std::vector<TerrainRecipe> terrains;
    std::vector<EagleLook> looks;  // look 1 is the first
};

class ArtLibrary {
  public:
    // The run's art (empty until installArt).
    static ArtLibrary& of(Engine& engine);

    bool installed() const { return installed_; }
    const ArtRecipes& recipes() const { return recipes_; }
    const TerrainRecipe* terrainRecipe(std::string_view name) const;
    std::string terrainNames() const;  // "Island, Test" for messages
    // The world of a recipe, built on first use and kept for the run; null for an unknown name.
    std::shared_ptr<const art::TerrainWorld> terrainWorld(std::string_view name);
    int lookCount() const { return static_cast<int>(recipes_.looks.size()); }
    // The parts of look 1..lookCount(), built on first use; null outside that range.
    std::shared_ptr<const EagleParts> eagleParts(int look);

    void install(ArtRecipes recipes);

  private:
    bool installed_ = false;
    ArtRecipes recipes_;
    std::map<std::string, std::shared_ptr<const art::TerrainWorld>, std::less<>> worlds_;
    std::map<int, std::shared_ptr<const EagleParts>> eagles_;
};

// Reads a parsed art document. A recipe with a problem is left out; the others are kept.
ArtRecipes readArtRecipes(const json::Value& document, const std::string& file,
                          std::vector<ContentProblem>& problems);

// Reads <contentFolder>/art.json, builds every named mesh into MeshLibrary::of(engine) (listing its
// name as a mesh asset) and keeps the recipes for Terrain and EagleModel. True without problems.
bool installArt(Engine& engine, const std::filesystem::path& contentFolder,
                std::vector<ContentProblem>& problems);
// The same from a text, reported under `file` (tests, tools).
bool installArtText(Engine& engine, const std::string& file, std::string_view text,
                    std::vector<ContentProblem>& problems);

// Registers "Terrain" and "EagleModel".
void registerArtTypes();

}  // namespace eyrie
