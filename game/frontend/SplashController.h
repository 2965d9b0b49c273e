// The splash screen: it keeps the device's screen awake for the whole run, asks the ad service for an
// interstitial and a rewarded ad so the menus find them ready, and 3 seconds of game time after it
// starts loads the main menu directly, whatever the ads do.
#pragma once

#include "engine/core.h"

namespace eyrie::game {

class SplashController : public Component {
  public:
    // Loads "MainMenu" at once, without the loading panel. Called by name, 3 seconds after the start.
    void LoadSplash();

    void onStart() override;

    static void reflect(Reflector<SplashController>& r);
};

}  // namespace eyrie::game
