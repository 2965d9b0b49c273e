/*
 * Collects what is needed to draw one picture and tells whether two such collections would look
 * alike. With a drawing camera the render world fills the frame; without one it is emptied to a
 * black background. The comparisons work on parts of a frame: surroundings and particles are
 * compared here, while mesh draws are left to the caller.
 */
#include "engine/render/render_frame.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/render_world.h"

namespace eyrie {

Camera* drawingCamera(Engine& engine) {
    return Camera::drawing(engine);
}

RenderFrame gatherFrame(Engine& engine) {
    RenderFrame frame;
    gatherFrame(engine, frame);
    return frame;
}

// Fills a frame the caller may reuse, so its lists can keep their memory from one picture to the
// next.
void gatherFrame(Engine& engine, RenderFrame& frame) {
    frame.time = engine.clock().time();
    frame.detail = DetailSettings::of(engine);
    if (const Camera* camera = drawingCamera(engine)) {
        RenderWorld::of(engine).gather(engine, *camera, frame);
        return;
    }
    // No camera: a reused frame still holds the last picture, so its view, sky, sun and lists are
    // reset here. Time and detail were already set above.
    frame.camera = nullptr;
    frame.view = {};
    frame.clearColour = Color{0, 0, 0, 1};
    frame.sky = {};
    frame.sun = {};
    frame.opaque.clear();
    frame.transparent.clear();
    frame.particles.clear();
    frame.trails.clear();
}

namespace {

// Frames are compared value by value, exactly: a value that is not a number never matches, so a frame
// holding one is simply drawn again.
bool sameColour(const Color& a, const Color& b) {
    return a == b;
}

bool sameView(const CameraView& a, const CameraView& b) {
    return a.position == b.position && a.rotation == b.rotation &&
           a.fieldOfViewDegrees == b.fieldOfViewDegrees && a.nearPlane == b.nearPlane &&
           a.farPlane == b.farPlane;
}

bool sameSky(const SkyAndFog& a, const SkyAndFog& b) {
    return a.sky == b.sky && sameColour(a.top, b.top) && sameColour(a.horizon, b.horizon) && a.fog == b.fog &&
           sameColour(a.fogColour, b.fogColour) && a.fogStart == b.fogStart && a.fogEnd == b.fogEnd &&
           sameColour(a.veil, b.veil);
}

bool sameSun(const SunValues& a, const SunValues& b) {
    return a.direction == b.direction && sameColour(a.colour, b.colour) && a.intensity == b.intensity &&
           sameColour(a.ambient, b.ambient);
}

}  // namespace

bool sameParticles(const std::vector<ParticleQuad>& a, const std::vector<ParticleQuad>& b) {
    // Passing both ends makes lists of different length unequal instead of reading past the
    // shorter one. Order counts: the same quads in another order do not match.
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const ParticleQuad& x, const ParticleQuad& y) {
            return x.position == y.position && x.size == y.size && sameColour(x.colour, y.colour);
        });
}

// The pointers lead into `draws` itself, so they hold only until that vector grows, is refilled or
// dies. The loop must take each draw by reference, or it would store the address of a temporary
// copy.
void pointTo(const std::vector<MeshDraw>& draws, std::vector<const MeshDraw*>& out) {
    out.clear();
    for (const MeshDraw& draw : draws)
        out.push_back(&draw);
}

bool sameSurroundings(const RenderFrame& a, const RenderFrame& b) {
    // Only the presence of a camera is compared, not which one it is: two cameras with equal views
    // and clear colours match. Time, detail, meshes, particles and trails are not looked at, so a
    // true result alone does not mean the pictures are the same.
    if ((a.camera == nullptr) != (b.camera == nullptr))
        return false;
    return sameView(a.view, b.view) && sameColour(a.clearColour, b.clearColour) && sameSky(a.sky, b.sky) &&
           sameSun(a.sun, b.sun);
}

}  // namespace eyrie
