// The native ad panel: a panel of the game's own layout that shows one native ad of the primary
// network (headline, body, advertiser, store, icon and ad-choices logo). It asks for an ad by itself
// each time it becomes active (twice on its first activation), fills its labels and images when an ad
// arrives, even while it is inactive, makes the panel opaque and registers the icon, the ad-choices
// logo, the headline and the body with the ad so that touches on them are the ad's clicks. It goes
// around the ad service: it reads only the identifiers, builds its own request without the service's
// child-directed configuration, and does not consult "RemoveAds".
//
// A reply can come after the panel has gone with its scene (the dialog was opened and the scene left
// before the network answered): it is dropped, and the log says what was dropped. A dialog shown
// while its panel has no ad, waits for none and has not failed since it was activated asks once more
// (RequestIfEmpty); a failure still waits for the panel's next activation.
#pragma once

#include <memory>

#include "engine/ads.h"
#include "engine/core.h"
#include "engine/ui.h"

namespace eyrie::game {

class NativeAdsScript : public Component {
  public:
    Ref<UiGroup> nativeAdCanvas;
    Ref<TextureImage> nativeAdIconImage;
    Ref<TextureImage> nativeAdChoicesAdImage;
    Ref<Label> nativeAdHeadingText;
    Ref<Label> nativeAdAdvertiserText;
    Ref<Label> nativeAdStoreText;
    Ref<Label> nativeAdBodyText;

    // The ad on the panel, if one arrived (tests and the inspector read it).
    const std::shared_ptr<NativeAd>& shownAd() const { return nativeAd; }
    bool waitingToShow() const { return unifiedNativeAdLoaded; }
    // Requests not answered yet.
    int requestsInFlight() const { return inFlight; }

    // Asks for an ad when the panel shows none, waits for none and has not failed since it was
    // activated (a failure waits for the next activation): what its dialog calls each time it is shown.
    void RequestIfEmpty();

    void onCreate() override;
    void onActivate() override;

    static void reflect(Reflector<NativeAdsScript>& r);

  private:
    void RequestNativeAd();
    void ShowNativeAd();
    void HandleUnifiedNativeAdLoaded(const AdObject& sender, const NativeAdArgs& args);
    void HandleNativeAdFailedToLoad(const AdObject& sender, const AdFailedArgs& args);

    std::shared_ptr<NativeAd> nativeAd;
    bool unifiedNativeAdLoaded = false;
    int inFlight = 0;
    bool failedSinceActivation = false;  // a failed load is not asked again until the panel is shown anew
};

}  // namespace eyrie::game
