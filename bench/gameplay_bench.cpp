// A level of the real "GamePlay" scene (flown from the objective's OK) or of "FishingGameplay" (from
// its first frame), headless, flown by the autopilot to the completion: the cost of one frame of play
// (the game's components, physics with the island's terrain, animation, silent audio mixing, the UI's
// layout and the pilot itself), and how long the level takes in frames and in game seconds. One
// benchmark iteration is one frame; when the level is complete it is loaded and started again,
// untimed.
#include <benchmark/benchmark.h>

#include "bench/autopilot_run.h"

#include <filesystem>

#include "app/autopilot.h"
#include "app/engine_modules.h"
#include "app/scenes.h"
#include "engine/ads.h"
#include "engine/platform.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "game/fishing/FishHuntingLevelManager.h"
#include "game/flying/LevelManagerScript.h"
#include "game/services/ProgressKeys.h"

namespace eyrie {
namespace {

using game::FishHuntingLevelManager;
using game::LevelManagerScript;

enum class Mode { Flying = 0, Fishing = 1 };

class FlownLevel {
  public:
    FlownLevel(Mode mode, int level) : mode_(mode), level_(level) {
        ready_ = bench::prepareAutopilotRun(engine_);
    }

    // Loads the level and (flying) presses its objective's OK; false (with `error`) when it cannot.
    bool start(std::string& error) {
        engine_.store().setInt(game::ProgressKeys::Level, level_);
        engine_.store().setInt(game::ProgressKeys::Mode, static_cast<int>(mode_));
        std::vector<std::string> errors;
        const char* scene = mode_ == Mode::Flying ? "GamePlay" : "FishingGameplay";
        if (!ready_ || !engine_.loadSceneNow(scene, &errors)) {
            error = errors.empty() ? "the content cannot be read" : errors.front();
            return false;
        }
        engine_.frame();
        if (mode_ == Mode::Flying && !pressOk(error))
            return false;
        startFrame_ = engine_.clock().frameCount();
        startTime_ = engine_.clock().time();
        return true;
    }

    void frame() { engine_.frame(); }
    bool complete() const {
        if (mode_ == Mode::Fishing) {
            const FishHuntingLevelManager* manager = FishHuntingLevelManager::instance->get();
            return manager && manager->levelcomplete;
        }
        const LevelManagerScript* manager = LevelManagerScript::instance->get();
        return manager && manager->levelcomplete;
    }
    bool failed() { return engine_.store().getText(game::ProgressKeys::GameOver) == "LevelFailed"; }
    double framesFlown() { return static_cast<double>(engine_.clock().frameCount() - startFrame_); }
    double secondsFlown() { return engine_.clock().time() - startTime_; }

  private:
    bool pressOk(std::string& error) {
        Entity* ok = engine_.findByPath("Canvas/Objective Panel/Card/Ok Button");
        auto* button = ok ? ok->get<Button>() : nullptr;
        if (!button || !UiSystem::of(engine_)->click(*button, &error)) {
            error = "no objective OK to press: " + error;
            return false;
        }
        return true;
    }

    Engine engine_{{.echoLog = false}};
    Mode mode_;
    int level_;
    bool ready_ = false;
    std::uint64_t startFrame_ = 0;
    double startTime_ = 0;
};

void flyLevels(benchmark::State& state, Mode mode) {
    FlownLevel level(mode, static_cast<int>(state.range(0)));
    std::string error;
    if (!level.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double levelFrames = 0, levelSeconds = 0;
    for (auto _ : state) {
        level.frame();
        if (level.complete() || level.failed()) {
            state.PauseTiming();
            if (level.failed()) {
                state.SkipWithError("the level failed");
                return;
            }
            levelFrames = level.framesFlown();
            levelSeconds = level.secondsFlown();
            if (!level.start(error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            state.ResumeTiming();
        }
    }
    if (levelFrames == 0) {
        // Too few iterations to finish the level: fly the rest of it untimed for its figures.
        for (int i = 0; i < 60 * 60 * 4 && !level.complete() && !level.failed(); ++i)
            level.frame();
        levelFrames = level.framesFlown();
        levelSeconds = level.secondsFlown();
    }
    // Seconds per frame (shown with an SI prefix: "7.9u" is 7.9 microseconds); target 20 us.
    state.counters["frame_time"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["level_frames"] = levelFrames;
    state.counters["level_seconds"] = levelSeconds;
}

void BM_GameplayAutopilotFrame(benchmark::State& state) {
    flyLevels(state, Mode::Flying);
}
void BM_FishingAutopilotFrame(benchmark::State& state) {
    flyLevels(state, Mode::Fishing);
}

BENCHMARK(BM_GameplayAutopilotFrame)->DenseRange(1, 10)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_FishingAutopilotFrame)->DenseRange(1, 10)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace eyrie
