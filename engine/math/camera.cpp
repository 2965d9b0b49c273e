#include "engine/math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eyrie {

Mat4 viewMatrix(const CameraView& camera) {
    return glm::mat4_cast(glm::inverse(glm::normalize(camera.rotation))) *
           glm::translate(Mat4(1.f), -camera.position);
}

Mat4 projectionMatrix(const CameraView& camera, float aspect) {
    // Left-handed: the camera looks along +Z of view space, so clip w = +z.
    return glm::perspectiveLH_NO(glm::radians(camera.fieldOfViewDegrees), aspect, camera.nearPlane,
                                 camera.farPlane);
}

Vec3 worldToScreen(const CameraView& camera, const Vec2& screenSize, const Vec3& world) {
    const Vec4 view = viewMatrix(camera) * Vec4(world, 1.f);
    const float aspect = screenSize.y > 0.f ? screenSize.x / screenSize.y : 1.f;
    const Vec4 clip = projectionMatrix(camera, aspect) * view;
    // A point in the camera's plane has no projection; treat it as just in front rather than divide by 0.
    const float w = clip.w != 0.f ? clip.w : 1e-6f;
    const Vec2 ndc = Vec2(clip) / w;
    return {(ndc * 0.5f + 0.5f) * screenSize, view.z};
}

}  // namespace eyrie
