// Level of detail: what the renderer draws in place of full detail far from the camera, and from
// which distances. Software GL pays for every triangle and for every 4 x 4 block of pixels a
// triangle touches, so far ground in finer facets than a pixel, far trees in many faces and a far
// sea shaded per pixel cost the rasterisers without changing what a player sees.
//
// A drawable opts in with a `LevelMesh` (MeshRenderer::setLevels): its surface cut into tiles, each
// tile built at every level, all in one mesh, so the renderer draws the tiles in view in one
// multi-draw, each tile at the level its distance asks for. The tiles' borders are at full detail
// at every level (see TerrainWorld), so neighbours at any two levels meet without a crack.
//
// The distances were chosen by comparing pictures with full detail (tests/engine/render_gl's level
// of detail test holds every changed picture at 40 dB or more): ground 2x and 4x coarser beyond
// 1,200 m and 2,000 m, trees and rocks simpler beyond 800 m, the sea shaded at its vertices beyond
// 600 m. Coarser rules (beyond 600 m for the ground) were visible: the river vanished and the peaks
// rounded.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core.h"
#include "engine/render/mesh.h"

namespace eyrie {

class MeshRenderer;
struct MeshDraw;
struct RenderFrame;

// What a level mesh stands for, which decides its distances.
enum class DetailKind : std::uint8_t { Ground, Props };

// The run's rules (`DetailSettings::of(engine)`): on by default; a test draws full detail in the
// same run by switching `enabled` off.
struct DetailSettings {
    bool enabled = true;
    float groundHalf = 1200;     // ground tiles whose nearest point lies beyond: 2x coarser
    float groundQuarter = 2000;  // beyond: 4x coarser
    float propsSimple = 800;     // trees and rocks beyond: their simple shapes
    float farSea = 600;          // water beyond this depth in view: shaded at its vertices (0: never)
    // Meshes (and tiles) whose nearest point lies beyond the fog's end are left out: fog has turned
    // them into its own colour.
    bool cullBeyondFog = true;

    static DetailSettings& of(Engine& engine);
    bool operator==(const DetailSettings&) const = default;

    // The distance from which `level` (1, 2, ...) of a `kind` mesh is drawn; level 0 always.
    float levelFrom(DetailKind kind, int level) const;
    // The coarsest of a kind's `levels` levels that a tile whose nearest point is `distance` away
    // may show; 0 when switched off.
    int levelAt(DetailKind kind, int levels, float distance) const;
};

// One tile's place and its index runs, one per level.
struct LevelTile {
    Vec3 centre;  // bounding sphere of every level, in the mesh's space
    float radius = 0;
    std::vector<std::uint32_t> firstIndex, indexCount;  // by level
};

// A surface in tiles and levels: `mesh` holds every tile's triangles level by level, tile after
// tile; each tile's runs say where. Immutable once built.
struct LevelMesh {
    DetailKind kind = DetailKind::Ground;
    int levels = 1;
    std::shared_ptr<const Mesh> mesh;
    std::vector<LevelTile> tiles;
};

// Builds a LevelMesh: each tile's levels are added in order, level 0 first.
class LevelMeshBuilder {
  public:
    LevelMeshBuilder(DetailKind kind, int levels);
    // Appends `part` as level `level` of tile `tile` (tiles numbered from 0, in any order; each
    // (tile, level) once).
    void add(std::size_t tile, int level, const Mesh& part);
    // Tiles that got no triangles at any level are left out.
    std::shared_ptr<const LevelMesh> build() &&;

  private:
    struct Part {
        std::vector<MeshVertex> vertices;
        std::vector<std::uint32_t> indices;
    };
    DetailKind kind_;
    int levels_;
    std::vector<std::vector<Part>> parts_;  // by tile, by level
    bool doubleSided_ = false;
};

// Whether a fogged mesh whose nearest point is `nearest` metres away shows only fog's colour.
bool hiddenByFog(bool fog, float fogEnd, float nearest);

// The gathering's two calls. `chooseDetail`: a renderer's level mesh replaces its mesh in the draw
// while the rules are on. `leaveOutFogged`: drops the frame's fogged draws beyond the fog's end.
void chooseDetail(MeshDraw& draw, const MeshRenderer& renderer, const DetailSettings& settings);
void leaveOutFogged(RenderFrame& frame);

}  // namespace eyrie
