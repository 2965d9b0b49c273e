// Clips played by ClipAnimation: curves on fields and the transform, wrap modes, per-clip speed,
// cross-fades, events and missing targets.
#include <gtest/gtest.h>

#include "tests/engine/animation/animation_fixture.h"

namespace eyrie::animtest {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Adds one way to set up a player to the shared fixture. Tests call it inside spawn's callback, so
// that the fields are filled in before the object goes live and playOnActivate can take effect.
class ClipPlayback : public AnimationTest {
  protected:
    // The first name becomes the default clip, so the list must not be empty: front() of an empty
    // vector is undefined. The flag is written either way, which keeps tests that start a clip by
    // hand independent of the component's own default. The returned reference lets a caller set
    // further fields.
    ClipAnimation& player(Entity& e, const std::vector<std::string>& names, bool playOnActivate = false) {
        auto& anim = e.add<ClipAnimation>();
        for (auto& n : names)
            anim.clips.push_back(ClipAsset{n});
        anim.clip = anim.clips.front();
        anim.playOnActivate = playOnActivate;
        return anim;
    }
};

// The real fades, on stand-ins of the UI group and the sound source, at whole frames.
TEST_F(ClipPlayback, RealFadeCurvesFollowTheirKeyframes) {
    std::vector<ContentProblem> problems;
    // The message is evaluated only when the load fails, so front() is not reached with an empty
    // list after a good load.
    ASSERT_TRUE(loadAnimationLibrary(engine, contentFolder(), problems)) << problemTexts(problems).front();
    struct Case {
        const char* clip;
        int frames;
        float expected;
    };
    // Frames are sixtieths of a second. FadeIn_Text is at half after 15 frames (0.25 s), full from
    // 30 to at least 120, at half again on the way down at 165 (2.75 s), and still 0 at 240, a
    // second past its length of 3 s, so the last value stays on the field.
    const Case cases[] = {
        {"FadeIn_Text", 15, 0.5f},    {"FadeIn_Text", 30, 1.0f},  {"FadeIn_Text", 120, 1.0f},
        {"FadeIn_Text", 165, 0.5f},   {"FadeIn_Text", 240, 0.0f}, {"PanelFalling", 30, 0.5f},
        {"MM_FadePanelIn", 45, 0.5f}, {"FadeInMusic", 30, 0.25f}, {"FadeInMusic", 150, 1.0f},
        {"FadeOutMusic", 90, 0.25f},
    };
    for (const Case& c : cases) {
        const bool music = std::string(c.clip).find("Music") != std::string::npos;
        Entity& e = spawn(c.clip, [&](Entity& e) {
            if (music)
                e.add<FakeSource>();
            else
                e.add<FakeGroup>();
            player(e, {c.clip}, true);
        });
        runFrames(c.frames);
        const float value = music ? e.get<FakeSource>()->volume : e.get<FakeGroup>()->alpha;
        EXPECT_NEAR(value, c.expected, 1e-4) << c.clip << " after " << c.frames << " frames";
        engine.destroy(e);
        runFrames(1);
    }
}

TEST_F(ClipPlayback, FieldsOfEveryShapeAndTheTransformAreDriven) {
    // The curve helper's key list takes one number per key, so wider curves start empty and get
    // width and keys by hand. A key's value has four slots, and those beyond the width are left at
    // 0.
    AnimationCurve offset = curve({}, "offset");
    offset.width = 3;
    offset.keys = {{0, {0, 0, 0, 0}}, {1, {2, 4, 6, 0}}};
    AnimationCurve tint = curve({}, "tint");
    tint.width = 4;
    tint.keys = {{0, {0, 0, 0, 0}}, {1, {1, 0.5f, 0, 1}}};
    AnimationCurve scale = curve({}, "scale", "Transform", "Child");
    scale.width = 3;
    scale.keys = {{0, {1, 1, 1, 0}}, {1, {3, 3, 3, 0}}};
    system.addClip(
        clip("Shapes", 1, ClipWrap::Once,
             {curve({{0, 0}, {1, 10}}, "steps"), curve({{0, 0}, {1, 1}}, "lit"), offset, tint, scale}));
    Entity& e = spawn("e", [&](Entity& e) {
        e.add<Dial>();
        player(e, {"Shapes"}, true);
    });
    // The child is created after the clip has started on its parent, so the scale curve must still
    // find a target that did not exist at activation.
    engine.createEntity("Child", &e);
    // Half a second is halfway through each curve: steps goes from 0 to 10 and reads 5, offset.y
    // from 0 to 4 reads 2, tint.g from 0 to 0.5 reads 0.25, and the scale from 1 to 3 reads 2. The
    // bool gets 0.5 and must already be true.
    runFrames(30);
    const Dial& d = *e.get<Dial>();
    EXPECT_EQ(d.steps, 5);
    EXPECT_TRUE(d.lit);
    EXPECT_NEAR(d.offset.y, 2.0f, 1e-4);
    EXPECT_NEAR(d.tint.g, 0.25f, 1e-4);
    EXPECT_NEAR(e.findChild("Child")->transform().localScale().x, 2.0f, 1e-4);
}

TEST_F(ClipPlayback, OnceStopsAtItsEndWhileLoopAndClampKeepPlaying) {
    struct Case {
        ClipWrap wrap;
        bool playingAfter;
        float levelAfter;  // after 0.75 s of a 0.5 s ramp from 0 to 1
    };
    // At 0.75 s the loop is 0.25 s into its second lap of 0.5 s, hence 0.5. Once and Clamp both
    // hold the end value 1 and differ only in whether they still count as playing.
    const Case cases[] = {
        {ClipWrap::Once, false, 1.0f}, {ClipWrap::Loop, true, 0.5f}, {ClipWrap::Clamp, true, 1.0f}};
    for (const Case& c : cases) {
        // The same name is added with another wrap in each case, so a later addClip must replace
        // the earlier clip for new plays.
        system.addClip(clip("Ramp", 0.5, c.wrap, {curve({{0, 0}, {0.5f, 1}})}));
        Entity& e = spawn("e", [&](Entity& e) {
            e.add<Dial>();
            player(e, {"Ramp"}, true);
        });
        // 29 frames are 0.483 s, just short of the end, where even Once still plays. The next 16
        // bring the total to 45 frames, 0.75 s.
        runFrames(29);
        EXPECT_TRUE(e.get<ClipAnimation>()->isPlaying());
        runFrames(16);
        EXPECT_EQ(e.get<ClipAnimation>()->isPlaying(), c.playingAfter) << static_cast<int>(c.wrap);
        // Scenarios and the inspector read it as a field.
        const ComponentType& type = *e.get<ClipAnimation>()->type();
        EXPECT_EQ(readField(*e.get<ClipAnimation>(), *type.field("isPlaying")), Value(c.playingAfter));
        EXPECT_NEAR(e.get<Dial>()->level, c.levelAfter, 1e-4) << static_cast<int>(c.wrap);
        engine.destroy(e);
        runFrames(1);
    }
}

TEST_F(ClipPlayback, CrossFadeBlendsByWeightAndEndsOnTheTargetAlone) {
    // Both curves are constant, so the level shows the weights alone, whatever the play time of
    // either clip: a weight of 0.5 on High gives 0 * 0.5 + 10 * 0.5 = 5.
    system.addClip(clip("Low", 1, ClipWrap::Loop, {curve({{0, 0}, {1, 0}})}));
    system.addClip(clip("High", 1, ClipWrap::Loop, {curve({{0, 10}, {1, 10}})}));
    Entity& e = spawn("e", [&](Entity& e) {
        e.add<Dial>();
        player(e, {"Low", "High"}, true);
    });
    auto& anim = *e.get<ClipAnimation>();
    runFrames(10);
    anim.CrossFade("High", 0.5f);
    runFrames(15);  // a quarter second: weights 0.5 and 0.5
    EXPECT_NEAR(e.get<Dial>()->level, 5.0f, 1e-3);
    EXPECT_TRUE(anim.IsPlaying("Low"));
    // 31 frames in all, one more than the fade's 30, so that rounding of the summed frame times
    // cannot leave the fade unfinished. The faded-out clip must then be gone from the list, not
    // kept at weight 0.
    runFrames(16);
    EXPECT_FALSE(anim.IsPlaying("Low"));
    ASSERT_EQ(anim.playing().size(), 1u);
    EXPECT_EQ(anim.playing()[0].name, "High");
    EXPECT_FLOAT_EQ(anim.playing()[0].weight, 1.0f);
    EXPECT_FLOAT_EQ(e.get<Dial>()->level, 10.0f);
}

TEST_F(ClipPlayback, CrossFadeToThePlayingClipLetsItGoOn) {
    system.addClip(clip("Cycle", 1, ClipWrap::Loop));
    Entity& e = spawn("e", [&](Entity& e) { player(e, {"Cycle"}, true); });
    auto& anim = *e.get<ClipAnimation>();
    runFrames(30);
    // A restart would leave the time at one frame; going on gives 31 frames, about 0.517 s.
    anim.CrossFade("Cycle");
    runFrames(1);
    EXPECT_NEAR(anim.playing()[0].time, 31 * kFrame, 1e-4);
}

TEST_F(ClipPlayback, SpeedIsPerClipAndKeptAcrossPlays) {
    system.addClip(clip("Ramp", 1, ClipWrap::Clamp, {curve({{0, 0}, {1, 1}})}));
    system.addClip(clip("Other", 1, ClipWrap::Clamp, {curve({{0, 0}, {1, 1}})}));
    Entity& e = spawn("e", [&](Entity& e) {
        e.add<Dial>();
        player(e, {"Ramp", "Other"});
    });
    auto& anim = *e.get<ClipAnimation>();
    // The speed is set before the clip has ever played, so it has to be kept per clip name and not
    // in a running play.
    anim.setSpeed("Ramp", 2);
    EXPECT_FLOAT_EQ(anim.speed("Ramp"), 2);
    EXPECT_FLOAT_EQ(anim.speed("Other"), 1);
    anim.Play("Ramp");
    // A quarter second at double speed covers 0.5 of the ramp. Other keeps speed 1 and reaches
    // 0.25 in the same time.
    runFrames(15);
    EXPECT_NEAR(e.get<Dial>()->level, 0.5f, 1e-4);
    anim.Play("Other");
    runFrames(15);
    EXPECT_NEAR(e.get<Dial>()->level, 0.25f, 1e-4);
    // With a duration of 0 nothing of Other is blended in. The level of 0.5 also shows the
    // restart: carrying on from the first play's 0.5 would end at 1.
    anim.CrossFade("Ramp", 0);  // a new play of Ramp, still at double speed
    runFrames(15);
    EXPECT_NEAR(e.get<Dial>()->level, 0.5f, 1e-4);
}

// The two failures are opposites: "Elsewhere" is in the library but not in the component's list,
// "Missing" is in the list but not in the library. Each has its own message, and the clip already
// playing must stay the only one.
TEST_F(ClipPlayback, UnknownOrUnlistedClipsLogOneLineAndChangeNothing) {
    system.addClip(clip("Listed", 1, ClipWrap::Loop));
    system.addClip(clip("Elsewhere", 1, ClipWrap::Loop));
    Entity& e = spawn("e", [&](Entity& e) { player(e, {"Listed", "Missing"}, true); });
    auto& anim = *e.get<ClipAnimation>();
    anim.Play("Elsewhere");
    anim.CrossFade("Missing");
    EXPECT_TRUE(anim.IsPlaying("Listed"));
    EXPECT_EQ(anim.playing().size(), 1u);
    EXPECT_EQ(logCount("cannot play \"Elsewhere\": it is not one of its clips"), 1);
    EXPECT_EQ(logCount("cannot play \"Missing\": the clip library has no such clip"), 1);
}

TEST_F(ClipPlayback, UnscaledTimePlaysDuringAPause) {
    system.addClip(clip("Ramp", 1, ClipWrap::Once, {curve({{0, 0}, {1, 1}})}));
    Entity& scaled = spawn("scaled", [&](Entity& e) {
        e.add<Dial>();
        player(e, {"Ramp"}, true);
    });
    Entity& unscaled = spawn("unscaled", [&](Entity& e) {
        e.add<Dial>();
        player(e, {"Ramp"}, true).unscaledTime = true;
    });
    // Set after both objects went live, so both clips have begun. Only the player with
    // unscaledTime advances through the 30 frames; the other stays at time 0.
    engine.clock().setTimeScale(0);
    runFrames(30);
    EXPECT_FLOAT_EQ(scaled.get<Dial>()->level, 0);
    EXPECT_NEAR(unscaled.get<Dial>()->level, 0.5f, 1e-4);
}

TEST_F(ClipPlayback, SmoothCameraPathPassesThroughItsKeys) {
    std::vector<ContentProblem> problems;
    ASSERT_TRUE(loadAnimationLibrary(engine, contentFolder(), problems));
    auto path = system.clip("MM_Way01");
    ASSERT_TRUE(path);
    for (const AnimationCurve& c : path->curves) {
        ASSERT_EQ(c.interpolation, Interpolation::Smooth);
        for (const Keyframe& k : c.keys) {
            const CurveValue v = c.sample(k.time);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(v[i], k.value[i], 1e-4) << c.field << " at " << k.time;
        }
        // Between keys a smooth curve leaves the straight line (it is not linear in disguise).
        const Keyframe &a = c.keys[1], &b = c.keys[2];
        // Sums over the three axes how far the curve's midpoint lies from the straight one. One
        // axis alone may well be straight, so the sum is tested; a linear curve would give 0.
        const CurveValue mid = c.sample((a.time + b.time) / 2);
        float off = 0;
        for (int i = 0; i < 3; ++i)
            off += std::abs(mid[i] - (a.value[i] + b.value[i]) / 2);
        EXPECT_GT(off, 0.01f) << c.field;
    }
    // Played on a camera: at 1.5 s it is at the second key, and it goes idle after 5 s.
    Entity& camera = spawn("Camera", [&](Entity& e) { player(e, {"MM_Way01"}, true); });
    runFrames(90);
    const Vec3 p = camera.transform().localPosition();
    EXPECT_NEAR(p.x, -460, 1e-3);
    EXPECT_NEAR(p.z, -650, 1e-3);
    EXPECT_TRUE(camera.get<ClipAnimation>()->isPlaying());
    // 301 frames in all, about 5.017 s, one frame past the end of the path.
    runFrames(211);
    EXPECT_FALSE(camera.get<ClipAnimation>()->isPlaying());
}

TEST_F(ClipPlayback, StepAndLinearInterpolation) {
    // Two keys share time 1 to make a jump from 2 to 5.
    AnimationCurve step = curve({{0, 1}, {1, 2}, {1, 5}, {2, 3}});
    step.interpolation = Interpolation::Step;
    AnimationCurve linear = curve({{0, 1}, {1, 2}, {1, 5}, {2, 3}});
    struct Case {
        double t;
        float step, linear;
    };
    // Outside the keys the nearest end value holds: 1 at time -1 and 3 at time 3. Exactly at the
    // jump the later key wins, giving 5. At 1.5 the step curve keeps 5 while the linear one is
    // halfway from 5 to 3, at 4.
    const Case cases[] = {{-1, 1, 1}, {0.5, 1, 1.5f}, {1, 5, 5}, {1.5, 5, 4}, {3, 3, 3}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(step.sample(c.t)[0], c.step) << c.t;
        EXPECT_FLOAT_EQ(linear.sample(c.t)[0], c.linear) << c.t;
    }
}

TEST_F(ClipPlayback, EventsFireOncePerCrossingIncludingEveryLap) {
    // Counted without wrapping, the events fall at 0, 0.25, 0.5, 0.75, 1 and 1.25 s. The counts
    // are read at 0.67 and 1.17 s, well between two events, so rounding of the frame times cannot
    // change them.
    system.addClip(
        clip("Beat", 0.5, ClipWrap::Loop, {}, {ClipEvent{0, "Ping", {}}, ClipEvent{0.25f, "Ping", {}}}));
    Entity& e = spawn("e", [&](Entity& e) {
        e.add<Dial>();
        player(e, {"Beat"}, true);
    });
    runFrames(1);
    EXPECT_EQ(e.get<Dial>()->pings, 1);  // the event at 0
    runFrames(39);                       // 0.67 s: 0.25, then the second lap's 0
    EXPECT_EQ(e.get<Dial>()->pings, 3);
    runFrames(30);  // 1.17 s: 0.75 and the third lap's 0
    EXPECT_EQ(e.get<Dial>()->pings, 5);
}

TEST_F(ClipPlayback, AnEventThatDestroysItsObjectsMidWalkIsSafe) {
    system.addClip(
        clip("Vanish", 1, ClipWrap::Once, {curve({{0, 0}, {1, 1}})}, {ClipEvent{0.1f, "Ping", {}}}));
    // The callback captures this vector by reference and reads it only when the event fires, by
    // which time all four objects are in it.
    std::vector<Entity*> all;
    all.reserve(4);
    for (int i = 0; i < 4; ++i) {
        all.push_back(&spawn("e" + std::to_string(i), [&](Entity& e) {
            e.add<Dial>().onPing = [&](Dial& self) {
                // The first to fire destroys every object, its own included.
                for (Entity* other : all)
                    engine.destroy(*other);
                (void)self;
            };
            player(e, {"Vanish"}, true);
        }));
    }
    // The raw pointers in the vector dangle once the objects are destroyed, so what follows asks
    // this Ref, which turns false instead.
    Ref<Entity> first = all.front();
    // The event at 0.1 s is due in the same frame for all four clips, so the first callback
    // removes objects the system still has to visit in that walk. Afterwards none may remain
    // counted as animated.
    runFrames(10);
    EXPECT_FALSE(first);
    EXPECT_EQ(system.animatedCount(), 0u);
}

TEST_F(ClipPlayback, AMissingTargetSkipsItsCurveAndLogsOncePerClipAndObject) {
    // The first curve has a target; the second names a child that does not exist. The missing one
    // must not stop the other from driving its field.
    system.addClip(clip("Partial", 1, ClipWrap::Loop,
                        {curve({{0, 0}, {1, 1}}), curve({{0, 0}, {1, 1}}, "alpha", "UiGroup", "Gone")}));
    Entity& e = spawn("e", [&](Entity& e) {
        e.add<Dial>();
        player(e, {"Partial"}, true);
    });
    runFrames(30);
    // Starts the clip over: 30 frames later the level is 0.5 again, where an uninterrupted loop
    // would be at a lap's end. The second play must not log the missing target again.
    e.get<ClipAnimation>()->Play("Partial");
    runFrames(30);
    EXPECT_NEAR(e.get<Dial>()->level, 0.5f, 1e-4);
    EXPECT_EQ(logCount("clip \"Partial\" on \"e\" skips curves: no \"Gone\""), 1);
}

TEST_F(ClipPlayback, DeactivationStopsAndActivationPlaysTheDefaultAgain) {
    system.addClip(clip("Ramp", 1, ClipWrap::Once, {curve({{0, 0}, {1, 1}})}));
    Entity& e = spawn("e", [&](Entity& e) {
        e.add<Dial>();
        player(e, {"Ramp"}, true);
    });
    runFrames(30);
    e.setActive(false);
    EXPECT_FALSE(e.get<ClipAnimation>()->isPlaying());
    e.setActive(true);
    // Activation starts the clip from 0, so 15 frames give 0.25; resuming at the old position
    // would give 0.75.
    runFrames(15);
    EXPECT_NEAR(e.get<Dial>()->level, 0.25f, 1e-4);
}

// Uses plain TEST because the shared fixture brings an animation system along. The fixture's types
// must therefore be registered by hand before components are added.
TEST(ClipPlaybackWithoutSystem, ComponentsDoNothingAndSayItOnce) {
    registerFixtureTypes();
    Engine engine{{.echoLog = false}};
    Entity& e = engine.createEntity("e");
    auto& anim = e.add<ClipAnimation>();
    anim.clip = ClipAsset{"Any"};
    anim.Play();
    // Three kinds of component meet the missing system, and 100 frames pass, yet the log line may
    // appear just once for the whole engine, not once per component or frame.
    e.add<ParticleBurst>();
    e.add<Animator>().SetTrigger("catch");
    engine.runFrames(100);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_EQ(engine.log().count("the animation system is not installed; nothing animates"), 1);
}

}  // namespace
}  // namespace eyrie::animtest
