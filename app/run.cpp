#include "app/run.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "app/autopilot.h"
#include "app/engine_modules.h"
#include "app/options.h"
#include "app/problems_screen.h"
#include "app/scenario/file.h"
#include "app/scenario/runner.h"
#include "app/scenes.h"
#include "app/screen_pilot.h"
#include "app/text.h"
#include "app/windowed_run.h"
#include "engine/ads.h"
#include "engine/content.h"
#include "engine/core.h"
#include "engine/platform.h"
#include "engine/render/level_of_detail.h"
#include "engine/store.h"

namespace eyrie::app {

namespace {

constexpr double kHeadlessFrameTime = 1.0 / 60.0;

struct ScenarioFile {
    std::string text;
    std::string error;  // the one-line message for --scenario; empty when the file was read
};

ScenarioFile readScenarioFile(const std::string& file) {
    ScenarioText read = readScenarioText(file);
    if (read.error.empty())
        return {std::move(read.text), ""};
    return {"", "eyrie: --scenario expects a readable scenario file, got " + quote(file) + " (" + read.error +
                    ")"};
}

}  // namespace

namespace {

// A notice that progress waits unsaved is an error, not a warning (the player is told of it too).
void logStoreNotice(Log& log, const StoreNotice& notice) {
    log.write(notice.message,
              notice.kind == StoreNotice::Kind::Unsaved ? LogLevel::Error : LogLevel::Warning);
}

}  // namespace

// Scenarios keep their progress in memory unless --store names a file: they never touch the player's.
bool openRunStore(Engine& engine, const Options& options, std::ostream& err, bool windowed) {
    if (options.scenario && !options.store) {
        return true;
    }
    if (options.benchFrames > 0 && !options.store) {
        // A benchmark picks levels and presses buttons: it never touches the player's progress.
        engine.setStore(ProgressStore::inMemory());
        return true;
    }
    try {
        const std::filesystem::path file =
            options.store ? std::filesystem::path(*options.store) : ProgressStore::defaultPath();
        std::string notice;
        auto store = ProgressStore::open(file, &notice);
        // The log has the whole story (paths included); the player is told in a toast.
        ToastPlugin* toast = ToastPlugin::instance(engine);
        if (!notice.empty()) {
            engine.log().error(notice);
            if (toast)
                toast->showLongToast(
                    "Your saved progress could not be read: it was kept aside and a new game was started.");
        }
        Log* log = &engine.log();
        store->setErrorHandler([log, toast](const StoreNotice& notice) {
            logStoreNotice(*log, notice);
            if (toast && notice.kind == StoreNotice::Kind::Unsaved)
                toast->showLongToast(
                    notice.diskFull()
                        ? "The disk is full: your progress is kept and saved once there is room."
                        : "Your progress cannot be saved just now; it is kept and saved later.");
        });
        engine.setStore(std::move(store));
        return true;
    } catch (const StoreError& error) {
        if (!windowed) {
            // The message names a path that came from outside (--store, the environment).
            err << "eyrie: " << printable(error.what(), std::string::npos) << '\n';
            return false;
        }
        // A player in front of a window can still play; what they do is simply not kept, and they are told.
        engine.log().write("eyrie: " + std::string(error.what()) +
                           "; progress is kept in memory for this run only");
        engine.setStore(ProgressStore::inMemory());
        if (ToastPlugin* toast = ToastPlugin::instance(engine))
            toast->showLongToast("Progress will not be kept this time\nThe save file cannot be opened: " +
                                 error.reason());
        return true;
    }
}

namespace {

int runHeadless(Engine& engine, const std::string& scene, int frames, std::ostream& err) {
    std::vector<std::string> errors;
    if (!engine.loadSceneNow(scene, &errors)) {
        // The first line says which scene; the ones after it say why.
        for (std::size_t i = 0; i < errors.size(); ++i)
            err << (i == 0 ? "eyrie: " : "") << errors[i] << '\n';
        return kExitUsage;  // a scene asked for on the command line that cannot load
    }
    for (int i = 0; i < frames && !engine.quitRequested(); ++i) {
        engine.frame();
    }
    return kExitOk;
}

int runScenarioFile(Engine& engine, const std::string& file, const std::string& script,
                    ScenarioSettings settings, std::ostream& out, std::ostream& err) {
    settings.out = &out;
    settings.screenshot = scenarioScreenshots();
    if (auto failure = runScenario(engine, script, settings)) {
        err << file << ':' << failure->line << ": " << printable(failure->text) << '\n'
            << "expected " << printable(failure->expected, 4 * kShownLength) << ", found "
            << printable(failure->found, 4 * kShownLength) << '\n';
        return kExitScenarioFailed;
    }
    out << file << ": every expectation held\n";
    return kExitOk;
}

// The simulated ad networks of a run: scenarios hold every event until `ads deliver`; a window has a
// person in front of it; a headless run has a patient viewer who closes what it is shown.
AdsSettings adsSettings(const Options& options, bool windowed) {
    AdsSettings ads;
    ads.mode = parseAdsMode(options.ads).value_or(AdsMode::Test);
    ads.seed = options.seed;
    if (options.scenario) {
        ads.delivery = AdsDelivery::Held;
        ads.viewer = AdsViewer::Nobody;
    } else {
        ads.viewer = windowed ? AdsViewer::Person : AdsViewer::Patient;
    }
    return ads;
}

// Play keeps its terminal for warnings and errors (every line with --verbose) and its whole log in the
// log file. Tool runs print what they always did and keep no file.
void keepPlayLog(Log& log, const Options& options) {
    if (!options.verbose)
        log.setEchoLevel(LogLevel::Warning);
    if (const auto file = logFilePath(environmentVariables()))
        log.openFile(*file);
    else
        log.write(
            "log: no log file this run (neither XDG_STATE_HOME nor HOME names a folder); the game "
            "goes on without it");
}

// A run's engine with its modules, ad networks and pilot, before any content.
std::unique_ptr<Engine> makeEngine(const Options& options, bool windowed) {
    EngineSettings settings;
    settings.seed = options.seed;
    settings.fixedFrameTime = kHeadlessFrameTime;
    auto engine = std::make_unique<Engine>(settings);
    // Only play is heard: tests, scenarios, screenshots and benchmarks mix silently.
    const bool playing = windowed && !options.screenshot && options.benchFrames == 0;
    if (playing)
        keepPlayLog(engine->log(), options);
    prepareEngine(*engine, playing ? AudioOutput::Device : AudioOutput::Silent);
    installAds(*engine, adsSettings(options, windowed));
    Autopilot::install(*engine).setEngaged(options.autopilot);
    ScreenPilot::install(*engine).setEngaged(options.screenPilot);
    DetailSettings::of(*engine).enabled = !options.fullDetail;
    return engine;
}

// The content and the scenes; the start scene, or empty when the content cannot be read.
std::string setUpContent(Engine& engine, const Options& options, std::vector<std::string>& errors) {
    return setUpScenes(
        engine, options.content ? std::filesystem::path(*options.content) : installedContentFolder(), errors);
}

// Links go to the user's browser only from a window; other runs log and record them.
void installRunPlatform(Engine& engine, bool windowed) {
    installPlatform(engine,
                    {.applicationIdentifier = ContentLibrary::of(engine)->setting("applicationIdentifier"),
                     .launchBrowser = windowed});
}

// A scenario's `restart`: the old run ends, and a fresh one starts on the same progress. A store file
// is closed with the old run and opened again, so the new run reads what was committed; an in-memory
// store is handed over.
Engine* restartRun(std::unique_ptr<Engine>& engine, Engine& old, const Options& options,
                   std::string* whyNot) {
    std::unique_ptr<ProgressStore> kept = options.store ? nullptr : old.takeStore();
    engine.reset();
    engine = makeEngine(options, false);
    std::vector<std::string> errors;
    if (setUpContent(*engine, options, errors).empty()) {
        *whyNot = "the game's content cannot be read: " + join(errors, "; ");
        return nullptr;
    }
    installRunPlatform(*engine, false);
    if (kept) {
        Log* log = &engine->log();
        kept->setErrorHandler([log](const StoreNotice& notice) { logStoreNotice(*log, notice); });
        engine->setStore(std::move(kept));
        return engine.get();
    }
    std::ostringstream problem;
    if (!openRunStore(*engine, options, problem, false)) {
        *whyNot = problem.str();
        while (!whyNot->empty() && whyNot->back() == '\n')
            whyNot->pop_back();
        return nullptr;
    }
    return engine.get();
}

}  // namespace

std::optional<std::filesystem::path> logFilePath(const EnvironmentLookup& environment) {
    const std::filesystem::path inStateFolder = std::filesystem::path("eyrie") / "eyrie.log";
    // As with the other XDG folders, a state home that is empty or relative is ignored.
    if (const auto state = environment("XDG_STATE_HOME");
        state && std::filesystem::path(*state).is_absolute())
        return std::filesystem::path(*state) / inStateFolder;
    if (const auto home = environment("HOME"); home && !home->empty())
        return std::filesystem::path(*home) / ".local" / "state" / inStateFolder;
    return std::nullopt;
}

int runEyrie(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto started = std::chrono::steady_clock::now();
    auto parsed = parseOptions(args);
    if (const auto* message = std::get_if<std::string>(&parsed)) {
        err << *message << '\n';
        return kExitUsage;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.help) {
        out << helpText();
        return kExitOk;
    }
    std::string script;
    if (options.scenario) {
        ScenarioFile file = readScenarioFile(*options.scenario);
        if (!file.error.empty()) {
            err << file.error << '\n';
            return kExitUsage;
        }
        script = std::move(file.text);
    }

    const bool windowed = !options.headless && !options.scenario && !options.checkContent;
    auto engine = makeEngine(options, windowed);
    std::vector<std::string> contentErrors;
    std::string startScene;
    auto setUp = [&] { startScene = setUpContent(*engine, options, contentErrors); };
    OpenedWindow window;
    if (windowed) {
        window = openWindowWhile(options, setUp);
    } else {
        setUp();
    }
    if (startScene.empty()) {
        for (const auto& line : contentErrors)
            err << line << '\n';
        err << "eyrie: the game's content cannot be read\n";
        return options.checkContent ? kExitScenarioFailed : kExitUsage;
    }
    if (options.checkContent) {
        return checkContent(*engine, out, err) ? kExitOk : kExitScenarioFailed;
    }
    installRunPlatform(*engine, windowed);
    if (auto message = checkSceneOption(options, engine->buildList())) {
        err << *message << '\n';
        return kExitUsage;
    }
    if (!openRunStore(*engine, options, err, windowed)) {
        return kExitUsage;
    }
    const std::string scene = options.scene.value_or(startScene);
    // A game whose content does not load says what is wrong at once, rather than starting and then
    // sitting for ever on a scene it cannot leave (a splash whose menu does not build). Scenarios load
    // their scenes themselves and report each failure on its line.
    // A run given a --scene is a tool's run and loads just that scene.
    if (!options.scenario && (windowed || !options.scene)) {
        if (std::vector<std::string> problems = contentProblems(*engine); !problems.empty()) {
            for (const std::string& line : problems)
                err << line << '\n';
            err << "eyrie: the game's content has " << problems.size()
                << (problems.size() == 1 ? " problem" : " problems")
                << "; eyrie --check-content lists them\n";
            if (!windowed)
                return kExitUsage;
            registerProblemsScene(*engine, std::move(problems));
            runWindowed(*engine, options, std::string(kProblemsScene), std::move(window), out, err, started);
            return kExitUsage;
        }
    }
    if (options.scenario) {
        ScenarioSettings settings;
        settings.startScene = scene;
        settings.restart = [&](Engine& old, std::string* whyNot) -> Engine* {
            return restartRun(engine, old, options, whyNot);
        };
        return runScenarioFile(*engine, *options.scenario, script, std::move(settings), out, err);
    }
    if (windowed) {
        return runWindowed(*engine, options, scene, std::move(window), out, err, started);
    }
    return runHeadless(*engine, scene, options.frames, err);
}

}  // namespace eyrie::app
