#include "engine/render/render_world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/animation/active_effects.h"
#include "engine/animation/particle_burst.h"
#include "engine/animation/trail_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/level_of_detail.h"
#include "engine/render/render_frame.h"

namespace eyrie {

namespace {

const char kRenderWorldKey = 0;

// Below the surface the water is all there is to see: the sky becomes the water's colour (so no sky
// hangs above the surface seen from below), the fog closes in, in that colour, and the water's tint
// lies over the picture.
void seeFromUnderWater(const Atmosphere& atmosphere, SkyAndFog& sky) {
    sky.top = atmosphere.waterColour;
    sky.horizon = atmosphere.waterColour;
    sky.fog = true;
    sky.fogColour = atmosphere.waterColour;
    sky.fogStart = atmosphere.waterFogStart;
    sky.fogEnd = std::max(atmosphere.waterFogEnd, atmosphere.waterFogStart + 1e-3f);
    sky.veil = atmosphere.waterTint;
}

// The camera's view volume as planes in view space, for a sphere test, and the size of a pixel.
struct Frustum {
    float nearPlane = 0, farPlane = 0;
    Vec2 sideX, sideY;     // unit normals (cos, -sin) of the side planes' half angles
    float pixelSlope = 0;  // a pixel's height over its distance from the eye (0: no screen, none culled)

    Frustum(const CameraView& view, const Vec2& screen) : nearPlane(view.nearPlane), farPlane(view.farPlane) {
        const float aspect = screen.y > 0 ? screen.x / screen.y : 1.f;
        const float tanY = std::tan(glm::radians(view.fieldOfViewDegrees) * 0.5f);
        const float tanX = tanY * aspect;
        sideY = glm::normalize(Vec2(1, -tanY));
        sideX = glm::normalize(Vec2(1, -tanX));
        pixelSlope = screen.y > 0 ? 2 * tanY / screen.y : 0.f;
    }

    // False only when the sphere (view-space centre) lies wholly outside one plane, or when even its
    // nearest point is so far that the whole sphere spans less than a pixel on screen.
    bool mayShow(const Vec3& c, float r) const {
        if (c.z + r < nearPlane || c.z - r > farPlane)
            return false;
        if (2 * r < (c.z - r) * pixelSlope)
            return false;
        // Distance outside each side plane: the plane through the eye with normal (cos, -sin) in (x|y, z).
        if (std::abs(c.x) * sideX.x + c.z * sideX.y > r)
            return false;
        return std::abs(c.y) * sideY.x + c.z * sideY.y <= r;
    }
};

Mat4 modelMatrix(const Transform& t) {
    Mat4 m = glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(m, t.lossyScale());
}

float largestScale(const Vec3& s) {
    return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

template <class T>
bool sameFloats(const T& a, const T& b) {
    constexpr std::size_t n = sizeof(T) / sizeof(float);
    static_assert(sizeof(T) == n * sizeof(float));
    const auto* x = reinterpret_cast<const float*>(&a);
    const auto* y = reinterpret_cast<const float*>(&b);
    for (std::size_t i = 0; i < n; ++i) {
        if (std::bit_cast<std::uint32_t>(x[i]) != std::bit_cast<std::uint32_t>(y[i]))
            return false;
    }
    return true;
}

// Still taking part: a component is hidden from lookups the moment it is destroyed, while its
// onDeactivate (and so its leaving) waits for the end of the frame.
bool present(const Component& c) {
    return !c.destroyRequested();
}

}  // namespace

RenderWorld& RenderWorld::of(Engine& engine) {
    return engine.runSlot<RenderWorld>(&kRenderWorldKey, {});
}

// ---------------------------------------------------------------- joining and leaving

void RenderWorld::add(MeshRenderer& renderer) {
    if (renderer.renderSlot_ >= 0)
        return;
    renderer.renderSlot_ = static_cast<std::int64_t>(slots_.size());
    Slot& slot = slots_.emplace_back();
    slot.renderer = &renderer;
    slot.sequence = ++nextSequence_;
    ++rendererCount_;
}

void RenderWorld::remove(MeshRenderer& renderer) {
    if (renderer.renderSlot_ < 0)
        return;
    // Left as a hole, so the slots keep their order and a renderer may leave while others are read.
    slots_[static_cast<std::size_t>(renderer.renderSlot_)] = Slot{};
    renderer.renderSlot_ = -1;
    holes_ = true;
    --rendererCount_;
}

void RenderWorld::add(SunLight& sun) {
    if (std::find(suns_.begin(), suns_.end(), &sun) == suns_.end())
        suns_.push_back(&sun);
}

void RenderWorld::remove(SunLight& sun) {
    std::erase(suns_, &sun);
}

void RenderWorld::add(Atmosphere& atmosphere) {
    if (std::find(atmospheres_.begin(), atmospheres_.end(), &atmosphere) == atmospheres_.end())
        atmospheres_.push_back(&atmosphere);
}

void RenderWorld::remove(Atmosphere& atmosphere) {
    std::erase(atmospheres_, &atmosphere);
}

void RenderWorld::closeHoles() {
    if (!holes_)
        return;
    std::erase_if(slots_, [](const Slot& s) { return s.renderer == nullptr; });
    for (std::size_t i = 0; i < slots_.size(); ++i)
        slots_[i].renderer->renderSlot_ = static_cast<std::int64_t>(i);
    holes_ = false;
}

// ---------------------------------------------------------------- stamps

RenderWorld::Stamp RenderWorld::stampOf(const Transform& transform) {
    Stamp stamp;
    stamp.depth = 0;
    const Transform* t = &transform;
    for (; t && stamp.depth < kChainDepth; t = t->parent())
        stamp.versions[stamp.depth++] = t->version();
    if (t)
        stamp.depth = kChainDepth + 1;
    return stamp;
}

bool RenderWorld::Stamp::operator==(const Stamp& other) const {
    if (depth > kChainDepth || depth != other.depth)
        return false;
    for (std::uint32_t level = 0; level < depth; ++level) {
        if (versions[level] != other.versions[level])
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- gathering

const std::shared_ptr<const Mesh>& RenderWorld::meshOf(Slot& slot, const MeshLibrary& library) const {
    const MeshRenderer& renderer = *slot.renderer;
    if (const auto& runtime = renderer.runtimeMesh()) {
        if (slot.mesh != runtime)
            slot.mesh = runtime;
        slot.libraryVersion = ~std::uint64_t(0);  // looked up again once the run-time mesh is unset
        return slot.mesh;
    }
    if (slot.libraryVersion != library.version() || slot.meshName != renderer.mesh.name) {
        slot.mesh = renderer.mesh.empty() ? nullptr : library.find(renderer.mesh.name);
        slot.meshName = renderer.mesh.name;
        slot.libraryVersion = library.version();
    }
    return slot.mesh;
}

// The model matrix and the world bounding sphere, worked out again only when the transform chain or
// the mesh changed. True when a slot placed before has a model other than its last, bit for bit (a
// held stamp keeps the model as it was, so nothing is copied or compared then).
bool RenderWorld::place(Slot& slot) {
    const Mesh& mesh = *slot.mesh;
    const bool newMesh = slot.sphereMesh != &mesh;
    if (newMesh) {
        const Vec3 low = mesh.boundsMin(), high = mesh.boundsMax();
        slot.localCentre = (low + high) * 0.5f;
        slot.localRadius = glm::length(high - low) * 0.5f;
        slot.sphereMesh = &mesh;
    }
    const Transform& t = slot.renderer->transform();
    const Stamp now = stampOf(t);
    if (!newMesh && now == slot.stamp)
        return false;
    slot.stamp = now;
    const Mat4 model = modelMatrix(t);
    const bool moved = slot.version != 0 && !sameFloats(model, slot.model);
    slot.model = model;
    slot.largestScale = largestScale(t.lossyScale());
    slot.centre = Vec3(slot.model * Vec4(slot.localCentre, 1.f));
    slot.radius = slot.localRadius * slot.largestScale;
    return moved;
}

void RenderWorld::note(Slot& slot, const Mesh* shown, Color tint, Shading shading, bool transparent,
                       bool fog) {
    // The model is compared as the draw carries it, bit for bit: an unchanged stamp keeps it as it was.
    static_assert(sizeof(Mat4) == 16 * sizeof(float));
    const bool same = slot.version != 0 && shown == slot.shownMesh && sameFloats(tint, slot.tint) &&
                      shading == slot.shading && transparent == slot.transparent && fog == slot.fog;
    if (same)
        return;
    slot.shownMesh = shown;
    slot.tint = tint;
    slot.shading = shading;
    slot.transparent = transparent;
    slot.fog = fog;
    ++slot.version;
}

namespace {
constexpr std::size_t kTrailRoom = 64;
}  // namespace

void RenderWorld::gather(Engine& engine, const Camera& camera, RenderFrame& frame) {
    closeHoles();
    frame.camera = &camera;
    frame.view = camera.view();
    frame.clearColour = camera.clearColour;
    frame.sky = {};
    frame.sun = {};
    frame.opaque.clear();
    frame.transparent.clear();
    frame.particles.clear();

    // The sky first: its fog decides which far draws are left out as they are met.
    for (const Atmosphere* atmosphere : atmospheres_) {
        if (!present(*atmosphere))
            continue;
        frame.sky = {true,
                     atmosphere->skyTop,
                     atmosphere->skyHorizon,
                     atmosphere->fog,
                     atmosphere->fogColour,
                     atmosphere->fogStart,
                     std::max(atmosphere->fogEnd, atmosphere->fogStart + 1e-3f),
                     Color{0, 0, 0, 0}};
        if (atmosphere->underWater)
            seeFromUnderWater(*atmosphere, frame.sky);
        break;
    }
    for (const SunLight* sun : suns_) {
        if (!present(*sun))
            continue;
        const Vec3 forward = sun->transform().forward();
        frame.sun.direction = glm::length(forward) > 0 ? glm::normalize(forward) : frame.sun.direction;
        frame.sun.colour = sun->colour;
        frame.sun.intensity = sun->intensity;
        frame.sun.ambient = sun->ambient;
        break;
    }
    const Mat4 view = viewMatrix(frame.view);
    const Frustum frustum(frame.view, engine.screenSize());
    const MeshLibrary& library = MeshLibrary::of(engine);
    for (Slot& slot : slots_) {
        const MeshRenderer& renderer = *slot.renderer;
        if (!present(renderer))
            continue;
        const std::shared_ptr<const Mesh>& mesh = meshOf(slot, library);
        if (!mesh || mesh->indices.empty())
            continue;
        const Material& material = renderer.material;
        const Color tint = material.tint();
        const Shading shading = material.shadingKind();
        // Blended at alpha 0 it leaves every pixel as it was (water keeps its glints and rim).
        if (material.transparent && shading != Shading::Water && !(tint.a > 0))
            continue;
        const bool moved = place(slot);
        const float distance = glm::distance(slot.centre, frame.view.position);
        if (!frustum.mayShow(Vec3(view * Vec4(slot.centre, 1.f)), slot.radius) ||
            fogHides(frame, renderer.fog, distance - slot.radius)) {
            if (moved)
                ++slot.version;
            note(slot, slot.shownMesh, tint, shading, material.transparent, renderer.fog);
            continue;
        }
        MeshDraw& draw = (material.transparent ? frame.transparent : frame.opaque).emplace_back();
        draw.mesh = mesh;
        chooseDetail(draw, renderer, frame.detail);  // a far surface in tiles shows its level mesh
        if (moved)
            ++slot.version;
        note(slot, draw.mesh.get(), tint, shading, material.transparent, renderer.fog);
        draw.model = slot.model;
        draw.tint = tint;
        draw.shading = shading;
        draw.transparent = material.transparent;
        draw.fog = renderer.fog;
        draw.distance = distance;
        draw.centre = slot.centre;
        draw.radius = slot.radius;
        draw.entity = &renderer.entity();
        draw.sequence = slot.sequence;
        draw.version = slot.version;
    }
    // Near first lets the depth test reject hidden pixels early; blending needs the far ones first.
    // Ties keep the order the renderers joined in (a plain sort: a stable one would allocate).
    std::sort(frame.opaque.begin(), frame.opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.sequence < b.sequence);
    });
    std::sort(frame.transparent.begin(), frame.transparent.end(), [](const MeshDraw& a, const MeshDraw& b) {
        return a.distance > b.distance || (a.distance == b.distance && a.sequence < b.sequence);
    });

    const ActiveEffects& effects = ActiveEffects::of(engine);
    for (const ParticleBurst* burst : effects.bursts) {
        if (!present(*burst))
            continue;
        for (const Particle& p : burst->particles())
            frame.particles.push_back({burst->worldPosition(p), p.size, p.colour});
    }
    std::size_t strips = 0;
    for (const TrailRenderer* trail : effects.trails) {
        if (present(*trail) && trail->points().size() >= 2)
            ++strips;
    }
    // Strips are never freed: one no longer needed waits among the spares with its lists' memory, so
    // a trail that comes and goes (too short one frame, long enough the next) allocates nothing. There
    // is a strip, with room for its points, for every trail in the effects, drawn or not yet: strips
    // are made in the frame a trail joins, not later in the middle of a flight when it first has points.
    frame.trails.reserve(effects.trails.size());
    spareStrips_.reserve(effects.trails.size());
    while (frame.trails.size() + spareStrips_.size() < effects.trails.size()) {
        TrailStrip& spare = spareStrips_.emplace_back();
        spare.points.reserve(kTrailRoom);
        spare.widths.reserve(kTrailRoom);
        spare.colours.reserve(kTrailRoom);
    }
    while (frame.trails.size() > strips) {
        spareStrips_.push_back(std::move(frame.trails.back()));
        frame.trails.pop_back();
    }
    while (frame.trails.size() < strips) {
        if (spareStrips_.empty()) {
            frame.trails.emplace_back();
        } else {
            frame.trails.push_back(std::move(spareStrips_.back()));
            spareStrips_.pop_back();
        }
    }
    std::size_t at = 0;
    for (const TrailRenderer* trail : effects.trails) {
        const auto& points = trail->points();
        if (!present(*trail) || points.size() < 2)
            continue;
        TrailStrip& strip = frame.trails[at++];
        strip.points.clear();
        strip.widths.clear();
        strip.colours.clear();
        // As much room as the trail's own list has (that list only grows, so the strip grows in the
        // same frames, not each time the trail is one point longer than before), and at least a
        // second's points at 60 frames a second, so that a trail growing to its length allocates
        // nothing here.
        const std::size_t room = std::max(points.capacity(), kTrailRoom);
        strip.points.reserve(room);
        strip.widths.reserve(room);
        strip.colours.reserve(room);
        for (const TrailPoint& p : points) {
            strip.points.push_back(p.position);
            strip.widths.push_back(trail->widthAt(p));
            strip.colours.push_back(trail->colourAt(p));
        }
    }
}

}  // namespace eyrie
