/*
 * Opens SDL's default output device as float stereo and passes it samples through SDL's own queue,
 * whose depth tells the mixer how much to add. An open device holds one reference on SDL's audio
 * subsystem, which the destructor gives back after closing the device.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>

#include "engine/audio/sound_clip.h"
#include "engine/audio/stderr_catch.h"

namespace eyrie {

std::unique_ptr<AudioDevice> AudioDevice::open(std::string& why, std::vector<std::string>& driverMessages) {
    StderrCatch caught;
    std::unique_ptr<AudioDevice> device = openDevice(why);
    driverMessages = caught.finish();
    return device;
}

std::unique_ptr<AudioDevice> AudioDevice::openDevice(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kAudioSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 512;
    wanted.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec got{};
    // With no changes allowed, SDL converts to whatever the hardware wants, so a frame here stays
    // two floats.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (id == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused; without this nothing would play.
    SDL_PauseAudioDevice(id, 0);
    return std::unique_ptr<AudioDevice>(new AudioDevice(id));
}

AudioDevice::~AudioDevice() {
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::size_t AudioDevice::queuedFrames() const {
    // SDL counts bytes: 26880 bytes at 8 per frame are 3360 frames.
    return SDL_GetQueuedAudioSize(id_) / (2 * sizeof(float));
}

void AudioDevice::queue(std::span<const float> stereo) {
    SDL_QueueAudio(id_, stereo.data(), static_cast<Uint32>(stereo.size_bytes()));
}

void AudioDevice::setPaused(bool paused) {
    SDL_PauseAudioDevice(id_, paused ? 1 : 0);
    if (paused)
        SDL_ClearQueuedAudio(id_);
}

}  // namespace eyrie
