/*
 * Closes in on a target by working out the speed afresh from the remaining distance in each
 * physics step. A timer in the same step calls changePace(), which swaps the clip and draws the
 * speed_val that later steps divide by.
 */
#include "game/freeflight/BotSpeed.h"

namespace eyrie::game {

void BotSpeed::onStart() {
    EagleAnim = Eagle ? Ref<ClipAnimation>(Eagle->get<ClipAnimation>()) : Ref<ClipAnimation>();
}

void BotSpeed::onPhysicsStep() {
    const float dt = engine().clock().deltaTime();
    TimeSpeed += dt;
    if (TimeSpeed >= randTime)
        changePace();
    // The pace timer has already run by here, so a rival without a target stands still but keeps
    // switching clips.
    if (!Target) {
        speed = 0;
        return;
    }
    Dist = distance(transform().position(), Target->transform().position());
    // With speed_val at 2, a gap of 50 gives speed 25 and a gap of 10 gives 5. The divisor starts
    // at 2 and is redrawn from 2 upward, so it is never zero.
    speed = Dist / speed_val;
    transform().setPosition(transform().position() + transform().forward() * (speed * dt));
}

// The clip takes the pace that ends now; the next pace and interval are drawn after it.
void BotSpeed::changePace() {
    // Flipped before use: starting from false, the first change picks the wing beats.
    randAnim = !randAnim;
    const char* clip = randAnim ? kWingBeatClip : kGlideClip;
    if (EagleAnim) {
        EagleAnim->setSpeed(clip, speed_val);
        EagleAnim->CrossFade(clip);
    }
    Random& random = engine().random();
    speed_val = random.range(2.f, 2.5f);
    randTime = static_cast<float>(random.range(1, 5));
    TimeSpeed = 0;
}

void BotSpeed::checkBuilt(std::vector<std::string>& problems) const {
    if (!Target)
        problems.push_back("a rival needs a Target to fly toward (the object it chases)");
    if (Eagle && !Eagle->get<ClipAnimation>())
        problems.push_back("the Eagle " + Eagle->name() + " has no ClipAnimation to beat its wings with");
}

void BotSpeed::reflect(Reflector<BotSpeed>& r) {
    r.field("Target", &BotSpeed::Target);
    r.field("speed", &BotSpeed::speed);
    r.field("Dist", &BotSpeed::Dist);
    r.field("TimeSpeed", &BotSpeed::TimeSpeed);
    r.field("Eagle", &BotSpeed::Eagle);
    r.field("EagleAnim", &BotSpeed::EagleAnim);
    r.field("randAnim", &BotSpeed::randAnim);
    r.field("randTime", &BotSpeed::randTime);
    r.readOnly("speed_val", &BotSpeed::speed_val);
    r.checkBuilt(&BotSpeed::checkBuilt);
}

}  // namespace eyrie::game
