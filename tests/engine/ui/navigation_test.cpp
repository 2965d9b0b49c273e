// Keyboard / gamepad navigation between buttons, and what the renderer reads: draw order, effective
// alpha and button tints.
#include <functional>
#include <ostream>

#include "tests/engine/ui/ui_fixture.h"

namespace eyrie::testing {
namespace {

// Top, Mid and Bottom in a column, Side to the right of Mid, and Hidden below Bottom under a cover.
class NavigationTest : public UiTest {
  public:  // case tables reach in
    Entity& root = canvas();
    Button& top = button("Top", root, {.size = {100, 50}, .position = {0, 100}});
    Button& mid = button("Mid", root, {.size = {100, 50}});
    Button& bottom = button("Bottom", root, {.size = {100, 50}, .position = {0, -100}});
    Button& side = button("Side", root, {.size = {100, 50}, .position = {300, 10}});
    Button& hidden = button("Hidden", root, {.size = {100, 50}, .position = {0, -200}});
    Entity& cover = element("Cover", root, {.size = {300, 100}, .position = {0, -200}});

    void SetUp() override { cover.add<Image>(); }

    std::string selectedName() const { return ui.selected() ? ui.selected()->entity().name() : "none"; }
};

TEST_F(NavigationTest, ArrowsMoveToTheNearestReachableButtonAndReturnPressesIt) {
    const std::pair<const char*, const char*> steps[] = {
        {"Down", "Top"},  // nothing selected: the top-most, left-most button
        {"Down", "Mid"},    {"Right", "Side"},  {"Left", "Mid"},
        {"Down", "Bottom"}, {"Down", "Bottom"},  // Hidden is under the cover: nothing further down
        {"Up", "Mid"},
    };
    for (const auto& [key, expected] : steps) {
        this->key(key);
        EXPECT_EQ(selectedName(), expected) << "after " << key;
    }
    EXPECT_EQ(ui.buttonState(mid), ButtonState::Highlighted);
    key("Return");
    EXPECT_EQ(clicks["Mid"], 1);
    EXPECT_EQ(total(), 1);
}

TEST_F(NavigationTest, NonInteractableButtonsAreSkippedAndASelectionThatStopsBeingOneIsDropped) {
    ui.select(&top);
    mid.interactable = false;
    key("Down");
    EXPECT_EQ(selectedName(), "Bottom");

    bottom.entity().setActive(false);
    EXPECT_EQ(selectedName(), "none");
    engine.frame();  // the screen the player saw had no Bottom
    bottom.entity().setActive(true);
    engine.frame();
    EXPECT_EQ(selectedName(), "none");

    ui.select(&top);
    top.interactable = false;
    engine.frame();
    top.interactable = true;
    EXPECT_EQ(selectedName(), "none");  // dropped for good, not just hidden while it was off
    key("Return");
    EXPECT_EQ(total(), 0);
}

TEST_F(NavigationTest, FirstSelectionIsOnTheTopCanvas) {
    Entity& overlay = canvas("Overlay", 1);
    button("Ok", overlay,
           {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .size = {100, 50}, .position = {-100, 100}});
    key("Up");
    EXPECT_EQ(selectedName(), "Ok");
}

// A pause button and, on the panel that covers it, a resume button, both on Escape: each press goes
// to the top-most one that can be reached, never to both.
TEST_F(NavigationTest, AShortcutKeyPressesTheTopMostReachableButtonNamingIt) {
    Entity& panel = element("Panel", root, {.size = {1000, 1000}});
    panel.add<Image>();
    Button& resume = button("Resume", panel, {.size = {100, 50}});
    top.shortcut = "Escape";
    resume.shortcut = "Escape";
    key("Escape");
    EXPECT_EQ(clicks["Resume"], 1);
    EXPECT_EQ(total(), 1);

    panel.setActive(false);
    key("Escape");
    EXPECT_EQ(clicks["Top"], 1);
    top.interactable = false;
    key("Escape");
    key("Return");  // nothing is selected, and Return names no button
    EXPECT_EQ(total(), 2);
}

// A full-screen fade drawn over everything that takes no touches, at the given alpha.
Image& fade(NavigationTest& t, float alpha) {
    Entity& e = t.element("Fade", t.root, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
    Image& image = e.add<Image>();
    image.raycastTarget = false;
    image.colour.a = alpha;
    return image;
}

// A screen that refreshes itself each frame hides and shows its buttons again (a shop's buy button):
// the player never saw the button go, so its focus and a press held on it stay.
TEST_F(NavigationTest, AButtonHiddenAndShownAgainWithinAFrameKeepsTheFocusAndAHeldPress) {
    ui.select(&mid);
    engine.frame();
    mid.entity().setActive(false);
    mid.entity().setActive(true);
    engine.frame();
    EXPECT_EQ(selectedName(), "Mid");
    key("Return");
    EXPECT_EQ(clicks["Mid"], 1);

    const Vec2 centre = mid.entity().get<UiRect>()->screenRect().centre();
    pressAt(centre);
    mid.entity().setActive(false);
    mid.entity().setActive(true);
    releaseAt(centre);
    EXPECT_EQ(clicks["Mid"], 2);

    pressAt(centre);  // hidden for a frame while held: that press is over
    mid.entity().setActive(false);
    engine.frame();
    mid.entity().setActive(true);
    releaseAt(centre);
    EXPECT_EQ(clicks["Mid"], 2);
}

// What lies over Mid or around it, and whether Mid can still hold the focus: the focus rests only on
// a button the player can see.
struct SeenCase {
    const char* name;
    std::function<void(NavigationTest&)> change;
    bool keepsFocus;
    const char* afterDown;  // the selection after Down
};

void PrintTo(const SeenCase& c, std::ostream* out) {
    *out << c.name;
}

class SeenTest : public NavigationTest, public ::testing::WithParamInterface<SeenCase> {};

TEST_P(SeenTest, TheFocusRestsOnlyOnAButtonThePlayerSees) {
    ui.select(&mid);
    engine.frame();
    GetParam().change(*this);
    engine.frame();
    EXPECT_EQ(selectedName(), GetParam().keepsFocus ? "Mid" : "none");
    key("Return");
    EXPECT_EQ(clicks["Mid"], GetParam().keepsFocus ? 1 : 0);
    key("Down");  // a seen button is reached by the arrows, one under a fade is not
    EXPECT_EQ(selectedName(), GetParam().afterDown);
}

INSTANTIATE_TEST_SUITE_P(
    Ui, SeenTest,
    ::testing::Values(SeenCase{"FaintFade", [](NavigationTest& t) { fade(t, 0.3f); }, true, "Bottom"},
                      SeenCase{"DarkFade", [](NavigationTest& t) { fade(t, 0.6f); }, false, "none"},
                      SeenCase{"TwoFadesTogether",
                               [](NavigationTest& t) {
                                   fade(t, 0.35f);
                                   fade(t, 0.35f);
                               },
                               false, "none"},
                      SeenCase{"FadeInAGroupThatIgnoresTouches",
                               [](NavigationTest& t) {
                                   Image& f = fade(t, 1);
                                   f.raycastTarget = true;
                                   f.entity().add<UiGroup>().blocksRaycasts = false;
                               },
                               false, "none"},
                      SeenCase{"FadeOnACanvasBeneath",
                               [](NavigationTest& t) {
                                   Entity& under = t.canvas("Under", -1);
                                   t.element("Fade", under,
                                             {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}})
                                       .add<Image>()
                                       .raycastTarget = false;
                               },
                               true, "Bottom"},
                      SeenCase{"ItsOwnIcon",
                               [](NavigationTest& t) {
                                   Image& icon = t.element("Icon", t.mid.entity()).add<Image>();
                                   icon.raycastTarget = false;
                               },
                               true, "Bottom"},
                      SeenCase{"FadedOutGroup",
                               [](NavigationTest& t) {
                                   t.mid.entity().add<UiGroup>().alpha = 0.2f;
                                   t.bottom.entity().add<UiGroup>().alpha = 0.2f;
                               },
                               false, "Top"}),
    [](const ::testing::TestParamInfo<SeenCase>& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, TheFocusComesBackWhenAFadeLifts) {
    ui.select(&mid);
    engine.frame();
    Image& veil = fade(*this, 1);
    engine.frame();
    EXPECT_EQ(selectedName(), "none");
    veil.colour.a = 0.1f;
    engine.frame();
    EXPECT_EQ(selectedName(), "Mid");
}

// A screen being left (its change takes a few frames): nothing of it takes a press any more, and the
// hold ends once the screen has been hidden.
TEST_F(NavigationTest, AScreenBeingLeftTakesNoPressesUntilItIsShownAgain) {
    Entity& screen = element("Screen", root, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
    Button& play = button("Play", screen, {.size = {100, 50}, .position = {-300, 0}});
    Button& settings = button("Settings", screen, {.size = {100, 50}, .position = {-300, -100}});
    settings.shortcut = "Tab";
    ui.select(&play);
    engine.frame();
    ui.holdPresses(screen);
    EXPECT_TRUE(ui.pressesHeld(settings.entity()));
    EXPECT_FALSE(ui.pressesHeld(mid.entity()));

    key("Return");
    tap(settings.entity().get<UiRect>()->screenRect().centre());
    key("Tab");
    std::string whyNot;
    EXPECT_FALSE(ui.click(settings, &whyNot));
    EXPECT_EQ(whyNot, "the button's screen is being left");
    EXPECT_EQ(clicks["Play"] + clicks["Settings"], 0);
    EXPECT_EQ(selectedName(), "none");
    key("Up");  // the arrows reach what stays
    EXPECT_EQ(selectedName(), "Top");
    tap(mid.entity().get<UiRect>()->screenRect().centre());
    EXPECT_EQ(clicks["Mid"], 1);

    screen.setActive(false);
    engine.frame();
    screen.setActive(true);
    key("Tab");
    EXPECT_EQ(clicks["Settings"], 1);
}

// A dialog over the whole screen with Yes and No, hidden at first; its card may pop in from nothing.
class DialogFocusTest : public NavigationTest {
  protected:
    Entity& dialog = element("Dialog", root, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
    Entity& card = element("Card", dialog, {.size = {600, 300}});
    Button& yes = button("Yes", card, {.size = {100, 50}, .position = {-100, 0}});
    Button& no = button("No", card, {.size = {100, 50}, .position = {100, 0}});

    void SetUp() override {
        NavigationTest::SetUp();
        dialog.add<Image>();
        dialog.setActive(false);
        engine.frame();
    }
};

TEST_F(DialogFocusTest, ADialogThatOpensTakesTheFocusAndGivesItBackWhenItCloses) {
    ui.select(&mid);
    engine.frame();
    dialog.setActive(true);
    engine.frame();
    EXPECT_EQ(selectedName(), "Yes");  // the top-most, then left-most button of the dialog
    key("Return");
    EXPECT_EQ(clicks["Yes"], 1);
    EXPECT_EQ(clicks["Mid"], 0);  // covered: never pressed through the dialog
    key("Up");                    // nothing of the screen beneath is reached
    EXPECT_EQ(selectedName(), "Yes");
    key("Right");
    EXPECT_EQ(selectedName(), "No");

    dialog.setActive(false);
    engine.frame();
    EXPECT_EQ(selectedName(), "Mid");
}

TEST_F(DialogFocusTest, FocusWaitsForADialogThatPopsInAndGoesToItsMainChoice) {
    no.firstFocus = true;
    card.transform().setLocalScale(Vec3(0));
    dialog.setActive(true);  // opened by the mouse: nothing had the focus
    engine.frame();
    EXPECT_EQ(selectedName(), "none");  // no button of the dialog has a size yet
    engine.frame();
    card.transform().setLocalScale(Vec3(0.5f));
    engine.frame();
    EXPECT_EQ(selectedName(), "No");
    dialog.setActive(false);
    engine.frame();
    EXPECT_EQ(selectedName(), "none");
}

// A screen that comes in from black: a dialog opened during the fade takes the focus once it is seen,
// and a shortcut key needs no sight of its button.
TEST_F(DialogFocusTest, ADialogOpenedUnderAFadeTakesTheFocusOnceTheFadeLifts) {
    ui.select(&mid);
    engine.frame();
    Image& veil = fade(*this, 1);
    no.shortcut = "Escape";
    dialog.setActive(true);
    engine.frame();
    EXPECT_EQ(selectedName(), "none");
    veil.colour.a = 0.2f;
    engine.frame();
    EXPECT_EQ(selectedName(), "Yes");
    veil.colour.a = 1;
    key("Escape");
    EXPECT_EQ(clicks["No"], 1);
}

TEST_F(DialogFocusTest, ACoveredSelectionIsNeitherShownNorPressedEvenBeforeTheNextFrame) {
    ui.select(&mid);
    engine.frame();
    dialog.setActive(true);
    ui.layout();
    EXPECT_EQ(ui.selected(), nullptr);  // what the renderer reads right after a click opened the dialog
    EXPECT_NE(ui.buttonState(mid), ButtonState::Highlighted);
}

// A flight's pause button: reached by Escape alone, so the arrows that steer never select it, and
// Return never presses it.
TEST_F(UiTest, AButtonThatIsNotFocusableIsReachedByItsShortcutAlone) {
    Entity& root = canvas();
    Button& pause = button("Pause", root);
    pause.focusable = false;
    pause.shortcut = "Escape";
    for (const char* arrow : {"Up", "Left", "Down", "Right"})
        key(arrow);
    EXPECT_EQ(ui.selected(), nullptr);
    key("Return");
    EXPECT_EQ(total(), 0);
    key("Escape");
    EXPECT_EQ(clicks["Pause"], 1);
}

TEST_F(UiTest, APressTheUiUsedIsTakenUntilTheKeyIsReleased) {
    Entity& root = canvas();
    Button& ok = button("Ok", root);
    ok.shortcut = "Return";
    EXPECT_FALSE(ui.keyTaken("Return"));
    ui.select(&ok);
    engine.input().feedKey("Return", true);
    engine.frame();
    EXPECT_EQ(clicks["Ok"], 1);  // the selection and the shortcut are one press
    EXPECT_TRUE(ui.keyTaken("Return"));
    engine.frame();
    EXPECT_TRUE(ui.keyTaken("Return"));  // still held
    EXPECT_FALSE(ui.keyTaken("Escape"));
    engine.input().feedKey("Return", false);
    engine.frame();
    EXPECT_FALSE(ui.keyTaken("Return"));
}

// Two dialogs over one screen, in hierarchy order First then Second: the one shown last is on top
// whatever the order, for drawing, the pointer, the shortcut and the focus.
TEST_F(UiTest, TheOverlayShownLastIsOnTop) {
    Entity& root = canvas();
    auto dialog = [&](const std::string& name) -> Entity& {
        Entity& d = element(name, root, {.size = {800, 600}});
        d.get<UiRect>()->overlay = true;
        d.add<Image>();
        Button& close = button(name + " Close", d, {.size = {100, 50}});
        close.shortcut = "Escape";
        d.setActive(false);
        return d;
    };
    Entity& first = dialog("First");
    Entity& second = dialog("Second");
    engine.frame();
    second.setActive(true);
    engine.frame();
    first.setActive(true);
    engine.frame();

    EXPECT_EQ(ui.drawList().back().entity->name(), "First Close");
    Entity& firstClose = *first.findChild("First Close");
    EXPECT_EQ(ui.hitTest(firstClose.get<UiRect>()->screenRect().centre()).button, firstClose.get<Button>());
    ASSERT_NE(ui.selected(), nullptr);
    EXPECT_EQ(ui.selected()->entity().name(), "First Close");
    key("Escape");
    EXPECT_EQ(clicks["First Close"], 1);
    EXPECT_EQ(clicks["Second Close"], 0);

    // Shown again later, Second comes on top.
    second.setActive(false);
    second.setActive(true);
    EXPECT_EQ(ui.drawList().back().entity->name(), "Second Close");
}

TEST_F(UiTest, DrawOrderIsCanvasSortOrderThenDepthFirstHierarchy) {
    Entity& over = canvas("Over", 1);
    element("OverImage", over).add<Image>();
    Entity& under = canvas("Under", 0);
    Entity& parent = element("Parent", under);
    parent.add<Image>();
    element("Child", parent).add<Label>();
    element("Sibling", under).add<TextureImage>();
    element("Gone", under).add<Image>();
    engine.find("Under/Gone")->setActive(false);

    std::vector<std::string> names;
    std::vector<UiDrawItem::Kind> kinds;
    for (const UiDrawItem& item : ui.drawList()) {
        names.push_back(item.entity->name());
        kinds.push_back(item.kind);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Parent", "Child", "Sibling", "OverImage"}));
    using K = UiDrawItem::Kind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Image, K::Label, K::TextureImage, K::Image}));
}

TEST_F(UiTest, EffectiveAlphaMultipliesDownTheHierarchy) {
    Entity& root = canvas();
    Entity& outer = element("Outer", root);
    UiGroup& outerGroup = outer.add<UiGroup>();
    Entity& inner = element("Inner", outer);
    UiGroup& innerGroup = inner.add<UiGroup>();
    Image& image = element("Icon", inner).add<Image>();
    image.colour = {1, 0.5f, 1, 0.8f};
    // A fade animation writes the field through reflection.
    const FieldInfo* alpha = TypeRegistry::global().find("UiGroup")->field("alpha");
    ASSERT_TRUE(writeField(outerGroup, *alpha, Value(0.5f)));
    innerGroup.alpha = 0.5f;

    struct Step {
        std::function<void()> change;
        float expected;
    };
    const Step steps[] = {
        {[] {}, 0.25f},
        {[&] { outerGroup.alpha = 3; }, 0.5f},  // clamped to 1
        {[&] { innerGroup.setEnabled(false); }, 1.f},
        {[&] { outerGroup.alpha = 0; }, 0.f},
    };
    for (const Step& s : steps) {
        s.change();
        const UiDrawItem& item = ui.drawList().at(0);
        EXPECT_FLOAT_EQ(item.alpha, s.expected);
        EXPECT_FLOAT_EQ(item.colour.a, 0.8f * s.expected);
        EXPECT_FLOAT_EQ(item.colour.g, 0.5f);
        EXPECT_FLOAT_EQ(UiGroup::effectiveAlpha(image.entity()), s.expected);
    }
}

TEST_F(UiTest, ButtonsTintTheirOwnGraphicByState) {
    Entity& root = canvas();
    Button& b = button("Play", root);
    element("Caption", b.entity()).add<Label>();
    b.interactable = false;
    const auto& items = ui.drawList();
    EXPECT_EQ(items[0].colour, b.disabledColour);
    EXPECT_EQ(items[1].colour, Color{});  // the caption keeps its own colour
    b.interactable = true;
    ui.select(&b);
    EXPECT_EQ(ui.drawList()[0].colour, b.highlightedColour);
}

}  // namespace
}  // namespace eyrie::testing
