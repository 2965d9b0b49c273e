#include "game/flying/PlayerMove.h"

namespace eyrie::game {

namespace {
constexpr float kCruiseThrust = 25;
constexpr float kStartThrust = 30;
constexpr float kBurstAfter = 10;   // seconds of flap timer before a wing-beat burst
constexpr float kBurstLength = 5;   // seconds a burst lasts
constexpr float kCryEvery = 12;     // seconds between eagle cries
constexpr float kCryVolume = 0.5f;  // volume scale of a cry
}  // namespace

void PlayerMove::onCreate() {
    instance = Ref<PlayerMove>(this);
}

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

    if (!musicStarted_) {
        musicStarted_ = true;
        startMusic();
    }

    EagleSoundTime += dt;
    if (EagleSoundTime >= kCryEvery) {
        cry();
        EagleSoundTime = 0;
    }

    if (EagleFlight) {
        TimeWings += dt;
        if (TimeWings >= kBurstLength) {
            TimeWings = 0;
            EagleFlight = false;
        }
    }

    if (clicked) {
        if (cooldown) {
            thrust -= SpInc * 0.5f * dt;
            if (thrust <= kCruiseThrust) {
                TimeFlupps = 0;
                thrust = kCruiseThrust;
                SpInc = kCruiseThrust;
                RandomizeFlups = true;
                clicked = false;
            }
        } else {
            TimeFlupps = kBurstAfter;
            thrust = SpInc * 1.5f;
        }
    }

    if (gotItem)
        return;

    const InputLayer& input = engine().input();
    if (input.getButtonDown("Sprint")) {
        clicked = true;
        cooldown = false;
        SpInc += 1;
        RandomizeFlups = false;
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
            rig.setPosition(rig.position() + camera->transform().forward() * thrust * step);
        }
    }

    if (RandomizeFlups)
        TimeFlupps += step;

    if (TimeFlupps >= kBurstAfter) {
        setGlide(false);
        EagleFlight = true;
        if (SoundSource* wings = wingSound(); wings && !wings->isPlaying())
            wings->Play();
        TimeFlupps = 0;
    } else if (!EagleFlight) {
        setGlide(true);
        if (SoundSource* wings = wingSound())
            wings->Stop();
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

// A cry picked at random from EagleSounds. Without any cry there is nothing to play, and the timer
// starts over as after a cry.
void PlayerMove::cry() {
    if (EagleSounds.empty())
        return;
    const int pick = engine().random().range(0, static_cast<int>(EagleSounds.size()));
    if (SoundSource* voice = entity().get<SoundSource>())
        voice->PlayOneShot(EagleSounds[static_cast<std::size_t>(pick)], kCryVolume);
}

void PlayerMove::setGlide(bool glide) {
    if (Animator* animator = eagleAnimator.get())
        animator->SetBool("Glide", glide);
}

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
