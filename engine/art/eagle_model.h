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

    static constexpr std::string_view kPartNames[6] = {"Body", "Head", "Beak", "Tail", "Wing L", "Wing R"};

    void onActivate() override;
    void animate(const FrameTimes& times) override;

    // Degrees the wing tips stand above level (both wings mirror each other).
    float wingAngle() const { return wingAngle_; }
    // How much of the pose is the wing beat: 0 gliding, 1 flapping (between during a cross-fade).
    float flapWeight() const { return flapWeight_; }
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
    // The beat's phase in [0, 1) and its weight, read from the animation on the entity.
    void readBeat(float& phase, float& weight) const;

    std::array<Ref<Entity>, 6> parts_;
    int shownLook_ = 0;
    int refusedLook_ = 0;  // a look that was logged as missing, so it is logged once
    double glideTime_ = 0;
    float wingAngle_ = 0;
    float flapWeight_ = 0;
};

}  // namespace eyrie
