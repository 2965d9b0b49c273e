/*
 * Turns a component's play and stop requests into AudioSystem calls, passing the source itself so
 * the system can tell whose voices to act on. Play and PlayOneShot pass the same gates in order:
 * active source, installed system, group check, clip lookup; failing any but the group check ends
 * the request without sound. Activation and deactivation route through Play and Stop.
 */
#include "engine/audio/sound_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"

namespace eyrie {

namespace {
// One warning per run when sources play with no audio system installed.
RunStatic<bool> g_noSystemWarned;
}  // namespace

AudioSystem* SoundSource::system(const char* action) {
    AudioSystem* audio = AudioSystem::of(engine());
    // The flag is shared by all sources, so only the first one to fail is named in the log.
    if (!audio && !*g_noSystemWarned) {
        *g_noSystemWarned = true;
        engine().log().write(std::string("audio: ") + entity().path() + " cannot " + action +
                             ": no audio system is installed");
    }
    return audio;
}

// Null means nothing to play: silently for an empty name, with a log line on every attempt for an
// unknown one.
std::shared_ptr<const SoundClip> SoundSource::find(const SoundAsset& sound, AudioSystem& audio) {
    if (sound.empty())
        return nullptr;
    auto found = audio.clip(sound.name);
    if (!found)
        engine().log().write("audio: " + entity().path() + ": unknown sound \"" + sound.name + "\"");
    return found;
}

void SoundSource::checkGroup() {
    if (groupWarned_ || group == "effects" || group == "music")
        return;
    // Nothing here resets this, so a source that later gets a second bad group stays quiet about
    // it.
    groupWarned_ = true;
    engine().log().write("audio: " + entity().path() + ": unknown group \"" + group +
                         "\" (groups are effects and music); playing as effects");
}

void SoundSource::Play() {
    if (!isActiveAndEnabled())
        return;  // an inactive source is silent
    AudioSystem* audio = system("play");
    if (!audio)
        return;
    checkGroup();
    // Stopping comes before the lookup, so an empty or unknown clip still ends the one that was
    // playing.
    audio->stopClip(*this);
    if (auto found = find(clip, *audio))
        audio->playClip(*this, std::move(found));
}

void SoundSource::Stop() {
    // Bypasses system() so that stopping without an audio system logs no warning.
    if (AudioSystem* audio = AudioSystem::of(engine()))
        audio->stopAll(*this);
}

bool SoundSource::isPlaying() const {
    const AudioSystem* audio = AudioSystem::of(engine());
    return audio && audio->isPlayingClip(*this);
}

void SoundSource::PlayOneShot(const SoundAsset& sound, float volumeScale) {
    if (!isActiveAndEnabled())
        return;
    AudioSystem* audio = system("play");
    if (!audio)
        return;
    checkGroup();
    // volumeScale goes on unclamped; mixVolume limits only the source's own volume.
    if (auto found = find(sound, *audio))
        audio->playOneShot(*this, std::move(found), volumeScale);
}

// A volume of 1.5 yields 1, and -0.2 yields 0; the field keeps its value.
float SoundSource::mixVolume() const {
    return std::clamp(volume, 0.0f, 1.0f);
}

AudioGroup SoundSource::mixGroup() const {
    return group == "music" ? AudioGroup::Music : AudioGroup::Effects;
}

void SoundSource::onActivate() {
    if (playOnActivate)
        Play();
}

void SoundSource::onDeactivate() {
    Stop();
}

void SoundSource::reflect(Reflector<SoundSource>& r) {
    r.field("clip", &SoundSource::clip);
    r.field("volume", &SoundSource::volume);
    r.field("loop", &SoundSource::loop);
    r.field("playOnActivate", &SoundSource::playOnActivate);
    r.field("group", &SoundSource::group);
    r.property<bool>(
        "isPlaying", [](const SoundSource& s) { return s.isPlaying(); }, nullptr);
    r.method("Play", &SoundSource::Play);
    r.method("Stop", &SoundSource::Stop);
    r.check(&SoundSource::checkContent);
}

void SoundSource::checkContent(std::vector<std::string>& problems) const {
    if (group != "effects" && group != "music")
        problems.push_back("group is \"" + group + "\"; a source plays in \"effects\" or \"music\"");
}

void registerAudioTypes() {
    TypeRegistry::global().add<SoundSource>("SoundSource");
}

}  // namespace eyrie
