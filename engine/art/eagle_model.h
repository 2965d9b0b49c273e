// "EagleModel": an eagle built of parts on child entities — "Body", "Head", "Beak", "Tail" and the
// hinged "Wing L" / "Wing R", whose local rotation is the hinge — about 2 m across the wings, facing
// +Z, painted in one of the looks of content/art.json (1 bald, 2 golden, 3 white-tailed, 4 harpy,
// 5 steppe, 6 snow eagle, 7 and 8 the rivals). Changing `look` repaints it on the next animation update.
//
// The wings follow the animation on the same entity: while an Animator's current clip (layer 0) or
// a ClipAnimation's playing clip is `flapClip`, the wings beat once per clip length at the clip's
// time (a faster clip beats faster); otherwise they hold a glide with a slight, slow sway. Put the
// EagleModel after the Animator or ClipAnimation on the entity so it reads their state of the same
// frame (components are animated in the order they were activated).
//
// The bird can lean into its flight, as a rider of the entity would see it: with `bankPerTurn` set,
// it rolls into a turn by that many degrees per degree a second of turning (at most `maxBank`), and
// with `pitchPerClimb` set it lifts its head in a climb and drops it in a dive (at most `maxPitch`),
// both easing in and out over `attitudeEase` seconds. Only the parts move: the entity itself, its
// colliders and its other children keep the entity's own motion. The turn is read from the entity's
// world heading from frame to frame, in real time, so it follows steering while the game is paused
// too.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation.h"
#include "engine/art/art_library.h"

namespace eyrie {

namespace art {
EagleParts buildEagleParts(const EagleLook& look);
}

class EagleModel : public AnimatedComponent {
  public:
    std::int32_t look = 1;
    ClipAsset flapClip{"Armature|Fly_main"};
    float flapAmplitude = 38;  // degrees either side of the beat's middle
    float glideAngle = 6;      // the wings' lift above level while gliding
    float bankPerTurn = 0;     // degrees of roll per degree a second of turning; 0: no banking
    float maxBank = 45;
    float pitchPerClimb = 0;  // degrees of pitch per degree a second of climbing; 0: none
    float maxPitch = 20;
    float attitudeEase = 0.25f;  // seconds to settle most of the way toward the lean

    static constexpr std::string_view kPartNames[6] = {"Body", "Head", "Beak", "Tail", "Wing L", "Wing R"};

    void onActivate() override;
    void animate(const FrameTimes& times) override;

    // Degrees the wing tips stand above level (both wings mirror each other).
    float wingAngle() const { return wingAngle_; }
    // How much of the pose is the wing beat: 0 gliding, 1 flapping (between during a cross-fade).
    float flapWeight() const { return flapWeight_; }
    // The lean now, in degrees: roll (positive: right wing down, into a right turn) and pitch
    // (positive: head up, into a climb).
    float bank() const { return bank_; }
    float climbPitch() const { return climbPitch_; }
    // The look the parts are painted in now (0 before they are built).
    int shownLook() const { return shownLook_; }
    Entity* part(std::string_view name) const;
    // Repaints the parts in `look` at once (animate does this when `look` changed).
    void applyLook();

    void checkContent(std::vector<std::string>& problems) const;
    static void reflect(Reflector<EagleModel>& r);

  private:
    void buildParts();
    void pose(double dt);
    // Eases the lean toward the turn and climb seen since the last frame.
    void lean(double realSeconds);
    // The beat's phase in [0, 1) and its weight, read from the animation on the entity.
    void readBeat(float& phase, float& weight) const;

    std::array<Ref<Entity>, 6> parts_;
    int shownLook_ = 0;
    int refusedLook_ = 0;  // a look that was logged as missing, so it is logged once
    double glideTime_ = 0;
    float wingAngle_ = 0;
    float flapWeight_ = 0;
    float bank_ = 0;
    float climbPitch_ = 0;
    bool headingSeen_ = false;
    float lastHeading_ = 0;    // degrees about the world's up, +: right
    float lastElevation_ = 0;  // degrees above level
};

}  // namespace eyrie
