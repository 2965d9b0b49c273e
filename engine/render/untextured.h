// The texture id of the overlay's plain shapes (filled rectangles, sprites, outlines): the overlay's
// GL backend draws commands with it by their vertex colours alone, without sampling any texture,
// which is most of a full-screen backdrop's cost on software GL.
#pragma once

#include <imgui.h>

#include <cstdint>

namespace eyrie {

inline const ImTextureID kUntexturedId = reinterpret_cast<ImTextureID>(~std::uintptr_t{0});

}  // namespace eyrie
