// The settings service: the stored choices reach the mixer's groups and the input layer when the
// service is installed, after every scene change (a new store or a scenario's writes) and at once on
// each setter; a run without an audio system still gets its steering setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "game/services/GameSettings.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"

namespace eyrie::game {
namespace {

class GameSettingsTest : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};

    void SetUp() override {
        engine.registerScene("S", [](Engine&, auto&, auto&) { return true; });
    }
    float group(const char* name) { return AudioSystem::of(engine)->groupVolume(name); }
};

TEST_F(GameSettingsTest, AFreshStoreHasEverythingOnAndSteeringAsItComes) {
    installAudio(engine, AudioOutput::Silent);
    AudioSystem::of(engine)->setGroupVolume("music", 0);
    engine.input().setInvertVertical(true);
    GameSettings::Install(engine);
    EXPECT_FLOAT_EQ(group("music"), 1);
    EXPECT_FLOAT_EQ(group("effects"), 1);
    EXPECT_FALSE(engine.input().invertVertical());
}

// What was written behind the service's back (another store, a scenario's `store` lines) holds from
// the next scene on.
TEST_F(GameSettingsTest, StoredChoicesApplyFromTheNextScene) {
    installAudio(engine, AudioOutput::Silent);
    GameSettings::Install(engine);
    engine.store().setInt(ProgressKeys::MusicOff, 1);
    engine.store().setInt(ProgressKeys::InvertY, 1);
    EXPECT_FLOAT_EQ(group("music"), 1);
    ASSERT_TRUE(engine.loadSceneNow("S"));
    EXPECT_FLOAT_EQ(group("music"), 0);
    EXPECT_FLOAT_EQ(group("effects"), 1);
    EXPECT_TRUE(engine.input().invertVertical());
}

// The player's store is attached after the game is installed and before the first scene: its choices
// hold from then on, so nothing the first scene plays is heard with music and effects off.
TEST_F(GameSettingsTest, AStoreAttachedAtStartUpAppliesBeforeAnySceneLoads) {
    installAudio(engine, AudioOutput::Silent);
    GameSettings::Install(engine);
    auto store = ProgressStore::inMemory();
    store->setInt(ProgressKeys::MusicOff, 1);
    store->setInt(ProgressKeys::SoundOff, 1);
    store->setInt(ProgressKeys::InvertY, 1);
    engine.setStore(std::move(store));
    EXPECT_FLOAT_EQ(group("music"), 0);
    EXPECT_FLOAT_EQ(group("effects"), 0);
    EXPECT_TRUE(engine.input().invertVertical());
}

TEST_F(GameSettingsTest, SettersStoreTheNonDefaultChoiceAsOneAndApplyAtOnce) {
    installAudio(engine, AudioOutput::Silent);
    GameSettings::Install(engine);
    GameSettings::SetSoundEffectsOn(engine, false);
    EXPECT_EQ(engine.store().getInt(ProgressKeys::SoundOff), 1);
    EXPECT_FLOAT_EQ(group("effects"), 0);
    GameSettings::SetSoundEffectsOn(engine, true);
    EXPECT_EQ(engine.store().getInt(ProgressKeys::SoundOff), 0);
    EXPECT_FLOAT_EQ(group("effects"), 1);
}

TEST_F(GameSettingsTest, ARunWithoutAudioStillSteersAsStored) {
    engine.store().setInt(ProgressKeys::InvertY, 1);
    GameSettings::Install(engine);
    EXPECT_TRUE(engine.input().invertVertical());
    GameSettings::SetMusicOn(engine, false);
    EXPECT_EQ(engine.store().getInt(ProgressKeys::MusicOff), 1);
    EXPECT_TRUE(engine.input().invertVertical());
}

}  // namespace
}  // namespace eyrie::game

namespace eyrie::testing {
namespace {

// The player's store with music and effects off, attached as the game attaches it: nothing the first
// scene starts as it goes live (the menu's music) is heard, not even for the first few milliseconds.
class SilentStart : public GameplayRun {};

TEST_F(SilentStart, WithMusicAndEffectsOffTheFirstSceneIsSilent) {
    auto stored = ProgressStore::inMemory();
    stored->setInt(game::ProgressKeys::MusicOff, 1);
    stored->setInt(game::ProgressKeys::SoundOff, 1);
    engine.setStore(std::move(stored));
    std::vector<float> mixed;
    AudioSystem::of(engine)->setCapture(&mixed);
    start("MainMenu");
    engine.runSeconds(2);
    ASSERT_FALSE(mixed.empty());
    float loudest = 0;
    for (const float sample : mixed)
        loudest = std::max(loudest, std::fabs(sample));
    EXPECT_EQ(loudest, 0.0f);
}

}  // namespace
}  // namespace eyrie::testing
