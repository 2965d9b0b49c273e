// Makes the calls set in content when its object is shown (onEnableevent) and when it is hidden
// (onDisableEvent), e.g. a panel that starts its own animation or music whenever it appears.
#pragma once

#include "engine/core.h"

namespace eyrie::game {

class InvokeEventsOnEnable : public Component {
  public:
    Event onEnableevent;
    Event onDisableEvent;

    void onActivate() override;
    void onDeactivate() override;

    static void reflect(Reflector<InvokeEventsOnEnable>& r);
};

}  // namespace eyrie::game
