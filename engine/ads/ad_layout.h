// Where the simulated ads sit on the screen. Sizes are in density-independent points, turned into
// pixels with the screen's scale (one point per pixel at 720 pixels of height, never below one);
// rectangles are in pixels from the top-left corner. The window's painter and its hit tests both
// use these, so what a person sees is what a click reaches.
#pragma once

#include <string>
#include <string_view>

#include "engine/math.h"

namespace eyrie {

// The primary network's six banner positions.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
// Standard banner 320 x 50, smart banner the full width x 50 (90 on screens taller than 720 points),
// medium rectangle 300 x 250. The point scale never lets a screen be taller than 720 points (below
// 720 pixels a point is a pixel, above it the scale grows with the height), so smart banners here are
// always 50 points tall; the 90-point rule is kept for a scale that may one day allow it.
enum class AdSize { Banner, SmartBanner, MediumRectangle };

std::string_view adPositionName(AdPosition position);  // "top", "bottom", "top-left", ...
std::string_view adSizeName(AdSize size);              // "banner", "smart banner", "medium rectangle"

struct PixelRect {
    Vec2 min;   // top-left corner
    Vec2 size;  // width, height
    bool contains(const Vec2& point) const;
};

// Pixels per point: max(1, screen height / 720).
float adPointScale(const Vec2& screen);
// Top and bottom are centred across the screen at its top or bottom edge; the corners sit flush in them.
PixelRect adRect(AdSize size, AdPosition position, const Vec2& screen);

// A full-screen ad: the whole screen, with a 48-point close button 16 points in from the top-right
// corner; the body is the screen below an 80-point strip at the top.
struct FullScreenAdLayout {
    PixelRect screen;
    PixelRect closeButton;
    PixelRect body;  // the advertisement's own area (a click on it is a click on the ad)
};
FullScreenAdLayout fullScreenAdLayout(Vec2 screen);

// A toast: a rounded box centred near the bottom of the screen, sized for its text (in pixels) with
// 24 points of padding left and right and 14 above and below; its bottom is 12 % of the screen
// height above the screen's bottom.
PixelRect toastRect(const Vec2& screen, const Vec2& textSize);

}  // namespace eyrie
