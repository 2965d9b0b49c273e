#include <gtest/gtest.h>

#include "tests/engine/art/art_fixture.h"
#include "tests/support/case_names.h"

namespace eyrie {
namespace {

using test_names::PrintTo;

using test::ArtRun;

constexpr const char* kFlap = "Armature|Fly_main";
constexpr const char* kGlide = "Armature|Free_fly";

struct EagleRig : ArtRun {
    Entity* bird = nullptr;
    EagleModel* model = nullptr;

    // An eagle whose ClipAnimation (listed first, so the model sees its state of the same frame)
    // plays `clip` from activation; none for an empty name.
    explicit EagleRig(const char* clip, int look = 1) {
        bird = &engine.createEntity("Eagle");
        bird->setActive(false);
        if (*clip) {
            auto& player = bird->add<ClipAnimation>();
            player.clips = {ClipAsset{kFlap}, ClipAsset{kGlide}};
            player.clip = ClipAsset{clip};
        }
        model = &bird->add<EagleModel>();
        model->look = look;
        bird->setActive(true);
    }
    ClipAnimation& player() { return *bird->get<ClipAnimation>(); }
    float rightTipHeight() const {
        const Entity* wing = model->part("Wing R");
        return wing->transform().transformPoint(Vec3(0.87f, 0, 0)).y - wing->transform().position().y;
    }
};

TEST(EagleModel, BuildsItsPartsAsChildrenFacingForwardWithATwoMetreSpan) {
    EagleRig rig("");
    for (std::string_view name : EagleModel::kPartNames) {
        SCOPED_TRACE(std::string(name));
        Entity* part = rig.model->part(name);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->parent(), rig.bird);
        ASSERT_NE(part->get<MeshRenderer>(), nullptr);
        EXPECT_NE(part->get<MeshRenderer>()->drawnMesh(), nullptr);
    }
    float left = 0, right = 0, back = 0, front = 0;
    for (std::string_view name : EagleModel::kPartNames) {
        const Entity* part = rig.model->part(name);
        for (const MeshVertex& v : part->get<MeshRenderer>()->drawnMesh()->vertices) {
            const Vec3 p = part->transform().transformPoint(v.position);
            left = std::min(left, p.x), right = std::max(right, p.x);
            back = std::min(back, p.z), front = std::max(front, p.z);
        }
    }
    EXPECT_NEAR(right - left, 2.0f, 0.2f);
    EXPECT_NEAR(right, -left, 1e-3f);
    EXPECT_GT(front, 0.7f);  // the beak leads along +Z
    EXPECT_LT(back, -0.7f);  // the tail trails
    // Activating again keeps the same parts.
    rig.bird->setActive(false);
    rig.bird->setActive(true);
    EXPECT_EQ(rig.bird->children().size(), 6u);
}

TEST(EagleModel, GlidesWithASlowSwayWhenNotPlayingTheWingBeat) {
    for (const char* clip : {"", kGlide}) {
        SCOPED_TRACE(clip);
        EagleRig rig(clip);
        float low = 1e9f, high = -1e9f;
        for (int frame = 0; frame < 240; ++frame) {
            rig.engine.runFrames(1);
            low = std::min(low, rig.model->wingAngle());
            high = std::max(high, rig.model->wingAngle());
            ASSERT_EQ(rig.model->flapWeight(), 0);
        }
        EXPECT_GT(high - low, 1.0f);  // it sways...
        EXPECT_LT(high - low, 6.0f);  // ...only slightly
        EXPECT_NEAR((high + low) / 2, rig.model->glideAngle, 1.0f);
        EXPECT_GT(rig.rightTipHeight(), 0);  // held a little above level
    }
}

TEST(EagleModel, BeatsItsWingsOncePerClipLengthAtTheClipsTime) {
    EagleRig rig(kFlap);
    const float middle = rig.model->glideAngle + 4, amplitude = rig.model->flapAmplitude;
    // The clip lasts 1 s: wings high at its start, level in the middle of the down-stroke, low halfway.
    EXPECT_NEAR(rig.model->wingAngle(), middle + amplitude, 0.5f);
    EXPECT_GT(rig.rightTipHeight(), 0.5f);
    rig.engine.runFrames(15);
    EXPECT_NEAR(rig.model->wingAngle(), middle, 0.5f);
    rig.engine.runFrames(15);
    EXPECT_NEAR(rig.model->wingAngle(), middle - amplitude, 0.5f);
    EXPECT_LT(rig.rightTipHeight(), -0.3f);
    rig.engine.runFrames(30);  // one whole beat later: high again
    EXPECT_NEAR(rig.model->wingAngle(), middle + amplitude, 0.5f);
    // The mirror wing follows.
    const Entity* left = rig.model->part("Wing L");
    EXPECT_GT(left->transform().transformPoint(Vec3(-0.87f, 0, 0)).y - left->transform().position().y, 0.5f);

    // Twice the clip's speed, twice the beat: a half beat in a quarter second.
    rig.player().setSpeed(kFlap, 2);
    rig.player().Play(kFlap);
    rig.engine.runFrames(15);
    EXPECT_NEAR(rig.model->wingAngle(), middle - amplitude, 0.5f);
}

TEST(EagleModel, CrossFadingToTheGlideEasesTheBeatOut) {
    EagleRig rig(kFlap);
    rig.engine.runFrames(10);
    rig.player().CrossFade(kGlide, 0.5f);
    rig.engine.runFrames(15);
    EXPECT_GT(rig.model->flapWeight(), 0.2f);
    EXPECT_LT(rig.model->flapWeight(), 0.8f);
    rig.engine.runFrames(30);
    EXPECT_EQ(rig.model->flapWeight(), 0);
    EXPECT_NEAR(rig.model->wingAngle(), rig.model->glideAngle, 3.0f);
}

TEST(EagleModel, FollowsAnAnimatorsCurrentClip) {
    ArtRun run;
    Entity& bird = run.engine.createEntity("Eagle");
    bird.setActive(false);
    auto& animator = bird.add<Animator>();
    AnimatorState fly, glide;
    fly.name = "Fly", fly.clip = ClipAsset{kFlap};
    glide.name = "Glide", glide.clip = ClipAsset{kGlide};
    animator.states = {fly, glide};
    auto& model = bird.add<EagleModel>();
    bird.setActive(true);
    run.engine.runFrames(30);
    EXPECT_EQ(model.flapWeight(), 1);
    EXPECT_NEAR(model.wingAngle(), model.glideAngle + 4 - model.flapAmplitude, 1.0f);
    animator.Play("Glide");
    run.engine.runFrames(1);
    EXPECT_EQ(model.flapWeight(), 0);
    EXPECT_NEAR(model.wingAngle(), model.glideAngle, 3.0f);
}

TEST(EagleModel, ChangingTheLookRepaintsTheParts) {
    EagleRig rig("", 1);
    auto colours = [&](std::string_view part) {
        std::vector<Color> out;
        for (const MeshVertex& v : rig.model->part(part)->get<MeshRenderer>()->drawnMesh()->vertices)
            out.push_back(v.colour);
        return out;
    };
    const auto baldHead = colours("Head"), baldBody = colours("Body");
    rig.model->look = 6;
    rig.engine.runFrames(1);
    EXPECT_EQ(rig.model->shownLook(), 6);
    EXPECT_NE(colours("Head"), baldHead);
    EXPECT_NE(colours("Body"), baldBody);
    EXPECT_EQ(rig.model->part("Body")->get<MeshRenderer>()->drawnMesh(),
              ArtLibrary::of(rig.engine).eagleParts(6)->body);
    // The bald eagle's white head on a dark body; the snow eagle's black wing tips on white wings.
    auto brightness = [](const std::vector<Color>& cs) {
        float sum = 0;
        for (const Color& c : cs)
            sum += (c.r + c.g + c.b) / 3;
        return sum / static_cast<float>(cs.size());
    };
    EXPECT_GT(brightness(baldHead), 0.8f);
    EXPECT_LT(brightness(baldBody), 0.3f);
    const auto snowWing = colours("Wing R");
    EXPECT_TRUE(std::any_of(snowWing.begin(), snowWing.end(), [](Color c) { return c.r < 0.15f; }));
    EXPECT_TRUE(std::any_of(snowWing.begin(), snowWing.end(), [](Color c) { return c.r > 0.9f; }));

    // A look art.json does not have is refused once in the log and the current paint stays.
    rig.engine.log().clear();
    rig.model->look = 12;
    rig.engine.runFrames(3);
    EXPECT_EQ(rig.model->shownLook(), 6);
    EXPECT_EQ(rig.engine.log().lines().size(), 1u);
    std::vector<std::string> problems;
    rig.model->checkContent(problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "look 12 is not a look of art.json (1 to 8)");
}

// ---- leaning into the flight

struct LeanCase {
    const char* name;
    float yawPerFrame, pitchPerFrame;  // the entity's turn, in degrees a frame at 60 frames a second
    float bank, climb;                 // the settled lean
};

class EagleLean : public ::testing::TestWithParam<LeanCase> {};

TEST_P(EagleLean, SettlesOnTheLeanOfTheTurnAndClimbAndLevelsOutAfter) {
    const LeanCase& c = GetParam();
    EagleRig rig("");
    rig.model->bankPerTurn = 0.3f;
    rig.model->maxBank = 40;
    rig.model->pitchPerClimb = 0.1f;
    rig.model->maxPitch = 8;
    Vec3 euler{0, 0, 0};
    for (int frame = 0; frame < 60; ++frame) {  // a second: pitch stays short of the vertical
        euler += Vec3(c.pitchPerFrame, c.yawPerFrame, 0);
        rig.bird->transform().setEuler(euler);
        rig.engine.runFrames(1);
    }
    // After a second of easing (four times attitudeEase) it is within 2% of the goal.
    EXPECT_NEAR(rig.model->bank(), c.bank, 1.0f);
    EXPECT_NEAR(rig.model->climbPitch(), c.climb, 1.0f);
    // The lean is the parts': the entity keeps exactly the rotation it was given.
    EXPECT_NEAR(glm::dot(rig.bird->transform().rotation(), quatFromEuler(euler)), 1.0f, 1e-4f);
    const auto heightOf = [&](const char* part, const Vec3& local) {
        const Entity* p = rig.model->part(part);
        return p->transform().transformPoint(local).y - rig.bird->transform().position().y;
    };
    if (c.bank != 0) {
        // Into the turn: the wing on the inside of it is the lower one.
        const float rightTip = heightOf("Wing R", {0.87f, 0, 0}),
                    leftTip = heightOf("Wing L", {-0.87f, 0, 0});
        EXPECT_EQ(rightTip<leftTip, c.bank> 0) << rightTip << " " << leftTip;
    }
    rig.engine.runFrames(120);  // held still
    EXPECT_NEAR(rig.model->bank(), 0, 0.05f);
    EXPECT_NEAR(rig.model->climbPitch(), 0, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, EagleLean,
    ::testing::Values(LeanCase{"RightTurn", 1, 0, 18, 0},  // 60 degrees a second: 18 degrees of bank
                      LeanCase{"LeftTurn", -1, 0, -18, 0}, LeanCase{"SharpTurnStopsAtTheLimit", 4, 0, 40, 0},
                      LeanCase{"Climb", 0, -1, 0, 6},  // a negative pitch looks up
                      LeanCase{"DiveStopsAtTheLimit", 0, 1.4f, 0, -8},
                      LeanCase{"TurningThroughDueSouth", 4, 0, 40, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EagleLean, FollowsSteeringWhileTimeStandsStillAndNeverLeansUnlessAsked) {
    for (const float bankPerTurn : {0.0f, 0.3f}) {
        EagleRig rig("");
        rig.model->bankPerTurn = bankPerTurn;
        rig.engine.clock().setTimeScale(0);
        for (int frame = 1; frame <= 60; ++frame) {
            rig.bird->transform().setEuler({0, static_cast<float>(frame), 0});
            rig.engine.runFrames(1);
        }
        EXPECT_NEAR(rig.model->bank(), 60 * bankPerTurn, 0.5f);
        const bool level = rig.model->part("Body")->transform().localRotation() == Quat();
        EXPECT_EQ(level, bankPerTurn == 0);
    }
}

}  // namespace
}  // namespace eyrie
