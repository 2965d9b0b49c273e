// One unattended flight for bench/screen_pilot: a flying level (from its objective's OK), a fishing
// level (from its first frame) or the free flight's Explore phase (its 15 gold checkpoints), headless,
// flown by the screen pilot or the autopilot under one seed, until it ends or a cap of real seconds.
// It prints one line:
//   finished T    the level completed (Explore: every gold checkpoint) without a failure or restart
//   failed T      the level failed, or the free flight's crash reset the run
//   capped T      neither within the cap
// T is the real seconds flown (what a player spends, slowed-down moments included).
//
//   screen_pilot_run flying 3 7 screen 240     flying level 3, seed 7, the screen pilot, 240 s at most
//   screen_pilot_run explore 1 1 auto 600      Explore, seed 1, the autopilot
//   TRACE=1 screen_pilot_run flying 3 1 screen 60   also the game's log and what the screen pilot made
//                                                    of the screen twice a second, on standard error
//   TRACE_GROUND=1, TRACE_UI=1 with TRACE: also its sight lines to the ground, and the UI's elements
//   SHOTS=DIR scripts/with-display screen_pilot_run ...  and a picture of the flight every second,
//                                                    DIR/0001.png on (to watch a run)
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/screen_pilot.h"
#include "app/windowed_run.h"
#include "bench/autopilot_run.h"
#include "engine/render/camera.h"
#include "engine/ui.h"
#include "game/fishing/FishHuntingLevelManager.h"
#include "game/flying/LevelManagerScript.h"
#include "game/freeflight/GameLogic.h"
#include "game/freeflight/SceneGM.h"
#include "game/services/ProgressKeys.h"

namespace eyrie {
namespace {

// Counts the scene changes, so a run that restarted (the free flight's crash reset) is told.
class SceneChanges final : public EngineSystem {
  public:
    void sceneChanged() override { ++count; }
    int count = 0;
};

enum class Case { Flying, Fishing, Explore };

struct Args {
    Case kind = Case::Flying;
    int level = 1;
    std::uint64_t seed = 1;
    bool screen = true;
    double cap = 240;
};

template <class Number>
bool parse(std::string_view text, Number& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool readArgs(int argc, char** argv, Args& args) {
    if (argc != 6)
        return false;
    const std::string_view kind = argv[1];
    if (kind == "flying")
        args.kind = Case::Flying;
    else if (kind == "fishing")
        args.kind = Case::Fishing;
    else if (kind == "explore")
        args.kind = Case::Explore;
    else
        return false;
    const std::string_view pilot = argv[4];
    if (pilot != "screen" && pilot != "auto")
        return false;
    args.screen = pilot == "screen";
    int cap = 0;
    return parse(std::string_view(argv[2]), args.level) && parse(std::string_view(argv[3]), args.seed) &&
           parse(std::string_view(argv[5]), cap) && args.level >= 1 && cap > 0 && ((args.cap = cap), true);
}

// Loads the case's scene and starts it as a player would; an error line when it cannot.
std::string start(Engine& engine, const Args& args) {
    std::vector<std::string> errors;
    const char* scene = args.kind == Case::Flying    ? "GamePlay"
                        : args.kind == Case::Fishing ? "FishingGameplay"
                                                     : "FreeFlight";
    if (args.kind != Case::Explore) {
        engine.store().setInt(game::ProgressKeys::Level, args.level);
        engine.store().setInt(game::ProgressKeys::Mode, args.kind == Case::Flying ? 0 : 1);
        if (args.kind == Case::Fishing)
            engine.store().setInt(game::ProgressKeys::UnlockedLevel1, args.level);
    }
    if (!engine.loadSceneNow(scene, &errors))
        return errors.empty() ? "the scene cannot load" : errors.front();
    engine.frame();
    if (args.kind == Case::Flying) {
        Entity* ok = engine.findByPath("Canvas/Objective Panel/Card/Ok Button");
        auto* button = ok ? ok->get<Button>() : nullptr;
        std::string whyNot = "there is none";
        if (!button || !UiSystem::of(engine)->click(*button, &whyNot))
            return "the objective's OK cannot be pressed: " + whyNot;
    }
    return {};
}

enum class Outcome { Running, Finished, Failed };

Outcome outcome(Engine& engine, const Args& args, const SceneChanges& changes, int changesAtStart) {
    switch (args.kind) {
        case Case::Flying: {
            const game::LevelManagerScript* manager = game::LevelManagerScript::instance->get();
            if (engine.store().getText(game::ProgressKeys::GameOver) == "LevelFailed")
                return Outcome::Failed;
            return manager && manager->levelcomplete ? Outcome::Finished : Outcome::Running;
        }
        case Case::Fishing: {
            const game::FishHuntingLevelManager* manager = game::FishHuntingLevelManager::instance->get();
            if (engine.store().getText(game::ProgressKeys::GameOver) == "LevelFailed")
                return Outcome::Failed;
            return manager && manager->levelcomplete ? Outcome::Finished : Outcome::Running;
        }
        case Case::Explore: {
            if (changes.count != changesAtStart)
                return Outcome::Failed;  // the crash reset loaded the challenge again
            const game::GameLogic* logic = engine.findFirst<game::GameLogic>();
            if (!logic)
                return Outcome::Failed;
            return logic->EndedExploring || logic->gameMode != 0 ? Outcome::Finished : Outcome::Running;
        }
    }
    return Outcome::Running;
}

void traceFrame(double at, const app::ScreenPilot& pilot) {
    static constexpr const char* kGoals[] = {"none", "marked", "seen", "arrow", "behind"};
    const app::PilotAim& aim = pilot.aim();
    const app::PilotKeys& keys = pilot.keys();
    const app::ScreenView& view = pilot.lastSeen();
    std::fprintf(stderr,
                 "%6.1f %-6s %-12s at %4.0f,%4.0f heading %4.0f,%4.0f %5.0f m pitch %5.1f keys %s%s%s%s%s%s"
                 " | seen %zu:",
                 at, kGoals[static_cast<int>(aim.goal)], aim.what.c_str(), aim.target.x, aim.target.y,
                 aim.heading.x, aim.heading.y, aim.distance, view.horizonPitch, keys.left ? "L" : "",
                 keys.right ? "R" : "", keys.up ? "U" : "", keys.down ? "D" : "", keys.space ? "S" : "",
                 aim.pullingUp ? " pull-up" : "", view.objects.size());
    for (const app::SeenObject& seen : view.objects) {
        if (seen.depth < 400 && seen.depth > 8)
            std::fprintf(stderr, " %s@%.0f,%.0f/%.0fm", seen.look.c_str(), seen.screen.x, seen.screen.y,
                         seen.depth);
    }
    std::fputc('\n', stderr);
    if (std::getenv("TRACE_GROUND")) {
        std::fputs("       ground", stderr);
        for (const app::SeenGround& ground : view.ground)
            std::fprintf(stderr, " %.0f,%.0f:%.0f%s", ground.screen.x, ground.screen.y, ground.distance,
                         ground.water ? "w" : "");
        std::fputc('\n', stderr);
    }
    if (std::getenv("TRACE_UI")) {
        for (const app::SeenElement& element : view.elements)
            std::fprintf(stderr, "       ui %s [%.0f,%.0f %.0fx%.0f] %s\n", element.name.c_str(),
                         element.rect.min.x, element.rect.min.y, element.rect.size.x, element.rect.size.y,
                         element.text.c_str());
    }
}

int run(const Args& args) {
    const bool trace = std::getenv("TRACE") != nullptr;
    Engine engine{{.seed = args.seed, .echoLog = trace}};
    if (!bench::prepareAutopilotRun(engine)) {
        std::puts("error the game's content cannot be read");
        return 1;
    }
    engine.setScreenSize({1280, 720});  // the game's window, as a player sees it
    app::Autopilot::install(engine).setEngaged(!args.screen);
    auto& changes = engine.addSystem(std::make_unique<SceneChanges>());
    if (const std::string error = start(engine, args); !error.empty()) {
        std::printf("error %s\n", error.c_str());
        return 1;
    }
    app::ScreenPilot::install(engine).setEngaged(args.screen);
    const int changesAtStart = changes.count;
    const double from = engine.clock().realTime();
    Outcome state = Outcome::Running;
    double traced = from;
    const char* shots = std::getenv("SHOTS");
    const auto shoot = shots ? app::scenarioScreenshots() : nullptr;
    double shot = from;
    int shotCount = 0;
    while (state == Outcome::Running && engine.clock().realTime() - from < args.cap) {
        engine.frame();
        state = outcome(engine, args, changes, changesAtStart);
        if (shoot && engine.clock().realTime() >= shot + 1) {
            shot = engine.clock().realTime();
            char name[32];
            std::snprintf(name, sizeof name, "/%04d.png", ++shotCount);
            if (const auto why = shoot(engine, std::string(shots) + name))
                std::fprintf(stderr, "no picture: %s\n", why->c_str());
        }
        if (trace && args.screen && engine.clock().realTime() >= traced + 0.5) {
            traced = engine.clock().realTime();
            traceFrame(engine.clock().realTime() - from, app::ScreenPilot::install(engine));
            if (const Camera* camera = Camera::main(engine)) {
                const Vec3 at = camera->transform().position();
                std::fprintf(stderr, "       (the camera at %.0f, %.0f, %.0f)\n", at.x, at.y, at.z);
            }
        }
    }
    const double flown = engine.clock().realTime() - from;
    const char* word = state == Outcome::Finished ? "finished"
                       : state == Outcome::Failed ? "failed"
                                                  : "capped";
    std::printf("%s %.1f\n", word, flown);
    return 0;
}

}  // namespace
}  // namespace eyrie

int main(int argc, char** argv) {
    eyrie::Args args;
    if (!eyrie::readArgs(argc, argv, args)) {
        std::fputs("usage: screen_pilot_run flying|fishing|explore LEVEL SEED screen|auto CAP_SECONDS\n",
                   stderr);
        return 2;
    }
    return eyrie::run(args);
}
