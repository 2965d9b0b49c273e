// Hint banners that step aside: a banner shown, or shown with new words (the objective changed: a
// fish caught, a fish delivered), is fully visible for `showSeconds`, then fades out over
// `fadeSeconds`, so it does not hide what lies under it for the rest of the flight. It stays active
// (the screens that show and hide it keep their rules); only its UiGroup's alpha changes. Real
// seconds, so the catch's slow motion does not hold it up.
#pragma once

#include <string>
#include <vector>

#include "engine/core.h"

namespace eyrie::game {

class BannerFade : public Component {
  public:
    std::vector<Ref<Entity>> banners;  // each with a UiGroup; its text is the first Label in it
    float showSeconds = 4;
    float fadeSeconds = 1;

    void onFrame() override;

    static void reflect(Reflector<BannerFade>& r);
    void checkContent(std::vector<std::string>& problems) const;
    void checkBuilt(std::vector<std::string>& problems) const;

  private:
    struct Seen {
        bool shown = false;
        std::string text;
        float age = 0;
    };
    std::vector<Seen> seen_;
};

}  // namespace eyrie::game
