// A dark copy drawn under a world text, so the challenge's points and clock lines read on pale sky and
// sea as well as on rock. Each frame it takes the text, size and anchor of `source` and shows nothing
// while the source is hidden. World texts paint in the order they were attached, so the shadow's
// object comes before its source's in the scene; its own position sets the offset.
#pragma once

#include "engine/core.h"
#include "engine/ui.h"

namespace eyrie::game {

class TextShadow : public Component {
  public:
    Ref<Entity> source;  // the object whose WorldText this shadows

    void onFrame() override;

    static void reflect(Reflector<TextShadow>& r);
};

}  // namespace eyrie::game
