// What one frame shows, gathered from the scene without touching OpenGL: the drawing camera, the
// sky, fog and sun, the meshes to draw (opaque ones, then transparent ones farthest first), particle
// quads and trail strips. Tests read it headless; the scene renderer turns it into GL calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core.h"
#include "engine/render/level_of_detail.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_components.h"

namespace eyrie {

class Camera;

struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;
    Mat4 model;  // the entity's local-to-world matrix
    Color tint;  // the material's tint()
    Shading shading = Shading::Lit;
    bool transparent = false;
    bool fog = true;
    float distance = 0;  // from the camera to the mesh's bounds centre, for sorting
    Vec3 centre;         // the mesh's bounding sphere in world space
    float radius = 0;
    const Entity* entity = nullptr;
    std::shared_ptr<const LevelMesh> levels;  // set: `mesh` is its tiles, each drawn at its level
    // The renderer's place in the render world (its registration, unique for the run; 0: none) and
    // the version of its look there: a draw with the same sequence and version as an earlier one
    // shows exactly what that one showed.
    std::uint64_t sequence = 0;
    std::uint64_t version = 0;
};

struct ParticleQuad {
    Vec3 position;  // world
    float size = 1;
    Color colour;
};

struct TrailStrip {
    std::vector<Vec3> points;  // world, oldest first
    std::vector<float> widths;
    std::vector<Color> colours;
};

struct SkyAndFog {
    bool sky = false;  // false: the camera's clear colour fills the background
    Color top, horizon;
    bool fog = false;
    Color fogColour;
    float fogStart = 0, fogEnd = 1;
    // Laid over the whole picture at its alpha (the view from under water); alpha 0: nothing.
    Color veil{0, 0, 0, 0};
};

struct SunValues {
    Vec3 direction{0.3f, -0.8f, 0.5f};  // unit; where the light travels
    Color colour{1, 1, 1, 1};
    float intensity = 1;
    Color ambient{0.4f, 0.4f, 0.4f, 1};
};

struct RenderFrame {
    const Camera* camera = nullptr;  // null: nothing is drawn but the clear colour
    CameraView view;
    Color clearColour{0, 0, 0, 1};
    SkyAndFog sky;
    SunValues sun;
    std::vector<MeshDraw> opaque;
    std::vector<MeshDraw> transparent;  // farthest first
    std::vector<ParticleQuad> particles;
    std::vector<TrailStrip> trails;
    double time = 0;        // scaled game time: the water moves with the game and stands still when paused
    DetailSettings detail;  // the run's level of detail rules
};

// Fills `out` with a pointer to each of `draws`, in their order (kept lists reuse their memory).
void pointTo(const std::vector<MeshDraw>& draws, std::vector<const MeshDraw*>& out);
// Whether two lists of particles are the same, value by value (a value that is not a number never
// matches, so a frame holding one is drawn again).
bool sameParticles(const std::vector<ParticleQuad>& a, const std::vector<ParticleQuad>& b);
// Whether two frames see the world from the same place under the same sky and sun, whatever they draw,
// value by value.
bool sameSurroundings(const RenderFrame& a, const RenderFrame& b);

// The enabled, active camera with the highest depth (the one activated last on a tie); null when none.
Camera* drawingCamera(Engine& engine);

// Everything the drawing camera sees this frame, from the render world. Meshes of inactive entities
// or disabled renderers, and renderers without a mesh, are left out. The second form fills a frame
// kept from frame to frame and reuses its memory.
RenderFrame gatherFrame(Engine& engine);
void gatherFrame(Engine& engine, RenderFrame& frame);

}  // namespace eyrie
