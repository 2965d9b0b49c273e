// "HorizonMarks": keeps the horizon readable whatever the main camera looks at. Two short ticks at
// the screen's sides sit where the horizon crosses the view; when the view has climbed or dived so
// far that the horizon is off the screen, the ticks hide and a marker at the bottom (`below`: the
// horizon is beneath the view) or the top (`above`) edge shows which way level flight lies.
//
// Put it on a full-screen UiRect; `leftTick` and `rightTick` are rects anchored at its vertical
// middle, moved up and down in the parent's units.
#pragma once

#include "engine/core.h"
#include "engine/ui/canvas.h"

namespace eyrie {

class HorizonMarks : public Component {
  public:
    Ref<UiRect> leftTick;
    Ref<UiRect> rightTick;
    Ref<Entity> above;      // shown while the horizon lies above the view
    Ref<Entity> below;      // shown while it lies beneath
    float edgeMargin = 60;  // reference units kept between a tick and the screen's edge

    void onFrame() override;

    // Where the horizon crosses a view of vertical field of view `fieldOfView` (degrees) looking
    // `elevation` degrees above level, from the middle of a view `halfHeight` high each way: up is
    // positive. Beyond the view when its size exceeds halfHeight; straight up or down reads as far
    // beyond.
    static float HorizonOffset(float elevation, float fieldOfView, float halfHeight);

    static void reflect(Reflector<HorizonMarks>& r);
};

}  // namespace eyrie
