// Draws a gathered RenderFrame with OpenGL 3.3 core: the sky gradient, lit and fogged meshes,
// water, transparent meshes, particles and trails. It needs a current GL context while it lives;
// GPU copies of meshes are kept between frames and freed once their Mesh is gone.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/render/render_frame.h"
#include "engine/render/still_cache.h"

namespace eyrie {

struct SceneDrawStats {
    std::size_t meshDraws = 0;  // the frame's MeshDraws drawn, batched or not
    std::size_t batches = 0;    // draws of small opaque meshes placed together
    std::size_t triangles = 0;
    std::size_t cachedMeshes = 0;  // meshes with GPU copies after the frame (freed once a Mesh is gone)
    std::size_t glDraws =
        0;  // draw calls handed to GL for the world (sky, meshes, batches, effects, kept picture)
    StillCache::Step still = StillCache::Step::Draw;  // what the still-picture cache did this frame
    bool stillWhole = false;  // with DrawAndKeep or Reuse: of the whole world, not a still layer
};

class SceneRenderer {
  public:
    SceneRenderer();  // compiles the shaders; a GL 3.3 core context must be current
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the viewport and draws the frame into it (pixels of the default framebuffer).
    void draw(const RenderFrame& frame, int width, int height);
    const SceneDrawStats& lastStats() const { return stats_; }
    // Whether small opaque meshes are drawn in batches (on unless a test compares the two ways).
    void setBatching(bool on) { batchSmall_ = on; }
    // Whether the still part of a world seen from a still camera is kept and shown again (see
    // StillCache). On by default under software GL, which pays for every pixel it draws; a GPU draws
    // the world about as fast as it copies it.
    void setStillLayer(bool on);
    bool stillLayer() const { return stillLayer_; }
    // Whether a world in which nothing changed is shown again from its kept picture (on by default:
    // behind a paused game's panels the world then costs one textured triangle).
    void setStillWorld(bool on);

  private:
    void drawWorld(const RenderFrame& frame, int width, int height);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    SceneDrawStats stats_;
    bool batchSmall_ = true;
    bool stillLayer_ = false;
    bool stillWorld_ = true;
};

}  // namespace eyrie
