// The scene-loading routine behind a screen's loading panel, shared by every screen that changes
// scene asynchronously, and the full-bar panel switch of the front end. The routine advances once per
// rendered frame, so it runs at any time scale, 0 included. Each frame until the load is done it
// shows the load progress times 112, truncated, on the slider (0.9, where the engine holds a load
// until activation, shows 100), and the slider's value read back, followed by the instance's suffix,
// as the percentage text. The caller shows the panel first; the scene change removes it.
//
//   startRoutine(SceneLoading::Load({.scene = "GamePlay", .setTimeScaleOne = true, .suffix = " %"},
//                                   loadingbar, loadingPercentageText));
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core.h"
#include "engine/ui.h"

namespace eyrie::game {

class SceneLoading {
  public:
    // How one instance of the routine differs from the others.
    struct Instance {
        std::string scene;
        bool setTimeScaleOne = false;  // sets the engine's time scale to 1 before the load begins
        std::string suffix;            // " %", "%" or nothing, after the number
        double waitAfterDone = 0;      // scaled seconds the routine still waits once the load is done
    };

    // Begins loading `instance.scene` as the single scene, with activation allowed, and follows it.
    static Routine Load(Instance instance, Ref<Slider> loadingbar, Ref<Label> loadingPercentageText);
    // Follows a load that is already under way (the loop of steps 3 to 6 of Load).
    static Routine Follow(std::shared_ptr<SceneLoad> load, Instance instance, Ref<Slider> loadingbar,
                          Ref<Label> loadingPercentageText);

    // One frame's display: the slider gets progress × 112 truncated toward zero, the text the
    // slider's value read back (clamped to its range) followed by `suffix`.
    static void ShowProgress(float progress, Slider* loadingbar, Label* loadingPercentageText,
                             std::string_view suffix);

    // The full-bar switch: the slider to 100 and the text to its value read back with `suffix`
    // ("%", or nothing for the fishing level selection's back). `loading`, when given, is hidden.
    static void FullBar(Slider* loadingbar, Label* loadingPercentageText, std::string_view suffix,
                        Entity* loading = nullptr);

  private:
    // The slider to `value` (it clamps), the text to the value read back and the suffix.
    static void ShowValue(float value, Slider* loadingbar, Label* loadingPercentageText,
                          std::string_view suffix);
};

}  // namespace eyrie::game
