// A run with the simulated networks holding every event until the test delivers, and a scene
// holding the ad service. "Second" holds another copy of the service, as every scene that calls it does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "game/services/AdsPluginScript.h"

namespace eyrie::game {

class AdServiceRun : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};
    AdPlatform* ads = nullptr;
    int rewards = 0;

    void SetUp() override {
        TypeRegistry::global().add<AdsPluginScript>("AdsPluginScript");
        ads = &installAds(engine, {.delivery = AdsDelivery::Held, .viewer = AdsViewer::Nobody});
        auto withService = [](Engine& e, std::vector<std::unique_ptr<Entity>>& roots,
                              std::vector<std::string>&) {
            auto root = e.makeDetached("AdsManager");
            root->add<AdsPluginScript>();
            roots.push_back(std::move(root));
            return true;
        };
        engine.registerScene("First", withService);
        engine.registerScene("Second", withService);
        ASSERT_TRUE(engine.loadSceneNow("First"));
        engine.frame();  // the service's start-up: the network starts, a rewarded ad is requested
        service().onRewardedAdComplete.addListener([this] { ++rewards; });
    }

    AdsPluginScript& service() { return *AdsPluginScript::Instance(); }
};

}  // namespace eyrie::game
