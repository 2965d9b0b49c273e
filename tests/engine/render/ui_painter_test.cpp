/*
 * Checks the 2D overlay from its geometry helpers up to the vertices it emits. The geometry tests
 * call free functions with worked numbers. The painting tests build a small scene, collect it into
 * an OverlayContent with begin(), paint that into an ImGui draw list and inspect the resulting
 * vertices, clip rects and texture ids. Elements are placed by their lower-left corner with y up,
 * while painted pixels count from the top-left with y down, so expected positions are flipped
 * within the 360-pixel-high screen. begin() opens an ImGui frame, so a test that gathers again
 * first ends the previous one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/sprite_painter.h"
#include "tests/engine/render/overlay_fixture.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

TEST(OverlayGeometry, BottomLeftRectsTurnIntoTopLeftPixels) {
    struct Case {
        Rect2D rect;
        float screenHeight;
        ImVec2 min, max;
    };
    // The flip swaps the vertical edges: min.y is screenHeight - (y + height) and max.y is
    // screenHeight - y, so the first row gives 360 - 50 = 310 and 360 - 0 = 360. The x values pass
    // through unchanged.
    const Case cases[] = {
        {{{0, 0}, {100, 50}}, 360, {0, 310}, {100, 360}},  // the bottom-left corner
        {{{20, 300}, {40, 60}}, 360, {20, 0}, {60, 60}},   // touching the top
        {{{10.5f, 100}, {5, 20}}, 720, {10.5f, 600}, {15.5f, 620}},
    };
    for (const Case& c : cases) {
        const OverlayRect r = toTopLeft(c.rect, c.screenHeight);
        EXPECT_FLOAT_EQ(r.min.x, c.min.x);
        EXPECT_FLOAT_EQ(r.min.y, c.min.y);
        EXPECT_FLOAT_EQ(r.max.x, c.max.x);
        EXPECT_FLOAT_EQ(r.max.y, c.max.y);
    }
}

TEST(OverlayGeometry, AnchorsPlaceTextInABoxAndAroundAPoint) {
    const OverlayRect box{{100, 50}, {300, 150}};  // 200 x 100
    const ImVec2 text{40, 20};
    struct Case {
        TextAnchor anchor;
        ImVec2 inBox, aroundPoint;  // the text's top-left corner; the point is (0, 0)
    };
    // Each axis adds 0, half or all of the space the text leaves free. UpperCenter has x = 100 +
    // (200 - 40) / 2 = 180, and MiddleLeft has y = 50 + (100 - 20) / 2 = 90.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {100, 50}, {0, 0}},        {TextAnchor::UpperCenter, {180, 50}, {-20, 0}},
        {TextAnchor::UpperRight, {260, 50}, {-40, 0}},     {TextAnchor::MiddleLeft, {100, 90}, {0, -10}},
        {TextAnchor::MiddleCenter, {180, 90}, {-20, -10}}, {TextAnchor::MiddleRight, {260, 90}, {-40, -10}},
        {TextAnchor::LowerLeft, {100, 130}, {0, -20}},     {TextAnchor::LowerCenter, {180, 130}, {-20, -20}},
        {TextAnchor::LowerRight, {260, 130}, {-40, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(textAnchorName(c.anchor)));
        const ImVec2 a = anchoredTopLeft(c.anchor, box, text);
        EXPECT_FLOAT_EQ(a.x, c.inBox.x);
        EXPECT_FLOAT_EQ(a.y, c.inBox.y);
        // A box of zero size stands for a point. The free space is then negative, so the same rule
        // moves the text back over the point: (0 - 40) / 2 = -20 for a centred x.
        const ImVec2 p = anchoredTopLeft(c.anchor, {{0, 0}, {0, 0}}, text);
        EXPECT_FLOAT_EQ(p.x, c.aroundPoint.x);
        EXPECT_FLOAT_EQ(p.y, c.aroundPoint.y);
    }
}

TEST(OverlayGeometry, WorldTextSizesComeInWholePixelsThenEighthSteps) {
    EXPECT_EQ(worldTextPixels(9.4f), 9);
    EXPECT_EQ(worldTextPixels(16.f), 16);
    EXPECT_EQ(worldTextPixels(18.5f), 18);  // 16 x 1.125
    EXPECT_EQ(worldTextPixels(29.9f), 29);  // 16 x 1.125^5 = 28.8
    // Many nearby sizes share a step.
    EXPECT_EQ(worldTextPixels(40.f), worldTextPixels(42.f));
}

TEST(OverlayGeometry, WorldTextsProjectAtTheirDistanceAndNotBehindTheCamera) {
    CameraView view;  // at the origin, looking along +Z, 60 degrees
    WorldText text;
    text.fontSize = 10;
    text.characterSize = 0.048f;  // 0.48 world units high
    const Vec2 screen{1280, 720};
    const auto ahead = placeWorldText(text, {0, 0, 10}, view, screen);
    // The result must be tested before it is dereferenced, because a text that cannot be shown
    // yields no placement at all.
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->point.x, 640, 0.01f);
    EXPECT_NEAR(ahead->point.y, 360, 0.01f);
    // 720 / (2 tan 30 x 10) = 62.35 pixels per unit: 29.9 pixels, drawn at the 28.8 step.
    EXPECT_EQ(ahead->pixels, 29);
    const auto farther = placeWorldText(text, {0, 0, 20}, view, screen);
    ASSERT_TRUE(farther);
    // Twice the distance halves the scale to 31.18 pixels per unit, and 0.48 units then make 14.97
    // pixels. That is below 16, so it goes to a whole pixel rather than to a step.
    EXPECT_EQ(farther->pixels, 15);
    EXPECT_FALSE(placeWorldText(text, {0, 0, -5}, view, screen));
    EXPECT_FALSE(placeWorldText(text, {0, 0, 0.1f}, view, screen));  // nearer than the near plane
    // At this distance a unit covers 0.31 pixels, which leaves the text about 0.15 pixels high.
    EXPECT_FALSE(placeWorldText(text, {0, 0, 2000}, view, screen));  // under a pixel
}

TEST_F(OverlayPaintTest, LabelFontSizeIsFontSizeTimesScaleInWholePixels) {
    Entity& c = canvas();
    // A reference twice the screen in both directions gives the same 0.5 whichever axis decides
    // the scale.
    c.get<Canvas>()->referenceResolution = {kWidth * 2, kHeight * 2};  // 0.5 pixels per unit
    Label& label = element("Title", c, {0, 0}, {400, 100}).add<Label>();
    label.text = "Eyrie";
    label.fontSize = 37;
    label.bold = true;
    const OverlayContent content = begin();
    ASSERT_EQ(content.items.size(), 1u);
    EXPECT_NEAR(content.items[0].scale, 0.5f, 1e-5f);
    EXPECT_EQ(labelPixels(content.items[0]), 19);  // 18.5 rounds up
    // The atlas now holds that size in the bold face, and the painter draws with it.
    ImFont* font = fonts.font(19, true);
    ASSERT_NE(font, nullptr);
    // The scale is already in the font's own size, so glyphs are rasterised at 19 pixels instead
    // of being stretched from 37.
    EXPECT_EQ(font->FontSize, 19);
    EXPECT_NE(std::string(font->ConfigData->Name).find("Bold"), std::string::npos);
}

TEST_F(OverlayPaintTest, LabelTextSitsInItsRectByAlignmentInItsColour) {
    Entity& c = canvas();
    Label& label = element("Score", c, {100, 160}, {300, 80}).add<Label>();  // top-left pixels (100, 120)
    label.text = "Score 120";
    label.fontSize = 24;
    label.colour = {1, 0.5f, 0, 1};
    // The flags say which horizontal check applies to the row; the vertical checks further down go
    // by the anchor itself.
    struct Case {
        TextAnchor anchor;
        bool left, right, centred;
    };
    for (const Case c :
         {Case{TextAnchor::UpperLeft, true, false, false}, Case{TextAnchor::MiddleCenter, false, false, true},
          Case{TextAnchor::LowerRight, false, true, false}}) {
        SCOPED_TRACE(std::string(textAnchorName(c.anchor)));
        // The alignment is changed before begin(), so each pass gathers and lays out the label
        // afresh.
        label.setAlignment(c.anchor);
        const OverlayContent content = begin();
        const Emitted e = paint(content);
        ImGui::EndFrame();
        ASSERT_GT(e.vertices, 0);
        // Glyph ink lies inside the rect, against the side the anchor names.
        EXPECT_GE(e.min.x, 100);
        EXPECT_LE(e.max.x, 400);
        EXPECT_GE(e.min.y, 120);
        EXPECT_LE(e.max.y, 200);
        // The ink need not touch the edge exactly, since glyphs have some space at their sides; 4
        // pixels allow for that.
        if (c.left) {
            EXPECT_LT(e.min.x, 104);
        }
        if (c.right) {
            EXPECT_GT(e.max.x, 396);
        }
        // The rect's middle is 100 + 300 / 2 = 250. The ink may be slightly off it because text is
        // centred by its measured width, not by its ink.
        if (c.centred) {
            EXPECT_NEAR((e.min.x + e.max.x) / 2, 250, 3);
        }
        if (c.anchor == TextAnchor::UpperLeft) {
            EXPECT_LT(e.min.y, 130);
        }
        if (c.anchor == TextAnchor::LowerRight) {
            EXPECT_GT(e.max.y, 190);
        }
        // The start index is the buffer's size less what this paint added, so only the label's own
        // vertices are compared. The green 0.5 becomes 128 when 127.5 is rounded.
        EXPECT_TRUE(e.allColour(IM_COL32(255, 128, 0, 255), list(), list().VtxBuffer.Size - e.vertices));
    }
}

TEST_F(OverlayPaintTest, NewlinesStackLinesEachAlignedOnItsOwn) {
    Entity& c = canvas();
    Label& label = element("Lines", c, {0, 0}, {400, 200}).add<Label>();
    label.fontSize = 20;
    label.setAlignment(TextAnchor::MiddleRight);
    // Both letters are tall and have no descender, so a line of them has the same ink top and
    // bottom wherever it stands. The two-line text ends both its lines with them, which makes its
    // ink comparable with this one.
    label.text = "Hd";
    const OverlayContent single = begin();
    const Emitted one = paint(single);
    ImGui::EndFrame();
    label.text = "Wide Hd\nHd";
    const OverlayContent twoLines = begin();
    const Emitted two = paint(twoLines);
    EXPECT_NEAR(two.max.y - two.min.y, (one.max.y - one.min.y) + 20, 2);  // one line height more
    EXPECT_NEAR(two.max.x, one.max.x, 1);                                 // both lines end at the right
    // Only the longer first line reaches further left; with right alignment its extra word cannot
    // move the right edge.
    EXPECT_LT(two.min.x, one.min.x - 40)
        << one.min.x << " " << one.max.x << " " << two.min.x << " " << two.max.x;
}

TEST_F(OverlayPaintTest, HiddenItemsEmitNothing) {
    Entity& c = canvas();
    Entity& panel = element("Panel", c, {10, 10}, {200, 100});
    panel.add<Image>().sprite.name = "star";
    Label& label = element("Text", panel, {0, 0}, {200, 100}).add<Label>();
    label.text = "hidden";
    UiGroup& group = panel.add<UiGroup>();
    // The second alpha is not zero, but 0.001 x 255 = 0.26 rounds to an 8-bit alpha of 0, so it
    // has to count as hidden too.
    for (float alpha : {0.f, 0.001f}) {
        group.alpha = alpha;
        const OverlayContent content = begin();
        // Hidden items are still gathered, the label under the group included; it is the painting
        // that leaves them out.
        EXPECT_EQ(content.items.size(), 2u);
        EXPECT_EQ(paint(content).vertices, 0) << "alpha " << alpha;
        ImGui::EndFrame();
    }
    group.alpha = 1;
    label.colour.a = 0;  // transparent by its own colour
    const OverlayContent content = begin();
    const int before = list().VtxBuffer.Size;
    painter.paint(list(), content, {});
    EXPECT_GT(list().VtxBuffer.Size, before);  // the star is back
    // The panel's right edge is at 10 + 200 = 210; the other 2.5 pixels are room for the star's
    // anti-aliased tips.
    EXPECT_LE(emittedSince(list(), before).max.x, 212.5f);
}

TEST_F(OverlayPaintTest, EverySpriteEmitsInsideItsRectAndUnknownNamesArePlainRects) {
    const ImVec2 min{40, 30}, max{140, 110};
    ImGuiIO& io = ImGui::GetIO();
    // This part drives ImGui by hand, with no scene content. The font atlas has to be built before
    // NewFrame(), and the display size and time step must be set by then as well.
    fonts.want(FontCache::kToolPixels, false, true);
    fonts.prepare();
    io.DisplaySize = {kWidth, kHeight};
    io.DeltaTime = 1.f / 60;
    ImGui::NewFrame();
    for (std::string_view name : builtinSpriteNames()) {
        SCOPED_TRACE(std::string(name));
        const int from = list().VtxBuffer.Size;
        EXPECT_TRUE(paintSprite(list(), name, min, max, {0.9f, 0.7f, 0.2f, 1}));
        const Emitted e = emittedSince(list(), from);
        // A plain rectangle takes 4 vertices, so a known name that was drawn as one would fail
        // here.
        EXPECT_GT(e.vertices, 8);
        // Inside the rect but for the half-pixel anti-aliased edge, and using most of it.
        // (sharp tips reach a little further: the fringe is mitred there).
        EXPECT_GE(e.min.x, min.x - 2.5f);
        EXPECT_GE(e.min.y, min.y - 2.5f);
        EXPECT_LE(e.max.x, max.x + 2.5f);
        EXPECT_LE(e.max.y, max.y + 2.5f);
        // The bounding box must cover at least 40% of the 100 x 80 rect, or 3200 square pixels,
        // which catches shapes drawn far too small.
        EXPECT_GT((e.max.x - e.min.x) * (e.max.y - e.min.y), 0.4f * 100 * 80);
    }
    const int from = list().VtxBuffer.Size;
    // An unknown name must report false and leave the buffer untouched, so that the caller can
    // draw its own fallback without anything underneath.
    EXPECT_FALSE(paintSprite(list(), "no-such-sprite", min, max, {1, 1, 1, 1}));
    EXPECT_EQ(list().VtxBuffer.Size, from);
    ImGui::EndFrame();

    // In the UI an unknown sprite name falls back to its rectangle.
    Entity& c = canvas();
    // With y flipped this is the same box as above: 360 - (250 + 80) = 30 down to 360 - 250 = 110.
    element("Odd", c, {40, 250}, {100, 80}).add<Image>().sprite.name = "no-such-sprite";
    const OverlayContent content = begin();
    const Emitted e = paint(content);
    // Exactly one quad, with no anti-aliasing fringe, which is why the edges below can be compared
    // exactly.
    EXPECT_EQ(e.vertices, 4);
    EXPECT_FLOAT_EQ(e.min.x, 40);
    EXPECT_FLOAT_EQ(e.min.y, 30);
    EXPECT_FLOAT_EQ(e.max.x, 140);
    EXPECT_FLOAT_EQ(e.max.y, 110);
}

TEST_F(OverlayPaintTest, FillAmountShowsTheLeftPartOfRectsAndSprites) {
    Entity& c = canvas();
    // The bar is created before the coin and is painted first, so the first four new vertices are
    // its quad.
    Image& bar = element("Bar", c, {100, 300}, {200, 20}).add<Image>();
    Image& coin = element("Coin", c, {100, 100}, {100, 100}).add<Image>();
    coin.sprite.name = "coin";
    bar.setFillAmount(0.25f);
    coin.setFillAmount(0.5f);
    const OverlayContent content = begin();
    const int from = list().VtxBuffer.Size;
    paint(content);
    // The bar's quad ends at a quarter; the coin is cut by a clip rect at its middle.
    const ImDrawVert* v = list().VtxBuffer.Data + from;
    // The bar ends at 100 + 0.25 x 200 = 150. The vertex pointer is taken after painting because a
    // growing buffer may move its data.
    EXPECT_FLOAT_EQ(std::max({v[0].pos.x, v[1].pos.x, v[2].pos.x, v[3].pos.x}), 150);
    bool clipped = false;
    // ImGui starts a new draw command when the clip rect changes, so the coin's cut shows up as a
    // command of its own. Its right edge z is 100 + 0.5 x 100 = 150, and ElemCount excludes a
    // command that draws nothing.
    for (const ImDrawCmd& cmd : list().CmdBuffer)
        clipped = clipped || (cmd.ClipRect.z == 150 && cmd.ClipRect.x == 100 && cmd.ElemCount > 0);
    EXPECT_TRUE(clipped);
    bar.setFillAmount(0);
    ImGui::EndFrame();
    const OverlayContent empty = begin();
    EXPECT_EQ(content.items.size(), 2u);
    const int start = list().VtxBuffer.Size;
    paint(empty);
    // The bar lies at top-left y 40..60, so any vertex left from it would pull the minimum well
    // below 150.
    EXPECT_GT(emittedSince(list(), start).min.y, 150);  // only the coin (top-left y 160..260)
}

TEST_F(OverlayPaintTest, TextureImagesUseTheirTextureOrANeutralRect) {
    Entity& c = canvas();
    TextureImage& icon = element("Icon", c, {10, 10}, {64, 64}).add<TextureImage>();
    // Nothing is rendered from this id; it is only compared with the ids in the draw commands.
    const ImTextureID fake = reinterpret_cast<ImTextureID>(std::uintptr_t(77));
    // A null id tells the painter that the image has no texture, which selects the neutral grey.
    const TextureLookup lookup = [&](const TextureImage& t) {
        return t.runtimeTexture() ? fake : ImTextureID{};
    };
    const OverlayContent grey = begin();
    const int from = list().VtxBuffer.Size;
    paint(grey, lookup);
    EXPECT_EQ(list().VtxBuffer[from].col, IM_COL32(128, 128, 128, 255));
    ImGui::EndFrame();

    icon.setTexture(std::make_shared<TexturePixels>(TexturePixels{1, 1, {255, 0, 0, 255}}));
    const OverlayContent textured = begin();
    paint(textured, lookup);
    bool drawnWithIt = false;
    // ElemCount counts indices, and a textured quad is two triangles, so 6. A change of texture
    // starts a new command, which keeps the quad apart from other drawing.
    for (const ImDrawCmd& cmd : list().CmdBuffer)
        drawnWithIt = drawnWithIt || (cmd.TextureId == fake && cmd.ElemCount == 6);
    EXPECT_TRUE(drawnWithIt);
}

TEST_F(OverlayPaintTest, SelectedButtonGetsAnOutlineAroundItsRect) {
    Entity& c = canvas();
    Entity& play = element("Play", c, {100, 100}, {120, 40});  // top-left (100, 220)..(220, 260)
    play.add<Image>();
    Button& button = play.add<Button>();
    const OverlayContent plain = begin();
    // The unselected button gives the baseline, so the extra vertices further down can only come
    // from the selection.
    const Emitted without = paint(plain);
    ImGui::EndFrame();
    ui.select(&button);
    const OverlayContent selected = begin();
    ASSERT_TRUE(selected.selected);
    const Emitted with = paint(selected);
    EXPECT_GT(with.vertices, without.vertices);
    EXPECT_LT(with.min.x, 100 - 2);
    EXPECT_GT(with.max.y, 260 + 2);
    EXPECT_LT(with.min.x, 100 - 6);  // the soft outer ring, 6 pixels out
}

// The ring has a colour that stands out from the button's own fill, whatever the fill: a contrast
// of at least 3 to 1 in relative luminance, for the game's yellow, green, blue and red buttons and
// for white and dark ones.
double luminance(ImU32 colour) {
    // Turns one 8-bit channel of the packed colour back into linear light: a straight line near
    // black and a power curve above it. The weights below add up to 1, so white gives 1 and black
    // 0.
    auto channel = [&](int shift) {
        const double c = ((colour >> shift) & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(IM_COL32_R_SHIFT) + 0.7152 * channel(IM_COL32_G_SHIFT) +
           0.0722 * channel(IM_COL32_B_SHIFT);
}

// The order of the arguments does not matter. Equal colours give 1, and white against black gives
// 1.05 / 0.05 = 21; the 0.05 also keeps black from dividing by zero.
double contrast(ImU32 a, ImU32 b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The name becomes the end of the test's name, so it must be unique in the list and use only
// letters, digits or underscores.
struct FillCase {
    const char* name;
    Color fill;
};

class SelectionRing : public OverlayPaintTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(SelectionRing, StandsOutFromTheButtonsFill) {
    Entity& c = canvas();
    Entity& play = element("Play", c, {100, 100}, {120, 40});
    play.add<Image>().colour = GetParam().fill;
    ui.select(&play.add<Button>());
    const OverlayContent content = begin();
    ASSERT_TRUE(content.selected);
    // The fill is packed into 8 bits per channel so that it can be compared with vertex colours.
    const ImU32 fill = ImGui::ColorConvertFloat4ToU32(
        ImVec4(GetParam().fill.r, GetParam().fill.g, GetParam().fill.b, GetParam().fill.a));
    const int from = list().VtxBuffer.Size;
    paint(content);
    // One contrasting opaque colour is enough, as the ring may have several. The button's own fill
    // scores about 1 and cannot pass by itself, and with no opaque vertex at all this stays 0 and
    // the test fails.
    double best = 0;
    for (int i = from; i < list().VtxBuffer.Size; ++i) {
        const ImU32 colour = list().VtxBuffer[i].col;
        if ((colour >> IM_COL32_A_SHIFT) >= 200)  // opaque parts, not the fringes
            best = std::max(best, contrast(colour, fill));
    }
    EXPECT_GE(best, 3.0);
}

INSTANTIATE_TEST_SUITE_P(
    Fills, SelectionRing,
    ::testing::Values(FillCase{"Yellow", {1, 0.8f, 0.1f, 1}}, FillCase{"Green", {0.3f, 0.8f, 0.3f, 1}},
                      FillCase{"Blue", {0.2f, 0.45f, 0.9f, 1}}, FillCase{"Red", {0.85f, 0.25f, 0.2f, 1}},
                      FillCase{"White", {1, 1, 1, 1}}, FillCase{"Dark", {0.1f, 0.1f, 0.15f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct GuiPanel : Component {
    int fontSize = 0;
    void onGui() override {
        // The size is set on every call because the skin is reached through a shared reference,
        // not owned by the panel.
        gui::skin().button.fontSize = fontSize;
        gui::button({20, 30, 160, 40}, "Show Banner");
    }
};

TEST_F(OverlayPaintTest, GuiButtonsDrawAtTheirTopLeftRectWithTheSkinSize) {
    GuiPanel& panel = engine.createEntity("Panel").add<GuiPanel>();
    // A skin size of 0 means the default size; 22 is used as it is.
    for (int skinSize : {0, 22}) {
        panel.fontSize = skinSize;
        engine.frame();
        const OverlayContent content = begin();
        ASSERT_EQ(content.buttons.size(), 1u);
        const int pixels = guiButtonPixels(content.buttons[0]);
        EXPECT_EQ(pixels, skinSize ? skinSize : kDefaultGuiPixels);
        const Emitted e = paint(content);
        ImGui::EndFrame();
        // The box, with its border's half-pixel anti-aliased edge.
        EXPECT_NEAR(e.min.x, 20, 1.5f);
        EXPECT_NEAR(e.min.y, 30, 1.5f);
        EXPECT_NEAR(e.max.x, 180, 1.5f);
        EXPECT_NEAR(e.max.y, 70, 1.5f);
        // begin() must have put the button's size into the atlas, or this lookup would not return
        // a font of exactly that size.
        EXPECT_EQ(fonts.font(float(pixels), false)->FontSize, float(pixels));
    }
}

TEST_F(OverlayPaintTest, WorldTextsAreGatheredThroughTheCameraAndDrawnAroundTheirPoint) {
    Entity& eye = engine.createEntity("Eye");
    Camera& camera = eye.add<Camera>();
    Entity& marker = engine.createEntity("Marker");
    marker.transform().setPosition({0, 0, 10});
    WorldText& text = marker.add<WorldText>();
    text.text = "+10";
    text.fontSize = 20;
    text.characterSize = 0.02f;
    text.setAnchor(TextAnchor::LowerCenter);
    Entity& behind = engine.createEntity("Behind");
    behind.transform().setPosition({0, 0, -10});
    behind.add<WorldText>().text = "unseen";

    // World texts need a camera to be projected, so without one none are gathered.
    EXPECT_TRUE(gatherOverlay(engine, nullptr, {kWidth, kHeight}).worldTexts.empty());
    const OverlayContent content = begin(&camera);
    ASSERT_EQ(content.worldTexts.size(), 1u);
    // The gathered entry points at the component itself, so the component has to stay alive until
    // the content is painted.
    EXPECT_EQ(content.worldTexts[0].text, &text);
    const Emitted e = paint(content);
    ASSERT_GT(e.vertices, 0);
    // Centred on the point horizontally, standing on it.
    EXPECT_NEAR((e.min.x + e.max.x) / 2, kWidth / 2, 2);
    EXPECT_LE(e.max.y, kHeight / 2 + 1);
    // The characters have no descenders, so their ink ends a little above the point, by the empty
    // part of the line below the baseline.
    EXPECT_GT(e.max.y, kHeight / 2 - 8);
}

TEST(OverlayText, WrappingBreaksBetweenWordsToFitTheWidth) {
    FontCache fonts;
    fonts.want(20, false, true);
    fonts.prepare();
    const ImFont& font = *fonts.font(20, false);
    const std::string_view text = "Offline maps for every ridge and pass\nshort";
    const TextBlock whole = measureText(font, 20, text);
    ASSERT_EQ(whole.lines.size(), 2u) << "without a width only line breaks count";
    // At 60% of its own width the first line has to break at least once; with the line after the
    // newline that makes three or more.
    const float width = whole.lines[0].width * 0.6f;
    const TextBlock wrapped = measureText(font, 20, text, width);
    ASSERT_GE(wrapped.lines.size(), 3u);
    std::string joined;
    for (const TextBlock::Line& line : wrapped.lines) {
        EXPECT_LE(line.width, width);
        // The space at a break is dropped rather than carried over to the next line, where it
        // would spoil the alignment.
        EXPECT_FALSE(line.text.starts_with(' '));
        joined += std::string(line.text) + "|";
    }
    // The bars mark line ends, so this shows that the newline still breaks and that no word of the
    // wrapped text joins the last line.
    EXPECT_TRUE(joined.ends_with("|short|")) << joined;
    EXPECT_FLOAT_EQ(wrapped.size.y, 20.f * static_cast<float>(wrapped.lines.size()));
    // A word wider than the width stays whole on its own line.
    const TextBlock narrow = measureText(font, 20, "Tidewater Outfitters", 5);
    // Both words are far wider than 5 pixels, yet the only break is at the space between them, so
    // a line can exceed the width asked for.
    ASSERT_EQ(narrow.lines.size(), 2u);
    EXPECT_EQ(narrow.lines[0].text, "Tidewater");
    EXPECT_EQ(narrow.lines[1].text, "Outfitters");
}

}  // namespace
}  // namespace eyrie::testing
