/*
 * Binds the fishing screen to the shared level-selection logic. Button handlers forward to
 * screen_, which works directly on this component's fields, and the component itself starts the
 * routines that screen_ supplies. Both ways of choosing a level end in NextButtonFunction, so the
 * lock test there decides whether loading begins.
 */
#include "game/frontend/LevelSelectionFish.h"

#include "game/services/ProgressKeys.h"

namespace eyrie::game {
namespace {

// LevelSelection keeps only a reference to this, so it must have static lifetime, as a namespace
// constant has.
constexpr LevelSelectionMode kMode{
    .owner = "LevelSelectionFish",
    .unlockKey = ProgressKeys::UnlockedLevel1,
    .scene = "FishingGameplay",
    .backSuffix = "",
};

}  // namespace

// The list must follow the order of LevelSelection::Fields: several neighbours share the type
// Ref<Entity>, so a swapped pair would still compile. The references point into this very object,
// and screen_ is declared last, so the fields exist before it.
LevelSelectionFish::LevelSelectionFish()
    : screen_(kMode, {levelButton, loading, loadingbar, loadingPercentageText, levelNum, unlockLevelNum,
                      lockLevelPanel, levelSelectionPanel, levelSelectionScript, modeSelectionScript,
                      modeSelectionPanel}) {}

void LevelSelectionFish::onActivate() {
    screen_.Enter();
}

void LevelSelectionFish::LoadLevel(const std::string& levelName) {
    // False means only that the text was no number. A locked level still goes on, and Next then
    // replays the panel's tween.
    if (screen_.Choose(levelName))
        NextButtonFunction();
}

void LevelSelectionFish::Selectlevel() {
    screen_.Select();
    NextButtonFunction();
}

void LevelSelectionFish::NextButtonFunction() {
    // Next returns false for a locked level, so no scene load starts.
    if (screen_.Next())
        startRoutine(Wait());
}

void LevelSelectionFish::OkButtonClick() {
    screen_.OkButtonClick();
}

void LevelSelectionFish::BackButton() {
    screen_.Back();
    startRoutine(WaitforBack());
}

void LevelSelectionFish::Unlocklevelbutton() {
    screen_.Unlocklevelbutton();
}

Routine LevelSelectionFish::Wait() {
    return screen_.Wait();
}

Routine LevelSelectionFish::WaitforBack() {
    return screen_.WaitforBack();
}

void LevelSelectionFish::unlockLevels(std::int32_t num) {
    screen_.unlockLevels(num);
}

void LevelSelectionFish::reflect(Reflector<LevelSelectionFish>& r) {
    r.field("levelButton", &LevelSelectionFish::levelButton);
    r.field("backButton", &LevelSelectionFish::backButton);
    r.field("loading", &LevelSelectionFish::loading);
    r.field("loadingbar", &LevelSelectionFish::loadingbar);
    r.field("loadingPercentageText", &LevelSelectionFish::loadingPercentageText);
    r.field("levelNum", &LevelSelectionFish::levelNum);
    r.field("unlockLevelNum", &LevelSelectionFish::unlockLevelNum);
    r.field("lockLevelPanel", &LevelSelectionFish::lockLevelPanel);
    r.field("levelSelectionPanel", &LevelSelectionFish::levelSelectionPanel);
    r.field("levelSelectionScript", &LevelSelectionFish::levelSelectionScript);
    r.field("modeSelectionScript", &LevelSelectionFish::modeSelectionScript);
    r.field("modeSelectionPanel", &LevelSelectionFish::modeSelectionPanel);
    // The second function lets the content check test a button's argument with the same parser
    // LoadLevel uses.
    r.method("LoadLevel", &LevelSelectionFish::LoadLevel, &LevelSelection::LevelNameProblem);
    r.method("Selectlevel", &LevelSelectionFish::Selectlevel);
    r.method("NextButtonFunction", &LevelSelectionFish::NextButtonFunction);
    r.method("OkButtonClick", &LevelSelectionFish::OkButtonClick);
    r.method("BackButton", &LevelSelectionFish::BackButton);
    r.method("Unlocklevelbutton", &LevelSelectionFish::Unlocklevelbutton);
}

}  // namespace eyrie::game
