// Level of detail must not change what a player sees: each view of the real content is drawn at
// 1280x720 with the run's level of detail rules and again, in the same state of the same run, at
// full detail, and the two pictures must match to 40 dB PSNR or more. The menus show the whole
// island from afar, where the rules change the most (the shop through a narrower lens); each mode's
// flight sees it from low down.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/autopilot.h"
#include "app/engine_modules.h"
#include "app/play_benchmark.h"
#include "app/scenes.h"
#include "app/windowed_run.h"
#include "engine/ads.h"
#include "engine/platform.h"
#include "engine/render/level_of_detail.h"
#include "engine/store.h"
#include "tests/app_gl/picture_support.h"

namespace eyrie::app {
namespace {

namespace fs = std::filesystem;

struct DetailCase {
    const char* name;
    const char* playCase;  // as the window benchmark names it
    bool changes;          // the rules must change the picture (the island is seen from afar)
};

void PrintTo(const DetailCase& c, std::ostream* out) {
    *out << c.name;
}

// Peak signal to noise ratio over the colour channels, in dB; infinite for equal pictures.
double psnr(const Picture& a, const Picture& b) {
    double squared = 0;
    const std::size_t values = static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height);
    for (std::size_t i = 0; i < values; ++i) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            const double d =
                double(a.pixels.get()[i * 4 + channel]) - double(b.pixels.get()[i * 4 + channel]);
            squared += d * d;
        }
    }
    const double mean = squared / (static_cast<double>(values) * 3);
    return mean == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mean);
}

class DetailPicture : public PictureTest<::testing::TestWithParam<DetailCase>> {
  protected:
    const char* folderPrefix() const override { return "detail"; }
};

TEST_P(DetailPicture, LooksLikeFullDetail) {
    const DetailCase& c = GetParam();
    Engine engine({.echoLog = false});
    prepareEngine(engine, AudioOutput::Silent);
    installAds(engine, {.delivery = AdsDelivery::Held, .viewer = AdsViewer::Nobody});
    Autopilot::install(engine);
    std::vector<std::string> errors;
    ASSERT_FALSE(setUpScenes(engine, installedContentFolder(), errors).empty());
    installPlatform(engine, {.applicationIdentifier = "com.eyrie.game"});
    engine.setStore(ProgressStore::inMemory());
    engine.setScreenSize({1280, 720});
    auto cases = parsePlayCases(c.playCase);
    ASSERT_TRUE(std::holds_alternative<std::vector<PlayCase>>(cases));
    const auto why = preparePlayCase(engine, std::get<std::vector<PlayCase>>(cases).front());
    ASSERT_FALSE(why.has_value()) << *why;

    const auto shoot = scenarioScreenshots();
    const fs::path detailed = dir_ / (std::string(c.name) + "-detail.png"),
                   full = dir_ / (std::string(c.name) + "-full.png");
    DetailSettings& rules = DetailSettings::of(engine);
    ASSERT_TRUE(rules.enabled) << "level of detail is on by default";
    ASSERT_EQ(shoot(engine, detailed.string()), std::nullopt);
    rules.enabled = false;
    ASSERT_EQ(shoot(engine, full.string()), std::nullopt);

    const Picture a = loadPicture(detailed), b = loadPicture(full);
    ASSERT_TRUE(a.pixels && b.pixels);
    ASSERT_EQ(a.width, 1280);
    ASSERT_EQ(a.height, 720);
    ASSERT_EQ(b.width, a.width);
    ASSERT_EQ(b.height, a.height);
    const double db = psnr(a, b);
    RecordProperty("psnr_db", std::to_string(db));
    EXPECT_GE(db, 40.0) << c.name;
    if (c.changes) {
        EXPECT_TRUE(std::isfinite(db)) << c.name << ": the rules drew the same picture as full detail";
    }
}

INSTANTIATE_TEST_SUITE_P(Views, DetailPicture,
                         ::testing::Values(DetailCase{"MainMenu", "MainMenu", true},
                                           DetailCase{"Shop", "MainMenu:shop", true},
                                           DetailCase{"FreeFlightMenu", "FreeFlightMenu", true},
                                           DetailCase{"FlyingFlight", "GamePlay:flight", false},
                                           DetailCase{"FishingFlight", "FishingGameplay:flight", false},
                                           DetailCase{"FreeFlightFlight", "FreeFlight:flight", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie::app
