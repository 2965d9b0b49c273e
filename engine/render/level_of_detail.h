// Level of detail: what the renderer draws in place of full detail far from the camera, and from
// which distances. Software GL pays for every triangle and for every 4 x 4 block of pixels a
// triangle touches, so far ground in finer facets than a pixel, far trees in many faces and a far
// sea shaded per pixel cost the rasterisers without changing what a player sees.
//
// A drawable opts in with a `LevelMesh` (MeshRenderer::setLevels): its surface cut into tiles, each
// tile built at every level, all in one mesh, so the renderer draws the tiles in view in one
// multi-draw, each tile at the level its distance asks for. A tile of a grid (the ground) keeps the
// faces along each of its four sides apart, in one version for each level its neighbour there may
// have: each side is drawn at the finer of the two tiles' levels, so neighbours meet without a
// crack whatever their levels.
//
// Distances are to the nearest point of a tile's box, as a 50-degree view sees it (a narrower view,
// the shop's, magnifies and counts them nearer). They were chosen by comparing pictures with
// full detail at 1280x720 (tests/app_gl/detail_picture_test.cpp holds the menus and each mode's
// flight at 40 dB PSNR or more): ground 2x coarser beyond 1,500 m and 4x beyond 2,000 m (the sea
// floor, seen through the sea, 4x beyond 600 m), trees and rocks simpler beyond 400 m and cones
// beyond 600 m, the sea shaded at its vertices beyond 200 m of depth in view (and beyond the sun's
// glint wherever that falls on the water). The main menu, which sees the whole island from afar,
// sets the ground's limits: 2x coarser from 1,200 m took it to 39 dB (its far peaks and river).
// Trees and the sea cost the menus' rasterisers more than they show: with these limits the main
// menu stays at 42.8 dB, the fishing flight (the most sea up close) at 50 dB.
#pragma once

#include <array>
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
    float groundHalf = 1500;     // ground tiles whose nearest point lies beyond: 2x coarser
    float groundQuarter = 2000;  // beyond: 4x coarser
    float seabedQuarter = 600;   // ground tiles wholly under water, beyond: 4x coarser (seen through the sea)
    float propsSimple = 400;     // trees and rocks beyond: their simple shapes
    float propsTiny = 600;       // beyond: three-sided cones
    float farSea = 200;          // water beyond this depth in view: shaded at its vertices (0: never)
    // The vertical field of view (degrees) the distances were chosen at. A narrower view magnifies
    // what it sees, so its distances count as that much nearer; a wider one is taken as this one.
    float referenceFieldOfView = 50;
    // Meshes (and tiles) whose nearest point lies beyond the fog's end are left out: fog has turned
    // them into its own colour.
    bool cullBeyondFog = true;

    static DetailSettings& of(Engine& engine);
    bool operator==(const DetailSettings&) const = default;

    // The distance from which `level` (1, 2, ...) of a `kind` mesh is drawn; level 0 always.
    float levelFrom(DetailKind kind, int level) const;
    // The coarsest of a kind's `levels` levels that a tile whose nearest point is `distance` away
    // may show (`underwater`: a ground tile wholly under water); 0 when switched off.
    int levelAt(DetailKind kind, int levels, float distance, bool underwater = false) const;
    // `distance` as the level distances count it in a view of `fieldOfView` degrees: nearer by the
    // view's magnification over the reference view's, never farther.
    float distanceAsSeen(float distance, float fieldOfView) const;
};

// A run of a LevelMesh's indices.
struct IndexRun {
    std::uint32_t first = 0, count = 0;
};

// A tile's four sides, in the grid's terms: towards row - 1, column + 1, row + 1, column - 1.
enum class TileSide : std::uint8_t { South, East, North, West };

// One tile's place and its index runs.
struct LevelTile {
    Vec3 centre;  // bounding sphere of every level, in the mesh's space
    float radius = 0;
    Vec3 low, high;               // bounding box of every level, in the mesh's space
    bool underwater = false;      // ground wholly under water: the sea in front of it hides its facets
    std::vector<IndexRun> plain;  // by level: the whole tile, for when no neighbour is finer
    std::vector<IndexRun> body;   // by level: the tile but its stitched sides
    // by level, by side, by the level the side is drawn at (0 to the tile's level): that side's faces
    std::vector<std::array<std::vector<IndexRun>, 4>> sides;
};

// A surface in tiles and levels: `mesh` holds every tile's triangles, tile after tile; each tile's
// runs say where. A grid of tiles (`columns` x `rows`, tile = row * columns + column) stitches its
// sides to its neighbours'; other tiles stand alone. Immutable once built.
struct LevelMesh {
    DetailKind kind = DetailKind::Ground;
    int levels = 1;
    int columns = 0, rows = 0;  // 0: not a grid
    std::shared_ptr<const Mesh> mesh;
    std::vector<LevelTile> tiles;
};

// The index runs of each tile in view at its level, nearest first, for one multi-draw. `levelOf`
// holds every tile's level (a grid needs the neighbours' too), `visible` the tiles to draw with the
// distance of their nearest point.
void tileRuns(const LevelMesh& mesh, const std::vector<int>& levelOf,
              std::vector<std::pair<float, std::size_t>>& visible, std::vector<IndexRun>& runs);

// Builds a LevelMesh from its tiles' parts (tiles numbered from 0; for a grid, row * columns +
// column).
class LevelMeshBuilder {
  public:
    LevelMeshBuilder(DetailKind kind, int levels, int columns = 0, int rows = 0);
    // Appends `part` to the body of `tile` at `level`.
    void add(std::size_t tile, int level, const Mesh& part);
    // Appends `part` to the whole tile at `level`, drawn when no neighbour is finer (a grid's).
    void addPlain(std::size_t tile, int level, const Mesh& part);
    // Appends `part` to the side of `tile` at `level` drawn at level `drawnAt` (0 to `level`).
    void addSide(std::size_t tile, int level, TileSide side, int drawnAt, const Mesh& part);
    // Marks a ground tile as wholly under water.
    void markUnderwater(std::size_t tile);
    // Without a grid, tiles that got no triangles at any level are left out.
    std::shared_ptr<const LevelMesh> build() &&;

  private:
    struct Part {
        std::vector<MeshVertex> vertices;
        std::vector<std::uint32_t> indices;
        void append(const Mesh& mesh);
    };
    struct TileParts {
        std::vector<Part> plain, body;                        // by level
        std::vector<std::array<std::vector<Part>, 4>> sides;  // by level, side, drawn-at level
        bool underwater = false;
    };
    TileParts& tile(std::size_t index);

    DetailKind kind_;
    int levels_, columns_, rows_;
    std::vector<TileParts> tiles_;
    bool doubleSided_ = false;
};

// The distance from `point` to the nearest point of the box `low`-`high` (0 inside it).
float distanceToBox(const Vec3& point, const Vec3& low, const Vec3& high);

// Whether a fogged mesh whose nearest point is `nearest` metres away shows only fog's colour.
bool hiddenByFog(bool fog, float fogEnd, float nearest);

// The gathering's two calls. `chooseDetail`: a renderer's level mesh replaces its mesh in the draw
// while the rules are on. `fogHides`: whether a draw (fogged or not, its nearest point `nearest`
// metres away) is left out of the frame, whose rules and sky are already gathered, as beyond the
// fog's end; the gathering asks before building the draw.
void chooseDetail(MeshDraw& draw, const MeshRenderer& renderer, const DetailSettings& settings);
bool fogHides(const RenderFrame& frame, bool fog, float nearest);

}  // namespace eyrie
