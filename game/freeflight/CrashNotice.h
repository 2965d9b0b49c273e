// The HUD's word after a fall: when the challenge puts the player back (GameLogic::ResetByFall), the
// `message` object (a Label reading "Crashed, back to the start of the phase") shows for `seconds` of
// game time. The reset reloads the scene 0.3 s later, so the moment of the crash is kept for the run
// (not in the scene) and the reloaded scene's notice shows the rest of the time. Put it on an object
// that stays active, beside the message it shows and hides.
#pragma once

#include <string>
#include <vector>

#include "engine/core.h"

namespace eyrie::game {

class CrashNotice : public Component {
  public:
    Ref<Entity> message;  // shown while the notice lasts
    float seconds = 2;

    void onStart() override;
    void onFrame() override;

    // A fall happened now: every notice of this run (in this scene or the next) shows from now on.
    static void Raise(Engine& engine);
    // Whether a notice raised in this run would still show now.
    bool showing() const;

    void checkBuilt(std::vector<std::string>& problems) const;
    static void reflect(Reflector<CrashNotice>& r);

  private:
    void update();
};

}  // namespace eyrie::game
