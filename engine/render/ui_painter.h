// Paints one frame of the engine's flat overlay into a Dear ImGui draw list: the retained UI's draw
// list (images and built-in sprites, texture images, labels, the navigation highlight), the
// immediate-mode GUI's buttons and the world-space texts. It needs no GL: an ImGui context with a
// CPU-built font atlas is enough, which is how the tests drive it.
//
//   OverlayContent content = gatherOverlay(engine, camera, {width, height}, mouse, mouseDown);
//   painter.wantFonts(content);  fonts.prepare();  ImGui::NewFrame();
//   painter.paint(*ImGui::GetBackgroundDrawList(), content, lookup);
#pragma once

#include <imgui.h>

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/gui.h"
#include "engine/render/camera.h"
#include "engine/render/font_cache.h"
#include "engine/render/untextured.h"
#include "engine/ui.h"

namespace eyrie {

// A rectangle in ImGui's pixels: from the top-left corner of the screen, y down.
struct OverlayRect {
    ImVec2 min, max;
};

// The UI's screen rectangles have their origin at the bottom-left; ImGui's at the top-left.
OverlayRect toTopLeft(const Rect2D& rect, float screenHeight);
// The top-left corner of a text block of `size` placed in `box` by `anchor` (a box of no size is a
// point: UpperLeft puts the text's upper-left corner on it, MiddleCenter its centre).
ImVec2 anchoredTopLeft(TextAnchor anchor, const OverlayRect& box, ImVec2 size);
// 0 for the left anchors, 0.5 for the centred ones, 1 for the right ones.
float horizontalAlignment(TextAnchor anchor);

// The pixel size a label is drawn at: its fontSize times the item's scale, in whole pixels.
int labelPixels(const UiDrawItem& item);
constexpr int kDefaultGuiPixels = 13;  // a GUI button's caption when the skin says 0
int guiButtonPixels(const GuiButton& button);
// World texts change size with distance all the time; they are drawn at a few sizes only (whole
// pixels up to 16, then steps of 1/8) so the atlas does not fill with near-copies.
int worldTextPixels(float projectedPixels);

// A world text as this frame's camera sees it.
struct WorldTextPlacement {
    const WorldText* text = nullptr;
    ImVec2 point;  // the projected position, ImGui pixels
    int pixels = 0;
};
// Null when the position is not in front of the camera or the text would be less than a pixel high.
std::optional<WorldTextPlacement> placeWorldText(const WorldText& text, const Vec3& position,
                                                 const CameraView& view, const Vec2& screen);

// Everything the overlay paints this frame, gathered from the engine's systems.
struct OverlayContent {
    Vec2 screen{0, 0};
    std::span<const UiDrawItem> items;
    std::optional<Rect2D> selected;  // the navigation selection's rectangle (bottom-left pixels)
    std::span<const GuiButton> buttons;
    std::vector<WorldTextPlacement> worldTexts;
    ImVec2 mouse{-1, -1};  // for the GUI buttons' hover and press look
    bool mouseDown = false;
};
OverlayContent gatherOverlay(Engine& engine, const Camera* camera, const Vec2& screen,
                             ImVec2 mouse = {-1, -1}, bool mouseDown = false);
// The same into `content`, whose world-text list keeps its capacity from frame to frame.
void gatherOverlay(OverlayContent& content, Engine& engine, const Camera* camera, const Vec2& screen,
                   ImVec2 mouse, bool mouseDown);

// The texture to show for a texture image; a null id draws the neutral rectangle.
using TextureLookup = std::function<ImTextureID(const TextureImage&)>;

// Text split at '\n', measured in one font at one size.
struct TextBlock {
    struct Line {
        std::string_view text;
        float width = 0;
    };
    std::vector<Line> lines;
    ImVec2 size{0, 0};
    float lineHeight = 0;
};
// Lines at '\n'; with a wrap width, a line longer than it also breaks at its last space that fits (a
// single word longer than the width stays whole).
TextBlock measureText(const ImFont& font, float pixels, std::string_view text, float wrapWidth = 0);
// The same into `block`, reusing its line list.
void measureText(TextBlock& block, const ImFont& font, float pixels, std::string_view text,
                 float wrapWidth = 0);

class UiPainter {
  public:
    explicit UiPainter(FontCache& fonts) : fonts_(fonts) {}

    // Asks the font cache for every size this content draws text at.
    void wantFonts(const OverlayContent& content) const;
    // Inside an ImGui frame: paints the world texts (they belong to the world, under the UI), then
    // the UI in draw-list order, then the GUI buttons on top. Shapes go out untextured
    // (kUntexturedId), text with its font's texture.
    void paint(ImDrawList& list, const OverlayContent& content, const TextureLookup& textures) const;
    // Text in our fonts at a wanted size, each '\n' line aligned on its own, placed in `box` by `anchor`;
    // `wrap` also breaks lines wider than the box.
    void paintText(ImDrawList& list, std::string_view text, int pixels, bool bold, const OverlayRect& box,
                   TextAnchor anchor, ImU32 colour, bool wrap = false) const;

  private:
    void paintAll(ImDrawList& list, const OverlayContent& content, const TextureLookup& textures) const;
    void paintItem(ImDrawList& list, const UiDrawItem& item, float screenHeight,
                   const TextureLookup& textures) const;
    void paintImage(ImDrawList& list, const Image& image, const OverlayRect& rect, ImVec4 colour) const;
    void paintSelection(ImDrawList& list, const OverlayRect& rect) const;
    void paintGuiButton(ImDrawList& list, const GuiButton& button, const OverlayContent& content) const;
    FontCache& fonts_;
    mutable TextBlock measured_;  // paintText's lines, kept so measuring a steady frame allocates nothing
};

}  // namespace eyrie
