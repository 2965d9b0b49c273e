// Where banners, full-screen ads and toasts sit, in pixels from the top-left corner.
#include <gtest/gtest.h>

#include "engine/ads.h"

namespace eyrie {
namespace {

// Checks the ad layout arithmetic without creating an engine. Each test hands a screen size to one
// of the layout functions and compares the returned pixels with literal numbers, with y growing
// downwards from the top edge. The two sizes here recur throughout because they give point scales
// of 1 and 1.5, so a length that is not scaled passes on the first and fails on the second.
// Placement of banners is driven by a table, while the full-screen ad and the toast carry their
// own small cases.
constexpr Vec2 kSmall{1280, 720};
constexpr Vec2 kLarge{1920, 1080};

// One expected placement: min is the top-left corner and extent the width and height, in pixels of
// the given screen. For a banner at the bottom of 1920 x 1080 the scale is 1080 / 720 = 1.5, so
// 320 x 50 points become 480 x 75 pixels, x is (1920 - 480) / 2 = 720 and y is 1080 - 75 = 1005.
struct RectCase {
    AdSize size;
    AdPosition position;
    Vec2 screen;
    Vec2 min, extent;
};

// At 1280 x 720 a point is a pixel; at 1920 x 1080 it is 1.5 pixels.
const RectCase kRectCases[] = {
    {AdSize::Banner, AdPosition::Top, kSmall, {480, 0}, {320, 50}},
    {AdSize::Banner, AdPosition::Bottom, kSmall, {480, 670}, {320, 50}},
    {AdSize::Banner, AdPosition::TopLeft, kSmall, {0, 0}, {320, 50}},
    {AdSize::Banner, AdPosition::TopRight, kSmall, {960, 0}, {320, 50}},
    {AdSize::Banner, AdPosition::BottomLeft, kSmall, {0, 670}, {320, 50}},
    {AdSize::Banner, AdPosition::BottomRight, kSmall, {960, 670}, {320, 50}},
    {AdSize::SmartBanner, AdPosition::Top, kSmall, {0, 0}, {1280, 50}},
    {AdSize::SmartBanner, AdPosition::Bottom, kSmall, {0, 670}, {1280, 50}},
    {AdSize::SmartBanner, AdPosition::TopLeft, kSmall, {0, 0}, {1280, 50}},
    {AdSize::SmartBanner, AdPosition::TopRight, kSmall, {0, 0}, {1280, 50}},
    {AdSize::SmartBanner, AdPosition::BottomLeft, kSmall, {0, 670}, {1280, 50}},
    {AdSize::SmartBanner, AdPosition::BottomRight, kSmall, {0, 670}, {1280, 50}},
    {AdSize::MediumRectangle, AdPosition::Top, kSmall, {490, 0}, {300, 250}},
    {AdSize::MediumRectangle, AdPosition::Bottom, kSmall, {490, 470}, {300, 250}},
    {AdSize::MediumRectangle, AdPosition::TopLeft, kSmall, {0, 0}, {300, 250}},
    {AdSize::MediumRectangle, AdPosition::TopRight, kSmall, {980, 0}, {300, 250}},
    {AdSize::MediumRectangle, AdPosition::BottomLeft, kSmall, {0, 470}, {300, 250}},
    {AdSize::MediumRectangle, AdPosition::BottomRight, kSmall, {980, 470}, {300, 250}},
    {AdSize::Banner, AdPosition::Top, kLarge, {720, 0}, {480, 75}},
    {AdSize::Banner, AdPosition::Bottom, kLarge, {720, 1005}, {480, 75}},
    {AdSize::Banner, AdPosition::TopLeft, kLarge, {0, 0}, {480, 75}},
    {AdSize::Banner, AdPosition::TopRight, kLarge, {1440, 0}, {480, 75}},
    {AdSize::Banner, AdPosition::BottomLeft, kLarge, {0, 1005}, {480, 75}},
    {AdSize::Banner, AdPosition::BottomRight, kLarge, {1440, 1005}, {480, 75}},
    {AdSize::SmartBanner, AdPosition::Top, kLarge, {0, 0}, {1920, 75}},
    {AdSize::SmartBanner, AdPosition::Bottom, kLarge, {0, 1005}, {1920, 75}},
    {AdSize::SmartBanner, AdPosition::TopLeft, kLarge, {0, 0}, {1920, 75}},
    {AdSize::SmartBanner, AdPosition::TopRight, kLarge, {0, 0}, {1920, 75}},
    {AdSize::SmartBanner, AdPosition::BottomLeft, kLarge, {0, 1005}, {1920, 75}},
    {AdSize::SmartBanner, AdPosition::BottomRight, kLarge, {0, 1005}, {1920, 75}},
    {AdSize::MediumRectangle, AdPosition::Top, kLarge, {735, 0}, {450, 375}},
    {AdSize::MediumRectangle, AdPosition::Bottom, kLarge, {735, 705}, {450, 375}},
    {AdSize::MediumRectangle, AdPosition::TopLeft, kLarge, {0, 0}, {450, 375}},
    {AdSize::MediumRectangle, AdPosition::TopRight, kLarge, {1470, 0}, {450, 375}},
    {AdSize::MediumRectangle, AdPosition::BottomLeft, kLarge, {0, 705}, {450, 375}},
    {AdSize::MediumRectangle, AdPosition::BottomRight, kLarge, {1470, 705}, {450, 375}},
    // Below 720 pixels of height a point stays one pixel; a portrait screen scales by its height.
    {AdSize::Banner, AdPosition::Bottom, {800, 480}, {240, 430}, {320, 50}},
    {AdSize::SmartBanner, AdPosition::Top, {1080, 1440}, {0, 0}, {1080, 100}},
};

// A smart banner spans the full width, so its left and right variants expect the same rectangle as
// the centred one and only top or bottom matters.
TEST(AdLayout, EachSizeAndPositionSitsWhereExpectedInsideTheScreen) {
    for (const RectCase& c : kRectCases) {
        // All rows share this body, so the trace is what tells which row failed. The checks below
        // are EXPECTs, so one bad row does not hide the rest.
        SCOPED_TRACE(std::string(adSizeName(c.size)) + " at " + std::string(adPositionName(c.position)) +
                     " on " + std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)));
        const PixelRect rect = adRect(c.size, c.position, c.screen);
        EXPECT_FLOAT_EQ(rect.min.x, c.min.x);
        EXPECT_FLOAT_EQ(rect.min.y, c.min.y);
        EXPECT_FLOAT_EQ(rect.size.x, c.extent.x);
        EXPECT_FLOAT_EQ(rect.size.y, c.extent.y);
        // These bounds do not depend on the expected numbers: a row that wrongly put an ad off the
        // screen would fail here even if adRect agreed with it. Touching the far edge is allowed,
        // as in 670 + 50 = 720.
        EXPECT_GE(rect.min.x, 0);
        EXPECT_GE(rect.min.y, 0);
        EXPECT_LE(rect.min.x + rect.size.x, c.screen.x);
        EXPECT_LE(rect.min.y + rect.size.y, c.screen.y);
    }
}

// The scale is the height divided by 720, held at 1 or more: 1080 gives 1.5, while 360 would give
// 0.5 and is raised to 1.
TEST(AdLayout, PointScaleFollowsTheHeightAndNeverDropsBelowOne) {
    EXPECT_FLOAT_EQ(adPointScale({1280, 720}), 1);
    EXPECT_FLOAT_EQ(adPointScale({1920, 1080}), 1.5f);
    EXPECT_FLOAT_EQ(adPointScale({640, 360}), 1);
    EXPECT_FLOAT_EQ(adPointScale({4000, 720}), 1);  // the width does not matter
}

// The rectangle runs from (10, 20) to (40, 60). The near edges belong to it and the far ones do
// not, so a point on the border of two adjoining rectangles belongs to just one of them.
TEST(AdLayout, ContainsIsHalfOpenAtTheFarEdges) {
    const PixelRect rect{{10, 20}, {30, 40}};
    EXPECT_TRUE(rect.contains({10, 20}));
    EXPECT_TRUE(rect.contains({39.5f, 59.5f}));
    // Each failing point is outside on one axis only, so each of the four edges is tested by
    // itself.
    EXPECT_FALSE(rect.contains({40, 30}));
    EXPECT_FALSE(rect.contains({20, 60}));
    EXPECT_FALSE(rect.contains({9.9f, 30}));
    EXPECT_FALSE(rect.contains({20, 19.9f}));
}

// The button keeps a margin of 16 points on each side: at 1280 wide its x is 1280 - 16 - 48 =
// 1216, and the strip is 16 + 48 + 16 = 80 high. At scale 1.5 these become 1824 and 120.
TEST(AdLayout, FullScreenCloseButtonSitsInsideTheTopRightCornerAboveTheBody) {
    struct Case {
        Vec2 screen;
        Vec2 buttonMin;
        float button;
        float strip;
    };
    for (const Case& c : {Case{kSmall, {1216, 16}, 48, 80}, Case{kLarge, {1824, 24}, 72, 120}}) {
        SCOPED_TRACE(c.screen.x);
        const FullScreenAdLayout layout = fullScreenAdLayout(c.screen);
        EXPECT_EQ(layout.screen.min, Vec2(0, 0));
        EXPECT_EQ(layout.screen.size, c.screen);
        EXPECT_EQ(layout.closeButton.min, c.buttonMin);
        EXPECT_EQ(layout.closeButton.size, Vec2(c.button, c.button));
        EXPECT_LE(layout.closeButton.min.x + layout.closeButton.size.x, c.screen.x);
        EXPECT_EQ(layout.body.min, Vec2(0, c.strip));
        // Strip and body together fill the screen height, with no gap or overlap between them.
        EXPECT_EQ(layout.body.size, Vec2(c.screen.x, c.screen.y - c.strip));
        // The close button is in the top strip, so pressing it never counts as a click on the ad.
        EXPECT_LE(layout.closeButton.min.y + layout.closeButton.size.y, layout.body.min.y);
        EXPECT_TRUE(layout.screen.contains(layout.closeButton.min));
    }
}

// The text size is already in pixels; only the padding scales, 24 points at each side and 14 above
// and below. For 200 x 20 that gives 248 x 48, x = (1280 - 248) / 2 = 516 and y = 720 * 0.88 - 48
// = 585.6.
TEST(AdLayout, ToastIsPaddedCentredAndLiftedOffTheBottom) {
    struct Case {
        Vec2 screen, text, min, size;
    };
    for (const Case& c : {Case{kSmall, {200, 20}, {516, 585.6f}, {248, 48}},
                          Case{kLarge, {300, 30}, {774, 878.4f}, {372, 72}}}) {
        SCOPED_TRACE(c.screen.x);
        const PixelRect rect = toastRect(c.screen, c.text);
        // 0.88 has no exact binary form, so the comparison needs a tolerance.
        EXPECT_NEAR(rect.min.x, c.min.x, 1e-3);
        EXPECT_NEAR(rect.min.y, c.min.y, 1e-3);
        EXPECT_NEAR(rect.size.x, c.size.x, 1e-3);
        EXPECT_NEAR(rect.size.y, c.size.y, 1e-3);
        // The bottom edge is what stays fixed, at 88% of the height; a taller text grows upwards.
        EXPECT_NEAR(rect.min.y + rect.size.y, c.screen.y * 0.88f, 1e-3);
    }
}

TEST(AdLayout, NamesAreTheOnesLogLinesAndThePainterShow) {
    EXPECT_EQ(adPositionName(AdPosition::Top), "top");
    EXPECT_EQ(adPositionName(AdPosition::BottomRight), "bottom-right");
    EXPECT_EQ(adPositionName(AdPosition::TopLeft), "top-left");
    EXPECT_EQ(adSizeName(AdSize::Banner), "banner");
    EXPECT_EQ(adSizeName(AdSize::SmartBanner), "smart banner");
    EXPECT_EQ(adSizeName(AdSize::MediumRectangle), "medium rectangle");
}

}  // namespace
}  // namespace eyrie
