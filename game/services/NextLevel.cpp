/*
 * Saves the raised level before handing the caller a scene to load: a stored 9 becomes 10 and
 * books a scene, while a stored 10 leaves the store untouched and gives None.
 */
#include "game/services/NextLevel.h"

#include "game/services/ProgressKeys.h"

namespace eyrie::game {

NextLevel::Scene NextLevel::Book(ProgressStore& store) {
    Scene booked = Scene::None;
    if (store.getInt(ProgressKeys::Mode) == 0 && store.getInt(ProgressKeys::Level) <= 9) {
        store.setInt(ProgressKeys::Level, store.getInt(ProgressKeys::Level) + 1);
        booked = Scene::GamePlay;
    }
    if (store.getInt(ProgressKeys::Mode) == 1 && store.getInt(ProgressKeys::Level) <= 9) {
        store.setInt(ProgressKeys::Level, store.getInt(ProgressKeys::Level) + 1);
        booked = Scene::FishingGameplay;
    }
    return booked;
}

}  // namespace eyrie::game
