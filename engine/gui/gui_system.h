// The immediate-mode GUI that components draw from onGui: a button is a screen rectangle and a
// caption, asked again on every GUI pass, and reports whether it was pressed in that pass. The
// system records each pass's buttons for the renderer, turns pointer clicks into presses, and lets
// tests and scenarios press a button by its caption.
//
//   void onGui() override {
//       gui::skin().button.fontSize = 24;
//       if (gui::button({10, 10, 200, 60}, "Show Banner")) ...
//   }
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core.h"

namespace eyrie {

// Pixels from the top-left corner of the screen, y growing downward.
struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

struct GuiStyle {
    int fontSize = 0;  // 0: the renderer's default size
};

struct GuiSkin {
    GuiStyle button;
    GuiStyle label;
};

// One button as drawn in a pass: what the renderer shows.
struct GuiButton {
    GuiRect rect;
    std::string caption;
    int fontSize = 0;  // the skin's button size when the button was drawn
    bool pressed = false;
};

class GuiSystem : public EngineSystem {
  public:
    static GuiSystem* of(const Engine& engine);

    GuiSkin& skin() { return skin_; }

    // Draws a button in the current pass; true when it was pressed in this pass. Outside a GUI
    // pass it draws nothing, returns false and logs once.
    bool button(const GuiRect& rect, std::string_view caption);

    // The buttons of the last finished pass, in drawing order.
    const std::vector<GuiButton>& lastPass() const { return lastPass_; }

    // Scripted press: the first button of the next pass with this caption reports pressed.
    void pressByCaption(std::string caption);
    // After a pass that followed pressByCaption: whether a button took the press.
    enum class ScriptedPress { None, Pressed, NotFound };
    ScriptedPress lastScriptedPress() const { return lastScriptedPress_; }

    void beginFrame() override;
    void beginGui() override;
    void gui() override;
    void sceneChanged() override;

  private:
    friend GuiSystem& installGui(Engine& engine);
    explicit GuiSystem(Engine& engine) : engine_(engine) {}

    struct Click {
        float downX = 0, downY = 0, upX = 0, upY = 0;
    };
    bool takeClick(const GuiRect& rect);

    Engine& engine_;
    GuiSkin skin_;
    bool inPass_ = false;
    bool warnedOutsidePass_ = false;
    std::vector<GuiButton> currentPass_;
    std::vector<GuiButton> lastPass_;
    std::optional<std::pair<float, float>> pointerDownAt_;
    std::optional<Click> click_;  // a pointer click waiting for this frame's pass
    std::optional<std::string> scriptedCaption_;
    bool scriptedTaken_ = false;
    ScriptedPress lastScriptedPress_ = ScriptedPress::None;
};

GuiSystem& installGui(Engine& engine);

// The running engine's GUI, for onGui code.
namespace gui {
bool button(const GuiRect& rect, std::string_view caption);
GuiSkin& skin();
}  // namespace gui

}  // namespace eyrie
