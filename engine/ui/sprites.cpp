#include "engine/ui/sprites.h"

#include <array>

namespace eyrie {

namespace {
// The one list of procedural sprites; the renderer draws each of these names from code.
constexpr std::array<std::string_view, 17> kBuiltinSprites = {
    "rounded", "circle", "lock", "arrow-left",    "arrow-right",   "star",   "coin",    "pause",      "gear",
    "feather", "eagle",  "fish", "joystick-base", "joystick-knob", "banner", "ad-icon", "ad-choices",
};
}  // namespace

std::span<const std::string_view> builtinSpriteNames() {
    return kBuiltinSprites;
}

void registerBuiltinSprites(AssetCatalog& assets) {
    for (std::string_view name : kBuiltinSprites)
        assets.add(AssetKind::Texture, std::string(name));
}

}  // namespace eyrie
