/*
 * Registers the fish's number with the reflector, under its own name.
 */
#include "game/flying/FishtoCatchScript.h"

namespace eyrie::game {

void FishtoCatchScript::reflect(Reflector<FishtoCatchScript>& r) {
    r.field("fishNumber", &FishtoCatchScript::fishNumber);
}

}  // namespace eyrie::game
