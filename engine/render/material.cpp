/*
 * Looks up a material's colours by name and maps its shading between text and enum. Colours sit in
 * a small list searched from the front, and an absent one reads as the default colour, which lets
 * the tint be multiplied without checking what is set.
 */
#include "engine/render/material.h"

#include <array>

namespace eyrie {

namespace {
// Indexed by the enum's value in both directions, so the order must match Shading: "water" at
// index 2 is Shading::Water.
constexpr std::array<std::string_view, 3> kShadingNames = {"lit", "unlit", "water"};

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

void MaterialColour::reflect(Reflector<MaterialColour>& r) {
    r.field("name", &MaterialColour::name);
    r.field("colour", &MaterialColour::colour);
}

std::string_view shadingName(Shading shading) {
    return kShadingNames[static_cast<std::size_t>(shading)];
}

std::optional<Shading> parseShading(std::string_view name) {
    for (std::size_t i = 0; i < kShadingNames.size(); ++i) {
        if (kShadingNames[i] == name)
            return static_cast<Shading>(i);
    }
    return std::nullopt;
}

void Material::SetColor(std::string_view name, Color colour) {
    // An existing property is overwritten in place, so setting a name twice does not add a second
    // entry that GetColor() would never reach.
    for (MaterialColour& property : colours) {
        if (property.name == name) {
            property.colour = colour;
            return;
        }
    }
    colours.push_back({std::string(name), colour});
}

Color Material::GetColor(std::string_view name) const {
    for (const MaterialColour& property : colours) {
        if (property.name == name)
            return property.colour;
    }
    return Color{};
}

bool Material::HasColor(std::string_view name) const {
    for (const MaterialColour& property : colours) {
        if (property.name == name)
            return true;
    }
    return false;
}

Color Material::tint() const {
    // Alpha is multiplied too: 0.5 in both properties gives 0.25.
    return multiply(GetColor("_Color"), GetColor("_TintColor"));
}

Shading Material::shadingKind() const {
    return parseShading(shading).value_or(Shading::Lit);
}

void Material::reflect(Reflector<Material>& r) {
    r.field("colours", &Material::colours);
    r.field("transparent", &Material::transparent);
    r.field("shading", &Material::shading);
}

}  // namespace eyrie
