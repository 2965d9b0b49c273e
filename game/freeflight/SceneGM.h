// The free flight's mode holder, on the object named "SCENEMANAGER": the phase a run of the
// challenge starts at. The first holder survives every scene load and keeps its phase; a holder in a
// scene loaded later removes itself, so there is only ever one. Its object also carries the audio
// source the free-flight menu plays the hand-over sound on.
#pragma once

#include <cstdint>

#include "engine/core.h"

namespace eyrie::game {

class SceneGM : public Component {
  public:
    std::int32_t GameMode = 0;  // 0 explore, 1 feather hunt, 2 race

    void onCreate() override;

    static void reflect(Reflector<SceneGM>& r);
};

}  // namespace eyrie::game
