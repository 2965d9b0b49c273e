/*
 * Loads native ads and puts them on the panel. RequestNativeAd hooks two handlers to a fresh
 * loader and raises inFlight; whichever handler answers lowers it again. A loaded ad goes through
 * HandleUnifiedNativeAdLoaded to ShowNativeAd, which fills whichever labels and images are set,
 * while a failure just sets failedSinceActivation. RequestIfEmpty reads all of this state to
 * decide whether another request makes sense.
 */
#include "game/ads/NativeAdsScript.h"

#include "game/services/MedaitionSetting.h"

namespace eyrie::game {

void NativeAdsScript::onCreate() {
    RequestNativeAd();
}

// Right after creation too, so the first activation asks twice.
void NativeAdsScript::onActivate() {
    failedSinceActivation = false;
    // The flag is up only while a loaded ad is being handled, so an activation normally asks again
    // even when the panel already shows an ad.
    if (!unifiedNativeAdLoaded)
        RequestNativeAd();
}

void NativeAdsScript::RequestIfEmpty() {
    // A failure waits for the next activation, as it always has; only a reply that never came is asked again.
    if (!nativeAd && !unifiedNativeAdLoaded && inFlight == 0 && !failedSinceActivation)
        RequestNativeAd();
}

void NativeAdsScript::RequestNativeAd() {
    // Without an ad platform no request is counted, so inFlight stays 0 and a later call can try
    // again.
    AdPlatform* platform = AdPlatform::of(engine());
    if (!platform)
        return;
    // The loader is not kept: the network holds it until its one outcome has been delivered.
    const std::shared_ptr<NativeAdLoader> adLoader =
        platform->primary().createNativeAdLoader(MedaitionSetting::vornaNativeAdId(), true);
    // The handlers test this reference before using the panel; a captured plain `this` would
    // dangle once the panel is destroyed.
    const Ref<NativeAdsScript> self(this);
    // The panel may be gone when the network answers (its scene was left); the engine outlives it.
    Engine* engine = &this->engine();
    adLoader->OnUnifiedNativeAdLoaded.add([self, engine](const AdObject& sender, const NativeAdArgs& args) {
        if (self) {
            self->HandleUnifiedNativeAdLoaded(sender, args);
            return;
        }
        engine->log().info("Native ad dropped: \"" + (args.nativeAd ? args.nativeAd->headline() : "") +
                           "\" arrived after its panel had gone");
    });
    adLoader->OnAdFailedToLoad.add([self, engine](const AdObject& sender, const AdFailedArgs& args) {
        if (self) {
            self->HandleNativeAdFailedToLoad(sender, args);
            return;
        }
        engine->log().info("Native ad failure dropped: " + args.message + " (its panel had gone)");
    });
    // Counted before loadAd, so that an answer delivered during the call still finds its own
    // request in the count. Creation plus first activation bring it to 2, and the two answers take
    // it back to 0.
    ++inFlight;
    adLoader->loadAd(AdRequest{{MedaitionSetting::testAdDeviceId()}});
}

void NativeAdsScript::HandleUnifiedNativeAdLoaded(const AdObject&, const NativeAdArgs& args) {
    --inFlight;
    engine().log().info("****************Native Ad  ----   loaded***********");
    unifiedNativeAdLoaded = true;
    // With two requests under way the later ad replaces the earlier one, here and on the panel.
    nativeAd = args.nativeAd;
    ShowNativeAd();
    // This is the group on the panel's own entity; ShowNativeAd sets the one referenced by
    // nativeAdCanvas, which the content may point elsewhere.
    if (UiGroup* group = entity().get<UiGroup>())
        group->alpha = 1;
}

void NativeAdsScript::ShowNativeAd() {
    if (!unifiedNativeAdLoaded)
        return;
    // Lowered before the null check, so a reply without an ad does not leave the panel marked as
    // waiting to show.
    unifiedNativeAdLoaded = false;
    if (!nativeAd)
        return;
    const std::shared_ptr<const TexturePixels> iconTexture = nativeAd->iconTexture();
    if (nativeAdIconImage)
        nativeAdIconImage->entity().setActive(true);
    if (nativeAdHeadingText)
        nativeAdHeadingText->text = nativeAd->headline();
    if (nativeAdAdvertiserText)
        nativeAdAdvertiserText->text = nativeAd->advertiser();
    if (nativeAdStoreText)
        nativeAdStoreText->text = nativeAd->store();
    if (nativeAdBodyText)
        nativeAdBodyText->text = nativeAd->body();
    if (nativeAdIconImage)
        nativeAdIconImage->setTexture(iconTexture);
    if (nativeAdCanvas)
        nativeAdCanvas->alpha = 1;
    if (nativeAdChoicesAdImage)
        nativeAdChoicesAdImage->setTexture(nativeAd->adChoicesLogoTexture());
    // Registration hands over the entities that display the ad, and each is skipped when its
    // reference is unset.
    if (nativeAdIconImage)
        nativeAd->registerIcon(nativeAdIconImage->entity());
    if (nativeAdChoicesAdImage)
        nativeAd->registerAdChoicesLogo(nativeAdChoicesAdImage->entity());
    if (nativeAdHeadingText)
        nativeAd->registerHeadline(nativeAdHeadingText->entity());
    if (nativeAdBodyText)
        nativeAd->registerBody(nativeAdBodyText->entity());
}

void NativeAdsScript::HandleNativeAdFailedToLoad(const AdObject&, const AdFailedArgs& args) {
    --inFlight;
    // Blocks RequestIfEmpty until onActivate clears it, even if another request is still to be
    // answered.
    failedSinceActivation = true;
    engine().log().info("Native ad failed to load: " + args.message);
}

void NativeAdsScript::reflect(Reflector<NativeAdsScript>& r) {
    r.field("nativeAdCanvas", &NativeAdsScript::nativeAdCanvas);
    r.field("nativeAdIconImage", &NativeAdsScript::nativeAdIconImage);
    r.field("nativeAdChoicesAdImage", &NativeAdsScript::nativeAdChoicesAdImage);
    r.field("nativeAdHeadingText", &NativeAdsScript::nativeAdHeadingText);
    r.field("nativeAdAdvertiserText", &NativeAdsScript::nativeAdAdvertiserText);
    r.field("nativeAdStoreText", &NativeAdsScript::nativeAdStoreText);
    r.field("nativeAdBodyText", &NativeAdsScript::nativeAdBodyText);
    r.property<bool>(
        "unifiedNativeAdLoaded", [](const NativeAdsScript& s) { return s.unifiedNativeAdLoaded; }, nullptr);
    r.property<std::int32_t>(
        "requestsInFlight", [](const NativeAdsScript& s) { return s.inFlight; }, nullptr);
    r.method("RequestIfEmpty", &NativeAdsScript::RequestIfEmpty);
    // Exposes the headline in place of the ad object; the text is empty when there is no ad.
    r.property<std::string>(
        "nativeAd",
        [](const NativeAdsScript& s) { return s.nativeAd ? s.nativeAd->headline() : std::string(); },
        nullptr);
}

}  // namespace eyrie::game
