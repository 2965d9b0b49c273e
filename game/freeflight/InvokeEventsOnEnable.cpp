/*
 * Passes the engine's activation and deactivation callbacks on to two events that are exposed as
 * reflected fields, with no state kept between calls.
 */
#include "game/freeflight/InvokeEventsOnEnable.h"

namespace eyrie::game {

void InvokeEventsOnEnable::onActivate() {
    onEnableevent.raise();
}

void InvokeEventsOnEnable::onDeactivate() {
    onDisableEvent.raise();
}

void InvokeEventsOnEnable::reflect(Reflector<InvokeEventsOnEnable>& r) {
    r.field("onEnableevent", &InvokeEventsOnEnable::onEnableevent);
    r.field("onDisableEvent", &InvokeEventsOnEnable::onDisableEvent);
}

}  // namespace eyrie::game
