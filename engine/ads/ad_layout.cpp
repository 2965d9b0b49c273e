/*
 * Sizes and places ads, full-screen layouts and toasts as pixel rectangles. A size starts in
 * points, is multiplied by the scale taken from the screen height, and is then positioned in the
 * room that remains. The functions keep no state, so equal arguments give equal rectangles.
 */
#include "engine/ads/ad_layout.h"

#include <algorithm>

namespace eyrie {

namespace {

constexpr float kReferenceHeight = 720;  // pixels of screen height at one pixel per point
constexpr Vec2 kBannerPoints{320, 50};
constexpr Vec2 kMediumRectanglePoints{300, 250};
constexpr float kSmartBannerPoints = 50;
constexpr float kTallSmartBannerPoints = 90;
constexpr float kCloseButtonPoints = 48;
constexpr float kCloseButtonInsetPoints = 16;
constexpr float kFullScreenTopStripPoints = 80;
constexpr Vec2 kToastPaddingPoints{24, 14};  // on each side: left and right, above and below
constexpr float kToastLift = 0.12f;          // the toast's bottom, as a share of the screen height

Vec2 sizeInPoints(AdSize size, const Vec2& screen, float scale) {
    switch (size) {
        case AdSize::Banner:
            return kBannerPoints;
        case AdSize::SmartBanner:
            // The width is divided by the scale because adRect multiplies it back: 1920 pixels at
            // scale 1.5 become 1280 points, then 1920 pixels again.
            return {screen.x / scale,
                    screen.y / scale > kReferenceHeight ? kTallSmartBannerPoints : kSmartBannerPoints};
        case AdSize::MediumRectangle:
            return kMediumRectanglePoints;
    }
    return kBannerPoints;
}

}  // namespace

std::string_view adPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top-left";
        case AdPosition::TopRight:
            return "top-right";
        case AdPosition::BottomLeft:
            return "bottom-left";
        case AdPosition::BottomRight:
            return "bottom-right";
    }
    return "top";
}

std::string_view adSizeName(AdSize size) {
    switch (size) {
        case AdSize::Banner:
            return "banner";
        case AdSize::SmartBanner:
            return "smart banner";
        case AdSize::MediumRectangle:
            return "medium rectangle";
    }
    return "banner";
}

bool PixelRect::contains(const Vec2& point) const {
    // The right and bottom edges are outside, so rectangles that touch never both claim a point,
    // and an empty one contains nothing.
    return point.x >= min.x && point.y >= min.y && point.x < min.x + size.x && point.y < min.y + size.y;
}

float adPointScale(const Vec2& screen) {
    // A height of 1080 gives 1.5; a height of 480 gives 1, not 0.67, so ads never shrink below
    // their point size.
    return std::max(1.0f, screen.y / kReferenceHeight);
}

PixelRect adRect(AdSize size, AdPosition position, const Vec2& screen) {
    const float scale = adPointScale(screen);
    const Vec2 pixels = sizeInPoints(size, screen, scale) * scale;
    // For a bottom banner on 1920 x 1080 the ad is 480 x 75, which leaves 1440 x 1005 and puts its
    // corner at 720, 1005.
    const Vec2 free = screen - pixels;  // room left beside and below the ad
    Vec2 at{0, 0};
    switch (position) {
        case AdPosition::Top:
            at = {free.x / 2, 0};
            break;
        case AdPosition::Bottom:
            at = {free.x / 2, free.y};
            break;
        case AdPosition::TopLeft:
            break;
        case AdPosition::TopRight:
            at = {free.x, 0};
            break;
        case AdPosition::BottomLeft:
            at = {0, free.y};
            break;
        case AdPosition::BottomRight:
            at = free;
            break;
    }
    return {at, pixels};
}

FullScreenAdLayout fullScreenAdLayout(Vec2 screen) {
    const float scale = adPointScale(screen);
    const float button = kCloseButtonPoints * scale;
    const float inset = kCloseButtonInsetPoints * scale;
    // Capped at the screen height so the body's height cannot go negative. At 1080 pixels the
    // strip is 120 high and the close button ends at 96, clear of the body.
    const float strip = std::min(kFullScreenTopStripPoints * scale, screen.y);
    return {
        .screen = {{0, 0}, screen},
        .closeButton = {{screen.x - inset - button, inset}, {button, button}},
        .body = {{0, strip}, {screen.x, screen.y - strip}},
    };
}

PixelRect toastRect(const Vec2& screen, const Vec2& textSize) {
    // Padding counts twice, once for each side: at 1080 pixels of height a 300 x 30 text gets a
    // 372 x 72 box.
    const Vec2 size = textSize + 2.0f * kToastPaddingPoints * adPointScale(screen);
    const float bottom = screen.y * (1 - kToastLift);
    return {{(screen.x - size.x) / 2, bottom - size.y}, size};
}

}  // namespace eyrie
