/*
 * Carries out choosing a level for both screens through references to the calling screen's fields,
 * so every write to them lands in that screen. Enter comes first, since it reads the unlocked
 * count that IsLocked compares with. Choose or Select then settles the level, and Next repeats the
 * lock test to decide whether the screen may start Wait. Back only prepares the return, and
 * WaitforBack swaps the panels.
 */
#include "game/frontend/LevelSelection.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "game/services/AdsPluginScript.h"
#include "game/services/AudioScript.h"
#include "game/services/Panels.h"
#include "game/services/ProgressKeys.h"
#include "game/services/SceneLoading.h"

namespace eyrie::game {
namespace {

ProgressStore& store() {
    return Engine::current().store();
}

}  // namespace

// ---- entry

void LevelSelection::Enter() {
    // Level 1 is always open, whatever count a damaged or edited store holds.
    if (store().getInt(mode_.unlockKey) < 1)
        store().setInt(mode_.unlockKey, 1);
    // Read again after the possible write above, so the screen's copy is at least 1 on entry.
    f_.unlockLevelNum = store().getInt(mode_.unlockKey);
    f_.levelNum = 1;
    unlockLevels(f_.unlockLevelNum);
}

void LevelSelection::unlockLevels(std::int32_t num) {
    // Clamped at both ends: with ten buttons a count of 12 gives 10, and a count of -3 gives 0
    // instead of a huge unsigned number.
    const std::size_t count = std::min<std::size_t>(std::max(num, 0), f_.levelButton.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (const Ref<Button>& button = f_.levelButton[i])
            if (Entity* lockIcon = button->entity().child(0))
                lockIcon->setActive(false);
    }
}

bool LevelSelection::IsLocked(std::int32_t level) const {
    // With 3 levels unlocked, 1 to 3 are open while 0, -2 and 4 are locked.
    return level < 1 || level > f_.unlockLevelNum;
}

// ---- choosing a level

bool LevelSelection::Choose(const std::string& levelName) {
    const std::optional<std::int32_t> level = ParseLevelName(levelName);
    if (!level) {
        // The problem text can be dereferenced here because LevelNameProblem runs the same parser
        // and returns nullopt only when that succeeds.
        Engine::current().log().write(std::string(mode_.owner) + ": LoadLevel(\"" + levelName +
                                      "\") ignored: " + *LevelNameProblem(levelName));
        return false;
    }
    f_.levelNum = *level;
    log(std::to_string(f_.levelNum));
    store().setInt(ProgressKeys::Level, f_.levelNum);
    if (IsLocked(f_.levelNum))
        show(f_.lockLevelPanel);
    else
        hide(f_.lockLevelPanel);
    return true;
}

void LevelSelection::Select() {
    store().setInt(ProgressKeys::Level, f_.levelNum);
    if (IsLocked(f_.levelNum)) {
        log(std::to_string(f_.levelNum));
        show(f_.lockLevelPanel);
    } else {
        hide(f_.lockLevelPanel);
    }
}

bool LevelSelection::Next() {
    AudioScript::PlayClick();
    if (IsLocked(f_.levelNum)) {
        show(f_.lockLevelPanel);
        replayPopIn(f_.lockLevelPanel);
        return false;
    }
    show(f_.loading);
    return true;
}

void LevelSelection::OkButtonClick() {
    AudioScript::PlayClick();
    hide(f_.lockLevelPanel);
}

Routine LevelSelection::Wait() {
    // Not a coroutine itself: it hands on the routine that SceneLoading::Load returns.
    return SceneLoading::Load({.scene = std::string(mode_.scene), .suffix = "%"}, f_.loadingbar,
                              f_.loadingPercentageText);
}

void LevelSelection::Unlocklevelbutton() {
    AudioScript::PlayClick();
    store().setInt(mode_.unlockKey, addSaturating(store().getInt(mode_.unlockKey), 1));
    f_.unlockLevelNum = store().getInt(mode_.unlockKey);
}

// ---- back to mode selection

void LevelSelection::Back() {
    if (AdsPluginScript* ads = AdsPluginScript::Instance())
        ads->ShowInterstitial();
    log("Back");
    AudioScript::PlayClick();
    show(f_.loading);
}

Routine LevelSelection::WaitforBack() {
    // The body resumes through this object after the wait, so the owning screen must outlive the
    // routine.
    co_await wait(0);
    hide(f_.levelSelectionScript);
    hide(f_.levelSelectionPanel);
    show(f_.modeSelectionPanel);
    show(f_.modeSelectionScript);
    SceneLoading::FullBar(f_.loadingbar.get(), f_.loadingPercentageText.get(), mode_.backSuffix,
                          f_.loading.get());
}

// ---- level numbers

std::optional<std::int32_t> LevelSelection::ParseLevelName(std::string_view levelName) {
    std::int32_t level = 0;
    const char* end = levelName.data() + levelName.size();
    const auto [stop, error] = std::from_chars(levelName.data(), end, level);
    // The whole text must be consumed: "7" gives 7, while "7a", " 7" and "+7" are refused. "-2"
    // parses and is then treated as locked.
    if (levelName.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return level;
}

std::optional<std::string> LevelSelection::LevelNameProblem(std::string_view levelName) {
    if (ParseLevelName(levelName))
        return std::nullopt;
    if (levelName.empty())
        return "the level number is empty";
    std::int64_t wide = 0;
    const char* end = levelName.data() + levelName.size();
    const auto [stop, error] = std::from_chars(levelName.data(), end, wide);
    // The 64-bit second parse tells too large from malformed: "3000000000" fits here but not in 32
    // bits, and a longer run of digits reports out of range with everything consumed. "12a" stops
    // early and falls through.
    if (stop == end && (error == std::errc::result_out_of_range || error == std::errc()))
        return "\"" + std::string(levelName) + "\" is outside the range of a level number";
    return "\"" + std::string(levelName) + "\" is not a level number (a decimal whole number)";
}

void LevelSelection::log(const std::string& line) const {
    Engine::current().log().info(line);
}

}  // namespace eyrie::game
