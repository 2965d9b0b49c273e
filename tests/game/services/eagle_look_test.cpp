// The flown eagle wears the eagle picked on the eagle-selection screen, in the real gameplay scenes:
// the eagle rig's model takes the stored pick as its look the moment the eagle shows.
#include <gtest/gtest.h>

#include <string>

#include "engine/art.h"
#include "game/flying/LevelManagerScript.h"
#include "game/services/EagleLook.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::ProgressKeys;

// Path of the eagle's entity from the scene root, the same in the flying and the fishing scene.
constexpr const char* kEagle = "Player/Main Camera/Eagle";

// One stored pick and the look it must give. When stored is false, pick is not used.
struct PickCase {
    const char* what;
    bool stored;  // false: the key was never written
    int pick;
    int look;
};
void PrintTo(const PickCase& c, std::ostream* out) {
    *out << c.what;
}

class EagleLookTest : public GameplayRun, public ::testing::WithParamInterface<PickCase> {
  protected:
    // Must run before the eagle shows, since the look is taken at that moment.
    void pick(const PickCase& c) {
        if (c.stored)
            store().setInt(ProgressKeys::Eagle, c.pick);
    }
    EagleModel& model() { return *at(kEagle).get<EagleModel>(); }
    // A flying level shows the eagle when its objective is confirmed.
    void flyALevel() {
        store().setInt(ProgressKeys::Level, 1);
        start("GamePlay");
        engine.frame();
        // The eagle must still be hidden here, or the test would not show that the look is taken
        // on showing.
        ASSERT_FALSE(shown(kEagle));
        game::LevelManagerScript& manager = *game::LevelManagerScript::instance->get();
        // Calls the button's handler by name through the type's method table, with an empty value
        // as its argument, so no press on the screen is needed.
        manager.type()->method("objectiveOkButton")->call(manager, Value());
        ASSERT_TRUE(shown(kEagle));
    }
};

TEST_P(EagleLookTest, AFlyingLevelFliesThePickedEagle) {
    const PickCase& c = GetParam();
    pick(c);
    flyALevel();
    EXPECT_EQ(model().look, c.look);
    // look is the number the model was given and shownLook() the one it is painted with. No frame
    // runs between showing and this check, so the painting cannot be left to the next update.
    EXPECT_EQ(model().shownLook(), c.look) << "painted at once, before the next frame";
}

// Picks 1 to 6 are worn as they are. Everything else falls back to look 1: no stored pick, 0, -2,
// 12, and also 7, the first number past the range.
INSTANTIATE_TEST_SUITE_P(Picks, EagleLookTest,
                         ::testing::Values(PickCase{"NothingPicked", false, 0, 1},
                                           PickCase{"Zero", true, 0, 1}, PickCase{"First", true, 1, 1},
                                           PickCase{"Third", true, 3, 3}, PickCase{"Last", true, 6, 6},
                                           PickCase{"RivalsPaint", true, 7, 1},
                                           PickCase{"PastTheSix", true, 12, 1},
                                           PickCase{"Negative", true, -2, 1}),
                         [](const auto& info) { return std::string(info.param.what); });

// The tests below take no parameter, so they need a fixture without the parameter interface.
class EagleLookRun : public GameplayRun {};

TEST_F(EagleLookRun, AFishingLevelFliesThePickedEagle) {
    store().setInt(ProgressKeys::Eagle, 4);
    store().setInt(ProgressKeys::Mode, 1);
    store().setInt(ProgressKeys::Level, 1);
    start("FishingGameplay");
    engine.runFrames(3);
    ASSERT_TRUE(shown(kEagle));
    EXPECT_EQ(at(kEagle).get<EagleModel>()->shownLook(), 4);
}

TEST_F(EagleLookRun, APickChangedWhileTheEagleWasHiddenShowsWhenItShowsAgain) {
    store().setInt(ProgressKeys::Eagle, 2);
    store().setInt(ProgressKeys::Level, 1);
    start("GamePlay");
    engine.frame();
    Entity& player = at("Player");
    // Activating the parent shows the eagle beneath it, without confirming an objective.
    player.setActive(true);
    EXPECT_EQ(at(kEagle).get<EagleModel>()->shownLook(), 2);
    player.setActive(false);
    // Written while the eagle is hidden, so a look remembered from the first showing would still
    // be 2 below.
    store().setInt(ProgressKeys::Eagle, 5);
    player.setActive(true);
    EXPECT_EQ(at(kEagle).get<EagleModel>()->shownLook(), 5);
}

}  // namespace
}  // namespace eyrie::testing
