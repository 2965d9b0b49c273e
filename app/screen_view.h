// What one frame shows a player, as plain data: the drawables the render world draws this frame (after
// its culling, less what fog, a hill or a size under a pixel hides), the UI's visible words and named
// elements, the horizon and how much of the view the ground fills. The screen pilot reads nothing else,
// so whatever should guide a player has to be drawn to guide it.
//
//   RenderFrame gathered;
//   ScreenView view;
//   seeScreen(engine, gathered, view);   // after the frame: what its picture shows
//
// Positions are pixels from the bottom-left of the engine's screen size, as the UI and the camera give
// them. No world position is kept: a drawable is where it is drawn, as big as it is drawn, as far as its
// depth in front of the camera (what a player judges from its size).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core.h"
#include "engine/ui/rect.h"

namespace eyrie {
struct RenderFrame;
}

namespace eyrie::app {

// One drawable as the screen shows it.
struct SeenObject {
    std::string look;   // the mesh's name, or for a mesh made at run time (the eagle) its object's name
    Vec2 screen{0, 0};  // the middle of its bounds on screen
    float size = 0;     // its bounds' radius on screen, pixels
    float depth = 0;    // how far in front of the camera it is drawn
    // Which way the object's own forward axis points as its drawn shape shows it (the guide arrow),
    // seen from the camera: x to the right, y up, z away from the viewer; unit length.
    Vec3 facing{0, 0, 1};
};

// A named UI element that draws something: the rectangle around its drawn graphics (its own and its
// children's), for the element and for every named object above a drawn graphic.
struct SeenElement {
    std::string name;
    Rect2D rect;
    Rect2D own;        // its own graphic alone (the target marker's square without its caption); no size:
                       // it draws nothing itself
    std::string text;  // a label's own text; empty for other elements
};

// Where a line of sight through a screen point first meets the ground (terrain or water).
struct SeenGround {
    Vec2 screen{0, 0};
    float distance = 0;  // 0: the sight line meets no ground within the sampled range
    bool water = false;
};

struct ScreenView {
    double realTime = 0;  // the run's real seconds when this frame was shown
    bool camera = false;  // false: nothing of the world is drawn (a menu, a loading screen)
    Vec2 screenSize{0, 0};
    float fieldOfView = 60;  // vertical, degrees, as the picture's perspective shows it
    float horizonPitch = 0;  // degrees the horizon stands above the middle of the view (nose down: > 0)
    float horizonRoll = 0;   // degrees the horizon leans (right wing down: > 0)
    std::vector<SeenObject> objects;
    std::vector<std::string> texts;  // every visible label's text, in draw order
    std::vector<SeenElement> elements;
    std::vector<SeenGround> ground;  // a grid of sight lines over the lower two thirds of the view

    const SeenElement* element(std::string_view name) const;
    bool showsText(std::string_view part) const;
    // Pixels from the middle of the screen per degree of view, near the middle.
    float pixelsPerDegree() const;
};

// The ground is looked for this far along each sight line.
inline constexpr float kGroundSightRange = 160;

// Fills `view` with what the engine's last frame shows, gathering the render world's frame into
// `gathered` (both reuse their memory from frame to frame).
void seeScreen(Engine& engine, RenderFrame& gathered, ScreenView& view);

}  // namespace eyrie::app
