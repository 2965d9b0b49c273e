/*
 * Each frame compares every listed banner with what was remembered under the same index, restarts
 * its age when it reappears or its words change, and turns that age into its UiGroup's alpha.
 */
#include "game/services/BannerFade.h"

#include <algorithm>

#include "engine/ui.h"

namespace eyrie::game {

namespace {

const Label* bannerText(const Entity& banner) {
    // The entity's own Label wins over its children's; after that the search goes depth first, in
    // child order.
    if (const Label* label = banner.get<Label>())
        return label;
    for (std::size_t i = 0; const Entity* child = banner.child(i); ++i)
        if (const Label* label = bannerText(*child))
            return label;
    return nullptr;
}

}  // namespace

void BannerFade::onFrame() {
    const auto dt = static_cast<float>(engine().clock().unscaledDeltaTime());
    seen_.resize(banners.size());
    for (std::size_t i = 0; i < banners.size(); ++i) {
        Entity* banner = banners[i].get();
        Seen& was = seen_[i];
        if (!banner || !banner->activeInHierarchy()) {
            // Forgetting that it was shown makes the banner return at full alpha, even with
            // unchanged words.
            was.shown = false;
            continue;
        }
        const Label* label = bannerText(*banner);
        // Without a Label the remembered text is compared with itself, so only reappearing
        // restarts the age.
        const std::string& text = label ? label->text : was.text;
        if (!was.shown || text != was.text) {
            was.age = 0;
            was.text = text;
        } else {
            was.age += dt;
        }
        was.shown = true;
        if (UiGroup* group = banner->get<UiGroup>()) {
            const float past = was.age - showSeconds;
            // With 4 s shown and 1 s of fading, age 4.25 gives past 0.25 and alpha 0.75. The 1e-3
            // floor keeps a zero fadeSeconds from dividing by zero.
            group->alpha = past <= 0 ? 1.f : std::max(0.f, 1.f - past / std::max(fadeSeconds, 1e-3f));
        }
    }
}

void BannerFade::checkContent(std::vector<std::string>& problems) const {
    if (showSeconds < 0)
        problems.push_back("showSeconds must not be negative");
    if (fadeSeconds < 0)
        problems.push_back("fadeSeconds must not be negative");
}

// onFrame passes over both cases silently, so they are reported here.
void BannerFade::checkBuilt(std::vector<std::string>& problems) const {
    for (const Ref<Entity>& banner : banners) {
        if (!banner)
            problems.push_back("a banner of BannerFade names no object");
        else if (!banner->get<UiGroup>())
            problems.push_back("the banner " + banner->name() + " has no UiGroup to fade");
    }
}

void BannerFade::reflect(Reflector<BannerFade>& r) {
    r.field("banners", &BannerFade::banners);
    r.field("showSeconds", &BannerFade::showSeconds);
    r.field("fadeSeconds", &BannerFade::fadeSeconds);
    r.check(&BannerFade::checkContent);
    r.checkBuilt(&BannerFade::checkBuilt);
}

}  // namespace eyrie::game
