// The progress store's keys: everything that crosses a scene change or outlives a run. An integer
// that was never written reads 0 and a text reads empty; every default below follows from that rule,
// so the game never deletes a key and never asks whether one exists.
#pragma once

#include <string>
#include <string_view>

namespace eyrie::game {

struct ProgressKeys {
    static constexpr std::string_view Level = "Level";                    // the level to play, from 1
    static constexpr std::string_view Mode = "mode";                      // 0 flying, 1 fishing
    static constexpr std::string_view UnlockedLevel = "UnlockedLevel";    // highest flying level open
    static constexpr std::string_view UnlockedLevel1 = "UnlockedLevel1";  // highest fishing level open
    static constexpr std::string_view Earning = "Earning";                // the last level's earning
    static constexpr std::string_view TotalEarning = "TotalEarning";      // the player's money
    static constexpr std::string_view GameOver = "GameOver";              // "LevelComplete" / "LevelFailed"
    static constexpr std::string_view RateUs = "RateUs";                  // 1: the rating prompt is done
    static constexpr std::string_view RemoveAds = "RemoveAds";            // 1: ads are suppressed
    // Keys of the game's open points: the tutorial flag, the picked eagle and its texture, the rating
    // prompt's own flag, and the settings dialog's switches.
    static constexpr std::string_view Tutorial = "Tutorial";
    static constexpr std::string_view Eagle = "eagle";
    static constexpr std::string_view Texture = "texture";
    static constexpr std::string_view Rateus = "Rateus";
    static constexpr std::string_view MusicOff = "MusicOff";
    static constexpr std::string_view SoundOff = "SoundOff";
    static constexpr std::string_view InvertY = "InvertY";

    static constexpr std::string_view LevelComplete = "LevelComplete";
    static constexpr std::string_view LevelFailed = "LevelFailed";

    static constexpr int kEagleCount = 6;
    // "eagle1" to "eagle6": 1 when that eagle is owned. `number` counts from 1.
    static std::string EagleOwned(int number);
};

}  // namespace eyrie::game
