#include "engine/render/still_layer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/math/camera.h"

namespace eyrie {

namespace {

// Water moves with the game's time, so it never stands still.
bool mayStandStill(const MeshDraw& draw) {
    return draw.shading != Shading::Water;
}

RenderFrame surroundingsOf(const RenderFrame& frame) {
    RenderFrame s;
    s.camera = frame.camera;
    s.view = frame.view;
    s.clearColour = frame.clearColour;
    s.sky = frame.sky;
    s.sun = frame.sun;
    return s;
}

PixelBox around(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

bool StillLayer::Look::shows(const MeshDraw& now) const {
    return !ambiguous && !mesh.expired() && sameLook(draw, now);
}

std::size_t StillLayer::KeyHash::operator()(const Key& k) const {
    const std::size_t a = std::hash<const void*>{}(k.entity), b = std::hash<const void*>{}(k.mesh);
    return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
}

const StillLayer::Plan& StillLayer::next(const RenderFrame& frame, int width, int height, std::uint32_t target) {
    const bool sameScene = haveLast_ && width == width_ && height == height_ && target == target_ &&
                           sameSurroundings(frame, lastSurroundings_);
    gather(frame, sameScene);
    plan_.step = Step::Draw;
    plan_.depthToRestore.reset();
    if (sameScene && !kept_.empty() && split(frame) == kept_.size()) {
        // Every kept draw is still there as it was kept.
        plan_.step = Step::Reuse;
        plan_.depthToRestore = lastMoving_;
    } else {
        kept_.clear();
        if (sameScene && planKeep()) {
            plan_.step = Step::Keep;
            split(frame);
        }
    }
    if (plan_.step == Step::Draw) {
        plan_.still.clear();
        pointTo(frame.opaque, plan_.moving);
    }
    lastMoving_ = plan_.step == Step::Draw ? std::nullopt : movingBounds(frame, width, height);
    std::swap(last_, current_);
    haveLast_ = true;
    lastSurroundings_ = surroundingsOf(frame);
    width_ = width;
    height_ = height;
    target_ = target;
    return plan_;
}

void StillLayer::forget() {
    kept_.clear();
    lastMoving_.reset();
}

// This frame's looks by key, each with the number of frames running it has looked so.
void StillLayer::gather(const RenderFrame& frame, bool sameScene) {
    current_.clear();
    for (const MeshDraw& draw : frame.opaque) {
        const Key key{draw.entity, draw.mesh.get()};
        auto [it, added] = current_.try_emplace(key);
        Look& look = it->second;
        if (!added) {
            look.ambiguous = true;
            continue;
        }
        if (sameScene) {
            const auto before = last_.find(key);
            if (before != last_.end() && before->second.shows(draw))
                look.frames = before->second.frames + 1;
        }
        look.mesh = draw.mesh;
        look.draw = draw;
        // The same address without a share in the mesh: the layer must not keep a mesh alive.
        look.draw.mesh = std::shared_ptr<const Mesh>(std::shared_ptr<const Mesh>(), draw.mesh.get());
    }
}

// The draws that have looked the same for a while become the layer, if they are worth keeping.
bool StillLayer::planKeep() {
    std::size_t triangles = 0;
    Looks still;
    for (const auto& [key, look] : current_) {
        if (look.ambiguous || look.frames < kStillFrames || !mayStandStill(look.draw))
            continue;
        triangles += look.draw.mesh->triangleCount();
        still.emplace(key, look);
    }
    if (triangles < kMinStillTriangles)
        return false;
    kept_ = std::move(still);
    return true;
}

// Sorts the frame's draws, in its order, into those the layer holds as they are and the moving rest;
// returns how many the layer holds. Keys are unique in a frame (a repeated one is never still), so
// this is the number of kept draws shown again.
std::size_t StillLayer::split(const RenderFrame& frame) {
    plan_.still.clear();
    plan_.moving.clear();
    for (const MeshDraw& draw : frame.opaque) {
        const Key key{draw.entity, draw.mesh.get()};
        const auto kept = kept_.find(key);
        const bool still = kept != kept_.end() && !current_.at(key).ambiguous && kept->second.shows(draw);
        (still ? plan_.still : plan_.moving).push_back(&draw);
    }
    return plan_.still.size();
}

// Where this frame's moving meshes draw, and so write depth: one box around them all.
std::optional<PixelBox> StillLayer::movingBounds(const RenderFrame& frame, int width, int height) const {
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const Mat4 viewProjection = projectionMatrix(frame.view, aspect) * viewMatrix(frame.view);
    std::optional<PixelBox> bounds;
    for (const MeshDraw* draw : plan_.moving) {
        if (auto rect = screenRect(viewProjection, frame.view.nearPlane, draw->centre, draw->radius, width, height))
            bounds = bounds ? around(*bounds, *rect) : *rect;
    }
    return bounds;
}

std::optional<PixelBox> StillLayer::screenRect(const Mat4& viewProjection, float nearPlane,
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
