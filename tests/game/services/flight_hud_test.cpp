// The flight's heads-up markers on the real UI/FlightHud template, seen through a camera at the
// origin looking along +Z: the target marker on the target in view, on the edge toward it when it
// is out of view or behind (with "behind you"), the distance in its text, the flight-path marker
// where the flight direction meets the target's distance, the guide arrow fading while it covers
// the target, and the hint banners fading after a few seconds and coming back with new words.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/services/BannerFade.h"
#include "game/services/FlightHud.h"
#include "tests/game/support/gameplay_run.h"
#include "tests/game/support/resource_templates.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::FlightHud;
using game::FlightTarget;

// A mode whose next target the test sets.
class FixedTarget : public Component, public game::FlightTargetSource {
  public:
    // Empty means the mode has no next target. aimAt sets it before the frame runs, so the HUD
    // reads the new value in that same frame.
    std::optional<FlightTarget> target;
    // The position the HUD passes in is ignored, so a test knows exactly which place is being
    // marked, however far off it lies.
    std::optional<FlightTarget> flightTarget(const Vec3&) const override { return target; }
    static void reflect(Reflector<FixedTarget>&) {}
};

// Adds no roots and still reports success, which gives each fixture a bare scene. The fixtures
// create their entities by hand after start.
bool emptyScene(Engine&, std::vector<std::unique_ptr<Entity>>&, std::vector<std::string>&) {
    return true;
}

// Screen points here grow upward from the bottom left: the Top case expects a y near 720 less the
// margin, the Bottom case a y near the margin. The middle is (640, 360).
const Vec2 kScreen{1280, 720};
// A local position under the view. It equals the eagle's world position only while the view stands
// unturned at the origin, as in the placement cases, which measure distance from it.
const Vec3 kEagle{0, -1.4f, 6};  // where the rigs carry the eagle, under and ahead of the camera

class FlightHudTest : public GameplayRun {
  protected:
    // Plain pointers to things the engine owns. SetUp fills them anew for each test.
    Entity* view = nullptr;
    Entity* arrow = nullptr;
    FlightHud* hud = nullptr;
    FixedTarget* mode = nullptr;
    Camera* camera = nullptr;

    void SetUp() override {
        GameplayRun::SetUp();
        engine.registerScene("Hud", emptyScene);
        start("Hud");
        engine.setScreenSize(kScreen);
        view = &engine.createEntity("View");
        view->setTag("MainCamera");
        camera = &view->add<Camera>();
        camera->fieldOfView = 60;
        Entity& eagle = engine.createEntity("Eagle", view);
        eagle.transform().setLocalPosition(kEagle);
        arrow = &engine.createEntity("Arrow", &eagle);
        // Unturned, the arrow is at (0, -2.5, 7) in the world: -1.4 - 1.1 down and 6 + 1 ahead.
        // That is well below the middle of the screen, so a target straight ahead stays clear of
        // it.
        arrow->transform().setLocalPosition(Vec3(0, -1.1f, 1));
        // The fade works through the MeshRenderer's material, so the arrow needs one before it
        // goes into fadeOnTarget.
        arrow->add<MeshRenderer>().mesh = MeshAsset{"guide-arrow"};

        Entity* copy = instantiate(loadTemplate("UI/FlightHud"), Vec3(0), Quat());
        // A fatal failure inside SetUp makes gtest skip the test body, so no test runs on with a
        // null hud.
        ASSERT_NE(copy, nullptr);
        hud = copy->get<FlightHud>();
        ASSERT_NE(hud, nullptr);
        // These references point at objects outside the template, so they are filled in on the
        // copy. The flier is where distances are measured from, the heading gives the direction of
        // flight, and here that is the view itself.
        hud->flier = Ref<Entity>(&eagle);
        hud->heading = Ref<Entity>(view);
        hud->fadeOnTarget = {Ref<Entity>(arrow)};
        // The source goes on the same entity as the FlightHud, just as the game's scenes add
        // theirs to the template's root.
        mode = &copy->add<FixedTarget>();
    }

    // Sets the target, runs one frame so the HUD places its markers, then lays out the UI so that
    // screenRect gives the new places. Positions read before the call belong to the previous
    // target, so tests copy them first.
    void aimAt(std::optional<Vec3> place, const std::string& what = "Checkpoint") {
        // The optional is spelled out because a FlightTarget and nullopt have no common type for
        // the conditional to take.
        mode->target = place ? std::optional<FlightTarget>(FlightTarget{*place, what}) : std::nullopt;
        engine.frame();
        UiSystem::of(engine)->layout();
    }

    Entity& marker() { return *hud->targetMarker; }
    Entity& pathMarker() { return *hud->flightPathMarker; }
    // In screen pixels, the same space as worldToScreenPoint, so the two can be compared without
    // converting.
    Vec2 centreOf(Entity& e) { return e.get<UiRect>()->screenRect().centre(); }
    std::string markerText() { return hud->targetMarkerText->text; }
    // The kept edge in pixels: the template's margin at this screen's canvas scale.
    float margin() { return hud->edgeMargin * hud->entity().get<Canvas>()->scaleFactor(); }
    // Reads the colour the fade changes: 1 is the arrow's full look, hud->fadeAlpha its faded one.
    float arrowAlpha() { return arrow->get<MeshRenderer>()->material.GetColor("_Color").a; }
};

// OnIt expects the marker over the target itself. The others name the one edge it must be held at.
enum class Where { OnIt, Left, Right, Top, Bottom };

struct PlacementCase {
    const char* name;
    Vec3 target;
    Where where;
    // Whether the text must say "behind you". It is separate from the edge: a target behind may be
    // held at the left, the right or the bottom.
    bool behind;
};

// WithParamInterface adds the cases to the existing fixture, which the plain TEST_F tests go on
// using without parameters.
class MarkerPlacementTest : public FlightHudTest, public ::testing::WithParamInterface<PlacementCase> {};

// Each case checks the marker's place, then that marker and caption stay within their bounds, then
// the text. Half a pixel of tolerance absorbs rounding in the layout.
TEST_P(MarkerPlacementTest, TheMarkerSitsOnTheTargetOrAtTheEdgeTowardIt) {
    const PlacementCase& c = GetParam();
    aimAt(c.target);
    ASSERT_TRUE(marker().activeInHierarchy());
    const Vec2 at = centreOf(marker());
    const float m = margin();
    switch (c.where) {
        case Where::OnIt: {
            const Vec3 seen = camera->worldToScreenPoint(c.target);
            EXPECT_NEAR(at.x, seen.x, 0.5f);
            EXPECT_NEAR(at.y, seen.y, 0.5f);
            break;
        }
        // At an edge only the coordinate across it is fixed. The other one slides with the
        // target's direction and is held just to the margins checked below.
        case Where::Left:
            EXPECT_NEAR(at.x, m, 0.5f);
            break;
        case Where::Right:
            EXPECT_NEAR(at.x, kScreen.x - m, 0.5f);
            break;
        case Where::Top:
            EXPECT_NEAR(at.y, kScreen.y - m, 0.5f);
            break;
        case Where::Bottom:
            EXPECT_NEAR(at.y, m, 0.5f);
            break;
    }
    // Always inside the kept edges, so the marker and its text are seen whole.
    EXPECT_GE(at.x, m - 0.5f);
    EXPECT_LE(at.x, kScreen.x - m + 0.5f);
    EXPECT_GE(at.y, m - 0.5f);
    EXPECT_LE(at.y, kScreen.y - m + 0.5f);

    // Its caption too, slid inward at a side edge, and above the marker at the bottom edge (clear of
    // the bottom band, where the horizon's badge shows).
    const Rect2D caption = hud->targetCaption->get<UiRect>()->screenRect();
    // Sideways the caption may enter the margin but not leave the screen, a looser bound than the
    // marker's own.
    EXPECT_GE(caption.min.x, 0);
    EXPECT_LE(caption.max().x, kScreen.x);
    EXPECT_GE(caption.min.y, m - 0.5f) << "the caption sits in the bottom band";
    // Comparing the two truths checks both ways: at the bottom edge the caption must be above the
    // marker, and in every other case it must not be.
    EXPECT_EQ(caption.centre().y > at.y, c.where == Where::Bottom) << "above the marker only at the bottom";

    // Measured from the eagle, not the camera. For StraightAhead at (0, 0, 120) the eagle is 1.4 m
    // lower and 114 m short of it, so the text must hold "114 m", where the camera would give 120.
    const std::string metres = std::to_string(std::lround(distance(c.target, kEagle))) + " m";
    EXPECT_NE(markerText().find(metres), std::string::npos) << markerText() << " lacks " << metres;
    EXPECT_EQ(markerText().find("behind you") != std::string::npos, c.behind) << markerText();
}

// For UpAndLeftMeetsTheNearerEdge, the line from the middle toward (-400, 150) reaches the side at
// 640 / 400 = 1.6 and the top only at 360 / 150 = 2.4, so Left wins. BehindAndALittleRight lies
// above the camera yet belongs at the bottom, and a target at depth 0 already counts as behind.
INSTANTIATE_TEST_SUITE_P(
    Targets, MarkerPlacementTest,
    ::testing::Values(PlacementCase{"StraightAhead", {0, 0, 120}, Where::OnIt, false},
                      PlacementCase{"AheadOffCentre", {25, -12, 90}, Where::OnIt, false},
                      PlacementCase{"OffToTheLeft", {-200, 5, 60}, Where::Left, false},
                      PlacementCase{"OffToTheRight", {300, -10, 100}, Where::Right, false},
                      PlacementCase{"HighAbove", {5, 200, 60}, Where::Top, false},
                      PlacementCase{"FarBelow", {-5, -250, 80}, Where::Bottom, false},
                      PlacementCase{"UpAndLeftMeetsTheNearerEdge", {-400, 150, 100}, Where::Left, false},
                      PlacementCase{"StraightBehind", {0, 0, -150}, Where::Bottom, true},
                      PlacementCase{"BehindAndALittleRight", {40, 10, -150}, Where::Bottom, true},
                      PlacementCase{"BehindButMostlyLeft", {-150, 0, -40}, Where::Left, true},
                      PlacementCase{"AbeamOnTheRight", {150, 0, 0}, Where::Right, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The two targets mirror each other in x, so a marker that swapped sides for targets behind would
// fail here though it still sat on the bottom edge. Straight behind favours neither side and must
// land at x = 640.
TEST_F(FlightHudTest, ABehindTargetSitsOnTheBottomEdgeOnTheSideItLies) {
    aimAt(Vec3(-40, 0, -150));
    const float left = centreOf(marker()).x;
    aimAt(Vec3(40, 0, -150));
    const float right = centreOf(marker()).x;
    aimAt(Vec3(0, 0, -150));
    EXPECT_LT(left, kScreen.x / 2);
    EXPECT_GT(right, kScreen.x / 2);
    EXPECT_NEAR(centreOf(marker()).x, kScreen.x / 2, 0.5f);
}

// The distance is rounded to whole metres, 119.6 to 120 and 40.4 to 40. An empty name must leave
// no stray space or dot in front.
TEST_F(FlightHudTest, TheTextNamesTheTargetAndItsDistance) {
    EXPECT_EQ(FlightHud::markerText("Fish", 119.6f, false), "Fish · 120 m");
    EXPECT_EQ(FlightHud::markerText("Nest", 40.4f, true), "Nest behind you · 40 m");
    EXPECT_EQ(FlightHud::markerText("", 7, false), "7 m");
    EXPECT_EQ(FlightHud::markerText("", 7, true), "behind you · 7 m");
}

TEST_F(FlightHudTest, TheFlightPathMarkerIsWhereTheFlightMeetsTheTargetsDistance) {
    // Turned a little right and down, the target off to the left: the path marker shows where the
    // eagle will be, not where the target is.
    view->transform().setEuler(Vec3(8, 12, 0));
    const Vec3 target{-60, 20, 150};
    aimAt(target);
    ASSERT_TRUE(pathMarker().activeInHierarchy());
    // Read after the turn, because the eagle is the view's child and swings round with it. kEagle
    // would no longer be its world position.
    const Vec3 eagle = hud->flier->transform().position();
    // The target is about 158 m from the eagle, so the expected point lies that far along the
    // view's forward direction, whichever way the target is.
    const Vec3 ahead = eagle + view->transform().forward() * distance(eagle, target);
    const Vec3 seen = camera->worldToScreenPoint(ahead);
    EXPECT_NEAR(centreOf(pathMarker()).x, seen.x, 0.5f);
    EXPECT_NEAR(centreOf(pathMarker()).y, seen.y, 0.5f);
    // The eagle flies 1.4 m under the camera's line: far off, its path is just under the middle.
    EXPECT_NEAR(seen.x, kScreen.x / 2, 1);
    // At a depth of 6 + 158 = 164 m, a drop of 1.4 m is only a few pixels: below the middle, but
    // well within 20.
    EXPECT_LT(seen.y, kScreen.y / 2);
    EXPECT_GT(seen.y, kScreen.y / 2 - 20);
}

TEST_F(FlightHudTest, NoTargetHidesBothMarkersAndATargetShowsThemAgain) {
    aimAt(Vec3(0, 0, 100));
    EXPECT_TRUE(marker().activeInHierarchy());
    EXPECT_TRUE(pathMarker().activeInHierarchy());
    aimAt(std::nullopt);
    EXPECT_FALSE(marker().activeInHierarchy());
    EXPECT_FALSE(pathMarker().activeInHierarchy());
    // A target behind the camera is still a target, so both markers must come back rather than
    // stay hidden.
    aimAt(Vec3(0, 0, -100));
    EXPECT_TRUE(marker().activeInHierarchy());
    // The path marker shows where the flight goes, whichever side the target lies.
    EXPECT_TRUE(pathMarker().activeInHierarchy());
}

TEST_F(FlightHudTest, TheGuideArrowFadesWhileItCoversTheTarget) {
    aimAt(Vec3(0, 0, 100));
    EXPECT_FLOAT_EQ(arrowAlpha(), 1);
    // The target just where the arrow is seen.
    aimAt(arrow->transform().position() * 20.f);
    // Scaling the arrow's place by 20 from a camera at the origin gives (0, -50, 140), on the same
    // line of sight and so at the same screen point.
    EXPECT_FLOAT_EQ(arrowAlpha(), hud->fadeAlpha);
    aimAt(std::nullopt);
    EXPECT_FLOAT_EQ(arrowAlpha(), 1);
}

TEST_F(FlightHudTest, SwitchedOffItGivesTheArrowItsLookBackAndDisabledItHidesTheMarkers) {
    // Starts from a faded arrow, so that the full alpha checked next can only come from the
    // switching off.
    aimAt(arrow->transform().position() * 20.f);
    ASSERT_FLOAT_EQ(arrowAlpha(), hud->fadeAlpha);
    hud->entity().setActive(false);
    // No frame runs in between: the look must be given back during the deactivation itself, since
    // a HUD that is off gets no later update to do it in.
    EXPECT_FLOAT_EQ(arrowAlpha(), 1);
    // Guards against the HUD switching its own markers on or off while its entity is being
    // deactivated, which the engine would log.
    EXPECT_EQ(engine.log().count("is being activated or deactivated"), 0);

    hud->entity().setActive(true);
    // Both markers are brought into view first, or finding them hidden after the disabling would
    // prove nothing.
    aimAt(Vec3(0, 0, 100));
    ASSERT_TRUE(marker().activeInHierarchy());
    // Here only the component is off. Its entity and the markers' parents stay active, so the
    // markers have to be hidden explicitly.
    hud->setEnabled(false);
    engine.runFrames(2);
    EXPECT_FALSE(marker().activeInHierarchy());
    EXPECT_FALSE(pathMarker().activeInHierarchy());
}

class BannerFadeTest : public GameplayRun {
  protected:
    Entity* banner = nullptr;
    Label* words = nullptr;
    UiGroup* group = nullptr;

    void SetUp() override {
        GameplayRun::SetUp();
        engine.registerScene("Banner", emptyScene);
        start("Banner");
        Entity& canvas = engine.createEntity("Canvas");
        canvas.add<Canvas>();
        banner = &engine.createEntity("Hint", &canvas);
        banner->add<UiRect>();
        group = &banner->add<UiGroup>();
        words = &engine.createEntity("Text", banner).add<Label>();
        words->text = "Dive at the gold ripple";
        // The banner starts hidden and each test shows it, so the timing begins at a known moment.
        // The BannerFade is on an entity of its own and keeps running while the banner is off.
        banner->setActive(false);
        auto& fade = engine.createEntity("Fade").add<game::BannerFade>();
        fade.banners = {Ref<Entity>(banner)};
        // Full for 4 seconds, then down to nothing over 1, so a banner is gone 5 seconds after it
        // appears.
        fade.showSeconds = 4;
        fade.fadeSeconds = 1;
    }

    // Counts 60 frames to the second whatever the time scale. Rounding keeps a product just under
    // a whole number from losing a frame.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i)
            engine.frame();
    }
};

TEST_F(BannerFadeTest, ABannerFadesAfterAFewSecondsAndComesBackWhenItsWordsChange) {
    banner->setActive(true);
    seconds(3.9);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    seconds(0.6);
    // 3.9 + 0.6 = 4.5 seconds, half way through the fade, so alpha is near 0.5. The wide bounds
    // allow for a few frames either way.
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 0.8f);
    seconds(0.6);
    EXPECT_FLOAT_EQ(group->alpha, 0);

    words->text = "Fish delivered! Follow the arrow on to the finish";
    // New words alone must restart the count, with the banner active throughout. Another 5.2
    // seconds then outlasts the 5 it is given.
    seconds(0.1);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    seconds(5.2);
    EXPECT_FLOAT_EQ(group->alpha, 0);

    // Hidden and shown again (a fish caught, then delivered): seen afresh.
    banner->setActive(false);
    // Frames pass while it is hidden, so that the fade can see it off before it comes back.
    seconds(0.1);
    banner->setActive(true);
    seconds(0.1);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(BannerFadeTest, SlowMotionDoesNotHoldTheBannerUp) {
    banner->setActive(true);
    engine.clock().setTimeScale(0.2f);
    // At a scale of 0.2 these 5.2 seconds are only 1.04 of game time, well short of the 4 shown at
    // full. Alpha reaches 0 only if the fade counts unscaled time.
    seconds(5.2);
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

struct ContentCase {
    const char* name;
    // Banner is object 0 and Eagle object 1, so what a case adds is object 2, the index its
    // expected messages begin with.
    const char* objects;  // the scene's objects after "Banner" (a rect with a label) and "Eagle"
    // The complete list in the order reported. Empty means the check must accept the scene.
    std::vector<std::string> problems;
};

class HudContentTest : public GameplayRun, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(HudContentTest, TheContentCheckNamesWhatTheMarkersAndFadesCannotUse) {
    const std::string scene =
        std::string(
            R"({"objects": [{"name": "Banner", "components": [{"type": "UiRect"}]}, {"name": "Eagle"}, )") +
        GetParam().objects + "]}";
    // Lets the check look inside UI/FlightHud, which the overrides refer to by name.
    ResourceTemplates templates;
    EXPECT_THAT(sceneTextProblems(engine, "scenes/Hud.json", scene, &templates),
                ::testing::ContainerEq(GetParam().problems));
}

// Apart from the first, each case spoils one kind of field and expects no other complaint.
// NegativeSeconds expects two messages, so the check has to go on after its first finding.
INSTANTIATE_TEST_SUITE_P(
    Fields, HudContentTest,
    ::testing::Values(
        ContentCase{"TheScenesCopyAsTheGameHasIt",
                    R"({"template": "UI/FlightHud", "overrides": [{"path": "",
                        "components": [{"type": "FlightHud", "fields": {"flier": "Eagle", "heading": "Eagle"}}],
                        "addComponents": [{"type": "FreeFlightTarget"}]}]})",
                    {}},
        ContentCase{"AMarkerThatCannotBePlaced",
                    R"({"template": "UI/FlightHud", "overrides": [{"path": "",
                        "components": [{"type": "FlightHud", "fields": {"flightPathMarker": "Eagle"}}]}]})",
                    {"objects[2].overrides[0].components[0]: FlightHud: the marker Eagle has no UiRect to be "
                     "placed by"}},
        ContentCase{
            "AFadeOfSomethingWithoutAMesh",
            R"({"template": "UI/FlightHud", "overrides": [{"path": "",
                        "components": [{"type": "FlightHud", "fields": {"fadeOnTarget": ["Eagle"]}}]}]})",
            {"objects[2].overrides[0].components[0]: FlightHud: the object Eagle in fadeOnTarget has no "
             "MeshRenderer to fade"}},
        ContentCase{
            "ABannerWithoutAGroup",
            R"({"name": "Fade", "components": [{"type": "BannerFade", "fields": {"banners": ["Banner"]}}]})",
            {"objects[2].components[0]: BannerFade: the banner Banner has no UiGroup to fade"}},
        ContentCase{"NegativeSeconds",
                    R"({"name": "Fade", "components": [{"type": "BannerFade",
                        "fields": {"showSeconds": -1, "fadeSeconds": -2}}]})",
                    {"objects[2].components[0]: BannerFade: showSeconds must not be negative",
                     "objects[2].components[0]: BannerFade: fadeSeconds must not be negative"}},
        ContentCase{
            "ANegativeFeatherRange",
            R"({"name": "Targets", "components": [{"type": "FreeFlightTarget",
                        "fields": {"featherRange": -5}}]})",
            {"objects[2].components[0]: FreeFlightTarget: featherRange must be a distance of 0 m or more"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie::testing
