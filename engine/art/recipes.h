// The recipes the art is built from (content/art.json): named meshes, terrain recipes and the
// eagles' looks. Plain data; reading them is in art_library.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace eyrie {

// One named mesh: a shape of the art's catalogue at a size, in two colours.
struct MeshRecipe {
    std::string name;
    std::string shape;  // one of meshShapes()
    float size = 1;     // the shape's main measure in metres (documented per shape)
    Color colour;
    Color accent;  // the second colour (stripes, backs, trunks); a darker colour when not given
    std::uint32_t seed = 1;
    std::int32_t divisions = 64;  // "grid": quads along each side; "fence": bands per wall
};

// The island world: where the coast, the mountains, the lake, the river, the cliffs and the nest
// ledge are, and how the ground is painted. Places are in metres from the island's centre on the
// X/Z plane; heights in metres from the terrain entity's origin.
struct TerrainRecipe {
    std::string name;
    std::uint32_t seed = 1;
    float size = 2048;         // the square grid's side
    std::int32_t cells = 160;  // cells along each side (two triangles each)
    float waterLevel = 0;
    float islandRadius = 800;  // the coast's mean distance from the centre
    float coastNoise = 0.15f;  // how ragged the coast is, as a share of the radius
    float seaDepth = 45;       // the deepest sea floor below the water level
    float beachHeight = 3;
    float hillHeight = 55;
    Vec2 mountainFrom{-220, -60};  // the ridge line of the mountain range
    Vec2 mountainTo{220, 140};
    float mountainHeight = 430;
    float mountainWidth = 330;  // from the ridge line to the range's foot
    Vec2 lakeCentre{-420, 260};
    float lakeRadius = 110;
    float lakeDepth = 8;
    std::vector<Vec2> river;  // from the source to the mouth; empty: no river
    float riverWidth = 36;
    float riverDepth = 5;
    Vec2 cliffCentre{150, 760};  // sea cliffs rise on the coast near this point
    float cliffRadius = 380;
    float cliffHeight = 70;
    Vec2 nestLedge{120, 300};  // a flat shelf on the mountain's flank with a drop below
    float ledgeRadius = 20;
    float ledgeDrop = 40;
    float snowLine = 300;
    float treeLine = 210;
    float rockSlope = 0.72f;  // facets whose normal's up part is below this are rock
    Color seabed{0.78f, 0.72f, 0.52f, 1};
    Color sand{0.93f, 0.84f, 0.58f, 1};
    Color grass{0.49f, 0.74f, 0.29f, 1};
    Color forest{0.21f, 0.52f, 0.24f, 1};
    Color rock{0.55f, 0.53f, 0.52f, 1};
    Color snow{0.96f, 0.97f, 1, 1};
    std::int32_t trees = 900;  // how many trees and rocks are scattered at most
    std::int32_t rocks = 160;
};

// One eagle's paint job, part by part.
struct EagleLook {
    std::string name;
    Color body, belly, head, nape, beak, gape, tail, wing, wingTip;
    Color chestBand;
    bool hasChestBand = false;
};

}  // namespace eyrie
