// The main menu's links say in a toast what became of them: the page opened (in the browser when
// the run starts one), or that no browser could be started, at once when the launcher is missing
// and later when it gives up on the link.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/ads.h"
#include "engine/platform.h"
#include "tests/game/frontend/front_end_run.h"

namespace eyrie::testing {
namespace {

struct NoticeCase {
    const char* name;
    const char* button;
    bool launchBrowser;
    const char* launcher;
    std::vector<std::string> toasts;  // every toast, once the launcher has finished
};

void PrintTo(const NoticeCase& c, std::ostream* out) {
    *out << c.name;
}

class LinkNotices : public ::testing::TestWithParam<NoticeCase> {
  protected:
    FrontEndRun run;

    std::vector<std::string> toasts() { return ToastPlugin::instance(run.engine)->history(); }
    // Main-menu frames until the platform has reaped its launchers (a few seconds at most).
    void framesUntilLaunchersEnd() {
        Platform* platform = Platform::of(run.engine);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (platform->runningLaunchers() > 0 && std::chrono::steady_clock::now() < deadline) {
            run.engine.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run.engine.runFrames(2);
    }
};

TEST_P(LinkNotices, NameThePageOrSayNoBrowserStarted) {
    const NoticeCase& c = GetParam();
    installPlatform(run.engine, {.applicationIdentifier = "com.eyrie.game",
                                 .launchBrowser = c.launchBrowser,
                                 .launcher = c.launcher});
    run.start();
    run.press(run.menu(), c.button);
    ASSERT_FALSE(toasts().empty()) << "the press says nothing at once";
    EXPECT_EQ(toasts().front(), c.toasts.front());
    framesUntilLaunchersEnd();
    EXPECT_EQ(toasts(), c.toasts);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LinkNotices,
    ::testing::Values(
        NoticeCase{
            "HeadlessOnlyNamesThePage", "RateUsButton", false, "xdg-open", {"Opened the game's store page"}},
        NoticeCase{
            "ABrowserStarted", "MoreAppsButton", true, "true", {"Opened our other games in your browser"}},
        NoticeCase{
            "TheLauncherFoundNoBrowser",
            "FacebookPageLink",
            true,
            "false",
            {"Opened our social page in your browser", "No browser could be started for our social page"}},
        NoticeCase{"NoLauncherAtAll",
                   "RateUsButton",
                   true,
                   "/nonexistent/eyrie-launcher",
                   {"No browser could be started for the game's store page"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie::testing
