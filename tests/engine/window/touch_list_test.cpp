// The input layer's list of fingers: each frame shows the fingers down and those lifted since the
// last frame, a tap between two frames shows once with both flags, and letting go of the touch
// source lifts every finger.
#include <gtest/gtest.h>

#include "engine/input.h"

namespace eyrie {
namespace {

struct Seen {
    std::int64_t id;
    float x;
    bool began, ended;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen(const InputLayer& input) {
    std::vector<Seen> out;
    for (const TouchPoint& t : input.touches())
        out.push_back({t.id, t.position.x, t.began, t.ended});
    return out;
}

TEST(TouchList, FramesShowFingersFromDownToTheirLastFrame) {
    InputLayer input;
    input.feedTouch(7, 10, 0, true);
    input.feedTouch(9, 50, 0, true);
    EXPECT_TRUE(input.touches().empty());  // nothing shows until the frame starts
    input.beginFrame();
    EXPECT_EQ(seen(input), (std::vector<Seen>{{7, 10, true, false}, {9, 50, true, false}}));

    input.feedTouch(7, 20, 0, true);
    input.beginFrame();
    EXPECT_EQ(seen(input), (std::vector<Seen>{{7, 20, false, false}, {9, 50, false, false}}));

    input.feedTouch(7, 25, 0, false);
    input.beginFrame();
    EXPECT_EQ(seen(input), (std::vector<Seen>{{7, 25, false, true}, {9, 50, false, false}}));
    input.beginFrame();
    EXPECT_EQ(seen(input), (std::vector<Seen>{{9, 50, false, false}}));
}

TEST(TouchList, TapBetweenFramesShowsOnceAndAnIdCanComeBack) {
    InputLayer input;
    input.feedTouch(3, 1, 0, true);
    input.feedTouch(3, 2, 0, false);
    input.feedTouch(3, 5, 0, true);   // the same id down again: a new finger
    input.feedTouch(4, 9, 0, false);  // never down: ignored
    input.beginFrame();
    EXPECT_EQ(seen(input), (std::vector<Seen>{{3, 2, true, true}, {3, 5, true, false}}));
    input.beginFrame();
    EXPECT_EQ(seen(input), (std::vector<Seen>{{3, 5, false, false}}));
}

TEST(TouchList, ReleasingTouchLiftsEveryFingerAndResetClearsThem) {
    InputLayer input;
    input.feedTouch(1, 0, 0, true);
    input.feedTouch(2, 0, 0, true);
    input.beginFrame();
    input.releaseAll(InputSource::Mouse);
    input.beginFrame();
    EXPECT_EQ(input.touches().size(), 2u);
    input.releaseAll(InputSource::Touch);
    input.beginFrame();
    EXPECT_TRUE(input.touches()[0].ended && input.touches()[1].ended);
    input.beginFrame();
    EXPECT_TRUE(input.touches().empty());

    input.feedTouch(5, 0, 0, true);
    input.beginFrame();
    input.reset();
    EXPECT_TRUE(input.touches().empty());
    input.beginFrame();
    EXPECT_TRUE(input.touches().empty());
}

}  // namespace
}  // namespace eyrie
