/*
 * Sets up the splash screen's wait and its ad requests side by side, so a slow or missing ad
 * service never delays the menu.
 */
#include "game/frontend/SplashController.h"

#include "engine/platform.h"
#include "game/services/AdsPluginScript.h"

namespace eyrie::game {

void SplashController::onStart() {
    if (Platform* platform = Platform::of(engine()))
        platform->setSleepTimeout(SleepTimeout::NeverSleep);
    invoke("LoadSplash", 3);
    if (AdsPluginScript* ads = AdsPluginScript::Instance()) {
        ads->RequestInterstitial();
        ads->CreateAndLoadRewardedAd();
    }
}

void SplashController::LoadSplash() {
    engine().loadScene("MainMenu");
}

void SplashController::reflect(Reflector<SplashController>& r) {
    // The invoke in onStart finds the method by this string, so both must match.
    r.method("LoadSplash", &SplashController::LoadSplash);
}

}  // namespace eyrie::game
