/*
 * Keeps rendered clips by key under one mutex, with a queue of map iterators recording the order
 * they were added so the oldest can be dropped first.
 */
#include "engine/audio/clip_cache.h"

namespace eyrie {

namespace {

std::size_t clipBytes(const SoundClip& clip) {
    return clip.sampleCount() * sizeof(float);
}

}  // namespace

SoundClipCache& SoundClipCache::process() {
    static SoundClipCache cache;
    return cache;
}

std::shared_ptr<const SoundClip> SoundClipCache::find(std::string_view key) const {
    const std::lock_guard lock(mutex_);
    auto it = clips_.find(key);
    return it == clips_.end() ? nullptr : it->second;
}

void SoundClipCache::add(std::string key, const std::shared_ptr<const SoundClip>& clip) {
    if (!clip || clipBytes(*clip) > maxBytes_)
        return;
    const std::lock_guard lock(mutex_);
    const std::size_t size = clipBytes(*clip);
    auto [it, added] = clips_.try_emplace(std::move(key), clip);
    if (!added)
        return;
    // Map iterators stay valid when other entries come or go, so the queue can hold them.
    order_.push_back(it);
    bytes_ += size;
    // The new clip survives this loop, since it fits maxBytes_ on its own and is last in line.
    while (bytes_ > maxBytes_) {
        bytes_ -= clipBytes(*order_.front()->second);
        clips_.erase(order_.front());
        order_.pop_front();
    }
}

std::size_t SoundClipCache::size() const {
    const std::lock_guard lock(mutex_);
    return clips_.size();
}

std::size_t SoundClipCache::bytes() const {
    const std::lock_guard lock(mutex_);
    return bytes_;
}

void SoundClipCache::clear() {
    const std::lock_guard lock(mutex_);
    clips_.clear();
    order_.clear();
    bytes_ = 0;
}

}  // namespace eyrie
