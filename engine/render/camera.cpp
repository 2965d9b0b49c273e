/*
 * Keeps a per-run list of cameras and answers which of them to use, and projects world points
 * through one. A camera adds itself to the list in onActivate and leaves it in onDeactivate, so
 * the static lookups walk that list alone. Each lookup skips entities whose destruction is already
 * requested, since such a camera can still be listed until it deactivates.
 */
#include "engine/render/camera.h"

#include <algorithm>

namespace eyrie {

namespace {
// The slot is found by this variable's address; its value is never read.
const char kCamerasKey = 0;

// The run's active, enabled cameras in activation order; kept by the cameras themselves, so projecting
// needs no engine system and no scan of the scene.
std::vector<Camera*>& activeCameras(Engine& engine) {
    return engine.runSlot<std::vector<Camera*>>(&kCamerasKey, {});
}
}  // namespace

CameraView Camera::view() const {
    return CameraView{transform().position(), transform().rotation(), fieldOfView, nearClipPlane,
                      farClipPlane};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    return worldToScreen(view(), engine().screenSize(), world);
}

Camera* Camera::main(Engine& engine) {
    for (Camera* c : activeCameras(engine)) {
        if (!c->entity().destroyRequested() && c->entity().compareTag("MainCamera"))
            return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::all(Engine& engine) {
    std::vector<Camera*> out;
    for (Camera* c : activeCameras(engine)) {
        if (!c->entity().destroyRequested())
            out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::drawing(Engine& engine) {
    Camera* best = nullptr;
    for (Camera* c : activeCameras(engine)) {
        // With >= a later camera wins a tie: depths 0, 1, 1 pick the third, matching the last
        // element of all().
        if (!c->entity().destroyRequested() && (!best || c->depth >= best->depth))
            best = c;
    }
    return best;
}

void Camera::onActivate() {
    auto& cameras = activeCameras(engine());
    // A second entry for the same camera would make all() return it twice.
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end())
        cameras.push_back(this);
}

void Camera::onDeactivate() {
    auto& cameras = activeCameras(engine());
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

void Camera::reflect(Reflector<Camera>& r) {
    r.field("fieldOfView", &Camera::fieldOfView);
    r.field("nearClipPlane", &Camera::nearClipPlane);
    r.field("farClipPlane", &Camera::farClipPlane);
    r.field("depth", &Camera::depth);
    r.field("clearColour", &Camera::clearColour);
}

}  // namespace eyrie
