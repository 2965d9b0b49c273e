#include "game/flying/CheckPoints.h"

#include <string>

#include "engine/animation.h"
#include "engine/content.h"
#include "engine/physics.h"
#include "game/flying/FishtoCatchScript.h"
#include "game/flying/LevelManagerScript.h"
#include "game/flying/LevelsData.h"
#include "game/flying/PlayerMove.h"
#include "game/services/AudioScript.h"
#include "game/services/Panels.h"
#include "game/services/PoppingTextController.h"
#include "game/services/ProgressKeys.h"

namespace eyrie::game {

namespace {

constexpr std::int32_t kStepPoints = 10;  // a checkpoint, the finish point or a delivery
constexpr float kCatchTimeScale = 0.2f;   // while the eagle is inside the fish's volume
constexpr float kAfterCatchTimeScale = 1.2f;

LevelManagerScript* manager() {
    return LevelManagerScript::instance->get();
}

AudioScript* audio() {
    return AudioScript::instance->get();
}

Animator* eagleAnimator() {
    PlayerMove* flight = PlayerMove::instance->get();
    return flight ? flight->eagleAnimator.get() : nullptr;
}

void showChild(const Ref<Entity>& parent, std::size_t index, bool active) {
    if (parent)
        if (Entity* child = parent->child(index))
            child->setActive(active);
}

}  // namespace

void CheckPoints::onCreate() {
    instance = Ref<CheckPoints>(this);
}

void CheckPoints::onStart() {
    modePref = engine().store().getInt(ProgressKeys::Mode);
    PoppingTextController::Initialize();
}

Entity* CheckPoints::nextTarget() const {
    const LevelManagerScript* levels = manager();
    const LevelsData* level = levels ? levels->currentLevel() : nullptr;
    if (!level)
        return nullptr;
    if (count >= 0 && count < static_cast<std::int32_t>(level->checkPoints.size()))
        return level->checkPoints[static_cast<std::size_t>(count)].get();
    return level->finishPoint.get();
}

void CheckPoints::onFrame() {
    if ((modePref == 0 || modePref == 1) && arrow) {
        if (const Entity* target = nextTarget()) {
            Transform& pointer = arrow->transform();
            pointer.setRotation(lookRotation(target->transform().position() - pointer.position(), axis::up));
        }
    }
    if (LevelManagerScript* levels = manager()) {
        if (levels->levelcomplete)
            hide(levels->catchFishText);
        else if (!isCatchPrey)
            show(levels->catchFishText);
    }
}

// The four contacts are tested one after the other, each on its own.
void CheckPoints::onTriggerEnter(Collider& other) {
    Entity& touched = other.entity();
    if (touched.compareTag("Checkpoint"))
        passCheckpoint(touched);
    if (touched.compareTag("Finishpoint"))
        reachFinish(touched);
    if (touched.compareTag("Fish") && !isCatchPrey)
        catchFish(touched);
    if (touched.compareTag("Nest") && isCatchPrey)
        deliverFish(other);
}

// Leaving the fish's volume ends the slow motion; the level goes on a little faster than before.
void CheckPoints::onTriggerExit(Collider& other) {
    if (!other.entity().compareTag("Fish") || !isCatchPrey)
        return;
    if (Animator* animator = eagleAnimator())
        animator->SetBool("fishCaught", true);
    engine().clock().setTimeScale(kAfterCatchTimeScale);
}

void CheckPoints::passCheckpoint(Entity& checkpoint) {
    engine().destroy(checkpoint);
    ++count;
    if (AudioScript* sounds = audio()) {
        sounds->PlayCollectSound();
        sounds->playCheckPointSound();
    }
    effect(splashEffect);
    score();
    countStep();
    PoppingTextController::Createfloatingtext("CHECKPOINT", entity());
    switchOnNextTarget();
}

void CheckPoints::reachFinish(Entity& finish) {
    ++count;
    score();
    LevelManagerScript* levels = manager();
    if (const LevelsData* level = levels ? levels->currentLevel() : nullptr)
        hide(level->finishPoint);
    if (AudioScript* sounds = audio()) {
        sounds->PlayCollectSound();
        sounds->playCheckPointSound();
    }
    if (levels)
        levels->LevelCompleted();
    effect(splashEffect);
    finish.setActive(false);
}

void CheckPoints::catchFish(Entity& fish) {
    // A fish whose number has no held fish or no drop template could never be delivered (and would
    // index past the lists): the catch is ignored and the log says which number it was.
    const FishtoCatchScript* prey = fish.get<FishtoCatchScript>();
    if (!prey) {
        engine().log().write("CheckPoints: the fish \"" + fish.name() +
                             "\" has no FishtoCatchScript; the catch is ignored");
        return;
    }
    const std::int32_t number = prey->fishNumber;
    if (number < 0 || number >= static_cast<std::int32_t>(caughtFish.size()) ||
        number >= static_cast<std::int32_t>(dropFish.size())) {
        engine().log().write("CheckPoints: fish number " + std::to_string(number) +
                             " has no caught or drop fish; the catch is ignored");
        return;
    }

    fishNumber = number;
    if (Entity* model = fish.child(0))
        model->setActive(false);
    isCatchPrey = true;
    if (AudioScript* sounds = audio())
        sounds->playCheckPointSound();
    hide(arrow);
    if (Animator* animator = eagleAnimator())
        animator->SetTrigger("catch");
    if (AudioScript* sounds = audio())
        sounds->PlayWaterSplashSound();
    PoppingTextController::Createfloatingtext("FISH", entity());
    effect(splashEffect);
    showChild(nest, 1, true);
    show(caughtFish[static_cast<std::size_t>(fishNumber)]);
    engine().clock().setTimeScale(kCatchTimeScale);
    if (LevelManagerScript* levels = manager()) {
        show(levels->dropFishText);
        hide(levels->catchFishText);
    }
}

namespace {

// Where a released fish starts: the eagle's position pulled inside the nest's volume. The eagle's ball
// delivers as soon as it touches any face of the volume, its centre maybe outside; a fish let go there
// would fall past the nest and never meet it.
Vec3 insideVolume(const Collider& volume, const Vec3& point) {
    constexpr float kMargin = 0.5f;  // clear of the faces, so the fish's own ball starts inside
    const Shape shape = volume.worldShape();
    if (shape.kind != ShapeKind::Box) {
        const Aabb box = volume.bounds();
        const Vec3 middle = (box.min + box.max) * 0.5f;
        return glm::clamp(point, glm::min(box.min + kMargin, middle), glm::max(box.max - kMargin, middle));
    }
    const Vec3 local = glm::transpose(shape.axes) * (point - shape.center);
    const Vec3 room = glm::max(shape.halfExtents - kMargin, Vec3(0));
    return shape.center + shape.axes * glm::clamp(local, -room, room);
}

}  // namespace

void CheckPoints::deliverFish(const Collider& nestVolume) {
    ++count;
    if (AudioScript* sounds = audio())
        sounds->PlayNestCollectSound();
    score();
    countStep();

    Animator* animator = eagleAnimator();
    if (animator)
        animator->SetBool("fishCaught", false);
    isCatchPrey = false;
    show(arrow);
    const auto held = static_cast<std::size_t>(fishNumber);
    if (held < caughtFish.size())
        hide(caughtFish[held]);

    // The released fish falls from where the eagle is (inside the nest's volume) into the nest, where it
    // settles itself.
    if (held < dropFish.size()) {
        const Transform& eagle = transform();
        const Vec3 from = insideVolume(nestVolume, eagle.position());
        if (Entity* drop = instantiate(dropFish[held], from, eagle.rotation())) {
            if (Body* body = drop->get<Body>()) {
                body->isKinematic = false;
                body->useGravity = true;
            }
        }
    }
    effect(getPoints);

    if (animator)
        animator->SetBool("Glide", false);
    if (LevelManagerScript* levels = manager()) {
        hide(levels->dropFishText);
        if (!levels->levelcomplete)
            show(levels->catchFishText);
    }
    switchOnNextTarget();
}

void CheckPoints::score() {
    if (LevelManagerScript* levels = manager()) {
        levels->scorePoints += kStepPoints;
        if (levels->scorePointsText)
            levels->scorePointsText->text = std::to_string(levels->scorePoints);
    }
}

void CheckPoints::countStep() {
    if (LevelManagerScript* levels = manager()) {
        levels->count += 1;
        if (levels->countText)
            levels->countText->text = std::to_string(levels->count);
    }
}

// Checkpoint `count` while there are more, the finish point right after the last one, and nothing
// once deliveries have taken `count` past the finish.
void CheckPoints::switchOnNextTarget() {
    LevelManagerScript* levels = manager();
    const LevelsData* level = levels ? levels->currentLevel() : nullptr;
    if (!level)
        return;
    const auto checkpoints = static_cast<std::int32_t>(level->checkPoints.size());
    if (count == checkpoints)
        show(level->finishPoint);
    else if (count >= 0 && count < checkpoints)
        show(level->checkPoints[static_cast<std::size_t>(count)]);
}

// Effects are copied under the eagle so that they travel with it.
void CheckPoints::effect(const TemplateAsset& effectTemplate) {
    if (!effectTemplate.empty())
        instantiate(effectTemplate, entity());
}

void CheckPoints::checkContent(std::vector<std::string>& problems) const {
    PoppingTextController::CheckTemplate(problems);
}

void CheckPoints::reflect(Reflector<CheckPoints>& r) {
    r.instance(&instance);
    r.check(&CheckPoints::checkContent);
    r.field("count", &CheckPoints::count);
    r.field("arrow", &CheckPoints::arrow);
    r.field("modePref", &CheckPoints::modePref);
    r.field("splashEffect", &CheckPoints::splashEffect);
    r.field("getPoints", &CheckPoints::getPoints);
    r.field("fishNumber", &CheckPoints::fishNumber);
    r.field("isCatchPrey", &CheckPoints::isCatchPrey);
    r.field("caughtFish", &CheckPoints::caughtFish);
    r.field("dropFish", &CheckPoints::dropFish);
    r.field("nest", &CheckPoints::nest);
}

}  // namespace eyrie::game
