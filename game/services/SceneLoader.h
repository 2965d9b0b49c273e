// A button's way to another scene by name behind the screen's loading panel: the click sound, the
// panel shown, and the shared scene-loading routine (time scale 1, " %"). The main menu's Free Flight
// button and the free-flight menu's way back use it.
//
//   "onClick": [{"target": "Scene Loader", "component": "SceneLoader", "method": "LoadScene",
//                "argument": "FreeFlightMenu"}]
#pragma once

#include "engine/core.h"
#include "engine/ui.h"

namespace eyrie::game {

class SceneLoader : public Component {
  public:
    Ref<Entity> loading;
    Ref<Slider> loadingbar;
    Ref<Label> loadingPercentageText;

    void LoadScene(const SceneName& scene);

    static void reflect(Reflector<SceneLoader>& r);

  private:
    bool started_ = false;  // a second press while loading changes nothing
};

}  // namespace eyrie::game
