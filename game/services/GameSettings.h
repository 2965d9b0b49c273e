// The player's settings: music, sound effects and inverted vertical steering. Each is kept in the
// progress store as 1 for the non-default choice ("MusicOff", "SoundOff", "InvertY"), so a fresh
// install has everything on and steering as it comes. A choice takes effect at once: the mixer's
// "music" and "effects" groups and the input layer's vertical axis follow the store. An engine
// system applies the stored settings when it is installed and after every scene change, so a new
// run of the game, a scenario's `store` lines and every scene see them.
//
//   GameSettings::Install(engine);                 // once per run (installGame does it)
//   GameSettings::SetMusicOn(engine, false);       // stores "MusicOff" 1, music group to 0
#pragma once

#include "engine/core.h"

namespace eyrie::game {

class GameSettings {
  public:
    static bool MusicOn(Engine& engine);
    static bool SoundEffectsOn(Engine& engine);
    static bool InvertY(Engine& engine);

    // Each writes its key and applies every setting at once.
    static void SetMusicOn(Engine& engine, bool on);
    static void SetSoundEffectsOn(Engine& engine, bool on);
    static void SetInvertY(Engine& engine, bool invert);

    // The stored settings into the mixer (skipped when the run has no audio system) and the input
    // layer.
    static void Apply(Engine& engine);

    // Adds the system that applies the settings now and after every scene change. Once per run: a
    // second call does nothing.
    static void Install(Engine& engine);
};

}  // namespace eyrie::game
