// The flight's heads-up markers, beside a mode's own screens: a small flight-path marker where the
// eagle's flight direction meets the distance of the next target (a target under it is a target
// flown through), and the target marker, which brackets the next target while it is in view and
// otherwise sits on the screen's edge in its direction, with the distance and "behind you" when the
// target is behind. The mode's target comes from a FlightTargetSource on the same object. The guide
// arrow (and whatever else `fadeOnTarget` lists) fades while it covers the target on screen, so it
// never hides the ring being approached. Everything is placed after the frame's steering and
// flight, from the camera that draws, so the markers sit where the picture shows the target.
#pragma once

#include <optional>

#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/ui.h"
#include "game/services/FlightTargetSource.h"
#include "game/services/MarkerPlacement.h"

namespace eyrie {
class Camera;
}

namespace eyrie::game {

class FlightHud : public Component {
  public:
    Ref<Entity> flier;             // the eagle: where the flight path starts
    Ref<Entity> heading;           // its forward axis is the flight direction (the steered camera)
    Ref<Entity> flightPathMarker;  // a UiRect anchored at the canvas's bottom-left corner
    Ref<Entity> targetMarker;      // likewise; holds the bracket and the caption
    Ref<Entity> targetCaption;     // the text's rect inside targetMarker: slid sideways to stay on screen
    Ref<Label> targetMarkerText;
    float edgeMargin = 90;  // reference units kept between an edge marker and the screen's edge
    std::vector<Ref<Entity>> fadeOnTarget;  // meshes that fade while they cover the target
    float fadeRadius = 150;                 // reference units around the target counted as covering
    float fadeAlpha = 0.25f;

    // "Fish · 120 m", or "Fish behind you · 120 m"; without a word "120 m" / "behind you · 120 m".
    static std::string markerText(const std::string& what, float metres, bool behind);

    // Places the markers for this frame now (the late step calls it every frame).
    void placeMarkers();

    void onActivate() override;
    void onDeactivate() override;

    static void reflect(Reflector<FlightHud>& r);
    void checkBuilt(std::vector<std::string>& problems) const;

  private:
    Routine lateStep();
    const FlightTargetSource* source() const;
    void hideMarkers();
    void setFade(bool covering);
    void put(Entity& marker, const Vec2& screenPixels, float scale) const;
    void keepCaptionOnScreen(const Vec2& markerPixels, const Vec2& screen, float scale);

    std::optional<float> captionDrop_;  // how far under the marker the caption hangs (content)
    bool toldNoSource_ = false;
};

}  // namespace eyrie::game
