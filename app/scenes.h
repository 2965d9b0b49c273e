// The game's content for a run: the content folder's build list, scenes and templates attached to
// the engine, and the check behind --check-content.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/core.h"

namespace eyrie::app {

// The content folder the game was installed with.
std::filesystem::path installedContentFolder();

// Attaches the folder's content to the engine and reads the engine modules' files (sounds,
// animation clips); the modules must be installed. Returns the start scene, or empty with the
// problems' texts in `errors` when the build list or a module's file cannot be read.
std::string setUpScenes(Engine& engine, const std::filesystem::path& folder,
                        std::vector<std::string>& errors);

// Every problem of the attached content, one text each: every scene and template built and resolved,
// the modules' files, the build settings' forms and the links the menus open. Empty when the content is sound
// (or, with no content attached, one line saying so).
std::vector<std::string> contentProblems(Engine& engine);

// Checks every scene and template of the attached content; prints every problem to `err` and a
// summary to `out`. True when there is none.
bool checkContent(Engine& engine, std::ostream& out, std::ostream& err);

}  // namespace eyrie::app
