// Dialogs say what they are about, in the real content: the buy confirmation names the eagle and
// its price, the not-enough dialog says how much is missing (and follows the total while it is
// open), and a prey level's hint points on to the finish once the fish is in the nest.
#include <gtest/gtest.h>

#include "game/flying/LevelManagerScript.h"
#include "game/flying/PlayerMove.h"
#include "game/frontend/EagleOfferText.h"
#include "game/frontend/EagleSelection.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"

namespace eyrie::testing {
namespace {

using game::EagleOfferText;
using game::EagleSelection;
using game::LevelManagerScript;
using game::PlayerMove;
using game::ProgressKeys;

constexpr const char* kUnlock = "Canvas/Eagle Selection Panel/Unlock Dialog/Card/";
constexpr const char* kShort = "Canvas/Eagle Selection Panel/Insufficient Cash/Card/";
constexpr const char* kFlyMore = "\nFly more levels, or watch an ad for 50$.";

struct OfferCase {
    const char* name;
    int total;
    int eagle;  // 2 to 6
    bool buyDialog;
    std::string heading, note;
};

void PrintTo(const OfferCase& c, std::ostream* out) {
    *out << c.name;
}

class EagleDialogs : public GameplayRun, public ::testing::WithParamInterface<OfferCase> {
  protected:
    EagleSelection* open(int total, int eagle) {
        store().setInt(ProgressKeys::TotalEarning, total);
        start("MainMenu");
        engine.frame();
        at("Canvas/Main Menu Panel/Eagles Button").get<Button>()->press();
        engine.runFrames(2);
        EagleSelection* screen = EagleSelection::instance->get();
        for (int i = 1; i < eagle; ++i)
            screen->RightFun();
        engine.frame();
        screen->NextBtnFun();
        engine.frame();
        return screen;
    }
};

TEST_P(EagleDialogs, NameTheEagleAndThePriceOrWhatIsMissing) {
    const OfferCase& c = GetParam();
    open(c.total, c.eagle);
    const std::string card = c.buyDialog ? kUnlock : kShort;
    ASSERT_TRUE(shown(card + "Heading"));
    EXPECT_FALSE(shown(std::string(c.buyDialog ? kShort : kUnlock) + "Heading"));
    EXPECT_EQ(text(card + "Heading"), c.heading);
    EXPECT_EQ(text(card + "Note"), c.note);
}

INSTANTIATE_TEST_SUITE_P(
    Totals, EagleDialogs,
    ::testing::Values(OfferCase{"MoreThanThePrice", 1500, 2, true, "Buy the Golden eagle?",
                                "1000$ comes out of your 1500$ earnings."},
                      OfferCase{"ExactlyThePrice", 12000, 6, true, "Buy the Snow eagle?",
                                "12000$ comes out of your 12000$ earnings."},
                      OfferCase{"OneShort", 999, 2, false, "Not enough earnings",
                                std::string("You need 1$ more for the Golden eagle.") + kFlyMore},
                      OfferCase{"FarShort", 1500, 3, false, "Not enough earnings",
                                std::string("You need 1000$ more for the White-tailed eagle.") + kFlyMore}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EagleDialogs, TheMissingSumFollowsARewardWhileTheDialogIsOpen) {
    EagleSelection* screen = open(900, 2);
    ASSERT_TRUE(shown(std::string(kShort) + "Note"));
    screen->GiveReward();
    engine.frame();
    EXPECT_EQ(text(std::string(kShort) + "Note"),
              std::string("You need 50$ more for the Golden eagle.") + kFlyMore);
}

TEST(EagleOfferTextFill, ReplacesEveryPlaceholderAndNeverOwesLessThanNothing) {
    EXPECT_EQ(EagleOfferText::Fill("{eagle}: {price}$ of {total}$, {missing}$ short; {price}$", "Harpy eagle",
                                   5000, 1200),
              "Harpy eagle: 5000$ of 1200$, 3800$ short; 5000$");
    EXPECT_EQ(EagleOfferText::Fill("{missing}", "x", 100, 250), "0");
    // A name holding a placeholder's text is not filled in again.
    EXPECT_EQ(EagleOfferText::Fill("{eagle} {price}", "{price}", 7, 0), "{price} 7");
}

// A prey level flown by placing the eagle: through the fish's volume, out of it, and into the nest.
class PreyHint : public GameplayRun {
  protected:
    // Puts the rig so that its eagle (6 m ahead of and 1.4 m below the camera, facing +Z) is at `point`.
    void eagleTo(const Vec3& point, int frames = 5) {
        at("Player").transform().setPosition(point - Vec3(0, -1.4f, 6));
        engine.runFrames(frames);
    }
};

TEST_F(PreyHint, PointsOnToTheFinishOnceTheFishIsInTheNest) {
    store().setInt(ProgressKeys::Mode, 0);
    store().setInt(ProgressKeys::Level, 3);
    start("GamePlay");
    engine.frame();
    LevelManagerScript::instance->get()->objectiveOkButton();
    PlayerMove::instance->get()->moving = false;
    engine.runFrames(2);
    const std::string hint = "Canvas/HUD/Catch Fish Hint/Text";
    EXPECT_EQ(text(hint), "Dive at the gold ripple in the lake to snatch the fish");

    const Vec3 fish = at("Levels/Level 3/Fish").transform().position();
    eagleTo(fish + Vec3(0, 2, 0));
    ASSERT_TRUE(shown("Canvas/HUD/Drop Fish Hint"));
    eagleTo(fish + Vec3(0, 40, 0));
    eagleTo(at("World/Nest").transform().position() + Vec3(0, 20, 0));
    ASSERT_FALSE(shown("Canvas/HUD/Drop Fish Hint")) << "the fish was not delivered";
    EXPECT_TRUE(shown(hint));
    EXPECT_EQ(text(hint), "Fish delivered! Follow the arrow on to the finish");
}

}  // namespace
}  // namespace eyrie::testing
