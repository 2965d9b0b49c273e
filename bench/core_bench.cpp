// The frame loop's own cost: a scene of 1,000 entities with 3 components each whose hooks do
// nothing (one class, then three classes in turn), and the cost of resuming a routine.
#include <benchmark/benchmark.h>

#include "engine/core.h"

namespace {

using namespace eyrie;

class Idle : public Component {
  public:
    void onFrame() override { benchmark::ClobberMemory(); }
    void onPhysicsStep() override { benchmark::ClobberMemory(); }
};

const EngineSettings quiet{.echoLog = false};

void BM_FrameOf1000EntitiesWith3Components(benchmark::State& state) {
    Engine engine(quiet);
    for (int i = 0; i < 1000; ++i) {
        Entity& e = engine.createEntity("e" + std::to_string(i));
        for (int c = 0; c < 3; ++c)
            e.add<Idle>();
    }
    engine.frame();  // runs every onStart
    for (auto _ : state)
        engine.frame();
    state.counters["components"] = 3000;
}
BENCHMARK(BM_FrameOf1000EntitiesWith3Components)->Unit(benchmark::kMicrosecond);

// Three different classes per entity, each touching its own memory: the frame lists alternate between
// classes at every entry, the least favourable order for the loop.
template <int N>
class Ticker : public Component {
  public:
    void onFrame() override { ticks_ += N; }
    void onPhysicsStep() override { ticks_ -= 2 * N; }

  private:
    int ticks_ = 0;
};

void BM_FrameOf1000EntitiesWith3MixedComponents(benchmark::State& state) {
    Engine engine(quiet);
    for (int i = 0; i < 1000; ++i) {
        Entity& e = engine.createEntity("e" + std::to_string(i));
        e.add<Ticker<1>>();
        e.add<Ticker<2>>();
        e.add<Ticker<3>>();
    }
    engine.frame();
    for (auto _ : state)
        engine.frame();
    state.counters["components"] = 3000;
}
BENCHMARK(BM_FrameOf1000EntitiesWith3MixedComponents)->Unit(benchmark::kMicrosecond);

class Waiter : public Component {
  public:
    Routine tenWaits() {
        for (int i = 0; i < 10; ++i)
            co_await nextFrame();
    }
};

// Each iteration starts a routine and runs the frames that resume it ten times; reported per resume.
void BM_RoutineResume(benchmark::State& state) {
    Engine engine(quiet);
    Entity& e = engine.createEntity("host");
    auto& w = e.add<Waiter>();
    for (auto _ : state) {
        w.startRoutine(w.tenWaits());
        for (int i = 0; i < 10; ++i)
            engine.frame();
    }
    // Seconds per resume, frame included (the empty frame below is the part that is not the resume).
    state.counters["per_resume"] =
        benchmark::Counter(10, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

// The same frames with no routine: subtract to see the resume cost alone.
void BM_EmptyFrame(benchmark::State& state) {
    Engine engine(quiet);
    engine.createEntity("host").add<Waiter>();
    for (auto _ : state)
        engine.frame();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
