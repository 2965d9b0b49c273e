// The race's rivals as the content has them (Prefab/RivalRace), flown after a target that runs a race
// line for a minute, and the content check on a scene that places them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/art.h"
#include "engine/content.h"
#include "engine/render.h"
#include "game/freeflight/BotSpeed.h"
#include "game/freeflight/SmoothLookAT.h"
#include "tests/game/support/gameplay_run.h"
#include "tests/game/support/resource_templates.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using game::BotSpeed;
using game::SmoothLookAT;

// A race line: straights, climbs and turns both ways, 40 to 90 m up, closed into a loop.
class RaceLine {
  public:
    // Distance is measured from the first point and wrapped by the loop's length. The walk takes
    // whole legs off what is left until the rest fits in one leg, then interpolates along it. The
    // first leg is 300 m, so 70 gives (0, 60, 70), and 330 leaves 30 m of the second leg's 283.5
    // m, about a tenth of the way along. The argument must not be negative, as fmod keeps the
    // sign.
    Vec3 at(float metres) const {
        float left = std::fmod(metres, length());
        for (std::size_t i = 0; i < kPoints.size(); ++i) {
            const Vec3& a = kPoints[i];
            const Vec3& b = kPoints[(i + 1) % kPoints.size()];
            const float leg = distance(a, b);
            // A distance that ends exactly on a corner stays with the earlier leg at a share of 1:
            // 300 gives (0, 60, 300).
            if (left <= leg)
                return a + (b - a) * (left / leg);
            left -= leg;
        }
        // Reached only if rounding leaves a trifle beyond the closing leg, whose end is the first
        // point anyway.
        return kPoints.front();
    }
    // The modulo wraps to the first point, so the closing leg counts too. The sum is about 2,300
    // m.
    float length() const {
        float total = 0;
        for (std::size_t i = 0; i < kPoints.size(); ++i)
            total += distance(kPoints[i], kPoints[(i + 1) % kPoints.size()]);
        return total;
    }

  private:
    // Corners in flying order. The last joins back to the first, so adding or moving one changes
    // the length and where every later distance falls.
    static inline const std::vector<Vec3> kPoints = {{0, 60, 0},     {0, 60, 300},   {200, 80, 500},
                                                     {400, 50, 500}, {500, 70, 300}, {300, 90, 100},
                                                     {0, 40, -100},  {-200, 60, 200}};
};

class RivalRaceTest : public GameplayRun {
  protected:
    Entity* race = nullptr;
    // Needs race to be set and the path to exist, since both pointers are dereferenced unchecked.
    Entity& part(const std::string& path) { return *race->findChild(path); }
};

TEST_F(RivalRaceTest, TwoRivalsInTheirOwnPaintsRaceTheTargetCloseSmoothlyAndUpright) {
    const RaceLine line;
    race = instantiate(loadTemplate("Prefab/RivalRace"), line.at(0), Quat{1, 0, 0, 0});
    ASSERT_NE(race, nullptr);
    Entity& target = part("Rival Target");
    // Placed before the parts are activated, so the rivals' first active frame already has the
    // target at its lead.
    target.transform().setPosition(line.at(70));  // the race start's recommended lead
    for (const char* shown : {"Rival 1", "Rival 2", "Rival Target"})
        part(shown).setActive(true);
    engine.frame();
    EXPECT_FALSE(target.get<MeshRenderer>()->enabled()) << "the chased object is a helper, not drawn";

    // The extremes start where the first sample can replace them: the up component of a unit
    // vector cannot exceed 1, and no gap here comes near 1e9. maxDrop stays 0 while the rival is
    // level with the target or above it.
    struct Watch {
        Entity* bird;
        Vec3 forward;
        float maxTurn = 0, minUp = 1, maxGap = 0, minGap = 1e9f, maxDrop = 0;
        int beating = 0, gliding = 0;  // frames with the wings beating, and gliding
    };
    std::vector<Watch> rivals;
    for (const char* name : {"Rival 1", "Rival 2"})
        rivals.push_back(Watch{.bird = &part(name), .forward = part(name).transform().forward()});
    EXPECT_EQ(rivals[0].bird->findChild("Eagle")->get<EagleModel>()->shownLook(), 7);
    EXPECT_EQ(rivals[1].bird->findChild("Eagle")->get<EagleModel>()->shownLook(), 8);
    for (const Watch& w : rivals) {
        EXPECT_EQ(w.bird->get<BotSpeed>()->Target.get(), &target);
        EXPECT_EQ(w.bird->get<SmoothLookAT>()->targetObj.get(), &target);
    }

    // A minute at 30 m/s, the target moved every frame; the first 10 s are the rivals catching up.
    constexpr float kSpeed = 30;
    float apart = 0;
    const int frames = 60 * 60;
    for (int frame = 1; frame <= frames; ++frame) {
        // Half a metre a frame, which is 30 m/s at 60 frames a second. The run ends at 70 + 1800 =
        // 1870 m, short of a full lap.
        target.transform().setPosition(line.at(70 + kSpeed * frame / 60.f));
        engine.frame();
        for (Watch& w : rivals) {
            const Transform& t = w.bird->transform();
            // The angle between this frame's heading and the last one's. Rounding can lift the dot
            // product of two unit vectors just above 1, where acos gives NaN, hence the cap.
            w.maxTurn =
                std::max(w.maxTurn, glm::degrees(std::acos(std::min(1.f, dot(t.forward(), w.forward)))));
            w.forward = t.forward();
            w.minUp = std::min(w.minUp, t.up().y);
            w.maxDrop = std::max(w.maxDrop, target.transform().position().y - t.position().y);
            // The conditional picks which counter to increment, so the two always add up to the
            // frames flown. A weight of exactly 0.5 counts as gliding.
            ++(w.bird->findChild("Eagle")->get<EagleModel>()->flapWeight() > 0.5f ? w.beating : w.gliding);
            if (frame > 600) {
                const float gap = distance(t.position(), target.transform().position());
                w.maxGap = std::max(w.maxGap, gap);
                w.minGap = std::min(w.minGap, gap);
            }
        }
        // Summed over the 3000 frames after the catch-up and divided by that same number below,
        // giving a mean distance.
        if (frame > 600)
            apart += distance(rivals[0].bird->transform().position(), rivals[1].bird->transform().position());
    }
    for (const Watch& w : rivals) {
        SCOPED_TRACE(w.bird->name());
        EXPECT_LT(w.maxTurn, 3) << "degrees in one frame: no jitter";
        // The up vector's height is the cosine of the tilt from vertical, and cos 53° is about
        // 0.6. Pitch counts towards it as well as bank.
        EXPECT_GT(w.minUp, 0.6f) << "never banked past 53 degrees, never upside down";
        EXPECT_LT(w.maxGap, 110) << "stays in the race";
        EXPECT_GT(w.minGap, 30) << "chases, never sits on the target";
        EXPECT_LT(w.maxDrop, 25) << "metres below the target's height at most";
        // 600 of the 3600 frames is ten seconds in all, not necessarily in one stretch.
        EXPECT_GT(w.beating, 600) << "beats its wings at times";
        EXPECT_GT(w.gliding, 600) << "and glides at times";
    }
    EXPECT_GT(apart / (frames - 600), 8) << "the two fly lines of their own";
}

struct PlacingCase {
    const char* what;
    const char* overrides;  // of the copy of Prefab/RivalRace
    // The whole expected report in order; an empty list means the check must find nothing.
    std::vector<std::string> problems;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const PlacingCase& c, std::ostream* out) {
    *out << c.what;
}

class RivalPlacingTest : public GameplayRun, public ::testing::WithParamInterface<PlacingCase> {};

TEST_P(RivalPlacingTest, TheContentCheckReportsARivalOrATurnerWithoutATarget) {
    // The overrides are pasted in as raw JSON. Chased is objects[0] and the template's copy
    // objects[1], which is why the expected messages begin with objects[1].overrides[0].
    const std::string scene = std::string(R"({"objects": [{"name": "Chased"}, {"template": "Prefab/RivalRace",
        "overrides": [)") + GetParam().overrides +
                              "]}]}";
    ResourceTemplates templates;
    // Compares whole lists, so an extra, missing or reordered problem fails, as does any change of
    // wording.
    EXPECT_THAT(sceneTextProblems(engine, "scenes/Race.json", scene, &templates),
                ::testing::ContainerEq(GetParam().problems));
}

// Each faulty case breaks one thing and expects one message. Chased is a bare object, so it serves
// as a target but not as an Eagle. The names become test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Overrides, RivalPlacingTest,
    ::testing::Values(
        PlacingCase{"AsTheTemplateHasThem", "", {}},
        PlacingCase{
            "AimedAtTheScenesObject",
            R"({"path": "Rival 1", "components": [{"type": "BotSpeed", "fields": {"Target": "Chased"}},
                        {"type": "SmoothLookAT", "fields": {"targetObj": "Chased"}}]})",
            {}},
        PlacingCase{
            "ARivalWithoutATarget",
            R"({"path": "Rival 2", "components": [{"type": "BotSpeed", "fields": {"Target": null}}]})",
            {"objects[1].overrides[0].components[0]: BotSpeed: a rival needs a Target to fly toward "
             "(the object it chases)"}},
        PlacingCase{
            "ATurnerWithoutATarget",
            R"({"path": "Rival 1", "components": [{"type": "SmoothLookAT", "fields": {"targetObj": null}}]})",
            {"objects[1].overrides[0].components[0]: SmoothLookAT: needs a targetObj to turn toward"}},
        PlacingCase{
            "AnEagleThatCannotBeatItsWings",
            R"({"path": "Rival 1", "components": [{"type": "BotSpeed", "fields": {"Eagle": "Chased"}}]})",
            {"objects[1].overrides[0].components[0]: BotSpeed: the Eagle Chased has no ClipAnimation to "
             "beat its wings with"}},
        PlacingCase{
            "AHelperWithoutAMesh",
            R"({"path": "Rival 1", "addComponents": [{"type": "Visibility"}]})",
            {"objects[1].overrides[0].addComponents[0]: Visibility: the object has no MeshRenderer to "
             "show or hide"}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace eyrie::testing
