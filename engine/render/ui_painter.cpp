/*
 * Turns the engine's UI, GUI buttons and world texts into ImGui draw commands, in two stages.
 * gatherOverlay takes a frame's state into an OverlayContent, projecting the world texts through
 * the camera. wantFonts then requests the sizes that content needs, and paint draws it back to
 * front, with all text going through paintText and measureText. The content only borrows the
 * items, buttons and texts it refers to, so it has to be painted while they are still alive and
 * unchanged. The define has to stay above the includes, because ImGui's headers supply the ImVec2
 * operators used here only when they see it.
 */
#define IMGUI_DEFINE_MATH_OPERATORS
#include "engine/render/ui_painter.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/render/sprite_painter.h"

namespace eyrie {

namespace {

// Clamps before any arithmetic on the result. A red of 3 becomes 1 here, so the halved grey in
// paintItem gets 0.5 instead of 1.5.
ImVec4 toImGui(Color c) {
    return {std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f),
            std::clamp(c.a, 0.f, 1.f)};
}

// Less than half a step of 8-bit alpha shows nothing, so it emits nothing.
bool invisible(float alpha) {
    // Written as a negated comparison so that a NaN alpha counts as invisible too. An alpha of
    // 0.001 gives 0.255 and is skipped; 0.002 gives 0.51 and is drawn.
    return !(alpha * 255.f >= 0.5f);
}

// The share of the spare height that goes above the text; the lower anchors take the default
// branch.
float verticalAlignment(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight:
            return 0;
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return 0.5f;
        default:
            return 1;
    }
}

}  // namespace

// Flipping y also swaps the edges: on a screen 600 high, a rectangle from y 100 to 150 comes out
// with its top at 450 and its bottom at 500.
OverlayRect toTopLeft(const Rect2D& rect, float screenHeight) {
    return {{rect.min.x, screenHeight - rect.max().y}, {rect.max().x, screenHeight - rect.min.y}};
}

float horizontalAlignment(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return 0;
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return 0.5f;
        default:
            return 1;
    }
}

// The room is negative when the text is larger than the box, and the same formula still holds. A
// 60 by 20 text centred on the point (200, 100) has room (-60, -20), so its corner lands at (170,
// 90).
ImVec2 anchoredTopLeft(TextAnchor anchor, const OverlayRect& box, ImVec2 size) {
    const ImVec2 room = box.max - box.min - size;
    return {box.min.x + room.x * horizontalAlignment(anchor), box.min.y + room.y * verticalAlignment(anchor)};
}

// An item without a label yields 0 and so 1; the lower bound also keeps a tiny scale from asking
// for a font of size 0.
int labelPixels(const UiDrawItem& item) {
    const Label* label = item.label();
    const float pixels = label ? static_cast<float>(label->fontSize) * item.scale : 0.f;
    return std::max(1, static_cast<int>(std::lround(pixels)));
}

int guiButtonPixels(const GuiButton& button) {
    return button.fontSize > 0 ? button.fontSize : kDefaultGuiPixels;
}

int worldTextPixels(float projected) {
    // The negated test also catches NaN, which must not reach the logarithm or lround.
    if (!(projected > 0))
        return 1;
    if (projected <= 16)
        return std::max(1, static_cast<int>(std::lround(projected)));
    constexpr float kStep = 1.125f;
    // Rounding the exponent picks the nearest size by ratio, at most about 6% off before whole
    // pixels. For 30 pixels, log(1.875) / log(1.125) is about 5.34, so 5 steps give 28.8 and the
    // text is drawn at 29.
    const float steps = std::round(std::log(projected / 16.f) / std::log(kStep));
    return static_cast<int>(std::lround(16.f * std::pow(kStep, steps)));
}

std::optional<WorldTextPlacement> placeWorldText(const WorldText& text, const Vec3& position,
                                                 const CameraView& view, const Vec2& screen) {
    const Vec3 projected = worldToScreen(view, screen, position);
    // This has to come before the division by projected.z below.
    if (projected.z <= view.nearPlane || screen.y <= 0)
        return std::nullopt;
    // One world unit at distance z spans screenHeight / (2 tan(fov / 2) z) pixels.
    const float unitPixels =
        screen.y / (2 * std::tan(glm::radians(view.fieldOfViewDegrees) / 2) * projected.z);
    // With a screen 600 high, a 60 degree view and z = 10, one unit is about 52 pixels; font size
    // 20 with character size 0.05 is one unit high, so the text is 52 pixels.
    const float pixels = static_cast<float>(text.fontSize) * text.characterSize * unitPixels;
    if (!(pixels >= 1))
        return std::nullopt;
    // The placement keeps a pointer to the text, not a copy, and flips y from the bottom-left
    // origin to ImGui's.
    return WorldTextPlacement{&text, {projected.x, screen.y - projected.y}, worldTextPixels(pixels)};
}

OverlayContent gatherOverlay(Engine& engine, const Camera* camera, const Vec2& screen, ImVec2 mouse,
                             bool mouseDown) {
    OverlayContent content;
    gatherOverlay(content, engine, camera, screen, mouse, mouseDown);
    return content;
}

// Resets every field first, so a reused content shows nothing from the last frame when a system,
// the selection or the camera is absent.
void gatherOverlay(OverlayContent& content, Engine& engine, const Camera* camera, const Vec2& screen,
                   ImVec2 mouse, bool mouseDown) {
    content.worldTexts.clear();
    content.items = {};
    content.selected.reset();
    content.buttons = {};
    content.screen = screen;
    content.mouse = mouse;
    content.mouseDown = mouseDown;
    if (UiSystem* ui = UiSystem::of(engine)) {
        content.items = ui->drawList();
        // The highlight needs a selected button that is active in the hierarchy and has a
        // rectangle already laid out; otherwise the selection stays empty.
        if (const Button* button = ui->selected(); button && button->entity().activeInHierarchy()) {
            if (const UiRect* rect = button->entity().get<UiRect>(); rect && rect->laidOut())
                content.selected = rect->screenRect();
        }
        if (camera) {
            const CameraView view = camera->view();
            for (const WorldText* text : ui->worldTexts()) {
                if (auto placed = placeWorldText(*text, text->entity().transform().position(), view, screen))
                    content.worldTexts.push_back(*placed);
            }
        }
    }
    if (const GuiSystem* gui = GuiSystem::of(engine))
        content.buttons = gui->lastPass();
}

TextBlock measureText(const ImFont& font, float pixels, std::string_view text, float wrapWidth) {
    TextBlock block;
    measureText(block, font, pixels, text, wrapWidth);
    return block;
}

// The lines are views into `text`, so they are valid only as long as the caller's characters are.
void measureText(TextBlock& block, const ImFont& font, float pixels, std::string_view text, float wrapWidth) {
    block.lines.clear();
    block.size = {0, 0};
    block.lineHeight = pixels;
    // FLT_MAX and 0 switch off ImGui's own width limit and wrapping. The end pointer is passed
    // because a string_view need not end in a zero byte.
    const auto widthOf = [&](std::string_view part) {
        return font.CalcTextSizeA(pixels, FLT_MAX, 0, part.data(), part.data() + part.size()).x;
    };
    const auto add = [&](std::string_view line) {
        const float width = widthOf(line);
        block.lines.push_back({line, width});
        block.size.x = std::max(block.size.x, width);
    };
    std::size_t start = 0;
    // Runs at least once, so an empty text still measures as one empty line, and a text ending in
    // '\n' gets an empty last line.
    while (true) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        // Greedy wrapping: the longest run of whole words that fits, then the rest.
        while (wrapWidth > 0 && widthOf(line) > wrapWidth) {
            // The last space before the width, or the first one when even the first word is wider.
            std::size_t cut = line.find(' ');
            // At 10 pixels a character and a width of 80, "one two three" has spaces after 30 and
            // 70 pixels. Both fit, so the cut falls after "two" and "three" goes round the loop
            // again.
            for (std::size_t space = cut; space != std::string_view::npos;
                 space = line.find(' ', space + 1)) {
                if (widthOf(line.substr(0, space)) > wrapWidth)
                    break;
                cut = space;
            }
            // Without a space, or with only a leading one to cut at, no break would put a word on
            // the line; the rest is then added whole, even if too wide.
            if (cut == std::string_view::npos || cut == 0)
                break;
            add(line.substr(0, cut));
            // Drops the space at the cut, so each pass shortens the line and the loop ends.
            line = line.substr(cut + 1);
        }
        add(line);
        if (end >= text.size())
            break;
        start = end + 1;
    }
    block.size.y = pixels * static_cast<float>(block.lines.size());
}

// Sizes come from the same helpers that painting uses. If the two disagreed, paintText would look
// up a size that was never requested here.
void UiPainter::wantFonts(const OverlayContent& content) const {
    for (const UiDrawItem& item : content.items) {
        if (const Label* label = item.label(); label && !invisible(item.colour.a) && !label->text.empty())
            fonts_.want(static_cast<float>(labelPixels(item)), label->bold);
    }
    for (const GuiButton& button : content.buttons)
        fonts_.want(static_cast<float>(guiButtonPixels(button)), false);
    for (const WorldTextPlacement& placed : content.worldTexts)
        fonts_.want(static_cast<float>(placed.pixels), false);
}

void UiPainter::paint(ImDrawList& list, const OverlayContent& content, const TextureLookup& textures) const {
    // Outlines as geometry: lines baked into the font texture would need it sampled.
    const ImDrawListFlags flags = list.Flags;
    // The backend draws kUntexturedId by vertex colour alone, so outlines that relied on the font
    // texture for their soft edges would come out wrong.
    list.Flags &= ~ImDrawListFlags_AntiAliasedLinesUseTex;
    // Stays at the bottom of the stack during painting: paintText pushes its font's texture over
    // it and pops back to it.
    list.PushTextureID(kUntexturedId);
    paintAll(list, content, textures);
    list.PopTextureID();
    list.Flags = flags;
}

// Later calls cover earlier ones. The selection ring comes after all the items, so it also covers
// items that follow its button in the list.
void UiPainter::paintAll(ImDrawList& list, const OverlayContent& content,
                         const TextureLookup& textures) const {
    for (const WorldTextPlacement& placed : content.worldTexts) {
        const WorldText& text = *placed.text;
        if (invisible(text.colour.a) || text.text.empty())
            continue;
        // Using the point as both corners makes a box of no size, so the anchor applies to the
        // point itself.
        paintText(list, text.text, placed.pixels, false, {placed.point, placed.point}, text.anchor(),
                  ImGui::ColorConvertFloat4ToU32(toImGui(text.colour)));
    }
    for (const UiDrawItem& item : content.items)
        paintItem(list, item, content.screen.y, textures);
    if (content.selected)
        paintSelection(list, toTopLeft(*content.selected, content.screen.y));
    for (const GuiButton& button : content.buttons)
        paintGuiButton(list, button, content);
}

void UiPainter::paintItem(ImDrawList& list, const UiDrawItem& item, float screenHeight,
                          const TextureLookup& textures) const {
    const ImVec4 colour = toImGui(item.colour);
    const OverlayRect rect = toTopLeft(item.screenRect, screenHeight);
    if (invisible(colour.w))
        return;
    // Labels are handled before the empty-rectangle test, because text in a box of no size can
    // still be placed by its anchor.
    if (const Label* label = item.label()) {
        paintText(list, label->text, labelPixels(item), label->bold, rect, label->alignment(),
                  ImGui::ColorConvertFloat4ToU32(colour), label->wrap);
        return;
    }
    if (rect.max.x <= rect.min.x || rect.max.y <= rect.min.y)
        return;
    if (const Image* image = item.image()) {
        paintImage(list, *image, rect, colour);
    } else if (const TextureImage* texture = item.textureImage()) {
        // The lookup is tested first because calling an empty std::function throws.
        if (ImTextureID id = textures ? textures(*texture) : ImTextureID{})
            list.AddImage(id, rect.min, rect.max, {0, 0}, {1, 1}, ImGui::ColorConvertFloat4ToU32(colour));
        else  // no pixels (yet): a neutral grey in the image's tint
            list.AddRectFilled(rect.min, rect.max,
                               ImGui::ColorConvertFloat4ToU32(
                                   {colour.x * 0.5f, colour.y * 0.5f, colour.z * 0.5f, colour.w}));
    }
}

void UiPainter::paintImage(ImDrawList& list, const Image& image, const OverlayRect& rect,
                           ImVec4 colour) const {
    const float fill = image.fillAmount();
    if (fill <= 0)
        return;
    // The fill grows from the left edge: a rectangle from x 100 to 300 at a fill of 0.25 is shown
    // up to 150.
    const ImVec2 shownMax{rect.min.x + (rect.max.x - rect.min.x) * fill, rect.max.y};
    const ImU32 packed = ImGui::ColorConvertFloat4ToU32(colour);
    const std::string_view sprite = image.sprite.name;
    if (sprite.empty() || !isBuiltinSprite(sprite)) {
        list.AddRectFilled(rect.min, shownMax, packed);
        return;
    }
    // A partly filled sprite is the whole sprite cut at the fill line.
    const bool cut = fill < 1;
    // The last argument intersects with the clip already in force, so the sprite cannot spill
    // outside it.
    if (cut)
        list.PushClipRect(rect.min, shownMax, true);
    paintSprite(list, sprite, rect.min, rect.max, colour);
    if (cut)
        list.PopClipRect();
}

void UiPainter::paintSelection(ImDrawList& list, const OverlayRect& rect) const {
    // Two tones side by side, a dark band outside a white one, so the ring reads on every fill: the
    // dark one on the yellow and green buttons and a light sky, the white one on dark panels.
    const ImVec2 grow{3, 3};
    // The corner radius shrinks from 9 to 6, matching the 3 pixels between the rings, so their
    // corners stay parallel. The white ring is drawn second and wins where the strokes touch.
    list.AddRect(rect.min - grow * 2, rect.max + grow * 2, IM_COL32(16, 20, 32, 240), 9, 0, 4);
    list.AddRect(rect.min - grow, rect.max + grow, IM_COL32(255, 255, 255, 255), 6, 0, 3);
}

void UiPainter::paintGuiButton(ImDrawList& list, const GuiButton& button,
                               const OverlayContent& content) const {
    // GUI rectangles are used without a flip: they share the top-left origin of the mouse position
    // tested against them below.
    const OverlayRect rect{{button.rect.x, button.rect.y},
                           {button.rect.x + button.rect.width, button.rect.y + button.rect.height}};
    if (rect.max.x <= rect.min.x || rect.max.y <= rect.min.y)
        return;
    const bool hovered = button.rect.contains(content.mouse.x, content.mouse.y);
    // The mouse button changes the look only of a button under the pointer; this is appearance
    // alone, and no click is handled here.
    const ImU32 fill = hovered ? (content.mouseDown ? IM_COL32(92, 92, 92, 235) : IM_COL32(66, 66, 66, 230))
                               : IM_COL32(40, 40, 40, 220);
    list.AddRectFilled(rect.min, rect.max, fill, 4);
    list.AddRect(rect.min, rect.max, hovered ? IM_COL32(200, 200, 200, 240) : IM_COL32(140, 140, 140, 230),
                 4);
    paintText(list, button.caption, guiButtonPixels(button), false, rect, TextAnchor::MiddleCenter,
              IM_COL32(235, 235, 235, 255));
}

void UiPainter::paintText(ImDrawList& list, std::string_view text, int pixels, bool bold,
                          const OverlayRect& box, TextAnchor anchor, ImU32 colour, bool wrap) const {
    if (text.empty())
        return;
    ImFont* font = fonts_.font(static_cast<float>(pixels), bold);
    if (!font)
        return;
    const float size = static_cast<float>(pixels);
    // One scratch block serves every call, so a painter must not paint from two threads at once,
    // const or not. Its views may go stale once this returns; measureText clears them before the
    // next use.
    TextBlock& block = measured_;
    // A wrap width of 0 turns wrapping off.
    measureText(block, *font, size, text, wrap ? box.max.x - box.min.x : 0.f);
    const ImVec2 topLeft = anchoredTopLeft(anchor, box, block.size);
    // The same fraction places the block in the box and each line in the block: a 60 pixel line in
    // a centred block 100 wide is indented by 20.
    const float align = horizontalAlignment(anchor);
    float y = topLeft.y;
    for (const TextBlock::Line& line : block.lines) {
        // Whole pixels keep the glyphs as sharp as they were rasterised.
        const ImVec2 at{std::floor(topLeft.x + (block.size.x - line.width) * align), std::floor(y)};
        if (!line.text.empty()) {
            // AddText uses whichever texture is current, so the font's atlas has to be on top of
            // the stack here.
            list.PushTextureID(font->ContainerAtlas->TexID);
            list.AddText(font, size, at, colour, line.text.data(), line.text.data() + line.text.size());
            list.PopTextureID();
        }
        // Blank lines advance too, which keeps the gaps that measureText counted in the height.
        y += block.lineHeight;
    }
}

}  // namespace eyrie
