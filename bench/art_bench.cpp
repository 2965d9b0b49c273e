// The art's share of start-up: reading content/art.json and building every named mesh, the island
// world (heights, painted ground, scattered props), the eagles' parts in every look, and all of it
// together as the game does it before its first frame.
#include <benchmark/benchmark.h>

#include "engine/art.h"

namespace {

using namespace eyrie;

const EngineSettings quiet{.echoLog = false};
const char* const kContent = EYRIE_SOURCE_DIR "/content";

void installOrFail(Engine& engine, benchmark::State& state) {
    std::vector<ContentProblem> problems;
    if (!installArt(engine, kContent, problems))
        state.SkipWithError(problems.empty() ? "art.json failed" : problems.front().text().c_str());
}

void BM_InstallArt(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine(quiet);
        installOrFail(engine, state);
        benchmark::DoNotOptimize(MeshLibrary::of(engine).names().size());
    }
}
BENCHMARK(BM_InstallArt)->Unit(benchmark::kMillisecond);

void BM_BuildIsland(benchmark::State& state) {
    Engine engine(quiet);
    installOrFail(engine, state);
    const TerrainRecipe recipe = *ArtLibrary::of(engine).terrainRecipe("Island");
    for (auto _ : state) {
        art::TerrainWorld world(recipe);
        benchmark::DoNotOptimize(world.ground()->triangleCount());
    }
}
BENCHMARK(BM_BuildIsland)->Unit(benchmark::kMillisecond);

void BM_EagleLooks(benchmark::State& state) {
    Engine engine(quiet);
    installOrFail(engine, state);
    const auto& looks = ArtLibrary::of(engine).recipes().looks;
    for (auto _ : state) {
        for (const EagleLook& look : looks)
            benchmark::DoNotOptimize(art::buildEagleParts(look).body->triangleCount());
    }
}
BENCHMARK(BM_EagleLooks)->Unit(benchmark::kMillisecond);

// Everything the art builds before the game's first frame with the island scene open.
void BM_ArtStartup(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine(quiet);
        installOrFail(engine, state);
        ArtLibrary& art = ArtLibrary::of(engine);
        benchmark::DoNotOptimize(art.terrainWorld("Island").get());
        for (int look = 1; look <= art.lookCount(); ++look)
            benchmark::DoNotOptimize(art.eagleParts(look).get());
    }
}
BENCHMARK(BM_ArtStartup)->Unit(benchmark::kMillisecond);

}  // namespace
