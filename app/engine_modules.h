// Wires the engine's modules into a run: their component types, their systems and the content
// files they read (sound recipes, animation clips). The app and the tools call these once per run.
#pragma once

#include <filesystem>
#include <vector>

#include "engine/audio.h"
#include "engine/content.h"
#include "engine/core.h"

namespace eyrie::app {

// Every engine component type (colliders, sources, animators, UI), by class name.
void registerEngineTypes();

// The module systems of a run. Headless runs and tests mix audio silently.
void installEngineModules(Engine& engine, AudioOutput audio);

// Reads the modules' content files from the content folder (sounds.json, animations.json).
bool loadModuleContent(Engine& engine, const std::filesystem::path& folder,
                       std::vector<ContentProblem>& problems);

// A run's engine made ready for content: every engine and game type registered, every module
// installed.
void prepareEngine(Engine& engine, AudioOutput audio);

// What the content check adds for the modules once every type is registered.
void checkModuleContent(Engine& engine, std::vector<ContentProblem>& problems);

}  // namespace eyrie::app
