// `UiSystem`: the retained UI's per-run state. It lays out every canvas tree (rects, screen positions,
// effective alpha, draw order), turns the pointer and the navigation keys into button presses, and hands
// the renderer a draw list. Install it once per run with installUi(engine).
//
// The frame: in beginFrame (right after input is read, before physics and onFrame) the UI lays out, then
// handles the pointer (a click is a pointer-0 press and its release over the same button; onClick is
// raised on the release) and the keys "Up"/"Down"/"Left"/"Right" (move the selection) and "Return"
// (press the selected button). render() lays out again so the rects read after a frame are current.
//
// Focus (the selected button) belongs to what the player can see and reach: a button that is hidden,
// faded out, veiled by a fade or shade drawn over it, or covered by a dialog or panel, loses it; a
// dialog or panel that opens over buttons takes it; when that dialog goes, it returns to the button
// that had it before. The UI looks at the screen as each frame leaves it: a button hidden and shown
// again within one frame (a screen refreshing itself) keeps the focus and a press held on it.
// A screen left by a button press (the button's panel hidden, or the scene changed) gives that
// button the focus when it is shown again; when the button itself is no longer there, the focus goes
// to the screen's first choice (firstFocus, else its top-most, then left-most button).
//
// A screen being left (its change runs over a few frames) takes no more presses: holdPresses(screen).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect.h"

namespace eyrie {

// One thing to draw, bottom first: everything the renderer needs for a graphic of a canvas.
struct UiDrawItem {
    using Kind = GraphicKind;

    Kind kind = Kind::Image;
    const UiGraphic* graphic = nullptr;  // the Image, TextureImage or Label (as `kind` says)
    const Entity* entity = nullptr;
    Rect2D screenRect;  // pixels, bottom-left origin
    float alpha = 1;    // effective alpha of the enclosing groups
    Color colour;       // the graphic's colour times its button's tint, alpha times `alpha`
    float scale = 1;    // screen pixels per reference unit here (font sizes are in reference units)
    std::int32_t canvasSortOrder = 0;

    const Image* image() const;  // null unless kind is Image; likewise below
    const TextureImage* textureImage() const;
    const Label* label() const;
};

// What a pointer press at a point reaches: the top-most raycast target there and the button it presses
// (null when the target is not in an interactable button: the press is absorbed).
struct UiHit {
    const Entity* target = nullptr;
    Button* button = nullptr;
};

class UiSystem : public EngineSystem {
  public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}
    static UiSystem* of(Engine& engine) { return engine.system<UiSystem>(); }

    // Lays out every canvas now; cheap enough to call several times a frame.
    void layout();
    // Lays out, then returns every graphic in draw order (canvases by sortOrder, then depth-first
    // hierarchy order: a later sibling and a child are drawn above).
    const std::vector<UiDrawItem>& drawList();
    // As of the last layout; inactive entities and subtrees of non-blocking groups are skipped.
    UiHit hitTest(const Vec2& screenPoint) const;

    // Presses the button as a pointer would if it can be pressed; otherwise false and `whyNot` says why.
    bool click(Button& button, std::string* whyNot = nullptr);

    // The screen under `screen` is being left: until that entity next goes inactive (or the scene
    // changes), none of its buttons takes a press (pointer, keys, shortcut or click) or the focus.
    void holdPresses(Entity& screen);
    // Whether `entity` lies in a screen whose presses are held.
    bool pressesHeld(const Entity& entity) const;

    // The button navigation has selected (the renderer highlights it); null when none, and null while
    // it cannot be reached (covered since the last focus update).
    Button* selected() const;
    void select(Button* button) { selected_ = button; }
    ButtonState buttonState(const Button& button) const;
    // True while the press of `key` that is held now went to a button (its shortcut, or Return on the
    // selection): game code that reads the key itself leaves such a press alone.
    bool keyTaken(std::string_view key) const;

    const std::vector<Canvas*>& canvases() const { return canvases_; }  // activation order
    const std::vector<WorldText*>& worldTexts() const { return worldTexts_; }

    // Components join and leave while they are active and enabled (UiComponent does this).
    void attach(UiComponent& component);
    void detach(UiComponent& component);

    void beginFrame() override;
    void render() override { layout(); }
    void sceneChanged() override;

  private:
    struct Node {
        Canvas* canvas = nullptr;
        UiRect* rect = nullptr;
        UiGroup* group = nullptr;
        Button* button = nullptr;
        std::vector<UiGraphic*> graphics;
        bool empty() const { return !canvas && !rect && !group && !button && graphics.empty(); }
    };
    // The state handed down the tree while laying out.
    struct Frame {
        Rect2D rect;        // the parent's rectangle in the parent's local units
        Vec2 origin{0, 0};  // the parent's local origin on the screen
        Vec2 scale{1, 1};   // screen pixels per parent local unit
        float alpha = 1;
        bool blocks = true;
        bool interactable = true;  // no enclosing group forbids interaction
        bool held = false;         // inside a screen being left
        Button* button = nullptr;  // the nearest enclosing button
        std::int32_t sortOrder = 0;
        int canvasRank = 0;
    };
    struct HitTarget {
        const Entity* entity;
        Rect2D screenRect;
        Button* button;
        bool held;  // the button's screen is being left: the press is absorbed
    };
    struct NavTarget {
        Button* button;
        Vec2 centre;
        int canvasRank;
        bool sized;           // a zero-size rectangle is never reached nor counted as covered
        bool usable;          // interactable, no enclosing group forbids it, its screen is not being left
        float alpha;          // the enclosing groups' alpha; then how much of it shows through the veils
        std::size_t drawEnd;  // draw-list index just after the button's own graphics
        mutable std::int8_t reached = -1;  // reaches(), once asked for this layout (-1: not yet)
    };
    // A graphic that is seen but takes no touches (a fade, a shade) and is not part of a button: what
    // lies beneath it shows through only as much as its alpha leaves.
    struct Veil {
        Rect2D screenRect;
        float alpha;
        std::size_t drawIndex;
    };

    const Node* nodeOf(const Entity& entity) const;
    void rootCanvases(std::vector<Canvas*>& roots) const;
    void layoutCanvas(Canvas& canvas, int rank);
    void layoutEntity(Entity& entity, const Node* node, const Frame& parent);
    // Lays out the entity's own parts (groups, button, graphics) and then its children.
    void layoutParts(Entity& entity, const Node* node, Frame frame, const Rect2D& screen);
    void layoutChildren(Entity& entity, const Frame& frame);
    void emitGraphics(const Node& node, const Entity& entity, const Rect2D& screen, const Frame& frame);
    void lookThroughVeils();
    bool heldHere(const Entity& entity) const;
    ButtonState buttonState(const Button& button, bool groupsAllow) const;
    void handlePointer();
    void handleNavigation();
    void updateFocus();
    void restoreFocus(const std::vector<const Button*>& reachable);
    void notePressed(Button& button);
    void noteDeparture();
    void returnFocus(const std::vector<const Button*>& reachable);
    Button* firstChoiceIn(const Entity& screen) const;
    void navigateList(const Entity& list, int step);
    const Entity* listFocusOf(const Button& button) const;
    void focusOpenedCover();
    void focusByKeys();
    // The main choice (`firstFocus`) among the sized, focusable buttons `admits` lets in, else their
    // top-most, then left-most one; null when there is none.
    template <class Admits>
    const NavTarget* mainChoice(Admits admits) const;
    void navigate(const Vec2& direction);
    void pressShortcuts();
    void takeKey(const std::string& key);
    bool navigable(const NavTarget& target) const;
    bool reaches(const NavTarget& target) const;
    bool laidOut(const Button* button) const;
    const HitTarget* topAt(const Vec2& point) const;
    static bool ranksAbove(const NavTarget& a, const NavTarget& b);
    bool focusable(const NavTarget& target) const { return target.button->focusable && navigable(target); }

    Engine& engine_;
    std::unordered_map<const Entity*, Node> nodes_;
    std::vector<Canvas*> canvases_;
    std::vector<WorldText*> worldTexts_;
    std::vector<UiDrawItem> drawList_;
    std::vector<Canvas*> roots_;  // layout()'s root canvases, kept for their capacity
    std::vector<std::pair<Entity*, const Node*>> overlays_;  // layoutChildren()'s overlays, a stack by depth
    std::vector<HitTarget> hitTargets_;
    bool laying_ = false;            // inside layout(): hit tests would see half the screen
    Button* highlighted_ = nullptr;  // the selection as layout() began, for the tint while laying out
    std::vector<NavTarget> navTargets_;
    std::vector<Veil> veils_;
    std::vector<Ref<Entity>> heldScreens_;  // screens being left
    Ref<Button> pressed_;                   // pressed by pointer 0 and not yet released
    Ref<Button> selected_;                  // by keyboard / gamepad navigation
    bool pressedInside_ = false;            // the pointer still holds pressed_ and is over it

    // Focus bookkeeping, from one beginFrame to the next. reachableBefore_ is sorted by address and
    // only compared, never followed (a button in it may be gone).
    std::vector<const Button*> reachableBefore_;  // usable buttons seen and reached
    std::vector<const Button*> touchedBefore_;    // usable buttons a press at their centre reached
    std::vector<const Button*> reachableNow_, touchedNow_, coveredNow_, veiledNow_;  // this frame's
    std::vector<Ref<Button>> focusHistory_;  // selections a cover took the focus from, oldest first
    bool focusPending_ = false;              // a cover opened and none of its buttons has focus yet
    // The player's last press was Return on the focused button and no other press came since: the
    // screen that press led to gives its first choice the focus, so the keys go on where they were.
    bool keysLead_ = false;
    std::vector<std::string> keysTaken_;  // held keys whose press went to a button
    // Focus return. A screen left by a press waits in departures_ with the button that left it.
    struct Departure {
        Ref<Button> button;
        Ref<Entity> screen;  // what was hidden: the nearest ancestor switched off by its own flag
    };
    Ref<Button> lastPressed_;      // the latest focusable button pressed, until it is hidden
    std::string lastPressedPath_;  // its path and scene, for a return to the scene
    std::string lastPressedScene_;
    std::vector<Departure> departures_;
    std::vector<std::pair<std::string, std::string>> sceneReturns_;  // scene, path of its button
    std::string returnPath_;        // the button that left the scene just entered, found on the next frame
    std::uint64_t shownCount_ = 0;  // counts rects becoming active (overlay order)
};

// Installs the UI for a run (once; later calls return the same system): registers the UI types and the
// built-in sprite names, and picks up UI components that are already active.
UiSystem& installUi(Engine& engine);
// Registers Canvas, UiRect, UiGroup, Label, Image, TextureImage, WorldText, Button, Slider, the
// touch controls and ButtonAsPointer.
void registerUiTypes();

}  // namespace eyrie
