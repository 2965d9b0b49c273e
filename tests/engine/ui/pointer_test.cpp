// Pointer presses reach the top-most interactable button under the pointer; blocking panels, groups
// and non-interactable buttons absorb them; a click is a press and release over the same button.
#include "tests/engine/ui/ui_fixture.h"

#include <functional>
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

constexpr Vec2 kCentre{960, 540};
// Back spans x 860 to 1060 and Front 910 to 1010, so x 1040 falls in Back alone.
constexpr Vec2 kBackOnly{1040, 540};  // inside Back (200x100), outside Front (100x50)

// Menu holds Back and, drawn above it, Front, both centred; Panel is a full-screen image drawn over
// everything, inactive until a case shows it.
class PointerTest : public UiTest {
  public:  // the case tables below reach in
    // Members are initialised in declaration order, and both parentage and drawing order rest on
    // it: Front has to follow Back, and Panel has to follow Menu, to be on top.
    Entity& root = canvas();
    // Menu is given no rect of its own, so its buttons are laid out against the canvas and centre
    // on the screen.
    Entity& menu = engine.createEntity("Menu", &root);
    Button& back = button("Back", menu, {.size = {200, 100}});
    Button& front = button("Front", menu, {.size = {100, 50}});
    Entity& panel = element("Panel", root, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});

    void SetUp() override {
        panel.add<Image>();
        panel.setActive(false);
    }
};

struct HitCase {
    const char* name;
    // Changes the fixture before the tap; null when the default scene is what the case needs.
    std::function<void(PointerTest&)> setUp;
    Vec2 at;
    const char* clicked;  // "" when the press is absorbed or misses
};

// Without this overload a failing case would be printed as raw bytes. GoogleTest finds it by
// argument-dependent lookup, so it has to stay in HitCase's namespace.
void PrintTo(const HitCase& k, std::ostream* out) {
    *out << k.name;
}

class PointerHits : public PointerTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(PointerHits, TapReachesTheExpectedButton) {
    const HitCase& k = GetParam();
    // Calling an empty std::function throws, so cases with a null setUp have to skip the call.
    if (k.setUp)
        k.setUp(*this);
    tap(k.at);
    if (*k.clicked) {
        EXPECT_EQ(clicks[k.clicked], 1);
        // The total catches a second button being clicked by the same tap, which the named count
        // alone would miss.
        EXPECT_EQ(total(), 1);
    } else {
        EXPECT_EQ(total(), 0);
    }
}

// Each lambda gets the fixture as an argument because the table is built before any test instance
// exists. In the cases that expect "", Back often lies under the pointer too, so they also prove
// that an absorbed press doesn't fall through to it.
const HitCase kHitCases[] = {
    {"TopMostButtonWins", nullptr, kCentre, "Front"},
    {"ButtonBeneathIsHitWhereTheTopOneIsNot", nullptr, kBackOnly, "Back"},
    {"InactiveButtonIsSkipped", [](PointerTest& t) { t.front.entity().setActive(false); }, kCentre, "Back"},
    {"DisabledButtonStillAbsorbsThroughItsImage", [](PointerTest& t) { t.front.setEnabled(false); }, kCentre,
     ""},
    {"NonInteractableButtonAbsorbs", [](PointerTest& t) { t.front.interactable = false; }, kCentre, ""},
    {"BlockingPanelAbsorbs", [](PointerTest& t) { t.panel.setActive(true); }, kCentre, ""},
    {"PanelThatIsNoRaycastTargetLetsThrough",
     [](PointerTest& t) {
         t.panel.setActive(true);
         t.panel.get<Image>()->raycastTarget = false;
     },
     kCentre, "Front"},
    {"NonBlockingGroupLetsThrough",
     [](PointerTest& t) {
         t.panel.setActive(true);
         t.panel.add<UiGroup>().blocksRaycasts = false;
     },
     kCentre, "Front"},
    {"NonInteractableGroupBlocksItsButtons",
     [](PointerTest& t) { t.menu.add<UiGroup>().interactable = false; }, kBackOnly, ""},
    {"TargetInsideAButtonPressesIt",
     [](PointerTest& t) {
         // Icon is centred 40 above Front's centre, so it covers y 560 to 600, while Front ends at
         // 565 and Back at 590. The tap at y 598 therefore touches the icon alone, and the click
         // can only reach Front through its child.
         Entity& icon = t.element("Icon", t.front.entity(), {.size = {40, 40}, .position = {0, 40}});
         icon.add<Label>().raycastTarget = true;
     },
     {960, 598},
     "Front"},
    {"MissHitsNothing", nullptr, {10, 10}, ""},
};

INSTANTIATE_TEST_SUITE_P(Ui, PointerHits, ::testing::ValuesIn(kHitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both directions are tried, from the upper button to the lower and back, so neither the pressed
// button nor the one under the release may win by itself.
TEST_F(PointerTest, PressAndReleaseOverDifferentButtonsClicksNeither) {
    pressAt(kCentre);
    releaseAt(kBackOnly);
    pressAt(kBackOnly);
    releaseAt(kCentre);
    EXPECT_EQ(total(), 0);
    // Leaving the button while held and coming back still clicks it.
    pressAt(kCentre);
    // The pointer leaves with the button still down. Front loses its pressed look but stays the
    // button being held, which is why returning shows Pressed again without a new press.
    engine.input().feedPointerPosition(10, 10);
    engine.frame();
    EXPECT_EQ(ui.buttonState(front), ButtonState::Normal);
    engine.input().feedPointerPosition(kCentre.x, kCentre.y);
    engine.frame();
    EXPECT_EQ(ui.buttonState(front), ButtonState::Pressed);
    releaseAt(kCentre);
    EXPECT_EQ(clicks["Front"], 1);
    EXPECT_EQ(total(), 1);
}

// Records how many clicks had been raised when its onFrame ran.
class ClickProbe : public Component {
  public:
    std::function<int()> count;
    // Starts at -1 so that a probe that never ran can't be mistaken for one that saw no clicks.
    int seen = -1;
    void onFrame() override { seen = count(); }
};

TEST_F(PointerTest, PressAndReleaseWithinOneFrameClicksBeforeThatFramesOnFrame) {
    ClickProbe& probe = engine.createEntity("Probe").add<ClickProbe>();
    probe.count = [this] { return total(); };
    // Nothing is clicked in this frame, so the 1 expected at the end can only be recorded by the
    // next one.
    engine.frame();
    engine.input().feedPointerPosition(kCentre.x, kCentre.y);
    // Both edges are fed with no frame between them. By the time the frame runs the button is up
    // again, so looking only at its current state would lose the click.
    engine.input().feedPointerButton(0, true);
    engine.input().feedPointerButton(0, false);
    engine.frame();
    EXPECT_EQ(clicks["Front"], 1);
    // A count of 0 here would mean that onFrame ran before the click was raised.
    EXPECT_EQ(probe.seen, 1);
}

TEST_F(PointerTest, ClickPressesLikeAPointerOrSaysWhyNot) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* whyNot;  // "" when it clicks
    };
    // The cases share one fixture and run in order, so each must be undone before the next. An
    // inactive parent gives the same reason as an inactive button, and a group's flag the same as
    // the button's own.
    const Case cases[] = {
        {"clicks", [] {}, ""},
        {"inactive", [this] { front.entity().setActive(false); }, "the button is inactive"},
        {"parent inactive", [this] { menu.setActive(false); }, "the button is inactive"},
        {"disabled", [this] { front.setEnabled(false); }, "the button is disabled"},
        {"own flag", [this] { front.interactable = false; }, "the button is not interactable"},
        {"group", [this] { menu.add<UiGroup>().interactable = false; }, "the button is not interactable"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clicks.clear();
        k.setUp();
        std::string why;
        // An empty whyNot means success, so click must return true exactly then; why starts empty
        // and has to remain so.
        EXPECT_EQ(ui.click(front, &why), !*k.whyNot);
        EXPECT_EQ(why, k.whyNot);
        EXPECT_EQ(clicks["Front"], *k.whyNot ? 0 : 1);
        // Undo for the next case.
        menu.setActive(true);
        front.entity().setActive(true);
        front.setEnabled(true);
        front.interactable = true;
        // Only the group case adds this component. Left in place, it would keep Front
        // non-interactable for whatever case came after it.
        if (UiGroup* g = menu.get<UiGroup>())
            engine.destroy(*g);
        engine.frame();
    }
}

// Builds its own engine instead of using the fixture, because the canvas, rect, image and button
// must all exist before installUi runs.
TEST(UiInstall, ComponentsLiveBeforeInstallJoinTheSystem) {
    Engine engine{{.echoLog = false}};
    Entity& root = engine.createEntity("Canvas");
    root.add<Canvas>();
    Entity& e = engine.createEntity("Play", &root);
    e.add<UiRect>();
    e.add<Image>();
    int clicks = 0;
    e.add<Button>().onClick.addListener([&] { ++clicks; });
    installUi(engine);
    // No screen size or rect is set, so the test relies on the defaults placing the button under
    // this point.
    engine.input().feedPointerPosition(960, 540);
    engine.input().feedPointerButton(0, true);
    engine.input().feedPointerButton(0, false);
    engine.frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace eyrie::testing
