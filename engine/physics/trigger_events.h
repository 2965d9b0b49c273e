// `TriggerEvents`: the trigger calls of a physics world. Each step the world hands over the pairs that
// overlap now (at least one a trigger); they are compared with the last step's and both sides are told:
// all exits, then all enters, then all stays, each list in the colliders' registration order. Before
// every single call both colliders are checked again, so a handler may destroy or deactivate anything.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core.h"
#include "engine/physics/collider.h"

namespace eyrie {

// Still taking part in the run: active, enabled and not destroyed. A destroyed component is hidden
// from its entity's lookups at once, while its onDeactivate waits for the end of the frame.
inline bool takesPartInPhysics(const Component& c) {
    return c.isActiveAndEnabled() && !c.destroyRequested();
}

// Two overlapping colliders, at least one of them a trigger.
struct TriggerPair {
    std::uint64_t first = 0, second = 0;  // registration sequences, first < second
    Collider* a = nullptr;                // the collider with sequence `first`
    Collider* b = nullptr;
    bool operator<(const TriggerPair& o) const {
        return first != o.first ? first < o.first : second < o.second;
    }
    bool operator==(const TriggerPair& o) const { return first == o.first && second == o.second; }
};

class TriggerEvents {
  public:
    // The pairs that overlapped at the last step, sorted.
    const std::vector<TriggerPair>& pairs() const { return pairs_; }
    // A collider leaving the world ends its pairs with no call on either side.
    void forget(const Collider& collider);
    // Takes `found` (this step's overlapping pairs, sorted, each once) as the pairs of physics step
    // `step` and tells what ended, began and went on since the last step. `found` is left holding the
    // last step's pairs, so that its memory is reused.
    void deliver(std::vector<TriggerPair>& found, std::uint64_t step);

  private:
    enum class Hook { Exit, Enter, Stay };
    // One trigger call for both sides of a pair, with handles taken before any handler runs.
    struct Event {
        Hook hook = Hook::Stay;
        Ref<Collider> a, b;
        std::uint64_t first = 0, second = 0;
        Ref<Entity> bodyOfA, bodyOfB;  // the entities of their bodies, when not their own
    };

    static Event eventFor(Hook hook, const TriggerPair& pair, std::uint64_t step);
    static void deliver(const Event& event);
    // Tells the trigger-hook components of `entity`; false once either collider is gone.
    static bool tell(const Event& event, Entity& entity, bool sideA);

    std::vector<TriggerPair> pairs_;  // overlapping at the last step, sorted
};

}  // namespace eyrie
