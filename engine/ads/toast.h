// The simulated dialog-and-toast plugin: a long toast shows its text for about 3.5 seconds of real
// time in a rounded box near the bottom of the screen; toasts asked for while one shows wait their
// turn. Reached through its single instance, which is absent unless the platform was given one.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace eyrie {

class Engine;

class ToastPlugin {
  public:
    static constexpr double kLongToastSeconds = 3.5;
    static constexpr double kFadeSeconds = 0.25;

    // The run's plugin, or null when it has none.
    static ToastPlugin* instance(Engine& engine);

    void showLongToast(std::string text);

    struct Shown {
        std::string text;
        float alpha;  // fades in and out over kFadeSeconds
    };
    // The toast on screen now, if any.
    const Shown* current() const { return showing_ ? &current_ : nullptr; }
    // Every toast asked for in this run, in order.
    const std::vector<std::string>& history() const { return history_; }

    // Advances by real seconds (the platform calls it once per frame).
    void advance(double realSeconds);

  private:
    void startNext(double alreadyShown);
    static float alphaAt(double shown);

    std::deque<std::string> waiting_;
    std::vector<std::string> history_;
    Shown current_{{}, 0};
    bool showing_ = false;
    double shownFor_ = 0;
};

}  // namespace eyrie
