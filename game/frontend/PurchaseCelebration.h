// What a bought eagle gets in the shop: a fanfare on the scene's sound-effects player, a burst of
// particles thrown around the eagle and the eagle popping in from a smaller size. The shop calls it
// for a purchase that went through, never for one that was refused (too little money, or owned).
#pragma once

#include <cstdint>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/core.h"

namespace eyrie::game {

class PurchaseCelebration : public Component {
  public:
    SoundAsset fanfare;        // played as a one-shot on the AudioScript's source
    Ref<ParticleBurst> burst;  // moved to the eagle and thrown (keep destroyWhenDone off)
    float popFrom = 0.6f;      // the scale the eagle pops in from, as a part of its own

    // Plays all three for `eagle` (the showcase eagle just bought; none: sound only).
    void Celebrate(Entity* eagle);
    std::int32_t celebrations() const { return celebrations_; }

    static void reflect(Reflector<PurchaseCelebration>& r);

  private:
    std::int32_t celebrations_ = 0;
};

}  // namespace eyrie::game
