/*
 * Passes a component's activation and deactivation on to the engine's UiSystem.
 */
#include "engine/ui/ui_component.h"

#include "engine/ui/ui_system.h"

namespace eyrie {

void UiComponent::onActivate() {
    // Null before installUi, which itself attaches components already active.
    if (UiSystem* ui = UiSystem::of(engine()))
        ui->attach(*this);
}

void UiComponent::onDeactivate() {
    if (UiSystem* ui = UiSystem::of(engine()))
        ui->detach(*this);
}

}  // namespace eyrie
