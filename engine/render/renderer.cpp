#include "engine/render/renderer.h"

#include "engine/ui/camera.h"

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
    scene_.draw(frame, width, height);
    overlay_.beginFrame(engine, world ? frame.camera : nullptr, width, height, realDelta, input);
    inspector_.draw(engine);
    overlay_.endFrame();
}

}  // namespace eyrie
