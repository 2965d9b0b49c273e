// A native ad of the primary network: texts and two images (its icon and its ad-choices logo) that
// the game lays out in its own panel. The game registers the panel's entities that show the icon,
// the ad-choices logo, the headline and the body; a touch on a registered entity is a click on the
// ad, which the ad records (AdPlatform turns pointer presses on those entities into clicks).
//
//   headingLabel.text = ad.headline();
//   iconImage.setTexture(ad.iconTexture());
//   ad.registerHeadline(headingLabel.entity());
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core.h"
#include "engine/ui/graphics.h"

namespace eyrie {

// What one native ad says and shows.
struct NativeAdCreative {
    std::string headline, body, advertiser, store;
    std::shared_ptr<const TexturePixels> icon;
    std::shared_ptr<const TexturePixels> adChoicesLogo;
};

// The part of the ad an entity was registered as.
enum class NativeAdPart { Icon, AdChoicesLogo, Headline, Body };
std::string_view nativeAdPartName(NativeAdPart part);  // "icon", "ad choices", "headline", "body"

class NativeAd {
  public:
    explicit NativeAd(NativeAdCreative creative) : creative_(std::move(creative)) {}

    const std::string& headline() const { return creative_.headline; }
    const std::string& body() const { return creative_.body; }
    const std::string& advertiser() const { return creative_.advertiser; }
    const std::string& store() const { return creative_.store; }
    const std::shared_ptr<const TexturePixels>& iconTexture() const { return creative_.icon; }
    const std::shared_ptr<const TexturePixels>& adChoicesLogoTexture() const {
        return creative_.adChoicesLogo;
    }

    // Touches on these entities count as clicks on the ad. Registering an entity again moves it to
    // the new part.
    void registerIcon(Entity& entity) { registerAs(NativeAdPart::Icon, entity); }
    void registerAdChoicesLogo(Entity& entity) { registerAs(NativeAdPart::AdChoicesLogo, entity); }
    void registerHeadline(Entity& entity) { registerAs(NativeAdPart::Headline, entity); }
    void registerBody(Entity& entity) { registerAs(NativeAdPart::Body, entity); }

    struct Registration {
        NativeAdPart part;
        Ref<Entity> entity;
    };
    const std::vector<Registration>& registrations() const { return registrations_; }
    // The part `entity` was registered as, if it was (and still exists).
    const Registration* registrationOf(const Entity& entity) const;

    // A click on a registered part: recorded, in order. False (and nothing recorded) for an entity
    // that is not registered with this ad.
    bool recordClick(const Entity& entity);
    const std::vector<NativeAdPart>& clicks() const { return clicks_; }

  private:
    void registerAs(NativeAdPart part, Entity& entity);

    NativeAdCreative creative_;
    std::vector<Registration> registrations_;
    std::vector<NativeAdPart> clicks_;
};

// The simulated network's test creatives, served in turn: varied headlines, bodies, advertisers and
// stores, each with an icon of its own; every one carries the same ad-choices logo.
std::size_t nativeTestCreativeCount();
NativeAdCreative nativeTestCreative(std::size_t index);  // index wraps around

}  // namespace eyrie
