/*
 * Turns a MeshRecipe into a mesh at three levels of detail. buildShape finds the shape's builder
 * by name and runs it on a fresh MeshBuilder; buildFarShape and buildTinyShape use cheaper
 * builders for pines, round trees and rocks and fall back to buildShape for the rest. The builders
 * compose a few primitives (cones, discs, boxes, rods, lumpy balls) whose measures are shares of
 * the recipe's size. Variation comes from hashing the recipe's seed, so a recipe gives the same
 * shape each time and the cheaper versions can follow the full one's outline.
 */
#include "engine/art/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/art/mesh_builder.h"
#include "engine/art/noise.h"

namespace eyrie::art {

namespace {

constexpr float kTau = 6.28318530718f;

// Angle 0 points along +X and a quarter turn along +Z.
Vec3 onCircle(float angle, float radius, float y) {
    return Vec3(std::cos(angle) * radius, y, std::sin(angle) * radius);
}

// A cone or cylinder between two horizontal circles (no caps).
void frustum(MeshBuilder& b, const Vec3& base, float baseRadius, const Vec3& top, float topRadius, int sides,
             const std::function<Color(int)>& colour) {
    // The middle of the axis lies inside the solid, so the sides face outward whichever end is
    // wider or higher; marker relies on this for its upside-down cone.
    const Vec3 inside = (base + top) * 0.5f;
    for (int i = 0; i < sides; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vec3 p0 = base + onCircle(a0, baseRadius, 0), p1 = base + onCircle(a1, baseRadius, 0);
        const Vec3 q0 = top + onCircle(a0, topRadius, 0), q1 = top + onCircle(a1, topRadius, 0);
        // With a top radius of 0 both upper corners fall on `top`, so one triangle per side is
        // enough.
        if (topRadius > 0)
            b.quadAway(p0, p1, q1, q0, colour(i), inside);
        else
            b.triangleAway(p0, p1, top, colour(i), inside);
    }
}

// A flat disc fan facing `up` (y+ or y-).
void disc(MeshBuilder& b, const Vec3& centre, float radius, int sides, Color colour, float facing) {
    for (int i = 0; i < sides; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(sides);
        // Only the sign of `facing` matters: triangleFacing picks the winding from it, so the same
        // fan serves as a floor or an underside.
        b.triangleFacing(centre, centre + onCircle(a0, radius, 0), centre + onCircle(a1, radius, 0), colour,
                         Vec3(0, facing, 0));
    }
}

// A box with its faces painted: top, the sides, bottom.
void box(MeshBuilder& b, Vec3 low, Vec3 high, Color top, Color side) {
    const Vec3 c = (low + high) * 0.5f;
    // Corners 0 to 3 go around the bottom and 4 to 7 around the top, with corner i + 4 right above
    // corner i. The quads below need their corners in order around the face, or the two triangles
    // would overlap.
    const Vec3 p[8] = {{low.x, low.y, low.z},    {high.x, low.y, low.z}, {high.x, low.y, high.z},
                       {low.x, low.y, high.z},   {low.x, high.y, low.z}, {high.x, high.y, low.z},
                       {high.x, high.y, high.z}, {low.x, high.y, high.z}};
    b.quadAway(p[4], p[5], p[6], p[7], top, c);
    b.quadAway(p[0], p[1], p[2], p[3], shade(side, -0.25f), c);
    b.quadAway(p[0], p[1], p[5], p[4], side, c);
    // The two faces across X are a touch lighter than those across Z, so the box's edges show even
    // in flat colour.
    b.quadAway(p[1], p[2], p[6], p[5], shade(side, 0.08f), c);
    b.quadAway(p[2], p[3], p[7], p[6], side, c);
    b.quadAway(p[3], p[0], p[4], p[7], shade(side, 0.08f), c);
}

// A square rod from `from` to `to`, `thickness` across, without end caps.
void rod(MeshBuilder& b, const Vec3& from, const Vec3& to, float thickness, Color colour) {
    // The two ends must differ, since a zero vector has no direction to normalize.
    const Vec3 along = glm::normalize(to - from);
    Vec3 side = glm::cross(along, axis::up);
    // A vertical rod is parallel to up, which makes the cross product vanish; any horizontal
    // direction will do as its side, so right is taken.
    side = glm::dot(side, side) < 1e-6f ? axis::right : glm::normalize(side);
    const Vec3 lift = glm::cross(side, along);
    const float h = thickness * 0.5f;
    const Vec3 inside = (from + to) * 0.5f;
    // The offsets go around the cross-section, so each neighbouring pair spans one long face. Pair
    // 0-1 is on the lifted side and gets the light shade, pair 2-3 is underneath and gets the dark
    // one.
    const Vec3 offsets[4] = {side * h + lift * h, -side * h + lift * h, -side * h - lift * h,
                             side * h - lift * h};
    for (int i = 0; i < 4; ++i) {
        const Vec3 o0 = offsets[i], o1 = offsets[(i + 1) % 4];
        const Color c = i == 0 ? shade(colour, 0.12f) : (i == 2 ? shade(colour, -0.2f) : colour);
        b.quadAway(from + o0, from + o1, to + o1, to + o0, c, inside);
    }
}

// A triangle shell in which each face holds three indices into `points`.
struct Ico {
    std::vector<Vec3> points;
    std::vector<std::array<int, 3>> faces;
};

// Starts from the 12 corners and 20 faces of an icosahedron, whose corners come from the golden
// ratio, and splits each face into four per subdivision: 20, 80, 320 faces. The points end up on
// the unit sphere around the origin, which blob needs to use them as directions.
Ico icosahedron(int subdivisions) {
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    Ico ico;
    ico.points = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                  {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    ico.faces = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                 {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                 {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (Vec3& p : ico.points)
        p = glm::normalize(p);
    for (int s = 0; s < subdivisions; ++s) {
        std::vector<std::array<int, 3>> finer;
        auto middle = [&](int a, int b) {
            // Normalizing lifts the edge's middle from the chord onto the sphere; without it
            // subdividing would add facets but no roundness.
            ico.points.push_back(glm::normalize(ico.points[a] + ico.points[b]));
            return static_cast<int>(ico.points.size()) - 1;
        };
        for (const auto& f : ico.faces) {
            // Shared edges get duplicate midpoints; they coincide exactly, so the shell stays closed.
            const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
            // Three corner triangles and the middle one, all wound like their parent.
            finer.push_back({f[0], ab, ca});
            finer.push_back({f[1], bc, ab});
            finer.push_back({f[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        // The new faces replace the old ones only after the loop, which is still reading the old
        // list.
        ico.faces = std::move(finer);
    }
    return ico;
}

// A lumpy ball: the icosahedron's corners pushed in and out by the seed, then squashed.
void blob(MeshBuilder& b, const Vec3& centre, const Vec3& radii, float lumpiness, std::uint32_t seed,
          int subdivisions, const std::function<Color(Vec3 normal, int face)>& colour, float floorY = -1e9f) {
    Ico ico = icosahedron(subdivisions);
    for (Vec3& p : ico.points) {
        // Hash the direction so coinciding midpoints move together.
        const auto key = static_cast<std::uint32_t>(std::lround(p.x * 1000) * 73856093) ^
                         static_cast<std::uint32_t>(std::lround(p.y * 1000) * 19349663) ^
                         static_cast<std::uint32_t>(std::lround(p.z * 1000) * 83492791);
        // Maps the hash from [0, 1) to a factor around 1: with a lumpiness of 0.22 a corner lands
        // between 0.78 and 1.22 of its radius, and with 0 the seed has no effect.
        const float scale = 1 + lumpiness * (2 * unitFromHash(hash32(key ^ hash32(seed))) - 1);
        p = centre + p * radii * scale;
        // Corners below the floor are lifted onto it, which gives a flat underside to stand on;
        // the default is so low that it changes nothing.
        p.y = std::max(p.y, floorY);
    }
    for (std::size_t i = 0; i < ico.faces.size(); ++i) {
        const auto& f = ico.faces[i];
        const Vec3 a = ico.points[f[0]], c1 = ico.points[f[1]], c2 = ico.points[f[2]];
        const Vec3 n = glm::normalize(glm::cross(c1 - a, c2 - a));
        // The colour callback gets the outward normal, tested against the centre as triangleAway
        // does it, so a callback can tell upper facets from lower ones by n.y.
        const Vec3 out = glm::dot(n, (a + c1 + c2) / 3.0f - centre) < 0 ? -n : n;
        b.triangleAway(a, c1, c2, colour(out, static_cast<int>(i)), centre);
    }
}

// A repeatable offset in [-amount, amount) for facet i. It depends only on the seed and the index,
// so the order of the calls does not matter.
float jitter(std::uint32_t seed, int i, float amount) {
    return amount * (2 * unitFromHash(hashCell(i, 0, seed)) - 1);
}

void ring(MeshBuilder& b, const MeshRecipe& r) {
    // The tube's radius is taken off the major radius so that the outer diameter is exactly
    // `size`: for size 2 the tube is 0.11 and the major radius 0.89, which reach 1 together. The
    // ring stands in the X/Y plane with its hole along Z.
    const float tube = r.size * 0.055f, major = r.size * 0.5f - tube;
    constexpr int kAround = 24, kTube = 6;
    auto point = [&](int i, int j) {
        const float a = kTau * static_cast<float>(i) / kAround, t = kTau * static_cast<float>(j) / kTube;
        const float radius = major + tube * std::cos(t);
        return Vec3(std::cos(a) * radius, std::sin(a) * radius, tube * std::sin(t));
    };
    for (int i = 0; i < kAround; ++i) {
        const float mid = kTau * (static_cast<float>(i) + 0.5f) / kAround;
        // The reference point is the tube's own centre at this segment. The ring's centre would
        // not do, because the facets on the inner rim have to face towards it.
        const Vec3 inside(std::cos(mid) * major, std::sin(mid) * major, 0);
        for (int j = 0; j < kTube; ++j) {
            // The outer rim in the main colour, the inner rim in the accent, facets alternating.
            const bool outer = j == 0 || j == kTube - 1 || j == 1;
            Color c = outer ? r.colour : r.accent;
            if ((i + j) % 2 == 1)
                c = shade(c, 0.12f);
            b.quadAway(point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1), c, inside);
        }
    }
}

// A dart: a shaft and two crossed heads, one flat and one upright, so that it reads from every side:
// from behind (pointing ahead) as a bright cross with a pale back, from below or the side (pointing
// up or across) as an arrowhead in profile.
void arrow(MeshBuilder& b, const MeshRecipe& r) {
    const float s = r.size;
    // The shaft ends at 0.06 while the heads begin at 0.02, so the parts overlap and leave no gap.
    // From tail to tip the dart spans -0.5 to 0.5 of its size along Z.
    box(b, Vec3(-0.09f * s, -0.04f * s, -0.5f * s), Vec3(0.09f * s, 0.04f * s, 0.06f * s), r.colour,
        r.accent);
    const Color back = shade(r.colour, 0.35f);  // the pale base seen when it points away
    const float t = 0.05f * s;
    for (const bool upright : {false, true}) {
        // The head's plane: across (x) for the flat one, up (y) for the upright one.
        const Vec3 span = upright ? Vec3(0, 0.26f * s, 0) : Vec3(0.26f * s, 0, 0);
        const Vec3 thick = upright ? Vec3(t, 0, 0) : Vec3(0, t, 0);
        const Vec3 face = upright ? axis::right : axis::up;
        const Vec3 tip(0, 0, 0.5f * s), base(0, 0, 0.02f * s);
        const Vec3 left = base - span, right = base + span;
        // A point on the axis between the head's base at 0.02 and its tip at 0.5, so both slanted
        // edges and the pale base turn outward from it.
        const Vec3 inside(0, 0, 0.2f * s);
        b.triangleFacing(tip + thick, left + thick, right + thick, r.colour, face);
        b.triangleFacing(tip - thick, left - thick, right - thick, shade(r.accent, -0.25f), -face);
        b.quadAway(tip - thick, tip + thick, left + thick, left - thick, r.accent, inside);
        b.quadAway(tip - thick, tip + thick, right + thick, right - thick, shade(r.accent, 0.08f), inside);
        b.quadAway(left - thick, left + thick, right + thick, right - thick, back, inside);
    }
}

void rock(MeshBuilder& b, const MeshRecipe& r) {
    const float s = r.size * 0.5f;
    // The height factor lies in [0.55, 0.8). farRock and tinyShape repeat this formula with the
    // same seed, so a rock keeps its proportions when its level of detail changes; change all
    // three together.
    const float squash = 0.55f + 0.25f * unitFromHash(hash32(r.seed * 31u));
    blob(
        b, Vec3(0, s * squash * 0.55f, 0),
        Vec3(s, s * squash, s * (0.8f + 0.3f * unitFromHash(hash32(r.seed)))), 0.22f, r.seed, 0,
        [&](const Vec3& n, int face) {
            // 0.75 admits facets tilted up to about 41 degrees from level.
            const Color base = n.y > 0.75f ? r.accent : r.colour;  // the accent tops it (moss, lichen)
            return shade(base, jitter(r.seed, face, 0.1f));
        },
        0.0f);
}

void pine(MeshBuilder& b, const MeshRecipe& r) {
    const float s = r.size;
    frustum(b, Vec3(0), 0.05f * s, Vec3(0, 0.26f * s, 0), 0.035f * s, 5,
            [&](int i) { return shade(r.accent, i % 2 ? -0.12f : 0.f); });
    // Each tier starts below the tip of the one beneath it, which hides the joints: at size 10
    // they span 1.6 to 5.6, 4 to 8 and 6 to 10 m. The trunk ends at 2.6 m, inside the lowest tier.
    // farPine uses the same numbers to keep the outline.
    const float bases[3] = {0.16f, 0.4f, 0.6f}, tips[3] = {0.56f, 0.8f, 1.0f},
                radii[3] = {0.3f, 0.23f, 0.16f};
    for (int tier = 0; tier < 3; ++tier) {
        const Color c = shade(r.colour, 0.07f * static_cast<float>(tier));
        frustum(b, Vec3(0, bases[tier] * s, 0), radii[tier] * s, Vec3(0, tips[tier] * s, 0), 0, 7,
                [&](int i) { return shade(c, i % 2 ? -0.1f : 0.04f); });
    }
}

void roundTree(MeshBuilder& b, const MeshRecipe& r) {
    const float s = r.size;
    frustum(b, Vec3(0), 0.06f * s, Vec3(0, 0.45f * s, 0), 0.04f * s, 5,
            [&](int i) { return shade(r.accent, i % 2 ? -0.12f : 0.f); });
    auto leaves = [&](const Vec3& n, int face) {
        // Facets facing up are lightened by up to 0.12 and those facing down darkened as much,
        // with a small jitter per facet on top.
        return shade(r.colour, 0.12f * n.y + jitter(r.seed, face, 0.06f));
    };
    // The crown's centre sits at 0.64 and its radius is 0.3, so it reaches down over the trunk's
    // top at 0.45. The side lump uses the next seed so that it is not a smaller copy of the crown.
    blob(b, Vec3(0, 0.64f * s, 0), Vec3(0.34f * s, 0.3f * s, 0.34f * s), 0.12f, r.seed, 0, leaves);
    blob(b, Vec3(0.15f * s, 0.5f * s, 0.08f * s), Vec3(0.2f * s), 0.1f, r.seed + 1, 0, leaves);
}

// The far pine: the same three tiers in five faces each over a three-sided trunk.
void farPine(MeshBuilder& b, const MeshRecipe& r) {
    // Saves a third of the triangles: 6 for the trunk and 15 for the tiers, against 10 and 21 in
    // pine.
    const float s = r.size;
    frustum(b, Vec3(0), 0.05f * s, Vec3(0, 0.26f * s, 0), 0.035f * s, 3, [&](int) { return r.accent; });
    const float bases[3] = {0.16f, 0.4f, 0.6f}, tips[3] = {0.56f, 0.8f, 1.0f},
                radii[3] = {0.3f, 0.23f, 0.16f};
    for (int tier = 0; tier < 3; ++tier) {
        const Color c = shade(r.colour, 0.07f * static_cast<float>(tier));
        frustum(b, Vec3(0, bases[tier] * s, 0), radii[tier] * s, Vec3(0, tips[tier] * s, 0), 0, 5,
                [&](int i) { return shade(c, i % 2 ? -0.1f : 0.04f); });
    }
}

// A double pyramid of four sides: the smallest closed lump.
void lump(MeshBuilder& b, const Vec3& centre, const Vec3& radii,
          const std::function<Color(Vec3 normal, int face)>& colour) {
    // Eight triangles in all, against the 20 of an unsubdivided blob.
    const Vec3 top = centre + Vec3(0, radii.y, 0), bottom = centre - Vec3(0, radii.y, 0);
    for (int i = 0; i < 4; ++i) {
        const float a0 = kTau * static_cast<float>(i) / 4.f, a1 = kTau * static_cast<float>(i + 1) / 4.f;
        const Vec3 p0 = centre + Vec3(std::cos(a0) * radii.x, 0, std::sin(a0) * radii.z);
        const Vec3 p1 = centre + Vec3(std::cos(a1) * radii.x, 0, std::sin(a1) * radii.z);
        // The callback gets a fixed up or down value rather than the facet's real normal, which is
        // enough for shading by height. The lower faces count from 4 so that their jitter differs
        // from the upper ones.
        b.triangleAway(p0, p1, top, colour(Vec3(0, 0.7f, 0), i), centre);
        b.triangleAway(p0, p1, bottom, colour(Vec3(0, -0.7f, 0), i + 4), centre);
    }
}

// The far round tree: its crown and its side lump over a three-sided trunk.
void farRoundTree(MeshBuilder& b, const MeshRecipe& r) {
    const float s = r.size;
    frustum(b, Vec3(0), 0.06f * s, Vec3(0, 0.45f * s, 0), 0.04f * s, 3, [&](int) { return r.accent; });
    auto leaves = [&](const Vec3& n, int face) {
        return shade(r.colour, 0.12f * n.y + jitter(r.seed, face, 0.06f));
    };
    // The same arguments as in roundTree, so the crown keeps its corners and facet colours when
    // the tree changes to this version.
    blob(b, Vec3(0, 0.64f * s, 0), Vec3(0.34f * s, 0.3f * s, 0.34f * s), 0.12f, r.seed, 0, leaves);
    lump(b, Vec3(0.15f * s, 0.5f * s, 0.08f * s), Vec3(0.2f * s), leaves);
}

// The far rock: a low five-sided cone in the rock's colour, its accent on top hidden at that size.
void farRock(MeshBuilder& b, const MeshRecipe& r) {
    const float s = r.size * 0.5f;
    const float squash = 0.55f + 0.25f * unitFromHash(hash32(r.seed * 31u));
    frustum(b, Vec3(0), s * 0.9f, Vec3(0, s * squash * 1.1f, 0), 0, 5,
            [&](int i) { return shade(i % 2 ? r.colour : r.accent, jitter(r.seed, i, 0.1f)); });
}

// Trees and rocks as the fog takes them, a few pixels tall: a three-sided cone in the main colour
// where the crown or the stone is.
void tinyTree(MeshBuilder& b, const MeshRecipe& r, float baseY, float tipY, float radius) {
    const float s = r.size;
    frustum(b, Vec3(0, baseY * s, 0), radius * s, Vec3(0, tipY * s, 0), 0, 3,
            [&](int i) { return shade(r.colour, i % 2 ? -0.1f : 0.04f); });
}

// Three triangles whatever the shape. The last branch stands for rocks, since buildTinyShape lets
// only the three known names through, and its cone has the radius and height of farRock's.
void tinyShape(MeshBuilder& b, const MeshRecipe& r) {
    if (r.shape == "pine") {
        tinyTree(b, r, 0.05f, 1.0f, 0.28f);
    } else if (r.shape == "round-tree") {
        tinyTree(b, r, 0.3f, 0.94f, 0.36f);
    } else {
        const float squash = 0.55f + 0.25f * unitFromHash(hash32(r.seed * 31u));
        frustum(b, Vec3(0), r.size * 0.45f, Vec3(0, r.size * 0.5f * squash * 1.1f, 0), 0, 3,
                [&](int) { return r.colour; });
    }
}

void fish(MeshBuilder& b, const MeshRecipe& r) {
    const float s = r.size;
    // The body: rings along Z from the tail's root to the nose, squeezed sideways.
    const float zs[6] = {-0.3f, -0.2f, -0.02f, 0.18f, 0.36f, 0.5f};
    // The last radius is 0, which closes the body to a point at the nose. The rings are only 0.7
    // as wide as they are high.
    const float radii[6] = {0.03f, 0.08f, 0.125f, 0.115f, 0.07f, 0};
    constexpr int kSides = 8;
    auto ringPoint = [&](int k, int i) {
        const float a = kTau * static_cast<float>(i) / kSides;
        return Vec3(std::cos(a) * radii[k] * 0.7f * s, std::sin(a) * radii[k] * s, zs[k] * s);
    };
    const Color belly = shade(r.colour, 0.35f);
    for (int k = 0; k < 5; ++k) {
        const Vec3 inside(0, 0, (zs[k] + zs[k + 1]) * 0.5f * s);
        for (int i = 0; i < kSides; ++i) {
            const Vec3 a = ringPoint(k, i), c = ringPoint(k, i + 1), d = ringPoint(k + 1, i + 1),
                       e = ringPoint(k + 1, i);
            // The height is the mean of the side's two corners on the ring nearer the tail, and
            // picks back, flank or belly. On the widest ring (0.125) the side next to the
            // horizontal averages 0.044 and already counts as back; the ring of 0.03 at the tail
            // never leaves the flank colour.
            const float y = (a.y + c.y) * 0.5f;
            const Color colour = y > 0.04f * s ? r.accent : (y < -0.04f * s ? belly : r.colour);
            // Both front corners are the nose here, so the second triangle of a quad would have no
            // area.
            if (k == 4)
                b.triangleAway(a, c, d, colour, inside);
            else
                b.quadAway(a, c, d, e, colour, inside);
        }
    }
    // The tail's root cap, the forked tail fin and the back fin, both faces of each.
    for (int i = 0; i < kSides; ++i)
        b.triangleFacing(Vec3(0, 0, zs[0] * s), ringPoint(0, i), ringPoint(0, i + 1), r.accent,
                         -axis::forward);
    auto fin = [&](const Vec3& a, const Vec3& c, const Vec3& d, Color colour) {
        // The two faces are set slightly apart along X, because the fish is drawn single-sided and
        // coinciding faces would flicker.
        const Vec3 gap(0.004f * s, 0, 0);
        b.triangleFacing(a + gap, c + gap, d + gap, colour, axis::right);
        b.triangleFacing(a - gap, c - gap, d - gap, colour, -axis::right);
    };
    const Color finColour = shade(r.accent, 0.15f);
    // The two tail triangles share the edge from the root to the notch at -0.4, while their tips
    // reach back to -0.5 and -0.49; that makes the fork.
    fin(Vec3(0, 0, -0.27f * s), Vec3(0, 0.17f * s, -0.5f * s), Vec3(0, 0.0f, -0.4f * s), finColour);
    fin(Vec3(0, 0, -0.27f * s), Vec3(0, 0.0f, -0.4f * s), Vec3(0, -0.15f * s, -0.49f * s), finColour);
    fin(Vec3(0, 0.11f * s, 0.08f * s), Vec3(0, 0.2f * s, -0.1f * s), Vec3(0, 0.09f * s, -0.14f * s),
        r.accent);
    // Eyes: a dark facet on each side of the head.
    const Color eye{0.05f, 0.06f, 0.1f, 1};
    for (float side : {1.f, -1.f}) {
        // The skin is about 0.05 wide to each side here, so at 0.06 the eye lies just outside it
        // instead of being buried.
        const Vec3 c(side * 0.06f * s, 0.03f * s, 0.36f * s);
        b.triangleFacing(c + Vec3(0, 0.018f * s, 0), c + Vec3(0, -0.014f * s, 0.02f * s),
                         c + Vec3(0, -0.014f * s, -0.02f * s), eye, Vec3(side, 0, 0));
    }
}

void nest(MeshBuilder& b, const MeshRecipe& r) {
    const float outer = r.size * 0.5f;
    constexpr int kLayers = 4, kSticks = 14;
    // One stream feeds the whole nest, three draws per stick: both radii, then the colour. Adding
    // or reordering draws changes every later stick for the same seed.
    Dice dice(r.seed);
    for (int layer = 0; layer < kLayers; ++layer) {
        // Each layer is wider and higher than the last, from 0.7 to 0.97 of the outer radius,
        // which gives the bowl its flare.
        const float radius = outer * (0.7f + 0.09f * static_cast<float>(layer));
        const float y = outer * (0.06f + 0.1f * static_cast<float>(layer));
        for (int i = 0; i < kSticks; ++i) {
            // Odd layers are turned by half a step, so their sticks cover the joints of the layer
            // below, as in brickwork.
            const float a = kTau * (static_cast<float>(i) + 0.5f * static_cast<float>(layer % 2)) / kSticks;
            const float span = kTau / kSticks * 1.5f;  // sticks overlap their neighbours
            // Neighbouring sticks tilt opposite ways, one end up and the other down, so that they
            // cross where they overlap.
            const float tilt = (i + layer) % 2 ? 1.f : -1.f;
            const Vec3 from = onCircle(a, radius * dice.range(0.95f, 1.05f), y + tilt * 0.05f * outer);
            const Vec3 to = onCircle(a + span, radius * dice.range(0.95f, 1.05f), y - tilt * 0.05f * outer);
            const float pick = dice.unit();
            // About 40% of the sticks take the main colour, 35% a lighter shade and 25% the
            // accent.
            const Color c = pick < 0.4f ? r.colour : (pick < 0.75f ? shade(r.colour, 0.18f) : r.accent);
            rod(b, from, to, outer * 0.085f, c);
        }
    }
    // The bowl's floor, a lining darker than the sticks.
    disc(b, Vec3(0, 0.05f * outer, 0), outer * 0.74f, 12, shade(r.accent, -0.2f), 1);
    disc(b, Vec3(0, 0.0f, 0), outer * 0.74f, 12, shade(r.accent, -0.3f), -1);
}

void marker(MeshBuilder& b, const MeshRecipe& r) {
    const float h = r.size, radius = 0.42f * r.size;
    constexpr int kSides = 8;
    // The wide end is given as the base at height h and the point as the top at the origin, so the
    // cone stands on its tip.
    frustum(b, Vec3(0, h, 0), radius, Vec3(0), 0, kSides, [&](int i) { return i % 2 ? r.accent : r.colour; });
    // The lid seen from the air: a bright disc with a ring of the other colour.
    disc(b, Vec3(0, h, 0), radius * 0.6f, kSides, r.colour, 1);
    for (int i = 0; i < kSides; ++i) {
        const float a0 = kTau * static_cast<float>(i) / kSides,
                    a1 = kTau * static_cast<float>(i + 1) / kSides;
        // Two triangles per side fill the band between the disc and the rim. Both use the disc's
        // angles and inner radius, so the edges meet without overlapping.
        b.triangleFacing(onCircle(a0, radius * 0.6f, h), onCircle(a0, radius, h), onCircle(a1, radius, h),
                         r.accent, axis::up);
        b.triangleFacing(onCircle(a0, radius * 0.6f, h), onCircle(a1, radius, h),
                         onCircle(a1, radius * 0.6f, h), r.accent, axis::up);
    }
}

void feather(MeshBuilder& b, const MeshRecipe& r) {
    const float s = r.size;
    const float zs[6] = {-0.36f, -0.22f, -0.02f, 0.18f, 0.36f, 0.5f};
    const float widths[6] = {0.0f, 0.08f, 0.115f, 0.105f, 0.07f, 0.0f};
    for (float side : {1.f, -1.f}) {
        const Color c = side > 0 ? r.colour : r.accent;
        for (int k = 0; k < 5; ++k) {
            const Vec3 s0(0, 0, zs[k] * s), s1(0, 0, zs[k + 1] * s);
            // The vanes rise a little from the quill, a shallow V that catches the light.
            const Vec3 e0(side * widths[k] * s, widths[k] * 0.3f * s, (zs[k] - 0.04f) * s);
            const Vec3 e1(side * widths[k + 1] * s, widths[k + 1] * 0.3f * s, (zs[k + 1] - 0.04f) * s);
            b.triangleFacing(s0, e0, e1, shade(c, k % 2 ? 0.06f : 0.f), axis::up);
            // In the last segment all three points lie on the quill's line, so this triangle has
            // no area and MeshBuilder leaves it out.
            b.triangleFacing(s0, e1, s1, shade(c, k % 2 ? 0.f : 0.06f), axis::up);
        }
    }
    // The quill runs to -0.5, past the end of the vanes, which leaves a bare stem; it is thick
    // enough to show above and below them.
    rod(b, Vec3(0, 0.004f * s, -0.5f * s), Vec3(0, 0.004f * s, 0.48f * s), 0.014f * s, shade(r.accent, 0.5f));
}

void turbo(MeshBuilder& b, const MeshRecipe& r) {
    const float radius = r.size * 0.35f;
    // One subdivision gives 80 facets, and a lumpiness of 0 keeps the ball round whatever the
    // seed.
    blob(b, Vec3(0), Vec3(radius), 0, r.seed, 1,
         [&](const Vec3& n, int face) { return shade(r.colour, 0.25f * n.y + (face % 2 ? 0.08f : 0.f)); });
    // Two upward chevrons on the front and on the back: "faster" from wherever it is seen.
    for (float face : {1.f, -1.f}) {
        for (int k = 0; k < 2; ++k) {
            const float y = (-0.14f + 0.2f * static_cast<float>(k)) * r.size;
            // The rods' centre line lies just in front of the ball's surface, so the chevrons
            // stand out from it.
            const float z = face * (radius + 0.02f * r.size);
            const Vec3 tip(0, y + 0.13f * r.size, z);
            rod(b, Vec3(-0.2f * r.size, y, z), tip, 0.07f * r.size, r.accent);
            rod(b, Vec3(0.2f * r.size, y, z), tip, 0.07f * r.size, r.accent);
        }
    }
}

// Four walls around a square of side `size`, `size` high, standing on y = 0, facing inwards; drawn
// from both sides. Vertical bands of the two colours (`divisions` per wall) make the wall read as a
// barrier from afar; scale the entity to stretch it.
void fence(MeshBuilder& b, const MeshRecipe& r) {
    const float h = 0.5f * r.size;
    // At least one band, since the count is divided by below.
    const int bands = std::max(1, r.divisions);
    const Vec3 inside(0, h, 0);
    const Vec3 corners[] = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    for (int wall = 0; wall < 4; ++wall) {
        const Vec3 from = corners[wall];
        const Vec3 to = corners[(wall + 1) % 4];
        for (int k = 0; k < bands; ++k) {
            const Vec3 a = from + (to - from) * (static_cast<float>(k) / static_cast<float>(bands));
            const Vec3 c = from + (to - from) * (static_cast<float>(k + 1) / static_cast<float>(bands));
            const Vec3 up(0, r.size, 0);
            // Doubling the band's position gives a point beyond the wall, and facing away from
            // that point means facing inwards. Colours restart at each wall: an even count keeps
            // them alternating around the corners, an odd one puts two main-colour bands side by
            // side there.
            b.quadAway(a, c, c + up, a + up, k % 2 ? r.accent : r.colour, Vec3(a.x, 0, a.z) * 2.f);
        }
    }
}

Mesh grid(const MeshRecipe& r) {
    Mesh mesh;
    // Must be at least 1, because the step divides by it. 64 divisions give 65 x 65 = 4225
    // vertices and 8192 triangles.
    const int n = r.divisions;
    const float step = r.size / static_cast<float>(n);
    for (int row = 0; row <= n; ++row) {
        for (int column = 0; column <= n; ++column)
            mesh.vertices.push_back({Vec3(-0.5f * r.size + step * static_cast<float>(column), 0,
                                          -0.5f * r.size + step * static_cast<float>(row)),
                                     axis::up, r.colour});
    }
    // Shared corners: every normal is up, so the facets are flat all the same, and the water's
    // moving surface stays closed.
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            // Rows are n + 1 vertices long, so the same column one row on is n + 1 further: with
            // 64 divisions vertex 0 has vertex 65 as its neighbour along Z.
            const auto i = static_cast<std::uint32_t>(row * (n + 1) + column);
            const auto up = i + static_cast<std::uint32_t>(n + 1);
            mesh.indices.insert(mesh.indices.end(), {i, i + 1, up + 1, i, up + 1, up});
        }
    }
    return mesh;
}

using ShapeBuilder = void (*)(MeshBuilder&, const MeshRecipe&);
struct ShapeEntry {
    std::string_view name;
    ShapeBuilder build;
};
// The one list behind both the valid names and the builders. "grid" has no builder because it
// makes its Mesh directly and buildShape handles it first; it is listed so that isMeshShape
// accepts it.
constexpr ShapeEntry kShapes[] = {
    {"ring", ring},   {"arrow", arrow},  {"rock", rock},     {"pine", pine},       {"round-tree", roundTree},
    {"fish", fish},   {"nest", nest},    {"marker", marker}, {"feather", feather}, {"turbo", turbo},
    {"fence", fence}, {"grid", nullptr},
};

}  // namespace

Mesh buildTinyShape(const MeshRecipe& recipe) {
    if (recipe.shape != "pine" && recipe.shape != "round-tree" && recipe.shape != "rock")
        return buildShape(recipe);
    MeshBuilder b;
    tinyShape(b, recipe);
    return std::move(b).build();
}

Mesh buildFarShape(const MeshRecipe& recipe) {
    ShapeBuilder build = nullptr;
    if (recipe.shape == "pine")
        build = farPine;
    else if (recipe.shape == "round-tree")
        build = farRoundTree;
    else if (recipe.shape == "rock")
        build = farRock;
    if (!build)
        return buildShape(recipe);
    MeshBuilder b;
    build(b, recipe);
    return std::move(b).build();
}

const std::vector<std::string_view>& meshShapes() {
    // Built once on first use; the views point at string literals, so they stay valid.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const ShapeEntry& e : kShapes)
            out.push_back(e.name);
        return out;
    }();
    return names;
}

bool isMeshShape(std::string_view shape) {
    const auto& names = meshShapes();
    return std::find(names.begin(), names.end(), shape) != names.end();
}

Mesh buildShape(const MeshRecipe& recipe) {
    if (recipe.shape == "grid")
        return grid(recipe);
    for (const ShapeEntry& e : kShapes) {
        if (e.name == recipe.shape && e.build) {
            MeshBuilder b;
            e.build(b, recipe);
            // build() clears doubleSided, so the flag has to be set after it.
            Mesh mesh = std::move(b).build();
            // A single vane, a bowl and a fence: each is seen from both sides.
            mesh.doubleSided = recipe.shape == "feather" || recipe.shape == "nest" || recipe.shape == "fence";
            return mesh;
        }
    }
    // An unknown name gives an empty mesh rather than an error; isMeshShape tells beforehand.
    return {};
}

}  // namespace eyrie::art
