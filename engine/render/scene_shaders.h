// The scene renderer's GLSL 3.30 shaders. They are kept small on purpose: the game must run well on
// software GL, where every instruction per vertex or pixel costs CPU time. Flat-shaded meshes are
// lit per vertex (a face's corners share its normal, so that is exact); only water lights per pixel.
#pragma once

#include <string>

namespace eyrie::scene_shaders {

// The sky's outline (at most five corners, drawn as a fan); the view ray per pixel
// picks the gradient colour, so the horizon sits where the world's horizon is whatever the camera's
// pitch and roll.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform vec2 u_outline[5];
uniform vec3 u_forward;
uniform vec3 u_right;  // scaled by tan(horizontal half angle)
uniform vec3 u_up;     // scaled by tan(vertical half angle)
out vec3 v_ray;
void main() {
    vec2 p = u_outline[gl_VertexID];
    v_ray = u_forward + p.x * u_right + p.y * u_up;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
uniform vec3 u_top;
uniform vec3 u_horizon;
in vec3 v_ray;
out vec4 o_colour;
void main() {
    float height = clamp(v_ray.y * inversesqrt(dot(v_ray, v_ray)), 0.0, 1.0);
    // height to the power 0.625, from square roots alone: software GL takes one instruction for a
    // square root and dozens for pow.
    float root = sqrt(height);
    o_colour = vec4(mix(u_horizon, u_top, root * sqrt(sqrt(root))), 1.0);
}
)";

// Lit and unlit meshes: unlit ones get a white ambient and no sun, so one program serves both.
// Everything is worked out at the triangle's provoking vertex, which carries the face's normal and
// colour, and passed `flat`: the light is exact per face, and so is the fog, taken at that corner.
// A face's corners lie a few metres apart where fog starts hundreds of metres out, so the fog steps
// between neighbouring faces are far below one colour level, and each pixel only stores a colour:
// no interpolated varying, nothing worked out per pixel.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_colour;
uniform mat4 u_viewProjection;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform vec3 u_cameraPosition;
uniform vec4 u_tint;
uniform vec3 u_toSun;
uniform vec3 u_sunColour;  // colour times intensity
uniform vec3 u_ambient;
uniform vec3 u_fog;  // start, 1 / (end - start), amount (0: no fog)
uniform vec3 u_fogColour;
flat out vec4 v_colour;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    vec3 toCamera = u_cameraPosition - world.xyz;
    vec3 n = normalize(u_normalMatrix * a_normal);
    // Both sides are drawn: the side facing the camera is lit as if the normal pointed that way.
    // All points of a flat face give the same answer, so the provoking vertex decides exactly.
    if (dot(n, toCamera) < 0.0)
        n = -n;
    vec3 light = u_ambient + u_sunColour * max(dot(n, u_toSun), 0.0);
    float fog = clamp((length(toCamera) - u_fog.x) * u_fog.y, 0.0, 1.0) * u_fog.z;
    v_colour = vec4(mix(a_colour.rgb * u_tint.rgb * light, u_fogColour, fog), a_colour.a * u_tint.a);
    gl_Position = u_viewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
flat in vec4 v_colour;
out vec4 o_colour;
void main() {
    o_colour = v_colour;
}
)";

// The sea's waves, shared by the near and the far sea's programs so that both move every vertex the
// same way and meet without a seam. Needs `u_time` declared before it.
inline constexpr const char* kWaterWaves =
    R"(const vec4 kWaves[3] = vec4[3](  // direction x, direction z, wave number, amplitude
    vec4(0.8, 0.6, 0.35, 0.22), vec4(-0.5, 0.87, 0.62, 0.12), vec4(0.2, -0.98, 1.1, 0.06));
const vec3 kSpeeds = vec3(1.1, 1.7, 2.3);
// Lifts a world position by the waves at u_time; returns the surface's normal there.
vec3 lift(inout vec4 world) {
    vec2 slope = vec2(0.0);
    for (int i = 0; i < 3; ++i) {
        vec4 w = kWaves[i];
        float phase = dot(w.xy, world.xz) * w.z + u_time * kSpeeds[i];
        world.y += w.w * sin(phase);
        slope += w.xy * (w.w * w.z * cos(phase));
    }
    return normalize(vec3(-slope.x, 1.0, -slope.y));
}
)";

// Water: a few summed sine waves over world x and z lift the vertices; their slope gives the normal.
// The sea's vertices lie hundreds of metres apart, so its normal changes smoothly across a triangle:
// the sunlit colour (linear in the normal) is worked out per vertex and interpolated, which looks the
// same as per pixel. The rim and the glint follow the view per pixel, as they must at grazing angles.
inline const std::string kWaterVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_colour;
uniform mat4 u_viewProjection;
uniform mat4 u_model;
uniform vec3 u_cameraPosition;
uniform vec4 u_tint;
uniform float u_time;
uniform vec3 u_toSun;
uniform vec3 u_sunColour;
uniform vec3 u_ambient;
uniform float u_farSea;      // with the clip plane on: only what lies nearer in view than this
uniform vec3 u_viewForward;  // unit
out vec4 v_lit;  // colour in the sun, alpha
out vec3 v_toCamera;
out vec3 v_normal;
)" + std::string(kWaterWaves) + R"(void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    vec3 n = lift(world);
    v_normal = n;
    v_toCamera = u_cameraPosition - world.xyz;
    // Seen from below the surface, the underside is lit. (Not by the normal's side toward the
    // camera: far vertices are seen at so grazing an angle that a tilted normal would turn away.)
    if (v_toCamera.y < 0.0)
        n = -n;
    vec4 colour = a_colour * u_tint;
    v_lit = vec4(colour.rgb * (u_ambient + u_sunColour * max(dot(n, u_toSun), 0.0)), colour.a);
    gl_ClipDistance[0] = u_farSea + dot(v_toCamera, u_viewForward);
    gl_Position = u_viewProjection * world;
}
)";

inline constexpr const char* kWaterFragment = R"(#version 330 core
uniform vec3 u_toSun;
uniform vec3 u_sunColour;
uniform vec3 u_rimColour;
uniform vec3 u_fogColour;
uniform vec3 u_fog;
in vec4 v_lit;
in vec3 v_toCamera;
in vec3 v_normal;
out vec4 o_colour;
void main() {
    // One inverse square root gives both the view direction and the distance.
    float squared = max(dot(v_toCamera, v_toCamera), 1e-8);
    float inverse = inversesqrt(squared);
    vec3 view = v_toCamera * inverse;
    vec3 n = normalize(v_normal);
    float facing = dot(n, view);
    if (facing < 0.0) {
        n = -n;
        facing = -facing;
    }
    // Grazing angles reflect the sky: a lighter rim toward the horizon.
    float grazing = 1.0 - facing;
    grazing *= grazing;
    float rim = grazing * grazing;
    vec3 colour = mix(v_lit.rgb, u_rimColour, rim * 0.65);
    float glint = pow(max(dot(n, normalize(u_toSun + view)), 0.0), 96.0);
    colour += u_sunColour * (glint * 1.5);
    float f = clamp((squared * inverse - u_fog.x) * u_fog.y, 0.0, 1.0) * u_fog.z;
    o_colour = vec4(mix(colour, u_fogColour, f), min(v_lit.a + rim * 0.3 + glint, 1.0));
}
)";

// The far sea: the same waves, light, rim, glint and fog as above, all worked out at the vertices
// and interpolated, so each pixel only stores a colour. Beyond a few hundred metres the rim and the
// glint change slowly across the screen, and the per-pixel work was most of the sea's cost on
// software GL. Drawn with the clip plane on, it covers only what lies beyond `u_farSea` in view.
inline const std::string kFarWaterVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_colour;
uniform mat4 u_viewProjection;
uniform mat4 u_model;
uniform vec3 u_cameraPosition;
uniform vec4 u_tint;
uniform float u_time;
uniform vec3 u_toSun;
uniform vec3 u_sunColour;
uniform vec3 u_ambient;
uniform vec3 u_rimColour;
uniform vec3 u_fogColour;
uniform vec3 u_fog;
uniform float u_farSea;
uniform vec3 u_viewForward;
out vec4 v_colour;
)" + std::string(kWaterWaves) + R"(void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    vec3 n = lift(world);
    vec3 toCamera = u_cameraPosition - world.xyz;
    vec3 lightNormal = toCamera.y < 0.0 ? -n : n;
    vec4 colour = a_colour * u_tint;
    vec3 lit = colour.rgb * (u_ambient + u_sunColour * max(dot(lightNormal, u_toSun), 0.0));
    float squared = max(dot(toCamera, toCamera), 1e-8);
    float inverse = inversesqrt(squared);
    vec3 view = toCamera * inverse;
    float facing = dot(n, view);
    if (facing < 0.0) {
        n = -n;
        facing = -facing;
    }
    float grazing = 1.0 - facing;
    grazing *= grazing;
    float rim = grazing * grazing;
    vec3 shaded = mix(lit, u_rimColour, rim * 0.65);
    float glint = pow(max(dot(n, normalize(u_toSun + view)), 0.0), 96.0);
    shaded += u_sunColour * (glint * 1.5);
    float f = clamp((squared * inverse - u_fog.x) * u_fog.y, 0.0, 1.0) * u_fog.z;
    v_colour = vec4(mix(shaded, u_fogColour, f), min(colour.a + rim * 0.3 + glint, 1.0));
    gl_ClipDistance[0] = -dot(toCamera, u_viewForward) - u_farSea;
    gl_Position = u_viewProjection * world;
}
)";

inline constexpr const char* kFarWaterFragment = R"(#version 330 core
in vec4 v_colour;
out vec4 o_colour;
void main() {
    o_colour = v_colour;
}
)";

// Particles and trails: camera-facing geometry built on the CPU each frame. uv runs from the centre
// (0) to the rim (1), so particles are soft round dots and ribbons soft at their edges.
inline constexpr const char* kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_colour;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_viewProjection;
uniform vec3 u_cameraPosition;
uniform vec3 u_fogColour;
uniform vec3 u_fog;
out vec4 v_colour;
out vec2 v_uv;
void main() {
    float f = clamp((length(u_cameraPosition - a_position) - u_fog.x) * u_fog.y, 0.0, 1.0) * u_fog.z;
    v_colour = vec4(mix(a_colour.rgb, u_fogColour, f), a_colour.a);
    v_uv = a_uv;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kEffectFragment = R"(#version 330 core
in vec4 v_colour;
in vec2 v_uv;
out vec4 o_colour;
void main() {
    float edge = 1.0 - smoothstep(0.45, 1.0, length(v_uv));
    o_colour = vec4(v_colour.rgb, v_colour.a * edge);
}
)";

// The veil: one colour over the whole picture, blended at its alpha (the view from under water). One
// triangle larger than the screen, its corners from the vertex number alone.
inline constexpr const char* kVeilVertex = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID >> 1) * 4 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kVeilFragment = R"(#version 330 core
uniform vec4 u_tint;
out vec4 o_colour;
void main() {
    o_colour = u_tint;
}
)";

}  // namespace eyrie::scene_shaders
