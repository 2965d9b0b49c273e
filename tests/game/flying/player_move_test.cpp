// The eagle's flight controller on a small rig written as content: the thrust at the start, the held
// boost and how each press builds on it, the decay back to cruising, the wing-beat bursts and their
// sound, the eagle cries, the music start, flight along the camera, and a frozen clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/engine_modules.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/content.h"
#include "engine/core.h"
#include "engine/ui.h"
#include "game/flying/CameraRotation.h"
#include "game/flying/PlayerMove.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::CameraRotation;
using game::PlayerMove;

// The eagle rig as the gameplay scene lays it out: the rig, the main camera carrying the controller,
// the steering and the cries' source, the eagle below it with its state machine and wing sound, and
// the music holder.
constexpr const char* kRig = R"({
  "objects": [
    { "name": "Player", "children": [
        { "name": "Main Camera", "tag": "MainCamera", "components": [
            { "type": "Camera" },
            { "type": "SoundSource" },
            { "type": "PlayerMove", "fields": {
                "sphereTransform": "Player", "Eagle": "Player/Main Camera/Eagle",
                "EagleSounds": ["test-cry-soft", "test-cry-loud"], "MusicHolder": "Music Holder",
                "LimitsAlert": "Player/Main Camera/Limits Alert" } },
            { "type": "CameraRotation" } ],
          "children": [
            { "name": "Eagle", "position": [0, -1.4, 6], "components": [
                { "type": "Animator", "fields": { "parameters": [
                    { "name": "Glide" }, { "name": "catch", "type": "trigger" }, { "name": "fishCaught" } ] } },
                { "type": "SoundSource", "fields": { "clip": "test-wings", "loop": true } } ] },
            { "name": "Limits Alert", "components": [ { "type": "WorldText" } ] } ] } ] },
    { "name": "Music Holder", "components": [
        { "type": "SoundSource", "fields": { "clip": "test-music", "loop": true, "group": "music" } },
        { "type": "ClipAnimation", "fields": { "clips": ["FadeInMusic"], "playOnActivate": false } } ] }
  ]
})";

// The two cries are flat tones of different levels, so the captured mix tells which one played and at
// what volume scale; the wing sound and the music are silent.
constexpr float kSoftCry = 0.2f;
constexpr float kLoudCry = 0.6f;

class FlightTest : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};
    PlayerMove* move = nullptr;
    std::vector<float> heard;

    void SetUp() override {
        app::prepareEngine(engine, AudioOutput::Silent);
        std::vector<ContentProblem> problems;
        ASSERT_TRUE(loadAnimationLibrary(engine, EYRIE_SOURCE_DIR "/content", problems));
        AudioSystem& audio = *AudioSystem::of(engine);
        audio.addClip(SoundClip::make("test-cry-soft", std::vector<float>(480, kSoftCry)));
        audio.addClip(SoundClip::make("test-cry-loud", std::vector<float>(480, kLoudCry)));
        audio.addClip(SoundClip::make("test-wings", std::vector<float>(4800, 0.0f)));
        audio.addClip(SoundClip::make("test-music", std::vector<float>(4800, 0.0f)));
        std::vector<float> beat(std::size_t{4} * kAudioSampleRate, 0.0f);  // one short click at the start
        std::fill_n(beat.begin(), 100, 0.1f);
        audio.addClip(SoundClip::make("test-wing-beat", std::move(beat)));
        audio.setCapture(&heard);
        engine.registerScene("Rig", [](Engine& e, auto& roots, std::vector<std::string>& errors) {
            std::vector<ContentProblem> found;
            const bool built = ContentLibrary::buildSceneText("scenes/Rig.json", kRig, e, roots, found);
            errors = problemTexts(found);
            return built;
        });
        std::vector<std::string> errors;
        ASSERT_TRUE(engine.loadSceneNow("Rig", &errors)) << errors.front();
        move = PlayerMove::instance->get();
        ASSERT_NE(move, nullptr);
    }

    Entity& at(const char* path) { return *engine.findByPath(path); }
    Vec3 rig() { return at("Player").transform().position(); }
    CameraRotation& steering() { return *at("Player/Main Camera").get<CameraRotation>(); }
    bool glide() { return at("Player/Main Camera/Eagle").get<Animator>()->GetBool("Glide"); }
    bool wingsPlaying() { return at("Player/Main Camera/Eagle").get<SoundSource>()->isPlaying(); }

    void press() {
        engine.input().feedButton("Sprint", true);
        engine.frame();
    }
    void release() {
        engine.input().feedButton("Sprint", false);
        engine.frame();
    }
    // Past the start's own decay from 30: cruising at 25 with the flap timer running.
    void settle() { engine.runSeconds(0.5); }

    // Each sound heard so far: when it began (seconds of sound) and its level.
    struct Onset {
        double at;
        float level;
    };
    std::vector<Onset> onsets() const {
        std::vector<Onset> found;
        for (std::size_t i = 0; i < heard.size(); ++i)
            if (heard[i] != 0 && (i == 0 || heard[i - 1] == 0))
                found.push_back({static_cast<double>(i) / kAudioSampleRate, heard[i]});
        return found;
    }
};

TEST_F(FlightTest, StartsAboveCruisingAndSettlesAt25WithinAThirdOfASecond) {
    engine.frame();
    EXPECT_LT(move->thrust, 30);
    EXPECT_GT(move->thrust, 29);
    EXPECT_FLOAT_EQ(move->SpInc, 30);
    EXPECT_TRUE(move->clicked);
    EXPECT_TRUE(move->eagleAnimator);

    engine.runSeconds(1.0 / 3.0 + 0.02);
    EXPECT_FLOAT_EQ(move->thrust, 25);
    EXPECT_FLOAT_EQ(move->SpInc, 25);
    EXPECT_FALSE(move->clicked);
    EXPECT_TRUE(move->RandomizeFlups);
}

struct PressCase {
    int presses;
    float boostBase;
    float heldThrust;
};
void PrintTo(const PressCase& c, std::ostream* out) {
    *out << c.presses << " presses";
}

class PressesBuildSpeed : public FlightTest, public ::testing::WithParamInterface<PressCase> {};

// Each press comes while the previous release is still decaying, so none of them resets the base.
TEST_P(PressesBuildSpeed, HeldFlightIsTheBoostBaseTimesOneAndAHalf) {
    const PressCase& c = GetParam();
    settle();
    for (int i = 0; i < c.presses; ++i) {
        if (i > 0) {
            release();
            engine.runSeconds(0.2);
            ASSERT_TRUE(move->clicked) << "the decay finished before press " << i + 1;
        }
        press();
        engine.runSeconds(0.3);
    }
    EXPECT_FLOAT_EQ(move->SpInc, c.boostBase);
    EXPECT_FLOAT_EQ(move->thrust, c.heldThrust);
    EXPECT_FALSE(move->cooldown);
}

INSTANTIATE_TEST_SUITE_P(FromCruising, PressesBuildSpeed,
                         ::testing::Values(PressCase{1, 26, 39}, PressCase{2, 27, 40.5f},
                                           PressCase{3, 28, 42}, PressCase{6, 31, 46.5f}));

TEST_F(FlightTest, ReleaseDecaysFrom39To25InAbout1Point08SecondsAndRestartsTheFlapTimer) {
    settle();
    press();
    engine.runSeconds(0.5);
    ASSERT_FLOAT_EQ(move->thrust, 39);
    release();
    int frames = 0;
    while (move->clicked && frames < 600) {
        engine.frame();
        ++frames;
    }
    const double seconds = frames * engine.settings().fixedFrameTime;
    EXPECT_NEAR(seconds, 14.0 / 13.0, 0.04);  // 39 to 25 at 13 per second
    EXPECT_FLOAT_EQ(move->thrust, 25);
    EXPECT_FLOAT_EQ(move->SpInc, 25);
    EXPECT_TRUE(move->RandomizeFlups);
    EXPECT_FLOAT_EQ(move->TimeFlupps, 0);

    // A press after the completed decay starts again from 25.
    press();
    engine.frame();
    EXPECT_FLOAT_EQ(move->SpInc, 26);
    EXPECT_FLOAT_EQ(move->thrust, 39);
}

// Holding flaps with the wing sound; after the release the burst started by the press runs out its
// own five seconds and the eagle glides in silence for the rest of the decay and beyond.
TEST_F(FlightTest, HoldingFlapsAndTheBurstEndsFiveSecondsAfterItBegan) {
    settle();
    ASSERT_TRUE(glide());
    ASSERT_FALSE(wingsPlaying());
    press();
    engine.runSeconds(0.1);  // the held frames' flap timer reaches the next physics step
    EXPECT_FALSE(glide());
    EXPECT_TRUE(wingsPlaying());
    EXPECT_TRUE(move->EagleFlight);

    engine.runSeconds(2);
    release();
    engine.runSeconds(2.3);  // 4.3 s into the burst
    EXPECT_FALSE(glide());
    EXPECT_TRUE(wingsPlaying());
    engine.runSeconds(1);  // 5.3 s
    EXPECT_TRUE(glide());
    EXPECT_FALSE(wingsPlaying());
    EXPECT_FALSE(move->EagleFlight);
}

TEST_F(FlightTest, HeldFlightChainsBurstsWithoutAPause) {
    settle();
    press();
    engine.runSeconds(0.1);
    for (int frame = 0; frame < 60 * 12; ++frame) {
        engine.frame();
        ASSERT_TRUE(wingsPlaying()) << "at frame " << frame;
        ASSERT_FALSE(glide()) << "at frame " << frame;
    }
}

// The wing sound is started once and plays on through held flight, not restarted every physics step.
TEST_F(FlightTest, HeldFlightKeepsOneWingSoundGoing) {
    move->EagleSounds.clear();
    settle();
    at("Player/Main Camera/Eagle").get<SoundSource>()->clip = SoundAsset{"test-wing-beat"};
    heard.clear();
    press();
    engine.runSeconds(3);
    EXPECT_TRUE(wingsPlaying());
    EXPECT_EQ(onsets().size(), 1u);  // the beat's one click: never started again
}

// With no input the flap timer (physics time) starts a burst every ten seconds and the burst (frame
// time) lasts five; the Glide parameter agrees with the wing sound on every frame.
TEST_F(FlightTest, CruisingFlapsForFiveSecondsEveryTenSeconds) {
    struct Burst {
        double start = 0, end = -1;
    };
    std::vector<Burst> bursts;
    bool was = false;
    for (int frame = 0; frame < 60 * 36; ++frame) {
        engine.frame();
        const bool now = wingsPlaying();
        if (frame > 1) {  // from the first physics step on
            ASSERT_EQ(glide(), !now) << "at frame " << frame;
        }
        const double t = engine.clock().time();
        if (now && !was)
            bursts.push_back({t});
        if (!now && was)
            bursts.back().end = t;
        was = now;
    }
    ASSERT_EQ(bursts.size(), 3u);
    EXPECT_NEAR(bursts[0].start, 10 + 1.0 / 3.0, 0.05);  // the timer starts once the start's decay is over
    for (std::size_t i = 0; i < bursts.size(); ++i) {
        EXPECT_NEAR(bursts[i].end - bursts[i].start, 5, 0.05) << "burst " << i;
        if (i > 0) {
            EXPECT_NEAR(bursts[i].start - bursts[i - 1].start, 10, 0.05) << "burst " << i;
        }
    }
}

struct CourseCase {
    const char* name;
    bool moving;
    float yaw, pitch;
    Vec3 direction;  // of one second of cruising flight
};

class FliesAlongTheCamera : public FlightTest, public ::testing::WithParamInterface<CourseCase> {};

TEST_P(FliesAlongTheCamera, AtTheThrustPerSecondOfPhysicsSteps) {
    const CourseCase& c = GetParam();
    settle();
    move->moving = c.moving;
    steering().yaw = c.yaw;
    steering().pitch = c.pitch;
    engine.frame();
    const Vec3 from = rig();
    const float cryTimer = move->EagleSoundTime;
    engine.runSeconds(1);
    const Vec3 moved = rig() - from;
    EXPECT_NEAR(moved.x, c.direction.x * 25, 0.6f);
    EXPECT_NEAR(moved.y, c.direction.y * 25, 0.6f);
    EXPECT_NEAR(moved.z, c.direction.z * 25, 0.6f);
    // Standing still or not, the eagle's own timers go on.
    EXPECT_NEAR(move->EagleSoundTime - cryTimer, 1, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Rig, FliesAlongTheCamera,
                         ::testing::Values(CourseCase{"ahead", true, 0, 0, {0, 0, 1}},
                                           CourseCase{"turnedRight", true, 90, 0, {1, 0, 0}},
                                           CourseCase{"lookingUp", true, 0, -90, {0, 1, 0}},
                                           CourseCase{"heldInPlace", false, 90, 0, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlightTest, AFrozenClockHoldsEverythingButStillTakesAPress) {
    settle();
    engine.runSeconds(3);
    engine.clock().setTimeScale(0);
    engine.frame();
    const Vec3 where = rig();
    const float cryTimer = move->EagleSoundTime;
    const float flapTimer = move->TimeFlupps;
    const std::size_t criesBefore = onsets().size();

    engine.runSeconds(15);  // long enough for a cry and a burst, were time running
    EXPECT_EQ(rig(), where);
    EXPECT_FLOAT_EQ(move->EagleSoundTime, cryTimer);
    EXPECT_FLOAT_EQ(move->TimeFlupps, flapTimer);
    EXPECT_FALSE(move->EagleFlight);
    EXPECT_EQ(onsets().size(), criesBefore);

    ASSERT_TRUE(glide());
    press();
    EXPECT_FLOAT_EQ(move->SpInc, 26);
    EXPECT_FALSE(glide());
    engine.runSeconds(1);
    EXPECT_EQ(rig(), where);
}

TEST_F(FlightTest, APressAndReleaseWithinOneFrameCountBoth) {
    settle();
    engine.input().feedButton("Sprint", true);
    engine.input().feedButton("Sprint", false);
    engine.frame();
    EXPECT_FLOAT_EQ(move->SpInc, 26);
    EXPECT_TRUE(move->clicked);
    EXPECT_TRUE(move->cooldown);
    EXPECT_TRUE(glide());
    engine.frame();  // already at 25: the decay is over at once
    EXPECT_FALSE(move->clicked);
    EXPECT_FLOAT_EQ(move->SpInc, 25);
}

TEST_F(FlightTest, WhileCarryingSprintIsIgnoredButARunningDecayCompletes) {
    settle();
    press();
    engine.runSeconds(0.5);
    release();
    move->gotItem = true;
    press();
    EXPECT_FLOAT_EQ(move->SpInc, 26);
    EXPECT_TRUE(move->cooldown);
    engine.runSeconds(1.2);
    EXPECT_FALSE(move->clicked);
    EXPECT_FLOAT_EQ(move->thrust, 25);
    release();
    press();
    EXPECT_FLOAT_EQ(move->SpInc, 25);
    EXPECT_FALSE(move->clicked);
}

// Cries every twelve seconds at half volume, picked from both clips; the flat tones come back from
// the mix at half their level.
TEST_F(FlightTest, CriesEveryTwelveSecondsAtHalfVolume) {
    engine.runSeconds(12 * 10 + 1);
    const std::vector<Onset> found = onsets();
    ASSERT_EQ(found.size(), 10u);
    bool soft = false, loud = false;
    EXPECT_NEAR(found[0].at, 12, 0.05);
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (i > 0) {  // within a frame of twelve seconds after the last
            EXPECT_NEAR(found[i].at - found[i - 1].at, 12, 0.02) << "cry " << i;
        }
        soft |= std::abs(found[i].level - kSoftCry * 0.5f) < 1e-4f;
        loud |= std::abs(found[i].level - kLoudCry * 0.5f) < 1e-4f;
        EXPECT_TRUE(std::abs(found[i].level - kSoftCry * 0.5f) < 1e-4f ||
                    std::abs(found[i].level - kLoudCry * 0.5f) < 1e-4f)
            << "cry " << i << " at level " << found[i].level;
    }
    EXPECT_TRUE(soft);
    EXPECT_TRUE(loud);
}

TEST_F(FlightTest, WithoutCriesTheTimerStartsOverInSilence) {
    move->EagleSounds.clear();
    engine.runSeconds(30);
    EXPECT_TRUE(onsets().empty());
    EXPECT_NEAR(move->EagleSoundTime, 6, 0.05f);  // reset at 12 and 24
}

TEST_F(FlightTest, TheMusicStartsWithItsFadeOnTheFirstFrame) {
    auto& music = *at("Music Holder").get<SoundSource>();
    auto& fade = *at("Music Holder").get<ClipAnimation>();
    EXPECT_FALSE(music.isPlaying());
    engine.frame();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(fade.IsPlaying("FadeInMusic"));
    engine.runSeconds(1);
    EXPECT_NEAR(music.volume, 0.5f, 0.03f);  // FadeInMusic: 0 to 1 over 2 s, played once
}

// Content sets the controller's fields by name; a later controller takes over the single instance.
TEST_F(FlightTest, ContentReachesEveryFieldAndTheLatestControllerIsTheInstance) {
    const char* names[] = {"thrust",      "SpInc",           "clicked",   "cooldown",       "RandomizeFlups",
                           "TimeFlupps",  "EagleFlight",     "TimeWings", "EagleSoundTime", "moving",
                           "gotItem",     "sphereTransform", "Eagle",     "eagleAnimator",  "EagleSounds",
                           "MusicHolder", "LimitsAlert"};
    for (const char* name : names)
        EXPECT_NE(move->type()->field(name), nullptr) << name;
    EXPECT_EQ(move->sphereTransform.get(), &at("Player"));
    EXPECT_EQ(move->Eagle.get(), &at("Player/Main Camera/Eagle"));
    EXPECT_EQ(move->MusicHolder.get(), &at("Music Holder"));
    EXPECT_EQ(move->LimitsAlert.get(), at("Player/Main Camera/Limits Alert").get<WorldText>());
    EXPECT_EQ(move->EagleSounds.size(), 2u);

    auto& later = engine.createEntity("Another Camera").add<PlayerMove>();
    EXPECT_EQ(PlayerMove::instance->get(), &later);
}

}  // namespace
}  // namespace eyrie::testing
