// `Camera`: a perspective view from its entity's world transform (+Z forward, vertical field of view),
// used to project world positions onto the screen and, later, by the renderer (cameras draw by depth).
//
//   if (Camera* cam = Camera::main(engine)) { Vec3 px = cam->worldToScreenPoint(p); }  // px.z: distance
#pragma once

#include <vector>

#include "engine/core.h"

namespace eyrie {

class Camera : public Component {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 3000;
    std::int32_t depth = 0;  // draw order: lower depths draw first
    Color clearColour{0.19f, 0.3f, 0.47f, 1};

    CameraView view() const;
    // Pixels from the bottom-left of engine().screenSize(); z is the distance in front of the camera
    // (negative behind it).
    Vec3 worldToScreenPoint(const Vec3& world) const;

    // The first active, enabled camera (in activation order) on an entity tagged "MainCamera"; null
    // when there is none.
    static Camera* main(Engine& engine);
    // Every active, enabled camera, by depth (ties in activation order).
    static std::vector<Camera*> all(Engine& engine);
    // The one that draws: the highest depth, the one activated last on a tie (the last of all());
    // null when there is none. Allocates nothing.
    static Camera* drawing(Engine& engine);

    void onActivate() override;
    void onDeactivate() override;

    static void reflect(Reflector<Camera>& r);
};

}  // namespace eyrie
