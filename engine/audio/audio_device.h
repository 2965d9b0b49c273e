// The SDL audio device behind AudioOutput::Device: float32 stereo at 48 kHz, fed from the main
// thread by queueing (no callback thread, so the mixer needs no locks). Internal to engine/audio.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eyrie {

class AudioDevice {
  public:
    // The opened device, or null with the reason in `why`. What the sound libraries print on
    // standard error meanwhile (ALSA's search for a card, say) is caught into `driverMessages`, one
    // line each, instead of reaching the terminal.
    static std::unique_ptr<AudioDevice> open(std::string& why, std::vector<std::string>& driverMessages);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Sample frames (one per channel pair) waiting to be played.
    std::size_t queuedFrames() const;
    // Queues interleaved stereo samples.
    void queue(std::span<const float> stereo);
    // Stops or restarts playback; pausing also drops what is queued, so nothing stale plays on resume.
    void setPaused(bool paused);

  private:
    static std::unique_ptr<AudioDevice> openDevice(std::string& why);
    explicit AudioDevice(std::uint32_t id) : id_(id) {}
    std::uint32_t id_;
};

}  // namespace eyrie
