// The UI's per-frame cost: laying out a screen of a few hundred elements (menus, labels, buttons), a
// full frame with the pointer pressing a button in it, and a steady frame of a menu with a focused
// button, with the heap allocations it makes (`allocs/frame`: every operator new during the frames).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/counting_allocator.h"
#include "engine/core.h"
#include "engine/ui.h"

namespace {

using namespace eyrie;

const EngineSettings quiet{.echoLog = false};

// `panels` panels of 9 buttons, each button with a label: 1 + panels * 19 elements.
void buildMenu(Engine& engine, int panels) {
    Entity& root = engine.createEntity("Canvas");
    root.add<Canvas>();
    // A panel adds itself, 9 buttons and 9 captions, which makes the 19; with 16 panels the tree
    // holds 1 + 16 * 19 = 305 elements.
    for (int p = 0; p < panels; ++p) {
        Entity& panel = engine.createEntity("Panel" + std::to_string(p), &root);
        UiRect& pr = panel.add<UiRect>();
        pr.anchorMin = {0, 0};
        pr.anchorMax = {1, 1};
        pr.size = {-40.f * p, -20.f * p};
        panel.add<Image>();
        panel.add<UiGroup>().alpha = 0.9f;
        for (int b = 0; b < 9; ++b) {
            Entity& e = engine.createEntity("Button" + std::to_string(b), &panel);
            UiRect& r = e.add<UiRect>();
            r.size = {160, 60};
            // Buttons stand 100 apart but are 160 wide, so neighbours overlap by 60, and a panel's
            // row is offset by only 30 from the previous panel's.
            r.anchoredPosition = {-400.f + 100.f * b, -200.f + 30.f * p};
            e.add<Image>().sprite.name = "rounded";
            e.add<Button>();
            Entity& caption = engine.createEntity("Caption", &e);
            UiRect& cr = caption.add<UiRect>();
            cr.anchorMin = {0, 0};
            cr.anchorMax = {1, 1};
            cr.size = {0, 0};
            caption.add<Label>().text = "Play";
        }
    }
}

void BM_LayoutOfAMenuScreen(benchmark::State& state) {
    Engine engine(quiet);
    UiSystem& ui = installUi(engine);
    buildMenu(engine, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A timed round is a layout followed by a hit test, so the result is not the cost of the
        // layout alone.
        ui.layout();
        benchmark::DoNotOptimize(ui.hitTest({960, 540}));
    }
    // Has to follow the count that buildMenu creates; a change there needs the same change here.
    state.counters["elements"] = static_cast<double>(1 + state.range(0) * 19);
}
BENCHMARK(BM_LayoutOfAMenuScreen)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_FrameWithPointerClick(benchmark::State& state) {
    Engine engine(quiet);
    installUi(engine);
    buildMenu(engine, 16);
    // One frame runs before the loop, so that first-frame work on the new menu is not measured.
    engine.frame();
    engine.input().feedPointerPosition(960, 540);
    bool down = false;
    for (auto _ : state) {
        // The button flips once a round, so a full click takes two: the first round presses, the
        // second releases. The reported time averages both kinds of frame.
        down = !down;
        engine.input().feedPointerButton(0, down);
        engine.frame();
    }
}
BENCHMARK(BM_FrameWithPointerClick)->Unit(benchmark::kMicrosecond);

// Nothing pressed: layout, the focus pass over 144 buttons with one of them focused, navigation.
void BM_SteadyFrameWithAFocusedButton(benchmark::State& state) {
    Engine engine(quiet);
    UiSystem& ui = installUi(engine);
    buildMenu(engine, 16);
    engine.frame();
    ui.select(engine.findAll<Button>().front());
    engine.runFrames(3);  // the kept lists have grown to the screen
    std::size_t made = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        const std::size_t before = heapAllocations();
        engine.frame();
        made += heapAllocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = frames ? static_cast<double>(made) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_SteadyFrameWithAFocusedButton)->Unit(benchmark::kMicrosecond);

}  // namespace
