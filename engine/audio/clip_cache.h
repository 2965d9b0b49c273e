// `SoundClipCache`: clips already synthesized in this process, by the exact recipe they were made
// from. Clips are immutable and a recipe always renders the same samples, so a process that sets up
// many runs of the same content (a test program prepares the game hundreds of times) renders each
// sound once and every later run shares the clip. loadSoundLibrary uses the process's cache unless
// told otherwise.
//
//   auto clip = cache.find(key);          // null when this recipe was never rendered here
//   if (!clip) cache.add(key, clip = SoundClip::make(name, synth::render(recipe)));
//
// The key is the caller's exact description of the recipe (the sound library uses the sound's name
// and the text of its recipe), so a changed recipe is a new key and is rendered afresh. The cache is
// bounded: past `maxBytes` of samples the oldest clips are forgotten (runs still holding them keep
// them). Safe to use from several threads.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/audio/sound_clip.h"

namespace eyrie {

class SoundClipCache {
  public:
    // About twelve times the game's whole library (115 s of sound, 22 MB).
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{256} << 20;

    explicit SoundClipCache(std::size_t maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}

    // The process's cache: what loadSoundLibrary uses by default.
    static SoundClipCache& process();

    std::shared_ptr<const SoundClip> find(std::string_view key) const;
    // Keeps `clip` under `key` (a key already kept keeps its first clip), then forgets the oldest
    // clips while more than maxBytes of samples are kept; a clip larger than maxBytes is not kept.
    void add(std::string key, const std::shared_ptr<const SoundClip>& clip);

    std::size_t size() const;
    std::size_t bytes() const;
    void clear();

  private:
    std::size_t maxBytes_;
    mutable std::mutex mutex_;
    using Clips = std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>>;
    Clips clips_;
    std::deque<Clips::iterator> order_;  // oldest first
    std::size_t bytes_ = 0;
};

}  // namespace eyrie
