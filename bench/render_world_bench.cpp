// Gathering a frame from the render world and planning the still-picture cache, with no GL: time per
// frame and, above all, heap allocations per frame, which must be 0 once a scene is steady (the same
// drawables, trails and bursts no longer than they have been). Each iteration runs one engine frame
// untimed and uncounted, then gathers and plans the frame as the window's renderer does.
//
//   build/release/bench/render_world_bench
//
// `allocs/frame` counts every operator new on any thread during the gathering and the planning;
// `allocating frames` says in how many of the timed frames any happened (a flown scene is not steady
// throughout: things join it, and a trail or a burst may outgrow its longest list so far).
//
// BM_DrawScene counts the same for the whole drawn frame, the GL submission and the overlay
// included (`Renderer::drawFrame`, then glFinish), on a 1280x720 GL window; it needs a display
// (scripts/with-display build/release/bench/render_world_bench) and skips without one. The GL
// driver's own C allocations are not seen (they do not go through operator new); a C++ part of the
// driver (a shader compiler) is.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <string>

#include "app/play_benchmark.h"
#include "bench/autopilot_run.h"
#include "bench/counting_allocator.h"
#include "bench/gl_window.h"
#include "engine/animation.h"
#include "engine/render.h"
#include "engine/render/renderer.h"
#include "engine/render/still_cache.h"

namespace eyrie {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSettleFrames = 120;  // frames gathered before counting, so every list reaches its size

// Gathers and plans `engine`'s frames: the renderer's work before GL.
struct Gathering {
    RenderFrame frame;
    StillCache still;

    void once(Engine& engine) {
        gatherFrame(engine, frame);
        benchmark::DoNotOptimize(still.next(frame, kWidth, kHeight, 0, true, true).step);
    }
};

void measure(benchmark::State& state, Engine& engine) {
    Gathering gathering;
    for (int i = 0; i < kSettleFrames; ++i) {
        engine.frame();
        gathering.once(engine);
    }
    std::size_t counted = 0, framesAllocating = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.frame();
        const std::size_t before = heapAllocations();
        state.ResumeTiming();
        gathering.once(engine);
        const std::size_t made = heapAllocations() - before;
        counted += made;
        framesAllocating += made > 0;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kAvgIterations);
    // Frames that allocated at all: those in which a drawable joined, or a list outgrew its longest yet.
    state.counters["allocating frames"] = static_cast<double>(framesAllocating);
    state.counters["drawn"] =
        static_cast<double>(gathering.frame.opaque.size() + gathering.frame.transparent.size());
    state.counters["renderers"] = static_cast<double>(RenderWorld::of(engine).rendererCount());
}

// A made-up world: a ground, 2,000 rocks, 200 of them turning every frame, 20 flying trails and 10
// bursts of particles that never end, under a sky and a sun.
void BM_GatherMovingWorld(benchmark::State& state) {
    Engine engine({.echoLog = false});
    installAnimation(engine);
    engine.registerScene("Bench", [](Engine&, auto&, auto&) { return true; });
    engine.loadSceneNow("Bench");
    engine.setScreenSize({kWidth, kHeight});
    Entity& eye = engine.createEntity("Camera");
    eye.transform().setPosition(Vec3(0, 40, -30));
    eye.transform().setEuler(Vec3(15, 0, 0));
    eye.add<Camera>();
    engine.createEntity("Sky").add<Atmosphere>();
    engine.createEntity("Sun").add<SunLight>();
    Mesh box;
    for (int i = 0; i < 12; ++i) {
        for (int c = 0; c < 3; ++c)
            box.vertices.push_back(
                {Vec3(float(i % 2), float(c), float(i % 3)), Vec3(0, 1, 0), Color{1, 1, 1, 1}});
    }
    for (std::uint32_t i = 0; i < 36; ++i)
        box.indices.push_back(i);
    auto rock = std::make_shared<const Mesh>(std::move(box));
    struct Spinner final : Component {
        void onFrame() override {
            transform().setEuler(Vec3(0, float(engine().clock().frameCount() % 360), 0));
        }
    };
    for (int i = 0; i < 2000; ++i) {
        Entity& e = engine.createEntity("Rock");
        e.transform().setPosition(Vec3(float((i * 37) % 400) - 200, 0, float((i * 91) % 400)));
        e.add<MeshRenderer>().setMesh(rock);
        if (i % 10 == 0)
            e.add<Spinner>();
    }
    struct Flier final : Component {
        float phase = 0;
        void onFrame() override {
            const float t = float(engine().clock().time()) + phase;
            transform().setPosition(Vec3(20 * std::sin(t), 10, 50 + 20 * std::cos(t)));
        }
    };
    for (int i = 0; i < 20; ++i) {
        Entity& e = engine.createEntity("Trail");
        e.add<Flier>().phase = float(i);
        e.add<TrailRenderer>().time = 0.5f;
    }
    for (int i = 0; i < 10; ++i) {
        Entity& e = engine.createEntity("Burst");
        e.transform().setPosition(Vec3(float(i) * 4 - 20, 5, 60));
        ParticleBurst& burst = e.add<ParticleBurst>();
        burst.lifetime = 1000;
        burst.destroyWhenDone = false;
    }
    measure(state, engine);
}
BENCHMARK(BM_GatherMovingWorld)->Unit(benchmark::kMicrosecond);

// The game's own scenes, set up as `--bench-scenes` sets them up.
bool prepareScene(benchmark::State& state, Engine& engine, const char* label) {
    if (!bench::prepareAutopilotRun(engine)) {
        state.SkipWithError("the content cannot be read");
        return false;
    }
    engine.setScreenSize({kWidth, kHeight});
    auto parsed = app::parsePlayCases(label);
    const auto& cases = std::get<std::vector<app::PlayCase>>(parsed);
    if (auto why = app::preparePlayCase(engine, cases.front())) {
        state.SkipWithError(why->c_str());
        return false;
    }
    return true;
}

void BM_GatherScene(benchmark::State& state, const char* label) {
    Engine engine({.echoLog = false});
    if (!prepareScene(state, engine, label))
        return;
    measure(state, engine);
}

bench::GlWindow& glWindow() {
    static bench::GlWindow window("render_world_bench", kWidth, kHeight);
    return window;
}

// The whole drawn frame of one of the game's scenes: gathering, the still cache, the GL submission
// and the overlay, as the window draws it (the swap left out).
void BM_DrawScene(benchmark::State& state, const char* label) {
    if (!glWindow().ready()) {
        state.SkipWithError("no display: the drawn frame needs a GL window (run under scripts/with-display)");
        return;
    }
    Engine engine({.echoLog = false});
    if (!prepareScene(state, engine, label))
        return;
    auto renderer = std::make_unique<Renderer>();
    const OverlayInput input;
    auto draw = [&] {
        renderer->drawFrame(engine, kWidth, kHeight, engine.clock().unscaledDeltaTime(), input);
        glFinish();
    };
    for (int i = 0; i < kSettleFrames; ++i) {
        engine.frame();
        draw();
    }
    std::size_t counted = 0, framesAllocating = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.frame();
        const std::size_t before = heapAllocations();
        state.ResumeTiming();
        draw();
        const std::size_t made = heapAllocations() - before;
        counted += made;
        framesAllocating += made > 0;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kAvgIterations);
    state.counters["allocating frames"] = static_cast<double>(framesAllocating);
    state.counters["triangles"] = static_cast<double>(renderer->lastStats().triangles);
    renderer.reset();  // its GL objects go while the context is current
}
BENCHMARK_CAPTURE(BM_DrawScene, GamePlayFlight, "GamePlay:flight")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawScene, FishingFlight, "FishingGameplay:flight")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawScene, FreeFlight, "FreeFlight:flight")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawScene, MainMenu, "MainMenu")->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_GatherScene, Showcase, "Showcase")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GatherScene, GamePlayFlight, "GamePlay:flight")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GatherScene, GamePlayPanels, "GamePlay")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GatherScene, MainMenu, "MainMenu")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GatherScene, FishingFlight, "FishingGameplay:flight")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GatherScene, FreeFlight, "FreeFlight:flight")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace eyrie
