// The real renderer behind the loop's picture interface. Kept in a file of its own so programs that
// drive the loop with stand-ins do not link the renderer.
#include "engine/render/renderer.h"
#include "engine/window/game_loop.h"
#include "engine/window/window.h"

namespace eyrie {

namespace {

class RendererPicture final : public LoopPicture {
  public:
    explicit RendererPicture(Renderer& renderer) : renderer_(renderer) {}

    void draw(Engine& engine, int width, int height, double realDelta, const OverlayInput& input,
              bool world) override {
        renderer_.drawFrame(engine, width, height, realDelta, input, world);
    }
    void toggleInspector() override { renderer_.inspector().toggle(); }
    bool wantsMouse() const override { return renderer_.overlayWantsMouse(); }
    bool wantsKeyboard() const override { return renderer_.overlayWantsKeyboard(); }
    FrameCounts lastCounts() const override {
        return {renderer_.lastStats().triangles, renderer_.lastStats().glDraws};
    }

  private:
    Renderer& renderer_;
};

}  // namespace

GameLoop::GameLoop(Engine& engine, Window& window, Renderer& renderer)
    : GameLoop(engine, window, std::make_unique<RendererPicture>(renderer)) {}

}  // namespace eyrie
