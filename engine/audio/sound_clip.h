// `SoundClip`: a finished sound, mono float samples at 48 kHz with its name. Clips are made once
// (by the synthesizer at start-up) and shared read-only between the mixer's voices.
//
//   auto clip = SoundClip::make("click", std::move(samples));
//   audio.addClip(clip);
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eyrie {

inline constexpr int kAudioSampleRate = 48000;

class SoundClip {
  public:
    SoundClip(std::string name, std::vector<float> samples)
        : name_(std::move(name)), samples_(std::move(samples)) {}

    static std::shared_ptr<const SoundClip> make(std::string name, std::vector<float> samples) {
        return std::make_shared<const SoundClip>(std::move(name), std::move(samples));
    }

    const std::string& name() const { return name_; }
    std::span<const float> samples() const { return samples_; }
    std::size_t sampleCount() const { return samples_.size(); }
    double length() const { return static_cast<double>(samples_.size()) / kAudioSampleRate; }

  private:
    std::string name_;
    std::vector<float> samples_;
};

}  // namespace eyrie
