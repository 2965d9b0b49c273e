// The run's mixer: the sound clips by name, the voices that play them, the listener volume, the
// "music" and "effects" group volumes, and the output (silent or an SDL device). Sources
// (SoundSource) start and stop voices; the mixer reads each source's volume, loop flag and group
// live while it mixes, so a fade written into the source's fields is heard at once.
//
//   AudioSystem& audio = installAudio(engine, AudioOutput::Silent);
//   audio.addClip(SoundClip::make("click", samples));
//   audio.setGroupVolume("music", 0);   // the settings screen's music switch
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound_clip.h"
#include "engine/core.h"

namespace eyrie {

class SoundSource;
class AudioDevice;

enum class AudioOutput { Silent, Device };

// The two mixer groups a source can belong to.
enum class AudioGroup { Effects, Music };

class AudioSystem : public EngineSystem {
  public:
    // At most this many voices sound at once; a new voice beyond it drops the oldest one-shot (or,
    // when every voice is a source's current clip, the oldest voice).
    static constexpr std::size_t kMaxVoices = 64;
    // Above this level the limiter bends the sum smoothly towards ±1.
    static constexpr float kLimiterThreshold = 0.8f;

    AudioSystem(Engine& engine, AudioOutput output);
    ~AudioSystem() override;

    static AudioSystem* of(Engine& engine);

    // The output in use: Device falls back to Silent when no device can be opened.
    AudioOutput output() const { return output_; }
    // What the sound libraries printed while the device was being opened: kept off the terminal (the
    // libraries write there directly) and logged as info lines instead.
    const std::vector<std::string>& driverMessages() const { return driverMessages_; }
    // Silences the device while the window has no focus (the game is paused then, so nothing mixes).
    // With the silent output only the flag changes.
    void setOutputPaused(bool paused);
    bool outputPaused() const { return outputPaused_; }

    // The global volume: 0 silences everything (pause), 1 is the default.
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float volume);
    // "music" and "effects" (default 1); other names log one line and read as 1.
    float groupVolume(std::string_view group) const;
    void setGroupVolume(std::string_view group, float volume);

    // Clips by name; also listed in engine.assets() as sounds. A clip of an existing name replaces it.
    void addClip(std::shared_ptr<const SoundClip> clip);
    std::shared_ptr<const SoundClip> clip(std::string_view name) const;
    std::vector<std::string> clipNames() const;

    std::size_t voiceCount() const { return voices_.size(); }

    // A sound that started: a source's clip (Play) or a one-shot, as scenarios and tests check them.
    struct PlayedSound {
        std::string clip;
        std::string source;  // the path of the source's object when it started
        float volumeScale = 1.0f;
        bool oneShot = false;
        std::uint64_t frame = 0;  // the frame it started in
        static void reflect(Reflector<PlayedSound>& r);
    };
    // From now on, every sound that starts is kept in plays() (off by default: play keeps nothing).
    void recordPlays(bool on) { recordPlays_ = on; }
    const std::vector<PlayedSound>& plays() const { return plays_; }
    // The plays before the mark are left out of playsSinceMark() and the state: a check that starts
    // afresh sets it to plays().size(); 0 shows every play again.
    void setPlaysMark(std::size_t mark) { playsMark_ = mark; }
    std::size_t playsMark() const { return std::min(playsMark_, plays_.size()); }
    std::span<const PlayedSound> playsSinceMark() const {
        return std::span<const PlayedSound>(plays_).subspan(playsMark());
    }

    // What the inspector and scenarios read as "audio": the listener and group volumes now, and the
    // sounds started since the mark (each with clip, source, scale, oneShot and frame).
    struct State {
        float listener = 1;
        float music = 1;
        float effects = 1;
        std::vector<PlayedSound> sounds;
        static void reflect(Reflector<State>& r);
    };
    std::string_view stateName() const override { return "audio"; }
    Snapshot state() const override;

    // Mixes the next out.size() samples (mono, 48 kHz) into `out` (overwritten) and advances every
    // voice: the sum of each voice's samples × source volume × one-shot scale × group volume ×
    // listener volume, through a soft limiter that never exceeds ±1.
    void mix(std::span<float> out);

    // Test hook: every sample the output mixes is appended to `capture` (null: none).
    void setCapture(std::vector<float>* capture) { capture_ = capture; }

    void update() override;

    // ---- used by SoundSource (the source must be active; it calls detach when it deactivates)
    void playClip(SoundSource& source, std::shared_ptr<const SoundClip> clip);
    void playOneShot(SoundSource& source, std::shared_ptr<const SoundClip> clip, float volumeScale);
    void stopClip(const SoundSource& source);
    void stopAll(const SoundSource& source);  // the clip and the one-shots
    bool isPlayingClip(const SoundSource& source) const;

  private:
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        const SoundSource* source = nullptr;  // not owned: sources stop their voices when they deactivate
        std::size_t position = 0;
        float scale = 1.0f;     // one-shot volume scale
        float lastGain = 0.0f;  // the gain the previous mix ended on, ramped from to avoid clicks
        bool isClip = false;    // the source's current clip (loops by the source's flag) or a one-shot
        std::uint64_t serial = 0;
        bool heard = false;  // mixed at least once; until then it starts at the gain of its first mix
    };

    void addVoice(Voice voice);
    void notePlay(const SoundSource& source, const SoundClip* clip, float scale, bool oneShot);
    float gainOf(const Voice& voice) const;
    // Mixes one voice into out; false once the voice has finished.
    bool mixVoice(Voice& voice, std::span<float> out) const;
    void mixSilent();
    void mixDevice();
    void emit(std::span<float> mixed);

    Engine& engine_;
    AudioOutput output_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<std::string> driverMessages_;
    bool outputPaused_ = false;
    float listenerVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> clips_;
    std::vector<Voice> voices_;
    std::uint64_t nextSerial_ = 1;
    double pendingSamples_ = 0;  // the silent output's fraction of a sample carried to the next frame
    std::vector<float> scratch_;
    std::vector<float> stereo_;
    std::vector<float>* capture_ = nullptr;
    bool recordPlays_ = false;
    std::vector<PlayedSound> plays_;
    std::size_t playsMark_ = 0;
};

// Installs the audio system into the engine (once; a second call returns the first).
AudioSystem& installAudio(Engine& engine, AudioOutput output);

}  // namespace eyrie
