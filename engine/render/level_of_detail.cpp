/*
 * Builds tiled meshes that hold several levels of detail and picks what to draw of them by
 * distance. LevelMeshBuilder gathers each tile's parts by level, and build() packs them into one
 * vertex and index buffer, noting where each part's indices lie. For a frame, DetailSettings turns
 * distances into levels, and tileRuns() turns the levels of the visible tiles into index runs,
 * merging neighbouring ones. The order in which build() lays parts down is what lets those runs
 * merge, so the two must change together. The last functions apply the settings to a draw and
 * leave out what fog covers.
 */
#include "engine/render/level_of_detail.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/render_components.h"
#include "engine/render/render_frame.h"

namespace eyrie {

namespace {
// Its address is the slot's key; the value is not read.
const char kSettingsKey = 0;
}  // namespace

DetailSettings& DetailSettings::of(Engine& engine) {
    return engine.runSlot<DetailSettings>(&kSettingsKey, {});
}

float DetailSettings::levelFrom(DetailKind kind, int level) const {
    if (level <= 0)
        return 0;
    // Any level above 1 shares the last distance, so a fourth level would start where the third
    // does.
    if (kind == DetailKind::Props)
        return level == 1 ? propsSimple : propsTiny;
    return level == 1 ? groundHalf : groundQuarter;
}

int DetailSettings::levelAt(DetailKind kind, int levels, float distance, bool underwater) const {
    if (!enabled)
        return 0;
    // Sea floor skips the half step: at 700 m with three levels it goes straight to level 2, with
    // two levels to level 1. Nearer than the limit it follows the ordinary distances below.
    if (underwater && kind == DetailKind::Ground && distance > seabedQuarter)
        return std::min(levels - 1, 2);
    int level = 0;
    // Climbs while the next level's distance is passed. Ground with three levels at 1,800 m passes
    // 1,500 but not 2,000, giving level 1; at exactly 1,500 it stays at level 0.
    while (level + 1 < levels && distance > levelFrom(kind, level + 1))
        ++level;
    return level;
}

float DetailSettings::distanceAsSeen(float distance, float fieldOfView) const {
    const auto halfTan = [](float degrees) {
        // The clamp keeps the tangent finite and above zero, so the division below holds for any
        // angle given.
        return std::tan(glm::radians(std::clamp(degrees, 1.f, 179.f)) * 0.5f);
    };
    // A 25-degree view against the 50-degree reference gives 0.222 / 0.466, about 0.475, so 1,000
    // m counts as 475 m. The minimum of 1 keeps wider views from pushing distances out.
    return distance * std::min(1.f, halfTan(fieldOfView) / halfTan(referenceFieldOfView));
}

// At least one level is kept, and negative grid sizes become 0, which means no grid.
LevelMeshBuilder::LevelMeshBuilder(DetailKind kind, int levels, int columns, int rows)
    : kind_(kind), levels_(std::max(levels, 1)), columns_(std::max(columns, 0)), rows_(std::max(rows, 0)) {}

void LevelMeshBuilder::Part::append(const Mesh& mesh) {
    // Taken before the vertices go in: with 4 vertices already held, the part's indices 0, 1, 2
    // become 4, 5, 6.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    indices.reserve(indices.size() + mesh.indices.size());
    for (std::uint32_t index : mesh.indices)
        indices.push_back(base + index);
}

// Returns a tile's parts, growing the list with empty tiles up to `index`. A later growth moves
// the list, so the reference must not be held across another call.
LevelMeshBuilder::TileParts& LevelMeshBuilder::tile(std::size_t index) {
    if (tiles_.size() <= index) {
        TileParts empty;
        empty.body.resize(static_cast<std::size_t>(levels_));
        empty.plain.resize(static_cast<std::size_t>(levels_));
        empty.sides.resize(static_cast<std::size_t>(levels_));
        for (std::size_t level = 0; level < empty.sides.size(); ++level) {
            for (auto& side : empty.sides[level])
                side.resize(level + 1);
        }
        tiles_.resize(index + 1, empty);
    }
    return tiles_[index];
}

void LevelMeshBuilder::add(std::size_t index, int level, const Mesh& part) {
    if (level < 0 || level >= levels_)
        return;
    tile(index).body[static_cast<std::size_t>(level)].append(part);
    // The flag covers the whole built mesh: one double-sided part with triangles makes every tile
    // double-sided.
    doubleSided_ = doubleSided_ || (part.doubleSided && !part.indices.empty());
}

void LevelMeshBuilder::markUnderwater(std::size_t index) {
    tile(index).underwater = true;
}

void LevelMeshBuilder::addPlain(std::size_t index, int level, const Mesh& part) {
    if (level < 0 || level >= levels_)
        return;
    tile(index).plain[static_cast<std::size_t>(level)].append(part);
    doubleSided_ = doubleSided_ || (part.doubleSided && !part.indices.empty());
}

void LevelMeshBuilder::addSide(std::size_t index, int level, TileSide side, int drawnAt, const Mesh& part) {
    // A side is drawn at the finer of two levels, never coarser than its own tile, so a higher
    // `drawnAt` has no place to go and is dropped.
    if (level < 0 || level >= levels_ || drawnAt < 0 || drawnAt > level)
        return;
    tile(index)
        .sides[static_cast<std::size_t>(level)][static_cast<std::size_t>(side)]
              [static_cast<std::size_t>(drawnAt)]
        .append(part);
    doubleSided_ = doubleSided_ || (part.doubleSided && !part.indices.empty());
}

std::shared_ptr<const LevelMesh> LevelMeshBuilder::build() && {
    auto out = std::make_shared<LevelMesh>();
    out->kind = kind_;
    out->levels = levels_;
    const bool grid = columns_ > 0 && rows_ > 0;
    if (grid) {
        out->columns = columns_;
        out->rows = rows_;
        // Asking for the last tile fills the grid: for 4 x 3 that is index 11, so tiles that got
        // no parts exist too.
        tile(static_cast<std::size_t>(columns_ * rows_) - 1);
    }
    Mesh mesh;
    mesh.doubleSided = doubleSided_;
    std::size_t vertices = 0, indices = 0;
    // A first pass sums the sizes, so that the packing below fills both buffers without
    // reallocating.
    const auto count = [&](const Part& part) {
        vertices += part.vertices.size();
        indices += part.indices.size();
    };
    for (const TileParts& parts : tiles_) {
        for (std::size_t level = 0; level < parts.body.size(); ++level) {
            count(parts.body[level]);
            count(parts.plain[level]);
            for (const auto& side : parts.sides[level])
                std::for_each(side.begin(), side.end(), count);
        }
    }
    mesh.vertices.reserve(vertices);
    mesh.indices.reserve(indices);
    out->tiles.reserve(tiles_.size());
    bool anyVertex = false;
    Vec3 low(0), high(0);
    // Appends a part to the shared buffers, rebasing its indices, and returns its run, with count
    // 0 for an empty part. It also widens the current tile's box; the first vertex starts the box,
    // or the origin would be counted in.
    const auto place = [&](const Part& part) {
        const IndexRun run{static_cast<std::uint32_t>(mesh.indices.size()),
                           static_cast<std::uint32_t>(part.indices.size())};
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (const MeshVertex& v : part.vertices) {
            low = anyVertex ? glm::min(low, v.position) : v.position;
            high = anyVertex ? glm::max(high, v.position) : v.position;
            anyVertex = true;
        }
        mesh.vertices.insert(mesh.vertices.end(), part.vertices.begin(), part.vertices.end());
        for (std::uint32_t index : part.indices)
            mesh.indices.push_back(base + index);
        return run;
    };
    for (const TileParts& parts : tiles_) {
        anyVertex = false;
        LevelTile placed;
        placed.underwater = parts.underwater;
        placed.body.resize(parts.body.size());
        placed.plain.resize(parts.plain.size());
        // Plain versions are laid down before the bodies, so they don't come between a body and
        // its sides.
        for (std::size_t level = 0; level < parts.plain.size(); ++level)
            placed.plain[level] = place(parts.plain[level]);
        placed.sides.resize(parts.sides.size());
        // A level's body and its four sides at its own level follow each other, so a tile among
        // neighbours at its level is one run.
        for (std::size_t level = 0; level < parts.body.size(); ++level) {
            placed.body[level] = place(parts.body[level]);
            for (std::size_t side = 0; side < 4; ++side) {
                placed.sides[level][side].resize(level + 1);
                placed.sides[level][side][level] = place(parts.sides[level][side][level]);
            }
            // Finer versions follow the block of body and own-level sides, as anything inside it
            // would split the run.
            for (std::size_t side = 0; side < 4; ++side) {
                for (std::size_t drawnAt = 0; drawnAt < level; ++drawnAt)
                    placed.sides[level][side][drawnAt] = place(parts.sides[level][side][drawnAt]);
            }
        }
        // A grid keeps empty tiles because a tile's index gives its row and column. Without a
        // grid, leaving one out shifts the indices of those after it.
        if (!anyVertex && !grid)
            continue;
        placed.low = low;
        placed.high = high;
        placed.centre = (low + high) * 0.5f;
        // Half the box's diagonal: a box of 6 x 8 x 0 gives radius 5.
        placed.radius = anyVertex ? glm::length(high - low) * 0.5f : 0.f;
        out->tiles.push_back(std::move(placed));
    }
    out->mesh = std::make_shared<const Mesh>(std::move(mesh));
    return out;
}

void tileRuns(const LevelMesh& mesh, const std::vector<int>& levelOf,
              std::vector<std::pair<float, std::size_t>>& visible, std::vector<IndexRun>& runs) {
    // Reorders the caller's list. Nearest first lets the depth test reject more of what lies
    // behind.
    std::sort(visible.begin(), visible.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    runs.clear();
    const auto push = [&](const IndexRun& run) {
        if (run.count == 0)
            return;
        // Runs that touch become one: 30 indices from 0 followed by 12 from 30 make 42 from 0.
        if (!runs.empty() && runs.back().first + runs.back().count == run.first)
            runs.back().count += run.count;
        else
            runs.push_back(run);
    };
    // The tile count must match the grid, or the neighbour lookups below would not name real
    // neighbours; otherwise tiles are drawn unstitched.
    const bool grid =
        mesh.columns > 0 && mesh.rows > 0 &&
        mesh.tiles.size() == static_cast<std::size_t>(mesh.columns) * static_cast<std::size_t>(mesh.rows);
    for (const auto& [distance, index] : visible) {
        const LevelTile& tile = mesh.tiles[index];
        const int level = levelOf[index];
        const auto at = static_cast<std::size_t>(level);
        if (at >= tile.body.size())
            continue;
        const int column = grid ? static_cast<int>(index) % mesh.columns : 0;
        const int row = grid ? static_cast<int>(index) / mesh.columns : 0;
        // The order must match TileSide, since `side` indexes both this table and the tile's
        // stored sides.
        constexpr int kStep[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // South, East, North, West
        std::array<int, 4> drawnAt{level, level, level, level};
        for (std::size_t side = 0; side < 4; ++side) {
            const int c = column + kStep[side][0], r = row + kStep[side][1];
            // A level 2 tile beside a level 0 one draws that side at 0. Beside a level 3 tile it
            // stays at 2, and the neighbour comes down to 2 on its own side. At the grid's edge
            // the tile's own level stands.
            if (grid && c >= 0 && r >= 0 && c < mesh.columns && r < mesh.rows)
                drawnAt[side] = std::min(
                    level, levelOf[static_cast<std::size_t>(r) * static_cast<std::size_t>(mesh.columns) +
                                   static_cast<std::size_t>(c)]);
        }
        // No finer neighbour: the tile in its plain cells, where it has them.
        const bool alone = drawnAt == std::array<int, 4>{level, level, level, level};
        if (alone && at < tile.plain.size() && tile.plain[at].count > 0) {
            push(tile.plain[at]);
            continue;
        }
        // Reached when a neighbour is finer or there is no plain version; the body lacks its
        // sides, so they must follow.
        push(tile.body[at]);
        if (at >= tile.sides.size())
            continue;
        for (std::size_t side = 0; side < 4; ++side) {
            const auto& versions = tile.sides[at][side];
            if (static_cast<std::size_t>(drawnAt[side]) < versions.size())
                push(versions[static_cast<std::size_t>(drawnAt[side])]);
        }
    }
}

float distanceToBox(const Vec3& point, const Vec3& low, const Vec3& high) {
    // On each axis at most one difference is positive, and none is inside the box. A point 3 short
    // on x and 4 past on y is 5 away.
    return glm::length(glm::max(glm::max(low - point, point - high), Vec3(0)));
}

bool hiddenByFog(bool fog, float fogEnd, float nearest) {
    return fog && nearest > fogEnd;
}

void chooseDetail(MeshDraw& draw, const MeshRenderer& renderer, const DetailSettings& settings) {
    if (!settings.enabled || !renderer.levels() || !renderer.levels()->mesh)
        return;
    draw.levels = renderer.levels();
    // The mesh must come from the same level mesh, since the tiles' runs index into its buffers.
    draw.mesh = draw.levels->mesh;
}

bool fogHides(const RenderFrame& frame, bool fog, float nearest) {
    // Switching `enabled` off also brings back meshes beyond the fog, so full detail means nothing
    // is left out here.
    return frame.detail.enabled && frame.detail.cullBeyondFog && frame.sky.fog &&
           hiddenByFog(fog, frame.sky.fogEnd, nearest);
}

}  // namespace eyrie
