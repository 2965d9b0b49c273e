// "Terrain": the island world of a terrain recipe (content/art.json) on its entity. On activation
// it gives the entity's MeshRenderer (added if missing) the ground mesh, the entity's
// HeightfieldCollider (when it has one) the very same heights, and a child "Props" the merged mesh
// of the scattered trees and rocks (one draw). The island's centre sits at the entity's position;
// keep the entity unrotated and unscaled (the collider ignores both).
//
//   "components": [{"type": "Terrain", "fields": {"recipe": "Island"}},
//                  {"type": "HeightfieldCollider"}]
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core.h"

namespace eyrie {

namespace art {
class TerrainWorld;
}

class Terrain : public Component {
  public:
    std::string recipe = "Island";

    void onActivate() override;

    bool built() const { return world_ != nullptr; }
    // World-space answers; before the terrain is built they read the entity's own height.
    float heightAt(float x, float z) const;
    float waterLevel() const;
    // Whether water covers the ground at (x, z): the ground there lies below the water's surface
    // (a lake's or the river's bed, the sea floor).
    bool waterCovers(float x, float z) const;
    // Whether a point is in the water: below the surface, where water covers the ground.
    bool underWater(const Vec3& point) const;
    Vec3 lakeCentre() const;                // on the water
    std::vector<Vec3> riverPoints() const;  // source to mouth, on the water
    Vec3 nestLedge() const;                 // on the ledge's ground
    Vec3 peak() const;                      // the highest sample
    const art::TerrainWorld* world() const { return world_.get(); }
    Entity* props() const { return props_.get(); }

    void checkContent(std::vector<std::string>& problems) const;
    static void reflect(Reflector<Terrain>& r);

  private:
    Vec3 toWorld(const Vec3& local) const;
    void build();

    std::shared_ptr<const art::TerrainWorld> world_;
    std::string builtRecipe_;
    Ref<Entity> props_;
};

}  // namespace eyrie
