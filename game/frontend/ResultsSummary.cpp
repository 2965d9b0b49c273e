/*
 * Turns the stored outcome of a flight into the texts and buttons of the results screen.
 * onActivate notes the unlocked level, and onStart compares the store with that note, so the
 * booking has to fall between the two steps. The cause of a failure comes from the scene's level
 * manager instead of the store. The main button is picked last, because it depends on whether the
 * next level turned out to be open.
 */
#include "game/frontend/ResultsSummary.h"

#include "engine/store.h"
#include "game/services/Panels.h"
#include "game/services/ProgressKeys.h"
#include "game/services/SceneLevelManager.h"

namespace eyrie::game {
namespace {

// Mode 1 keeps its unlocked level under a key of its own; any other value of "mode" reads the
// first key.
std::string_view unlockKey(std::int32_t mode) {
    return mode == 1 ? ProgressKeys::UnlockedLevel1 : ProgressKeys::UnlockedLevel;
}

// The text is written even when the label is being hidden, and a label that is not wired up is
// skipped, so each text is optional.
void setShownText(const Ref<Label>& label, bool shown, const std::string& text) {
    if (!label)
        return;
    label->text = text;
    label->entity().setActive(shown);
}

}  // namespace

void ResultsSummary::onActivate() {
    const ProgressStore& store = engine().store();
    unlockedBefore_ = store.getInt(unlockKey(store.getInt(ProgressKeys::Mode)));
}

void ResultsSummary::onStart() {
    const ProgressStore& store = engine().store();
    const std::string outcome = store.getText(ProgressKeys::GameOver);
    const bool complete = outcome == ProgressKeys::LevelComplete;
    const std::int32_t level = store.getInt(ProgressKeys::Level);
    const std::int32_t unlocked = store.getInt(unlockKey(store.getInt(ProgressKeys::Mode)));

    setShownText(levelText, true, "Level " + std::to_string(level));
    // Replaying level 2 with level 5 already open leaves the stored number at 5, equal to the
    // note, so nothing is announced. The upper bound keeps out a stored 11 when a mode has 10
    // levels.
    const bool opened = complete && unlocked > unlockedBefore_ && unlocked <= levelCount;
    setShownText(unlockText, opened, "Level " + std::to_string(unlocked) + " unlocked");
    setShownText(totalText, true,
                 "Total earnings " + std::to_string(store.getInt(ProgressKeys::TotalEarning)) + "$");
    if (outcome == ProgressKeys::LevelFailed)
        sayWhy();
    else
        setShownText(reasonText, false, "");

    // The outcome plays no part here: failing level 3 with level 5 already open still shows Next,
    // since 3 < 10 and 5 > 3.
    const bool nextOpen = level < levelCount && unlocked > level;
    if (nextButton)
        nextButton->setActive(nextOpen);
    pickMainButton(complete, nextOpen);
}

void ResultsSummary::sayWhy() {
    const SceneLevelManager* manager = SceneLevelManager::current();
    // Without a manager the cause counts as None, which hides the reason line.
    const auto cause = manager ? manager->failureCause() : SceneLevelManager::FailureCause::None;
    switch (cause) {
        case SceneLevelManager::FailureCause::Ground:
            setShownText(reasonText, true, groundText);
            break;
        case SceneLevelManager::FailureCause::WaterBed:
            setShownText(reasonText, true, waterBedText);
            break;
        case SceneLevelManager::FailureCause::LeftIsland:
            setShownText(reasonText, true, leftIslandText);
            break;
        case SceneLevelManager::FailureCause::None:
            setShownText(reasonText, false, "");
            break;
    }
}

void ResultsSummary::pickMainButton(bool complete, bool nextOpen) {
    // Restart is the fallback, so it is also the main button after completing the last level,
    // where nextOpen is false.
    Button* main = restartButton.get();
    if (complete && nextOpen && nextButton)
        if (Button* next = nextButton->get<Button>())
            main = next;
    if (!main)
        return;
    if (Image* face = main->entity().get<Image>())
        face->colour = mainColour;
    if (UiSystem* ui = UiSystem::of(engine()))
        ui->select(main);
}

void ResultsSummary::reflect(Reflector<ResultsSummary>& r) {
    r.field("levelText", &ResultsSummary::levelText);
    r.field("unlockText", &ResultsSummary::unlockText);
    r.field("totalText", &ResultsSummary::totalText);
    r.field("reasonText", &ResultsSummary::reasonText);
    r.field("nextButton", &ResultsSummary::nextButton);
    r.field("restartButton", &ResultsSummary::restartButton);
    r.field("mainColour", &ResultsSummary::mainColour);
    r.field("groundText", &ResultsSummary::groundText);
    r.field("waterBedText", &ResultsSummary::waterBedText);
    r.field("leftIslandText", &ResultsSummary::leftIslandText);
    r.field("levelCount", &ResultsSummary::levelCount);
}

}  // namespace eyrie::game
