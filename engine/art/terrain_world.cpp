/*
 * Turns a terrain recipe into an island: a height grid, a coloured ground mesh, tiled meshes at
 * several levels of detail, scattered trees and rocks, and the named places. TerrainShape works
 * out the height at a point by layering coast, cliffs, mountains, water and the nest ledge;
 * TerrainWorld samples it once into field_, and the later steps work from that grid. The
 * constructor's order matters: painting needs the samples, and the level meshes copy their finest
 * faces from the finished ground mesh. Positions are local to the island, with its centre at the
 * origin.
 */
#include "engine/art/terrain_world.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/art/mesh_builder.h"
#include "engine/art/noise.h"
#include "engine/art/shapes.h"

namespace eyrie::art {

namespace {

float distance(const Vec2& a, const Vec2& b) {
    const Vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// The point of segment a-b nearest to p.
Vec2 nearestOnSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 ab = b - a;
    const float length2 = ab.x * ab.x + ab.y * ab.y;
    // t runs from 0 at a to 1 at b, clamped so a point past an end gets that end. A segment of no
    // length gives a instead of dividing by zero. For p = (3, 4) on (0, 0)-(10, 0), t is 0.3.
    const float t = length2 > 0 ? clamp01(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2) : 0;
    return a + ab * t;
}

// A line of fewer than two points has no segment and gives 1e30, so callers check the count first.
float distanceToLine(const Vec2& p, const std::vector<Vec2>& line) {
    float best = 1e30f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, distance(p, nearestOnSegment(p, line[i], line[i + 1])));
    return best;
}

// Carves a water body's profile into the ground: below the water inside `radius`, banks rising
// beyond it, blended into the land over `blend` metres.
float carve(float h, float d, float radius, float depth, float waterLevel, float blend) {
    // The radius must not be zero. With radius 10, depth 4 and water at 0, the floor is -4 in the
    // middle, -3 at d = 5, 0 at d = 10 and +3 at d = 20; both formulas meet at the water level on
    // the shore.
    const float u = d / radius;
    const float floor = u < 1 ? waterLevel - depth * (1 - u * u) : waterLevel + (d - radius) * 0.3f;
    // The edges go from high to low, so the weight falls with distance: full up to a quarter of
    // the blend beyond the radius, none past the whole blend. smoothstep has to accept edges in
    // that order.
    const float weight = smoothstep(radius + blend, radius + blend * 0.25f, d);
    // The minimum means carving only lowers; land already below the profile keeps its height.
    return mix(h, std::min(h, floor), weight);
}

}  // namespace

// Prepares what ledge() needs. The shelf takes the height the land has at its centre before any
// ledge is cut, which works here because bareHeight reads only the recipe. Outward is the unit
// direction from the nearest point of the ridge to the ledge, so the drop faces away from the
// mountain.
TerrainShape::TerrainShape(const TerrainRecipe& recipe) : recipe_(recipe) {
    const Vec2 ledge = recipe.nestLedge;
    ledgeHeight_ = bareHeight(ledge.x, ledge.y);
    const Vec2 out = ledge - nearestOnSegment(ledge, recipe.mountainFrom, recipe.mountainTo);
    const float length = std::sqrt(out.x * out.x + out.y * out.y);
    // A ledge right on the ridge has no outward direction; dividing by its length would give
    // garbage, so the field keeps its initial value.
    if (length > 1e-3f)
        ledgeOutward_ = out / length;
}

// Height without the ledge, built in layers whose order counts: coast and hills, then cliffs, then
// mountains added on top, and last the lake and river, which therefore cut through everything
// before them.
float TerrainShape::bareHeight(float x, float z) const {
    const TerrainRecipe& r = recipe_;
    const std::uint32_t seed = r.seed;
    const Vec2 p(x, z);
    const float fromCentre = std::sqrt(x * x + z * z);

    // The coast: a ragged circle. `inland` is the distance from it, negative out at sea.
    const float wobble = 2 * fractalNoise(x / 380 + 11.3f, z / 380 - 7.1f, seed, 4) - 1;
    // The noise stretches the distance from the centre, not the radius. With radius 1000,
    // coastNoise 0.1 and wobble 0.5, a point 900 m out counts as 945 and lies 55 m inland.
    const float inland = r.islandRadius - fromCentre * (1 + r.coastNoise * wobble);
    float h;
    if (inland < 0) {
        // The sea floor falls 12 cm per metre until seaDepth; a depth of 12 is reached 100 m out.
        // At inland 0 both branches give the water level, so the coast has no step.
        h = r.waterLevel + std::max(-r.seaDepth, inland * 0.12f);
    } else {
        // The rises are staggered: the beach is complete 30 m inland, while the hills grow between
        // 20 and 260 m, which keeps the shore low.
        const float hills = fractalNoise(x / 260, z / 260, seed + 1, 4);
        h = r.waterLevel + r.beachHeight * smoothstep(0, 30, inland) + 22 * smoothstep(25, 320, inland) +
            r.hillHeight * hills * smoothstep(20, 260, inland);
    }

    // Sea cliffs: near their centre the land stands high right up to the coast and drops sheer.
    const float cliff = smoothstep(r.cliffRadius, r.cliffRadius * 0.55f, distance(p, r.cliffCentre));
    if (cliff > 0 && inland > -40) {
        const float top =
            r.waterLevel + r.cliffHeight * (0.85f + 0.3f * fractalNoise(x / 90, z / 90, seed + 5, 2));
        // The wall climbs from 6 m out at sea to 18 m inland, so the whole drop takes 24 m.
        const float wall = smoothstep(-6, 18, inland);
        const float raised = mix(r.waterLevel - r.seaDepth * 0.5f, std::max(h, top), wall);
        // At sea the cliff may only deepen the floor and on land only raise the ground, so it
        // never cuts into higher hills.
        h = mix(h, inland < 0 ? std::min(h, raised) : std::max(h, raised), cliff);
    }

    // The mountain range along its ridge line, rugged by ridged noise, only on land.
    const Vec2 onRidge = nearestOnSegment(p, r.mountainFrom, r.mountainTo);
    // Falling edges again: 1 on the ridge line, 0 at mountainWidth from it.
    const float m = smoothstep(r.mountainWidth, 0, distance(p, onRidge));
    if (m > 0 && inland > 0) {
        const float rugged = ridgedNoise(x / 210 + 3.7f, z / 210 + 1.9f, seed + 2, 3);
        // Sampled at the nearest ridge point, not at p, so this factor varies along the range and
        // stays the same across it.
        const float along = 0.8f + 0.35f * valueNoise(onRidge.x / 160, onRidge.y / 160, seed + 3);
        // A sharp core for the peaks over a broad foot for the foothills.
        const float profile = 0.8f * m * m * m + 0.2f * m;
        // Halfway out, m = 0.5 gives a profile of 0.1 + 0.1 = 0.2, against 1 on the ridge. The
        // last factor starts at 0 on the coast, so a range reaching the sea rises from it without
        // a step.
        h += r.mountainHeight * profile * (0.55f + 0.45f * rugged) * along * smoothstep(0, 200, inland);
    }

    // A radius of 0 means no lake, and also keeps carve from dividing by zero.
    if (r.lakeRadius > 0)
        h = carve(h, distance(p, r.lakeCentre), r.lakeRadius, r.lakeDepth, r.waterLevel, 90);
    // The river needs one segment at least. Half the width is passed because carve measures from
    // the middle line.
    if (r.river.size() >= 2)
        h = carve(h, distanceToLine(p, r.river), r.riverWidth * 0.5f, r.riverDepth, r.waterLevel, 70);
    return h;
}

// Cuts the nest shelf and its cliff into a height h already worked out for (x, z). ledgeHeight_
// and ledgeOutward_ must be set, so it cannot serve while the constructor is still finding them.
float TerrainShape::ledge(float x, float z, float h) const {
    const TerrainRecipe& r = recipe_;
    const Vec2 d = Vec2(x, z) - r.nestLedge;
    const float across = std::sqrt(d.x * d.x + d.y * d.y);
    const float radius = r.ledgeRadius;
    if (across > radius * 8)
        return h;
    // The shelf: flat within the radius, blending into the flank beyond it.
    h = mix(h, ledgeHeight_, smoothstep(radius * 1.9f, radius * 1.05f, across));
    // The drop below it: a steep face on the outward side.
    const float out = d.x * ledgeOutward_.x + d.y * ledgeOutward_.y;
    // As ledgeOutward_ has length 1, the dot product above is the distance outward and this cross
    // product the distance to either side of that axis.
    const float side = std::fabs(d.x * ledgeOutward_.y - d.y * ledgeOutward_.x);
    // With a radius of 10 and a drop of 30, the face is at shelf height 10 m out and 30 m lower
    // from 17 m out.
    const float face = ledgeHeight_ - r.ledgeDrop * smoothstep(radius * 1.0f, radius * 1.7f, out);
    const float weight =
        smoothstep(radius * 2.4f, radius * 1.3f, side) * smoothstep(radius * 7, radius * 4, out);
    return mix(h, std::min(h, face), weight);
}

float TerrainShape::height(float x, float z) const {
    return ledge(x, z, bareHeight(x, z));
}

TerrainWorld::TerrainWorld(const TerrainRecipe& recipe) : recipe_(recipe) {
    const TerrainShape shape(recipe_);
    sample(shape);
    paint();
    paintLevels();
    scatter();
    findPlaces();
}

// Fills the square grid, row by row. There is one more sample than cells each way: 4 cells over
// 100 m give 5 samples 25 m apart. The index row * n + column is the layout findPlaces undoes.
void TerrainWorld::sample(const TerrainShape& shape) {
    const int n = recipe_.cells + 1;
    field_.columns = n;
    field_.rows = n;
    field_.cellSize = recipe_.size / static_cast<float>(recipe_.cells);
    field_.heights.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    const Vec3 origin = gridOrigin();
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            const float x = origin.x + static_cast<float>(column) * field_.cellSize;
            const float z = origin.z + static_cast<float>(row) * field_.cellSize;
            field_.heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(n) +
                           static_cast<std::size_t>(column)] = shape.height(x, z);
        }
    }
}

Color TerrainWorld::groundColour(float height, float up, const Vec2& at) const {
    const TerrainRecipe& r = recipe_;
    const std::uint32_t seed = r.seed + 17;
    // Scale, seed offset and octaves must stay the same as in scatter(), which uses this patch
    // value to put its woods on the forest colour.
    const float patch = fractalNoise(at.x / 150, at.y / 150, seed, 2);
    // One hash per square metre gives neighbouring faces slightly different shades, the same on
    // each build.
    const float speck = unitFromHash(hashCell(static_cast<std::int32_t>(std::floor(at.x)),
                                              static_cast<std::int32_t>(std::floor(at.y)), seed));
    // The first rule that fits wins, so their order matters. Snow comes before rock: a high face
    // with up = 0.55 is snow even if rockSlope is 0.7. The patch noise shifts the snow and tree
    // lines so they don't run level.
    const float above = height - r.waterLevel;
    Color c;
    // The seabed darkens with depth: 10 m down shades by -0.12, and from about 29 m it stays at
    // -0.35.
    if (above < -1.5f)
        c = shade(r.seabed, std::max(-0.35f, above * 0.012f));
    else if (above < r.beachHeight + 1.5f && up > 0.8f)
        c = r.sand;
    else if (height > r.snowLine + 40 * (patch - 0.5f) && up > 0.5f)
        c = r.snow;
    else if (up < r.rockSlope)
        c = r.rock;
    else if (height > r.treeLine + 30 * (patch - 0.5f))
        c = shade(r.rock, 0.1f);
    else if (above > 14 && patch > 0.47f)
        c = r.forest;
    else
        c = shade(r.grass, 0.1f * (patch - 0.5f));
    return shade(c, 0.05f * (speck - 0.5f));
}

// Vertices come straight from grid samples, so faces and levels that use the same sample share
// exactly the same point.
Vec3 TerrainWorld::corner(int column, int row) const {
    const Vec3 origin = gridOrigin();
    const float step = field_.cellSize;
    return Vec3(origin.x + static_cast<float>(column) * step, field_.sample(column, row),
                origin.z + static_cast<float>(row) * step);
}

// Adds one flat-coloured face, its colour chosen at the centre. The normal is turned upward first,
// so the order of the corners does not affect the colour.
void TerrainWorld::groundFace(MeshBuilder& b, const Vec3& a, const Vec3& c, const Vec3& d) const {
    const Vec3 normal = glm::cross(c - a, d - a);
    // A face without area has no direction to normalise. Fans in cells cut down to one sample step
    // have such faces, because their middle rounds onto a corner.
    if (!(glm::length(normal) > 0))
        return;
    const Vec3 n = glm::normalize(normal);
    const Vec3 up = n.y < 0 ? -n : n;
    const Vec3 centre = (a + c + d) / 3.0f;
    b.triangleFacing(a, c, d, groundColour(centre.y, up.y, Vec2(centre.x, centre.z)), axis::up);
}

void TerrainWorld::paint() {
    MeshBuilder b;
    const int cells = recipe_.cells;
    b.reserveTriangles(static_cast<std::size_t>(cells) * static_cast<std::size_t>(cells) * 2);
    // The same split as the heightfield: each cell along its (0,0)-(1,1) diagonal.
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            const Vec3 p00 = corner(column, row), p10 = corner(column + 1, row);
            const Vec3 p01 = corner(column, row + 1), p11 = corner(column + 1, row + 1);
            // Two faces, six indices, for each cell in row order: paintTile finds a cell's faces
            // by this count, so adding, dropping or reordering faces here would break its level 0.
            groundFace(b, p00, p10, p11);
            groundFace(b, p00, p11, p01);
        }
    }
    ground_ = std::make_shared<const Mesh>(std::move(b).build());
}

// Builds one tile at one level, where each level doubles the sample step. Level 0 is copied from
// the ground mesh. Coarser levels get a plain version with straight borders, and a body plus
// separate border strips for joining finer neighbours. The end column and row are exclusive for
// cells, yet their samples are used as the last corners.
void TerrainWorld::paintTile(LevelMeshBuilder& levels, std::size_t tile, int firstColumn, int firstRow,
                             int endColumn, int endRow, int level) const {
    const int step = 1 << level;
    if (level == 0) {
        // Full detail is the ground mesh's own faces (painted already, cell by cell, row by row).
        Mesh part;
        part.doubleSided = ground_->doubleSided;
        const auto corners = static_cast<std::size_t>((endRow - firstRow) * (endColumn - firstColumn)) * 6;
        part.vertices.reserve(corners);
        part.indices.reserve(corners);
        const auto cells = static_cast<std::size_t>(recipe_.cells);
        for (int row = firstRow; row < endRow; ++row) {
            // With 64 cells across, the cell at row 2, column 5 starts at index (2 * 64 + 5) * 6 =
            // 798.
            const std::size_t first =
                (static_cast<std::size_t>(row) * cells + static_cast<std::size_t>(firstColumn)) * 6;
            const std::size_t count = static_cast<std::size_t>(endColumn - firstColumn) * 6;
            for (std::size_t i = first; i < first + count; ++i) {
                // Each corner gets a vertex of its own, numbered from 0 within the tile, because
                // the ground mesh's indices mean nothing here.
                part.indices.push_back(static_cast<std::uint32_t>(part.vertices.size()));
                part.vertices.push_back(ground_->vertices[ground_->indices[i]]);
            }
        }
        levels.add(tile, 0, part);
        return;
    }
    MeshBuilder body, plain;
    for (int row = firstRow; row < endRow && level > 0; row += step) {
        // The last cell is cut at the tile's end: 10 cells at step 4 become 0-4, 4-8 and 8-10.
        for (int column = firstColumn; column < endColumn; column += step) {
            // Every cell its own two faces: the tile among neighbours no finer than itself.
            const int right = std::min(column + step, endColumn), top = std::min(row + step, endRow);
            const Vec3 p00 = corner(column, row), p10 = corner(right, row);
            const Vec3 p01 = corner(column, top), p11 = corner(right, top);
            groundFace(plain, p00, p10, p11);
            groundFace(plain, p00, p11, p01);
        }
    }
    levels.addPlain(tile, level, std::move(plain).build());
    std::array<std::vector<MeshBuilder>, 4> sides;  // by side, by the level it is drawn at
    // Slots run from 0 to this level only. A tile can match a finer neighbour but not a coarser
    // one, so the coarser of two tiles is the one that adapts.
    for (auto& side : sides)
        side.resize(static_cast<std::size_t>(level) + 1);
    for (int row = firstRow; row < endRow; row += step) {
        for (int column = firstColumn; column < endColumn; column += step) {
            const int right = std::min(column + step, endColumn), top = std::min(row + step, endRow);
            // Which of the cell's sides lie on the tile's border: South, East, North, West.
            const bool onBorder[4] = {row == firstRow, right == endColumn, top == endRow,
                                      column == firstColumn};
            const bool whole = right - column == step && top - row == step;
            if (level == 0 || (whole && !onBorder[0] && !onBorder[1] && !onBorder[2] && !onBorder[3])) {
                // The cell's own two faces, split as the heightfield splits.
                const Vec3 p00 = corner(column, row), p10 = corner(right, row);
                const Vec3 p01 = corner(column, top), p11 = corner(right, top);
                groundFace(body, p00, p10, p11);
                groundFace(body, p00, p11, p01);
                continue;
            }
            // A fan from the cell's middle sample round its outline. A side inside the tile is one
            // face; a side on the tile's border is made once for each level it may be drawn at,
            // with the samples of that level, so it meets the neighbour's side exactly.
            const Vec3 middle = corner((column + right) / 2, (row + top) / 2);
            // The corners go round the cell, and the sides come in the order of onBorder and of
            // the cast to TileSide below; all three must agree.
            const int ends[4][4] = {{column, row, right, row},
                                    {right, row, right, top},
                                    {right, top, column, top},
                                    {column, top, column, row}};
            for (std::size_t side = 0; side < 4; ++side) {
                // Named, not bound: the fan below captures them (clang cannot capture a binding).
                const int c0 = ends[side][0], r0 = ends[side][1], c1 = ends[side][2], r1 = ends[side][3];
                // The side from (4, 0) to (8, 0) has length 4 and steps dc = 1, dr = 0, so k walks
                // along it sample by sample.
                const int length = std::max(std::abs(c1 - c0), std::abs(r1 - r0));
                const int dc = (c1 > c0) - (c1 < c0), dr = (r1 > r0) - (r1 < r0);
                const auto fan = [&](MeshBuilder& into, int every) {
                    for (int k = 0; k < length; k += every) {
                        // Cut so a shortened side still ends on its corner. On a side of length 4,
                        // every = 1 gives four faces, 2 gives two and 4 gives one.
                        const int next = std::min(k + every, length);
                        groundFace(into, middle, corner(c0 + dc * k, r0 + dr * k),
                                   corner(c0 + dc * next, r0 + dr * next));
                    }
                };
                if (!onBorder[side]) {
                    // One straight edge, as the cell next to it has at this level, so no gap opens
                    // inside the tile.
                    fan(body, length);
                    continue;
                }
                for (int drawnAt = 0; drawnAt <= level; ++drawnAt)
                    fan(sides[side][static_cast<std::size_t>(drawnAt)], 1 << drawnAt);
            }
        }
    }
    levels.add(tile, level, std::move(body).build());
    for (std::size_t side = 0; side < 4; ++side) {
        for (int drawnAt = 0; drawnAt <= level; ++drawnAt) {
            levels.addSide(tile, level, static_cast<TileSide>(side), drawnAt,
                           std::move(sides[side][static_cast<std::size_t>(drawnAt)]).build());
        }
    }
}

void TerrainWorld::paintLevels() {
    const int cells = recipe_.cells;
    // Rounded up, so cells left over form a narrower last tile; the ends are clamped to the grid
    // below.
    const int across = (cells + kTileCells - 1) / kTileCells;
    LevelMeshBuilder levels(DetailKind::Ground, kGroundLevels, across, across);
    for (int tileRow = 0; tileRow < across; ++tileRow) {
        for (int tileColumn = 0; tileColumn < across; ++tileColumn) {
            const int c0 = tileColumn * kTileCells, r0 = tileRow * kTileCells;
            const int c1 = std::min(c0 + kTileCells, cells), r1 = std::min(r0 + kTileCells, cells);
            const auto tile = static_cast<std::size_t>(tileRow) * static_cast<std::size_t>(across) +
                              static_cast<std::size_t>(tileColumn);
            for (int level = 0; level < kGroundLevels; ++level)
                paintTile(levels, tile, c0, r0, c1, r1, level);
            // Wholly sea floor (painted as such, every sample well under the water).
            bool underwater = true;
            // The end row and column are included, since the samples on the border are corners of
            // this tile's faces too. The 1.5 m matches groundColour: with every corner below it,
            // each face's centre is as well and gets the seabed colour.
            for (int row = r0; row <= r1 && underwater; ++row) {
                for (int column = c0; column <= c1 && underwater; ++column)
                    underwater = field_.sample(column, row) < recipe_.waterLevel - 1.5f;
            }
            if (underwater)
                levels.markUnderwater(tile);
        }
    }
    groundLevels_ = std::move(levels).build();
}

// Tries one prop in each 22 m square and adds it to the merged mesh and to its tile's three
// levels. It reads the sampled heights, so it must follow sample().
void TerrainWorld::scatter() {
    const TerrainRecipe& r = recipe_;
    // Shapes are made at size 1, so the scale chosen later is the prop's size in metres.
    auto recipe = [](const char* name, float size, Color colour, Color accent, std::uint32_t seed) {
        MeshRecipe m;
        m.shape = name;
        m.size = size;
        m.colour = colour;
        m.accent = accent;
        m.seed = seed;
        return m;
    };
    const Color bark{0.45f, 0.31f, 0.2f, 1};
    // Each kind in full and in its simple shape for distance.
    const MeshRecipe kinds[4] = {recipe("pine", 1, shade(r.forest, -0.1f), bark, 1),
                                 recipe("round-tree", 1, shade(r.grass, -0.05f), bark, 2),
                                 recipe("rock", 1, r.rock, shade(r.grass, -0.2f), 3),
                                 recipe("rock", 1, shade(r.rock, 0.1f), shade(r.rock, 0.2f), 4)};
    const Mesh full[4] = {buildShape(kinds[0]), buildShape(kinds[1]), buildShape(kinds[2]),
                          buildShape(kinds[3])};
    const Mesh simple[4] = {buildFarShape(kinds[0]), buildFarShape(kinds[1]), buildFarShape(kinds[2]),
                            buildFarShape(kinds[3])};
    const Mesh tiny[4] = {buildTinyShape(kinds[0]), buildTinyShape(kinds[1]), buildTinyShape(kinds[2]),
                          buildTinyShape(kinds[3])};
    const Mesh& pine = full[0];
    const Mesh& round = full[1];
    // Points at the third entry, so rocks[0] and rocks[1] are full[2] and full[3], and subtracting
    // full from a chosen mesh still gives its kind.
    const Mesh* rocks = &full[2];
    const int tilesAcross = (r.cells + kTileCells - 1) / kTileCells;
    const float tileSize = field_.cellSize * static_cast<float>(kTileCells);
    std::vector<MeshBuilder> tileFull(static_cast<std::size_t>(tilesAcross * tilesAcross)),
        tileSimple(tileFull.size()), tileTiny(tileFull.size());

    MeshBuilder b;
    Dice dice(r.seed + 101);
    const float spacing = 22;
    const auto across = static_cast<int>(r.size / spacing);
    int trees = 0, rockCount = 0;
    const float ledgeClear = r.ledgeRadius * 3;
    for (int j = 0; j < across; ++j) {
        for (int i = 0; i < across; ++i) {
            // A random spot within the square, not its middle, so no rows show. In the first
            // square a draw of 0.5 lands 11 m from the edge.
            const float x = -0.5f * r.size + (static_cast<float>(i) + dice.unit()) * spacing;
            const float z = -0.5f * r.size + (static_cast<float>(j) + dice.unit()) * spacing;
            // All the draws are made before anything is skipped, so each square uses up the same
            // number and a change to one square's ground leaves the dice of the others as they
            // were.
            const float roll = dice.unit(), pick = dice.unit(), size = dice.unit(), turn = dice.unit();
            const float h = heightAt(x, z);
            // normalAt is given distances from the grid's first corner, not from the island's
            // centre.
            const Vec3 n = field_.normalAt(x - gridOrigin().x, z - gridOrigin().z);
            const float above = h - r.waterLevel;
            if (above < r.beachHeight + 2 || glm::length(Vec2(x, z) - r.nestLedge) < ledgeClear)
                continue;
            const float patch = fractalNoise(x / 150, z / 150, r.seed + 17, 2);
            // The ground's forest rule again, but ending 20 m below the tree line.
            const bool forest = above > 14 && patch > 0.47f && h < r.treeLine - 20;
            // An upward part below 0.8 is a slope steeper than about 37 degrees: no trees there,
            // and four times the chance of a rock.
            const float treeChance = n.y < 0.8f ? 0 : (forest ? 0.6f : (h < r.treeLine ? 0.05f : 0));
            const float rockChance = n.y < 0.8f ? 0.06f : 0.015f;
            const Mesh* mesh = nullptr;
            float scale = 1;
            // One roll decides both: trees take the low end and rocks the high end, which cannot
            // overlap with chances of at most 0.6 and 0.06. The caps fill in row order, so a low
            // cap leaves the later rows bare.
            if (roll < treeChance && trees < r.trees) {
                const bool conifer = forest ? pick < 0.75f : pick < 0.3f;
                mesh = conifer ? &pine : &round;
                scale = conifer ? 9 + 6 * size : 7 + 4 * size;
                ++trees;
            } else if (roll > 1 - rockChance && rockCount < r.rocks) {
                mesh = &rocks[pick < 0.5f ? 0 : 1];
                // Squaring favours small rocks: sizes run from 1.5 to 6 m, and a middle draw of
                // 0.5 gives about 2.6.
                scale = 1.5f + 4.5f * size * size;
                ++rockCount;
            }
            if (!mesh || b.triangleCount() + mesh->triangleCount() > kMaxPropTriangles)
                continue;
            // Sunk a little so slopes show no gap under the trunk or the rock.
            const Mat4 at = placement(Vec3(x, h - 0.3f, z), angleAxis(turn * 360, axis::up), Vec3(scale));
            b.append(*mesh, at);
            const auto tileOf = [&](float p) {
                // On a 2000 m island with 250 m tiles, p = -600 gives 400 / 250 = 1.6, so tile 1.
                // The clamp keeps a position rounded onto the far edge inside the array.
                return std::clamp(static_cast<int>(std::floor((p + 0.5f * r.size) / tileSize)), 0,
                                  tilesAcross - 1);
            };
            const auto tile = static_cast<std::size_t>(tileOf(z)) * static_cast<std::size_t>(tilesAcross) +
                              static_cast<std::size_t>(tileOf(x));
            const auto kind = static_cast<std::size_t>(mesh - full);
            // The same placement at each level, so a prop stays put when the detail changes. It
            // belongs whole to the tile its base stands in.
            tileFull[tile].append(*mesh, at);
            tileSimple[tile].append(simple[kind], at);
            tileTiny[tile].append(tiny[kind], at);
        }
    }
    props_ = std::make_shared<const Mesh>(std::move(b).build());
    LevelMeshBuilder levels(DetailKind::Props, 3);
    for (std::size_t tile = 0; tile < tileFull.size(); ++tile) {
        levels.add(tile, 0, std::move(tileFull[tile]).build());
        levels.add(tile, 1, std::move(tileSimple[tile]).build());
        levels.add(tile, 2, std::move(tileTiny[tile]).build());
    }
    propsLevels_ = std::move(levels).build();
}

void TerrainWorld::findPlaces() {
    places_.waterLevel = recipe_.waterLevel;
    // A recipe's flat points hold z in their y. The lake and river points lie on the water's
    // surface, not on the bed.
    places_.lakeCentre = Vec3(recipe_.lakeCentre.x, recipe_.waterLevel, recipe_.lakeCentre.y);
    for (const Vec2& p : recipe_.river)
        places_.river.push_back(Vec3(p.x, recipe_.waterLevel, p.y));
    places_.nestLedge =
        Vec3(recipe_.nestLedge.x, heightAt(recipe_.nestLedge.x, recipe_.nestLedge.y), recipe_.nestLedge.y);
    // Of equal heights the first in row order wins.
    const auto highest = std::max_element(field_.heights.begin(), field_.heights.end());
    const auto index = static_cast<int>(highest - field_.heights.begin());
    // With 5 columns, index 12 is row 2, column 2.
    const int row = index / field_.columns, column = index % field_.columns;
    const Vec3 origin = gridOrigin();
    places_.peak = Vec3(origin.x + static_cast<float>(column) * field_.cellSize, *highest,
                        origin.z + static_cast<float>(row) * field_.cellSize);
}

}  // namespace eyrie::art
