// A bare engine with the simulated ad platform, and helpers to run frames and watch what is raised.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/core.h"

namespace eyrie::testing {

// Runs a given action inside a frame's onFrame pass, once.
class FrameAction : public Component {
  public:
    std::function<void()> action;
    void onFrame() override {
        if (auto run = std::exchange(action, nullptr))
            run();
    }
};

class AdsTest : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};
    AdPlatform* ads = nullptr;
    const AdRequest request{{"test-device"}};

    AdPlatform& install(AdsSettings settings = {}) {
        ads = &installAds(engine, settings);
        return *ads;
    }
    AdPlatform& installHeld(AdsMode mode = AdsMode::Test) {
        return install({.mode = mode, .delivery = AdsDelivery::Held, .viewer = AdsViewer::Nobody});
    }
    PrimaryAdNetwork& primary() { return ads->primary(); }
    SecondaryAdNetwork& secondary() { return ads->secondary(); }
    double now() { return engine.clock().realTime(); }

    // Runs frames until `done` holds (checked after each frame); false if it never did within `limit`.
    bool runUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            engine.frame();
            if (done())
                return true;
        }
        return false;
    }

    // Runs `action` inside the next frame's onFrame pass (before the platform's update).
    void duringNextFrame(std::function<void()> action) {
        auto& host = engine.createEntity("action");
        host.add<FrameAction>().action = std::move(action);
        engine.frame();
        engine.destroy(host);
    }

    // The raised lines that contain `filter`, in order.
    std::vector<std::string> raisedWith(const std::string& filter) const {
        std::vector<std::string> out;
        for (const auto& line : ads->raised())
            if (line.find(filter) != std::string::npos)
                out.push_back(line);
        return out;
    }

    // An interstitial that has loaded (held delivery: delivered here; timed: frames run).
    std::shared_ptr<InterstitialAd> loadedInterstitial(const std::string& unit = "inter") {
        auto ad = primary().createInterstitial(unit);
        ad->loadAd(request);
        deliverLoad([&] { return ad->isLoaded(); });
        return ad;
    }
    std::shared_ptr<RewardedAd> loadedRewarded(const std::string& unit = "reward") {
        auto ad = primary().createRewarded(unit);
        ad->loadAd(request);
        deliverLoad([&] { return ad->isLoaded(); });
        return ad;
    }
    void deliverLoad(const std::function<bool()>& loaded) {
        if (ads->settings().delivery == AdsDelivery::Held)
            ads->deliverPending();
        else
            EXPECT_TRUE(runUntil(loaded));
        EXPECT_TRUE(loaded());
    }
    // Pixel centre of a rectangle.
    static Vec2 centre(const PixelRect& r) { return r.min + r.size * 0.5f; }
};

}  // namespace eyrie::testing
