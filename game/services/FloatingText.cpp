#include "game/services/FloatingText.h"

#include <cmath>

namespace eyrie::game {

namespace {
// How long a pop-up stays when its animator plays no clip (none set, or a layer without states):
// long enough to be read, and it never lingers on the canvas for good.
constexpr double kLifetimeWithoutClip = 1.0;
}  // namespace

void FloatingText::onActivate() {
    // The pop-up lives exactly as long as the clip it plays, in scaled time: it waits through a
    // pause and stays longer in slow motion, always in step with its own animation.
    double lifetime = kLifetimeWithoutClip;
    if (Animator* playing = animator.get()) {
        const double length = playing->currentClip(0).length;
        if (std::isfinite(length) && length > 0)
            lifetime = length;
        pointPopuptext = playing->entity().get<Label>();
    }
    engine().destroy(entity(), lifetime);
}

void FloatingText::SetText(const std::string& text) {
    Animator* playing = animator.get();
    if (!playing)
        return;
    if (Label* label = playing->entity().get<Label>())
        label->text = text;
}

void FloatingText::reflect(Reflector<FloatingText>& r) {
    r.field("animator", &FloatingText::animator);
    r.field("pointPopuptext", &FloatingText::pointPopuptext);
    r.method("SetText", &FloatingText::SetText);
}

}  // namespace eyrie::game
