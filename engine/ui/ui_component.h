// The base of the UI components that the UI system keeps track of (canvases, rects, groups, buttons,
// graphics, world texts): each joins the running UiSystem while it is active and enabled and leaves
// it when deactivated or destroyed. Without an installed UiSystem they simply hold their data.
#pragma once

#include "engine/core.h"

namespace eyrie {

class UiSystem;

// What part of a UI element a component is, as the UI system files it.
enum class UiPart { Canvas, Rect, Group, Button, Graphic, WorldText };

class UiComponent : public Component {
  public:
    UiPart part() const { return part_; }

    void onActivate() override;
    void onDeactivate() override;

  protected:
    explicit UiComponent(UiPart part) : part_(part) {}

  private:
    UiPart part_;
};

}  // namespace eyrie
