// Placeholder until the implementation lands.
#include "game/services/FloatingText.h"

namespace eyrie::game {

void FloatingText::onActivate() {}
void FloatingText::SetText(const std::string&) {}

void FloatingText::reflect(Reflector<FloatingText>&) {}

}  // namespace eyrie::game
