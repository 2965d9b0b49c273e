// The game's side of start-up: registers every game component type with the engine by class name,
// and installs the game's own services into a run. The app calls both once before any scene is
// loaded.
#pragma once

namespace eyrie {
class Engine;
}

namespace eyrie::game {
void registerGame();
// The game's services of one run: the settings that follow the progress store.
void installGame(Engine& engine);
}  // namespace eyrie::game
