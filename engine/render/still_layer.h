// The still part of a world seen by a camera that stands still. The opaque meshes that did not change
// since the last frame (the ground, the trees, the rocks) are drawn once and kept as a picture with
// its depth; later frames show that picture again and draw only what moved (the eagles beating their
// wings) over it, then the water and the effects as always. Software GL pays for every triangle and
// pixel it draws, and copies a picture for a fraction of that.
//
// This is the bookkeeping: which draws are still, what to do with this frame, and where last frame's
// moving meshes wrote depth (that rectangle gets the kept depth back before this frame's moving meshes
// are drawn; the rest of the depth buffer still holds the kept depth). One rectangle around them all:
// software GL waits for its rasteriser at every copy, so one larger copy costs less than several.
// The scene renderer does the GL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/render_frame.h"

namespace eyrie {

// A rectangle of pixels, counted from the bottom-left as GL does; x1 and y1 are one past the last.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const PixelBox&) const = default;
};

class StillLayer {
  public:
    enum class Step {
        Draw,   // everything drawn as usual; nothing kept
        Keep,   // the still meshes drawn first and kept with their depth, then the moving ones
        Reuse,  // the kept picture shown again, last frame's moving depth put back, the moving ones drawn
    };
    struct Plan {
        Step step = Step::Draw;
        std::vector<const MeshDraw*> still, moving;  // of the frame's opaque draws, each in its order
        std::optional<PixelBox> depthToRestore;      // Reuse: around last frame's moving meshes
    };

    // Keeping costs about what drawing this many triangles does on software GL; fewer are drawn anew.
    static constexpr std::size_t kMinStillTriangles = 4096;
    // A draw joins the layer once it has looked the same this many frames running, so that something
    // that changes every other frame or so does not make the layer be kept again and again.
    static constexpr int kStillFrames = 3;

    // The plan for `frame` drawn at width x height into framebuffer `target`. The plan's pointers are
    // into `frame` and hold while it lives.
    const Plan& next(const RenderFrame& frame, int width, int height, std::uint32_t target);
    // The kept picture is gone (or could not be made): nothing is reused until a new one is kept.
    void forget();

    // Where a sphere shows on a width x height screen, one pixel wider on each side; the whole screen
    // when it reaches the camera's near plane, nothing when it is wholly off screen.
    static std::optional<PixelBox> screenRect(const Mat4& viewProjection, float nearPlane, const Vec3& centre,
                                              float radius, int width, int height);

  private:
    struct Key {
        const Entity* entity;
        const Mesh* mesh;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Look {
        MeshDraw draw;                    // a copy whose mesh pointer does not keep the mesh alive
        std::weak_ptr<const Mesh> mesh;   // expired: another mesh may have its address now
        bool ambiguous = false;           // the key shows more than once this frame: never still
        int frames = 1;                   // frames running it has looked like this
        bool shows(const MeshDraw& now) const;
    };
    using Looks = std::unordered_map<Key, Look, KeyHash>;

    void gather(const RenderFrame& frame, bool sameScene);
    bool planKeep();
    std::size_t split(const RenderFrame& frame);
    std::optional<PixelBox> movingBounds(const RenderFrame& frame, int width, int height) const;

    Plan plan_;
    Looks current_, last_;
    Looks kept_;  // the layer's draws as kept; empty: no picture is kept
    bool haveLast_ = false;
    RenderFrame lastSurroundings_;  // the view, sky and sun of the last frame; no draws
    int width_ = 0, height_ = 0;
    std::uint32_t target_ = 0;
    std::optional<PixelBox> lastMoving_;  // where last frame's moving meshes may have written depth
};

}  // namespace eyrie
