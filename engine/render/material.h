// A renderer's material: how a mesh's vertex colours are shaded and tinted. Colours are named
// properties, as game code addresses them ("_Color", "_TintColor"); the drawn colour of a vertex is
// its own colour times the "_Color" and "_TintColor" properties (white when absent). Other names
// are kept and can be read back but do not change the picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core.h"

namespace eyrie {

struct MaterialColour {
    std::string name;
    Color colour;

    static void reflect(Reflector<MaterialColour>& r);
};

// "lit": the sun and the ambient light shade it. "unlit": its colours as they are (glows, markers).
// "water": lit, with a moving surface and a glint toward the sun.
enum class Shading { Lit, Unlit, Water };
std::string_view shadingName(Shading shading);
std::optional<Shading> parseShading(std::string_view name);

struct Material {
    std::vector<MaterialColour> colours;
    // Drawn after every opaque mesh, farthest first, blended by alpha and without writing depth.
    bool transparent = false;
    std::string shading = "lit";  // a Shading name; checked when content loads

    void SetColor(std::string_view name, Color colour);  // adds the property when absent
    Color GetColor(std::string_view name) const;         // white when absent
    bool HasColor(std::string_view name) const;
    // "_Color" times "_TintColor": what the shaders multiply every vertex colour by.
    Color tint() const;
    Shading shadingKind() const;  // Lit for an unknown name

    static void reflect(Reflector<Material>& r);
};

}  // namespace eyrie
