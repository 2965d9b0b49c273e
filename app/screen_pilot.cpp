#include "app/screen_pilot.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "engine/window/device_input.h"

namespace eyrie::app {

namespace {

// How the pilot flies. Angles in degrees on screen, distances as judged, times in real seconds.
constexpr std::size_t kFramesKept = 64;      // enough frames to look 0.25 s back at 20 frames a second
constexpr float kPressAt = 1.5f;             // an aim off by more than this is corrected
constexpr float kTurnRateH = 90;             // what a player learns of the turn's speed within a few
constexpr float kTurnRateV = 72;             // presses, degrees a second at full deflection
constexpr double kRampSeconds = 0.2;         // and of how long a key takes to turn at full speed
constexpr double kReturnSeconds = 0.08;      // ... and to come back to the centre
constexpr double kShortestPress = 1.0 / 60;  // one frame
constexpr double kSettleSeconds = 0.1;       // after a press shows, a moment to see where it went
constexpr float kNoiseDegrees = 0.7f;        // the aim's wobble, one standard deviation per axis
constexpr double kNoiseSeconds = 0.5;        // ... drawn afresh this often
constexpr float kNearest = 12;               // closer than this it is the eagle (or what it holds)
constexpr float kRecognised = 3;             // a look is told from about 6 pixels across
constexpr float kSprintFrom = 150;           // Space is held beyond this ...
constexpr float kSprintAligned = 4;          // ... while the target is within this of the heading
constexpr float kSprintUntil = 90;           // ... and let go within this
constexpr float kSprintMisaligned = 12;      // ... or once the target is this far off
constexpr float kSteepest = 55;              // it never climbs or dives steeper than this
constexpr float kLevelWithin = 6;            // searching, it levels out within this
constexpr double kCircleSeconds = 3;         // a turn toward a target behind is held this long, then
constexpr double kWidenSeconds = 1.5;        // it flies straight this long to come round wider
constexpr double kSearchStraight = 6;        // with nothing to go for it flies on this long, then
constexpr double kSearchPeriod = 1.5;        // a wide search turn: Right held for ...
constexpr double kSearchHeld = 0.25;         // ... this long in every period
constexpr float kGroundBelow = 40;           // ground this near in the lowest view ...
constexpr int kGroundBelowSamples = 4;   // ... in this many sight lines of its middle fills the lower view
constexpr float kGroundAhead = 70;       // ground this near in the middle of the view is ahead
constexpr float kGroundClose = 20;       // ground this near is ground whatever lies beyond
constexpr float kClimbingAway = 35;      // climbing this steeply it turns away from the ground ahead
constexpr float kBehindFrom = 100;       // an arrow turned further than this points behind
constexpr float kArrowLevel = 0.3f;      // an arrow this far from vertical shows a side
constexpr float kEagleBelowView = 1.4f;  // the eagle flies this far below the line of sight
constexpr float kSkim = 1.5f;            // a fish is snatched flying this high over it
constexpr float kSkimFrom = 45;          // ... level from this far before it
constexpr float kSkimSlope = 20;         // ... coming down no steeper than this to that point
constexpr float kSkimLookAhead = 30;     // ... steering for the height it wants this far on
constexpr float kSkimSteepest = 35;      // ... and never diving steeper than this for it
constexpr float kFishNear = 30;          // a fish drawn this near the marked spot is the marked one
constexpr float kTurnLow = 8;            // turning back to a fish, it comes down to this height,
constexpr float kTurnDive = 12;          // ... diving no steeper than this
constexpr float kTurnClimb = 10;         // ... and climbing back to it no steeper than this

constexpr float kDegrees = 180.f / 3.14159265f;

constexpr std::string_view kTargetLooks[] = {"nest-marker", "fish",      "ring-gold",
                                             "ring-green",  "ring-race", "feather"};

// The rank of a look among the targets (lower goes first); none for what is not a target.
std::optional<std::size_t> targetRank(std::string_view look) {
    for (std::size_t i = 0; i < std::size(kTargetLooks); ++i) {
        if (kTargetLooks[i] == look)
            return i;
    }
    return std::nullopt;
}

// The metres a marker's text gives ("behind you · 120 m" → 120); 0 when it gives none.
float metresIn(std::string_view text) {
    const auto unit = text.rfind(" m");
    if (unit == std::string_view::npos)
        return 0;
    std::size_t start = unit;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1])))
        --start;
    if (start == unit)
        return 0;
    return std::stof(std::string(text.substr(start, unit - start)));
}

Vec2 middleOf(const ScreenView& view) {
    return view.screenSize * 0.5f;
}

// Where a player takes the eagle to be heading: the flight-path marker when it is drawn, else the
// eagle as drawn (the nearest things in view), else the middle of the screen.
Vec2 headingOf(const ScreenView& view) {
    if (const SeenElement* marker = view.element("FlightPathMarker"))
        return marker->own.size.x > 0 ? marker->own.centre() : marker->rect.centre();
    Vec2 sum{0, 0};
    int parts = 0;
    for (const SeenObject& seen : view.objects) {
        const bool inView = seen.screen.x >= 0 && seen.screen.y >= 0 && seen.screen.x <= view.screenSize.x &&
                            seen.screen.y <= view.screenSize.y && seen.size < view.screenSize.y * 0.25f;
        if (inView && seen.depth < kNearest && seen.look != "guide-arrow" && !targetRank(seen.look)) {
            sum += seen.screen;
            ++parts;
        }
    }
    return parts > 0 ? sum / static_cast<float>(parts) : middleOf(view);
}

// Whether the HUD's words ask for fish ("FISH CAUGHT", "Dive at the fish ..."): then the water is
// where the targets are, not ground to keep clear of.
bool asksForFish(const ScreenView& view) {
    return std::any_of(view.texts.begin(), view.texts.end(), [](const std::string& text) {
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lower.find("fish") != std::string::npos;
    });
}

// Whether the next target is a fish: the HUD's marker names it ("Fish · 40 m"), or the pilot went for
// one it saw.
bool targetIsFish(const ScreenView& view, const PilotAim& aim) {
    if (aim.what == "fish")
        return true;
    const SeenElement* words = view.element("TargetMarkerText");
    return aim.what == "TargetMarker" && words && words->text.starts_with("Fish");
}

// Whether a fish or its ripple is drawn where the pilot aims (the marked fish is in view).
bool fishInSight(const ScreenView& view, const PilotAim& aim) {
    if (aim.what == "fish")
        return true;
    return std::any_of(view.objects.begin(), view.objects.end(), [&](const SeenObject& seen) {
        return (seen.look == "fish" || seen.look == "fish-ripple") &&
               length(seen.screen - aim.target) < kFishNear + seen.size;
    });
}

// How high the eagle flies over the ground or water in view, as the sight lines' lengths and slants
// show it (the middle of them); negative when no sight line meets the ground.
float heightOver(const ScreenView& view) {
    const float focal = view.pixelsPerDegree() * kDegrees;
    const float middle = view.screenSize.y * 0.5f;
    std::vector<float> heights;
    heights.reserve(view.ground.size());
    for (const SeenGround& ground : view.ground) {
        const float below = view.horizonPitch - std::atan((ground.screen.y - middle) / focal) * kDegrees;
        if (ground.distance > 0 && below > 3)
            heights.push_back(ground.distance * std::sin(below / kDegrees));
    }
    if (heights.empty())
        return -1;
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2),
                     heights.end());
    return heights[heights.size() / 2] - kEagleBelowView;
}

// The angles (right, up) from one screen point to another as the view's perspective gives them.
Vec2 angleBetween(const ScreenView& view, const Vec2& from, const Vec2& to) {
    const float focal = view.pixelsPerDegree() * kDegrees;
    const Vec2 middle = middleOf(view);
    auto angle = [focal](float pixels) { return std::atan(pixels / focal) * kDegrees; };
    return {angle(to.x - middle.x) - angle(from.x - middle.x),
            angle(to.y - middle.y) - angle(from.y - middle.y)};
}

// The screen point `angles` (right, up) away from `from`, beyond the screen's edge if need be.
Vec2 pointAt(const ScreenView& view, const Vec2& from, const Vec2& angles) {
    const float focal = view.pixelsPerDegree() * kDegrees;
    const Vec2 middle = middleOf(view);
    auto offset = [focal](float pixels, float degrees) {
        const float total = std::clamp(std::atan(pixels / focal) * kDegrees + degrees, -89.f, 89.f);
        return std::tan(total / kDegrees) * focal;
    };
    return middle + Vec2{offset(from.x - middle.x, angles.x), offset(from.y - middle.y, angles.y)};
}

// How long to hold a key to turn by `degrees`: the ramp's rise turns half as fast as full
// deflection, and the eagle turns on while the key's share returns to the centre.
double pressFor(float degrees, float rate) {
    const double rise = kRampSeconds, back = kReturnSeconds;
    const double full = rate * (rise * 0.5 + back * 0.5);  // what a press just reaching full turns
    if (degrees >= full)
        return degrees / rate + rise * 0.5 - back * 0.5;
    // Short of full, the turn grows with the square of the press.
    return std::max(kShortestPress, std::sqrt(2.0 * rise * degrees / (rate * (1 + back / rise))));
}

// Where to steer for a fish at `fish` on screen, `metres` away: a player comes down to skim the water
// early and flies in level, since a dive at a fish from above goes under and a shallow lake's bed is
// near. The eagle's height over the fish is judged from how far below the horizon the fish is seen.
Vec2 skimPoint(const ScreenView& view, const Vec2& fish, float metres) {
    const float focal = view.pixelsPerDegree() * kDegrees;
    const Vec2 middle = middleOf(view);
    const float below = (view.horizonPitch - std::atan((fish.y - middle.y) / focal) * kDegrees) / kDegrees;
    const float height = metres * std::sin(below) - kEagleBelowView;
    const float ahead = metres * std::cos(below);
    float dive = 0;  // degrees below the horizon to fly
    if (ahead <= kSkimLookAhead) {
        // Too high this near, it flies over and comes round again rather than dive at it.
        dive = std::min(std::atan2(height - kSkim, std::max(ahead, 5.f)) * kDegrees, kSkimSlope);
    } else {
        // The height wanted a look-ahead on: level over the last stretch, a slope down to it before;
        // never a climb for it while higher up, only back up to skimming height when below.
        const float on = ahead - kSkimLookAhead;
        const float slope = kSkim + std::max(0.f, on - kSkimFrom) * std::tan(kSkimSlope / kDegrees);
        const float wanted = std::clamp(slope, kSkim, std::max(height, kSkim));
        dive = std::atan2(height - wanted, kSkimLookAhead) * kDegrees;
    }
    dive = std::clamp(dive, -kSkimSteepest, kSkimSteepest);
    return {fish.x, middle.y + focal * std::tan((view.horizonPitch - dive) / kDegrees)};
}

}  // namespace

int ScreenPilot::steer(Pulse& pulse, float degrees, float rate, double now) const {
    if (now < pulse.until)
        return pulse.direction;
    if (now < pulse.settled)
        return 0;
    if (std::abs(degrees) <= kPressAt) {
        pulse = {};
        return 0;
    }
    // The eagle turns on for a moment after the key is let go (the ramp's return), a little more.
    const double press = pressFor(std::abs(degrees), rate);
    pulse.direction = degrees > 0 ? 1 : -1;
    pulse.until = now + press;
    pulse.settled = pulse.until + kReactionSeconds + kSettleSeconds;
    return pulse.direction;
}

ScreenPilot& ScreenPilot::install(Engine& engine) {
    if (ScreenPilot* installed = of(engine))
        return *installed;
    return engine.addSystem(std::make_unique<ScreenPilot>(engine));
}

ScreenPilot::ScreenPilot(Engine& engine)
    : engine_(engine),
      keyboard_(std::make_unique<DeviceInput>(engine.input())),
      noise_(static_cast<std::mt19937::result_type>(engine.settings().seed * 2654435761u + 12345u)) {}

ScreenPilot::~ScreenPilot() = default;

void ScreenPilot::setEngaged(bool engaged) {
    if (engaged_ == engaged)
        return;
    engaged_ = engaged;
    if (!engaged)
        press({});
}

const ScreenView& ScreenPilot::lastSeen() const {
    static const ScreenView kNothing;
    return count_ > 0 ? seen_[newest_] : kNothing;
}

void ScreenPilot::sceneChanged() {
    // A new scene is a new picture: nothing seen before it is acted on.
    count_ = 0;
    actedOn_ = nullptr;
    yaw_ = pitch_ = {};
    sprinting_ = false;
    if (engaged_)
        press({});
}

void ScreenPilot::look() {
    if (seen_.empty())
        seen_.resize(kFramesKept);
    newest_ = (newest_ + 1) % kFramesKept;
    seeScreen(engine_, gathered_, seen_[newest_]);
    count_ = std::min(count_ + 1, kFramesKept);
    // The newest frame shown at least the reaction time ago.
    const double by = seen_[newest_].realTime - kReactionSeconds + 1e-6;
    actedOn_ = nullptr;
    for (std::size_t back = 0; back < count_; ++back) {
        const ScreenView& view = seen_[(newest_ + kFramesKept - back) % kFramesKept];
        if (view.realTime <= by) {
            actedOn_ = &view;
            break;
        }
    }
}

PilotAim ScreenPilot::perceive(const ScreenView& view) const {
    PilotAim aim;
    aim.heading = headingOf(view);
    // The HUD's marker says what is next and where.
    if (const SeenElement* marker = view.element("TargetMarker")) {
        const SeenElement* words = view.element("TargetMarkerText");
        const std::string_view text = words ? std::string_view(words->text) : std::string_view();
        aim.what = "TargetMarker";
        // Its square marks the target; the caption under it does not.
        aim.target = marker->own.size.x > 0 ? marker->own.centre() : marker->rect.centre();
        aim.distance = metresIn(text);
        aim.goal = text.find("behind you") != std::string_view::npos ? PilotAim::Goal::Behind
                                                                     : PilotAim::Goal::Marked;
        return aim;
    }
    // A target it knows by look: the highest ranked, the nearest of those.
    const SeenObject* best = nullptr;
    std::size_t bestRank = std::size(kTargetLooks);
    for (const SeenObject& seen : view.objects) {
        const auto rank = targetRank(seen.look);
        if (!rank || seen.depth < kNearest || seen.size < kRecognised)
            continue;
        if (*rank < bestRank || (*rank == bestRank && seen.depth < best->depth)) {
            best = &seen;
            bestRank = *rank;
        }
    }
    if (best) {
        aim.goal = PilotAim::Goal::Seen;
        aim.what = best->look;
        aim.target = best->screen;
        aim.distance = best->depth;
        return aim;
    }
    // The guide arrow's way: as its shape points, or round when it points back.
    for (const SeenObject& seen : view.objects) {
        if (seen.look != "guide-arrow")
            continue;
        aim.what = seen.look;
        // An arrow pointing almost straight up or down says little about left and right.
        const float level = std::hypot(seen.facing.x, seen.facing.z);
        const float across = level > kArrowLevel ? std::atan2(seen.facing.x, seen.facing.z) * kDegrees : 0;
        const float rise = std::atan2(seen.facing.y, level) * kDegrees;
        aim.goal = std::abs(across) > kBehindFrom ? PilotAim::Goal::Behind : PilotAim::Goal::Arrow;
        aim.target = pointAt(view, aim.heading, {across, rise});
        return aim;
    }
    return aim;
}

PilotKeys ScreenPilot::decide(const ScreenView& view, PilotAim& aim) {
    const double seen = view.realTime;
    PilotKeys keys;

    // The ground: filling the lowest sight lines, or near in the middle of the view. Ground beyond a
    // target it sees is the target's own (a nest on a ledge, a ring before a slope), unless it is
    // very near. Water is ground, except where fish are asked for (they are caught from it).
    const bool fishing = aim.what == "fish" || asksForFish(view);
    int below = 0;
    float nearestAhead = 0;
    float freeLeft = 0, freeRight = 0;  // how far the sight lines reach on each side
    for (const SeenGround& ground : view.ground) {
        const bool left = ground.screen.x < view.screenSize.x * 0.5f;
        const float reach = ground.distance > 0 ? ground.distance : kGroundSightRange;
        (left ? freeLeft : freeRight) += reach;
        if (ground.distance <= 0 || (ground.water && fishing))
            continue;
        if (aim.distance > 0 && ground.distance > aim.distance && ground.distance > kGroundClose)
            continue;
        // The way ahead is the middle of the view: a hill or a bank at its side edge is passed, not
        // flown into.
        const bool inPath = std::abs(ground.screen.x - view.screenSize.x * 0.5f) < view.screenSize.x * 0.25f;
        const bool lowest = ground.screen.y < view.screenSize.y * 0.3f;
        if (lowest && inPath && ground.distance < kGroundBelow)
            ++below;
        if (!lowest && inPath && (nearestAhead == 0 || ground.distance < nearestAhead))
            nearestAhead = ground.distance;
    }
    const bool threatened = below >= kGroundBelowSamples || (nearestAhead > 0 && nearestAhead < kGroundAhead);
    // Climbing steeply already, pulling harder would loop: it turns away toward open air instead.
    const bool climbing = view.horizonPitch < -kClimbingAway;
    aim.pullingUp = threatened && !climbing;
    const bool turningAway = threatened && climbing;

    if (aim.goal == PilotAim::Goal::None) {
        // A wide search turn, level.
        if (searchStarted_ < 0)
            searchStarted_ = seen;
        const double searching = seen - searchStarted_;
        keys.right = searching > kSearchStraight && std::fmod(searching, kSearchPeriod) < kSearchHeld;
        keys.up = view.horizonPitch > kLevelWithin;
        keys.down = view.horizonPitch < -kLevelWithin;
        yaw_ = pitch_ = {};
        behindSince_ = -1;
    } else {
        searchStarted_ = -1;
        if (seen >= noiseUntil_) {
            std::normal_distribution<float> wobble(0.f, kNoiseDegrees);
            aimNoise_ = {wobble(noise_), wobble(noise_)};
            noiseUntil_ = seen + kNoiseSeconds;
        }
        // A fish in view is come at low and level; a fish marked out of view is turned to as one behind
        // (its marker at the edge says only which way), low and level too.
        const bool fish = targetIsFish(view, aim);
        const bool fishSeen = fish && aim.goal != PilotAim::Goal::Behind && fishInSight(view, aim);
        if (fishSeen && aim.distance > 0)
            aim.target = skimPoint(view, aim.target, aim.distance);
        const Vec2 error = angleBetween(view, aim.heading, aim.target) + aimNoise_;
        const double now = engine_.clock().realTime();
        if (aim.goal == PilotAim::Goal::Behind || (fish && !fishSeen)) {
            // A full turn toward its side, climbing or diving as the target lies above or below. A
            // turn that has gone most of the way round without finding it circles a target inside
            // the turning circle: it flies straight a while to come round wider.
            if (behindSince_ < 0)
                behindSince_ = now;
            const double turning = std::fmod(now - behindSince_, kCircleSeconds + kWidenSeconds);
            keys.right = turning < kCircleSeconds && aim.target.x >= aim.heading.x;
            keys.left = turning < kCircleSeconds && aim.target.x < aim.heading.x;
            yaw_ = {};
            if (fish) {
                // Coming round to a fish, low and level: a dive toward it from above ends under water.
                const float height = heightOver(view);
                const float dive = height < 0
                                       ? kSkimSlope * 0.5f
                                       : std::clamp((height - kTurnLow) * 0.5f, -kTurnClimb, kTurnDive);
                keys.up = view.horizonPitch > dive + 3;
                keys.down = view.horizonPitch < dive - 3;
                pitch_ = {};
            } else {
                const int upward = steer(pitch_, error.y, kTurnRateV, now);
                keys.up = upward > 0;
                keys.down = upward < 0;
            }
        } else {
            behindSince_ = -1;
            const int across = steer(yaw_, error.x, kTurnRateH, now);
            const int upward = steer(pitch_, error.y, kTurnRateV, now);
            keys.right = across > 0;
            keys.left = across < 0;
            keys.up = upward > 0;
            keys.down = upward < 0;
        }
        const float off = length(error);
        const bool far = aim.distance > kSprintFrom;
        if (aim.goal == PilotAim::Goal::Behind || aim.goal == PilotAim::Goal::Arrow || aim.distance <= 0 ||
            aim.distance < kSprintUntil || off > kSprintMisaligned)
            sprinting_ = false;
        else if (far && off < kSprintAligned)
            sprinting_ = true;
    }
    // The HUD's "Pull up!" (under water) is heeded at once.
    if (view.showsText("Pull up!"))
        aim.pullingUp = true;
    if (aim.pullingUp) {
        keys.up = true;
        keys.down = false;
        sprinting_ = false;
    }
    if (turningAway) {
        keys.right = freeRight >= freeLeft;
        keys.left = !keys.right;
        keys.up = false;
        sprinting_ = false;
        yaw_ = pitch_ = {};
    }
    // Never steeper than a player dares: past it, back toward level (a climb past it only eases off
    // while the ground is near, or the eagle would loop into it).
    if (view.horizonPitch > kSteepest) {
        keys.down = false;
        keys.up = true;
    }
    if (view.horizonPitch < -kSteepest) {
        keys.up = false;
        keys.down = !aim.pullingUp;
    }
    keys.space = sprinting_ && aim.goal != PilotAim::Goal::None;
    return keys;
}

void ScreenPilot::press(const PilotKeys& keys) {
    // Every frame, so a key the window let go of (a lost focus) is held again.
    keyboard_->pressKey(SDLK_LEFT, SDL_SCANCODE_LEFT, keys.left);
    keyboard_->pressKey(SDLK_RIGHT, SDL_SCANCODE_RIGHT, keys.right);
    keyboard_->pressKey(SDLK_UP, SDL_SCANCODE_UP, keys.up);
    keyboard_->pressKey(SDLK_DOWN, SDL_SCANCODE_DOWN, keys.down);
    keyboard_->pressKey(SDLK_SPACE, SDL_SCANCODE_SPACE, keys.space);
    keys_ = keys;
}

void ScreenPilot::update() {
    if (!engaged_)
        return;
    look();
    if (!actedOn_ || !actedOn_->camera) {
        aim_ = {};
        press({});
        return;
    }
    aim_ = perceive(*actedOn_);
    press(decide(*actedOn_, aim_));
}

}  // namespace eyrie::app
