// Camera projection: +Z forward in view space, screen origin at the bottom-left with y up, in pixels.

#include <cmath>

#include <gtest/gtest.h>

#include "math_matchers.h"

namespace eyrie {
namespace {

using testing::vecNear;

const Vec2 kScreen{800, 600};

// Ten units behind the origin, looking along +Z.
CameraView cameraBehindOrigin() {
    CameraView camera;
    camera.position = {0, 0, -10};
    return camera;
}

TEST(WorldToScreen, PointStraightAheadIsAtTheCentre) {
    EXPECT_TRUE(vecNear(worldToScreen(cameraBehindOrigin(), kScreen, {0, 0, 0}), {400, 300, 10}));
}

TEST(WorldToScreen, PointBehindHasNegativeDepth) {
    EXPECT_NEAR(worldToScreen(cameraBehindOrigin(), kScreen, {0, 0, -20}).z, -10, 1e-4f);
}

TEST(WorldToScreen, DirectionsMapToTheScreenEdges) {
    // At 10 units the 60 degree vertical view spans +-10 tan 30 up and down, times the aspect sideways.
    const float halfHeight = 10 * std::tan(glm::radians(30.f));
    const float halfWidth = halfHeight * kScreen.x / kScreen.y;
    const struct {
        const char* name;
        Vec3 world;
        Vec3 screen;
    } cases[] = {
        {"right", {halfWidth, 0, 0}, {800, 300, 10}},
        {"left", {-halfWidth, 0, 0}, {0, 300, 10}},
        {"up", {0, halfHeight, 0}, {400, 600, 10}},
        {"down", {0, -halfHeight, 0}, {400, 0, 10}},
        {"half way up and right", {halfWidth / 2, halfHeight / 2, 0}, {600, 450, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(vecNear(worldToScreen(cameraBehindOrigin(), kScreen, c.world), c.screen, 1e-2f));
    }
}

TEST(WorldToScreen, FollowsTheCameraRotation) {
    CameraView camera;
    camera.rotation = quatFromEuler({0, 90, 0});  // facing +X, so its right is the world's -Z
    EXPECT_TRUE(vecNear(worldToScreen(camera, kScreen, {5, 0, 0}), {400, 300, 5}));
    EXPECT_GT(worldToScreen(camera, kScreen, {5, 0, -1}).x, 400);
    camera.rotation = quatFromEuler({30, 0, 0});  // looking down
    const Vec3 below = worldToScreen(camera, kScreen, {0, -0.5f, std::sqrt(3.f) / 2});
    EXPECT_TRUE(vecNear(below, {400, 300, 1}));
    EXPECT_GT(worldToScreen(camera, kScreen, {0, 0, 1}).y, 300);  // the level view is above the centre
}

TEST(ProjectionMatrix, MapsNearAndFarToTheOpenGlDepthRange) {
    CameraView camera;
    const Mat4 projection = projectionMatrix(camera, 1);
    const Vec4 nearPoint = projection * Vec4(0, 0, camera.nearPlane, 1);
    const Vec4 farPoint = projection * Vec4(0, 0, camera.farPlane, 1);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1, 1e-4f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1, 1e-4f);
    EXPECT_GT(nearPoint.w, 0);
}

TEST(ViewMatrix, PutsTheCameraAtTheOriginLookingAlongZ) {
    CameraView camera;
    camera.position = {1, 2, 3};
    camera.rotation = quatFromEuler({0, 180, 0});
    EXPECT_TRUE(vecNear(Vec3(viewMatrix(camera) * Vec4(1, 2, -1, 1)), {0, 0, 4}));
    EXPECT_TRUE(vecNear(Vec3(viewMatrix(camera) * Vec4(0, 2, 3, 1)), {1, 0, 0}));  // camera's right is -X
}

}  // namespace
}  // namespace eyrie
