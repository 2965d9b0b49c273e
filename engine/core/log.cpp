/*
 * Appends lines to the bounded buffer, trims it when either limit is passed, and searches what is
 * left. `bytes_` must change together with `lines_`, since the trimming relies on it.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace eyrie {

void Log::write(std::string_view line) {
    if (echo_) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    lines_.emplace_back(line);
    bytes_ += line.size();
    if (lines_.size() > kMaxLines || bytes_ > kMaxBytes) {
        dropOldestHalf();
    }
}

// Halving (rather than dropping one line per write) keeps each write cheap on average.
void Log::dropOldestHalf() {
    std::size_t drop = 0;
    std::size_t freed = 0;
    // Both limits must be down to half: 20001 short lines lose 10001 and keep 10000.
    while (drop < lines_.size() && (lines_.size() - drop > kMaxLines / 2 || bytes_ - freed > kMaxBytes / 2)) {
        freed += lines_[drop].size();
        ++drop;
    }
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
    bytes_ -= freed;
    dropped_ += drop;
}

bool Log::contains(std::string_view text) const {
    return count(text) > 0;
}

int Log::count(std::string_view text) const {
    int n = 0;
    for (const auto& line : lines_) {
        if (line.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

}  // namespace eyrie
