#include "game/fishing/SwimmingFish.h"

#include <cmath>
#include <numbers>

namespace eyrie::game {

namespace {
constexpr double kTau = 2 * std::numbers::pi;
constexpr double kBobSeconds = 2.5;   // one rise and fall of the swimming bob
constexpr double kLeapSeconds = 1.1;  // from leaving the water to falling back in
constexpr double kDegrees = 180 / std::numbers::pi;
}  // namespace

void SwimmingFish::onStart() {
    spot_ = transform().localPosition();
    if (model)
        modelRest_ = model->transform().localPosition();
    swum_ = 0;
    place();
}

void SwimmingFish::onFrame() {
    swum_ += engine().clock().deltaTime();
    place();
}

void SwimmingFish::place() {
    const double angle = kTau * (phase + (lapSeconds == 0 ? 0 : swum_ / lapSeconds));
    if (radius > 0) {
        transform().setLocalPosition(spot_ + Vec3(static_cast<float>(radius * std::cos(angle)), 0,
                                                  static_cast<float>(radius * std::sin(angle))));
        // Along the circle the nose (the fish's +Z) points along the tangent, the way it goes round.
        const double way = lapSeconds < 0 ? -1 : 1;
        const auto yaw =
            static_cast<float>(std::atan2(-std::sin(angle) * way, std::cos(angle) * way) * kDegrees);
        transform().setLocalRotation(quatFromEuler({0, yaw, 0}));
    }
    if (!model)
        return;

    float rise = static_cast<float>(bob * std::sin(kTau * swum_ / kBobSeconds));
    float pitch = 0;
    // A leap ends each `leapEvery` seconds: an arc above the water, nose up on the way up, then down.
    if (leapEvery > 0) {
        const double intoLeap = std::fmod(swum_, static_cast<double>(leapEvery)) - (leapEvery - kLeapSeconds);
        if (intoLeap > 0) {
            const double u = intoLeap / kLeapSeconds;
            rise += static_cast<float>(leapHeight * std::sin(std::numbers::pi * u));
            pitch = static_cast<float>(-50 * std::cos(std::numbers::pi * u));
        }
    }
    model->transform().setLocalPosition(modelRest_ + Vec3(0, rise, 0));
    model->transform().setLocalRotation(quatFromEuler({pitch, 0, 0}));
}

void SwimmingFish::reflect(Reflector<SwimmingFish>& r) {
    r.field("radius", &SwimmingFish::radius);
    r.field("lapSeconds", &SwimmingFish::lapSeconds);
    r.field("phase", &SwimmingFish::phase);
    r.field("bob", &SwimmingFish::bob);
    r.field("leapEvery", &SwimmingFish::leapEvery);
    r.field("leapHeight", &SwimmingFish::leapHeight);
    r.field("model", &SwimmingFish::model);
}

}  // namespace eyrie::game
