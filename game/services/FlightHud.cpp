#include "game/services/FlightHud.h"

#include <algorithm>
#include <cmath>

#include "engine/render.h"
#include "game/services/Panels.h"
#include "game/services/SceneLevelManager.h"

namespace eyrie::game {

namespace {

// The screen pixels per reference unit of the canvas the markers are drawn on (1 without one).
float canvasScale(const Entity& from) {
    for (const Entity* e = &from; e; e = e->parent())
        if (const Canvas* canvas = e->get<Canvas>())
            return canvas->scaleFactor();
    return 1;
}

Vec3 inCameraSpace(const Camera& camera, const Vec3& world) {
    const Transform& view = camera.transform();
    return glm::inverse(view.rotation()) * (world - view.position());
}

}  // namespace

std::string FlightHud::markerText(const std::string& what, float metres, bool behind) {
    const std::string distance = std::to_string(std::lround(std::max(metres, 0.f))) + " m";
    if (what.empty())
        return behind ? "behind you · " + distance : distance;
    return what + (behind ? " behind you · " : " · ") + distance;
}

void FlightHud::onActivate() {
    startRoutine(lateStep());
}

// Switched off with its object, the markers go with it; only the faded meshes need their looks back.
// Disabled alone, it hides them itself.
void FlightHud::onDeactivate() {
    setFade(false);
    if (entity().activeInHierarchy() && !entity().destroyRequested()) {
        hide(targetMarker);
        hide(flightPathMarker);
    }
}

// Routines resume after every component's frame step, so the markers follow this frame's steering
// and flight rather than the last one's.
Routine FlightHud::lateStep() {
    while (true) {
        if (enabled())  // a disabled component's routines go on; its markers stay hidden
            placeMarkers();
        co_await nextFrame();
    }
}

const FlightTargetSource* FlightHud::source() const {
    for (const auto& component : entity().components())
        if (const auto* found = dynamic_cast<const FlightTargetSource*>(component.get()))
            return found;
    return nullptr;
}

void FlightHud::placeMarkers() {
    const FlightTargetSource* modeTargets = source();
    const Camera* camera = Camera::drawing(engine());
    if (!modeTargets && !toldNoSource_) {
        // The template is complete without one; only a scene's copy gives it, so this is told at run time.
        engine().log().write("FlightHud: no CourseTarget, FishingTarget or FreeFlightTarget beside it on " +
                             entity().name() + "; the markers stay hidden");
        toldNoSource_ = true;
    }
    // Once a level has ended (the results are up) no target is left to guide to.
    if (!modeTargets || !camera || !flier || !flier->activeInHierarchy() || SceneLevelManager::FlightOver()) {
        hideMarkers();
        return;
    }
    const Vec3 eagle = flier->transform().position();
    const std::optional<FlightTarget> target = modeTargets->flightTarget(eagle);
    if (!target) {
        hideMarkers();
        return;
    }

    const Vec2 screen = engine().screenSize();
    const float scale = canvasScale(entity());
    const float metres = distance(eagle, target->position);
    const MarkerPlacement placed = MarkerPlacement::place(inCameraSpace(*camera, target->position),
                                                          camera->fieldOfView, screen, edgeMargin * scale);
    if (targetMarker) {
        show(targetMarker);
        put(*targetMarker, placed.position, scale);
    }
    if (targetMarkerText)
        targetMarkerText->text = markerText(target->what, metres, placed.behind);
    keepCaptionOnScreen(placed.position, screen, scale);

    // Where the eagle will be once it has flown the target's distance straight on.
    if (flightPathMarker) {
        const Vec3 direction = heading ? heading->transform().forward() : flier->transform().forward();
        const Vec3 ahead = inCameraSpace(*camera, eagle + direction * metres);
        const MarkerPlacement path = MarkerPlacement::place(ahead, camera->fieldOfView, screen, 0);
        if (path.onScreen && metres > 0) {
            show(flightPathMarker);
            put(*flightPathMarker, path.position, scale);
        } else {
            hide(flightPathMarker);
        }
    }

    bool covering = false;
    if (placed.onScreen) {
        for (const Ref<Entity>& object : fadeOnTarget) {
            if (!object || !object->activeInHierarchy())
                continue;
            const Vec3 seen = inCameraSpace(*camera, object->transform().position());
            if (seen.z > 0 && glm::length(MarkerPlacement::project(seen, camera->fieldOfView, screen) -
                                          placed.position) < fadeRadius * scale)
                covering = true;
        }
    }
    setFade(covering);
}

void FlightHud::hideMarkers() {
    hide(targetMarker);
    hide(flightPathMarker);
    setFade(false);
}

void FlightHud::setFade(bool covering) {
    const float alpha = covering ? fadeAlpha : 1.f;
    for (const Ref<Entity>& object : fadeOnTarget) {
        if (!object)
            continue;
        if (MeshRenderer* mesh = object->get<MeshRenderer>()) {
            Color colour = mesh->material.GetColor("_Color");
            if (colour.a != alpha) {
                colour.a = alpha;
                mesh->material.SetColor("_Color", colour);
            }
        }
    }
}

// The markers' rects are anchored at the canvas's bottom-left corner, so their anchored position is
// the screen position in reference units.
void FlightHud::put(Entity& marker, const Vec2& screenPixels, float scale) const {
    if (UiRect* rect = marker.get<UiRect>())
        rect->anchoredPosition = screenPixels / scale;
}

// A marker on a side edge would leave half its caption off screen: the caption slides inward just
// as far as it must. Near the bottom edge the caption goes above the marker instead of under it, clear
// of the bottom band where the horizon's "Horizon below" badge shows when the target lies low.
void FlightHud::keepCaptionOnScreen(const Vec2& markerPixels, const Vec2& screen, float scale) {
    UiRect* caption = targetCaption ? targetCaption->get<UiRect>() : nullptr;
    if (!caption)
        return;
    constexpr float kEdgeGap = 12;  // reference units between the caption and the screen's edge
    const float half = caption->size.x * 0.5f + kEdgeGap;
    const float at = markerPixels.x / scale;
    const float width = screen.x / scale;
    caption->anchoredPosition.x = half * 2 > width ? 0 : std::clamp(0.f, half - at, width - half - at);

    if (!captionDrop_)
        captionDrop_ = std::abs(caption->anchoredPosition.y);  // the content's distance under the marker
    const float lowestUnder = markerPixels.y / scale - *captionDrop_ - caption->size.y * 0.5f;
    caption->anchoredPosition.y = lowestUnder < edgeMargin ? *captionDrop_ : -*captionDrop_;
}

void FlightHud::checkBuilt(std::vector<std::string>& problems) const {
    for (const Ref<Entity>& marker : {flightPathMarker, targetMarker, targetCaption}) {
        if (marker && !marker->get<UiRect>())
            problems.push_back("the marker " + marker->name() + " has no UiRect to be placed by");
    }
    for (const Ref<Entity>& object : fadeOnTarget) {
        if (object && !object->get<MeshRenderer>())
            problems.push_back("the object " + object->name() +
                               " in fadeOnTarget has no MeshRenderer to fade");
    }
}

void FlightHud::reflect(Reflector<FlightHud>& r) {
    r.field("flier", &FlightHud::flier);
    r.field("heading", &FlightHud::heading);
    r.field("flightPathMarker", &FlightHud::flightPathMarker);
    r.field("targetMarker", &FlightHud::targetMarker);
    r.field("targetCaption", &FlightHud::targetCaption);
    r.field("targetMarkerText", &FlightHud::targetMarkerText);
    r.field("edgeMargin", &FlightHud::edgeMargin);
    r.field("fadeOnTarget", &FlightHud::fadeOnTarget);
    r.field("fadeRadius", &FlightHud::fadeRadius);
    r.field("fadeAlpha", &FlightHud::fadeAlpha);
    r.checkBuilt(&FlightHud::checkBuilt);
}

}  // namespace eyrie::game
