#include "game/services/GameSettings.h"

#include <memory>

#include "engine/audio.h"
#include "game/services/ProgressKeys.h"

namespace eyrie::game {
namespace {

// Keeps the run in line with the stored settings: a store attached at start-up applies before the first
// scene plays anything, and a scene loaded after a scenario wrote a key plays with what the store says.
class SettingsApplier : public EngineSystem {
  public:
    explicit SettingsApplier(Engine& engine) : engine_(engine) {}
    void sceneChanged() override { GameSettings::Apply(engine_); }
    void storeChanged() override { GameSettings::Apply(engine_); }

  private:
    Engine& engine_;
};

void storeChoice(Engine& engine, std::string_view key, bool nonDefault) {
    engine.store().setInt(key, nonDefault ? 1 : 0);
    GameSettings::Apply(engine);
}

}  // namespace

bool GameSettings::MusicOn(Engine& engine) {
    return engine.store().getInt(ProgressKeys::MusicOff) != 1;
}

bool GameSettings::SoundEffectsOn(Engine& engine) {
    return engine.store().getInt(ProgressKeys::SoundOff) != 1;
}

bool GameSettings::InvertY(Engine& engine) {
    return engine.store().getInt(ProgressKeys::InvertY) == 1;
}

void GameSettings::SetMusicOn(Engine& engine, bool on) {
    storeChoice(engine, ProgressKeys::MusicOff, !on);
}

void GameSettings::SetSoundEffectsOn(Engine& engine, bool on) {
    storeChoice(engine, ProgressKeys::SoundOff, !on);
}

void GameSettings::SetInvertY(Engine& engine, bool invert) {
    storeChoice(engine, ProgressKeys::InvertY, invert);
}

void GameSettings::Apply(Engine& engine) {
    if (AudioSystem* audio = AudioSystem::of(engine)) {
        audio->setGroupVolume("music", MusicOn(engine) ? 1.0f : 0.0f);
        audio->setGroupVolume("effects", SoundEffectsOn(engine) ? 1.0f : 0.0f);
    }
    engine.input().setInvertVertical(InvertY(engine));
}

void GameSettings::Install(Engine& engine) {
    if (engine.system<SettingsApplier>())
        return;
    engine.addSystem(std::make_unique<SettingsApplier>(engine));
    Apply(engine);
}

}  // namespace eyrie::game
