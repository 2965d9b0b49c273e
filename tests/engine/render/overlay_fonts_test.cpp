#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/render/font_cache.h"

namespace eyrie::testing {
namespace {

bool has(const FontCache& fonts, FontFace face) {
    const auto loaded = fonts.loaded();
    return std::find(loaded.begin(), loaded.end(), face) != loaded.end();
}

TEST(OverlayFonts, SizesAreWholePixelsWithinTheAtlasRange) {
    EXPECT_EQ(FontCache::atlasPixels(14.49f), 14);
    EXPECT_EQ(FontCache::atlasPixels(14.5f), 15);
    EXPECT_EQ(FontCache::atlasPixels(1), FontCache::kMinPixels);
    EXPECT_EQ(FontCache::atlasPixels(900), FontCache::kMaxPixels);
    EXPECT_EQ(FontCache::atlasPixels(std::nanf("")), FontCache::kMinPixels);
}

// Prepares with nothing new until a rebuild may add unpinned sizes again.
void waitOutTheQuiet(FontCache& fonts) {
    for (std::uint64_t i = 0; i < FontCache::kQuietRounds; ++i)
        fonts.prepare();
}

TEST(OverlayFonts, NewSizesAreRasterisedAtTheNextPrepareAndUntilThenTheNearestIsUsed) {
    FontCache fonts;
    ASSERT_FALSE(fonts.usingBuiltinFont()) << fonts.problem();
    fonts.want(15, false);
    EXPECT_TRUE(fonts.prepare());
    EXPECT_FALSE(fonts.prepare());  // nothing new: no rebuild
    fonts.want(15, false);
    EXPECT_FALSE(fonts.prepare());

    // Asked for but not yet loaded: the nearest loaded size, in another face if need be.
    EXPECT_EQ(fonts.font(40, false)->FontSize, 15);
    EXPECT_EQ(fonts.font(40, true)->FontSize, 15);
    waitOutTheQuiet(fonts);
    fonts.want(40, true);
    EXPECT_TRUE(fonts.prepare());
    ImFont* bold = fonts.font(40, true);
    EXPECT_EQ(bold->FontSize, 40);
    EXPECT_NE(std::string(bold->ConfigData->Name).find("Bold"), std::string::npos);
    EXPECT_EQ(fonts.font(38, false)->FontSize, 15);  // the regular face's own size beats a bold one
    EXPECT_TRUE(fonts.atlas().IsBuilt());
    // The rebuilt atlas has glyphs at that size: ImGui fits ascent to descent into the size, which
    // leaves DejaVu's capitals 0.65 of it.
    const ImFontGlyph* glyph = bold->FindGlyph('E');
    ASSERT_NE(glyph, nullptr);
    EXPECT_NEAR(glyph->Y1 - glyph->Y0, 0.65f * 40, 1.5f);
}

TEST(OverlayFonts, AFullAtlasDropsStaleSizesButNeverPinnedOrCurrentOnes) {
    FontCache fonts;
    fonts.want(15, false, true);  // pinned, wanted once only
    fonts.prepare();
    waitOutTheQuiet(fonts);
    // Fill the atlas with sizes wanted in one round.
    for (int px = 20; px < 20 + FontCache::kMaxFaces - 1; ++px)
        fonts.want(float(px), false);
    fonts.prepare();
    EXPECT_EQ(fonts.loaded().size(), std::size_t(FontCache::kMaxFaces));

    // A round wanting new sizes while the old ones are still in use: no room, the nearest is used.
    for (int px = 20; px < 20 + FontCache::kMaxFaces - 1; ++px)
        fonts.want(float(px), false);
    fonts.want(90, false);
    EXPECT_FALSE(fonts.prepare());
    EXPECT_FALSE(has(fonts, {90, false}));
    EXPECT_EQ(fonts.font(90, false)->FontSize, 20 + FontCache::kMaxFaces - 2);

    // A round wanting only two new sizes once the atlas may change again: stale ones make room; the
    // pinned one stays.
    waitOutTheQuiet(fonts);
    fonts.want(90, false);
    fonts.want(91, true);
    EXPECT_TRUE(fonts.prepare());
    EXPECT_TRUE(has(fonts, {90, false}));
    EXPECT_TRUE(has(fonts, {91, true}));
    EXPECT_TRUE(has(fonts, {15, false}));
    EXPECT_EQ(fonts.loaded().size(), std::size_t(FontCache::kMaxFaces));
}

// A label scaling in wants another size every frame: after a short burst of rebuilds the atlas holds
// still for a while and the label is drawn from the nearest size; pinned sizes never wait.
TEST(OverlayFonts, RebuildsComeInShortBurstsButPinnedSizesNeverWait) {
    FontCache fonts;
    fonts.want(15, false);
    ASSERT_TRUE(fonts.prepare());
    int rebuilds = 1;
    for (int frame = 0; frame < int(FontCache::kQuietRounds) - 2; ++frame) {
        fonts.want(float(30 + frame % 90), true);
        rebuilds += fonts.prepare();
    }
    EXPECT_EQ(rebuilds, int(FontCache::kBurstRebuilds));
    EXPECT_EQ(fonts.font(70, true)->FontSize, 30);
    fonts.want(60, true, true);
    EXPECT_TRUE(fonts.prepare());
    EXPECT_TRUE(has(fonts, {60, true}));
    waitOutTheQuiet(fonts);
    fonts.want(44, true);
    EXPECT_TRUE(fonts.prepare());
    EXPECT_TRUE(has(fonts, {44, true}));
}

TEST(OverlayFonts, MissingFontFilesFallBackToTheBuiltInFontWithOneProblem) {
    FontCache fonts("/nonexistent/DejaVuSans.ttf", "/nonexistent/DejaVuSans-Bold.ttf");
    EXPECT_TRUE(fonts.usingBuiltinFont());
    EXPECT_NE(fonts.problem().find("/nonexistent/DejaVuSans.ttf"), std::string::npos);
    fonts.want(30, true);
    EXPECT_TRUE(fonts.prepare());
    EXPECT_FALSE(fonts.prepare());
    ASSERT_NE(fonts.font(30, true), nullptr);
    EXPECT_TRUE(fonts.atlas().IsBuilt());
}

}  // namespace
}  // namespace eyrie::testing
