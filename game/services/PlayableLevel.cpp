/*
 * Turns a stored level number into one the scene can play, logging when the two differ.
 */
#include "game/services/PlayableLevel.h"

#include <algorithm>
#include <string>

#include "engine/core.h"

namespace eyrie::game {

std::int32_t PlayableLevel::Pick(std::int32_t stored, std::size_t levelCount, std::string_view owner) {
    Log& log = Engine::current().log();
    const auto last = static_cast<std::int32_t>(levelCount);
    if (last == 0) {
        log.write(std::string(owner) + ": the scene has no levels; nothing to play");
        return stored;
    }
    // The clamp needs 1 <= last, hence the early return above. With 5 levels, 0 gives 1 and 8
    // gives 5.
    const std::int32_t nearest = std::clamp(stored, 1, last);
    if (nearest != stored)
        log.write(std::string(owner) + ": stored Level " + std::to_string(stored) + " is outside 1 to " +
                  std::to_string(last) + "; playing level " + std::to_string(nearest));
    return nearest;
}

}  // namespace eyrie::game
