// "PopInTween": scales its entity up from `fromScale` to `toScale` (uniformly) with an easing, after an
// optional delay; a dialog's content pops in each time the dialog is shown. Runs on unscaled time by
// default, so it also plays while the game is paused (time scale 0).
//
//   tween.Replay();   // scale = fromScale at once, then the pop over `duration` seconds
#pragma once

#include <string>

#include "engine/animation/animation_system.h"

namespace eyrie {

class PopInTween : public AnimatedComponent {
  public:
    float duration = 0.35f;
    float fromScale = 0;
    float toScale = 1;
    std::string ease = "OutBack";  // "OutBack" (overshoots a little), "OutQuad" or "Linear"
    float delay = 0;
    bool playOnActivate = true;
    bool unscaledTime = true;

    // Restarts from the beginning at once: the scale is fromScale right away.
    void Replay();
    bool isPlaying() const { return playing_; }

    void onActivate() override;
    void animate(const FrameTimes& times) override;
    static void reflect(Reflector<PopInTween>& r);

    // The eased fraction for a fraction t in [0, 1]; unknown names ease linearly.
    static float eased(const std::string& ease, float t);

  private:
    void setScale(float scale);

    bool playing_ = false;
    double elapsed_ = 0;
};

}  // namespace eyrie
