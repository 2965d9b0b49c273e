/*
 * Turns the overlapping pairs of two successive steps into exit, enter and stay calls on the
 * components of both colliders' entities and of their bodies' entities. A merge of the two sorted
 * lists first builds every event, then the calls go out from those events alone. Handlers can
 * therefore change the world in between, and each event is dropped as soon as one of its colliders
 * no longer qualifies.
 */
#include "engine/physics/trigger_events.h"

#include <algorithm>

#include "engine/physics/body.h"

namespace eyrie {

void TriggerEvents::forget(const Collider& c) {
    // The pairs hold plain pointers that the next merge reads, so this must run before the
    // collider's memory goes. Erasing keeps the rest sorted.
    std::erase_if(pairs_, [&](const TriggerPair& p) { return p.a == &c || p.b == &c; });
}

void TriggerEvents::deliver(std::vector<TriggerPair>& found, std::uint64_t step) {
    // Compare with the last step: sorted lists merge into ended, new and continuing pairs.
    std::vector<Event> exits, enters, stays;
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < found.size()) {
        // With (1,2), (1,5) before and (3,4), (1,5) now, sorted as (1,5), (3,4): (1,2) ends, (1,5)
        // stays, (3,4) enters.
        if (j == found.size() || (i < pairs_.size() && pairs_[i] < found[j])) {
            // Ended. A collider that is gone ends its pairs without a call on either side.
            if (takesPartInPhysics(*pairs_[i].a) && takesPartInPhysics(*pairs_[i].b))
                exits.push_back(eventFor(Hook::Exit, pairs_[i], step));
            ++i;
        } else if (i == pairs_.size() || found[j] < pairs_[i]) {
            enters.push_back(eventFor(Hook::Enter, found[j++], step));
        } else {
            stays.push_back(eventFor(Hook::Stay, found[j++], step));
            ++i;
        }
    }
    // Swapped before any handler runs, so a handler that reaches pairs() or forget() works on this
    // step's pairs.
    pairs_.swap(found);
    for (const auto* list : {&exits, &enters, &stays}) {
        for (const Event& event : *list)
            deliver(event);
    }
}

TriggerEvents::Event TriggerEvents::eventFor(Hook hook, const TriggerPair& pair, std::uint64_t step) {
    auto bodyEntity = [&](const Collider& c) -> Ref<Entity> {
        // A body link counts only if it was stamped in this same step.
        const Body* body = c.bodyStep_ == step ? c.body_ : nullptr;
        if (!body || &body->entity() == &c.entity())
            return nullptr;
        return &body->entity();
    };
    return Event{hook, pair.a, pair.b, pair.first, pair.second, bodyEntity(*pair.a), bodyEntity(*pair.b)};
}

void TriggerEvents::deliver(const Event& event) {
    for (bool sideA : {true, false}) {
        const Ref<Collider>& self = sideA ? event.a : event.b;
        if (!self)
            return;
        Entity& own = self->entity();
        if (!tell(event, own, sideA))
            return;
        const Ref<Entity>& bodyEntity = sideA ? event.bodyOfA : event.bodyOfB;
        if (Entity* e = bodyEntity.get(); e && e != &own && !tell(event, *e, sideA))
            return;
    }
}

bool TriggerEvents::tell(const Event& event, Entity& entity, bool sideA) {
    auto alive = [](const Ref<Collider>& c, std::uint64_t sequence) {
        // Same registration: a collider that left and came back has started afresh.
        return c && c->sequence_ == sequence && takesPartInPhysics(*c);
    };
    // Components added by a handler are told from the next call on, like every other pass.
    std::vector<Ref<Component>> receivers;
    for (const auto& component : entity.components()) {
        if (component->hooks() & kHookTrigger)
            receivers.emplace_back(component.get());
    }
    for (const Ref<Component>& receiver : receivers) {
        // Repeated for each receiver, since the previous handler may have ended the pair.
        if (!alive(event.a, event.first) || !alive(event.b, event.second))
            return false;
        if (!receiver || !takesPartInPhysics(*receiver))
            continue;
        Collider& other = sideA ? *event.b : *event.a;
        switch (event.hook) {
            case Hook::Exit:
                receiver->onTriggerExit(other);
                break;
            case Hook::Enter:
                receiver->onTriggerEnter(other);
                break;
            case Hook::Stay:
                receiver->onTriggerStay(other);
                break;
        }
    }
    // Catches what the last handler did, so the remaining entities are not told.
    return alive(event.a, event.first) && alive(event.b, event.second);
}

}  // namespace eyrie
