// The toast plugin: one long toast at a time, on real time, fading in and out.
#include "tests/engine/ads/ads_fixture.h"

namespace eyrie::testing {
namespace {

using Toasts = AdsTest;

TEST_F(Toasts, TheInstanceExistsOnlyWithAPlatformThatHasThePlugin) {
    EXPECT_EQ(ToastPlugin::instance(engine), nullptr);
    EXPECT_EQ(AdPlatform::of(engine), nullptr);
    // The first install settles the options: it leaves the toast plugin out, so the second call
    // below hands back the same platform and the instance stays null even though toastPlugin is
    // now true.
    install({.toastPlugin = false});
    EXPECT_EQ(ToastPlugin::instance(engine), nullptr);
    EXPECT_EQ(&installAds(engine, {.toastPlugin = true}), ads);  // installed once, unchanged
    EXPECT_EQ(AdPlatform::of(engine), ads);
    EXPECT_EQ(ToastPlugin::instance(engine), nullptr);
}

TEST_F(Toasts, ToastsWaitTheirTurnAndEachShowsItsFullTime) {
    installHeld();  // toasts run in held delivery too
    ToastPlugin& toast = *ToastPlugin::instance(engine);
    EXPECT_EQ(toast.current(), nullptr);
    toast.showLongToast("first");
    toast.showLongToast("second");
    EXPECT_EQ(toast.history(), (std::vector<std::string>{"first", "second"}));
    ASSERT_NE(toast.current(), nullptr);
    EXPECT_EQ(toast.current()->text, "first");

    std::vector<std::pair<std::string, double>> changes;  // text and real time it appeared
    std::string last = "first";
    // No frame has run since the two toasts were queued, so times measured from here are also the
    // age of the first toast.
    const double start = now();
    // The 10 second limit ends the loop if the queue does not drain, so that failure shows up in
    // the change count and not as a hang.
    while (toast.current() && now() - start < 10) {
        engine.frame();
        // An empty text stands for no toast, which lets the end of the queue be recorded as a
        // change too.
        const std::string text = toast.current() ? toast.current()->text : "";
        if (text != last)
            changes.emplace_back(text, now() - start);
        last = text;
    }
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].first, "second");
    EXPECT_NEAR(changes[0].second, ToastPlugin::kLongToastSeconds, 1e-6);
    EXPECT_EQ(changes[1].first, "");
    EXPECT_NEAR(changes[1].second, 2 * ToastPlugin::kLongToastSeconds, 1e-6);
}

TEST_F(Toasts, AlphaFadesInAndOut) {
    install();
    ToastPlugin& toast = *ads->toast();
    toast.showLongToast("hello");
    struct Sample {
        double at;
        float alpha;
    };
    const double f = ToastPlugin::kFadeSeconds, l = ToastPlugin::kLongToastSeconds;
    for (const Sample& s :
         {Sample{0, 0}, Sample{f / 2, 0.5f}, Sample{f, 1}, Sample{l / 2, 1}, Sample{l - f / 2, 0.5f}}) {
        // A new plugin for each sample makes s.at the age of its toast; advancing a shared one
        // would add the times up.
        ToastPlugin fresh;
        fresh.showLongToast("x");
        fresh.advance(s.at);
        ASSERT_NE(fresh.current(), nullptr);
        EXPECT_NEAR(fresh.current()->alpha, s.alpha, 1e-5) << s.at;
    }
    // A long frame carries its overflow into the next toast.
    ToastPlugin carried;
    carried.showLongToast("a");
    carried.showLongToast("b");
    // Toast "a" uses up l of this step and the remaining f / 2 goes to "b", which is then half way
    // through its fade-in.
    carried.advance(l + f / 2);
    ASSERT_NE(carried.current(), nullptr);
    EXPECT_EQ(carried.current()->text, "b");
    EXPECT_NEAR(carried.current()->alpha, 0.5f, 1e-5);
    carried.advance(l);
    EXPECT_EQ(carried.current(), nullptr);
}

}  // namespace
}  // namespace eyrie::testing
