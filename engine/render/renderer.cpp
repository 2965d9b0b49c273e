#include "engine/render/renderer.h"

#include "engine/render/camera.h"

namespace eyrie {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::drawFrame(Engine& engine, int width, int height, double realDelta, const OverlayInput& input,
                         bool world) {
    RenderFrame frame;
    if (world) {
        frame = gatherFrame(engine);
    } else if (const Camera* camera = drawingCamera(engine)) {
        // The empty frame: the camera's clear colour and nothing gathered, then the overlay and swap.
        frame.clearColour = camera->clearColour;
    }
    if (world)
        drawWorld(frame, width, height);
    else
        scene_.draw(frame, width, height);
    overlay_.beginFrame(engine, world ? frame.camera : nullptr, width, height, realDelta, input);
    inspector_.draw(engine);
    overlay_.endFrame();
}

void Renderer::drawWorld(const RenderFrame& frame, int width, int height) {
    GLint bound = 0;  // the window's framebuffer or an offscreen picture's
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    const auto target = static_cast<GLuint>(bound);
    const StillWorld::Step step = still_.next(frame, width, height);
    reused_ = step == StillWorld::Step::Reuse;
    if (reused_) {
        kept_.copyTo(target);
        return;
    }
    scene_.draw(frame, width, height);
    if (step == StillWorld::Step::DrawAndKeep) {
        if (kept_.resize(width, height))
            kept_.copyFrom(target);
        else
            still_.forget();  // no picture to show again: keep drawing
        glBindFramebuffer(GL_FRAMEBUFFER, target);  // the overlay goes where the world went
    }
}

}  // namespace eyrie
