#include <gtest/gtest.h>

#include "engine/physics.h"
#include "engine/render.h"

namespace eyrie {
namespace {

struct FreeCameraRig {
    Engine engine;
    Entity* camera = nullptr;
    FreeCamera* flier = nullptr;

    explicit FreeCameraRig(const Vec3& position, const Vec3& euler = Vec3(0)) {
        engine.registerScene("Sky", [](Engine&, auto&, auto&) { return true; });
        engine.loadSceneNow("Sky");
        camera = &engine.createEntity("Camera");
        camera->transform().setPosition(position);
        camera->transform().setEuler(euler);
        flier = &camera->add<FreeCamera>();
    }
};

TEST(FreeCamera, HoversWithoutInputAndKeepsItsContentView) {
    FreeCameraRig rig(Vec3(0, 50, 0), Vec3(20, 90, 0));
    rig.engine.runFrames(30);
    EXPECT_NEAR(glm::distance(rig.camera->transform().position(), Vec3(0, 50, 0)), 0, 1e-4);
    EXPECT_NEAR(rig.camera->transform().euler().x, 20, 1e-3);
    EXPECT_NEAR(rig.camera->transform().euler().y, 90, 1e-3);
}

TEST(FreeCamera, SteersWithTheAxesAndFliesForwardOnSprint) {
    FreeCameraRig rig(Vec3(0, 50, 0));
    rig.engine.input().feedAxis("Horizontal", 1);
    rig.engine.runFrames(60);  // one second at full right stick
    EXPECT_NEAR(rig.camera->transform().euler().y, rig.flier->turnRate, 1.5);
    // Recentred before flying: a turn still running would bend the path and make the straight-line
    // displacement shorter than one second of speed.
    rig.engine.input().feedAxis("Horizontal", 0);
    rig.engine.input().feedButton("Sprint", true);
    const Vec3 before = rig.camera->transform().position();
    rig.engine.runFrames(60);
    const Vec3 travelled = rig.camera->transform().position() - before;
    EXPECT_NEAR(glm::length(travelled), rig.flier->speed, 1.0);
    EXPECT_GT(glm::dot(glm::normalize(travelled), rig.camera->transform().forward()), 0.99f);
}

TEST(FreeCamera, StickUpLooksUpAndNeverFliesBelowTheFloor) {
    FreeCameraRig rig(Vec3(0, 5, 0), Vec3(30, 0, 0));  // looking down
    rig.engine.input().feedAxis("Vertical", -1);       // stick down: look further down
    rig.engine.input().feedButton("Sprint", true);
    rig.engine.runFrames(180);
    EXPECT_GE(rig.camera->transform().position().y, rig.flier->minimumHeight - 1e-4);
    // A forward.y of -0.9 is a pitch of about 64 degrees down, well past the starting 30.
    EXPECT_LT(rig.camera->transform().forward().y, -0.9f);  // clamped short of straight down
    rig.engine.input().feedAxis("Vertical", 1);
    rig.engine.runFrames(300);
    EXPECT_GT(rig.camera->transform().forward().y, 0.9f);
}

TEST(FreeCamera, KeepsItsHeightAboveSolidGround) {
    FreeCameraRig rig(Vec3(0, 30, 0), Vec3(60, 0, 0));  // diving steeply
    installPhysics(rig.engine);
    Entity& hill = rig.engine.createEntity("Hill");
    hill.transform().setPosition(Vec3(0, 10, 20));
    // The box reaches from z = -80 to z = 120, so the dive from z = 0 has ground beneath and
    // ahead.
    hill.add<BoxCollider>().size = Vec3(200, 20, 200);  // top at y = 20
    rig.engine.input().feedButton("Sprint", true);
    rig.engine.runFrames(120);
    EXPECT_NEAR(rig.camera->transform().position().y, 20 + rig.flier->minimumHeight, 1e-3);
}

}  // namespace
}  // namespace eyrie
