/*
 * Paints small named icons as vector shapes into an ImGui draw list, scaled to the pixel rectangle
 * the caller gives. paintSprite finds the name in kSprites, packs the rectangle into a Box and the
 * colour into Shades, and calls the painter, which appends its fills and lines back to front.
 * Shapes are written as fractions of the box and become pixels through Box::at. Convex outlines go
 * straight to ImGui; concave ones go through fillShape to fillPolygon, which cuts them into
 * triangles, while gear builds its own. The painters share the per-thread lists of scratch(), so a
 * list holds its points only until its slot is asked for again.
 */
#define IMGUI_DEFINE_MATH_OPERATORS
#include "engine/render/sprite_painter.h"

#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace eyrie {

namespace {

constexpr float kPi = 3.14159265f;

// The sprite's rectangle: (u, v) in 0..1 from its top-left corner map to pixels.
struct Box {
    ImVec2 min, size;
    // The two axes scale separately, so shapes stretch with a box that is not square. With min
    // (100, 50) and size (40, 20), at(0.5, 0.25) is (120, 55).
    ImVec2 at(float u, float v) const { return {min.x + u * size.x, min.y + v * size.y}; }
    ImVec2 at(ImVec2 uv) const { return at(uv.x, uv.y); }
    // The shorter side in pixels. Line widths, corner radii and round dots are taken from it, so
    // they keep their proportions where the box is stretched.
    float unit() const { return std::min(size.x, size.y); }
};

// The caller's colour as floats, so that its alpha can still be scaled, beside ready-packed
// variants of it for the draw calls.
struct Shades {
    ImVec4 colour;
    ImU32 base, dark, darker, light;
    // Multiplies the caller's alpha instead of replacing it, so a half-transparent sprite stays so
    // throughout: alpha 0.5 faded by 0.6 gives 0.3.
    ImU32 faded(float alpha) const {
        return ImGui::ColorConvertFloat4ToU32({colour.x, colour.y, colour.z, colour.w * alpha});
    }
    // The light shade is stored packed only, so it is unpacked to scale its alpha and then packed
    // again.
    ImU32 lightFaded(float alpha) const {
        ImVec4 c = ImGui::ColorConvertU32ToFloat4(light);
        c.w *= alpha;
        return ImGui::ColorConvertFloat4ToU32(c);
    }
};

// Darker shades multiply the channels and the light one moves them part of the way to 1; alpha
// stays as given. A channel of 0.5 becomes 0.31 in dark, 0.21 in darker and 0.8 in light. The
// returned values must follow the order of the fields in Shades.
Shades shadesOf(ImVec4 c) {
    const auto scaled = [&](float k) {
        return ImGui::ColorConvertFloat4ToU32({c.x * k, c.y * k, c.z * k, c.w});
    };
    const auto toWhite = [&](float k) {
        return ImGui::ColorConvertFloat4ToU32(
            {c.x + (1 - c.x) * k, c.y + (1 - c.y) * k, c.z + (1 - c.z) * k, c.w});
    };
    return {c, ImGui::ColorConvertFloat4ToU32(c), scaled(0.62f), scaled(0.42f), toWhite(0.6f)};
}

// Point lists kept with their capacity between frames, so a steady overlay draws its sprites
// without touching the heap. Each slot serves one role at a time: kShape for the outline a sprite
// builds, kCurve for an ellipse or arc drawn straight away, kMapped for a shape mapped into the box.
enum Slot { kShape, kCurve, kMapped, kSlots };
// Each call empties the slot, so a reference obtained earlier for the same slot loses its points.
// A painter may hold kShape across fillEllipse and fillShape, since those take kCurve and kMapped.
std::vector<ImVec2>& scratch(Slot slot) {
    thread_local std::array<std::vector<ImVec2>, kSlots> lists;
    std::vector<ImVec2>& list = lists[slot];
    list.clear();
    return list;
}

// More segments for larger curves, within limits that keep small ones round and large ones cheap:
// a radius of 10 pixels gives 12, 51 gives 35 and 200 gives 96.
int segmentsFor(float radiusPixels) {
    return std::clamp(static_cast<int>(radiusPixels * 0.7f), 12, 96);
}

// Appends the points of an ellipse in box units to `out`, clockwise on screen from `start` (radians,
// 0 = right) over `sweep`.
void appendArc(std::vector<ImVec2>& out, const Box& b, ImVec2 centre, ImVec2 radius, float start, float sweep,
               int segments, bool includeEnd) {
    // A full turn leaves the end out, because it would repeat the first point. An open arc needs
    // it: 12 segments then give 13 points.
    const int count = includeEnd ? segments + 1 : segments;
    // Counts the points already in the list, since lock appends its arc after the first leg.
    out.reserve(out.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float a = start + sweep * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back(b.at(centre.x + radius.x * std::cos(a), centre.y + radius.y * std::sin(a)));
    }
}

// The result lives in the kCurve slot and must be used before the next request for that slot. The
// longer radius in pixels decides how finely the curve is cut.
const std::vector<ImVec2>& ellipse(const Box& b, ImVec2 centre, ImVec2 radius) {
    const float pixels = std::max(radius.x * b.size.x, radius.y * b.size.y);
    std::vector<ImVec2>& out = scratch(kCurve);
    appendArc(out, b, centre, radius, 0, 2 * kPi, segmentsFor(pixels), false);
    return out;
}

void fillEllipse(ImDrawList& l, const Box& b, ImVec2 centre, ImVec2 radius, ImU32 colour) {
    const auto& points = ellipse(b, centre, radius);
    l.AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), colour);
}

// The closing flag joins the last point to the first, as ellipse leaves the gap open. The line is
// centred on the radius, so half its thickness lies outside.
void strokeEllipse(ImDrawList& l, const Box& b, ImVec2 centre, ImVec2 radius, ImU32 colour, float thickness) {
    const auto& points = ellipse(b, centre, radius);
    l.AddPolyline(points.data(), static_cast<int>(points.size()), colour, ImDrawFlags_Closed, thickness);
}

// The points may be a view of the kShape list, as feather passes them, because the mapped copy
// goes to a slot of its own.
void fillShape(ImDrawList& l, const Box& b, std::span<const ImVec2> uv, ImU32 colour) {
    std::vector<ImVec2>& points = scratch(kMapped);
    points.reserve(uv.size());
    for (ImVec2 p : uv)
        points.push_back(b.at(p));
    fillPolygon(l, points, colour);
}

// Five points, the top one straight up, `inner` the inner radius over the outer.
std::array<ImVec2, 10> starShape(ImVec2 centre, float outer, float inner) {
    std::array<ImVec2, 10> out;
    // Corners alternate between the outer and inner radius every 36 degrees. The first angle is
    // -90 degrees, which points up because y grows downwards on screen.
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : outer * inner;
        const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        out[static_cast<std::size_t>(i)] = {centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
    }
    return out;
}

// ---- the sprites

void rounded(ImDrawList& l, const Box& b, const Shades& s) {
    // The corner radius stops growing at 24 pixels: a shorter side of 40 gives 12, while 100 would
    // give 30 and is cut to 24.
    l.AddRectFilled(b.at(0, 0), b.at(1, 1), s.base, std::min(b.unit() * 0.3f, 24.f));
}

void circle(ImDrawList& l, const Box& b, const Shades& s) {
    fillEllipse(l, b, {0.5f, 0.5f}, {0.5f, 0.5f}, s.base);
}

void lock(ImDrawList& l, const Box& b, const Shades& s) {
    // The shackle: straight legs into the body joined by a half ellipse.
    std::vector<ImVec2>& shackle = scratch(kShape);
    // The legs end at 0.52, below the body's top edge at 0.46, so the body painted afterwards
    // covers their ends.
    shackle.push_back(b.at(0.29f, 0.52f));
    // Half a turn from the left: the arc starts at (0.29, 0.40), passes the top at (0.5, 0.13) and
    // ends at (0.71, 0.40), directly above the two legs.
    appendArc(shackle, b, {0.5f, 0.40f}, {0.21f, 0.27f}, kPi, kPi, segmentsFor(b.unit() * 0.25f), true);
    shackle.push_back(b.at(0.71f, 0.52f));
    l.AddPolyline(shackle.data(), static_cast<int>(shackle.size()), s.base, ImDrawFlags_None,
                  b.unit() * 0.1f);
    l.AddRectFilled(b.at(0.14f, 0.46f), b.at(0.86f, 0.96f), s.base, b.unit() * 0.09f);
    // The keyhole.
    l.AddCircleFilled(b.at(0.5f, 0.65f), b.unit() * 0.075f, s.darker);
    // The offsets are in pixels from the shorter side, like the round hole's radius, so both parts
    // keep their proportions. The slot starts at the circle's centre, which leaves no gap between
    // them.
    const ImVec2 slot[] = {b.at(0.5f, 0.65f) + ImVec2(-b.unit() * 0.035f, 0),
                           b.at(0.5f, 0.65f) + ImVec2(b.unit() * 0.035f, 0),
                           b.at(0.5f, 0.65f) + ImVec2(b.unit() * 0.055f, b.unit() * 0.19f),
                           b.at(0.5f, 0.65f) + ImVec2(-b.unit() * 0.055f, b.unit() * 0.19f)};
    l.AddConvexPolyFilled(slot, 4, s.darker);
}

// A shaft from 0.37 to 0.63 in height, with the head starting at x = 0.5. The two corners where
// they meet are concave, so this needs fillShape and not ImGui's convex fill.
const std::array<ImVec2, 7> kArrowRight = {{{0.08f, 0.37f},
                                            {0.50f, 0.37f},
                                            {0.50f, 0.12f},
                                            {0.94f, 0.50f},
                                            {0.50f, 0.88f},
                                            {0.50f, 0.63f},
                                            {0.08f, 0.63f}}};

void arrowRight(ImDrawList& l, const Box& b, const Shades& s) {
    fillShape(l, b, kArrowRight, s.base);
}

void arrowLeft(ImDrawList& l, const Box& b, const Shades& s) {
    std::array<ImVec2, 7> mirrored;
    // Mirroring reverses the direction in which the corners run; fillPolygon accepts either
    // direction.
    std::transform(kArrowRight.begin(), kArrowRight.end(), mirrored.begin(),
                   [](ImVec2 p) { return ImVec2(1 - p.x, p.y); });
    fillShape(l, b, mirrored, s.base);
}

void star(ImDrawList& l, const Box& b, const Shades& s) {
    // Top point to the bottom points spans 1.81 outer radii: centred, it sits a little low.
    fillShape(l, b, starShape({0.5f, 0.548f}, 0.5f, 0.45f), s.base);
}

void coin(ImDrawList& l, const Box& b, const Shades& s) {
    fillEllipse(l, b, {0.5f, 0.5f}, {0.5f, 0.5f}, s.base);
    // The floor of one pixel keeps the ring visible on small coins: at 16 pixels the scaled width
    // would be 0.72.
    strokeEllipse(l, b, {0.5f, 0.5f}, {0.39f, 0.39f}, s.dark, std::max(1.f, b.unit() * 0.045f));
    // Taking kCurve here is possible because strokeEllipse has already handed its points to the
    // draw list.
    std::vector<ImVec2>& shine = scratch(kCurve);
    // Runs from 189 to 252 degrees, which on screen is the upper left of the rim, between the dark
    // ring and the edge.
    appendArc(shine, b, {0.5f, 0.5f}, {0.44f, 0.44f}, kPi * 1.05f, kPi * 0.35f, 12, true);
    l.AddPolyline(shine.data(), static_cast<int>(shine.size()), s.light, ImDrawFlags_None,
                  std::max(1.f, b.unit() * 0.035f));
    fillShape(l, b, starShape({0.5f, 0.52f}, 0.2f, 0.45f), s.dark);
}

void pause(ImDrawList& l, const Box& b, const Shades& s) {
    const float r = b.unit() * 0.07f;
    l.AddRectFilled(b.at(0.18f, 0.1f), b.at(0.41f, 0.9f), s.base, r);
    l.AddRectFilled(b.at(0.59f, 0.1f), b.at(0.82f, 0.9f), s.base, r);
}

void gear(ImDrawList& l, const Box& b, const Shades& s) {
    // A band between the hole and the toothed rim, sampled at the same angles on both edges.
    constexpr std::size_t kTeeth = 8;
    constexpr float kTip = 0.5f, kRoot = 0.37f, kHole = 0.16f;
    const float pitch = 2 * kPi / kTeeth;
    std::array<std::pair<float, float>, kTeeth * 5> rim;  // angle, radius
    for (std::size_t i = 0; i < kTeeth; ++i) {
        const float a = static_cast<float>(i) * pitch - kPi / 2;
        // Five samples per tooth: up from the root, across the tip, down to the root, then the
        // middle of the valley. The next tooth starts 0.7 of a pitch after this one's centre, so
        // the angles keep rising round the whole rim.
        const std::pair<float, float> tooth[] = {{a - pitch * 0.3f, kRoot},
                                                 {a - pitch * 0.17f, kTip},
                                                 {a + pitch * 0.17f, kTip},
                                                 {a + pitch * 0.3f, kRoot},
                                                 {a + pitch * 0.5f, kRoot}};
        std::copy(std::begin(tooth), std::end(tooth), rim.begin() + static_cast<std::ptrdiff_t>(i * 5));
    }
    // Both edges are alive at once and so need different slots. Nothing before the last use of
    // inner may draw an ellipse, which would clear kCurve.
    std::vector<ImVec2>& outer = scratch(kShape);
    std::vector<ImVec2>& inner = scratch(kCurve);
    outer.reserve(rim.size());
    inner.reserve(rim.size());
    for (auto [a, r] : rim) {
        outer.push_back(b.at(0.5f + r * std::cos(a), 0.5f + r * std::sin(a)));
        inner.push_back(b.at(0.5f + kHole * std::cos(a), 0.5f + kHole * std::sin(a)));
    }
    const ImDrawListFlags flags = l.Flags;
    // With smoothing on, each triangle would get its own faded fringe and the seams between
    // neighbours would show. The two outlines drawn at the end smooth the edges instead.
    l.Flags &= ~ImDrawListFlags_AntiAliasedFill;
    // Each pair of neighbouring angles spans a four-sided piece of the band, cut into two
    // triangles; the last pair wraps round to the first sample. The hole is left unpainted, so
    // what lies behind shows through it.
    for (std::size_t i = 0; i < rim.size(); ++i) {
        const std::size_t j = (i + 1) % rim.size();
        l.AddTriangleFilled(inner[i], outer[i], outer[j], s.base);
        l.AddTriangleFilled(inner[i], outer[j], inner[j], s.base);
    }
    // The draw list belongs to the caller, so its flags go back to what they were.
    l.Flags = flags;
    l.AddPolyline(outer.data(), static_cast<int>(outer.size()), s.base, ImDrawFlags_Closed, 1.f);
    l.AddPolyline(inner.data(), static_cast<int>(inner.size()), s.base, ImDrawFlags_Closed, 1.f);
}

void feather(ImDrawList& l, const Box& b, const Shades& s) {
    // Along the quill from the bottom-left end to the top-right tip; the vane is a leaf with two
    // splits on its lower edge.
    const ImVec2 base{0.12f, 0.88f}, tip{0.88f, 0.12f};
    // The arithmetic on ImVec2 comes from the macro defined before the ImGui headers are included.
    const ImVec2 along = tip - base;
    const ImVec2 side{0.7071f, 0.7071f};  // across the quill, towards the lower right
    // t runs from 0 at the quill's lower end to 1 at the tip. A negative width lies on the
    // upper-left side of the quill.
    const auto point = [&](float t, float width) { return base + along * t + side * width; };
    // Half the vane's width: zero at t = 0.2 and at the tip, widest (0.17) near t = 0.52, because
    // the power shifts the bulge towards the base. t must not fall below 0.2, where pow would get
    // a negative base and give NaN.
    const auto width = [](float t) { return 0.17f * std::sin(kPi * std::pow((t - 0.2f) / 0.8f, 0.75f)); };
    std::vector<ImVec2>& vane = scratch(kShape);
    for (int i = 0; i <= 12; ++i) {  // upper edge, base to tip
        const float t = 0.2f + 0.8f * static_cast<float>(i) / 12;
        vane.push_back(point(t, -width(t) * 0.9f));
    }
    // Starts at 11 and stops at 1 because the edges meet at both ends, and those points are
    // already in the list.
    for (int i = 11; i >= 1; --i) {  // lower edge, back from the tip to the base, split twice
        const float t = 0.2f + 0.8f * static_cast<float>(i) / 12;
        vane.push_back(point(t, width(t)));
        // Steps back along the quill and in towards it, past the next regular point, to cut a
        // split. At i = 8, t goes from 0.733 back to 0.643, while the following point lies at
        // 0.667 on the edge again.
        if (i == 8 || i == 5)
            vane.push_back(point(t - 0.09f, width(t) * 0.3f));
    }
    fillShape(l, b, vane, s.base);
    const ImVec2 quill[] = {b.at(base - along * 0.02f), b.at(base + along * 0.9f)};
    l.AddPolyline(quill, 2, s.dark, ImDrawFlags_None, std::max(1.f, b.unit() * 0.03f));
}

// The right half of the spread-wing silhouette from the top of the head, clockwise, to the tail's
// middle: leading edge, four fingered primaries, scalloped secondaries, body, fanned tail. The left
// half is its mirror; only the right side has the hooked beak.
const std::array<ImVec2, 27> kEagleRight = {{
    {0.500f, 0.110f}, {0.540f, 0.122f}, {0.562f, 0.155f}, {0.552f, 0.232f}, {0.548f, 0.268f},
    {0.590f, 0.300f}, {0.680f, 0.250f}, {0.780f, 0.205f}, {0.900f, 0.170f}, {0.985f, 0.200f},
    {0.905f, 0.255f}, {0.975f, 0.300f}, {0.890f, 0.330f}, {0.945f, 0.390f}, {0.860f, 0.400f},
    {0.890f, 0.470f}, {0.800f, 0.455f}, {0.790f, 0.520f}, {0.720f, 0.490f}, {0.690f, 0.545f},
    {0.625f, 0.510f}, {0.590f, 0.580f}, {0.575f, 0.690f}, {0.640f, 0.860f}, {0.585f, 0.880f},
    {0.545f, 0.860f}, {0.500f, 0.890f},
}};
// Fits between the third and fourth points of kEagleRight, and eagle splices it in there; changing
// the head's points means checking that position too.
const std::array<ImVec2, 4> kEagleBeak = {
    {{0.600f, 0.172f}, {0.620f, 0.198f}, {0.598f, 0.193f}, {0.560f, 0.205f}}};

void eagle(ImDrawList& l, const Box& b, const Shades& s) {
    std::vector<ImVec2>& outline = scratch(kShape);
    outline.assign(kEagleRight.begin(), kEagleRight.begin() + 3);
    outline.insert(outline.end(), kEagleBeak.begin(), kEagleBeak.end());
    outline.insert(outline.end(), kEagleRight.begin() + 3, kEagleRight.end());
    // Walks the right half backwards, mirrored, from the tail up to the head. The first and last
    // points lie on the centre line and would mirror onto themselves, so both are skipped.
    for (auto it = kEagleRight.rbegin() + 1; it + 1 != kEagleRight.rend(); ++it)
        outline.push_back({1 - it->x, it->y});
    fillShape(l, b, outline, s.base);
}

// A fish swimming right: an oval body, a notched tail fan and a dark eye.
void fish(ImDrawList& l, const Box& b, const Shades& s) {
    constexpr float kTailJoint = 0.88f * kPi;  // where the body meets the tail, round from the nose
    // The angle runs from the nose at 0. A negative half height gives the back and a positive one
    // the belly, so the two can differ in depth.
    const auto body = [](float a, float halfHeight) {
        return ImVec2{0.58f + 0.34f * std::cos(a), 0.5f + halfHeight * std::sin(a)};
    };
    std::vector<ImVec2>& outline = scratch(kShape);
    for (int i = 0; i <= 14; ++i)  // the back, nose to tail
        outline.push_back(body(kTailJoint * static_cast<float>(i) / 14, -0.24f));
    // The middle point is the notch, set further right than the fan's two tips.
    const ImVec2 tail[] = {{0.05f, 0.18f}, {0.14f, 0.5f}, {0.05f, 0.82f}};
    outline.insert(outline.end(), std::begin(tail), std::end(tail));
    // Stops at 1 because the nose, at angle 0, was already added with the back.
    for (int i = 14; i >= 1; --i)  // the belly, tail to nose
        outline.push_back(body(kTailJoint * static_cast<float>(i) / 14, 0.22f));
    fillShape(l, b, outline, s.base);
    fillEllipse(l, b, {0.8f, 0.45f}, {0.045f, 0.045f}, s.darker);
}

void joystickBase(ImDrawList& l, const Box& b, const Shades& s) {
    const float ring = 0.07f;
    // The radius gives up half the ring's width, so in a square box the stroke's outer edge lands
    // on the box: 0.465 + 0.035 = 0.5.
    fillEllipse(l, b, {0.5f, 0.5f}, {0.5f - ring / 2, 0.5f - ring / 2}, s.faded(0.25f));
    strokeEllipse(l, b, {0.5f, 0.5f}, {0.5f - ring / 2, 0.5f - ring / 2}, s.base, b.unit() * ring);
    // Direction marks just inside the ring.
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * kPi / 2;
        const auto at = [&](float r, float da) {
            return b.at(0.5f + r * std::cos(a + da), 0.5f + r * std::sin(a + da));
        };
        // The tips reach 0.40, just short of the ring's inner edge at 0.43.
        l.AddTriangleFilled(at(0.40f, 0), at(0.33f, 0.12f), at(0.33f, -0.12f), s.faded(0.6f));
    }
}

void joystickKnob(ImDrawList& l, const Box& b, const Shades& s) {
    fillEllipse(l, b, {0.5f, 0.5f}, {0.5f, 0.5f}, s.base);
    strokeEllipse(l, b, {0.5f, 0.5f}, {0.47f, 0.47f}, s.dark, std::max(1.f, b.unit() * 0.05f));
    fillEllipse(l, b, {0.45f, 0.42f}, {0.22f, 0.2f}, s.lightFaded(0.5f));  // a soft highlight
}

void banner(ImDrawList& l, const Box& b, const Shades& s) {
    // Two notched tails behind the band, each folded under it.
    const ImVec2 leftTail[] = {{0.0f, 0.34f}, {0.21f, 0.34f}, {0.21f, 0.86f}, {0.0f, 0.86f}, {0.08f, 0.60f}};
    ImVec2 rightTail[5];
    // The right tail is the left one reflected about the middle of the box, so a change to
    // leftTail carries over to both.
    std::transform(std::begin(leftTail), std::end(leftTail), std::begin(rightTail),
                   [](ImVec2 p) { return ImVec2(1 - p.x, p.y); });
    // The tails go first so that the band covers the strip where they overlap it, from x = 0.12 to
    // 0.21 on the left.
    fillShape(l, b, leftTail, s.dark);
    fillShape(l, b, rightTail, s.dark);
    l.AddTriangleFilled(b.at(0.12f, 0.72f), b.at(0.21f, 0.72f), b.at(0.21f, 0.86f), s.darker);
    // The last two corners are swapped against the left fold, so the mirrored triangle still runs
    // clockwise on screen, the direction ImGui's smoothed fill expects.
    l.AddTriangleFilled(b.at(0.88f, 0.72f), b.at(0.79f, 0.86f), b.at(0.79f, 0.72f), s.darker);
    l.AddRectFilled(b.at(0.12f, 0.14f), b.at(0.88f, 0.72f), s.base);
    l.AddLine(b.at(0.15f, 0.22f), b.at(0.85f, 0.22f), s.light, std::max(1.f, b.size.y * 0.03f));
    l.AddLine(b.at(0.15f, 0.64f), b.at(0.85f, 0.64f), s.dark, std::max(1.f, b.size.y * 0.03f));
}

void adIcon(ImDrawList& l, const Box& b, const Shades& s) {
    l.AddRectFilled(b.at(0, 0), b.at(1, 1), s.base, b.unit() * 0.22f);
    l.AddTriangleFilled(b.at(0.38f, 0.28f), b.at(0.74f, 0.5f), b.at(0.38f, 0.72f), s.light);
}

void adChoices(ImDrawList& l, const Box& b, const Shades& s) {
    const ImVec2 triangle[] = {b.at(0.14f, 0.08f), b.at(0.92f, 0.5f), b.at(0.14f, 0.92f)};
    l.AddPolyline(triangle, 3, s.base, ImDrawFlags_Closed, std::max(1.f, b.unit() * 0.09f));
    // Centred above the stem drawn next, whose middle is also at x = 0.36.
    l.AddCircleFilled(b.at(0.36f, 0.33f), std::max(0.8f, b.unit() * 0.065f), s.base);
    l.AddRectFilled(b.at(0.31f, 0.45f), b.at(0.41f, 0.72f), s.base);
}

using SpriteFn = void (*)(ImDrawList&, const Box&, const Shades&);
struct Sprite {
    std::string_view name;
    SpriteFn paint;
};
// A new sprite needs a painter and a row here. Names must be unique, as the lookup stops at the
// first match.
constexpr Sprite kSprites[] = {
    {"rounded", rounded},
    {"circle", circle},
    {"lock", lock},
    {"arrow-left", arrowLeft},
    {"arrow-right", arrowRight},
    {"star", star},
    {"coin", coin},
    {"pause", pause},
    {"gear", gear},
    {"feather", feather},
    {"eagle", eagle},
    {"fish", fish},
    {"joystick-base", joystickBase},
    {"joystick-knob", joystickKnob},
    {"banner", banner},
    {"ad-icon", adIcon},
    {"ad-choices", adChoices},
};

const Sprite* findSprite(std::string_view name) {
    for (const Sprite& s : kSprites) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

// Twice the signed area of the triangle o, a, b: positive when a to b turns clockwise on screen,
// zero when the three lie on a line. For (0, 0), (1, 0), (0, 1) it is 1.
float cross(ImVec2 o, ImVec2 a, ImVec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The corners must run in the direction that cross counts as positive. Points on an edge or corner
// count as inside.
bool insideTriangle(ImVec2 p, ImVec2 a, ImVec2 b, ImVec2 c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

}  // namespace

bool isBuiltinSprite(std::string_view name) {
    return findSprite(name) != nullptr;
}

// False means that the name is unknown. A known name returns true even when there is nothing to
// draw, so a caller can tell the two apart.
bool paintSprite(ImDrawList& list, std::string_view name, ImVec2 min, ImVec2 max, ImVec4 colour) {
    const Sprite* sprite = findSprite(name);
    if (!sprite)
        return false;
    // Past this check the box has a positive width and height, which the painters rely on.
    if (max.x <= min.x || max.y <= min.y || colour.w <= 0)
        return true;
    sprite->paint(list, Box{min, max - min}, shadesOf(colour));
    return true;
}

// Fills an outline in pixels that may be concave and may run either way round, but should not
// cross itself. Fewer than three points draw nothing.
void fillPolygon(ImDrawList& list, std::span<const ImVec2> points, ImU32 colour) {
    const int n = static_cast<int>(points.size());
    if (n < 3)
        return;
    // Ear clipping on a counter-clockwise copy (in the maths sense of the cross product).
    float area = 0;
    // The sum of the signed triangles from the origin is twice the outline's area, and its sign
    // tells the direction: the unit square taken clockwise on screen gives 2.
    for (int i = 0; i < n; ++i)
        area += cross({0, 0}, points[i], points[(i + 1) % n]);
    thread_local std::vector<int> ring;  // kept with its capacity: see scratch()
    ring.resize(static_cast<std::size_t>(n));
    // Holds indices into points, in reverse if the area is negative, so the tests below can assume
    // one direction and the caller's points stay untouched.
    for (int i = 0; i < n; ++i)
        ring[i] = area >= 0 ? i : n - 1 - i;

    const ImDrawListFlags flags = list.Flags;
    list.Flags &= ~ImDrawListFlags_AntiAliasedFill;  // the outline below gives the edge its smoothing
    // Bounds the search: an outline that crosses itself can run out of ears, and the loop would
    // then go on for ever. Whatever is left at that stage stays unfilled.
    int guard = 0;
    for (std::size_t i = 0; ring.size() > 3 && guard < n * n; ++guard) {
        const std::size_t m = ring.size();
        const ImVec2 a = points[ring[(i + m - 1) % m]], b = points[ring[i % m]],
                     c = points[ring[(i + 1) % m]];
        // A corner can be cut off only if it bulges outwards; concave and straight ones fail this
        // test.
        bool ear = cross(a, b, c) > 0;
        for (std::size_t k = 0; ear && k < m; ++k) {
            const ImVec2 p = points[ring[k]];
            // The triangle's own corners are left out by their place in the ring, since
            // insideTriangle would count them as inside. Another point at the same position is not
            // left out and blocks the ear, so outlines should not repeat points.
            const bool corner = k == (i + m - 1) % m || k == i % m || k == (i + 1) % m;
            ear = corner || !insideTriangle(p, a, b, c);
        }
        if (ear) {
            list.AddTriangleFilled(a, b, c, colour);
            // i stays where it is, so the corner that moves into this place is tried next; the
            // check below wraps it if the last one was removed.
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % m));
        } else {
            ++i;
        }
        if (i >= ring.size())
            i = 0;
    }
    // The last three corners form the final triangle, and a three-point outline comes straight
    // here. The seven-point arrow gives four ears and this one.
    if (ring.size() == 3)
        list.AddTriangleFilled(points[ring[0]], points[ring[1]], points[ring[2]], colour);
    list.Flags = flags;
    // Drawn along the caller's own points, so the smoothing follows the true edge and not the cuts
    // between triangles.
    list.AddPolyline(points.data(), n, colour, ImDrawFlags_Closed, 1.f);
}

}  // namespace eyrie
