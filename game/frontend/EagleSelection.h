// The eagle-selection screen of the main-menu scene: a showcase with its own camera where the player
// browses the six eagles with two arrows, buys the locked ones with the running total and picks one
// before choosing a mode. Eagle 1 is always owned; a locked eagle shows its price, a lock image and a
// buy button, an owned one "Unlocked". Next leaves for mode selection with the shown eagle as the pick
// (stored under "eagle" for the gameplay scenes), or opens the buy confirmation or the not-enough
// dialog for a locked one; back returns to the main menu. `GiveReward` is the listener for the ad
// service's rewarded-ad event: each reward pays 50 into the total.
//
// The index of the shown eagle is class-wide: it outlives a visit of the screen and is set back to
// eagle 1 once per loaded scene, when the screen first starts there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/render/camera.h"
#include "engine/ui.h"

namespace eyrie::game {

class EagleSelection : public Component {
  public:
    static inline RunStatic<Ref<EagleSelection>> instance;

  private:
    Ref<Camera> mainCamera;  // taken when created; nothing uses it further
    bool isLocked = false;   // the shown eagle is locked; recomputed every frame

  public:
    Ref<Label> totalEarningTxt;
    Ref<Label> eaglepricetxt;
    Vec3 cameraOffset;  // unused
    Ref<Entity> lockedImage;
    static inline RunStatic<std::int32_t> activeObjectIdx;  // the shown eagle, 0 for eagle 1
    Ref<Entity> rightButton;
    Ref<Entity> leftButton;
    std::vector<Ref<Entity>> eagleList;    // the showcase's eagles in order; its length bounds browsing
    std::vector<Ref<Entity>> eagles;       // a second object per eagle, shown and hidden with eagleList's
    std::vector<std::int32_t> eagleprice;  // the price shown for each eagle
    std::int32_t eagle2Price = 0;          // the prices charged, and compared with the total
    std::int32_t eagle3Price = 0;
    std::int32_t eagle4Price = 0;
    std::int32_t eagle5Price = 0;
    std::int32_t eagle6Price = 0;
    Ref<Entity> unlockDialog;  // the buy confirmation, shown with its first child
    Ref<Entity> insuficientCash;
    Ref<Entity> eagleSelectionPanel;
    Ref<Entity> eagleSelectionScript;  // the object carrying this component
    Ref<Entity> mainMenuPanel;
    Ref<Entity> mainMenuScript;
    Ref<Entity> modeSelectionScript;
    Ref<Entity> modeSelectionPanel;
    Ref<Entity> loading;
    Ref<Slider> loadingbar;
    Ref<Label> loadingPercentageText;
    bool check = false;  // set from next or back until back has finished; nothing reads it
    Ref<Entity> buyBtn;
    Ref<Entity> backbutton;  // unused
    Ref<Entity> wCam;        // the showcase camera, on while the screen is shown
    Ref<Entity> mCam;        // the main menu's camera, back on when the screen returns there
    bool Isbuy = false;      // unused
    std::int32_t i = 0;      // a draw of 1 or 2 each frame and by showAd; nothing reads it

    // ---- buttons
    void LeftFun();
    void RightFun();
    void NextBtnFun();
    void BackButtonFun();
    void UnlockYesFun();
    void UnlockNoBtn();
    void CashOKBtnFun();
    void showAd();
    // The reward of a rewarded advertisement: 50 more in the running total.
    void GiveReward();

    // The price charged for eagle `number` (2 to 6); none for eagle 1 or a number past the six.
    std::optional<std::int32_t> chargedPrice(int number) const;

    void onCreate() override;
    void onActivate() override;
    void onStart() override;
    void onFrame() override;

    static void reflect(Reflector<EagleSelection>& r);
    void checkContent(std::vector<std::string>& problems) const;

  private:
    void setLeftRightButtons(int number, int min, int max);
    void setLocks();
    void showDialogs();
    void unlockFunction();
    // Hides every showcase eagle of eagleList with its partner in eagles.
    void hideAllEagles();
    // Shows the eagle at `index` with its partner, and its price.
    void showEagle(int index);

    Routine waitforback();
    Routine waitforNext();
};

}  // namespace eyrie::game
