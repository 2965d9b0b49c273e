// The still-picture cache: what of the world need not be drawn again this frame. It reads
// "unchanged" from the render world's look versions (each draw carries its renderer's sequence and
// the version of its look) and from the frame's view, sky, sun, time and effects, compared value by
// value, and answers with one of three steps:
//
// - Draw: everything is drawn as usual; nothing is kept.
// - DrawAndKeep: the picture is drawn and kept with its depth. Either the whole world, when nothing
//   at all changed since the last frame (behind a paused game's panels), or, under a still camera,
//   the still layer: the sky and the opaque meshes that have not changed for kStillFrames frames,
//   drawn and kept before the rest is drawn over them.
// - Reuse: the kept picture is shown again. Of a whole world that is all there is to draw; of a still
//   layer, last frame's moving depth is put back and the moving meshes, the transparent ones and the
//   effects are drawn over it.
//
// This is the bookkeeping; the scene renderer does the GL with one KeptPicture. Where last frame's
// moving meshes wrote depth is one rectangle around them all: software GL waits for its rasteriser
// at every copy, so one larger copy costs less than several.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/render_frame.h"

namespace eyrie {

// A rectangle of pixels, counted from the bottom-left as GL does; x1 and y1 are one past the last.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const PixelBox&) const = default;
};

class StillCache {
  public:
    enum class Step { Draw, DrawAndKeep, Reuse };
    struct Plan {
        Step step = Step::Draw;
        bool whole = false;  // DrawAndKeep and Reuse: the kept picture is the whole world, not a layer
        std::vector<const MeshDraw*> still, moving;  // of the frame's opaque draws: in the layer, drawn anew
        std::optional<PixelBox> depthToRestore;      // Reuse of a layer: around last frame's moving meshes
    };

    // Keeping a layer costs about what drawing this many triangles does on software GL; fewer are drawn.
    static constexpr std::size_t kMinStillTriangles = 4096;
    // A draw joins the layer once it has looked the same this many frames running, so that something
    // that changes every other frame or so does not make the layer be kept again and again.
    static constexpr int kStillFrames = 3;

    // The plan for `frame` drawn at width x height into framebuffer `target`. `layers`: a still layer
    // may be kept (software GL); `whole`: a whole still world may be kept. The plan's pointers are into
    // `frame` and hold while it lives.
    const Plan& next(const RenderFrame& frame, int width, int height, std::uint32_t target, bool layers,
                     bool whole);
    // The kept picture is gone (or could not be made): nothing is reused until a new one is kept.
    void forget();

    // Where a sphere shows on a width x height screen, one pixel wider on each side; the whole screen
    // when it reaches the camera's near plane, nothing when it is wholly off screen.
    static std::optional<PixelBox> screenRect(const Mat4& viewProjection, float nearPlane, const Vec3& centre,
                                              float radius, int width, int height);

  private:
    // A draw by its renderer and look; `frames`: frames running it has looked so from the same place.
    struct DrawId {
        std::uint64_t sequence = 0;  // 0: not from the render world, never still
        std::uint64_t version = 0;
        int frames = 1;
    };
    enum class Kept { Nothing, Layer, Whole };

    void keepRoom(const RenderFrame& frame);
    void noteDraws(const RenderFrame& frame, bool sameScene);
    bool sameAsLast(const RenderFrame& frame) const;
    bool sameTrailsAsLast(const std::vector<TrailStrip>& trails) const;
    void remember(const RenderFrame& frame);
    bool planKeep(const RenderFrame& frame);
    std::size_t split(const RenderFrame& frame);
    bool inLayer(const MeshDraw& draw) const;
    std::optional<PixelBox> movingBounds(const RenderFrame& frame, int width, int height) const;

    Plan plan_;
    // This frame's opaque draws in the frame's order, and the last frame's sorted by sequence.
    std::vector<DrawId> current_, last_;
    std::vector<DrawId> layer_;  // the kept layer's draws, sorted by sequence
    Kept kept_ = Kept::Nothing;
    // What the last frame showed, for telling a whole still world.
    bool haveLast_ = false;
    RenderFrame lastSurroundings_;  // the view, sky and sun; no draws
    double lastTime_ = 0;
    std::vector<DrawId> lastOpaque_, lastTransparent_;  // in drawing order
    std::vector<ParticleQuad> lastParticles_;
    // The last frame's trails end to end (lists that only grow, so keeping them allocates nothing
    // once they are long enough), with each trail's length.
    std::vector<std::size_t> lastTrailLengths_;
    std::vector<Vec3> lastTrailPoints_;
    std::vector<float> lastTrailWidths_;
    std::vector<Color> lastTrailColours_;
    int width_ = 0, height_ = 0;
    std::uint32_t target_ = 0;
    std::optional<PixelBox> lastMoving_;  // where last frame's moving meshes may have written depth
};

}  // namespace eyrie
