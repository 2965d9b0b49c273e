/*
 * Sends the header's Play methods through one private function, play, which looks up the
 * SoundSource on this component's own object at each call. onCreate publishes the newest player,
 * and reflect registers the clips, the methods and the content check.
 */
#include "game/services/AudioScript.h"

namespace eyrie::game {

void AudioScript::onCreate() {
    instance = Ref<AudioScript>(this);
}

void AudioScript::play(const SoundAsset& clip) {
    // With no source on the object the clip is dropped without a message; checkContent is what
    // reports that setup.
    if (SoundSource* source = entity().get<SoundSource>())
        source->PlayOneShot(clip, 1.0f);
}

// The group matters because GameSettings silences effects by setting the "effects" group's volume
// to 0, so a source in another group would not follow that setting. The missing source is tested
// first, since the group is read through it.
void AudioScript::checkContent(std::vector<std::string>& problems) const {
    const SoundSource* source = entity().get<SoundSource>();
    if (!source)
        problems.push_back("AudioScript needs a SoundSource on its own object");
    else if (source->group != "effects")
        problems.push_back("AudioScript's SoundSource must play in the \"effects\" group, not \"" +
                           source->group + "\"");
}

void AudioScript::reflect(Reflector<AudioScript>& r) {
    r.instance(&instance);
    r.field("clickSound", &AudioScript::clickSound);
    r.field("SettingsClick", &AudioScript::SettingsClick);
    r.field("levelCompleteClip", &AudioScript::levelCompleteClip);
    r.field("LevelFailedClip", &AudioScript::LevelFailedClip);
    r.field("waterSplashClip", &AudioScript::waterSplashClip);
    r.field("collectsound", &AudioScript::collectsound);
    r.field("nestCollectsound", &AudioScript::nestCollectsound);
    r.field("checkPointSound", &AudioScript::checkPointSound);
    r.method("PlayClickSound", &AudioScript::PlayClickSound);
    r.method("PlaySettingsClickSound", &AudioScript::PlaySettingsClickSound);
    r.method("PlayWaterSplashSound", &AudioScript::PlayWaterSplashSound);
    r.method("PlayCollectSound", &AudioScript::PlayCollectSound);
    r.method("PlayNestCollectSound", &AudioScript::PlayNestCollectSound);
    r.method("PlayLevelCompleteSound", &AudioScript::PlayLevelCompleteSound);
    r.method("playLevelFailedSound", &AudioScript::playLevelFailedSound);
    r.method("playCheckPointSound", &AudioScript::playCheckPointSound);
    r.check(&AudioScript::checkContent);
}

}  // namespace eyrie::game
