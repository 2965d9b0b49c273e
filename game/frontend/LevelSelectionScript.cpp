/*
 * Connects the flying screen's fields and button handlers to the shared level-selection logic.
 * Activation refreshes the unlocked count through screen_, and the handlers then act on that
 * state. LoadLevel and Selectlevel settle the level first and finish in NextButtonFunction, while
 * BackButton prepares the return before starting its routine.
 */
#include "game/frontend/LevelSelectionScript.h"

#include "game/services/ProgressKeys.h"

namespace eyrie::game {
namespace {

// Must outlive every screen built from it, because LevelSelection stores a reference and not a
// copy.
constexpr LevelSelectionMode kMode{
    .owner = "LevelSelectionScript",
    .unlockKey = ProgressKeys::UnlockedLevel,
    .scene = "GamePlay",
    .backSuffix = "%",
};

}  // namespace

// Each entry is matched to LevelSelection::Fields by position alone, so a field added there needs
// its place here too. As screen_ refers to this object's own members, it is declared after them
// and is destroyed before them.
LevelSelectionScript::LevelSelectionScript()
    : screen_(kMode, {levelButton, loading, loadingbar, loadingPercentageText, levelNum, unlockLevelNum,
                      lockLevelPanel, levelSelectionPanel, levelSelectionScript, modeSelectionScript,
                      modeSelectionPanel}) {}

void LevelSelectionScript::onActivate() {
    screen_.Enter();
}

void LevelSelectionScript::LoadLevel(const std::string& levelName) {
    // Unreadable text ends here, leaving the level number and the store unchanged. A locked number
    // passes on to the next button's lock test.
    if (screen_.Choose(levelName))
        NextButtonFunction();
}

void LevelSelectionScript::Selectlevel() {
    // Works on levelNum as it stands, which is 1 if nothing has been chosen since entry.
    screen_.Select();
    NextButtonFunction();
}

void LevelSelectionScript::NextButtonFunction() {
    // The routine is started on this component, since LevelSelection is not a component and only
    // supplies it.
    if (screen_.Next())
        startRoutine(Wait());
}

void LevelSelectionScript::OkButtonClick() {
    screen_.OkButtonClick();
}

void LevelSelectionScript::BackButton() {
    screen_.Back();
    startRoutine(WaitforBack());
}

void LevelSelectionScript::Unlocklevelbutton() {
    screen_.Unlocklevelbutton();
}

Routine LevelSelectionScript::Wait() {
    return screen_.Wait();
}

Routine LevelSelectionScript::WaitforBack() {
    return screen_.WaitforBack();
}

void LevelSelectionScript::unlockLevels(std::int32_t num) {
    screen_.unlockLevels(num);
}

void LevelSelectionScript::reflect(Reflector<LevelSelectionScript>& r) {
    r.field("levelButton", &LevelSelectionScript::levelButton);
    r.field("backButton", &LevelSelectionScript::backButton);
    r.field("loading", &LevelSelectionScript::loading);
    r.field("loadingbar", &LevelSelectionScript::loadingbar);
    r.field("loadingPercentageText", &LevelSelectionScript::loadingPercentageText);
    r.field("levelNum", &LevelSelectionScript::levelNum);
    r.field("unlockLevelNum", &LevelSelectionScript::unlockLevelNum);
    r.field("lockLevelPanel", &LevelSelectionScript::lockLevelPanel);
    r.field("levelSelectionPanel", &LevelSelectionScript::levelSelectionPanel);
    r.field("levelSelectionScript", &LevelSelectionScript::levelSelectionScript);
    r.field("modeSelectionScript", &LevelSelectionScript::modeSelectionScript);
    r.field("modeSelectionPanel", &LevelSelectionScript::modeSelectionPanel);
    // Registered with LevelNameProblem so that an argument such as "1x" can be reported at the
    // button by the content check, before any press.
    r.method("LoadLevel", &LevelSelectionScript::LoadLevel, &LevelSelection::LevelNameProblem);
    r.method("Selectlevel", &LevelSelectionScript::Selectlevel);
    r.method("NextButtonFunction", &LevelSelectionScript::NextButtonFunction);
    r.method("OkButtonClick", &LevelSelectionScript::OkButtonClick);
    r.method("BackButton", &LevelSelectionScript::BackButton);
    r.method("Unlocklevelbutton", &LevelSelectionScript::Unlocklevelbutton);
}

}  // namespace eyrie::game
