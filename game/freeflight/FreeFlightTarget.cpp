/*
 * Picks the nearest pickup of the kind the current phase asks for and returns its position with a
 * label. The phase number chooses the kind, the label and the greatest distance; one pass over the
 * scene's Points then keeps the closest match. Without an active challenge, a known phase or a
 * match, the answer is empty.
 */
#include "game/freeflight/FreeFlightTarget.h"

#include <limits>

#include "game/freeflight/GameLogic.h"
#include "game/freeflight/Points.h"

namespace eyrie::game {

namespace {

enum class Kind { Gold, Feather, Race };

bool isKind(const Points& pickup, Kind kind) {
    switch (kind) {
        case Kind::Gold:
            return pickup.gold_bonus;
        case Kind::Race:
            return pickup.radial_target;
        // A feather is known by having none of the three flags, so a new flagged kind of pickup
        // has to be excluded here.
        case Kind::Feather:
            return !pickup.gold_bonus && !pickup.green_bonus && !pickup.radial_target;
    }
    return false;
}

}  // namespace

std::optional<FlightTarget> FreeFlightTarget::flightTarget(const Vec3& eagle) const {
    if (!challenge_)
        challenge_ = Ref<GameLogic>(engine().findFirst<GameLogic>());
    const GameLogic* challenge = challenge_.get();
    if (!challenge || !challenge->entity().activeInHierarchy())
        return std::nullopt;
    Kind kind = Kind::Gold;
    const char* what = "Gold checkpoint";
    float range = std::numeric_limits<float>::max();
    switch (challenge->gameMode) {
        case 0:
            break;
        case 1:
            kind = Kind::Feather;
            what = "Feather";
            range = featherRange;
            break;
        case 2:
            kind = Kind::Race;
            what = "Race target";
            break;
        default:
            return std::nullopt;
    }

    const Points* nearest = nullptr;
    float best = range;
    for (const Points* pickup : engine().findAll<Points>()) {
        if (!isKind(*pickup, kind))
            continue;
        const float d = distance(pickup->transform().position(), eagle);
        // The limit itself counts: with featherRange 150, a feather at 150 m is marked and one at
        // 151 m is not.
        if (d <= best) {
            best = d;
            nearest = pickup;
        }
    }
    if (!nearest)
        return std::nullopt;
    return FlightTarget{nearest->transform().position(), what};
}

void FreeFlightTarget::checkContent(std::vector<std::string>& problems) const {
    // Negated so that a NaN is reported too.
    if (!(featherRange >= 0))
        problems.push_back("featherRange must be a distance of 0 m or more");
}

void FreeFlightTarget::reflect(Reflector<FreeFlightTarget>& r) {
    r.field("featherRange", &FreeFlightTarget::featherRange);
    r.check(&FreeFlightTarget::checkContent);
}

}  // namespace eyrie::game
