/*
 * Plays the three parts of a purchase's celebration one after another: the sound first, because it
 * needs no eagle, then the burst and the pop, which do.
 */
#include "game/frontend/PurchaseCelebration.h"

#include "game/services/AudioScript.h"

namespace eyrie::game {

void PurchaseCelebration::Celebrate(Entity* eagle) {
    ++celebrations_;
    if (AudioScript* audio = AudioScript::instance->get())
        audio->PlayEffect(fanfare);
    if (!eagle)
        return;
    if (ParticleBurst* b = burst.get()) {
        b->transform().setPosition(eagle->transform().position());
        b->Play();
    }
    // The pop eases back to the eagle's own scale, taken when the eagle first pops.
    PopInTween* pop = eagle->get<PopInTween>();
    // The tween stays on the eagle after its first pop, so toScale is read once, while the eagle
    // stands at rest; reading it again during a replay could pick up a half-grown size.
    if (!pop) {
        const float own = eagle->transform().localScale().x;
        pop = &eagle->add<PopInTween>();
        pop->playOnActivate = false;
        pop->toScale = own;
    }
    // With popFrom at 0.6, an eagle whose own scale is 2 grows from 1.2 back to 2.
    pop->fromScale = popFrom * pop->toScale;
    pop->Replay();
}

void PurchaseCelebration::reflect(Reflector<PurchaseCelebration>& r) {
    r.field("fanfare", &PurchaseCelebration::fanfare);
    r.field("burst", &PurchaseCelebration::burst);
    r.field("popFrom", &PurchaseCelebration::popFrom);
}

}  // namespace eyrie::game
