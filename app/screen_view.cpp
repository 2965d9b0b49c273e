/*
 * Reduces one frame to plain screen data: what of the world can be seen, where the ground lies and
 * what the interface shows. seeScreen drives it: it empties the view's lists, gathers the render
 * frame, then, if there is a camera, takes the horizon from its rotation and runs the object and
 * ground passes. The interface pass follows with or without a camera, and also collects the opaque
 * rectangles. Those are needed last, to drop drawables that the interface covers, so the object
 * and interface passes must both come before that step.
 */
#include "app/screen_view.h"

#include <algorithm>
#include <cmath>

#include "engine/math.h"
#include "engine/physics.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_world.h"
#include "engine/ui.h"

namespace eyrie::app {

namespace {

constexpr float kDegrees = 180.f / 3.14159265f;
constexpr float kBigSurface = 150;  // bounds wider than this are ground or sea: no sight line to their middle
constexpr float kSmallestSeen = 1;  // pixels of radius: anything smaller is lost
constexpr std::size_t kNameDepth = 8;  // named UI objects this far above a drawn graphic are listed
constexpr float kOpaque = 0.85f;       // a UI image at least this opaque hides the world under it

bool isSurface(const RaycastHit& hit, std::string_view tag) {
    return hit.collider && hit.collider->entity().compareTag(tag);
}

// The focal length in pixels for a vertical field of view over `height` pixels.
float focalPixels(float fieldOfView, float height) {
    // Half the height over the tangent of half the angle: 60 degrees over 1080 pixels gives 540 /
    // 0.577, about 935. Dividing by kDegrees turns degrees into radians.
    return height * 0.5f / std::tan(fieldOfView * 0.5f / kDegrees);
}

// Whether a hill stands between the eye and a drawable (its near side, so it never hides itself).
bool hiddenByTerrain(const PhysicsWorld* physics, const Vec3& eye, const Vec3& centre, float radius) {
    if (!physics)
        return false;
    const Vec3 toward = centre - eye;
    // The ray stops at the near side of the bounding sphere. An eye inside or almost touching the
    // sphere gives a reach of 0.5 or less and returns early, which also keeps a zero length out of
    // the division below.
    const float reach = length(toward) - radius;
    if (reach <= 0.5f)
        return false;
    const auto hit = physics->raycast(eye, toward / length(toward), reach);
    return hit && isSurface(*hit, "Terrain");
}

void seeObjects(Engine& engine, const RenderFrame& frame, ScreenView& view) {
    const PhysicsWorld* physics = PhysicsWorld::of(engine);
    const float focal = focalPixels(frame.view.fieldOfViewDegrees, view.screenSize.y);
    const bool fogged = frame.sky.sky && frame.sky.fog;
    auto see = [&](const MeshDraw& draw) {
        if (!draw.entity)
            return;
        const Vec3 at = worldToScreen(frame.view, view.screenSize, draw.centre);
        // Must come before the division by at.z below: a centre at or behind the near plane has no
        // usable size on screen.
        if (at.z <= frame.view.nearPlane)
            return;
        if (draw.fog && fogged && draw.distance - draw.radius >= frame.sky.fogEnd)
            return;  // lost in the fog
        // Similar triangles: a radius of 2 at depth 100 with a focal length of 935 shows as about
        // 19 pixels.
        const float size = draw.radius * focal / at.z;
        if (size < kSmallestSeen)
            return;
        // The margin of one radius keeps a drawable whose centre is off screen while its edge may
        // still show.
        if (at.x < -size || at.y < -size || at.x > view.screenSize.x + size ||
            at.y > view.screenSize.y + size)
            return;
        // The ray cast comes last, so drawables already rejected by the cheaper tests cost none.
        if (draw.radius < kBigSurface &&
            hiddenByTerrain(physics, frame.view.position, draw.centre, draw.radius))
            return;
        SeenObject& seen = view.objects.emplace_back();
        const MeshRenderer* renderer = draw.entity->get<MeshRenderer>();
        // The conditional yields a temporary string, which this reference keeps alive until the
        // lambda returns.
        const std::string& named = renderer ? renderer->mesh.name : std::string();
        seen.look = !named.empty() && !(renderer && renderer->runtimeMesh()) ? named : draw.entity->name();
        seen.screen = Vec2(at);
        seen.size = size;
        seen.depth = at.z;
        // The model matrix's third column is the object's own z axis in the world; the inverse
        // camera rotation turns it into view space. An axis scaled to nothing can't be normalised,
        // so facing keeps its default.
        const Vec3 axis = Vec3(draw.model[2]);
        if (length(axis) > 1e-6f)
            seen.facing = normalize(inverse(frame.view.rotation) * axis);
    };
    for (const MeshDraw& draw : frame.opaque)
        see(draw);
    for (const MeshDraw& draw : frame.transparent)
        see(draw);
}

// Sight lines through a grid of points over the lower two thirds of the view, to the ground or water.
void seeGround(Engine& engine, const RenderFrame& frame, ScreenView& view) {
    const PhysicsWorld* physics = PhysicsWorld::of(engine);
    const float focal = focalPixels(frame.view.fieldOfViewDegrees, view.screenSize.y);
    constexpr float kRows[] = {0.06f, 0.22f, 0.38f, 0.54f, 0.66f};
    constexpr float kColumns[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    for (const float row : kRows) {
        for (const float column : kColumns) {
            // The point is added before the physics check, so the grid has its 25 entries even
            // without physics, with distance 0.
            SeenGround& seen = view.ground.emplace_back();
            seen.screen = {column * view.screenSize.x, row * view.screenSize.y};
            if (!physics)
                continue;
            // The pixel's place on a plane one unit ahead of the camera. At 1920 by 1080 and a
            // focal length of 935, column 0.9 gives x = 768 / 935, about 0.82.
            const Vec3 inView{(seen.screen.x - view.screenSize.x * 0.5f) / focal,
                              (seen.screen.y - view.screenSize.y * 0.5f) / focal, 1.f};
            const Vec3 direction = normalize(frame.view.rotation * inView);
            float nearest = 0;
            if (const auto hit = physics->raycast(frame.view.position, direction, kGroundSightRange);
                hit && isSurface(*hit, "Terrain"))
                nearest = hit->distance;
            // Water counts if no terrain was hit (nearest is still 0) or if it is closer: terrain
            // at 90 with water at 70 reports 70 and water.
            if (const auto wet = physics->raycast(frame.view.position, direction, kGroundSightRange, true);
                wet && isSurface(*wet, "Water") && (nearest == 0 || wet->distance < nearest)) {
                nearest = wet->distance;
                seen.water = true;
            }
            seen.distance = nearest;
        }
    }
}

Rect2D enclosing(const Rect2D& a, const Rect2D& b) {
    const Vec2 low = min(a.min, b.min);
    const Vec2 high = max(a.max(), b.max());
    return {low, high - low};
}

// owners runs parallel to view.elements: the same index means the same object. The caller must
// therefore have emptied view.elements, since owners is cleared here.
void seeInterface(Engine& engine, ScreenView& view, std::vector<const Entity*>& owners,
                  std::vector<Rect2D>& opaque) {
    UiSystem* ui = UiSystem::of(engine);
    if (!ui)
        return;
    owners.clear();
    opaque.clear();
    for (const UiDrawItem& item : ui->drawList()) {
        // Written as negated comparisons, so a NaN opacity is skipped too.
        if (!(item.colour.a > 0.01f) || !(item.alpha > 0.01f) || item.screenRect.size.x <= 0 ||
            item.screenRect.size.y <= 0)
            continue;
        if (item.kind != UiDrawItem::Kind::Label && item.colour.a >= kOpaque)
            opaque.push_back(item.screenRect);
        const Label* label = item.label();
        if (label) {
            if (label->text.empty())
                continue;
            view.texts.push_back(label->text);
        }
        const Entity* entity = item.entity;
        // Depth 0 is the drawing object itself, so the walk covers it and up to seven ancestors.
        // Objects are matched by pointer, so two with the same name stay separate elements.
        for (std::size_t depth = 0; entity && depth < kNameDepth; ++depth, entity = entity->parent()) {
            const auto known = std::find(owners.begin(), owners.end(), entity);
            if (known == owners.end()) {
                owners.push_back(entity);
                view.elements.push_back({entity->name(), item.screenRect,
                                         depth == 0 ? item.screenRect : Rect2D{},
                                         depth == 0 && label ? label->text : std::string()});
                continue;
            }
            SeenElement& seen = view.elements[static_cast<std::size_t>(known - owners.begin())];
            seen.rect = enclosing(seen.rect, item.screenRect);
            // An element first listed through a child has an own rectangle of no size; its first
            // graphic replaces that instead of being merged with an empty rectangle at the origin.
            if (depth == 0)
                seen.own = seen.own.size.x > 0 ? enclosing(seen.own, item.screenRect) : item.screenRect;
        }
    }
}

}  // namespace

// With duplicate names the one listed first wins. The pointer goes stale once the view is filled
// again.
const SeenElement* ScreenView::element(std::string_view name) const {
    for (const SeenElement& seen : elements) {
        if (seen.name == name)
            return &seen;
    }
    return nullptr;
}

bool ScreenView::showsText(std::string_view part) const {
    return std::any_of(texts.begin(), texts.end(),
                       [part](const std::string& text) { return text.find(part) != std::string::npos; });
}

// Holds near the middle, where the tangent is close to the angle: a focal length of 935 gives
// about 16.3 pixels per degree. Further out a degree spans more.
float ScreenView::pixelsPerDegree() const {
    return focalPixels(fieldOfView, screenSize.y) / kDegrees;
}

void seeScreen(Engine& engine, RenderFrame& gathered, ScreenView& view) {
    view.realTime = engine.clock().realTime();
    view.screenSize = engine.screenSize();
    view.objects.clear();
    view.texts.clear();
    view.elements.clear();
    view.ground.clear();
    gatherFrame(engine, gathered);
    // Without a camera the field of view and horizon keep the values of an earlier frame, so
    // readers must check this flag first.
    view.camera = gathered.camera != nullptr;
    if (view.camera) {
        view.fieldOfView = gathered.view.fieldOfViewDegrees;
        const Vec3 forward = gathered.view.rotation * Vec3{0, 0, 1};
        const Vec3 right = gathered.view.rotation * Vec3{1, 0, 0};
        // A forward vector dipping to y = -0.5 puts the horizon 30 degrees above the middle. The
        // clamp stops rounding just past 1 from making asin return NaN.
        view.horizonPitch = std::asin(std::clamp(-forward.y, -1.f, 1.f)) * kDegrees;
        view.horizonRoll = std::asin(std::clamp(-right.y, -1.f, 1.f)) * kDegrees;
        seeObjects(engine, gathered, view);
        seeGround(engine, gathered, view);
    }
    std::vector<const Entity*> owners;  // which object each element of the list is, while it is made
    std::vector<Rect2D> opaque;         // the UI's opaque images, which hide the world under them
    seeInterface(engine, view, owners, opaque);
    // A drawable under a banner or a panel is not seen: most of it (its middle half) covered.
    std::erase_if(view.objects, [&opaque](const SeenObject& seen) {
        const Vec2 half{seen.size * 0.5f, seen.size * 0.5f};
        // One rectangle must hold both opposite corners: for a size of 40, the points 20 pixels
        // left and below and 20 right and above. Two panels covering half each don't hide it.
        return std::any_of(opaque.begin(), opaque.end(), [&](const Rect2D& rect) {
            return rect.contains(seen.screen - half) && rect.contains(seen.screen + half);
        });
    });
}

}  // namespace eyrie::app
