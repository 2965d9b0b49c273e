// A whole free-flight run of the real "FreeFlight" scene, headless, flown by the autopilot from the
// explore phase through the feather hunt and the race to the logo: the cost of one frame of play (the
// challenge, its pickups, physics over the canyon terrain, animation, trails, silent audio, the UI's
// layout and the pilot), and the run's length in frames and game seconds. One iteration is one
// frame; when the run is back in the free-flight menu the challenge is loaded again, untimed.
#include <benchmark/benchmark.h>

#include "bench/autopilot_run.h"

#include <filesystem>

#include "app/autopilot.h"
#include "app/engine_modules.h"
#include "app/scenes.h"
#include "engine/ads.h"
#include "engine/platform.h"
#include "engine/store.h"
#include "game/freeflight/SceneGM.h"

namespace eyrie {
namespace {

class FlownRun {
  public:
    FlownRun() { ready_ = bench::prepareAutopilotRun(engine_); }

    // Every run starts at the explore phase: the mode holder the ending's menu made keeps the race.
    bool start(std::string& error) {
        if (Entity* holder = engine_.find("SCENEMANAGER"))
            if (auto* mode = holder->get<game::SceneGM>())
                mode->GameMode = 0;
        std::vector<std::string> errors;
        if (!ready_ || !engine_.loadSceneNow("FreeFlight", &errors)) {
            error = errors.empty() ? "the content cannot be read" : errors.front();
            return false;
        }
        startFrame_ = engine_.clock().frameCount();
        startTime_ = engine_.clock().time();
        return true;
    }
    void frame() { engine_.frame(); }
    bool over() const { return engine_.activeSceneName() != "FreeFlight"; }
    double framesFlown() { return static_cast<double>(engine_.clock().frameCount() - startFrame_); }
    double secondsFlown() { return engine_.clock().time() - startTime_; }

  private:
    Engine engine_{{.echoLog = false}};
    bool ready_ = false;
    std::uint64_t startFrame_ = 0;
    double startTime_ = 0;
};

void BM_FreeFlightAutopilotFrame(benchmark::State& state) {
    FlownRun run;
    std::string error;
    if (!run.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double runFrames = 0, runSeconds = 0;
    for (auto _ : state) {
        run.frame();
        if (run.over()) {
            state.PauseTiming();
            runFrames = run.framesFlown();
            runSeconds = run.secondsFlown();
            if (!run.start(error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            state.ResumeTiming();
        }
    }
    if (runFrames == 0) {
        // Too few iterations to finish the run: fly the rest untimed for its figures.
        for (int i = 0; i < 60 * 60 * 15 && !run.over(); ++i)
            run.frame();
        runFrames = run.framesFlown();
        runSeconds = run.secondsFlown();
    }
    // Seconds per frame (shown with an SI prefix: "7.9u" is 7.9 microseconds); target 20 us.
    state.counters["frame_time"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["run_frames"] = runFrames;
    state.counters["run_seconds"] = runSeconds;
}

BENCHMARK(BM_FreeFlightAutopilotFrame)->Unit(benchmark::kMicrosecond)->MinTime(5.0);

}  // namespace
}  // namespace eyrie
