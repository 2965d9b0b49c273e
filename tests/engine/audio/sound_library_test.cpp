// The recipe file and the synthesizer: the real library loads and makes every sound the game
// names; mistakes in a recipe are reported at their place with what was expected; rendering is
// deterministic and loops are seamless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio.h"

namespace eyrie {
namespace {

namespace fs = std::filesystem;

// The real-library test looks up each of these names both as a clip and as a registered Sound
// asset, so a name added here needs a recipe in the content folder, or that test fails.
const char* const kGameSounds[] = {
    "click",        "settings-click", "level-complete", "level-failed", "water-splash", "collect",
    "nest-collect", "checkpoint",     "notification",   "eagle-cry-1",  "eagle-cry-2",  "eagle-cry-3",
    "eagle-cry-4",  "wing-beats",     "wind",           "crash",        "turbo",        "music-menu",
    "music-level",  "music-explore",  "music-feathers", "music-race"};

// Takes the text through both stages, JSON and then recipes, and gathers the problems of either in
// one list. Broken JSON ends here with empty recipes and a problem that has a position but no
// path, since there is no value tree yet to point into.
SoundRecipes readText(const std::string& text, std::vector<ContentProblem>& problems) {
    auto parsed = json::parse(text);
    if (auto* error = std::get_if<json::ParseError>(&parsed)) {
        problems.push_back(ContentProblem{"sounds.json", error->position, "", error->message});
        return {};
    }
    return readSoundRecipes(std::get<json::Value>(parsed), "sounds.json", problems);
}

// The largest step between the loop's last and first sample, against the steps inside the loop.
bool seamless(std::span<const float> s) {
    // Needs at least two samples, because the list of steps is indexed below without a check for
    // an empty one.
    std::vector<float> steps;
    for (std::size_t i = 1; i < s.size(); ++i)
        steps.push_back(std::fabs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The step that 99.9 percent of the others do not exceed, so a few sharp clicks inside the
    // loop cannot hide a jump at the wrap. For 96000 samples there are 95999 steps and the index
    // is 95903, which leaves 95 steps above it. Below 1001 steps this is simply the largest one.
    const float typicalLoud = steps[steps.size() * 999 / 1000];
    return std::fabs(s.front() - s.back()) <= typicalLoud;
}

TEST(SoundLibrary, RealLibraryMakesEverySoundTheGameNames) {
    Engine engine{{.echoLog = false}};
    AudioSystem& audio = installAudio(engine, AudioOutput::Silent);
    std::vector<ContentProblem> problems;
    EXPECT_TRUE(loadSoundLibrary(engine, fs::path(EYRIE_SOURCE_DIR) / "content", problems));
    // Each problem becomes a failure of its own, so one run shows the whole list and not just that
    // loading failed.
    for (const auto& text : problemTexts(problems))
        ADD_FAILURE() << text;
    for (const char* name : kGameSounds) {
        SCOPED_TRACE(name);
        auto clip = audio.clip(name);
        // Has to be an ASSERT: the next line dereferences the clip, and so does the loop check
        // further down, which uses only names from the list above.
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->length(), 0.02);
        EXPECT_TRUE(engine.assets().has(AssetKind::Sound, name));
    }
    for (const char* loop : {"wind", "wing-beats", "music-menu", "music-level", "music-explore",
                             "music-feathers", "music-race"}) {
        EXPECT_TRUE(seamless(audio.clip(loop)->samples())) << loop << " jumps where it wraps";
    }
}

// There is no position or path to report for a file that cannot be opened, so the text is just the
// file name and the message.
TEST(SoundLibrary, MissingFileIsOneProblem) {
    Engine engine{{.echoLog = false}};
    installAudio(engine, AudioOutput::Silent);
    std::vector<ContentProblem> problems;
    EXPECT_FALSE(loadSoundLibrary(engine, "/nonexistent-folder", problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text(), "sounds.json: cannot be read");
}

// A sound of one sine layer, with `extra` spliced into the sound's object.
std::string sound(const std::string& extra, const std::string& layer = R"({"wave": "sine"})") {
    // `extra` follows the closing bracket of the layers, so it must bring its own leading comma:
    // `, "level": 2` gives {"length": 0.1, "layers": [...], "level": 2}.
    return R"({"sounds": {"a": {"length": 0.1, "layers": [)" + layer + "]" + extra + "}}}";
}

// A looping piece "m" at 120 beats a minute, with a library of one instrument, "kit", whose only
// hit is "k". `part` is a whole part object, while `extra` goes in after the tempo and needs a
// leading comma.
std::string music(const std::string& part, const std::string& extra = "") {
    return R"({"instruments": {"kit": {"kit": {"k": {"length": 0.1, "layers": [{"wave": "noise"}]}}}},
              "sounds": {"m": {"loop": true, "music": {"tempo": 120)" +
           extra + R"(, "parts": [)" + part + "]}}}}";
}

TEST(SoundLibrary, MalformedRecipesArePreciseProblems) {
    // `where` is compared whole, but `message` only has to occur somewhere in the text reported.
    struct Case {
        std::string text;
        std::string where;
        std::string message;  // a part of the message
    };
    // Each text holds exactly one mistake, as the loop below accepts exactly one problem. Pattern
    // steps are counted from 1 and rests count too, so in "k . q" the q is step 3. The last case
    // is 30 bars of 12 beats, 360 beats of half a second, which makes 180 s.
    const Case cases[] = {
        {"[]", "", "expected {\"instruments\": {...}, \"sounds\": {...}}, found an array"},
        {R"({"sounds": {}, "sound": {}})", "sound",
         "unknown key \"sound\" (the sound library has instruments, sounds)"},
        {sound(R"(, "lenght": 2)"), "sounds.a.lenght", "unknown key \"lenght\""},
        {R"({"sounds": {"a": {"length": "long", "layers": [{}]}}})", "sounds.a.length",
         "expected a number, found \"long\""},
        {R"({"sounds": {"a": {"layers": [{}]}}})", "sounds.a", "a sound needs a \"length\" in seconds"},
        {R"({"sounds": {"a": {"length": 1}}})", "sounds.a", "a sound needs \"layers\" (or \"music\")"},
        {sound(R"(, "level": 2)"), "sounds.a.level", "expected a number from 0.01 to 1, found 2"},
        {sound("", R"({"wave": "sinus"})"), "sounds.a.layers[0].wave",
         "expected one of sine, triangle, square, saw, noise, found \"sinus\""},
        {sound("", R"({"pitch": {"from": 400}})"), "sounds.a.layers[0].pitch",
         "a sweep needs \"from\" and \"to\""},
        {sound("", R"({"pitch": [400]})"), "sounds.a.layers[0].pitch", "expected a number or {\"from\""},
        {sound("", R"({"filter": {"cutoff": 500}})"), "sounds.a.layers[0].filter",
         "a filter needs a \"type\""},
        {sound("", R"({"amp": {"attack": 0.1, "hold": 1}})"), "sounds.a.layers[0].amp.hold",
         "unknown key \"hold\" (an envelope has attack, decay, sustain, release)"},
        {sound("", R"({"repeat": {"every": 0.1, "times": 1.5}})"), "sounds.a.layers[0].repeat.times",
         "expected a whole number from 1 to 256, found 1.5"},
        {sound(R"(, "echo": {"delay": 0.1, "feedback": 1.2})"), "sounds.a.echo.feedback",
         "expected a number from 0 to 0.95"},
        {music(R"({"instrument": "tuba", "pattern": "1"})"), "sounds.m.music.parts[0].instrument",
         "unknown instrument \"tuba\" (the library has kit)"},
        {music(R"({"instrument": {"layers": [{}]}, "pattern": "1 x 3"})"), "sounds.m.music.parts[0].pattern",
         "step 2: \"x\" is not a note"},
        {music(R"({"instrument": {"layers": [{}]}, "pattern": "_ 1"})"), "sounds.m.music.parts[0].pattern",
         "step 1: \"_\" holds nothing"},
        {music(R"({"instrument": "kit", "pattern": "k . q"})"), "sounds.m.music.parts[0].pattern",
         "step 3: \"q\" is not in the kit (it has k)"},
        {music(R"({"instrument": "kit", "pattern": "k"})", R"(, "key": "H")"), "sounds.m.music.key",
         "expected a key note such as \"C\", \"F#\" or \"Bb\", found \"H\""},
        {music(R"({"instrument": "kit", "pattern": "k"})", R"(, "chords": [1, 9])"), "sounds.m.music.chords",
         "expected a list of scale degrees 1 to 7"},
        {music(R"({"instrument": "kit", "pattern": "k"})", R"(, "scale": "blues")"), "sounds.m.music.scale",
         "expected a scale name (dorian, harmonic-minor, lydian, major, minor"},
        {music(R"({"instrument": "kit", "pattern": "k", "follow": "bass"})"),
         "sounds.m.music.parts[0].follow", "expected \"chord\" or \"key\", found \"bass\""},
        {music(R"({"instrument": "kit", "pattern": "k"})", R"(, "bars": 30, "beatsPerBar": 12)"),
         "sounds.m.music", "the piece lasts 180 s; at most 60 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ContentProblem> problems;
        const SoundRecipes recipes = readText(c.text, problems);
        // The text after << is built only on failure, and the list may be empty then, so back()
        // needs the guard.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "no problem" : problemTexts(problems).back());
        EXPECT_EQ(problems[0].where, c.where);
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].message;
        EXPECT_TRUE(recipes.empty()) << "a sound with a problem is left out";
    }
}

TEST(SoundLibrary, ProblemsPointAtTheValueAndGoodSoundsAreStillMade) {
    const std::string text =
        "{\"sounds\": {\n"
        "  \"good\": {\"length\": 0.1, \"layers\": [{\"wave\": \"saw\"}]},\n"
        "  \"bad\": {\"length\": 0.1, \"layers\": [{\"wave\": \"saw\", \"volume\": true}]}\n"
        "}}";
    std::vector<ContentProblem> problems;
    const SoundRecipes recipes = readText(text, problems);
    ASSERT_EQ(problems.size(), 1u);
    // Column 63 of the third line is where the value `true` starts, not its key "volume".
    EXPECT_EQ(problems[0].text(),
              "sounds.json:3:63: sounds.bad.layers[0].volume: expected a number, found true");
    EXPECT_EQ(recipes.count("good"), 1u);
    EXPECT_EQ(recipes.count("bad"), 0u);
}

TEST(Synth, RenderingIsDeterministicAndPeaksAtTheLevel) {
    std::vector<ContentProblem> problems;
    const SoundRecipes recipes =
        readText(sound(R"(, "level": 0.5)",
                       R"({"wave": "noise", "seed": 9, "filter": {"type": "bandpass", "cutoff": 2000}})"),
                 problems);
    ASSERT_TRUE(problems.empty());
    // Noise is the wave most likely to differ between two runs, so the samples are compared
    // exactly, without a tolerance.
    const auto a = synth::render(recipes.at("a"));
    EXPECT_EQ(a, synth::render(recipes.at("a")));
    // 0.1 s at 48000 samples a second.
    EXPECT_EQ(a.size(), 4800u);
    float peak = 0;
    for (float s : a)
        peak = std::max(peak, std::fabs(s));
    // The level is the peak of the finished sound: what the bandpass filter takes away from the
    // noise must not lower it.
    EXPECT_NEAR(peak, 0.5f, 1e-4f);
}

TEST(Synth, MusicPlaysItsNotesOnTheBeatAndTailsWrapIntoTheLoop) {
    // One bar at 120 bpm = 2 s; a kit hit on beats 1 and 3, the second ringing past nothing.
    std::vector<ContentProblem> problems;
    SoundRecipes recipes = readText(
        music(R"({"instrument": "kit", "steps": 1, "pattern": "k . k ."})", R"(, "bars": 1)"), problems);
    // front() is reached only when the assertion fails, and then the list has an entry.
    ASSERT_TRUE(problems.empty()) << problemTexts(problems).front();
    const auto loop = synth::render(recipes.at("m"));
    // Four beats of half a second at 48000 samples a second. The length must be exact, or the loop
    // would drift off the beat.
    ASSERT_EQ(loop.size(), 96000u);
    // Sum of squares over n samples. The range is not checked against the loop's size; the
    // furthest one used here ends at 74400 of 96000.
    auto energy = [&](std::size_t from, std::size_t n) {
        double e = 0;
        for (std::size_t i = from; i < from + n; ++i)
            e += loop[i] * loop[i];
        return e;
    };
    // Half a second. A hit lasts 0.1 s, or 4800 samples, so it is over long before the next beat,
    // and each 2400-sample window covers the first half of a possible hit.
    const std::size_t beat = 24000;
    EXPECT_GT(energy(0, 2400), 1.0);
    EXPECT_GT(energy(2 * beat, 2400), 1.0);
    EXPECT_LT(energy(beat, 2400), 1e-6) << "silence between the hits";
    EXPECT_LT(energy(3 * beat, 2400), 1e-6);
}

}  // namespace
}  // namespace eyrie
