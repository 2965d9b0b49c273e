/*
 * Finds the first of a run's filters that accepts a press, and hands a back press to those
 * covering the screen.
 */
#include "engine/window/pointer_filter.h"

namespace eyrie {

namespace {
// Only the address is used here, as the slot's key; the value plays no part.
const char kPointerFiltersKey = 0;
}

PointerFilters& PointerFilters::of(Engine& engine) {
    return engine.runSlot<PointerFilters>(&kPointerFiltersKey, {});
}

PointerFilter* PointerFilters::take(const Vec2& point, const Vec2& screen) const {
    for (const auto& filter : filters_) {
        if (filter->pointerPressed(point, screen))
            return filter.get();
    }
    return nullptr;
}

bool PointerFilters::coversScreen() const {
    for (const auto& filter : filters_) {
        if (filter->coversScreen())
            return true;
    }
    return false;
}

void PointerFilters::backPressed() const {
    for (const auto& filter : filters_) {
        if (filter->coversScreen())
            filter->backPressed();
    }
}

}  // namespace eyrie
