// The clip library: content/animations.json, every animation clip of the game by name. Loading adds
// each clip to the animation system (installed if it is not yet) and its name to the run's asset
// catalogue, so load it before any scene that names a clip. A clip with problems is left out; the
// others are added. Component and field names in curves are checked separately, once every
// component type is registered, by checkAnimationLibrary (part of the content check).
//
//   std::vector<ContentProblem> problems;
//   loadAnimationLibrary(engine, "content", problems);   // false when a problem was found
//   ... register the game's types ...
//   checkAnimationLibrary(engine, problems);
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/clip.h"
#include "engine/content/content_problem.h"
#include "engine/core.h"

namespace eyrie {

inline constexpr const char* kAnimationLibraryFile = "animations.json";

// Reads <contentFolder>/animations.json. True when it had no problem.
bool loadAnimationLibrary(Engine& engine, const std::filesystem::path& contentFolder,
                          std::vector<ContentProblem>& problems);
// The same from a text, reported under `file` (tests).
bool loadAnimationLibraryText(Engine& engine, const std::string& file, std::string_view text,
                              std::vector<ContentProblem>& problems);
// The clips of a parsed library document that have no problem; the problems go to `problems`.
std::vector<AnimationClip> readAnimationLibrary(const json::Value& document, const std::string& file,
                                                std::vector<ContentProblem>& problems);

// Checks the loaded clips against the registered types: every curve's component and field (of a kind
// its keys fit) and every event's method (some component type has it without argument).
void checkAnimationLibrary(const Engine& engine, std::vector<ContentProblem>& problems);

}  // namespace eyrie
