// Coming back to a screen: the button that left it has the focus again, or, when that button is no
// longer there or usable, the screen's first choice; never a hidden, disabled or covered button.
#include <functional>
#include <string>

#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

// Two screens: a menu (Play above Options above Help) and a shop with a Back button. Options and
// Back switch from one to the other; a cover may lie over the whole menu.
class FocusReturn : public UiTest {
  public:
    Entity& root = canvas();
    Entity& menu = element("Menu", root, {.anchorMin = {0, 0}, .anchorMax = {1, 1}});
    Button& play = button("Play", menu, {.size = {200, 60}, .position = {0, 100}});
    Button& options = button("Options", menu, {.size = {200, 60}});
    Button& help = button("Help", menu, {.size = {200, 60}, .position = {0, -100}});
    Entity& cover = element("Cover", menu, {.anchorMin = {0, 0}, .anchorMax = {1, 1}});
    Entity& shop = element("Shop", root, {.anchorMin = {0, 0}, .anchorMax = {1, 1}});
    Button& back = button("Back", shop, {.size = {200, 60}, .position = {0, -300}});

    void SetUp() override {
        cover.add<Image>();
        cover.setActive(false);
        shop.setActive(false);
        options.onClick.addListener([this] { show(shop); });
        back.onClick.addListener([this] { show(menu); });
        engine.frame();
    }
    void show(Entity& screen) {
        menu.setActive(&screen == &menu);
        shop.setActive(&screen == &shop);
    }
    std::string focused() const { return ui.selected() ? ui.selected()->entity().name() : "none"; }
    Vec2 centre(const Button& b) const { return b.entity().get<UiRect>()->screenRect().centre(); }
};

struct ReturnCase {
    const char* name;
    std::function<void(FocusReturn&)> leave;      // leaves the menu by Options
    std::function<void(FocusReturn&)> whileAway;  // what changes on the menu meanwhile
    const char* focusedBack;                      // once the shop's Back was pressed
};

class FocusComesBack : public FocusReturn, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(FocusComesBack, ToTheButtonThatLeftOrTheScreensFirstChoice) {
    const ReturnCase& c = GetParam();
    c.leave(*this);
    engine.frame();
    ASSERT_TRUE(shop.activeInHierarchy());
    c.whileAway(*this);
    engine.frame();
    tap(centre(back));  // by pointer: the return needs no keys
    ASSERT_TRUE(menu.activeInHierarchy());
    engine.frame();
    EXPECT_EQ(focused(), c.focusedBack);
    if (Button* b = ui.selected()) {
        EXPECT_TRUE(b->entity().activeInHierarchy());
        EXPECT_TRUE(b->isInteractable());
    }
}

const auto kByKeys = [](FocusReturn& t) {
    t.key("Down");  // Play
    t.key("Down");  // Options
    t.key("Return");
};
const auto kByPointer = [](FocusReturn& t) { t.tap(t.centre(t.options)); };
const auto kByScript = [](FocusReturn& t) { ASSERT_TRUE(t.ui.click(t.options)); };
const auto kNothing = [](FocusReturn&) {};

INSTANTIATE_TEST_SUITE_P(
    Menu, FocusComesBack,
    ::testing::Values(ReturnCase{"LeftByKeys", kByKeys, kNothing, "Options"},
                      ReturnCase{"LeftByPointer", kByPointer, kNothing, "Options"},
                      ReturnCase{"LeftByAScript", kByScript, kNothing, "Options"},
                      ReturnCase{"HiddenMeanwhileGoesToTheTopButton", kByKeys,
                                 [](FocusReturn& t) { t.options.entity().setActive(false); }, "Play"},
                      ReturnCase{"DisabledMeanwhileGoesToTheTopButton", kByKeys,
                                 [](FocusReturn& t) { t.options.interactable = false; }, "Play"},
                      ReturnCase{"HiddenMeanwhileGoesToTheMainChoice", kByKeys,
                                 [](FocusReturn& t) {
                                     t.options.entity().setActive(false);
                                     t.help.firstFocus = true;
                                 },
                                 "Help"},
                      ReturnCase{"NothingLeftToFocus", kByKeys,
                                 [](FocusReturn& t) {
                                     for (Button* b : {&t.play, &t.options, &t.help})
                                         b->entity().setActive(false);
                                 },
                                 "none"}),
    [](const auto& info) { return std::string(info.param.name); });

// Shown again under a cover that came with it, the menu waits: no ring on a covered button, and
// the button that left gets the focus once the cover goes.
TEST_F(FocusReturn, ACoveredReturnWaitsForTheCover) {
    kByKeys(*this);
    engine.frame();
    cover.setActive(true);
    ASSERT_TRUE(ui.click(back));
    engine.runFrames(3);
    EXPECT_EQ(focused(), "none");
    cover.setActive(false);
    engine.frame();
    EXPECT_EQ(focused(), "Options");
}

// A screen first reached by Return holds the ring on its first choice at once, so the next Return
// goes on; reached by the pointer or by a script, nothing is focused until an arrow is pressed.
struct ArrivalCase {
    const char* name;
    std::function<void(FocusReturn&)> leave;  // leaves the menu by Options
    const char* focusedOnArrival;
};

class FocusOnArrival : public FocusReturn, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(FocusOnArrival, FollowsTheKeysOnly) {
    const ArrivalCase& c = GetParam();
    c.leave(*this);
    engine.frame();
    ASSERT_TRUE(shop.activeInHierarchy());
    EXPECT_EQ(focused(), c.focusedOnArrival);
}

INSTANTIATE_TEST_SUITE_P(Shop, FocusOnArrival,
                         ::testing::Values(ArrivalCase{"ByReturn", kByKeys, "Back"},
                                           ArrivalCase{"ByPointer", kByPointer, "none"},
                                           ArrivalCase{"ByScript", kByScript, "none"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ring carried by Return waits for a button it may rest on: under a full cover nothing is
// focused, and the cover lifting gives the screen's first choice the ring.
TEST_F(FocusReturn, TheRingCarriedByReturnWaitsForASeenButton) {
    Entity& shade = element("Shade", shop, {.anchorMin = {0, 0}, .anchorMax = {1, 1}});
    shade.add<Image>();  // takes the touches: Back is covered
    kByKeys(*this);
    engine.frame();
    ASSERT_TRUE(shop.activeInHierarchy());
    EXPECT_EQ(focused(), "none");
    shade.setActive(false);
    engine.frame();
    EXPECT_EQ(focused(), "Back");
}

// The player who chose another button meanwhile keeps it; and a screen only the button hid (not
// its screen) is no departure.
TEST_F(FocusReturn, AChoiceMadeMeanwhileIsKept) {
    kByKeys(*this);
    engine.frame();
    Button& extra = button("Extra", root, {.size = {100, 40}, .position = {500, 400}});
    engine.frame();
    ui.select(&extra);
    ASSERT_TRUE(ui.click(back));
    engine.runFrames(2);
    EXPECT_EQ(focused(), "Extra");

    ui.select(&play);
    ASSERT_TRUE(ui.click(play));
    play.entity().setActive(false);
    engine.frame();
    play.entity().setActive(true);
    engine.runFrames(2);
    EXPECT_EQ(focused(), "none");
}

// A dialog (an overlay) opens at its main choice every time, whichever button closed it last.
TEST_F(FocusReturn, ADialogOpensAtItsMainChoiceWhateverClosedIt) {
    Entity& dialog = element("Dialog", root, {.anchorMin = {0, 0}, .anchorMax = {1, 1}});
    dialog.get<UiRect>()->overlay = true;
    dialog.add<Image>();
    Button& yes = button("Yes", dialog, {.size = {200, 60}, .position = {-200, -300}});
    Button& no = button("No", dialog, {.size = {200, 60}, .position = {200, -300}});
    no.firstFocus = true;
    for (Button* b : {&yes, &no})
        b->onClick.addListener([&] { dialog.setActive(false); });
    dialog.setActive(false);
    options.onClick.removeAllListeners();
    options.onClick.addListener([&] { dialog.setActive(true); });
    for (int visit = 0; visit < 2; ++visit) {
        ui.select(&options);
        engine.frame();
        key("Return");
        engine.frame();
        EXPECT_EQ(focused(), "No") << "visit " << visit;
        key("Left");
        ASSERT_EQ(focused(), "Yes");
        key("Return");  // closed by yes this time
        ASSERT_FALSE(dialog.activeInHierarchy());
    }
}

// A dialog opened from Options hides Options before it closes (a bought item's buy button): the
// focus goes to the screen's first choice rather than nowhere.
TEST_F(FocusReturn, AButtonHiddenUnderADialogHandsTheFocusToItsScreensFirstChoice) {
    Entity& dialog = element("Dialog", root, {.anchorMin = {0, 0}, .anchorMax = {1, 1}});
    dialog.add<Image>();
    Button& ok = button("Ok", dialog, {.size = {200, 60}, .position = {0, -300}});
    ok.onClick.addListener([&] {
        options.entity().setActive(false);
        dialog.setActive(false);
    });
    dialog.setActive(false);
    options.onClick.removeAllListeners();
    options.onClick.addListener([&] { dialog.setActive(true); });
    help.firstFocus = true;
    engine.frame();
    key("Down");
    key("Down");
    ASSERT_EQ(focused(), "Options");
    key("Return");
    engine.frame();
    ASSERT_EQ(focused(), "Ok");
    key("Return");
    engine.frame();
    EXPECT_EQ(focused(), "Help");
}

}  // namespace
}  // namespace eyrie::testing
