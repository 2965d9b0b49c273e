// What the two level-selection screens share: the flying one (LevelSelectionScript) and the fishing
// one (LevelSelectionFish) behave alike and differ only in the key of their unlocked count, the
// gameplay scene they load and the text after the full bar on the way back. Each screen keeps its
// own fields (the scene sets them by name) and holds one LevelSelection that works on them.
//
// A level is unlocked when its number is 1 or more and at most the unlocked count; the first
// `unlockLevelNum` level buttons have their lock icons (each button's first child) hidden on entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core.h"
#include "engine/ui.h"

namespace eyrie::game {

// How one level selection differs from the other.
struct LevelSelectionMode {
    std::string_view owner;       // the screen's class, for its log lines
    std::string_view unlockKey;   // "UnlockedLevel" or "UnlockedLevel1"
    std::string_view scene;       // "GamePlay" or "FishingGameplay"
    std::string_view backSuffix;  // after the number when the bar is filled on the way back
};

class LevelSelection {
  public:
    // The screen's own fields, which this works on.
    struct Fields {
        std::vector<Ref<Button>>& levelButton;
        Ref<Entity>& loading;
        Ref<Slider>& loadingbar;
        Ref<Label>& loadingPercentageText;
        std::int32_t& levelNum;
        std::int32_t& unlockLevelNum;
        Ref<Entity>& lockLevelPanel;
        Ref<Entity>& levelSelectionPanel;
        Ref<Entity>& levelSelectionScript;
        Ref<Entity>& modeSelectionScript;
        Ref<Entity>& modeSelectionPanel;
    };

    LevelSelection(const LevelSelectionMode& mode, Fields fields) : mode_(mode), f_(fields) {}
    LevelSelection(const LevelSelection&) = delete;
    LevelSelection& operator=(const LevelSelection&) = delete;

    // Entry: level 1 is always unlocked; the count is read, levelNum is 1 again, the lock icons of
    // the unlocked levels are hidden.
    void Enter();
    // LoadLevel's steps before the next button's: the number, the log, "Level" (also for a locked
    // level) and the locked-level panel. False, after one log line, for a text that is not a level
    // number; nothing else happens then.
    bool Choose(const std::string& levelName);
    // Selectlevel's steps before the next button's.
    void Select();
    // The next button: the click; a locked level shows the locked-level panel with its tween and
    // returns false; otherwise the loading panel is shown and the caller starts Wait.
    bool Next();
    void OkButtonClick();
    // The back button's steps before WaitforBack: an interstitial, "Back" in the log, the click, the
    // loading panel.
    void Back();
    // The gameplay scene behind the loading panel (suffix "%"), at whatever time scale runs.
    Routine Wait();
    // A frame later: back to mode selection, the loading panel hidden, the bar full.
    Routine WaitforBack();
    // One more level unlocked, playable at once; its lock icon stays until the next entry.
    void Unlocklevelbutton();
    // Hides the lock icons of the first `num` level buttons.
    void unlockLevels(std::int32_t num);

    bool IsLocked(std::int32_t level) const;

    // Why a level button's argument is not a level number (a decimal whole number that fits a
    // 32-bit integer), or nullopt when it is one. The content check reports it at the button.
    static std::optional<std::string> LevelNameProblem(std::string_view levelName);
    static std::optional<std::int32_t> ParseLevelName(std::string_view levelName);

  private:
    void log(const std::string& line) const;

    const LevelSelectionMode& mode_;
    Fields f_;
};

}  // namespace eyrie::game
