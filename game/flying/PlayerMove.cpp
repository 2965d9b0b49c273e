/*
 * Splits the flight between two clocks. The frame step runs the cry, burst and boost timers and
 * reads "Sprint"; the physics step moves the rig and asks FlightBoost whether a wing-beat burst
 * begins or ends. Both steps set the animator's "Glide" flag, so the latest call decides the pose.
 * The animator is fetched in onStart, and until then setGlide() does nothing.
 */
#include "game/flying/PlayerMove.h"

#include "engine/render/camera.h"

namespace eyrie::game {

namespace {
constexpr float kStartThrust = 30;
}  // namespace

void PlayerMove::onCreate() {
    instance = Ref<PlayerMove>(this);
}

// Overwrites thrust, SpInc, clicked and cooldown, so values stored for them in the scene do not
// survive the start.
void PlayerMove::onStart() {
    eagleAnimator = Eagle ? Ref<Animator>(Eagle->get<Animator>()) : Ref<Animator>();
    thrust = kStartThrust;
    SpInc = kStartThrust;
    clicked = true;
    cooldown = true;
}

// Timers here count scaled frame time, so a freeze (time scale 0) holds them; the press and release
// of "Sprint" are read regardless, since input arrives per frame.
void PlayerMove::onFrame() {
    const auto dt = static_cast<float>(engine().clock().deltaTime());

    // The flag is set before the call, so a missing MusicHolder is not tried again on later
    // frames.
    if (!musicStarted_) {
        musicStarted_ = true;
        startMusic();
    }

    FlightBoost::Call(engine(), EagleSoundTime, dt, EagleSounds, entity().get<SoundSource>());
    FlightBoost::AgeBurst(EagleFlight, TimeWings, dt);
    FlightBoost::Boost(speed(), dt);

    // Comes after the timers, so cries, burst ageing and the boost go on while this is set and
    // only the input below is skipped.
    if (gotItem)
        return;

    const InputLayer& input = engine().input();
    if (input.getButtonDown("Sprint")) {
        FlightBoost::Press(speed());
        setGlide(false);
    }
    if (input.getButtonUp("Sprint")) {
        cooldown = true;
        setGlide(true);
    }
}

// Physics steps run only under a time scale above 0, so the rig stays put during a freeze.
void PlayerMove::onPhysicsStep() {
    const auto step = static_cast<float>(engine().clock().physicsStepTime());

    if (moving && sphereTransform) {
        if (const Camera* camera = Camera::main(engine())) {
            Transform& rig = sphereTransform->transform();
            // At the starting thrust of 30, a step of 0.02 s moves the rig 0.6 units.
            rig.setPosition(rig.position() + camera->transform().forward() * thrust * step);
        }
    }

    switch (FlightBoost::FlapStep(RandomizeFlups, TimeFlupps, EagleFlight, step)) {
        case FlightBoost::Flap::StartBurst:
            setGlide(false);
            // The isPlaying check keeps a sound that is already running from starting over.
            if (SoundSource* wings = wingSound(); wings && !wings->isPlaying())
                wings->Play();
            break;
        case FlightBoost::Flap::Glide:
            setGlide(true);
            if (SoundSource* wings = wingSound())
                wings->Stop();
            break;
        case FlightBoost::Flap::KeepBeating:
            break;
    }
}

void PlayerMove::startMusic() {
    if (!MusicHolder)
        return;
    if (SoundSource* music = MusicHolder->get<SoundSource>())
        music->Play();
    if (ClipAnimation* fade = MusicHolder->get<ClipAnimation>())
        fade->Play("FadeInMusic");
}

// The values are matched by position, and neighbouring bools could be swapped without a compile
// error, so keep this order in step with FlightBoost::Speed.
FlightBoost::Speed PlayerMove::speed() {
    return {thrust, SpInc, clicked, cooldown, RandomizeFlups, TimeFlupps};
}

void PlayerMove::setGlide(bool glide) {
    if (Animator* animator = eagleAnimator.get())
        animator->SetBool("Glide", glide);
}

// Null without an Eagle or a SoundSource on it, so callers check the result.
SoundSource* PlayerMove::wingSound() const {
    return Eagle ? Eagle->get<SoundSource>() : nullptr;
}

void PlayerMove::reflect(Reflector<PlayerMove>& r) {
    r.instance(&instance);
    r.field("thrust", &PlayerMove::thrust);
    r.field("SpInc", &PlayerMove::SpInc);
    r.field("clicked", &PlayerMove::clicked);
    r.field("cooldown", &PlayerMove::cooldown);
    r.field("RandomizeFlups", &PlayerMove::RandomizeFlups);
    r.field("TimeFlupps", &PlayerMove::TimeFlupps);
    r.field("EagleFlight", &PlayerMove::EagleFlight);
    r.field("TimeWings", &PlayerMove::TimeWings);
    r.field("EagleSoundTime", &PlayerMove::EagleSoundTime);
    r.field("moving", &PlayerMove::moving);
    r.field("gotItem", &PlayerMove::gotItem);
    r.field("sphereTransform", &PlayerMove::sphereTransform);
    r.field("Eagle", &PlayerMove::Eagle);
    r.field("eagleAnimator", &PlayerMove::eagleAnimator);
    r.field("EagleSounds", &PlayerMove::EagleSounds);
    r.field("MusicHolder", &PlayerMove::MusicHolder);
    r.field("LimitsAlert", &PlayerMove::LimitsAlert);
}

}  // namespace eyrie::game
