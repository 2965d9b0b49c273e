#include "engine/core/log.h"

#include <cstdio>

namespace eyrie {

void Log::write(std::string_view line) {
    lines_.emplace_back(line);
    if (echo_) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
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
