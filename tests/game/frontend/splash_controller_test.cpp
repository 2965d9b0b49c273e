// The splash screen: it keeps the screen awake, asks for an interstitial and a rewarded ad, and hands
// over to the main menu 3 seconds of game time after it starts, whatever the ads do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/frontend/SplashController.h"
#include "tests/game/frontend/front_end_run.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

enum class Ads { NeverAnswer, Fill, Fail };

struct SplashCase {
    Ads ads;
    float timeScale;
    double handOver;  // seconds of real time until the main menu
};
void PrintTo(const SplashCase& c, std::ostream* out) {
    *out << "ads" << static_cast<int>(c.ads) << " timeScale " << c.timeScale;
}

class Splash : public ::testing::TestWithParam<SplashCase> {
  protected:
    FrontEndRun run;

    void SetUp() override {
        run.engine.registerScene(
            "Splash", [](Engine& e, std::vector<std::unique_ptr<Entity>>& roots, std::vector<std::string>&) {
                roots.push_back(e.makeDetached("Ad Service"));
                roots.back()->add<game::AdsPluginScript>();
                roots.push_back(e.makeDetached("SplashController"));
                roots.back()->add<game::SplashController>();
                return true;
            });
    }
    int requests(std::string_view kind) {
        int n = 0;
        for (const AdRequestRecord& r : AdPlatform::of(run.engine)->primary().requests())
            n += r.kind == kind ? 1 : 0;
        return n;
    }
};

TEST_P(Splash, KeepsTheScreenAwakeAsksForTwoAdsAndLoadsTheMainMenuThreeGameSecondsLater) {
    const SplashCase& c = GetParam();
    ASSERT_TRUE(run.engine.loadSceneNow("Splash"));
    run.engine.clock().setTimeScale(c.timeScale);
    run.engine.frame();
    EXPECT_EQ(Platform::of(run.engine)->sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_EQ(requests("interstitial"), 1);
    // One rewarded ad is the ad service's own, asked for when it starts; the other is the splash's.
    EXPECT_EQ(requests("rewarded"), 2);

    AdPlatform& ads = *AdPlatform::of(run.engine);
    if (c.ads == Ads::Fill)
        ads.setFill();
    if (c.ads == Ads::Fail)
        ads.setFail("No fill");
    if (c.ads != Ads::NeverAnswer)
        ads.deliverPending();
    run.engine.runSeconds(c.handOver - 0.1);
    EXPECT_EQ(run.engine.activeSceneName(), "Splash");
    run.engine.runSeconds(0.15);
    EXPECT_EQ(run.engine.activeSceneName(), "MainMenu");
    EXPECT_TRUE(run.shown("Main Menu Panel"));
}

INSTANTIATE_TEST_SUITE_P(Ads, Splash,
                         ::testing::Values(SplashCase{Ads::NeverAnswer, 1, 3}, SplashCase{Ads::Fill, 1, 3},
                                           SplashCase{Ads::Fail, 1, 3},
                                           SplashCase{Ads::NeverAnswer, 0.5f, 6}));

}  // namespace
}  // namespace eyrie::testing
