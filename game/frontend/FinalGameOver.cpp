/*
 * Carries a finished level's result from the store to the screen, and then on to another scene.
 * The start step adds the earning to the total and branches on the stored outcome; only the
 * completed branch goes on to unlock a level. A shown outcome leaves the time scale at 0, and
 * beginLeaving sets it back to 1, so each button that loads a scene calls beginLeaving before it
 * starts its routine. The rate-us buttons load no scene and leave the time scale alone.
 */
#include "game/frontend/FinalGameOver.h"

#include "engine/content.h"
#include "engine/platform.h"
#include "game/services/AdsPluginScript.h"
#include "game/services/AudioScript.h"
#include "game/services/NextLevel.h"
#include "game/services/Panels.h"
#include "game/services/ProgressKeys.h"
#include "game/services/SceneLevelManager.h"
#include "game/services/SceneLoading.h"

namespace eyrie::game {
namespace {

constexpr std::string_view kStoreLinkPrefix = "storeLinkPrefix";  // the build setting before the game's id

}  // namespace

// ---- the outcome

void FinalGameOver::onStart() {
    ProgressStore& store = engine().store();
    // The earning is read but not cleared, so this sum must run once per result; a second run
    // would add the same earning again. The addition saturates, so a very large total stays at the
    // limit instead of wrapping round.
    totalEarning =
        addSaturating(store.getInt(ProgressKeys::TotalEarning), store.getInt(ProgressKeys::Earning));
    store.setInt(ProgressKeys::TotalEarning, totalEarning);
    // The booking above happens whatever the outcome. A text that matches neither case shows
    // nothing and leaves the time scale as it is.
    const std::string outcome = store.getText(ProgressKeys::GameOver);
    if (outcome == ProgressKeys::LevelFailed) {
        show(earningBar);
        engine().clock().setTimeScale(0);
        show(LevelFailed);
    } else if (outcome == ProgressKeys::LevelComplete) {
        showLevelComplete();
    }
}

void FinalGameOver::showLevelComplete() {
    ProgressStore& store = engine().store();
    show(earningBar);
    engine().clock().setTimeScale(0);
    show(ScoreBar);
    if (AudioScript* audio = AudioScript::instance->get())
        audio->PlayLevelCompleteSound();
    // The figures of whichever manager runs this scene: course steps in flying, fish in fishing.
    const SceneLevelManager* manager = SceneLevelManager::current();
    // Without a current manager both figures read 0, and the rest of the screen is still filled
    // in.
    setLabelText(scoreText, std::to_string(manager ? manager->score() : 0));
    show(objectsCounterBar);
    setLabelText(objectsCounterText, std::to_string(manager ? manager->count() : 0));
    const std::string earning = std::to_string(store.getInt(ProgressKeys::Earning));
    setLabelText(earningTxt, " $ " + earning);
    show(totalScoreBar);
    setLabelText(totalScoreText, earning);
    // Each mode keeps its own unlock count, so finishing a level in one never opens a level in the
    // other. Any other mode value unlocks nothing.
    if (store.getInt(ProgressKeys::Mode) == 0)
        unlock(ProgressKeys::UnlockedLevel);
    if (store.getInt(ProgressKeys::Mode) == 1)
        unlock(ProgressKeys::UnlockedLevel1);
}

void FinalGameOver::unlock(std::string_view key) {
    ProgressStore& store = engine().store();
    const std::int32_t level = store.getInt(ProgressKeys::Level);
    // Only the highest open level moves the count. With 7 levels open, finishing level 7 stores 8,
    // while replaying level 3 leaves 7 in place.
    if (store.getInt(key) == level)
        store.setInt(key, addSaturating(level, 1));
    // This holds for levels 3, 6, 9 and so on, replays included. Only Rateusnow sets RateUs here,
    // so after Rateuslater the dialog comes back at the next such level. Rateus, written below, is
    // a separate key that this test does not read.
    if (level % 3 == 0 && store.getInt(ProgressKeys::RateUs) == 0) {
        show(rateUsdialog);
        store.setInt(ProgressKeys::Rateus, 1);
    }
}

// ---- the buttons

void FinalGameOver::beginLeaving() {
    // The ad service may be absent; leaving goes on without an interstitial then.
    if (AdsPluginScript* ads = AdsPluginScript::Instance())
        ads->ShowInterstitial();
    AudioScript::PlayClick();
    engine().clock().setTimeScale(1);
    show(loading);
}

void FinalGameOver::Next() {
    beginLeaving();
    // The answer is kept because it is tested three times below. At most one of the three routines
    // starts, since each test names a different scene.
    const NextLevel::Scene booked = NextLevel::Book(engine().store());
    if (booked == NextLevel::Scene::GamePlay)
        startRoutine(Wait0());
    if (booked == NextLevel::Scene::FishingGameplay)
        startRoutine(Wait1());
    // This does not depend on the booking: a current manager gets the call even when the main menu
    // is next.
    if (const SceneLevelManager* manager = SceneLevelManager::current())
        manager->SpawnPlayerAtPositions();
    // After a mode's last level there is no next one: back to the main menu rather than a loading
    // panel that never ends.
    if (booked == NextLevel::Scene::None)
        startRoutine(WaitMainMenu());
}

void FinalGameOver::Restart() {
    beginLeaving();
    const std::int32_t mode = engine().store().getInt(ProgressKeys::Mode);
    // The stored level is not changed here, so the mode alone decides which scene is loaded again.
    if (mode == 0)
        startRoutine(Wait0());
    if (mode == 1)
        startRoutine(Wait1());
}

void FinalGameOver::mainMenu() {
    beginLeaving();
    startRoutine(WaitMainMenu());
}

void FinalGameOver::Rateusnow() {
    AudioScript::PlayClick();
    if (Platform* platform = Platform::of(engine())) {
        const ContentLibrary* content = ContentLibrary::of(engine());
        const std::string prefix = content ? content->setting(kStoreLinkPrefix) : std::string();
        platform->openUrl(prefix + platform->applicationIdentifier());
    }
    // Set even when there was no platform to open the link, so it records that the button was
    // pressed, not that a rating was given. From here on unlock no longer offers the dialog.
    engine().store().setInt(ProgressKeys::RateUs, 1);
    hide(rateUsdialog);
}

void FinalGameOver::Rateuslater() {
    AudioScript::PlayClick();
    hide(rateUsdialog);
}

// ---- loading behind the panel (the caller has already set time scale 1)

Routine FinalGameOver::Wait0() {
    // Not a coroutine itself: it returns the routine made by Load, which the button then hands to
    // startRoutine. The same goes for the two below.
    return SceneLoading::Load({.scene = "GamePlay", .suffix = " %"}, loadingbar, loadingPercentageText);
}
Routine FinalGameOver::Wait1() {
    return SceneLoading::Load({.scene = "FishingGameplay", .suffix = " %"}, loadingbar,
                              loadingPercentageText);
}
Routine FinalGameOver::WaitMainMenu() {
    return SceneLoading::Load({.scene = "MainMenu", .suffix = " %", .waitAfterDone = 1.0}, loadingbar,
                              loadingPercentageText);
}

void FinalGameOver::reflect(Reflector<FinalGameOver>& r) {
    r.field("LevelFailed", &FinalGameOver::LevelFailed);
    r.field("levelComplete", &FinalGameOver::levelComplete);
    r.field("loading", &FinalGameOver::loading);
    r.field("loadingbar", &FinalGameOver::loadingbar);
    r.field("loadingPercentageText", &FinalGameOver::loadingPercentageText);
    r.field("earningTxt", &FinalGameOver::earningTxt);
    r.field("earningBar", &FinalGameOver::earningBar);
    r.field("totalEarningTxt", &FinalGameOver::totalEarningTxt);
    r.field("rateUsdialog", &FinalGameOver::rateUsdialog);
    r.field("totalEarning", &FinalGameOver::totalEarning);
    r.field("ScoreBar", &FinalGameOver::ScoreBar);
    r.field("scoreText", &FinalGameOver::scoreText);
    r.field("objectsCounterBar", &FinalGameOver::objectsCounterBar);
    r.field("objectsCounterText", &FinalGameOver::objectsCounterText);
    r.field("totalScoreBar", &FinalGameOver::totalScoreBar);
    r.field("totalScoreText", &FinalGameOver::totalScoreText);
    r.method("Next", &FinalGameOver::Next);
    r.method("Restart", &FinalGameOver::Restart);
    r.method("mainMenu", &FinalGameOver::mainMenu);
    r.method("Rateusnow", &FinalGameOver::Rateusnow);
    r.method("Rateuslater", &FinalGameOver::Rateuslater);
}

}  // namespace eyrie::game
