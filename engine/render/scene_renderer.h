// Draws a gathered RenderFrame with OpenGL 3.3 core: the sky gradient, lit and fogged meshes,
// water, transparent meshes, particles and trails. It needs a current GL context while it lives;
// GPU copies of meshes are kept between frames and freed once their Mesh is gone.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/render/render_frame.h"

namespace eyrie {

struct SceneDrawStats {
    std::size_t meshDraws = 0;
    std::size_t triangles = 0;
    std::size_t cachedMeshes = 0;  // meshes with GPU copies after the frame (freed once a Mesh is gone)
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

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    SceneDrawStats stats_;
};

}  // namespace eyrie
