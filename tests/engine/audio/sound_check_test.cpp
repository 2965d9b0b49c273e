// Listens to every sound of the real library the way a person would check it with sox: each is
// written to <build>/sounds/<name>.wav and measured for length, level (audible, never clipping)
// and where its energy sits in the spectrum.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <sstream>

#include "engine/audio.h"

namespace eyrie {
namespace {

namespace fs = std::filesystem;

// A 32-bit float mono WAV, so sox sees the exact samples.
void writeWav(const fs::path& path, std::span<const float> samples) {
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(samples.size() * sizeof(float));
    out.write("RIFF", 4);
    put32(38 + bytes);
    out.write("WAVEfmt ", 8);
    put32(18);
    put16(3);  // IEEE float
    put16(1);
    put32(kAudioSampleRate);
    put32(kAudioSampleRate * 4);
    put16(4);
    put16(32);
    put16(0);  // no extension
    out.write("data", 4);
    put32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// Runs a command and returns what it wrote (standard error folded in: sox reports there).
std::string run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    std::string out;
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get()))
        out += buffer.data();
    return out;
}

bool haveSox() {
    return run("sox --version").find("SoX") != std::string::npos;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// "Length (seconds):    0.045000" and the like from `sox f -n stat`, by label.
std::map<std::string, double> soxStat(const fs::path& wav) {
    std::map<std::string, double> values;
    std::istringstream lines(run("sox " + quoted(wav) + " -n stat"));
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string label = line.substr(0, colon);
        while (!label.empty() && label.back() == ' ')
            label.pop_back();
        try {
            values[label] = std::stod(line.substr(colon + 1));
        } catch (const std::exception&) {
        }
    }
    return values;
}

struct Spectrum {
    double dominant = 0;  // Hz of the strongest band
    double centroid = 0;  // power-weighted mean frequency
};

// From `sox f -n stat -freq`: lines of "frequency power", one block per analysis window.
Spectrum soxSpectrum(const fs::path& wav) {
    std::map<double, double> power;
    std::istringstream lines(run("sox " + quoted(wav) + " -n stat -freq"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        double f = 0, p = 0;
        if ((fields >> f >> p) && fields.eof())
            power[f] += p;
    }
    Spectrum s;
    double total = 0, best = -1;
    for (const auto& [f, p] : power) {
        total += p;
        s.centroid += f * p;
        if (p > best)
            best = p, s.dominant = f;
    }
    if (total > 0)
        s.centroid /= total;
    return s;
}

struct Expectation {
    const char* name;
    double minLength, maxLength;  // seconds
    double minRms;
    double minCentroid = 0, maxCentroid = 24000;  // Hz
    double minDominant = 0, maxDominant = 24000;  // Hz
};

// What each sound must be like to do its job.
const Expectation kExpectations[] = {
    {"click", 0.02, 0.08, 0.05, 2000, 12000},  // short and bright
    {"settings-click", 0.05, 0.15, 0.03, 1200, 12000},
    {"notification", 0.5, 1.5, 0.05, 700, 3000},
    {"collect", 0.2, 0.6, 0.05, 1000, 6000},
    {"nest-collect", 0.6, 1.6, 0.05, 800, 5000},
    {"checkpoint", 0.8, 1.8, 0.05, 1200, 5000},  // a bright chime
    {"level-complete", 1.5, 3.5, 0.05},
    {"level-failed", 1.5, 3.5, 0.05, 0, 2500},
    {"water-splash", 0.5, 1.5, 0.04},
    {"crash", 0.8, 2.0, 0.05, 0, 3000},  // low and broad
    {"turbo", 1.0, 2.0, 0.05},
    {"wing-beats", 1.5, 2.5, 0.04, 200, 2500},
    {"wind", 5.0, 12.0, 0.05, 0, 1500},                       // broadband, low-passed
    {"eagle-cry-1", 1.0, 2.5, 0.05, 1800, 4500, 1800, 4000},  // a raptor's scream: energy at 2-4 kHz
    {"eagle-cry-2", 0.7, 2.0, 0.05, 1800, 4500, 1800, 4000},
    {"eagle-cry-3", 0.8, 2.0, 0.04, 1800, 4500, 1800, 4000},
    {"eagle-cry-4", 1.0, 2.5, 0.05, 1800, 4500, 1800, 4000},
    {"music-menu", 10, 20.5, 0.05},
    {"music-level", 10, 20.5, 0.05},
    {"music-explore", 10, 20.5, 0.05},
    {"music-feathers", 10, 20.5, 0.05},
    {"music-race", 10, 20.5, 0.05},
};

// What sox measured of one sound.
struct Measured {
    std::map<std::string, double> stat;
    Spectrum spectrum;
};

TEST(SoundCheck, EverySoundHasItsLengthLevelAndSpectrum) {
    if (!haveSox())
        GTEST_SKIP() << "sox is not installed (apt-get install sox): the sounds were not listened to";
    Engine engine{{.echoLog = false}};
    AudioSystem& audio = installAudio(engine, AudioOutput::Silent);
    std::vector<ContentProblem> problems;
    ASSERT_TRUE(loadSoundLibrary(engine, fs::path(EYRIE_SOURCE_DIR) / "content", problems))
        << (problems.empty() ? "" : problems.front().text());
    const fs::path folder = fs::path(EYRIE_BINARY_DIR) / "sounds";
    fs::create_directories(folder);
    // Each sound is written and measured on its own thread (sox takes most of a second on a long
    // piece); the expectations are checked here, in the library's order.
    std::vector<std::future<Measured>> measuring;
    for (const Expectation& e : kExpectations) {
        auto clip = audio.clip(e.name);
        ASSERT_TRUE(clip) << "the library has no sound " << e.name;
        measuring.push_back(
            std::async(std::launch::async, [clip, wav = folder / (std::string(e.name) + ".wav")] {
                writeWav(wav, clip->samples());
                return Measured{soxStat(wav), soxSpectrum(wav)};
            }));
    }
    for (std::size_t i = 0; i < measuring.size(); ++i) {
        const Expectation& e = kExpectations[i];
        SCOPED_TRACE(e.name);
        auto [stat, s] = measuring[i].get();
        ASSERT_TRUE(stat.count("Length (seconds)")) << "sox could not read " << e.name << ".wav";
        EXPECT_GE(stat["Length (seconds)"], e.minLength);
        EXPECT_LE(stat["Length (seconds)"], e.maxLength);
        EXPECT_GE(stat["RMS     amplitude"], e.minRms) << "too quiet";
        EXPECT_LT(stat["Maximum amplitude"], 1.0) << "clips";
        EXPECT_GT(stat["Minimum amplitude"], -1.0) << "clips";
        EXPECT_GE(s.centroid, e.minCentroid);
        EXPECT_LE(s.centroid, e.maxCentroid);
        EXPECT_GE(s.dominant, e.minDominant);
        EXPECT_LE(s.dominant, e.maxDominant);
        std::printf("%-15s %6.3f s  rms %.3f  peak %.3f  centroid %5.0f Hz  dominant %5.0f Hz\n", e.name,
                    stat["Length (seconds)"], stat["RMS     amplitude"], stat["Maximum amplitude"],
                    s.centroid, s.dominant);
    }
}

}  // namespace
}  // namespace eyrie
