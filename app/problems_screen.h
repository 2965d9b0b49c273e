// The screen a windowed game shows instead of its start scene when its content does not load: what is
// wrong, one problem a line, until the player closes the window (the run then exits non-zero). A game
// that cannot load its menus must say so, never sit on its splash for ever.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core.h"

namespace eyrie::app {

inline constexpr std::string_view kProblemsScene = "Content Problems";

// Registers the scene kProblemsScene (adding it to the build list) showing `problems`: as many as fit,
// then how many more there are.
void registerProblemsScene(Engine& engine, std::vector<std::string> problems);

}  // namespace eyrie::app
