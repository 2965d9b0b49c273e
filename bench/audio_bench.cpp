// Audio: mixing 32 voices for one second of 48 kHz output (the game's budget is 5 ms), and
// synthesizing the whole sound library from content/sounds.json at start-up.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/audio.h"

namespace eyrie {
namespace {

void mixThirtyTwoVoicesForOneSecond(benchmark::State& state) {
    Engine engine{{.echoLog = false}};
    registerAudioTypes();
    AudioSystem& audio = installAudio(engine, AudioOutput::Silent);
    std::vector<float> noise(std::size_t{kAudioSampleRate} * 3);
    std::uint32_t x = 1;
    for (float& s : noise) {
        x = x * 1664525u + 1013904223u;
        s = static_cast<float>(x >> 8) / 16777216.0f * 0.02f - 0.01f;
    }
    audio.addClip(SoundClip::make("loop", noise));
    for (int i = 0; i < 32; ++i) {
        auto& source = engine.createEntity("s" + std::to_string(i)).add<SoundSource>();
        source.clip = SoundAsset{"loop"};
        source.loop = true;
        source.volume = 0.5f + 0.01f * static_cast<float>(i);
        source.group = i % 2 ? "music" : "effects";
        source.Play();
    }
    // Mixed in frame-sized buffers, as the game does.
    std::vector<float> out(kAudioSampleRate / 60);
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame)
            audio.mix(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = static_cast<double>(audio.voiceCount());
}
BENCHMARK(mixThirtyTwoVoicesForOneSecond)->Unit(benchmark::kMillisecond);

void synthesizeTheWholeLibrary(benchmark::State& state) {
    const std::filesystem::path content = std::filesystem::path(EYRIE_SOURCE_DIR) / "content";
    double seconds = 0;
    for (auto _ : state) {
        Engine engine{{.echoLog = false}};
        installAudio(engine, AudioOutput::Silent);
        std::vector<ContentProblem> problems;
        // No clip cache: every iteration renders every sound, as a game's start-up does.
        if (!loadSoundLibrary(engine, content, problems, nullptr))
            state.SkipWithError("the sound library has problems");
        seconds = 0;
        for (const auto& name : AudioSystem::of(engine)->clipNames())
            seconds += AudioSystem::of(engine)->clip(name)->length();
    }
    state.counters["audio_seconds"] = seconds;
}
BENCHMARK(synthesizeTheWholeLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace eyrie
