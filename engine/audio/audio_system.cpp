/*
 * Mixes the voices that sources start into one mono buffer per update and hands it to the sound
 * device, or without a device produces it in step with the frame clock. playClip and playOneShot
 * append to the voice list; mix reads every voice's current gain, adds its samples, drops the
 * voices that ended and limits the sum. Voices point at their sources without owning them, so a
 * source has to stop its voices before it goes away. Nothing here is locked, so all calls belong
 * on one thread.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio_device.h"
#include "engine/audio/sound_source.h"

namespace eyrie {

namespace {

// Gain changes (fades, pause) are ramped over this many samples so they do not click.
constexpr std::size_t kGainRamp = 256;
// The device queue is topped up to this much audio each frame (between 60 and 80 ms).
constexpr std::size_t kDeviceQueueFrames = kAudioSampleRate * 70 / 1000;

// Passes levels up to the threshold unchanged and bends the rest with tanh, which starts with
// slope 1, so there is no corner at 0.8. An input of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.952,
// and -1.0 gives the same with the sign restored.
float softLimit(float x) {
    constexpr float t = AudioSystem::kLimiterThreshold;
    const float a = std::fabs(x);
    if (a <= t)
        return x;
    const float bent = t + (1.0f - t) * std::tanh((a - t) / (1.0f - t));
    return std::copysign(std::min(bent, 1.0f), x);
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine, AudioOutput output) : engine_(engine), output_(output) {
    if (output_ != AudioOutput::Device)
        return;
    std::string why;
    device_ = AudioDevice::open(why, driverMessages_);
    for (const std::string& line : driverMessages_)
        engine_.log().info("audio driver: " + line);
    if (!device_) {
        output_ = AudioOutput::Silent;
        engine_.log().write("audio: no sound device could be opened (" + why + "); the game runs silent");
    }
}

// Defined here because the header only forward declares AudioDevice, and unique_ptr needs the
// complete type to delete it.
AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::of(Engine& engine) {
    return engine.system<AudioSystem>();
}

AudioSystem& installAudio(Engine& engine, AudioOutput output) {
    if (AudioSystem* existing = AudioSystem::of(engine))
        return *existing;
    return engine.addSystem(std::make_unique<AudioSystem>(engine, output));
}

void AudioSystem::setListenerVolume(float volume) {
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

float AudioSystem::groupVolume(std::string_view group) const {
    if (group == "music")
        return musicVolume_;
    if (group == "effects")
        return effectsVolume_;
    return 1.0f;
}

void AudioSystem::setGroupVolume(std::string_view group, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (group == "music") {
        musicVolume_ = volume;
    } else if (group == "effects") {
        effectsVolume_ = volume;
    } else {
        engine_.log().write("audio: unknown group \"" + std::string(group) +
                            "\" (groups are effects and music)");
    }
}

void AudioSystem::addClip(std::shared_ptr<const SoundClip> clip) {
    if (!clip)
        return;
    engine_.assets().add(AssetKind::Sound, clip->name());
    clips_[clip->name()] = std::move(clip);
}

std::shared_ptr<const SoundClip> AudioSystem::clip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> AudioSystem::clipNames() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : clips_)
        names.push_back(name);
    return names;
}

// ---------------------------------------------------------------- voices

void AudioSystem::addVoice(Voice voice) {
    // An empty clip must not become a voice: if it looped, mixVoice would wrap without advancing
    // and never return.
    if (voice.clip->sampleCount() == 0)
        return;
    if (voices_.size() >= kMaxVoices) {
        // Voices stay in start order, so the first one-shot found is the oldest.
        auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.isClip; });
        voices_.erase(victim == voices_.end() ? voices_.begin() : victim);
    }
    voice.serial = nextSerial_++;
    voices_.push_back(std::move(voice));
}

void AudioSystem::playClip(SoundSource& source, std::shared_ptr<const SoundClip> clip) {
    // A source has at most one clip voice, so the previous one goes first; its one-shots play on.
    stopClip(source);
    // Noted before the voice is added, so a start is recorded even when addVoice drops an empty
    // clip.
    notePlay(source, clip.get(), 1.0f, false);
    addVoice(Voice{std::move(clip), &source, 0, 1.0f, 0.0f, true, 0});
}

void AudioSystem::playOneShot(SoundSource& source, std::shared_ptr<const SoundClip> clip, float volumeScale) {
    // The record keeps the scale as given, while the voice gets it with negative values raised to
    // 0.
    notePlay(source, clip.get(), volumeScale, true);
    addVoice(Voice{std::move(clip), &source, 0, std::max(volumeScale, 0.0f), 0.0f, false, 0});
}

void AudioSystem::notePlay(const SoundSource& source, const SoundClip* clip, float scale, bool oneShot) {
    if (recordPlays_ && clip)
        plays_.push_back(
            PlayedSound{clip->name(), source.entity().path(), scale, oneShot, engine_.clock().frameCount()});
}

void AudioSystem::stopClip(const SoundSource& source) {
    std::erase_if(voices_, [&](const Voice& v) { return v.source == &source && v.isClip; });
}

void AudioSystem::stopAll(const SoundSource& source) {
    std::erase_if(voices_, [&](const Voice& v) { return v.source == &source; });
}

bool AudioSystem::isPlayingClip(const SoundSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source == &source && v.isClip; });
}

// ---------------------------------------------------------------- mixing

float AudioSystem::gainOf(const Voice& voice) const {
    const SoundSource& s = *voice.source;
    const float group = s.mixGroup() == AudioGroup::Music ? musicVolume_ : effectsVolume_;
    return s.mixVolume() * voice.scale * group * listenerVolume_;
}

bool AudioSystem::mixVoice(Voice& voice, std::span<float> out) const {
    const std::span<const float> samples = voice.clip->samples();
    const float gain = gainOf(voice);
    // A voice not yet heard has nothing to ramp from: a volume changed after it was started (the
    // settings muting a group as a scene goes live) must not sound as a short burst at the old level.
    const float start = voice.heard ? voice.lastGain : gain;
    // The ramp is cut to the buffer, because lastGain below records the target as reached. With
    // equal gains its length is 0 and the plain loop does all the work.
    const std::size_t ramp = start == gain ? 0 : std::min(kGainRamp, out.size());
    std::size_t i = 0;
    while (i < out.size()) {
        if (voice.position >= samples.size()) {
            // Only a source's clip can loop; a one-shot ends here even when its source's loop flag
            // is set.
            if (!(voice.isClip && voice.source->loop))
                return false;
            voice.position = 0;  // sample-exact wrap: the clip's first sample follows its last
        }
        // The longest run that crosses neither the end of the buffer nor that of the clip. With a
        // buffer of 800 and position 900 in a looping clip of 1000, it is 100 samples, then 700
        // after the wrap.
        const std::size_t n = std::min(out.size() - i, samples.size() - voice.position);
        const float* in = samples.data() + voice.position;
        float* dst = out.data() + i;
        std::size_t k = 0;
        for (; k < n && i + k < ramp; ++k) {
            // The + 1 makes the last ramped sample land exactly on the new gain: over 256 samples
            // the factors run from 1/256 to 256/256.
            const float t = static_cast<float>(i + k + 1) / static_cast<float>(ramp);
            dst[k] += in[k] * (start + (gain - start) * t);
        }
        for (; k < n; ++k)
            dst[k] += in[k] * gain;
        i += n;
        voice.position += n;
    }
    voice.lastGain = gain;
    voice.heard = true;
    // A clip that ended exactly with this buffer is finished now, not a frame later.
    return voice.position < samples.size() || (voice.isClip && voice.source->loop);
}

void AudioSystem::mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    // mixVoice is called as the test, so a voice is mixed and, if it ended, removed in one pass;
    // the others keep their start order, which addVoice relies on.
    std::erase_if(voices_, [&](Voice& v) { return !mixVoice(v, out); });
    for (float& s : out)
        s = softLimit(s);
}

void AudioSystem::emit(std::span<float> mixed) {
    if (capture_)
        capture_->insert(capture_->end(), mixed.begin(), mixed.end());
}

void AudioSystem::mixSilent() {
    // Audio runs in real time: the time scale (pause, slow motion) does not change playback speed.
    pendingSamples_ += engine_.clock().unscaledDeltaTime() * kAudioSampleRate;
    // Only whole samples can be mixed; the rest waits. A frame of 0.0101 s is 484.8 samples, so
    // 484 are mixed and 0.8 is added to the next frame.
    const auto n = static_cast<std::size_t>(pendingSamples_);
    pendingSamples_ -= static_cast<double>(n);
    scratch_.resize(n);
    mix(scratch_);
    emit(scratch_);
}

void AudioSystem::mixDevice() {
    // The device's own consumption sets the pace here, not the clock: with 1000 of the 3360 frames
    // still queued, 2360 are mixed.
    const std::size_t queued = device_->queuedFrames();
    if (queued >= kDeviceQueueFrames)
        return;
    scratch_.resize(kDeviceQueueFrames - queued);
    mix(scratch_);
    stereo_.resize(scratch_.size() * 2);
    for (std::size_t i = 0; i < scratch_.size(); ++i)
        stereo_[2 * i] = stereo_[2 * i + 1] = scratch_[i];
    device_->queue(stereo_);
    emit(scratch_);
}

void AudioSystem::setOutputPaused(bool paused) {
    outputPaused_ = paused;
    if (device_)
        device_->setPaused(paused);
}

void AudioSystem::update() {
    if (device_)
        mixDevice();
    else
        mixSilent();
}

void AudioSystem::PlayedSound::reflect(Reflector<PlayedSound>& r) {
    r.named("PlayedSound");
    r.field("clip", &PlayedSound::clip);
    r.field("source", &PlayedSound::source);
    r.field("scale", &PlayedSound::volumeScale);
    r.field("oneShot", &PlayedSound::oneShot);
    r.property<std::int32_t>(
        "frame",
        [](const PlayedSound& p) {
            // Clamped because a large 64-bit frame count would not fit the 32-bit field.
            return static_cast<std::int32_t>(
                std::min<std::uint64_t>(p.frame, std::numeric_limits<std::int32_t>::max()));
        },
        nullptr);
}

void AudioSystem::State::reflect(Reflector<State>& r) {
    r.named("mixer");
    r.field("listener", &State::listener);
    r.field("music", &State::music);
    r.field("effects", &State::effects);
    r.field("sounds", &State::sounds);
}

Snapshot AudioSystem::state() const {
    const auto since = playsSinceMark();
    return snapshotOf(State{listenerVolume_, musicVolume_, effectsVolume_,
                            std::vector<PlayedSound>(since.begin(), since.end())});
}

}  // namespace eyrie
