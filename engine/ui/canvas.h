// The layout parts of the retained UI: a `Canvas` is the root of a screen-overlay UI tree whose world
// positions are screen pixels; a `UiRect` places an element inside its parent's rectangle by anchors,
// pivot and size; a `UiGroup` fades, disables or hides from the pointer a whole subtree.
//
//   Canvas (entity "HUD") ─ Panel (UiRect stretched, Image) ─ Score (UiRect, Label)
//   engine.system<UiSystem>()->layout();   // usually done by the frame: every rect's screenRect()
#pragma once

#include <cstdint>

#include "engine/ui/rect.h"
#include "engine/ui/ui_component.h"

namespace eyrie {

// A screen-overlay canvas. Each layout the UI system puts its entity at the screen centre with the
// uniform scale scaleFactor(), so a child's local units are reference pixels and world positions are
// screen pixels (origin bottom-left, y up).
class Canvas : public UiComponent {
  public:
    Canvas() : UiComponent(UiPart::Canvas) {}

    Vec2 referenceResolution{1920, 1080};
    // 0: scale by width only, 1: by height only; in between, a geometric blend (clamped to 0..1).
    float match = 0.5f;
    std::int32_t sortOrder = 0;  // higher canvases are drawn above and hit first

    // Screen pixels per reference unit: exp(lerp(ln(W / refW), ln(H / refH), match)).
    float scaleFactor() const;
    // The canvas in reference units: the screen size divided by the scale factor.
    Vec2 size() const;
    // Sets the entity's transform as described above (the UI system calls it every layout).
    void applyTransform();

    void onActivate() override;

    static void reflect(Reflector<Canvas>& r);
};

// A rectangle placed in its parent's rectangle. The entity's Transform stays the truth for where it is:
// every layout writes localPosition = anchor reference point + anchoredPosition (x and y; z is kept),
// and when code moved the transform since the last layout, anchoredPosition is first taken from the
// transform, so an element placed with transform().setPosition(screenPixels) stays there. Local rotation
// is ignored by layout and hit testing; local scale scales the rectangle about its pivot.
class UiRect : public UiComponent {
  public:
    UiRect() : UiComponent(UiPart::Rect) {}

    Vec2 anchorMin{0.5f, 0.5f};  // in the parent's rectangle, 0..1
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};       // in this rectangle, 0..1; the local origin
    Vec2 size{100, 100};          // added to the span between the anchors
    Vec2 anchoredPosition{0, 0};  // the pivot's offset from the anchor reference point
    // A dialog or panel shown over its siblings: drawn (and hit, and reached by keys) above every
    // sibling that is not an overlay, and above the overlay siblings shown before it, whatever their
    // order in the hierarchy. So the dialog shown last is on top.
    bool overlay = false;

    // In local units around the pivot (the local origin), as of the last layout.
    Rect2D rect() const { return rect_; }
    // In screen pixels, as of the last layout.
    Rect2D screenRect() const { return screenRect_; }
    bool contains(const Vec2& screenPoint) const { return laidOut_ && screenRect_.contains(screenPoint); }
    bool laidOut() const { return laidOut_; }

    void onActivate() override;

    static void reflect(Reflector<UiRect>& r);

  private:
    friend class UiSystem;

    // Places the rect in its parent's rectangle (parent local units): syncs anchoredPosition with a
    // moved transform, writes the transform's position and the local rect; returns the local position.
    Vec2 place(const Rect2D& parent);

    Rect2D rect_;
    Rect2D screenRect_;
    bool laidOut_ = false;
    bool tracking_ = false;     // lastLocal_ holds the transform's position as layout left it
    Vec2 lastLocal_{0, 0};      // localPosition written by the last layout (or seen on activation)
    Vec2 lastAnchorRef_{0, 0};  // the anchor reference point of the last layout
    const Entity* lastParent_ = nullptr;
    std::uint64_t shownOrder_ = 0;  // when it last became active (the UI system counts)
};

// Settings for a whole subtree: alpha multiplies down the hierarchy, a group that is not interactable
// makes every button beneath it not interactable, and blocksRaycasts false hides the subtree from the
// pointer. A disabled group has no effect.
class UiGroup : public UiComponent {
  public:
    UiGroup() : UiComponent(UiPart::Group) {}

    float alpha = 1;  // 0..1 (clamped where it is used); fade animations write it
    bool interactable = true;
    bool blocksRaycasts = true;

    // The product of the alphas of the active, enabled groups on `entity` and its ancestors.
    static float effectiveAlpha(const Entity& entity);
    // False when an active, enabled group on `entity` or an ancestor is not interactable.
    static bool groupsAllowInteraction(const Entity& entity);

    static void reflect(Reflector<UiGroup>& r);
};

}  // namespace eyrie
