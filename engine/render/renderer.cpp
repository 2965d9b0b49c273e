#include "engine/render/renderer.h"

#include <epoxy/gl.h>

namespace eyrie {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::drawFrame(Engine& engine, int width, int height, double realDelta, const OverlayInput& input,
                         bool world) {
    RenderFrame frame = gatherFrame(engine);
    if (!world) {
        // Keep the clear colour but nothing else: clear, overlay, swap.
        RenderFrame empty;
        empty.clearColour = frame.clearColour;
        frame = std::move(empty);
    }
    scene_.draw(frame, width, height);
    overlay_.beginFrame(engine, world ? frame.camera : nullptr, width, height, realDelta, input);
    inspector_.draw(engine);
    overlay_.endFrame();
}

}  // namespace eyrie
