#include "game/freeflight/SmoothLookAT.h"

namespace eyrie::game {

namespace {
// The offsets' ranges, whole degrees with the upper end left out: the first draw climbs or dips less.
constexpr int kPitchFrom = -20, kFirstPitchEnd = 5, kLaterPitchEnd = 15;
constexpr int kYawFrom = -20, kYawEnd = 10;
constexpr float kOffsetSeconds = 1;
}  // namespace

void SmoothLookAT::onStart() {
    if (EagleBot)
        drawOffset(kPitchFrom, kFirstPitchEnd);
}

void SmoothLookAT::onPhysicsStep() {
    if (!targetObj)
        return;
    const float dt = engine().clock().deltaTime();
    if (EagleBot) {
        TimeDirection += dt;
        if (TimeDirection >= kOffsetSeconds) {
            drawOffset(kPitchFrom, kLaterPitchEnd);
            TimeDirection = 0;
        }
    }
    const Vec3 toTarget = targetObj->transform().position() - transform().position();
    // At the target there is no way to look: keep the facing rather than snap to the world's axes.
    if (toTarget == Vec3(0, 0, 0))
        return;
    Quat wanted = lookRotation(toTarget, axis::up);
    if (EagleBot)
        wanted = wanted * quatFromEuler({RandomDirectionX, RandomDirectionY, 0});
    const float share = dt * static_cast<float>(speed);
    transform().setRotation(share >= 1 ? wanted : slerp(transform().rotation(), wanted, share));
}

void SmoothLookAT::drawOffset(int lowestPitch, int pitchEnd) {
    Random& random = engine().random();
    RandomDirectionX = static_cast<float>(random.range(lowestPitch, pitchEnd));
    RandomDirectionY = static_cast<float>(random.range(kYawFrom, kYawEnd));
}

void SmoothLookAT::checkBuilt(std::vector<std::string>& problems) const {
    if (!targetObj)
        problems.push_back("needs a targetObj to turn toward");
}

void SmoothLookAT::reflect(Reflector<SmoothLookAT>& r) {
    r.field("targetObj", &SmoothLookAT::targetObj);
    r.field("speed", &SmoothLookAT::speed);
    r.field("EagleBot", &SmoothLookAT::EagleBot);
    r.checkBuilt(&SmoothLookAT::checkBuilt);
}

}  // namespace eyrie::game
