#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math.h"
#include "engine/physics.h"
#include "engine/render/camera.h"
#include "engine/ui.h"
#include "game/fishing/FishFinder.h"
#include "game/fishing/FishHuntingLevelManager.h"
#include "game/flying/CameraRotation.h"
#include "game/flying/CheckPoints.h"
#include "game/flying/FishtoCatchScript.h"
#include "game/flying/LevelManagerScript.h"
#include "game/flying/PlayerMove.h"
#include "game/freeflight/GameLogic.h"

namespace eyrie::app {

namespace {

using game::CameraRotation;
using game::CheckPoints;
using game::FishFinder;
using game::FishHuntingLevelManager;
using game::FishtoCatchScript;
using game::GameLogic;
using game::LevelManagerScript;
using game::PlayerMove;

// The steering law's numbers. Angles in degrees, distances in world units.
constexpr float kTurnGain = 0.25f;          // share of the heading error corrected per frame
constexpr float kDefaultTurnRate = 2;       // degrees per frame at full input, when no camera says
constexpr float kDefaultSpeed = 25;         // the eagle's cruising speed
constexpr float kMaxPitch = 60;             // it never steers steeper than this, up or down
constexpr float kHoldDistance = 2;          // closer than this to the aim point it holds its heading
constexpr float kTurnCircleMargin = 1.15f;  // widen out when the target is inside the turning circle
constexpr float kWidenUntil = 2.0f;         // ... and go on until it lies this far outside
constexpr float kGroundClearance = 3;       // aim at least this high over the ground under a target
constexpr float kGroundBeyondTarget = 4;    // ground this far short of the target is the target's own
constexpr float kMinAltitude = 6;           // air kept under the eagle's belly ...
constexpr float kLowFlightNearTarget = 30;  // ... except this close to the target
constexpr float kSprintDistance = 130;      // hold "Sprint" beyond this (or 4 s of flight) ...
constexpr float kSprintAligned = 6;         // ... while the target is within this many degrees ahead
constexpr float kEaseOffDistance = 70;      // let go within this (or 2.5 s of flight) ...
constexpr float kEaseOffMisaligned = 20;    // ... or once the target is this far off the nose
constexpr float kMaxMeasuredSpeed = 200;    // faster than this between two frames is a teleport

float degreesOf(float radians) {
    return radians * 180.f / 3.14159265f;
}
float radiansOf(float degrees) {
    return degrees * 3.14159265f / 180.f;
}

// The camera's yaw and pitch for a forward direction (positive pitch looks down).
float yawOf(const Vec3& forward) {
    return degreesOf(std::atan2(forward.x, forward.z));
}
float pitchOf(const Vec3& forward) {
    return degreesOf(-std::asin(std::clamp(forward.y, -1.f, 1.f)));
}

bool isTerrain(const std::optional<RaycastHit>& hit) {
    return hit && hit->collider && hit->collider->entity().compareTag("Terrain");
}

// The first shown object of a list (hidden and destroyed ones are done with): the content lists
// the feathers in the order of a good tour, the way into each arch lined up with the one before.
Entity* firstShown(const std::vector<Ref<Entity>>& list) {
    for (const Ref<Entity>& item : list) {
        if (item && item->activeInHierarchy())
            return item.get();
    }
    return nullptr;
}

Collider* firstCollider(Entity& entity) {
    for (Collider* collider : entity.getAll<Collider>()) {
        if (collider->enabled())
            return collider;
    }
    return nullptr;
}

void collectFish(Entity& entity, std::vector<Entity*>& out) {
    if (!entity.activeInHierarchy())
        return;
    if (const Entity* model = entity.child(0);
        entity.get<FishtoCatchScript>() && model && model->activeInHierarchy())
        out.push_back(&entity);
    for (const auto& child : entity.children())
        collectFish(*child, out);
}

// The candidate nearest to `from` (the first one when there is nothing to measure from).
Entity* nearestTo(const Entity* from, const std::vector<Entity*>& candidates) {
    Entity* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Entity* candidate : candidates) {
        const float d = from ? distance(candidate->transform().position(), from->transform().position()) : 0;
        if (d < best) {
            best = d;
            nearest = candidate;
        }
    }
    return nearest;
}

}  // namespace

// One frame of flight as the pilot reads it.
struct Autopilot::Flight {
    Entity* camera = nullptr;  // what the axes turn; the rig flies along its forward
    Vec3 forward{0, 0, 1};
    Vec3 eagle{0, 0, 0};  // the middle of the eagle's trigger, which must meet the targets
    float eagleRadius = 1;
    float speed = kDefaultSpeed;
    float turnRateH = kDefaultTurnRate;  // degrees per frame at full input
    float turnRateV = kDefaultTurnRate;
    float secondsPerFrame = 1.f / 60.f;  // scaled time a frame flies
};

Autopilot& Autopilot::install(Engine& engine) {
    if (Autopilot* installed = of(engine))
        return *installed;
    return engine.addSystem(std::make_unique<Autopilot>(engine));
}

void Autopilot::setEngaged(bool engaged) {
    if (engaged_ == engaged)
        return;
    engaged_ = engaged;
    if (!engaged)
        release();
}

void Autopilot::release() {
    engine_.input().releaseAll(InputSource::Autopilot);
    sprinting_ = false;
    widening_ = false;
    command_ = {};
    lastCamera_.reset();
}

void Autopilot::sceneChanged() {
    // A new scene starts a new flight: nothing held over from the last one.
    if (engaged_)
        release();
    lastCamera_.reset();
    freeFlightLooked_ = false;
    freeFlight_ = {};
    waterLevel_.reset();
}

GameLogic* Autopilot::freeFlight() const {
    if (!freeFlightLooked_) {
        freeFlightLooked_ = true;
        freeFlight_ = Ref<GameLogic>(engine_.findFirst<GameLogic>());
    }
    return freeFlight_.get();
}

// The free flight's phases: the gold checkpoint of the tour that stands now (at the waypoint of the
// last one created, until it is collected), the first feather still shown, the race target shown.
Entity* Autopilot::freeFlightTarget(const GameLogic& logic) const {
    switch (logic.gameMode) {
        case 0: {
            const auto index = logic.ch_idx;
            if (logic.Checkpoint_spawn || index < 0 ||
                index >= static_cast<std::int32_t>(logic.Checkpoint_waypoints.size()))
                return nullptr;
            return logic.Checkpoint_waypoints[static_cast<std::size_t>(index)].get();
        }
        case 1:
            return firstShown(logic.CheckPoint_Finding_Feathers);
        case 2:
            return firstShown(logic.Speed_Targets);
        default:
            return nullptr;
    }
}

Entity* Autopilot::pickTarget() const {
    if (const GameLogic* logic = freeFlight())
        return freeFlightTarget(*logic);
    // A fishing level: the nearest fish of the level not caught yet.
    if (FishHuntingLevelManager* hunt = FishHuntingLevelManager::instance->get())
        return hunt->player ? FishFinder::NearestFish(hunt->player->transform().position()) : nullptr;
    CheckPoints* course = CheckPoints::instance->get();
    if (course && course->isCatchPrey && course->nest)
        return course->nest.get();
    if (LevelManagerScript* manager = LevelManagerScript::instance->get()) {
        const game::LevelsData* level = manager->currentLevel();
        if (level && level->level) {
            std::vector<Entity*> fish;
            collectFish(*level->level, fish);
            if (Entity* nearest = nearestTo(course ? &course->entity() : nullptr, fish))
                return nearest;
        }
    }
    return course ? course->nextTarget() : nullptr;
}

Vec3 Autopilot::aimPoint(Entity& target) const {
    Collider* collider = firstCollider(target);
    if (!collider)
        return target.transform().position();
    const Aabb box = collider->bounds();
    Vec3 aim = (box.min + box.max) * 0.5f;
    // A nest or a fish sits on the ground or the water: its middle may be too low to fly through
    // without touching the ground, its upper part is not.
    if (auto ground = groundHeightBelow(aim)) {
        const float clear = *ground + kGroundClearance;
        const float highest = box.max.y - 0.5f;
        if (aim.y < clear && highest > aim.y)
            aim.y = std::min(clear, highest);
    }
    return aim;
}

std::optional<float> Autopilot::groundHeightBelow(const Vec3& point) const {
    const PhysicsWorld* physics = PhysicsWorld::of(engine_);
    if (!physics)
        return std::nullopt;
    constexpr float kAbove = 500;
    const auto hit = physics->raycast(point + Vec3{0, kAbove, 0}, Vec3{0, -1, 0}, 2 * kAbove);
    if (!isTerrain(hit))
        return std::nullopt;
    return hit->point.y;
}

// Where the eagle is (the centre of its ball, else the camera's place) and how fast the camera turns.
void Autopilot::readEagle(Flight& flight, Entity* eagle) const {
    flight.eagle = flight.camera->transform().position();
    if (eagle) {
        flight.eagle = eagle->transform().position();
        if (auto* sphere = eagle->get<SphereCollider>()) {
            const Aabb box = sphere->bounds();
            flight.eagle = (box.min + box.max) * 0.5f;
            flight.eagleRadius = box.extent().x * 0.5f;
        }
    }
    if (auto* rotation = flight.camera->get<CameraRotation>()) {
        flight.turnRateH = std::abs(rotation->speedH);
        flight.turnRateV = std::abs(rotation->speedV);
    }
}

// Game time per frame: the frame's real time (the fixed one before the first frame) times the scale.
float Autopilot::gameSecondsPerFrame() const {
    const float unscaled = engine_.clock().unscaledDeltaTime() > 0
                               ? static_cast<float>(engine_.clock().unscaledDeltaTime())
                               : static_cast<float>(engine_.settings().fixedFrameTime);
    return unscaled * engine_.clock().timeScale();
}

std::optional<Autopilot::Flight> Autopilot::readFlight() {
    Flight flight;
    if (GameLogic* logic = freeFlight(); logic && logic->entity().activeInHierarchy())
        return readFreeFlight(*logic);
    PlayerMove* controller = PlayerMove::instance->get();
    if (controller && controller->entity().activeInHierarchy()) {
        flight.camera = &controller->entity();
    } else if (Camera* camera = Camera::main(engine_)) {
        flight.camera = &camera->entity();
        controller = nullptr;
    } else {
        return std::nullopt;
    }
    const Transform& camera = flight.camera->transform();
    flight.forward = camera.forward();

    Entity* eagle = controller ? controller->Eagle.get() : nullptr;
    if (!eagle) {
        if (CheckPoints* course = CheckPoints::instance->get())
            eagle = &course->entity();
    }
    readEagle(flight, eagle);

    // The speed: the controller's thrust when it moves the rig, else what the camera did last frame.
    const float frameDelta = static_cast<float>(engine_.clock().deltaTime());
    if (lastCamera_ && frameDelta > 0) {
        // Physics steps (0.02 s) and frames (1/60 s) do not line up, so a frame moves by none, one
        // or two steps: the speed is averaged over several frames.
        const float moved = distance(camera.position(), *lastCamera_) / frameDelta;
        if (moved <= kMaxMeasuredSpeed)
            measuredSpeed_ += (moved - measuredSpeed_) * 0.1f;
    }
    lastCamera_ = camera.position();
    flight.speed = controller && controller->moving ? controller->thrust : measuredSpeed_;

    flight.secondsPerFrame = gameSecondsPerFrame();
    return flight;
}

// The free flight's eagle: the challenge on the camera says the speed and where the eagle is.
Autopilot::Flight Autopilot::readFreeFlight(const GameLogic& logic) {
    Flight flight;
    flight.camera = &logic.entity();
    const Transform& camera = flight.camera->transform();
    flight.forward = camera.forward();
    readEagle(flight, logic.Eagle.get());
    flight.speed = std::max(logic.thrust, 1.f);
    flight.secondsPerFrame = gameSecondsPerFrame();
    lastCamera_ = camera.position();
    return flight;
}

// In the free flight the water ends a flight like the ground: its surface (the top of the highest
// volume tagged "Water") counts as ground below and ahead.
std::optional<float> Autopilot::waterLevel() const {
    if (!freeFlight())
        return std::nullopt;
    if (!waterLevel_) {
        float top = -std::numeric_limits<float>::max();
        for (Collider* collider : engine_.findAll<Collider>()) {
            if (collider->entity().compareTag("Water"))
                top = std::max(top, collider->bounds().max.y);
        }
        waterLevel_ = top;
    }
    if (*waterLevel_ == -std::numeric_limits<float>::max())
        return std::nullopt;
    return *waterLevel_;
}

float Autopilot::groundAhead(const Flight& flight, float targetDistance) const {
    const PhysicsWorld* physics = PhysicsWorld::of(engine_);
    if (!physics)
        return 0;
    // Far enough to turn up in time: a quarter turn takes the turning radius, a little more at speed.
    const float lookahead = std::max(45.f, flight.speed * 2.5f);
    const Vec3 belly = flight.eagle - Vec3{0, flight.eagleRadius, 0};
    // Straight ahead from the middle and the belly; in level flight also a little below ahead, to
    // see rising ground coming (in a dive the straight rays look down already).
    float nearest = std::numeric_limits<float>::max();
    auto look = [&](const Vec3& origin, const Vec3& direction, float length) {
        const auto hit = physics->raycast(origin, direction, length);
        if (isTerrain(hit))
            nearest = std::min(nearest, hit->distance);
    };
    look(flight.eagle, flight.forward, lookahead);
    look(belly, flight.forward, lookahead);
    if (const auto water = waterLevel(); water && flight.forward.y < -1e-3f) {
        const float down = (belly.y - *water) / -flight.forward.y;
        if (down >= 0 && down <= lookahead)
            nearest = std::min(nearest, down);
    }
    if (std::abs(flight.forward.y) < 0.17f) {
        const Vec3 right = normalize(cross(Vec3{0, 1, 0}, flight.forward));
        look(belly, normalize(angleAxis(12, right) * flight.forward), lookahead * 0.6f);
    }
    float urgency = 0;
    if (nearest <= lookahead && nearest < targetDistance - kGroundBeyondTarget)
        urgency = std::clamp((lookahead - nearest) / (lookahead * 0.6f), 0.2f, 1.f);
    // Skimming the ground is one gust from a crash: away from the target it keeps some air below.
    if (targetDistance > kLowFlightNearTarget) {
        const auto below = physics->raycast(belly, Vec3{0, -1, 0}, kMinAltitude);
        float air = isTerrain(below) ? below->distance : kMinAltitude;
        if (const auto water = waterLevel())
            air = std::min(air, belly.y - *water);
        if (air < kMinAltitude)
            urgency = std::max(urgency, 0.2f + 0.8f * (1 - std::max(air, 0.f) / kMinAltitude));
    }
    return urgency;
}

SteeringCommand Autopilot::steer(const Flight& flight, const std::optional<Vec3>& aim) {
    const float yaw = yawOf(flight.forward);
    const float pitch = pitchOf(flight.forward);
    float wantedYaw = yaw;
    float wantedPitch = 0;  // no target: level out
    float distanceLeft = std::numeric_limits<float>::max();
    float offNose = 0;  // degrees between the nose and the target

    if (aim) {
        const Vec3 toAim = *aim - flight.eagle;
        distanceLeft = length(toAim);
        wantedPitch = pitch;
        if (distanceLeft > kHoldDistance) {
            const Vec3 direction = toAim / distanceLeft;
            offNose = degreesOf(std::acos(std::clamp(dot(direction, flight.forward), -1.f, 1.f)));
            // The eagle cannot turn tighter than its turning circle: a target inside it is circled
            // for ever, so it flies on straight until the target lies outside, then turns in.
            const float rate = radiansOf(std::max(0.01f, std::min(flight.turnRateH, flight.turnRateV)));
            const float radius = flight.speed * flight.secondsPerFrame / rate;
            // (The target lies inside the circle when distance² < 2 × across × radius.) Once it
            // widens out it goes on until the target lies well outside, or it would turn in at the
            // circle's edge, fly straight again, and so on round the target.
            const float along = dot(toAim, flight.forward);
            const float across = length(toAim - along * flight.forward);
            const float room = across > 1e-4f ? distanceLeft * distanceLeft / (2 * across * radius)
                                              : std::numeric_limits<float>::max();
            widening_ = room < (widening_ ? kWidenUntil : kTurnCircleMargin);
            if (!widening_) {
                wantedYaw = yawOf(direction);
                wantedPitch = pitchOf(direction);
            }
        }
    }
    wantedPitch = std::clamp(wantedPitch, -kMaxPitch, kMaxPitch);

    SteeringCommand command;
    const float ground = groundAhead(flight, distanceLeft);
    if (ground > 0) {
        command.pullingUp = true;
        wantedPitch = std::max(-kMaxPitch, std::min(wantedPitch, pitch - 10 - 30 * ground));
    }

    const float yawError = deltaAngle(yaw, wantedYaw);
    const float pitchError = wantedPitch - pitch;
    command.horizontal = std::clamp(yawError * kTurnGain / std::max(flight.turnRateH, 0.01f), -1.f, 1.f);
    command.vertical = std::clamp(-pitchError * kTurnGain / std::max(flight.turnRateV, 0.01f), -1.f, 1.f);

    // "Sprint" on a long straight, let go well before the target so the speed has decayed to
    // cruising (the tightest turn) when it gets there. The gap between the two keeps it from
    // pressing again and again, which would build the speed up without end.
    const float sprintFrom = std::max(kSprintDistance, flight.speed * 4);
    const float easeOffAt = std::max(kEaseOffDistance, flight.speed * 2.5f);
    const bool flying = engine_.clock().timeScale() > 0;
    if (!aim || !flying || command.pullingUp || distanceLeft < easeOffAt || offNose > kEaseOffMisaligned)
        sprinting_ = false;
    else if (distanceLeft > sprintFrom && offNose < kSprintAligned)
        sprinting_ = true;
    command.sprint = sprinting_;
    return command;
}

void Autopilot::feed(const SteeringCommand& command) {
    InputLayer& input = engine_.input();
    input.feedAxis("Horizontal", command.horizontal, InputSource::Autopilot);
    // With inverted steering the layer reads "Vertical" negated, so the pilot feeds it negated too.
    input.feedAxis("Vertical", input.invertVertical() ? -command.vertical : command.vertical,
                   InputSource::Autopilot);
    // The free flight boosts on a press of the screen, pointer button 0, instead of "Sprint".
    if (freeFlight())
        input.feedPointerButton(0, command.sprint, InputSource::Autopilot);
    else
        input.feedButton("Sprint", command.sprint, InputSource::Autopilot);
}

void Autopilot::update() {
    if (!engaged_)
        return;
    const auto flight = readFlight();
    if (!flight) {
        command_ = {};
        sprinting_ = false;
        feed(command_);
        return;
    }
    Entity* target = pickTarget();
    if (target != lastTarget_.get())
        widening_ = false;  // a new target: whether it lies in the circle is asked afresh
    lastTarget_ = Ref<Entity>(target);
    command_ = steer(*flight, target ? std::optional<Vec3>(aimPoint(*target)) : std::nullopt);
    feed(command_);
}

}  // namespace eyrie::app
