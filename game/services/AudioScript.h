// The sound-effects player: the game's short interface and event sounds, each played once at full
// volume as a one-shot on the player's own audio source (which plays through the effects group), so
// sounds overlap and never cut each other off. Each scene that plays effects holds one; the newest
// one created is the `instance` the rest of the game calls.
#pragma once

#include <vector>

#include "engine/audio.h"
#include "engine/core.h"

namespace eyrie::game {

class AudioScript : public Component {
  public:
    static inline RunStatic<Ref<AudioScript>> instance;

    SoundAsset clickSound;
    SoundAsset SettingsClick;
    SoundAsset levelCompleteClip;
    SoundAsset LevelFailedClip;
    SoundAsset waterSplashClip;
    SoundAsset collectsound;
    SoundAsset nestCollectsound;
    SoundAsset checkPointSound;

    void PlayClickSound() { play(clickSound); }
    // A button handler's click on the scene's sound-effects player; nothing when the scene has none.
    static void PlayClick() {
        if (AudioScript* audio = instance->get())
            audio->PlayClickSound();
    }
    static void PlaySettingsClick() {
        if (AudioScript* audio = instance->get())
            audio->PlaySettingsClickSound();
    }
    void PlaySettingsClickSound() { play(SettingsClick); }
    void PlayWaterSplashSound() { play(waterSplashClip); }
    void PlayCollectSound() { play(collectsound); }
    void PlayNestCollectSound() { play(nestCollectsound); }
    void PlayLevelCompleteSound() { play(levelCompleteClip); }
    void playLevelFailedSound() { play(LevelFailedClip); }
    void playCheckPointSound() { play(checkPointSound); }
    // Any other sound of the game, once, the same way (the shop's fanfare).
    void PlayEffect(const SoundAsset& sound) { play(sound); }

    void onCreate() override;

    static void reflect(Reflector<AudioScript>& r);
    // The object must carry an audio source in the effects group.
    void checkContent(std::vector<std::string>& problems) const;

  private:
    void play(const SoundAsset& clip);
};

}  // namespace eyrie::game
