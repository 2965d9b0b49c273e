// Trails, particle bursts and the pop-in tween: their timing under the time scale, and bursts
// removing themselves.
#include <gtest/gtest.h>

#include "tests/engine/animation/animation_fixture.h"

namespace eyrie::animtest {
namespace {

// Drives trails, particle bursts and the scale pop-in through whole frames and reads their state
// straight from the components. Each test spawns entities, advances the clock with runFrames at 60
// frames a second, and compares points, particles or scale with hand-counted times. A time scale
// of zero stands for a pause, which holds trails and bursts but not a tween on unscaled time. The
// burst helper builds its entity detached and adopts it last, so the particles, which exist as
// soon as it is adopted, already follow the tuned settings.
class Effects : public AnimationTest {
  protected:
    // A 12-particle, half-second burst in every direction.
    Entity& burst(Entity* parent, const std::function<void(ParticleBurst&)>& tune = {}) {
        auto e = engine.makeDetached("Burst");
        auto& b = e->add<ParticleBurst>();
        b.count = 12;
        b.lifetime = 0.5f;
        b.spread = 180;
        // Tuning has to come before adopt: tests read the particles straight after this call
        // without running a frame, so later changes to seed or spread would miss them.
        if (tune)
            tune(b);
        return engine.adopt(std::move(e), parent);
    }
};

TEST_F(Effects, TrailAddsPointsAsItMovesAgesThemOutAndClears) {
    Entity& e = spawn("Trail", [](Entity& e) {
        auto& t = e.add<TrailRenderer>();
        t.time = 0.5f;
        t.minVertexDistance = 1;
    });
    auto& trail = *e.get<TrailRenderer>();
    runFrames(1);
    ASSERT_EQ(trail.points().size(), 1u);
    e.transform().setPosition({0.5f, 0, 0});  // closer than minVertexDistance to the last point
    runFrames(1);
    EXPECT_EQ(trail.points().size(), 1u);
    // Ten one-unit steps of 3 frames take 30 frames, 0.5 s. The point at x = 1 is laid in the
    // first of them, so it ends 29 / 60 = 0.483 s old and survives, while the point at the origin
    // is past 0.5 s and gone.
    for (int i = 1; i <= 10; ++i) {
        e.transform().setPosition({static_cast<float>(i), 0, 0});
        runFrames(3);
    }
    // Points live half a second: the newest ten frames' worth (one per 3 frames) remain, oldest first.
    ASSERT_EQ(trail.points().size(), 10u);
    EXPECT_FLOAT_EQ(trail.points().back().position.x, 10);
    EXPECT_LT(trail.points().front().age, 0.5f);
    // Width falls with age, so the newest point is wider than the oldest.
    EXPECT_GT(trail.widthAt(trail.points().back()), trail.widthAt(trail.points().front()));
    trail.emitting = false;
    // With emission off nothing is added, and 31 frames outlast the 0.5 s life of even the newest
    // point.
    runFrames(31);
    EXPECT_TRUE(trail.points().empty());
    trail.emitting = true;
    runFrames(1);
    trail.Clear();
    EXPECT_TRUE(trail.points().empty());
}

TEST_F(Effects, TrailFreezesAtTimeScaleZero) {
    Entity& e = spawn("Trail", [](Entity& e) { e.add<TrailRenderer>().time = 0.1f; });
    runFrames(1);
    engine.clock().setTimeScale(0);
    // A full second of frames would outlive the 0.1 s point ten times over, yet its age stays
    // exactly 0 because no scaled time passes.
    runFrames(60);
    ASSERT_EQ(e.get<TrailRenderer>()->points().size(), 1u);
    EXPECT_FLOAT_EQ(e.get<TrailRenderer>()->points()[0].age, 0);
}

TEST_F(Effects, BurstRemovesItsEntityOnceEveryParticleDied) {
    // The Ref turns false once its entity is destroyed, so it can be tested after the burst has
    // removed itself; a plain reference would dangle.
    Ref<Entity> e = &burst(nullptr);
    EXPECT_TRUE(e->get<ParticleBurst>()->isAlive());
    EXPECT_EQ(e->get<ParticleBurst>()->particles().size(), 12u);
    // 29 frames are 0.483 s, just inside the 0.5 s lifetime, and two more make 0.517 s. Exactly 30
    // is avoided because rounding could tip it either way.
    runFrames(29);
    EXPECT_TRUE(e);
    runFrames(2);
    EXPECT_FALSE(e);
}

TEST_F(Effects, BurstFreezesAtTimeScaleZero) {
    Ref<Entity> e = &burst(nullptr);
    runFrames(3);
    const Vec3 before = e->get<ParticleBurst>()->particles()[0].position;
    engine.clock().setTimeScale(0);
    runFrames(120);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->get<ParticleBurst>()->particles()[0].position, before);
    engine.clock().setTimeScale(1);
    // Only the unpaused frames count: 3 + 40 are 0.717 s, well past the lifetime.
    runFrames(40);
    EXPECT_FALSE(e);
}

TEST_F(Effects, BurstTravelsWithItsParentUnlessInWorldSpace) {
    Entity& eagle = engine.createEntity("Eagle");
    Entity& local = burst(&eagle);
    Entity& world = burst(&eagle, [](ParticleBurst& b) { b.worldSpace = true; });
    runFrames(5);
    const Vec3 localBefore =
        local.get<ParticleBurst>()->worldPosition(local.get<ParticleBurst>()->particles()[0]);
    const Vec3 worldBefore =
        world.get<ParticleBurst>()->worldPosition(world.get<ParticleBurst>()->particles()[0]);
    // No frame runs between the before and after samples, so the particles themselves do not move
    // and the whole difference comes from the parent.
    eagle.transform().setPosition({100, 0, 0});
    const Vec3 localAfter =
        local.get<ParticleBurst>()->worldPosition(local.get<ParticleBurst>()->particles()[0]);
    const Vec3 worldAfter =
        world.get<ParticleBurst>()->worldPosition(world.get<ParticleBurst>()->particles()[0]);
    EXPECT_NEAR(localAfter.x - localBefore.x, 100, 1e-3);
    EXPECT_EQ(worldAfter, worldBefore);
}

TEST_F(Effects, BurstIsShapedByItsSeedAndLeavesTheGameRandomAlone) {
    const auto first = [&](std::int32_t seed) {
        Entity& e = burst(nullptr, [&](ParticleBurst& b) {
            b.seed = seed;
            b.spread = 20;
            b.gravity = 1;
        });
        // Velocity is read before any frame runs, so gravity has not yet bent it and its length is
        // still the launch speed.
        return e.get<ParticleBurst>()->particles()[0].velocity;
    };
    // A separate generator with seed 1 predicts the engine's first draw. The last check matches
    // only if the bursts took nothing from engine.random().
    Random reference(1);
    const double expected = reference.range(0.0f, 1.0f);
    const Vec3 a = first(7), b = first(7), c = first(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Within 20 degrees of up at speed 5.
    EXPECT_GT(a.y, 5 * std::cos(glm::radians(20.0f)) - 1e-4);
    EXPECT_NEAR(glm::length(a), 5, 1e-4);
    EXPECT_EQ(engine.random().range(0.0f, 1.0f), expected);
}

TEST_F(Effects, PopInReplaysFromTheStartDuringAPause) {
    Entity& dialog = spawn("Dialog", [](Entity& e) { e.add<PopInTween>().ease = "Linear"; });
    auto& tween = *dialog.get<PopInTween>();
    EXPECT_TRUE(tween.isPlaying());
    EXPECT_FLOAT_EQ(dialog.transform().localScale().x, 0);
    runFrames(30);
    EXPECT_FALSE(tween.isPlaying());
    EXPECT_FLOAT_EQ(dialog.transform().localScale().y, 1);
    engine.clock().setTimeScale(0);
    // Replay puts the scale back to the start at once, without waiting for a frame.
    tween.Replay();
    EXPECT_FLOAT_EQ(dialog.transform().localScale().z, 0);
    runFrames(7);  // unscaled time goes on in a pause: 7 / 60 of 0.35 s is a third
    EXPECT_NEAR(dialog.transform().localScale().x, 1.0f / 3, 1e-4);
    // 7 + 15 = 22 frames are 0.367 s, one frame beyond the 0.35 s the tween lasts.
    runFrames(15);
    EXPECT_FLOAT_EQ(dialog.transform().localScale().x, 1);
}

TEST_F(Effects, PopInEasesAndWaitsForItsDelay) {
    struct Case {
        const char* ease;
        float at, expected;
    };
    // OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75. OutBack runs past 1 before it settles, hence 1.0802
    // at 0.7.
    const Case cases[] = {{"Linear", 0.5f, 0.5f}, {"OutQuad", 0.5f, 0.75f}, {"OutBack", 0.7f, 1.0802f}};
    for (const Case& c : cases)
        EXPECT_NEAR(PopInTween::eased(c.ease, c.at), c.expected, 1e-3) << c.ease;
    Entity& e = spawn("e", [](Entity& e) {
        auto& t = e.add<PopInTween>();
        t.delay = 0.5f;
        t.fromScale = 0.5f;
        t.unscaledTime = false;
    });
    // 29 frames are 0.483 s, short of the 0.5 s delay, so the entity waits at fromScale and not at
    // full size.
    runFrames(29);
    EXPECT_FLOAT_EQ(e.transform().localScale().x, 0.5f);
    engine.clock().setTimeScale(0);  // scaled time: the pause holds it
    runFrames(60);
    EXPECT_FLOAT_EQ(e.transform().localScale().x, 0.5f);
}

}  // namespace
}  // namespace eyrie::animtest
