// What the UI shows: `Label` (text), `Image` (a sprite or a plain rectangle, optionally partly filled),
// `TextureImage` (a raw texture, possibly made at run time) and `WorldText` (text placed in the world).
// They only hold data; the renderer reads them through UiSystem::drawList() and UiSystem::worldTexts().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui_component.h"

namespace eyrie {

// Where text sits in its rectangle (or around its world position).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
// "UpperLeft" ... "LowerRight".
std::string_view textAnchorName(TextAnchor anchor);
std::optional<TextAnchor> parseTextAnchor(std::string_view name);

enum class GraphicKind { Image, TextureImage, Label };

// The common part of everything drawn in a canvas: a colour and whether it catches the pointer.
class UiGraphic : public UiComponent {
  public:
    Color colour;
    bool raycastTarget = true;

    GraphicKind graphicKind() const { return kind_; }

  protected:
    explicit UiGraphic(GraphicKind kind) : UiComponent(UiPart::Graphic), kind_(kind) {}

  private:
    GraphicKind kind_;
};

// Text in its element's rectangle, shown exactly as given ('\n' breaks lines); with `wrap`, a line
// wider than the rectangle also breaks between words.
class Label : public UiGraphic {
  public:
    Label() : UiGraphic(GraphicKind::Label) { raycastTarget = false; }

    std::string text;
    std::int32_t fontSize = 36;  // in reference pixels of the canvas
    bool bold = false;
    bool wrap = false;

    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor anchor) { alignment_ = anchor; }

    static void reflect(Reflector<Label>& r);

  private:
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
};

// A sprite (a texture asset; empty: a plain rectangle) filling its element's rectangle.
class Image : public UiGraphic {
  public:
    Image() : UiGraphic(GraphicKind::Image) {}

    TextureAsset sprite;

    // The part shown, 0..1 (clamped), filled horizontally from the left; 1 shows all of it.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);

    static void reflect(Reflector<Image>& r);

  private:
    float fillAmount_ = 1;
};

// Pixels handed over at run time (e.g. an ad network's icon): rows from the top, 4 bytes per pixel.
struct TexturePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A raw texture stretched over its element's rectangle: a texture asset, or pixels set at run time
// (which take precedence while set).
class TextureImage : public UiGraphic {
  public:
    TextureImage() : UiGraphic(GraphicKind::TextureImage) {}

    TextureAsset texture;

    void setTexture(std::shared_ptr<const TexturePixels> pixels) { pixels_ = std::move(pixels); }
    const std::shared_ptr<const TexturePixels>& runtimeTexture() const { return pixels_; }

    static void reflect(Reflector<TextureImage>& r);

  private:
    std::shared_ptr<const TexturePixels> pixels_;
};

// Text in the world at its entity's position, drawn by the renderer facing the camera.
class WorldText : public UiComponent {
  public:
    WorldText() : UiComponent(UiPart::WorldText) {}

    std::string text;
    std::int32_t fontSize = 48;
    float characterSize = 0.1f;  // world units per font pixel
    Color colour;

    TextAnchor anchor() const { return anchor_; }
    void setAnchor(TextAnchor anchor) { anchor_ = anchor; }

    static void reflect(Reflector<WorldText>& r);

  private:
    TextAnchor anchor_ = TextAnchor::MiddleCenter;
};

}  // namespace eyrie
