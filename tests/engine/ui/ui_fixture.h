// A running engine with the UI installed and helpers that build canvas trees in code: elements by
// anchors, pivot, size and position, and buttons that count their clicks.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/ui.h"

namespace eyrie::testing {

struct RectSpec {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 position{0, 0};
};

class UiTest : public ::testing::Test {
  public:  // case tables in the tests reach in
    Engine engine{{.echoLog = false}};
    UiSystem& ui = installUi(engine);
    std::map<std::string, int> clicks;  // by button name

    Entity& canvas(const std::string& name = "Canvas", std::int32_t sortOrder = 0, float match = 0.5f) {
        Entity& e = engine.createEntity(name);
        Canvas& c = e.add<Canvas>();
        c.sortOrder = sortOrder;
        c.match = match;
        return e;
    }

    Entity& element(const std::string& name, Entity& parent, const RectSpec& spec = {}) {
        Entity& e = engine.createEntity(name, &parent);
        UiRect& r = e.add<UiRect>();
        r.anchorMin = spec.anchorMin;
        r.anchorMax = spec.anchorMax;
        r.pivot = spec.pivot;
        r.size = spec.size;
        r.anchoredPosition = spec.position;
        return e;
    }

    // An element with a background image and a button that counts into clicks[name].
    Button& button(const std::string& name, Entity& parent, const RectSpec& spec = {}) {
        Entity& e = element(name, parent, spec);
        e.add<Image>();
        Button& b = e.add<Button>();
        b.onClick.addListener([this, name] { ++clicks[name]; });
        return b;
    }

    // A full press and release of pointer 0 at a screen point, one frame each.
    void tap(const Vec2& at) {
        pressAt(at);
        releaseAt(at);
    }
    void pressAt(const Vec2& at) {
        engine.input().feedPointerPosition(at.x, at.y);
        engine.input().feedPointerButton(0, true);
        engine.frame();
    }
    void releaseAt(const Vec2& at) {
        engine.input().feedPointerPosition(at.x, at.y);
        engine.input().feedPointerButton(0, false);
        engine.frame();
    }
    void key(const char* name) {
        engine.input().feedKey(name, true);
        engine.frame();
        engine.input().feedKey(name, false);
        engine.frame();
    }

    int total() const {
        int n = 0;
        for (const auto& [name, count] : clicks)
            n += count;
        return n;
    }
};

inline void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline void expectRect(const Rect2D& actual, const Vec2& min, const Vec2& size, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.min.x, min.x, tolerance);
    EXPECT_NEAR(actual.min.y, min.y, tolerance);
    EXPECT_NEAR(actual.size.x, size.x, tolerance);
    EXPECT_NEAR(actual.size.y, size.y, tolerance);
}

}  // namespace eyrie::testing
