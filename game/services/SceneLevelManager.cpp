#include "game/services/SceneLevelManager.h"

#include <utility>

namespace eyrie::game {

namespace {
// The latest entry of this run (a fresh run starts with none).
RunStatic<SceneLevelManager> entered;
}  // namespace

void SceneLevelManager::Enter(Component& manager, Hooks hooks) {
    SceneLevelManager& slot = *entered;
    slot.manager_ = Ref<Component>(&manager);
    slot.hooks_ = std::move(hooks);
    slot.failureCause_ = FailureCause::None;
}

void SceneLevelManager::NoteFailure(FailureCause cause) {
    entered->failureCause_ = cause;
}

const SceneLevelManager* SceneLevelManager::current() {
    const SceneLevelManager& slot = *entered;
    return slot.manager_ ? &slot : nullptr;
}

}  // namespace eyrie::game
