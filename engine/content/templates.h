// Copies of templates made during play: pop-up words, effects, dropped prey. A template is loaded
// by its path under content/resources/ ("Prefab/PopUptextparent"); every copy is fresh (no state
// shared with other copies) and its references point into itself.
//
//   TemplateAsset popup = loadTemplate("Prefab/PopUptextparent");
//   Entity* copy = instantiate(popup, position, rotation);   // a new root of the scene
//   Entity* effect = instantiate(sparkles, eagle);           // travels with the eagle
#pragma once

#include <string_view>

#include "engine/core.h"

namespace eyrie {

// The template at `path`, checked to exist; an empty name (and a log line) when it does not.
TemplateAsset loadTemplate(std::string_view path);

// A copy at a world position and rotation, as a root of the current scene. Null (and a log line)
// when the template cannot be copied or no content is attached.
Entity* instantiate(const TemplateAsset& source, const Vec3& position, const Quat& rotation);
// A copy as the child of `parent`, its transform from the template taken relative to the parent.
Entity* instantiate(const TemplateAsset& source, Entity& parent);

}  // namespace eyrie
