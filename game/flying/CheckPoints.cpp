// Placeholder until the implementation lands.
#include "game/flying/CheckPoints.h"

namespace eyrie::game {

Entity* CheckPoints::nextTarget() const {
    return nullptr;
}
void CheckPoints::onCreate() {}
void CheckPoints::onStart() {}
void CheckPoints::onFrame() {}
void CheckPoints::onTriggerEnter(Collider&) {}
void CheckPoints::onTriggerExit(Collider&) {}

void CheckPoints::reflect(Reflector<CheckPoints>&) {}

}  // namespace eyrie::game
