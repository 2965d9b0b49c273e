/*
 * Switches between mode selection and its neighbouring screens by showing one panel and script
 * pair and hiding its own. Both mode buttons go through chooseMode, which also stores the choice;
 * going back stores nothing.
 */
#include "game/frontend/ModeSelection.h"

#include "game/services/AdsPluginScript.h"
#include "game/services/AudioScript.h"
#include "game/services/Panels.h"
#include "game/services/ProgressKeys.h"
#include "game/services/SceneLoading.h"

namespace eyrie::game {
namespace {}  // namespace

void ModeSelection::FlyingModeButton() {
    // 0 stands for flying and 1 for fishing; the results screen picks the unlocked count by the
    // same numbers, so they must change together.
    chooseMode(levelSelectionPanel, levelSelectionScript, 0);
}

void ModeSelection::FishingModeButton() {
    chooseMode(levelSelectionFishPanel, levelSelectionFishScript, 1);
}

void ModeSelection::chooseMode(const Ref<Entity>& panel, const Ref<Entity>& script, int mode) {
    AudioScript::PlayClick();
    // The new screen is shown before this one is hidden, and showing its script object is what
    // sets off that screen's entry step.
    show(panel);
    show(script);
    hide(modeSelectionPanel);
    hide(modeSelectionScript);
    SceneLoading::FullBar(loadingbar.get(), loadingPercentageText.get(), "%");
    // Written last, so code run by the switch above still reads the previous mode.
    engine().store().setInt(ProgressKeys::Mode, mode);
}

void ModeSelection::BackButton() {
    // Without an ads object the interstitial is skipped and the way back still works.
    if (AdsPluginScript* ads = AdsPluginScript::Instance())
        ads->ShowInterstitial();
    AudioScript::PlayClick();
    show(mainMenuPanel);
    show(mainMenuScript);
    hide(modeSelectionPanel);
    hide(modeSelectionScript);
}

void ModeSelection::reflect(Reflector<ModeSelection>& r) {
    r.field("levelSelectionScript", &ModeSelection::levelSelectionScript);
    r.field("levelSelectionPanel", &ModeSelection::levelSelectionPanel);
    r.field("levelSelectionFishScript", &ModeSelection::levelSelectionFishScript);
    r.field("levelSelectionFishPanel", &ModeSelection::levelSelectionFishPanel);
    r.field("modeSelectionScript", &ModeSelection::modeSelectionScript);
    r.field("modeSelectionPanel", &ModeSelection::modeSelectionPanel);
    r.field("mainMenuScript", &ModeSelection::mainMenuScript);
    r.field("mainMenuPanel", &ModeSelection::mainMenuPanel);
    r.field("loading", &ModeSelection::loading);
    r.field("loadingbar", &ModeSelection::loadingbar);
    r.field("loadingPercentageText", &ModeSelection::loadingPercentageText);
    r.method("FlyingModeButton", &ModeSelection::FlyingModeButton);
    r.method("FishingModeButton", &ModeSelection::FishingModeButton);
    r.method("BackButton", &ModeSelection::BackButton);
}

}  // namespace eyrie::game
