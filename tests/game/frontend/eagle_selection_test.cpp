// The eagle-selection screen on a small main-menu scene built in code: browsing and its arrows,
// the locks, buying with the running total, the reward of a rewarded ad, leaving for mode selection
// or back to the main menu after half a second of game time, and the shown eagle kept between visits
// of one loaded scene but not across scene loads or runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui.h"
#include "game/frontend/EagleSelection.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"
#include "tests/game/support/scene_maker.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::EagleSelection;
using game::ProgressKeys;

// Writes "<object> on" / "<object> off" as its object is shown and hidden, so a test can read the
// order in which a step switched objects.
class SwitchRecorder : public Component {
  public:
    // One list is shared by all recorders of a test, so switches of different objects land in it
    // in the order they happened.
    std::shared_ptr<std::vector<std::string>> switches;
    void onActivate() override { record(" on"); }
    void onDeactivate() override { record(" off"); }

  private:
    // The entry carries the object's bare name, not its path: "Canvas/Loading" switched on is
    // recorded as "Loading on".
    void record(const char* what) {
        // The list is handed over only after the component has been added, so a callback that runs
        // before that finds a null pointer and records nothing.
        if (switches)
            switches->push_back(entity().name() + what);
    }
};

// The script object is a root of the scene, so its name is also its whole path, unlike the
// panel's, which starts at the canvas.
constexpr const char* kScript = "Eagle Selection Script";
constexpr const char* kPanel = "Canvas/Eagle Selection Panel";

// Holds the numbers the scene is built from, and the helpers that open and drive the screen. The
// builder reads these fields when "MainMenu" loads, so a test has to change them before start();
// later changes have no effect until the next load.
class EagleSelectionTest : public GameplayRun {
  protected:
    // The showcase's eagles and the two lists that go with them, as the scene will have them.
    int showcaseEagles = 6;
    // Kept apart from the number of eagles so that a test can make this list shorter than the
    // showcase.
    int partners = 6;
    // Eagle n has its price at index n - 1, so the first eagle's entry is 0 and the third's is
    // 2600.
    std::vector<std::int32_t> shownPrices = {0, 1000, 2600, 5000, 8000, 12000};
    std::shared_ptr<std::vector<std::string>> switches = std::make_shared<std::vector<std::string>>();

    void SetUp() override {
        GameplayRun::SetUp();
        engine.registerScene("MainMenu", [this](Engine& e, std::vector<std::unique_ptr<Entity>>& roots,
                                                std::vector<std::string>&) {
            // Runs at each load of the scene, so a second start("MainMenu") gets new objects built
            // from the fields as they are then.
            build(e, roots);
            return true;
        });
    }

    // The instance is dereferenced without a test, so call this only after enter() has switched
    // the script on.
    EagleSelection& screen() { return *EagleSelection::instance->get(); }
    // Counts from 0, while browseTo(), owned() and the object names count eagles from 1: index 2
    // is "Eagle 3". The value is static and belongs to the class, not to a scene's component.
    int index() { return *EagleSelection::activeObjectIdx; }
    // Looks the method up by name in the component's type, as a call bound in a scene would, so a
    // misspelt name shows only when the test runs.
    void press(const char* button) { screen().type()->method(button)->call(screen(), Value()); }
    int total() { return store().getInt(ProgressKeys::TotalEarning); }
    bool owned(int eagle) { return store().getInt(ProgressKeys::EagleOwned(eagle)) == 1; }
    std::string price() { return text(std::string(kPanel) + "/Price"); }

    // What the main menu's eagles button does: the main menu and its camera off, this screen on.
    void enter() {
        at("Canvas/Main Menu Panel").setActive(false);
        at("MMenuScript").setActive(false);
        at("Main Camera").setActive(false);
        at(kPanel).setActive(true);
        // The script object starts switched off, so the screen's own start-up waits for this and
        // not for the scene load. The panel is already on by then.
        at(kScript).setActive(true);
        // The total, the arrows and the lock follow the state once a frame, so one frame has to
        // pass before a test reads them.
        engine.frame();
    }
    // Browses to eagle `eagle` with the right arrow from the first one.
    void browseTo(int eagle) {
        // The eagle must exist in the showcase. The right arrow wraps from the last index to 0, so
        // asking for eagle 7 of 6 would loop without end.
        while (index() != eagle - 1)
            press("RightFun");
        engine.frame();
    }
    // Records the switches of these objects from now on.
    void recordSwitches(std::initializer_list<const char*> paths) {
        // Each object has to exist already, and one path must not be given twice, or its switches
        // would be recorded twice.
        for (const char* path : paths)
            at(path).add<SwitchRecorder>().switches = switches;
        // Drops whatever was noted while the recorders were being added, so the list starts with
        // the step under test.
        switches->clear();
    }

  private:
    // Builds the smallest scene the screen can work on. Tests find the objects by path, so a name
    // or parent changed here has to be changed in the tests too.
    void build(Engine& e, std::vector<std::unique_ptr<Entity>>& roots) {
        SceneMaker make(e, roots);

        Entity& mainCamera = make("Main Camera");
        mainCamera.setTag("MainCamera");
        mainCamera.add<Camera>();
        // The last argument is whether the object starts active. The showcase camera starts off
        // and the main one on, as on the main menu.
        Entity& showcaseCamera = make("Showcase Camera", nullptr, false);
        showcaseCamera.add<Camera>();

        Entity& showcase = make("Showcase");
        std::vector<Ref<Entity>> eagleList;
        std::vector<Ref<Entity>> stands;
        // Only the first eagle starts shown, which matches index 0.
        for (int n = 1; n <= showcaseEagles; ++n)
            eagleList.emplace_back(&make("Eagle " + std::to_string(n), &showcase, n == 1));
        for (int n = 1; n <= partners; ++n)
            stands.emplace_back(&make("Stand " + std::to_string(n), &showcase, n == 1));

        Entity& canvas = make("Canvas");
        canvas.add<Canvas>();
        Entity& menuPanel = make("Main Menu Panel", &canvas);
        Entity& panel = make("Eagle Selection Panel", &canvas, false);
        Label& totalText = make("Total", &panel).add<Label>();
        Label& priceText = make("Price", &panel).add<Label>();
        Entity& lock = make("Lock", &panel, false);
        Entity& buy = make("Buy", &panel, false);
        Entity& left = make("Left", &panel);
        Entity& right = make("Right", &panel);
        Entity& unlock = make("Unlock Dialog", &canvas, false);
        // Starts off inside the dialog, and the script gets no reference to it. A test expects it
        // on once the dialog opens, so the screen has to reach it through the dialog itself.
        make("Pop In", &unlock, false);
        Entity& notEnough = make("Not Enough", &canvas, false);
        Entity& modePanel = make("Mode Selection Panel", &canvas, false);
        Entity& loading = make("Loading", &canvas, false);
        Slider& bar = make("Bar", &loading).add<Slider>();
        // The bar is filled in percent: leaving the screen is expected to end at a value of 100.
        bar.setMaxValue(100);
        Label& percentage = make("Percentage", &loading).add<Label>();

        Entity& menuScript = make("MMenuScript");
        Entity& modeScript = make("Mode Selection Script", nullptr, false);
        // Must start inactive. Otherwise the screen would open with the scene, and enter() would
        // have nothing left to switch on.
        Entity& script = make(kScript, nullptr, false);
        auto& s = script.add<EagleSelection>();
        s.totalEarningTxt = &totalText;
        s.eaglepricetxt = &priceText;
        s.lockedImage = &lock;
        s.rightButton = &right;
        s.leftButton = &left;
        s.eagleList = std::move(eagleList);
        // The names mislead here: eagleList holds the eagles that are browsed, and eagles holds
        // the stands that are switched along with them.
        s.eagles = std::move(stands);
        // Copied, not moved like the two local lists, because the builder runs again at the next
        // load and needs the prices then.
        s.eagleprice = shownPrices;
        // The charged prices differ from the shown ones for eagle 3, so a test sees which one counts.
        s.eagle2Price = 1000;
        s.eagle3Price = 2500;
        s.eagle4Price = 5000;
        s.eagle5Price = 8000;
        s.eagle6Price = 12000;
        s.unlockDialog = &unlock;
        s.insuficientCash = &notEnough;
        s.eagleSelectionPanel = &panel;
        // The script gets its own object, since leaving the screen ends with it switching itself
        // off.
        s.eagleSelectionScript = &script;
        s.mainMenuPanel = &menuPanel;
        s.mainMenuScript = &menuScript;
        s.modeSelectionScript = &modeScript;
        s.modeSelectionPanel = &modePanel;
        s.loading = &loading;
        s.loadingbar = &bar;
        s.loadingPercentageText = &percentage;
        s.buyBtn = &buy;
        // This camera draws while the screen is open; mCam is the main menu's, which comes back on
        // when the screen is left with Back.
        s.wCam = &showcaseCamera;
        s.mCam = &mainCamera;
    }
};

TEST_F(EagleSelectionTest, AFreshInstallOpensOnTheOwnedFirstEagle) {
    start("MainMenu");
    // Set after start() and before enter(), so it is the first opening in this scene that has to
    // put the index back to 0.
    EagleSelection::activeObjectIdx = 4;  // left over from an earlier visit of another scene
    enter();
    EXPECT_EQ(index(), 0);
    EXPECT_EQ(price(), "Unlocked");
    EXPECT_EQ(text(std::string(kPanel) + "/Total"), "0$");
    EXPECT_FALSE(shown(std::string(kPanel) + "/Buy"));
    EXPECT_FALSE(shown(std::string(kPanel) + "/Lock"));
    // Only the button is hidden on the first eagle. LeftFun itself still works there and wraps to
    // the last one.
    EXPECT_FALSE(shown(std::string(kPanel) + "/Left"));
    EXPECT_TRUE(shown(std::string(kPanel) + "/Right"));
    EXPECT_TRUE(shown("Showcase Camera"));
    // Nothing in this test stores the ownership, so opening the screen must have written it.
    EXPECT_TRUE(owned(1));
}

struct ArrowCase {
    int showcaseEagles;
    int eagle;  // the eagle browsed to
    bool left;
    bool right;
};
void PrintTo(const ArrowCase& c, std::ostream* out) {
    *out << c.showcaseEagles << " eagles at " << c.eagle;
}

class EagleSelectionArrows : public EagleSelectionTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(EagleSelectionArrows, ShowOnlyTheWaysThatLeadSomewhere) {
    const ArrowCase& c = GetParam();
    // Set before start(), because the scene is built from these numbers as it loads.
    showcaseEagles = partners = c.showcaseEagles;
    start("MainMenu");
    enter();
    browseTo(c.eagle);
    EXPECT_EQ(shown(std::string(kPanel) + "/Left"), c.left);
    EXPECT_EQ(shown(std::string(kPanel) + "/Right"), c.right);
}

INSTANTIATE_TEST_SUITE_P(Showcases, EagleSelectionArrows,
                         ::testing::Values(ArrowCase{6, 1, false, true}, ArrowCase{6, 3, true, true},
                                           ArrowCase{6, 6, true, false},
                                           // one eagle is first and last: the last rule holds
                                           ArrowCase{1, 1, true, false}));

TEST_F(EagleSelectionTest, BrowsingWrapsAtBothEndsAndShowsOneEagleWithItsPrice) {
    start("MainMenu");
    enter();
    press("LeftFun");
    EXPECT_EQ(index(), 5);
    EXPECT_EQ(price(), "12000$");
    // Checked before any frame has run: the arrow's own call switches the eagle and its stand,
    // without waiting for the refresh.
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(shown("Showcase/Eagle " + std::to_string(n)), n == 6) << n;
        EXPECT_EQ(shown("Showcase/Stand " + std::to_string(n)), n == 6) << n;
    }
    // The refresh decides between "Unlocked" and the price, so this frame shows that it does not
    // overwrite the price of an eagle not yet owned.
    engine.frame();
    EXPECT_EQ(price(), "12000$") << "a locked eagle keeps its price";
    EXPECT_TRUE(shown(std::string(kPanel) + "/Buy"));
    EXPECT_TRUE(shown(std::string(kPanel) + "/Lock"));

    press("RightFun");
    EXPECT_EQ(engine.log().lines().back(), "5") << "the index it leaves";
    EXPECT_EQ(index(), 0);
    EXPECT_TRUE(shown("Showcase/Eagle 1"));
    EXPECT_FALSE(shown("Showcase/Eagle 6"));
    engine.frame();
    EXPECT_EQ(price(), "Unlocked");
    EXPECT_FALSE(shown(std::string(kPanel) + "/Buy"));
}

TEST_F(EagleSelectionTest, ATotalEqualToTheChargedPriceBuysTheEagle) {
    // Equal to the 2500 charged but below the 2600 shown, so the buy dialog opens only if the
    // charged price is the one compared and equality is enough.
    store().setInt(ProgressKeys::TotalEarning, 2500);
    start("MainMenu");
    enter();
    browseTo(3);
    EXPECT_EQ(price(), "2600$");
    press("NextBtnFun");
    EXPECT_TRUE(shown("Canvas/Unlock Dialog"));
    EXPECT_TRUE(shown("Canvas/Unlock Dialog/Pop In"));
    EXPECT_FALSE(shown("Canvas/Not Enough"));

    press("UnlockYesFun");
    EXPECT_FALSE(shown("Canvas/Unlock Dialog"));
    EXPECT_EQ(total(), 0);
    EXPECT_TRUE(owned(3));
    // Read before the next frame: the purchase itself changes the price text, while the buy button
    // and the lock are checked after a frame.
    EXPECT_EQ(price(), "Unlocked");
    engine.frame();
    EXPECT_FALSE(shown(std::string(kPanel) + "/Buy"));
    EXPECT_FALSE(shown(std::string(kPanel) + "/Lock"));
    EXPECT_EQ(text(std::string(kPanel) + "/Total"), "0$");
}

TEST_F(EagleSelectionTest, NoLeavesEverythingAsItWas) {
    store().setInt(ProgressKeys::TotalEarning, 2500);
    start("MainMenu");
    enter();
    browseTo(3);
    press("NextBtnFun");
    press("UnlockNoBtn");
    engine.frame();
    EXPECT_FALSE(shown("Canvas/Unlock Dialog"));
    EXPECT_EQ(total(), 2500);
    EXPECT_FALSE(owned(3));
    EXPECT_EQ(price(), "2600$");
    EXPECT_TRUE(shown(std::string(kPanel) + "/Buy"));
}

TEST_F(EagleSelectionTest, OneBelowThePriceOpensTheNotEnoughDialogInstead) {
    store().setInt(ProgressKeys::TotalEarning, 2499);
    start("MainMenu");
    enter();
    browseTo(3);
    press("NextBtnFun");
    EXPECT_TRUE(shown("Canvas/Not Enough"));
    EXPECT_FALSE(shown("Canvas/Unlock Dialog"));
    press("CashOKBtnFun");
    EXPECT_FALSE(shown("Canvas/Not Enough"));
    EXPECT_EQ(total(), 2499);
    EXPECT_FALSE(owned(3));
}

TEST_F(EagleSelectionTest, ATotalThatFellAfterTheDialogOpenedBuysNothing) {
    store().setInt(ProgressKeys::TotalEarning, 2500);
    start("MainMenu");
    enter();
    browseTo(3);
    press("NextBtnFun");
    // The dialog opened with 2500, enough for the eagle. Yes has to compare again, and 2400 is now
    // below the 2500 charged.
    store().setInt(ProgressKeys::TotalEarning, 2400);
    press("UnlockYesFun");
    EXPECT_EQ(total(), 2400);
    EXPECT_FALSE(owned(3));
    EXPECT_FALSE(shown("Canvas/Unlock Dialog"));
}

// The dialog stays up while the arrows still work behind it: yes then speaks for the eagle shown,
// and one already owned is not paid for a second time.
TEST_F(EagleSelectionTest, AnEagleAlreadyOwnedIsNeverPaidForTwice) {
    // Enough for eagle 2 (1000) as well as eagle 3 (2500), so an unchanged total cannot come from
    // a lack of money.
    store().setInt(ProgressKeys::TotalEarning, 5000);
    store().setInt(ProgressKeys::EagleOwned(2), 1);
    start("MainMenu");
    enter();
    browseTo(3);
    press("NextBtnFun");
    ASSERT_TRUE(shown("Canvas/Unlock Dialog"));
    press("LeftFun");  // back to the owned eagle 2
    engine.frame();
    press("UnlockYesFun");
    EXPECT_EQ(total(), 5000);
    EXPECT_FALSE(owned(3));
}

TEST_F(EagleSelectionTest, NextOnAnOwnedEagleLeavesForModeSelectionAfterHalfASecondOfGameTime) {
    store().setInt(ProgressKeys::EagleOwned(2), 1);
    start("MainMenu");
    enter();
    browseTo(2);
    engine.clock().setTimeScale(0.5f);  // game time runs at half speed: the half second takes one
    recordSwitches({"Canvas/Loading", kScript, "Canvas/Mode Selection Panel", "Mode Selection Script"});
    press("NextBtnFun");
    // The logged index counts from 0, so the second eagle is 1.
    EXPECT_EQ(engine.log().lines().back(), "active index1");
    EXPECT_TRUE(shown("Canvas/Loading"));
    EXPECT_FALSE(shown(kPanel));
    EXPECT_FALSE(shown("Showcase Camera"));
    EXPECT_TRUE(screen().check);

    // At half speed 0.9 s is 0.45 s of game time, just short of the half second. The further 0.2 s
    // below brings it to 0.55 s.
    engine.runSeconds(0.9);
    EXPECT_FALSE(shown("Canvas/Mode Selection Panel"));
    EXPECT_EQ(store().getInt(ProgressKeys::Eagle), 0) << "the pick is stored when the screen is left";
    engine.runSeconds(0.2);
    EXPECT_TRUE(shown("Canvas/Mode Selection Panel"));
    EXPECT_TRUE(shown("Mode Selection Script"));
    EXPECT_FALSE(shown("Canvas/Loading"));
    EXPECT_FALSE(shown(kScript));
    EXPECT_FALSE(shown("MMenuScript"));
    EXPECT_EQ(store().getInt(ProgressKeys::Eagle), 2);
    // The same pick is stored in two ways: Eagle counts from 1 and gives 2, Texture is the index
    // from 0 and gives 1.
    EXPECT_EQ(store().getInt(ProgressKeys::Texture), 1);
    EXPECT_FLOAT_EQ(at("Canvas/Loading/Bar").get<Slider>()->value(), 100);
    EXPECT_EQ(text("Canvas/Loading/Percentage"), "100%");
    // The loading object and the script's own object go off before mode selection comes on, so the
    // step has to carry on after the script has switched itself off.
    EXPECT_EQ(*switches, (std::vector<std::string>{"Loading on", "Loading off", std::string(kScript) + " off",
                                                   "Mode Selection Panel on", "Mode Selection Script on"}));
}

TEST_F(EagleSelectionTest, NextOnALockedEagleNeverLeavesTheScreen) {
    start("MainMenu");
    enter();
    browseTo(4);
    press("NextBtnFun");
    // Far longer than the half second a departure takes, so one wrongly begun by the press would
    // have finished by now.
    engine.runSeconds(2);
    EXPECT_TRUE(shown(kPanel));
    EXPECT_TRUE(shown(kScript));
    EXPECT_TRUE(shown("Showcase Camera"));
    EXPECT_FALSE(shown("Canvas/Loading"));
    EXPECT_FALSE(shown("Canvas/Mode Selection Panel"));
    EXPECT_TRUE(shown("Canvas/Not Enough"));
    EXPECT_EQ(store().getInt(ProgressKeys::Eagle), 0);
}

// A player's arrow and next in the same frame (two quick presses between frames): next must see the
// locked eagle the arrow brought in, not the owned one the last frame showed.
TEST_F(EagleSelectionTest, NextRightAfterAnArrowSeesTheEagleTheArrowShowed) {
    start("MainMenu");
    enter();
    // No frame runs between these two presses, so anything next reads from the last refresh would
    // still describe the owned first eagle.
    press("RightFun");
    press("NextBtnFun");
    engine.runSeconds(1);
    EXPECT_TRUE(shown(kPanel));
    EXPECT_TRUE(shown("Canvas/Not Enough"));
    EXPECT_FALSE(shown("Canvas/Mode Selection Panel"));
    EXPECT_EQ(store().getInt(ProgressKeys::Eagle), 0);
}

TEST_F(EagleSelectionTest, BackReturnsToTheMainMenuInItsOrderAfterHalfASecond) {
    start("MainMenu");
    enter();
    recordSwitches({"Main Camera", "MMenuScript", "Canvas/Main Menu Panel", kScript, "Canvas/Loading",
                    "Showcase Camera"});
    press("BackButtonFun");
    EXPECT_FALSE(shown(kPanel));
    EXPECT_TRUE(shown("Canvas/Loading"));
    EXPECT_TRUE(screen().check);
    // Time runs at normal speed here: 0.45 s is still too early, and 0.1 s more makes 0.55 s, past
    // the half second.
    engine.runSeconds(0.45);
    EXPECT_FALSE(shown("Canvas/Main Menu Panel"));
    engine.runSeconds(0.1);
    EXPECT_TRUE(shown("Main Camera"));
    EXPECT_TRUE(shown("Canvas/Main Menu Panel"));
    EXPECT_FALSE(shown(kScript));
    EXPECT_FALSE(screen().check);
    EXPECT_EQ(text("Canvas/Loading/Percentage"), "100%");
    // Loading goes off last here, after the script's own object, whereas on the way to mode
    // selection it goes off first. The showcase camera goes off at the press, before the main
    // camera comes on.
    EXPECT_EQ(*switches, (std::vector<std::string>{"Loading on", "Showcase Camera off", "Main Camera on",
                                                   "MMenuScript on", "Main Menu Panel on",
                                                   std::string(kScript) + " off", "Loading off"}));
}

TEST_F(EagleSelectionTest, ARewardThroughTheInstanceAddsFiftyShownOnTheNextFrame) {
    // As the ad service's reward event is bound: to the class's single instance, by name.
    Event reward;
    BoundCall call;
    call.instanceOf = "EagleSelection";
    call.method = "GiveReward";
    reward.calls.push_back(call);
    store().setInt(ProgressKeys::TotalEarning, 100);
    start("MainMenu");
    enter();
    reward.raise();
    EXPECT_EQ(total(), 150);
    // The store has the reward at once, but the label still shows the old sum until the next frame
    // refreshes it.
    EXPECT_EQ(text(std::string(kPanel) + "/Total"), "100$");
    engine.frame();
    EXPECT_EQ(text(std::string(kPanel) + "/Total"), "150$");

    // A later scene's screen takes the reward once it has been opened there.
    start("MainMenu");
    // The reward finds its target through the class's instance, which must now be this scene's
    // screen and not the one unloaded. The store kept its 150, so the next reward makes 200.
    enter();
    reward.raise();
    EXPECT_EQ(total(), 200);

    // A total at the largest whole number stays there rather than wrapping round to a debt.
    store().setInt(ProgressKeys::TotalEarning, INT32_MAX - 10);
    reward.raise();
    EXPECT_EQ(total(), INT32_MAX);
}

TEST_F(EagleSelectionTest, TheShownEagleOutlivesAVisitButNotASceneLoad) {
    start("MainMenu");
    enter();
    browseTo(3);
    press("BackButtonFun");
    // Longer than the half second Back takes, so the script is off and the next enter() is a real
    // second visit.
    engine.runSeconds(0.6);
    ASSERT_FALSE(shown(kScript));

    enter();
    EXPECT_EQ(index(), 2);
    EXPECT_EQ(store().getInt(ProgressKeys::Texture), 2);
    EXPECT_TRUE(shown("Showcase/Eagle 3"));
    EXPECT_EQ(price(), "2600$");

    // Loading the scene again is what resets the index; the visit above, within one load, kept it
    // at 2.
    start("MainMenu");
    enter();
    EXPECT_EQ(index(), 0);
    EXPECT_EQ(price(), "Unlocked");
    EXPECT_FALSE(shown(std::string(kPanel) + "/Left"));
}

// Works without the fixture, since it needs two engines one after the other and no scene at all.
TEST(EagleSelectionRun, ANewRunStartsOnTheFirstEagle) {
    const EngineSettings settings{.echoLog = false};
    {
        // This engine is gone at the end of the block, before the second one is made. The index is
        // static and would stay 3 if nothing put it back between the runs.
        Engine first(settings);
        EagleSelection::activeObjectIdx = 3;
    }
    Engine second(settings);
    EXPECT_EQ(*EagleSelection::activeObjectIdx, 0);
}

// Lists shorter than the showcase, and an index left past the list, never read past a list.
TEST_F(EagleSelectionTest, ShortListsAndAStrayIndexStayInsideTheLists) {
    partners = 4;
    shownPrices = {0, 1000, 2600};
    start("MainMenu");
    enter();
    std::vector<std::string> problems;
    // The check only reports: it returns the shortfalls as text, and the screen goes on working
    // with the short lists.
    screen().type()->check(screen(), problems);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "EagleSelection: eagles has 4 entries, fewer than the 6 of eagleList",
                            "EagleSelection: eagleprice has 3 entries, fewer than the 6 of eagleList"}));

    // Wraps from 0 to 5 by the length of eagleList. Neither a stand nor a price exists at index 5,
    // so the eagle appears with an empty price.
    press("LeftFun");
    EXPECT_EQ(index(), 5);
    EXPECT_TRUE(shown("Showcase/Eagle 6"));
    EXPECT_EQ(price(), "") << "no price of another eagle";
    press("LeftFun");
    press("LeftFun");
    // Two steps back from 5 give 3, the last index that still has a stand but already past the
    // three prices.
    EXPECT_EQ(index(), 3);
    EXPECT_TRUE(shown("Showcase/Stand 4"));

    EagleSelection::activeObjectIdx = 9;
    engine.frame();
    EXPECT_EQ(price(), "Unlocked") << "past the sixth eagle counts as owned";
    // One step back from 9 would be 8, still outside the six eagles, so the index is brought to 5
    // instead.
    press("LeftFun");
    EXPECT_EQ(index(), 5) << "back to the last eagle of the showcase";
    EagleSelection::activeObjectIdx = 9;
    press("RightFun");
    EXPECT_EQ(index(), 0);
}

TEST_F(EagleSelectionTest, ASeventhShowcaseEagleCountsAsOwned) {
    showcaseEagles = partners = 7;
    // Keeps the price list as long as the showcase. The 15000 is not what the screen shows,
    // because the eagle counts as owned.
    shownPrices.push_back(15000);
    start("MainMenu");
    enter();
    browseTo(7);
    EXPECT_EQ(price(), "Unlocked");
    EXPECT_FALSE(shown(std::string(kPanel) + "/Buy"));
    // There is no charged price for a seventh eagle, so next has to leave as it does for an owned
    // one, and the pick is stored as 7.
    press("NextBtnFun");
    engine.runSeconds(0.6);
    EXPECT_TRUE(shown("Canvas/Mode Selection Panel"));
    EXPECT_EQ(store().getInt(ProgressKeys::Eagle), 7);
}

}  // namespace
}  // namespace eyrie::testing
