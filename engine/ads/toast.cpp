#include "engine/ads/toast.h"

#include <algorithm>

#include "engine/ads/ad_platform.h"

namespace eyrie {

ToastPlugin* ToastPlugin::instance(Engine& engine) {
    AdPlatform* platform = AdPlatform::of(engine);
    return platform ? platform->toast() : nullptr;
}

void ToastPlugin::showLongToast(std::string text) {
    history_.push_back(text);
    waiting_.push_back(std::move(text));
    if (!showing_)
        startNext(0);
}

void ToastPlugin::startNext(double alreadyShown) {
    showing_ = !waiting_.empty();
    if (!showing_) {
        current_ = {{}, 0};
        shownFor_ = 0;
        return;
    }
    current_.text = std::move(waiting_.front());
    waiting_.pop_front();
    shownFor_ = alreadyShown;
    current_.alpha = alphaAt(shownFor_);
}

// Fades in over the first kFadeSeconds and out over the last.
float ToastPlugin::alphaAt(double shown) {
    const double fade = std::min({shown / kFadeSeconds, (kLongToastSeconds - shown) / kFadeSeconds, 1.0});
    return static_cast<float>(std::clamp(fade, 0.0, 1.0));
}

void ToastPlugin::advance(double realSeconds) {
    if (!showing_)
        return;
    shownFor_ += realSeconds;
    // Each toast has its full time: what a long frame carries past the end counts for the next one.
    while (showing_ && shownFor_ >= kLongToastSeconds - 1e-9)
        startNext(std::max(0.0, shownFor_ - kLongToastSeconds));
    if (showing_)
        current_.alpha = alphaAt(shownFor_);
}

}  // namespace eyrie
