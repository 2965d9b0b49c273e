// `PointerFilter`: something on screen that takes pointer presses before the game does, such as the
// simulated ads. The frame loop offers a left mouse press (not a touch's copy) or a finger going
// down to the run's filters after the overlay's own widgets and before the game; a press a filter
// takes, its release and that finger's moves never reach the game. While a filter covers the screen
// nothing that starts or moves input reaches the game (releases always do), and Escape or a
// gamepad's B or Back is the filter's `backPressed` instead. The loop knows nothing of what a
// filter is.
//
//   PointerFilters::of(engine).add(std::make_unique<MyFilter>());
#pragma once

#include <memory>
#include <vector>

#include "engine/core.h"

namespace eyrie {

class PointerFilter {
  public:
    virtual ~PointerFilter() = default;
    // A press at `point` (pixels from the top-left of a `screen`-sized picture): true when it is the
    // filter's.
    virtual bool pointerPressed(Vec2 point, Vec2 screen) = 0;
    // Whether it covers the whole screen, keeping input from the game.
    virtual bool coversScreen() const = 0;
    // The back action (Escape, a gamepad's B or Back) while it covers the screen.
    virtual void backPressed() = 0;
};

// The run's pointer filters (one list per engine, made on first use), asked in the order they were
// added.
class PointerFilters {
  public:
    static PointerFilters& of(Engine& engine);
    void add(std::unique_ptr<PointerFilter> filter) { filters_.push_back(std::move(filter)); }
    const std::vector<std::shared_ptr<PointerFilter>>& all() const { return filters_; }
    // The first filter that takes a press at `point`; null when none does.
    PointerFilter* take(const Vec2& point, const Vec2& screen) const;
    bool coversScreen() const;
    // Tells every filter that covers the screen.
    void backPressed() const;

  private:
    std::vector<std::shared_ptr<PointerFilter>> filters_;  // shared only so the run can copy its empty list
};

}  // namespace eyrie
