/*
 * Ties the drawable UI parts to their content fields. Anchors travel as names through a table read
 * in both directions, while the colour and pointer flag shared by canvas graphics go through one
 * helper. An unknown anchor name or a NaN fill leaves the current setting in place, so loading
 * carries on.
 */
#include "engine/ui/graphics.h"

#include <array>
#include <cmath>

namespace eyrie {

namespace {

// Indexed by the enum's numeric value, so the order must match TextAnchor: MiddleCenter is 4 and
// so is its entry. A new anchor has to be added at the same position in both.
constexpr std::array<std::string_view, 9> kAnchorNames = {
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight",
};

// Content names anchors as text; an unknown name keeps the current anchor and says so in the log.
template <class T>
void reflectAnchor(Reflector<T>& r, const char* name, TextAnchor (T::*get)() const,
                   void (T::*set)(TextAnchor)) {
    // Works through accessor pointers because the anchor members are private and named differently
    // in Label and WorldText.
    r.template property<std::string>(
        name, [get](const T& c) { return std::string(textAnchorName((c.*get)())); },
        [get, set, name](T& c, const std::string& text) {
            if (auto anchor = parseTextAnchor(text)) {
                (c.*set)(*anchor);
                return;
            }
            c.engine().log().write(std::string(c.typeName()) + ": unknown " + name + " \"" + text +
                                   "\" (UpperLeft ... LowerRight); keeping " +
                                   std::string(textAnchorName((c.*get)())));
        });
}

template <class T>
void reflectGraphic(Reflector<T>& r) {
    // The value type is spelled out because the member is inherited: &T::colour is a pointer to a
    // member of UiGraphic, not of T.
    r.template field<Color>("colour", &T::colour);
    r.template field<bool>("raycastTarget", &T::raycastTarget);
}

}  // namespace

std::string_view textAnchorName(TextAnchor anchor) {
    // The anchor must be a declared enumerator, since it indexes the table directly.
    return kAnchorNames[static_cast<std::size_t>(anchor)];
}

std::optional<TextAnchor> parseTextAnchor(std::string_view name) {
    for (std::size_t i = 0; i < kAnchorNames.size(); ++i) {
        // The match is exact, including case: "upperleft" finds nothing and yields nullopt.
        if (kAnchorNames[i] == name)
            return static_cast<TextAnchor>(i);
    }
    return std::nullopt;
}

void Label::reflect(Reflector<Label>& r) {
    r.field("text", &Label::text);
    r.field("fontSize", &Label::fontSize);
    reflectGraphic(r);
    reflectAnchor(r, "alignment", &Label::alignment, &Label::setAlignment);
    r.field("bold", &Label::bold);
    r.field("wrap", &Label::wrap);
}

void Image::setFillAmount(float amount) {
    // Clamping cannot give NaN a place in 0..1, so the previous fill is kept; 1.4 is stored as 1.
    if (!std::isnan(amount))
        fillAmount_ = clamp01(amount);
}

void Image::reflect(Reflector<Image>& r) {
    reflectGraphic(r);
    r.field("sprite", &Image::sprite);
    r.property<float>(
        "fillAmount", [](const Image& i) { return i.fillAmount(); },
        [](Image& i, float v) { i.setFillAmount(v); });
}

void TextureImage::reflect(Reflector<TextureImage>& r) {
    // Pixels set at run time are not a content field; only the asset is.
    r.field("texture", &TextureImage::texture);
    reflectGraphic(r);
}

void WorldText::reflect(Reflector<WorldText>& r) {
    r.field("text", &WorldText::text);
    r.field("fontSize", &WorldText::fontSize);
    r.field("characterSize", &WorldText::characterSize);
    r.field("colour", &WorldText::colour);
    reflectAnchor(r, "anchor", &WorldText::anchor, &WorldText::setAnchor);
}

}  // namespace eyrie
