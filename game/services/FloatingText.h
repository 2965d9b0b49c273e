// The component on a pop-up word's root: on enabling it schedules the pop-up's removal after the
// length of the clip its animator plays, and it writes the word into the animator object's label.
#pragma once

#include <string>

#include "engine/animation.h"
#include "engine/core.h"
#include "engine/ui.h"

namespace eyrie::game {

class FloatingText : public Component {
  public:
    Ref<Animator> animator;  // its entity also carries the pop-up's Label
    Ref<Label> pointPopuptext;

    void onActivate() override;
    void SetText(const std::string& text);

    static void reflect(Reflector<FloatingText>& r);
};

}  // namespace eyrie::game
