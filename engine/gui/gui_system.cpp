#include "engine/gui/gui_system.h"

#include <memory>

namespace eyrie {

GuiSystem* GuiSystem::of(const Engine& engine) {
    return engine.system<GuiSystem>();
}

GuiSystem& installGui(Engine& engine) {
    if (GuiSystem* existing = GuiSystem::of(engine))
        return *existing;
    return engine.addSystem(std::unique_ptr<GuiSystem>(new GuiSystem(engine)));
}

void GuiSystem::beginFrame() {
    // The input layer gives pixels from the bottom-left; the GUI measures from the top-left.
    const InputLayer& input = engine_.input();
    const float height = engine_.screenSize().y;
    const float x = input.pointerX();
    const float y = height - input.pointerY();
    if (input.getPointerDown(0))
        pointerDownAt_ = std::pair{x, y};
    click_.reset();
    if (input.getPointerUp(0) && pointerDownAt_) {
        click_ = Click{pointerDownAt_->first, pointerDownAt_->second, x, y};
        pointerDownAt_.reset();
    }
}

void GuiSystem::beginGui() {
    inPass_ = true;
    currentPass_.clear();
    scriptedTaken_ = false;
}

// A click presses the first button of the pass that holds both where it went down and where it
// went up, as a button pressed and released in place.
bool GuiSystem::takeClick(const GuiRect& rect) {
    if (!click_ || !rect.contains(click_->downX, click_->downY) || !rect.contains(click_->upX, click_->upY))
        return false;
    click_.reset();
    return true;
}

bool GuiSystem::button(const GuiRect& rect, std::string_view caption) {
    if (!inPass_) {
        if (!warnedOutsidePass_)
            engine_.log().write("gui: a button was drawn outside a GUI pass (\"" + std::string(caption) +
                                "\"); only onGui may draw");
        warnedOutsidePass_ = true;
        return false;
    }
    bool pressed = takeClick(rect);
    if (scriptedCaption_ && !scriptedTaken_ && *scriptedCaption_ == caption) {
        scriptedTaken_ = true;
        pressed = true;
    }
    currentPass_.push_back(GuiButton{rect, std::string(caption), skin_.button.fontSize, pressed});
    return pressed;
}

void GuiSystem::gui() {
    inPass_ = false;
    lastPass_.swap(currentPass_);
    click_.reset();  // a click no button took this frame is not kept for the next
    if (scriptedCaption_) {
        lastScriptedPress_ = scriptedTaken_ ? ScriptedPress::Pressed : ScriptedPress::NotFound;
        scriptedCaption_.reset();
    }
}

void GuiSystem::pressByCaption(std::string caption) {
    scriptedCaption_ = std::move(caption);
    lastScriptedPress_ = ScriptedPress::None;
}

void GuiSystem::sceneChanged() {
    // The skin belongs to the run, as the buttons that set it each pass expect; a pointer held
    // across a scene change does not click in the new scene.
    pointerDownAt_.reset();
    click_.reset();
}

namespace gui {

bool button(const GuiRect& rect, std::string_view caption) {
    GuiSystem* system = GuiSystem::of(Engine::current());
    return system ? system->button(rect, caption) : false;
}

GuiSkin& skin() {
    if (GuiSystem* system = GuiSystem::of(Engine::current()))
        return system->skin();
    // Without a GUI nothing is drawn; the skin set then has nowhere to go.
    static GuiSkin unused;
    return unused;
}

}  // namespace gui

}  // namespace eyrie
