// The game's sound library: content/sounds.json holds a recipe for every sound (the game ships no
// audio files); loadSoundLibrary reads the recipes, reports every mistake with its file, position
// and path, and synthesizes each sound into the run's AudioSystem at start-up.
//
//   std::vector<ContentProblem> problems;
//   loadSoundLibrary(engine, "content", problems);   // after installAudio
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/clip_cache.h"
#include "engine/audio/synth.h"
#include "engine/content.h"
#include "engine/core.h"

namespace eyrie {

// Recipes by sound name, in name order.
using SoundRecipes = std::map<std::string, synth::Sound, std::less<>>;

// Reads a recipe document (the text of sounds.json) reported under `file`. Sounds with problems are
// left out; the problems are added to `problems`.
SoundRecipes readSoundRecipes(const json::Value& document, const std::string& file,
                              std::vector<ContentProblem>& problems);

// Reads <contentFolder>/sounds.json and adds every sound it can make to the engine's AudioSystem
// (installed before). True when the file had no problems. A sound whose exact recipe is in `cache`
// takes the clip made before; the others are rendered and kept there. Null renders every sound.
bool loadSoundLibrary(Engine& engine, const std::filesystem::path& contentFolder,
                      std::vector<ContentProblem>& problems,
                      SoundClipCache* cache = &SoundClipCache::process());

}  // namespace eyrie
