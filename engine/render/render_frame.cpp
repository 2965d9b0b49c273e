#include "engine/render/render_frame.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/animation/particle_burst.h"
#include "engine/animation/trail_renderer.h"
#include "engine/ui/camera.h"

namespace eyrie {

namespace {

const char kBoundsCacheKey = 0;

// A mesh's bounding sphere in its own space.
struct MeshSphere {
    std::weak_ptr<const Mesh> mesh;  // expired: the address may belong to another mesh now
    Vec3 centre;
    float radius = 0;
};

// Bounding spheres by mesh, so a frame does not walk every vertex of every mesh again; meshes are
// never edited once built, so a sphere stays right while its mesh lives.
struct BoundsCache {
    std::unordered_map<const Mesh*, MeshSphere> spheres;
    std::size_t pruneAt = 64;

    const MeshSphere& sphereOf(const std::shared_ptr<const Mesh>& mesh) {
        auto it = spheres.find(mesh.get());
        if (it == spheres.end() || it->second.mesh.expired()) {
            if (spheres.size() >= pruneAt)
                prune();
            const Vec3 low = mesh->boundsMin(), high = mesh->boundsMax();
            it = spheres
                     .insert_or_assign(mesh.get(),
                                       MeshSphere{mesh, (low + high) * 0.5f, glm::length(high - low) * 0.5f})
                     .first;
        }
        return it->second;
    }

    void prune() {
        std::erase_if(spheres, [](const auto& entry) { return entry.second.mesh.expired(); });
        pruneAt = std::max<std::size_t>(64, spheres.size() * 2);
    }
};

// The camera's view volume as planes in view space, for a sphere test, and the size of a pixel.
struct Frustum {
    float nearPlane = 0, farPlane = 0;
    Vec2 sideX, sideY;  // unit normals (cos, -sin) of the side planes' half angles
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

struct Gatherer {
    Engine& engine;
    RenderFrame& frame;
    BoundsCache& bounds;
    Mat4 view;
    Frustum frustum;
    const Atmosphere* atmosphere = nullptr;
    const SunLight* sun = nullptr;

    void visit(Entity& entity) {
        for (const auto& owned : entity.components()) {
            Component* c = owned.get();
            if (!c->isActiveAndEnabled() || c->destroyRequested())
                continue;
            if (auto* renderer = dynamic_cast<MeshRenderer*>(c))
                addMesh(*renderer);
            else if (auto* burst = dynamic_cast<ParticleBurst*>(c))
                addParticles(*burst);
            else if (auto* trail = dynamic_cast<TrailRenderer*>(c))
                addTrail(*trail);
            else if (auto* a = dynamic_cast<Atmosphere*>(c); a && !atmosphere)
                atmosphere = a;
            else if (auto* s = dynamic_cast<SunLight*>(c); s && !sun)
                sun = s;
        }
    }

    void addMesh(const MeshRenderer& renderer) {
        std::shared_ptr<const Mesh> mesh = renderer.drawnMesh();
        if (!mesh || mesh->indices.empty())
            return;
        const Material& material = renderer.material;
        const Color tint = material.tint();
        const Shading shading = material.shadingKind();
        // Blended at alpha 0 it leaves every pixel as it was (water keeps its glints and rim).
        if (material.transparent && shading != Shading::Water && !(tint.a > 0))
            return;
        const Transform& t = renderer.transform();
        const Mat4 model = modelMatrix(t);
        const MeshSphere& sphere = bounds.sphereOf(mesh);
        const Vec3 centre = Vec3(model * Vec4(sphere.centre, 1.f));
        const float radius = sphere.radius * largestScale(t.lossyScale());
        if (!frustum.mayShow(Vec3(view * Vec4(centre, 1.f)), radius))
            return;
        MeshDraw draw;
        draw.mesh = std::move(mesh);
        draw.model = model;
        draw.tint = tint;
        draw.shading = shading;
        draw.transparent = material.transparent;
        draw.fog = renderer.fog;
        draw.distance = glm::distance(centre, frame.view.position);
        draw.centre = centre;
        draw.radius = radius;
        draw.entity = &renderer.entity();
        (draw.transparent ? frame.transparent : frame.opaque).push_back(std::move(draw));
    }

    void addParticles(const ParticleBurst& burst) {
        for (const Particle& p : burst.particles())
            frame.particles.push_back({burst.worldPosition(p), p.size, p.colour});
    }

    void addTrail(const TrailRenderer& trail) {
        const auto& points = trail.points();
        if (points.size() < 2)
            return;
        TrailStrip strip;
        strip.points.reserve(points.size());
        strip.widths.reserve(points.size());
        strip.colours.reserve(points.size());
        for (const TrailPoint& p : points) {
            strip.points.push_back(p.position);
            strip.widths.push_back(trail.widthAt(p));
            strip.colours.push_back(trail.colourAt(p));
        }
        frame.trails.push_back(std::move(strip));
    }

    void finish() {
        if (atmosphere) {
            frame.sky = {true,
                         atmosphere->skyTop,
                         atmosphere->skyHorizon,
                         atmosphere->fog,
                         atmosphere->fogColour,
                         atmosphere->fogStart,
                         std::max(atmosphere->fogEnd, atmosphere->fogStart + 1e-3f)};
        }
        if (sun) {
            const Vec3 forward = sun->transform().forward();
            frame.sun.direction = glm::length(forward) > 0 ? glm::normalize(forward) : frame.sun.direction;
            frame.sun.colour = sun->colour;
            frame.sun.intensity = sun->intensity;
            frame.sun.ambient = sun->ambient;
        }
        // Near first lets the depth test reject hidden pixels early; blending needs the far ones first.
        std::stable_sort(frame.opaque.begin(), frame.opaque.end(),
                         [](const MeshDraw& a, const MeshDraw& b) { return a.distance < b.distance; });
        std::stable_sort(frame.transparent.begin(), frame.transparent.end(),
                         [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
    }
};

}  // namespace

Camera* drawingCamera(Engine& engine) {
    // all() is sorted by depth, ties in activation order: the last one wins both ways.
    std::vector<Camera*> cameras = Camera::all(engine);
    return cameras.empty() ? nullptr : cameras.back();
}

RenderFrame gatherFrame(Engine& engine) {
    RenderFrame frame;
    frame.time = engine.clock().time();
    const Camera* camera = drawingCamera(engine);
    if (!camera)
        return frame;
    frame.camera = camera;
    frame.view = camera->view();
    frame.clearColour = camera->clearColour;
    Gatherer gatherer{engine, frame, engine.runSlot<BoundsCache>(&kBoundsCacheKey, {}),
                      viewMatrix(frame.view), Frustum(frame.view, engine.screenSize())};
    engine.forEachEntity([&](Entity& e) { gatherer.visit(e); });
    gatherer.finish();
    return frame;
}

namespace {

// Frames are compared value by value, exactly: a value that is not a number never matches, so a frame
// holding one is simply drawn again.
bool sameColour(const Color& a, const Color& b) {
    return a == b;
}

bool sameDraws(const std::vector<MeshDraw>& a, const std::vector<MeshDraw>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameLook);
}

bool sameParticles(const std::vector<ParticleQuad>& a, const std::vector<ParticleQuad>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const ParticleQuad& x, const ParticleQuad& y) {
            return x.position == y.position && x.size == y.size && sameColour(x.colour, y.colour);
        });
}

bool sameTrails(const std::vector<TrailStrip>& a, const std::vector<TrailStrip>& b) {
    auto sameList = [](const auto& x, const auto& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end());
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](const TrailStrip& x, const TrailStrip& y) {
        return sameList(x.points, y.points) && sameList(x.widths, y.widths) && sameList(x.colours, y.colours);
    });
}

bool sameView(const CameraView& a, const CameraView& b) {
    return a.position == b.position && a.rotation == b.rotation &&
           a.fieldOfViewDegrees == b.fieldOfViewDegrees && a.nearPlane == b.nearPlane &&
           a.farPlane == b.farPlane;
}

bool sameSky(const SkyAndFog& a, const SkyAndFog& b) {
    return a.sky == b.sky && sameColour(a.top, b.top) && sameColour(a.horizon, b.horizon) && a.fog == b.fog &&
           sameColour(a.fogColour, b.fogColour) && a.fogStart == b.fogStart && a.fogEnd == b.fogEnd;
}

bool sameSun(const SunValues& a, const SunValues& b) {
    return a.direction == b.direction && sameColour(a.colour, b.colour) && a.intensity == b.intensity &&
           sameColour(a.ambient, b.ambient);
}

}  // namespace

void pointTo(const std::vector<MeshDraw>& draws, std::vector<const MeshDraw*>& out) {
    out.clear();
    for (const MeshDraw& draw : draws)
        out.push_back(&draw);
}

bool sameLook(const MeshDraw& x, const MeshDraw& y) {
    return x.mesh == y.mesh && x.model == y.model && sameColour(x.tint, y.tint) && x.shading == y.shading &&
           x.transparent == y.transparent && x.fog == y.fog;
}

bool sameSurroundings(const RenderFrame& a, const RenderFrame& b) {
    if ((a.camera == nullptr) != (b.camera == nullptr))
        return false;
    return sameView(a.view, b.view) && sameColour(a.clearColour, b.clearColour) && sameSky(a.sky, b.sky) &&
           sameSun(a.sun, b.sun);
}

bool samePicture(const RenderFrame& a, const RenderFrame& b) {
    return sameSurroundings(a, b) && a.time == b.time && sameDraws(a.opaque, b.opaque) &&
           sameDraws(a.transparent, b.transparent) && sameParticles(a.particles, b.particles) &&
           sameTrails(a.trails, b.trails);
}

StillWorld::Step StillWorld::next(const RenderFrame& frame, int width, int height) {
    const bool still = last_ && width == width_ && height == height_ && samePicture(frame, *last_);
    Step step = Step::Draw;
    if (still)
        step = kept_ ? Step::Reuse : Step::DrawAndKeep;
    kept_ = still;
    // The copy holds its meshes, so no other mesh can take their addresses while compared with; copied
    // into the last one's vectors, whose memory is reused.
    if (last_)
        *last_ = frame;
    else
        last_ = frame;
    width_ = width, height_ = height;
    return step;
}

void StillWorld::forget() {
    last_.reset();
    kept_ = false;
}

}  // namespace eyrie
