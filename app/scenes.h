// The scenes a run starts with. Until the content loader reads the build list from content/, the app
// registers one built-in scene, "Empty" (no entities), whenever nothing else registered a scene;
// setUpScenes is the one place the content loader replaces.
#pragma once

#include <string>
#include <string_view>

#include "engine/core.h"

namespace eyrie::app {

inline constexpr std::string_view kEmptySceneName = "Empty";

// Makes sure the engine has a build list and returns the scene a run starts in (the first of the build).
std::string setUpScenes(Engine& engine);

}  // namespace eyrie::app
