// Basic value types of the engine: glm vectors, quaternion and matrix under short names, a colour, the
// world axes and the space a transform operation works in. Include engine/math.h rather than this file.
#pragma once

#ifndef GLM_FORCE_CTOR_INIT
#error "include engine/math.h instead of engine/math/types.h"
#endif

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eyrie {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// A colour with components in [0, 1]; white and opaque by default.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// The world axes: Y is up, +Z is forward, +X is right.
namespace axis {
inline constexpr Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
}

// Whether a transform operation uses the object's own axes or the world's.
enum class Space { Self, World };

}  // namespace eyrie
