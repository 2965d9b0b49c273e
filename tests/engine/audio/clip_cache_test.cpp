// The clip cache behind loadSoundLibrary: runs of the same recipes share their clips, a recipe that
// changed in any way (its own values, an instrument its music plays, its name) is rendered afresh
// and sounds exactly as a fresh render, and the cache stays within its size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/audio.h"

namespace eyrie {
namespace {

namespace fs = std::filesystem;

// A content folder holding one sounds.json, removed with the object.
class SoundFolder {
  public:
    explicit SoundFolder(const std::string& text) {
        char pattern[] = "/tmp/eyrie-clip-cache-XXXXXX";
        path_ = ::mkdtemp(pattern);
        std::ofstream(path_ / "sounds.json") << text;
    }
    ~SoundFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A library of a plain sound "beep" and a piece "tune" played on the instrument "lead".
std::string library(const std::string& beepPitch = "440", const std::string& leadWave = "saw",
                    const std::string& beepName = "beep", const std::string& space = " ") {
    return R"({"instruments": {"lead": {"layers": [{"wave": ")" + leadWave + R"("}]}},)" + space +
           R"("sounds": {")" + beepName + R"(": {"length": 0.05, "layers": [{"pitch": )" + beepPitch +
           R"(}]}, "tune": {"loop": true, "music": {"tempo": 240, "bars": 1,
                                          "parts": [{"instrument": "lead", "pattern": "1 3 5 1'"}]}}}})";
}

// The clips of a run (one engine at a time) with the folder's sounds loaded through `cache` (null:
// rendered afresh).
std::map<std::string, std::shared_ptr<const SoundClip>> loadClips(const SoundFolder& folder,
                                                                  SoundClipCache* cache) {
    Engine engine{{.echoLog = false}};
    AudioSystem& audio = installAudio(engine, AudioOutput::Silent);
    std::vector<ContentProblem> problems;
    EXPECT_TRUE(loadSoundLibrary(engine, folder.path(), problems, cache))
        << (problems.empty() ? "" : problems.front().text());
    std::map<std::string, std::shared_ptr<const SoundClip>> clips;
    for (const std::string& name : audio.clipNames())
        clips[name] = audio.clip(name);
    return clips;
}

TEST(SoundClipCache, RunsShareUnchangedRecipesAndRenderChangedOnesAfresh) {
    SoundClipCache cache;
    const SoundFolder original(library());
    auto first = loadClips(original, &cache);
    ASSERT_TRUE(first["beep"] && first["tune"]);
    EXPECT_EQ(cache.size(), 2u);

    struct Case {
        const char* what;
        std::string text;
        const char* changed;    // the sound that must be rendered again (null: none)
        const char* unchanged;  // one that must be the clip made before
    };
    const Case cases[] = {
        {"the same library", library(), nullptr, "beep"},
        {"only the spacing differs", library("440", "saw", "beep", "\n\n  "), nullptr, "tune"},
        {"a layer's pitch", library("880"), "beep", "tune"},
        {"the instrument the music plays", library("440", "square"), "tune", "beep"},
        {"the same recipe under another name", library("440", "saw", "boop"), "boop", "tune"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SoundFolder folder(c.text);
        auto again = loadClips(folder, &cache);
        auto fresh = loadClips(folder, nullptr);
        EXPECT_EQ(again[c.unchanged], first[c.unchanged]) << "rendered again";
        if (!c.changed)
            continue;
        auto clip = again[c.changed];
        ASSERT_TRUE(clip);
        EXPECT_NE(clip, first[c.changed]) << "a stale clip";
        EXPECT_EQ(clip->name(), c.changed);
        const auto samples = clip->samples();
        const auto expected = fresh[c.changed]->samples();
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), expected.begin(), expected.end()))
            << "the cached clip does not sound as a fresh render";
    }
}

TEST(SoundClipCache, WithoutACacheEveryRunRendersItsOwnClips) {
    const SoundFolder folder(library());
    EXPECT_NE(loadClips(folder, nullptr)["beep"], loadClips(folder, nullptr)["beep"]);
}

TEST(SoundClipCache, ForgetsTheOldestClipsBeyondItsSize) {
    auto clip = [](const std::string& name, std::size_t samples) {
        return SoundClip::make(name, std::vector<float>(samples, 0.5f));
    };
    SoundClipCache cache(std::size_t{300} * sizeof(float));
    for (const char* key : {"a", "b", "c"})
        cache.add(key, clip(key, 100));
    const auto firstB = cache.find("b");
    cache.add("b", clip("b", 100));
    EXPECT_EQ(cache.find("b"), firstB) << "a key already kept keeps its first clip";
    EXPECT_EQ(cache.size(), 3u);

    cache.add("d", clip("d", 150));
    EXPECT_FALSE(cache.find("a"));
    EXPECT_FALSE(cache.find("b")) << "the oldest are dropped until the new clip fits";
    EXPECT_TRUE(cache.find("c") && cache.find("d"));
    EXPECT_EQ(cache.bytes(), 250 * sizeof(float));

    cache.add("huge", clip("huge", 301));
    EXPECT_FALSE(cache.find("huge")) << "a clip larger than the whole cache is not kept";
    EXPECT_TRUE(cache.find("c") && cache.find("d")) << "and does not push the others out";
}

}  // namespace
}  // namespace eyrie
