// Carried by every fish the eagle can snatch in a flying level: its number picks the fish held in
// the talons and the one dropped at the nest.
#pragma once

#include <cstdint>

#include "engine/core.h"

namespace eyrie::game {

class FishtoCatchScript : public Component {
  public:
    std::int32_t fishNumber = 0;

    static void reflect(Reflector<FishtoCatchScript>& r);
};

}  // namespace eyrie::game
