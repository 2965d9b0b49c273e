/*
 * Puts one window frame together in a fixed order: the scene is drawn first, then the overlay is
 * begun over it, the inspector adds its part, and ending the overlay closes the frame.
 */
#include "engine/render/renderer.h"

#include "engine/render/camera.h"

namespace eyrie {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::drawFrame(Engine& engine, int width, int height, double realDelta, const OverlayInput& input,
                         bool world) {
    if (world) {
        gatherFrame(engine, frame_);
    } else {
        // The empty frame: the camera's clear colour and nothing gathered, then the overlay and swap.
        const Camera* camera = drawingCamera(engine);
        // The lists may still hold the last gathered world; the null camera keeps them from being
        // drawn.
        frame_.camera = nullptr;
        frame_.clearColour = camera ? camera->clearColour : Color{0, 0, 0, 1};
    }
    scene_.draw(frame_, width, height);
    const SceneDrawStats& stats = scene_.lastStats();
    if (world)
        reused_ = stats.still == StillCache::Step::Reuse && stats.stillWhole;
    overlay_.beginFrame(engine, world ? frame_.camera : nullptr, width, height, realDelta, input);
    inspector_.draw(engine);
    overlay_.endFrame();
}

}  // namespace eyrie
