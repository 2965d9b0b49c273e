/*
 * Plays short constant clips through a silent audio system and checks the sound-effects player by
 * counting voices and measuring the mixed samples. Each test builds players in an empty scene with
 * player(), triggers sounds, and may run a frame through loudestSample() to hear the result. The
 * tests cover which player is the shared instance, overlapping sounds, unset clips, scene changes
 * and the content check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "game/services/AudioScript.h"

namespace eyrie::game {
namespace {

class AudioScriptTest : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};
    AudioSystem* audio = nullptr;

    void SetUp() override {
        registerAudioTypes();
        audio = &installAudio(engine, AudioOutput::Silent);
        // Two short constant clips, so a mix shows which played and how loud.
        audio->addClip(SoundClip::make("click", std::vector<float>(4800, 0.25f)));
        // Half the level of the first clip, so click alone peaks at 0.25, chime alone at 0.125 and
        // both together at 0.375.
        audio->addClip(SoundClip::make("chime", std::vector<float>(4800, 0.125f)));
        engine.registerScene("S", [](Engine&, auto&, auto&) { return true; });
        ASSERT_TRUE(engine.loadSceneNow("S"));
    }

    // Builds an entity with a source in the given group and two of the clips set. The settings
    // click is left unset for the test that needs a missing clip.
    AudioScript& player(const std::string& name, const std::string& group = "effects") {
        Entity& e = engine.createEntity(name);
        e.add<SoundSource>().group = group;
        auto& script = e.add<AudioScript>();
        script.clickSound = SoundAsset{"click"};
        script.checkPointSound = SoundAsset{"chime"};
        return script;
    }

    // Runs one frame, so time moves on and playing clips advance with each call.
    float loudestSample() {
        std::vector<float> captured;
        audio->setCapture(&captured);
        engine.frame();
        // The capture must be detached before returning, because it points at a local vector.
        audio->setCapture(nullptr);
        // Gain changes ramp over the first 256 samples of a frame; what follows is the settled level.
        float peak = 0;
        for (std::size_t i = 256; i < captured.size(); ++i)
            peak = std::max(peak, std::fabs(captured[i]));
        return peak;
    }
};

TEST_F(AudioScriptTest, TheNewestPlayerIsTheInstance) {
    AudioScript& first = player("First");
    EXPECT_EQ(AudioScript::instance->get(), &first);
    AudioScript& second = player("Second");
    EXPECT_EQ(AudioScript::instance->get(), &second);
}

TEST_F(AudioScriptTest, SoundsCalledInOneFrameOverlapAtFullVolumeOnTheEffectsGroup) {
    AudioScript& sfx = player("Sfx");
    sfx.PlayClickSound();
    sfx.playCheckPointSound();
    EXPECT_EQ(audio->voiceCount(), 2u) << "one-shots on the player's one source, neither cut off";
    EXPECT_NEAR(loudestSample(), 0.375f, 1e-3) << "both at scale 1.0, summed";

    // The group is muted after the sound has started, so the volume must also reach voices that
    // are already playing.
    sfx.PlayClickSound();
    audio->setGroupVolume("effects", 0);
    EXPECT_NEAR(loudestSample(), 0.0f, 1e-6) << "the effects switch silences the player";
}

TEST_F(AudioScriptTest, AnUnsetClipPlaysNothingAndASoundStopsWithItsScene) {
    AudioScript& sfx = player("Sfx");
    sfx.PlaySettingsClickSound();  // no clip set in this scene: nothing to hear
    sfx.PlayClickSound();
    EXPECT_EQ(audio->voiceCount(), 1u);
    engine.registerScene("Next", [](Engine&, auto&, auto&) { return true; });
    ASSERT_TRUE(engine.loadSceneNow("Next"));
    EXPECT_EQ(audio->voiceCount(), 0u);
}

TEST_F(AudioScriptTest, ContentMustGiveItAnEffectsSource) {
    std::vector<std::string> problems;
    player("Music", "music").checkContent(problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("\"effects\" group"), std::string::npos);
    problems.clear();
    // Without a source only the missing source is reported; the group is not complained about as
    // well.
    engine.createEntity("Bare").add<AudioScript>().checkContent(problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("needs a SoundSource"), std::string::npos);
}

}  // namespace
}  // namespace eyrie::game
