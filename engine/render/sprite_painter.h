// The built-in sprites (engine/ui/sprites.cpp lists their names) drawn from code with Dear ImGui draw
// list primitives: each is stretched over its rectangle like an image would be, in one colour with a
// darker and a lighter shade of it for details. Concave shapes are filled by ear clipping with an
// anti-aliased outline, so a translucent sprite has no overlapping, darker seams.
#pragma once

#include <imgui.h>

#include <span>
#include <string_view>

namespace eyrie {

// Draws sprite `name` over [min, max] (pixels from the top-left) in `colour` (straight alpha). False,
// drawing nothing, for a name that is not a built-in sprite.
bool paintSprite(ImDrawList& list, std::string_view name, ImVec2 min, ImVec2 max, ImVec4 colour);
bool isBuiltinSprite(std::string_view name);

// Fills any simple polygon (either winding) with an anti-aliased edge.
void fillPolygon(ImDrawList& list, std::span<const ImVec2> points, ImU32 colour);

}  // namespace eyrie
