// A short word ("CHECKPOINT", "FISH", "Fish") popped up on the screen over the spot where the eagle
// scores. The pop-up template ("Prefab/PopUptextparent") is loaded once per run; every word is a
// copy of it on the scene's "Canvas", which removes itself when its animation has played.
#pragma once

#include <string>
#include <vector>

#include "engine/core.h"

namespace eyrie::game {

class PoppingTextController {
  public:
    static constexpr const char* kTemplatePath = "Prefab/PopUptextparent";  // loaded by name, not by content
    static inline RunStatic<TemplateAsset> pointPoptext;  // held for the whole run once loaded
    static inline RunStatic<Ref<Entity>> canvas;          // this scene's "Canvas"

    // Called by every user when it starts, so `canvas` is the current scene's.
    static void Initialize();
    // Shows `text` over `location`'s world position (projected through the main camera). Returns the
    // pop-up, or null when none was made (no template, no canvas, no camera, or a spot behind it).
    static Entity* Createfloatingtext(const std::string& text, const Entity& location);
    // For the content check of every component that pops words: the template loaded by name must be in
    // the content (resources/).
    static void CheckTemplate(std::vector<std::string>& problems);
};

}  // namespace eyrie::game
