// Canvas scaling, rect placement by anchors and pivots, and the transform staying the truth for
// elements that code moves.
#include "tests/engine/ui/ui_fixture.h"

namespace eyrie::testing {
namespace {

TEST_F(UiTest, CanvasScaleBlendsWidthAndHeightRatiosAndPlacesTheCanvasAtTheScreenCentre) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1920, 1080}, 0.5f, 1.f},
        {{3840, 2160}, 0.3f, 2.f},
        {{1280, 720}, 1.f, 2.f / 3.f},
        {{2400, 1080}, 0.f, 1.25f},              // by width only
        {{2400, 1080}, 1.f, 1.f},                // by height only
        {{2400, 1080}, 0.5f, std::sqrt(1.25f)},  // geometric blend
        {{2400, 1080}, 7.f, 1.f},                // match clamped to 1
    };
    Entity& e = canvas();
    Canvas& c = *e.get<Canvas>();
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.screen.x << "x" << k.screen.y << " match " << k.match);
        engine.setScreenSize(k.screen);
        c.match = k.match;
        ui.layout();
        EXPECT_NEAR(c.scaleFactor(), k.scale, 1e-5f);
        EXPECT_NEAR(c.size().x, k.screen.x / k.scale, 1e-2f);
        EXPECT_NEAR(c.size().y, k.screen.y / k.scale, 1e-2f);
        EXPECT_EQ(e.transform().position(), Vec3(k.screen * 0.5f, 0));
        EXPECT_NEAR(e.transform().localScale().x, k.scale, 1e-5f);
    }
}

TEST_F(UiTest, RectsFollowAnchorsPivotAndSizeAtTwoScreenSizes) {
    // Screen A is the reference 1920x1080 (scale 1); screen B is 3000x1350 with match 1 (scale 1.25,
    // canvas 2400x1080 reference units), so anchors spread and everything is scaled.
    struct Case {
        const char* name;
        RectSpec spec;
        Rect2D onA, onB;
    };
    const Case cases[] = {
        {"centred",
         {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}},
         {{910, 515}, {100, 50}},
         {{1437.5f, 643.75f}, {125, 62.5f}}},
        {"bottom-left corner",
         {{0, 0}, {0, 0}, {0, 0}, {200, 100}, {10, 20}},
         {{10, 20}, {200, 100}},
         {{12.5f, 25}, {250, 125}}},
        {"top-right by its top-right pivot",
         {{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-10, -20}},
         {{1710, 960}, {200, 100}},
         {{2737.5f, 1200}, {250, 125}}},
        {"stretched along the bottom",
         {{0, 0}, {1, 0}, {.5f, 0}, {-40, 80}, {0, 10}},
         {{20, 10}, {1880, 80}},
         {{25, 12.5f}, {2950, 100}}},
        {"full screen",
         {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}},
         {{0, 0}, {1920, 1080}},
         {{0, 0}, {3000, 1350}}},
    };
    Entity& root = canvas("Canvas", 0, 1.f);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        UiRect& r = *element(k.name, root, k.spec).get<UiRect>();
        engine.setScreenSize({1920, 1080});
        ui.layout();
        expectRect(r.screenRect(), k.onA.min, k.onA.size);
        engine.setScreenSize({3000, 1350});
        ui.layout();
        expectRect(r.screenRect(), k.onB.min, k.onB.size);
        EXPECT_EQ(r.anchoredPosition, k.spec.position);  // re-layout never drifts the stored offset
        EXPECT_TRUE(r.contains(r.screenRect().centre()));
        EXPECT_FALSE(r.contains(r.screenRect().max() + Vec2(1, 0)));
    }
}

TEST_F(UiTest, ChildrenLayOutInTheirParentRectScaledByLocalScaleAboutThePivot) {
    Entity& root = canvas();
    Entity& panel = element("Panel", root, {{0, 0}, {0, 0}, {0, 0}, {400, 200}, {100, 100}});
    UiRect& child = *element("Child", panel, {{1, 1}, {1, 1}, {1, 1}, {50, 20}, {-10, -10}}).get<UiRect>();
    // A rect-less entity in between is a point; its children still lay out against the panel.
    Entity& holder = engine.createEntity("Holder", &panel);
    holder.transform().setLocalPosition({30, 0, 0});
    UiRect& held = *element("Held", holder, {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {0, 0}}).get<UiRect>();
    ui.layout();
    expectRect(child.screenRect(), {440, 270}, {50, 20});
    expectRect(held.screenRect(), {100, 100}, {10, 10});

    panel.transform().setLocalScale({2, 2, 1});  // the pop-in tween's way of growing a panel
    ui.layout();
    expectRect(child.screenRect(), {780, 440}, {100, 40});
    expectRect(held.screenRect(), {100, 100}, {20, 20});
    EXPECT_EQ(panel.get<UiRect>()->screenRect().size, Vec2(800, 400));
}

TEST_F(UiTest, ElementPlacedByScreenPositionStaysThereAcrossLayoutsAndFrames) {
    engine.setScreenSize({3840, 2160});  // scale 2: local units are not pixels here
    Entity& root = canvas();
    Entity& laidOut = element("Word", root, {.size = {100, 40}, .position = {50, 50}});
    ui.layout();
    laidOut.transform().setPosition({300, 200, 0});
    // Placed right after it went live, before it was ever laid out (a pop-up copied from a template).
    Entity& fresh = element("Fresh", root, {.size = {100, 40}, .position = {-700, 90}});
    fresh.transform().setPosition({1000, 1500, 0});
    for (int i = 0; i < 3; ++i) {
        ui.layout();
        engine.frame();
        expectNear(laidOut.get<UiRect>()->screenRect().centre(), {300, 200});
        expectNear(fresh.get<UiRect>()->screenRect().centre(), {1000, 1500});
        expectNear(Vec2(fresh.transform().position()), {1000, 1500});
    }
    expectNear(laidOut.get<UiRect>()->anchoredPosition, {(300 - 1920) / 2, (200 - 1080) / 2});

    // Writing anchoredPosition (a slide animation) moves it again.
    laidOut.get<UiRect>()->anchoredPosition = {0, 0};
    ui.layout();
    EXPECT_EQ(laidOut.get<UiRect>()->screenRect().centre(), Vec2(1920, 1080));
}

TEST_F(UiTest, ElementMovedToAnotherParentKeepingItsPlaceStaysThere) {
    Entity& root = canvas();
    Entity& left = element("Left", root,
                           {.anchorMin = {0, 0}, .anchorMax = {0, 1}, .pivot = {0, .5f}, .size = {400, 0}});
    Entity& right = element("Right", root,
                            {.anchorMin = {1, 0}, .anchorMax = {1, 1}, .pivot = {1, .5f}, .size = {400, 0}});
    Entity& badge =
        element("Badge", left, {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .position = {-60, -60}});
    ui.layout();
    const Vec2 before = badge.get<UiRect>()->screenRect().centre();
    expectNear(before, {340, 1020});
    badge.setParent(&right, true);
    ui.layout();
    expectNear(badge.get<UiRect>()->screenRect().centre(), before);
    expectNear(badge.get<UiRect>()->anchoredPosition, {before.x - 1920, -60});  // now from Right's top-right
}

TEST_F(UiTest, ScreenRectsAreCurrentAfterAFrameAndAbsentOutsideCanvases) {
    Entity& root = canvas();
    UiRect& r = *element("Box", root).get<UiRect>();
    UiRect& loose = engine.createEntity("Loose").add<UiRect>();
    engine.frame();
    r.anchoredPosition = {10, 0};
    engine.frame();  // moved during the frame, laid out before the renderer reads
    expectRect(r.screenRect(), {920, 490}, {100, 100});
    EXPECT_FALSE(loose.laidOut());
    EXPECT_FALSE(loose.contains({0, 0}));
}

// The draw order across canvases and overlays: canvases by sort order, ties in activation order;
// within a parent the plain children first, then its overlays in the order they were shown, and the
// same again for overlays nested inside an overlay. Laid out twice, the order stays the same.
TEST_F(UiTest, DrawOrderFollowsCanvasSortOrderAndOverlaysShownOrderAtEveryDepth) {
    Entity& back = canvas("Back", 2);
    Entity& first = canvas("First", 0);
    Entity& second = canvas("Second", 0);
    element("Back Image", back).add<Image>();
    element("Second Image", second).add<Image>();
    auto overlay = [&](const std::string& name, Entity& parent) -> Entity& {
        Entity& o = element(name, parent);
        o.get<UiRect>()->overlay = true;
        o.add<Image>();
        return o;
    };
    Entity& outerA = overlay("Outer A", first);
    Entity& outerB = overlay("Outer B", first);
    element("Plain", first).add<Image>();
    Entity& innerA = overlay("Inner A", outerA);
    Entity& innerB = overlay("Inner B", outerA);
    element("Outer A Child", outerA).add<Image>();
    for (Entity* e : {&outerA, &outerB, &innerA, &innerB})
        e->setActive(false);
    engine.frame();
    for (Entity* e : {&outerB, &outerA, &innerB, &innerA}) {
        e->setActive(true);
        engine.frame();
    }

    const std::vector<std::string> expected = {"Plain",   "Outer B", "Outer A",      "Outer A Child",
                                               "Inner B", "Inner A", "Second Image", "Back Image"};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<std::string> drawn;
        for (const UiDrawItem& item : ui.drawList())
            drawn.push_back(item.entity->name());
        EXPECT_EQ(drawn, expected);
    }
}

}  // namespace
}  // namespace eyrie::testing
