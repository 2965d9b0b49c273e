// The island built from a terrain recipe: the sampled heights (shared by the picture and the
// physics), the painted ground mesh, the merged mesh of scattered trees and rocks, and the notable
// places content aligns water, courses and the nest with. Built once per recipe and run (the art
// library keeps it); immutable afterwards.
#pragma once

#include <memory>
#include <vector>

#include "engine/art/recipes.h"
#include "engine/physics/heightfield.h"
#include "engine/render/level_of_detail.h"
#include "engine/render/mesh.h"

namespace eyrie::art {

class MeshBuilder;

// The recipe's continuous shape: height in metres over a point (metres from the island's centre).
// Pure arithmetic on the recipe, so it gives the same value on every machine.
class TerrainShape {
  public:
    explicit TerrainShape(const TerrainRecipe& recipe);
    float height(float x, float z) const;
    // The shape without the nest ledge (the ledge's height is the bare flank's there).
    float bareHeight(float x, float z) const;
    const TerrainRecipe& recipe() const { return recipe_; }

  private:
    float ledge(float x, float z, float h) const;
    const TerrainRecipe& recipe_;
    float ledgeHeight_ = 0;
    Vec2 ledgeOutward_{0, 1};  // from the ridge line out through the ledge
};

// Where things are, in the terrain's own space (X/Z from the island's centre, Y from the entity).
struct TerrainPlaces {
    float waterLevel = 0;
    Vec3 lakeCentre;          // on the water's surface
    std::vector<Vec3> river;  // the recipe's river points, on the water's surface
    Vec3 nestLedge;           // on the ledge's ground
    Vec3 peak;                // the highest sample
};

class TerrainWorld {
  public:
    explicit TerrainWorld(const TerrainRecipe& recipe);

    const TerrainRecipe& recipe() const { return recipe_; }
    // Sample (0, 0) sits at gridOrigin(); the physics collider uses it as it is.
    const Heightfield& heightfield() const { return field_; }
    Vec3 gridOrigin() const { return Vec3(-0.5f * recipe_.size, 0, -0.5f * recipe_.size); }
    // The surface over a point of the terrain's space, exactly as the mesh and the collider have it.
    float heightAt(float x, float z) const { return field_.heightAt(x - gridOrigin().x, z - gridOrigin().z); }
    const std::shared_ptr<const Mesh>& ground() const { return ground_; }
    const std::shared_ptr<const Mesh>& props() const { return props_; }
    // The same ground and props in tiles of kTileCells x kTileCells cells, for distance: the ground at
    // full detail and 2x and 4x coarser (a grid of tiles whose sides stitch to their neighbours'),
    // the props as they are and in their simple shapes.
    const std::shared_ptr<const LevelMesh>& groundLevels() const { return groundLevels_; }
    const std::shared_ptr<const LevelMesh>& propsLevels() const { return propsLevels_; }
    const TerrainPlaces& places() const { return places_; }

    static constexpr std::size_t kMaxGroundTriangles = 60000;
    static constexpr std::size_t kMaxPropTriangles = 30000;
    static constexpr int kTileCells = 8;
    static constexpr int kGroundLevels = 3;

  private:
    void sample(const TerrainShape& shape);
    void paint();
    void paintLevels();
    // One tile's ground at `level` (2^level samples apart), its sides in a version for each level
    // a neighbour may be drawn at.
    void paintTile(LevelMeshBuilder& levels, std::size_t tile, int firstColumn, int firstRow, int endColumn,
                   int endRow, int level) const;
    void groundFace(MeshBuilder& b, const Vec3& a, const Vec3& c, const Vec3& d) const;
    Vec3 corner(int column, int row) const;
    void scatter();
    void findPlaces();
    Color groundColour(float height, float up, const Vec2& at) const;

    TerrainRecipe recipe_;
    Heightfield field_;
    std::shared_ptr<const Mesh> ground_;
    std::shared_ptr<const Mesh> props_;
    std::shared_ptr<const LevelMesh> groundLevels_, propsLevels_;
    TerrainPlaces places_;
};

}  // namespace eyrie::art
