// Camera projection with the game's +Z-forward convention: view space has +X right, +Y up and +Z in front
// of the camera. Screen coordinates are in pixels with the origin at the bottom-left, x right and y up.
#pragma once

#include "engine/math/types.h"

namespace eyrie {

// Where a camera is and how it projects; the field of view is vertical.
struct CameraView {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float fieldOfViewDegrees = 60;
    float nearPlane = 0.3f;
    float farPlane = 1000;
};

// World to view space: the camera at the origin looking along +Z.
Mat4 viewMatrix(const CameraView& camera);
// View to clip space for OpenGL: clip w is the view depth, depth maps near..far to -1..1.
Mat4 projectionMatrix(const CameraView& camera, float aspect);
// x, y in pixels; z is the distance in front of the camera along its forward axis (negative behind it).
// A point behind the camera projects mirrored through the centre, as the perspective divide gives it.
Vec3 worldToScreen(const CameraView& camera, const Vec2& screenSize, const Vec3& world);

}  // namespace eyrie
