// The game's side of start-up: registers every game component type with the engine by class name.
// The app calls it once before any scene is loaded.
#pragma once

namespace eyrie::game {
void registerGame();
}  // namespace eyrie::game
