// `SoundSource`: a component that plays sounds through the AudioSystem. It has a current clip
// (music, a loop) that Play restarts and Stop ends, and any number of overlapping one-shots
// (PlayOneShot), each with its own volume scale. Deactivating or destroying the source silences
// all of its voices, so a scene's sounds end with the scene.
//
//   source.clip = SoundAsset{"music-menu"};  source.loop = true;  source.Play();
//   source.PlayOneShot(SoundAsset{"click"}, 0.5f);
#pragma once

#include <memory>
#include <string>

#include "engine/core.h"

namespace eyrie {

enum class AudioGroup;
class AudioSystem;
class SoundClip;

class SoundSource : public Component {
  public:
    SoundAsset clip;                // the current clip; changing it does not restart playback
    float volume = 1.0f;            // 0..1, read live by the mixer (fades write it during play)
    bool loop = false;              // read live: clearing it lets the clip play to its end
    bool playOnActivate = false;    // plays the clip each time the source becomes active
    std::string group = "effects";  // "effects" or "music"

    // Restarts the current clip from its start (one-shots go on).
    void Play();
    // Stops the current clip and every one-shot of this source.
    void Stop();
    // True while the current clip plays (a looping clip stays true); one-shots do not count.
    bool isPlaying() const;
    // Plays `sound` once over whatever the source plays, scaled by `volumeScale`.
    void PlayOneShot(const SoundAsset& sound, float volumeScale = 1.0f);

    // The volume the mixer applies (clamped to 0..1) and the mixer group.
    float mixVolume() const;
    AudioGroup mixGroup() const;

    void onActivate() override;
    void onDeactivate() override;

    static void reflect(Reflector<SoundSource>& r);
    // Content must name one of the two groups.
    void checkContent(std::vector<std::string>& problems) const;

  private:
    AudioSystem* system(const char* action);
    std::shared_ptr<const SoundClip> find(const SoundAsset& sound, AudioSystem& audio);
    void checkGroup();

    bool groupWarned_ = false;
};

// Registers the audio module's component types (idempotent).
void registerAudioTypes();

}  // namespace eyrie
