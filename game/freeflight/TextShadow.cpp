/*
 * Pulls the text, sizes and anchor from the source label on every frame, so the source needs no
 * knowledge of its shadow.
 */
#include "game/freeflight/TextShadow.h"

namespace eyrie::game {

void TextShadow::onFrame() {
    WorldText* own = entity().get<WorldText>();
    if (!own)
        return;
    const WorldText* shown = source ? source->get<WorldText>() : nullptr;
    if (!shown || !shown->isActiveAndEnabled()) {
        // The component stays enabled, so the text returns once the source is active again.
        own->text.clear();
        return;
    }
    own->text = shown->text;
    own->fontSize = shown->fontSize;
    own->characterSize = shown->characterSize;
    own->setAnchor(shown->anchor());
}

void TextShadow::reflect(Reflector<TextShadow>& r) {
    r.field("source", &TextShadow::source);
}

}  // namespace eyrie::game
