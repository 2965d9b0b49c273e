// The level a gameplay scene plays for the stored "Level". Level n is element n - 1 of the scene's
// level list, so a stored number outside 1 to the list's length would index past it: the nearest
// level that exists is played instead, and the owner's log line says so once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace eyrie::game {

struct PlayableLevel {
    // `stored` when it lies in 1..levelCount, else the nearest end. With no levels at all the log
    // says there is nothing to play and `stored` comes back unchanged (the caller finds no level).
    static std::int32_t Pick(std::int32_t stored, std::size_t levelCount, std::string_view owner);
};

}  // namespace eyrie::game
