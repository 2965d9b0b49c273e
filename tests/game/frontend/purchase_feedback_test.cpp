// Buying an eagle in the real main menu's shop: a purchase that goes through plays the fanfare,
// throws the gold sparks at the eagle and pops the eagle in; a purchase refused (too little money,
// declined, or money spent meanwhile) does none of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/animation.h"
#include "game/frontend/PurchaseCelebration.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::ProgressKeys;

constexpr const char* kShop = "Canvas/Eagle Selection Panel/";

class PurchaseFeedback;

struct PurchaseCase {
    const char* name;
    int total;                                     // before the shop opens; eagle 2 costs 1000
    std::function<void(PurchaseFeedback&)> after;  // what happens once Buy was pressed
    bool bought;
};

class PurchaseFeedback : public GameplayRun, public ::testing::WithParamInterface<PurchaseCase> {
  public:  // the case table reaches in
    void setTotal(int total) { store().setInt(ProgressKeys::TotalEarning, total); }
    bool isShown(const std::string& path) { return shown(path); }
    void click(const std::string& path) {
        Button* button = at(path).get<Button>();
        ASSERT_NE(button, nullptr) << path;
        std::string whyNot;
        ASSERT_TRUE(UiSystem::of(engine)->click(*button, &whyNot)) << path << ": " << whyNot;
        engine.frame();
    }

  protected:
    int fanfares() {
        int n = 0;
        for (const AudioSystem::PlayedSound& p : AudioSystem::of(engine)->plays())
            n += p.clip == "purchase-fanfare" ? 1 : 0;
        return n;
    }
};

TEST_P(PurchaseFeedback, OnlyAPurchaseThatWentThroughIsCelebrated) {
    const PurchaseCase& c = GetParam();
    setTotal(c.total);
    start("MainMenu");
    AudioSystem::of(engine)->recordPlays(true);
    engine.frame();
    click("Canvas/Main Menu Panel/Eagles Button");
    click(std::string(kShop) + "Right Button");
    click(std::string(kShop) + "Buy Button");
    c.after(*this);
    const Entity& eagle = at("Showcase/Eagle 2");
    const auto* burst = at("Showcase/Purchase Burst").get<ParticleBurst>();
    ASSERT_NE(burst, nullptr);

    EXPECT_EQ(store().getInt(ProgressKeys::EagleOwned(2)), c.bought ? 1 : 0);
    EXPECT_EQ(fanfares(), c.bought ? 1 : 0);
    EXPECT_EQ(burst->isAlive(), c.bought);
    if (c.bought) {
        // Thrown around the bought eagle, which pops in from a smaller size back to its own.
        const Vec3 offset = burst->transform().position() - eagle.transform().position();
        EXPECT_LT(glm::length(offset), 0.01f);
        EXPECT_LT(eagle.transform().localScale().x, 0.95f);
        engine.runSeconds(1);
        EXPECT_NEAR(eagle.transform().localScale().x, 1, 1e-4f);
    } else {
        EXPECT_FLOAT_EQ(eagle.transform().localScale().x, 1);
    }
    engine.runSeconds(2);
    EXPECT_FALSE(burst->isAlive());  // short: the sparks are gone within two seconds
    EXPECT_EQ(fanfares(), c.bought ? 1 : 0);
}

void yes(PurchaseFeedback& run) {
    run.click(std::string(kShop) + "Unlock Dialog/Card/Yes Button");
}

INSTANTIATE_TEST_SUITE_P(
    Shop, PurchaseFeedback,
    ::testing::Values(PurchaseCase{"Bought", 1000, yes, true},
                      PurchaseCase{"Declined", 1000,
                                   [](PurchaseFeedback& run) {
                                       run.click(std::string(kShop) + "Unlock Dialog/Card/No Button");
                                   },
                                   false},
                      PurchaseCase{"NotEnoughMoney", 999,
                                   [](PurchaseFeedback& run) {
                                       ASSERT_TRUE(run.isShown(std::string(kShop) + "Insufficient Cash"));
                                   },
                                   false},
                      PurchaseCase{"SpentMeanwhile", 1000,
                                   [](PurchaseFeedback& run) {
                                       run.setTotal(999);
                                       yes(run);
                                   },
                                   false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie::testing
