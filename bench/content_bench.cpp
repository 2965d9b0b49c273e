// Scene loading: a generated scene of 2,000 objects with four components each, and every scene of
// the real content. The game reads and parses its scene files once, at start-up (ContentLibrary::
// preload); loading a scene then builds its objects, resolves references and runs the lifecycle.
// Both halves are measured, and the two together for a scene given as text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/engine_modules.h"
#include "app/scenes.h"
#include "engine/content.h"
#include "tests/support/content_fixture.h"

namespace eyrie {
namespace {

namespace fs = std::filesystem;

// This machine's timings swing with its neighbours; the fastest repetition is the steadiest figure.
double fastest(const std::vector<double>& runs) {
    return *std::min_element(runs.begin(), runs.end());
}

// 200 top objects with 9 children each: 2,000 objects, 8,000 components.
const std::string& generatedText() {
    static const std::string text = fixture::generatedScene(200, 9);
    return text;
}

void registerEmpty(Engine& engine) {
    engine.registerScene("Empty", [](Engine&, std::vector<std::unique_ptr<Entity>>&,
                                     std::vector<std::string>&) { return true; });
}

// Loads `scene` again and again; unloading it between loads is not timed.
void loadRepeatedly(benchmark::State& state, Engine& engine, const std::string& scene) {
    std::size_t objects = 0;
    for (auto _ : state) {
        std::vector<std::string> errors;
        if (!engine.loadSceneNow(scene, &errors)) {
            state.SkipWithError(errors.empty() ? "load failed" : errors.back().c_str());
            return;
        }
        state.PauseTiming();
        objects = 0;
        engine.forEachEntity([&](Entity&) { ++objects; }, true);
        engine.loadSceneNow("Empty");
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}

// Start-up's share: reading the file's text into a document.
void BM_ParseGeneratedScene(benchmark::State& state) {
    for (auto _ : state) {
        auto parsed = json::parse(generatedText());
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["bytes"] = static_cast<double>(generatedText().size());
}
BENCHMARK(BM_ParseGeneratedScene)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// A scene load during play: the generated scene from its preloaded file in a content folder.
void BM_LoadGeneratedScene(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("eyrie-bench-content-" + std::to_string(::getpid()));
    fs::create_directories(folder / "scenes");
    std::ofstream(folder / "build.json") << R"({"scenes": ["Generated", "Empty"], "start": "Generated"})";
    std::ofstream(folder / "scenes" / "Generated.json") << generatedText();
    std::ofstream(folder / "scenes" / "Empty.json") << R"({"objects": []})";
    {
        Engine engine{{.echoLog = false}};
        fixture::registerContentFixtures(engine);
        std::vector<ContentProblem> problems;
        ContentLibrary& content = ContentLibrary::attach(engine, ContentLibrary::open(folder, problems));
        content.preload();
        loadRepeatedly(state, engine, "Generated");
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_LoadGeneratedScene)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// Both together: the generated scene given as text, parsed on every load.
void BM_ParseAndLoadGeneratedScene(benchmark::State& state) {
    Engine engine{{.echoLog = false}};
    fixture::registerContentFixtures(engine);
    engine.registerScene("Generated", [](Engine& e, std::vector<std::unique_ptr<Entity>>& roots,
                                         std::vector<std::string>& errors) {
        std::vector<ContentProblem> problems;
        const bool ok =
            ContentLibrary::buildSceneText("scenes/Generated.json", generatedText(), e, roots, problems);
        for (auto& line : problemTexts(problems))
            errors.push_back(line);
        return ok;
    });
    registerEmpty(engine);
    loadRepeatedly(state, engine, "Generated");
}
BENCHMARK(BM_ParseAndLoadGeneratedScene)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// Every scene of the game's build, as the game loads it.
void loadRealScene(benchmark::State& state, const std::string& scene) {
    Engine engine{{.echoLog = false}};
    app::prepareEngine(engine, AudioOutput::Silent);
    std::vector<std::string> errors;
    if (app::setUpScenes(engine, app::installedContentFolder(), errors).empty()) {
        state.SkipWithError("the content cannot be read");
        return;
    }
    for (auto _ : state) {
        if (!engine.loadSceneNow(scene, &errors)) {
            state.SkipWithError(errors.empty() ? "load failed" : errors.back().c_str());
            return;
        }
    }
}

const bool realScenesRegistered = [] {
    std::vector<ContentProblem> problems;
    auto library = ContentLibrary::open(app::installedContentFolder(), problems);
    for (const std::string& scene : library->scenes()) {
        benchmark::RegisterBenchmark(("BM_LoadRealScene/" + scene).c_str(), loadRealScene, scene)
            ->Unit(benchmark::kMillisecond)
            ->ComputeStatistics("min", fastest);
    }
    return true;
}();

}  // namespace
}  // namespace eyrie
