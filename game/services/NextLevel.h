// How a next-level button books the next level: in flying mode (0) or fishing mode (1) a stored
// "Level" of 9 or less goes up by one, and that mode's gameplay scene is the one to load. The two
// tests are made one after the other on the stored values, so a level is never skipped. After the
// tenth level, or in any other mode, nothing is booked.
#pragma once

#include "engine/store.h"

namespace eyrie::game {

struct NextLevel {
    enum class Scene { None, GamePlay, FishingGameplay };

    static Scene Book(ProgressStore& store);
};

}  // namespace eyrie::game
