/*
 * Works out the player's place from the progress of the racers and writes it to the HUD. follow()
 * updates the pass counts both before physics steps and at each frame; onFrame then turns counts
 * and positions into Progress values, ranks them with PlaceOf and words the result with Ordinal.
 * The counts and lastShown_ carry over between calls and are not reset here, so the standing
 * builds up over one run.
 */
#include "game/freeflight/RacePlace.h"

#include <algorithm>

#include "game/freeflight/GameLogic.h"

namespace eyrie::game {

namespace {
constexpr std::int32_t kRacePhase = 2;

bool shownNow(const Ref<Entity>& object) {
    return object && object->activeInHierarchy();
}
}  // namespace

// Equal count and equal distance is not ahead, so a tie favours the player. With the player at 3
// passed and 40 m to go, rivals at (4, 90) and (3, 25) are ahead and one at (3, 40) is not: place
// 3.
std::int32_t RacePlace::PlaceOf(const Progress& player, std::span<const Progress> rivals) {
    std::int32_t ahead = 0;
    for (const Progress& rival : rivals) {
        if (rival.passed > player.passed || (rival.passed == player.passed && rival.toNext < player.toNext))
            ++ahead;
    }
    return 1 + ahead;
}

std::string RacePlace::Ordinal(std::int32_t n) {
    // Numbers ending in 11, 12 or 13 take "th", so the last two digits are tested before the last
    // one: 112 gives "112th", 122 gives "122nd".
    const std::int32_t lastTwo = n % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (n % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return std::to_string(n) + suffix;
}

void RacePlace::onStart() {
    showPanel(false);
}

void RacePlace::showPanel(bool shown) {
    if (panel && panel->activeSelf() != shown)
        panel->setActive(shown);
}

// Passes are looked for before each physics step's trigger events too: the eagle may pass a target
// in the first step after it was shown, before this component's next frame would have seen it shown.
void RacePlace::onPhysicsStep() {
    follow();
}

void RacePlace::onFrame() {
    // Must come first: it sizes rivalPassed to EagleBot under the same phase test as below, which
    // keeps rivalPassed[i] in range.
    follow();
    const GameLogic* logic = race.get();
    bool racing = false;
    std::vector<Progress> rivals;
    if (logic && logic->gameMode == kRacePhase) {
        rivals.reserve(logic->EagleBot.size());
        for (std::size_t i = 0; i < logic->EagleBot.size(); ++i) {
            if (!shownNow(logic->EagleBot[i]))
                continue;
            racing = true;
            rivals.push_back(progressOf(logic->EagleBot[i]->transform().position(), rivalPassed[i]));
        }
    }
    if (!racing) {
        place = 0;
        showPanel(false);
        return;
    }
    const Entity* eagle = logic->Eagle ? logic->Eagle.get() : &logic->entity();
    place = PlaceOf(progressOf(eagle->transform().position(), playerPassed), rivals);
    if (placeText)
        placeText->text = Ordinal(place);
    showPanel(true);
}

// The challenge shows the race targets one at a time and hides each as the eagle passes it: the
// player has passed the targets before the one shown, and, while none is shown, the last one seen.
void RacePlace::follow() {
    const GameLogic* logic = race.get();
    if (!logic || logic->gameMode != kRacePhase)
        return;
    const std::vector<Ref<Entity>>& targets = logic->Speed_Targets;
    const auto count = static_cast<std::int32_t>(targets.size());
    // With target 3 shown the count is 3; once it is hidden, lastShown_ 3 gives 4, and target 4
    // appearing keeps it at 4. Before any target is shown, -1 gives 0.
    std::int32_t passed = lastShown_ + 1;
    for (std::int32_t k = 0; k < count; ++k) {
        if (shownNow(targets[static_cast<std::size_t>(k)])) {
            lastShown_ = k;
            passed = k;
            break;
        }
    }
    playerPassed = std::max(playerPassed, passed);

    rivalPassed.resize(logic->EagleBot.size(), 0);
    for (std::size_t i = 0; i < logic->EagleBot.size(); ++i) {
        if (!shownNow(logic->EagleBot[i]))
            continue;
        const Vec3 at = logic->EagleBot[i]->transform().position();
        std::int32_t& next = rivalPassed[i];
        // A loop, because one step can bring a rival within reach of several targets in a row; an
        // empty entry stops the count there.
        while (next < count && targets[static_cast<std::size_t>(next)] &&
               distance(at, targets[static_cast<std::size_t>(next)]->transform().position()) <= passRadius)
            ++next;
    }
}

RacePlace::Progress RacePlace::progressOf(const Vec3& at, std::int32_t passed) const {
    const std::vector<Ref<Entity>>& targets = race->Speed_Targets;
    Progress progress{.passed = passed, .toNext = 0};
    // Past the last target, or at an empty entry, toNext stays 0, so racers who have passed them
    // all tie.
    if (passed >= 0 && passed < static_cast<std::int32_t>(targets.size()) &&
        targets[static_cast<std::size_t>(passed)])
        progress.toNext = distance(at, targets[static_cast<std::size_t>(passed)]->transform().position());
    return progress;
}

void RacePlace::checkBuilt(std::vector<std::string>& problems) const {
    if (!race)
        problems.push_back("needs the race's GameLogic (race) to read the targets and rivals from");
    if (!placeText)
        problems.push_back("needs a placeText Label to show the place on");
    if (!panel)
        problems.push_back("needs a panel object to show in the race");
    else if (panel.get() == &entity())
        problems.push_back("its panel must be another object: hiding its own object would stop it");
    // Written as a negation so that NaN is reported too.
    if (!(passRadius > 0))
        problems.push_back("passRadius must be above 0 metres, found " + formatNumber(passRadius));
}

void RacePlace::reflect(Reflector<RacePlace>& r) {
    r.field("race", &RacePlace::race);
    r.field("panel", &RacePlace::panel);
    r.field("placeText", &RacePlace::placeText);
    r.field("passRadius", &RacePlace::passRadius);
    r.readOnly("place", &RacePlace::place);
    r.readOnly("playerPassed", &RacePlace::playerPassed);
    r.checkBuilt(&RacePlace::checkBuilt);
}

}  // namespace eyrie::game
