#include "engine/render/still_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/math/camera.h"

namespace eyrie {

namespace {

PixelBox around(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

void StillCache::forget() {
    kept_ = Kept::Nothing;
    layer_.clear();
    lastMoving_.reset();
}

const StillCache::Plan& StillCache::next(const RenderFrame& frame, int width, int height,
                                         std::uint32_t target, bool layers, bool whole) {
    const bool sameScene = haveLast_ && width == width_ && height == height_ && target == target_ &&
                           sameSurroundings(frame, lastSurroundings_);
    const bool nothingChanged = sameScene && sameAsLast(frame);
    keepRoom(frame);
    noteDraws(frame, sameScene);
    plan_.step = Step::Draw;
    plan_.whole = false;
    plan_.depthToRestore.reset();
    if (whole && nothingChanged) {
        // The first repeat is drawn and kept, later ones show it again.
        plan_.whole = true;
        plan_.step = kept_ == Kept::Whole ? Step::Reuse : Step::DrawAndKeep;
        if (plan_.step == Step::DrawAndKeep) {
            forget();
            kept_ = Kept::Whole;
        }
    } else if (layers && sameScene && kept_ == Kept::Layer && split(frame) == layer_.size()) {
        // Every kept draw is still there as it was kept.
        plan_.step = Step::Reuse;
        plan_.depthToRestore = lastMoving_;
    } else {
        forget();
        if (layers && sameScene && planKeep(frame)) {
            plan_.step = Step::DrawAndKeep;
            kept_ = Kept::Layer;
            split(frame);
        }
    }
    if (plan_.step == Step::Draw || plan_.whole) {
        plan_.still.clear();
        pointTo(frame.opaque, plan_.moving);
    }
    lastMoving_ = plan_.step == Step::Draw || plan_.whole ? std::nullopt : movingBounds(frame, width, height);
    remember(frame);
    width_ = width;
    height_ = height;
    target_ = target;
    return plan_;
}

namespace {

bool sameIds(const std::vector<MeshDraw>& draws, const auto& ids) {
    return std::equal(draws.begin(), draws.end(), ids.begin(), ids.end(),
                      [](const MeshDraw& d, const auto& id) {
                          return d.sequence != 0 && d.sequence == id.sequence && d.version == id.version;
                      });
}

bool bySequence(const auto& a, const auto& b) {
    return a.sequence < b.sequence;
}

}  // namespace

// Whether the frame shows exactly what the last one did: the same draws with the same looks, in the
// same order, at the same game time, with the same particles and trails (its view, sky and sun are
// compared by the caller).
bool StillCache::sameAsLast(const RenderFrame& frame) const {
    // The level of detail rules count too: the far sea's shading changes with them, not its draw.
    return std::bit_cast<std::uint64_t>(frame.time) == std::bit_cast<std::uint64_t>(lastTime_) &&
           frame.detail == lastSurroundings_.detail && sameIds(frame.opaque, lastOpaque_) &&
           sameIds(frame.transparent, lastTransparent_) && sameParticles(frame.particles, lastParticles_) &&
           sameTrailsAsLast(frame.trails);
}

bool StillCache::sameTrailsAsLast(const std::vector<TrailStrip>& trails) const {
    if (trails.size() != lastTrailLengths_.size())
        return false;
    // Value by value, as the frames are: a value that is not a number never matches, so it is drawn.
    auto same = [](const auto& x, const auto& y) { return x == y; };
    std::size_t at = 0;
    for (std::size_t t = 0; t < trails.size(); ++t) {
        const TrailStrip& strip = trails[t];
        const std::size_t n = strip.points.size();
        if (n != lastTrailLengths_[t] || strip.widths.size() != n || strip.colours.size() != n)
            return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!same(strip.points[i], lastTrailPoints_[at + i]) ||
                !same(strip.widths[i], lastTrailWidths_[at + i]) ||
                !same(strip.colours[i], lastTrailColours_[at + i]))
                return false;
        }
        at += n;
    }
    return true;
}

// Every kept list gets as much room as the frame's matching list has. A gathered frame keeps its
// memory from frame to frame and its lists only grow, so these grow in the same frames, each by the
// frame's own steps, rather than each time a layer, a split or a copy is one longer than before: in a
// steady flight nothing here allocates.
void StillCache::keepRoom(const RenderFrame& frame) {
    const std::size_t draws = frame.opaque.capacity();
    current_.reserve(draws);
    last_.reserve(draws);
    layer_.reserve(draws);
    lastOpaque_.reserve(draws);
    plan_.still.reserve(draws);
    plan_.moving.reserve(draws);
    lastTransparent_.reserve(frame.transparent.capacity());
    lastParticles_.reserve(frame.particles.capacity());
    lastTrailLengths_.reserve(frame.trails.capacity());
    std::size_t points = 0;
    for (const TrailStrip& strip : frame.trails)
        points += strip.points.capacity();
    lastTrailPoints_.reserve(points);
    lastTrailWidths_.reserve(points);
    lastTrailColours_.reserve(points);
}

// This frame's opaque draws, each with the number of frames running it has looked so from here.
void StillCache::noteDraws(const RenderFrame& frame, bool sameScene) {
    current_.clear();
    for (const MeshDraw& draw : frame.opaque) {
        DrawId id{draw.sequence, draw.version, 1};
        if (sameScene && draw.sequence != 0) {
            const auto before = std::lower_bound(last_.begin(), last_.end(), id, bySequence<DrawId, DrawId>);
            if (before != last_.end() && before->sequence == id.sequence && before->version == id.version)
                id.frames = before->frames + 1;
        }
        current_.push_back(id);
    }
}

void StillCache::remember(const RenderFrame& frame) {
    last_ = current_;  // copied into kept memory
    std::sort(last_.begin(), last_.end(), bySequence<DrawId, DrawId>);
    haveLast_ = true;
    lastSurroundings_.camera = frame.camera;
    lastSurroundings_.view = frame.view;
    lastSurroundings_.clearColour = frame.clearColour;
    lastSurroundings_.sky = frame.sky;
    lastSurroundings_.sun = frame.sun;
    lastSurroundings_.detail = frame.detail;
    lastTime_ = frame.time;
    lastOpaque_.clear();
    for (const MeshDraw& draw : frame.opaque)
        lastOpaque_.push_back({draw.sequence, draw.version, 1});
    lastTransparent_.clear();
    for (const MeshDraw& draw : frame.transparent)
        lastTransparent_.push_back({draw.sequence, draw.version, 1});
    lastParticles_ = frame.particles;
    lastTrailLengths_.clear();
    lastTrailPoints_.clear();
    lastTrailWidths_.clear();
    lastTrailColours_.clear();
    for (const TrailStrip& strip : frame.trails) {
        // A strip whose lists differ in length is never the same as another (see sameTrailsAsLast).
        const std::size_t n = std::min({strip.points.size(), strip.widths.size(), strip.colours.size()});
        lastTrailLengths_.push_back(strip.points.size() == n && strip.widths.size() == n ? n
                                                                                         : ~std::size_t(0));
        lastTrailPoints_.insert(lastTrailPoints_.end(), strip.points.begin(),
                                strip.points.begin() + std::ptrdiff_t(n));
        lastTrailWidths_.insert(lastTrailWidths_.end(), strip.widths.begin(),
                                strip.widths.begin() + std::ptrdiff_t(n));
        lastTrailColours_.insert(lastTrailColours_.end(), strip.colours.begin(),
                                 strip.colours.begin() + std::ptrdiff_t(n));
    }
}

// The draws that have looked the same for a while become the layer, if they are worth keeping. Water
// moves with the game's time, so it never stands still.
bool StillCache::planKeep(const RenderFrame& frame) {
    std::size_t triangles = 0;
    layer_.clear();
    for (std::size_t i = 0; i < frame.opaque.size(); ++i) {
        const MeshDraw& draw = frame.opaque[i];
        if (draw.sequence == 0 || current_[i].frames < kStillFrames || draw.shading == Shading::Water)
            continue;
        triangles += draw.mesh->triangleCount();
        layer_.push_back(current_[i]);
    }
    if (triangles < kMinStillTriangles) {
        layer_.clear();
        return false;
    }
    std::sort(layer_.begin(), layer_.end(), bySequence<DrawId, DrawId>);
    return true;
}

bool StillCache::inLayer(const MeshDraw& draw) const {
    const DrawId id{draw.sequence, draw.version, 1};
    const auto at = std::lower_bound(layer_.begin(), layer_.end(), id, bySequence<DrawId, DrawId>);
    return draw.sequence != 0 && at != layer_.end() && at->sequence == draw.sequence &&
           at->version == draw.version;
}

// Sorts the frame's draws, in its order, into those the layer holds as they are and the moving rest;
// returns how many the layer holds. A renderer draws once a frame, so this is the number of kept
// draws shown again.
std::size_t StillCache::split(const RenderFrame& frame) {
    plan_.still.clear();
    plan_.moving.clear();
    for (const MeshDraw& draw : frame.opaque)
        (inLayer(draw) ? plan_.still : plan_.moving).push_back(&draw);
    return plan_.still.size();
}

// Where this frame's moving meshes draw, and so write depth: one box around them all.
std::optional<PixelBox> StillCache::movingBounds(const RenderFrame& frame, int width, int height) const {
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const Mat4 viewProjection = projectionMatrix(frame.view, aspect) * viewMatrix(frame.view);
    std::optional<PixelBox> bounds;
    for (const MeshDraw* draw : plan_.moving) {
        if (auto rect =
                screenRect(viewProjection, frame.view.nearPlane, draw->centre, draw->radius, width, height))
            bounds = bounds ? around(*bounds, *rect) : *rect;
    }
    return bounds;
}

std::optional<PixelBox> StillCache::screenRect(const Mat4& viewProjection, float nearPlane,
                                               const Vec3& centre, float radius, int width, int height) {
    const PixelBox screen{0, 0, width, height};
    Vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    int behind = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 offset((corner & 1) ? radius : -radius, (corner & 2) ? radius : -radius,
                          (corner & 4) ? radius : -radius);
        const Vec4 clip = viewProjection * Vec4(centre + offset, 1.f);
        if (clip.w < nearPlane) {
            ++behind;
            continue;
        }
        if (!(clip.w >= nearPlane))
            return screen;  // no number: nothing can be said of it
        const Vec2 pixel((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width),
                         (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height));
        low = glm::min(low, pixel);
        high = glm::max(high, pixel);
    }
    if (behind == 8)
        return std::nullopt;  // wholly behind the near plane
    if (behind > 0)
        return screen;  // reaches the camera: the perspective divide cannot bound it
    // The box around the sphere is convex and wholly in front of the camera, so its corners' picture
    // bounds the sphere's; one pixel more on each side covers rounding.
    const Vec2 size(static_cast<float>(width), static_cast<float>(height));
    low = glm::clamp(glm::floor(low) - 1.f, Vec2(0), size);
    high = glm::clamp(glm::ceil(high) + 1.f, Vec2(0), size);
    const PixelBox rect{static_cast<int>(low.x), static_cast<int>(low.y), static_cast<int>(high.x),
                        static_cast<int>(high.y)};
    if (rect.x0 >= rect.x1 || rect.y0 >= rect.y1)
        return std::nullopt;
    return rect;
}

}  // namespace eyrie
