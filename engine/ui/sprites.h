// The procedural sprites every run has: fixed texture names that the renderer draws from code (no image
// files). installUi lists them in the run's AssetCatalog, so content may name them in an Image's sprite.
#pragma once

#include <span>
#include <string_view>

#include "engine/core.h"

namespace eyrie {

// "rounded", "circle", "lock", "arrow-left", ... in a fixed order.
std::span<const std::string_view> builtinSpriteNames();
void registerBuiltinSprites(AssetCatalog& assets);

}  // namespace eyrie
