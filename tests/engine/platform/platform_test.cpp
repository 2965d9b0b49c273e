#include "engine/platform.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core.h"
#include "tests/support/case_names.h"

namespace eyrie {
namespace {

using test_names::PrintTo;

namespace fs = std::filesystem;

// Each test gets a fresh engine, so log lines and platform records start empty and can be compared
// exactly. The engine has no platform until install() is called, which lets a test look at the
// state before that.
class PlatformTest : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};

    Platform& install(PlatformSettings settings = {.applicationIdentifier = "com.eyrie.game"}) {
        return installPlatform(engine, std::move(settings));
    }
    int linesWith(std::string_view text) { return engine.log().count(text); }
    // Runs frames until the platform has reaped every launcher, for at most a few seconds.
    bool framesUntilReaped(Platform& platform) {
        // After ten seconds the loop gives up, so a launcher that never ends fails an assertion
        // instead of hanging the run. The steady clock keeps the limit independent of changes to
        // the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (platform.runningLaunchers() > 0 && std::chrono::steady_clock::now() < deadline) {
            engine.frame();
            // The short sleep gives the child process time to finish rather than spinning through
            // frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return platform.runningLaunchers() == 0;
    }
};

struct UrlCase {
    const char* name;
    // A std::string and not a char pointer, because the Nul case carries a zero byte. Its length
    // of 21 covers the 20 characters up to the last slash plus the zero byte; read as a plain C
    // string it would end at the slash and look like a good link.
    std::string url;
    bool accepted;
};

class UrlTable : public PlatformTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(UrlTable, AcceptedLinksAreLoggedAndRecordedOthersRefusedWithOneLine) {
    const UrlCase& c = GetParam();
    Platform& platform = install();
    EXPECT_EQ(platform.openUrl(c.url), c.accepted);
    // urlRefusal gives the reason for a refusal and an empty text for a good link, so it has to
    // agree with what openUrl returned.
    EXPECT_EQ(urlRefusal(c.url).empty(), c.accepted);
    // An assertion that stops the test, since front() below needs a line to be there. It also
    // shows that installing the platform logs nothing.
    ASSERT_EQ(engine.log().lines().size(), 1u) << "exactly one line either way";
    const std::string& line = engine.log().lines().front();
    EXPECT_EQ(line.find('\n'), std::string::npos) << "the log line stays one line";
    EXPECT_EQ(line.find('\r'), std::string::npos);
    if (c.accepted) {
        EXPECT_EQ(line, "platform: open URL " + c.url);
        EXPECT_EQ(platform.openedUrls(), std::vector<std::string>{c.url});
    } else {
        EXPECT_TRUE(line.starts_with("platform: refused URL")) << line;
        EXPECT_TRUE(platform.openedUrls().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, UrlTable,
    ::testing::Values(
        UrlCase{"Http", "http://example.com", true},
        UrlCase{"HttpsWithPathAndQuery", "https://store.example.com/apps/details?id=com.eyrie.game", true},
        UrlCase{"UpperCaseScheme", "HTTPS://EXAMPLE.COM/", true},
        UrlCase{"MixedCaseScheme", "hTTp://example.com", true},
        UrlCase{"HostAndPort", "https://example.com:8080/x", true},
        UrlCase{"HighestPort", "https://example.com:65535", true},
        UrlCase{"EmptyPort", "https://example.com:/x", true},
        UrlCase{"BracketedAddress", "http://[::1]:8080/", true},
        UrlCase{"AtSignInPathAndQuery", "https://example.com/@me?to=a@b.c#@x", true},
        UrlCase{"BackslashInPath", "https://example.com/a\\b", true},
        UrlCase{"UserAndPort", "https://user@example.com:8080/x", false},
        UrlCase{"UserAndPassword", "https://user:secret@example.com/", false},
        UrlCase{"BackslashBeforeUser", "http://x\\@evil.com", false},
        UrlCase{"BackslashInHost", "http://evil.com\\.example.com/", false},
        UrlCase{"PortTooHigh", "https://example.com:65536/", false},
        UrlCase{"PortNotANumber", "https://example.com:http/", false},
        UrlCase{"TwoPorts", "https://example.com:80:80/", false},
        UrlCase{"TextAfterBrackets", "http://[::1]x/", false},
        UrlCase{"UnclosedBracket", "http://[::1/", false}, UrlCase{"Ftp", "ftp://example.com/file", false},
        UrlCase{"Javascript", "javascript:alert(1)", false}, UrlCase{"File", "file:///etc/passwd", false},
        UrlCase{"Mailto", "mailto:someone@example.com", false},
        UrlCase{"SchemeAsPrefixOfAnother", "httpsx://example.com", false},
        UrlCase{"OneSlash", "https:/example.com", false}, UrlCase{"Empty", "", false},
        UrlCase{"NoHost", "https://", false}, UrlCase{"NoHostBeforePath", "http:///path", false},
        UrlCase{"OnlyPort", "https://:443/", false}, UrlCase{"OnlyUser", "https://user@/", false},
        UrlCase{"EmptyBrackets", "http://[]/", false}, UrlCase{"Space", "https://example.com/a b", false},
        UrlCase{"Newline", "https://example.com/\nX-Injected: 1", false},
        UrlCase{"CarriageReturn", "https://example.com/\r", false},
        UrlCase{"Tab", "https://example.com/\t", false}, UrlCase{"Delete", "https://example.com/\x7f", false},
        UrlCase{"Nul", std::string("https://example.com/\0x", 21), false},
        UrlCase{"OptionLike", "-x", false}),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

// Links a browser would take to another host than the one they seem to name say so.
TEST(UrlRefusal, NamesTheUserTheBackslashOrThePort) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://user@example.com/", "it names a user before its host"},
        {"http://x\\@evil.com", "it has a backslash before its path"},
        {"https://example.com:99999/", "its port is not a number from 0 to 65535"},
    };
    for (const auto& [url, why] : cases)
        EXPECT_EQ(urlRefusal(url), why) << url;
}

TEST_F(PlatformTest, RefusedLinesShowControlCharactersEscapedAndSayWhy) {
    Platform& platform = install();
    platform.openUrl("https://example.com/\nnext");
    platform.openUrl("ftp://example.com");
    // The expected text holds a backslash and the letter n, not a real line break, so a link with
    // a newline still takes up one log line.
    EXPECT_TRUE(engine.log().contains("platform: refused URL \"https://example.com/\\nnext\""));
    EXPECT_TRUE(engine.log().contains("control character"));
    EXPECT_TRUE(engine.log().contains("only http and https"));
}

// The launcher named here does not exist, so an attempt to start it would leave a "cannot start"
// line. Finding none shows that no start was tried, not merely that none succeeded.
TEST_F(PlatformTest, HeadlessRunsStartNoLauncher) {
    Platform& platform = install({.applicationIdentifier = "com.eyrie.game",
                                  .launchBrowser = false,
                                  .launcher = "/nonexistent/eyrie-launcher"});
    EXPECT_TRUE(platform.openUrl("https://example.com/"));
    EXPECT_EQ(platform.runningLaunchers(), 0u);
    EXPECT_EQ(linesWith("cannot start"), 0);
}

TEST_F(PlatformTest, AMissingLauncherLogsOneLineAndTheLinkStillCounts) {
    Platform& platform = install({.applicationIdentifier = "com.eyrie.game",
                                  .launchBrowser = true,
                                  .launcher = "/nonexistent/eyrie-launcher"});
    EXPECT_TRUE(platform.openUrl("https://example.com/"));
    EXPECT_TRUE(platform.openUrl("https://example.com/again"));
    // One line for each of the two links: the first failure does not silence the second. Both
    // links stay recorded, and a launcher that never started is not counted as running.
    EXPECT_EQ(linesWith("platform: cannot start /nonexistent/eyrie-launcher"), 2);
    EXPECT_EQ(platform.openedUrls().size(), 2u);
    EXPECT_EQ(platform.runningLaunchers(), 0u);
    engine.runFrames(2);  // nothing to reap, nothing breaks
}

// A name without a slash is looked up on PATH instead of being taken as a file, so this failure
// comes about by another route than the full path above and must be reported in the same way.
TEST_F(PlatformTest, AMissingLauncherFoundOnPathLogsToo) {
    Platform& platform = install({.applicationIdentifier = "com.eyrie.game",
                                  .launchBrowser = true,
                                  .launcher = "eyrie-no-such-launcher-program"});
    EXPECT_TRUE(platform.openUrl("https://example.com/"));
    EXPECT_EQ(linesWith("platform: cannot start eyrie-no-such-launcher-program"), 1);
}

TEST_F(PlatformTest, FinishedLaunchersAreReapedOnTheFrameLoop) {
    Platform& platform = install({.applicationIdentifier = "com.eyrie.game",
                                  .launchBrowser = true,
                                  .launcher = "true"});  // found on PATH
    // No frame runs between the two launches, so neither child can be reaped by the frame loop
    // before the count below.
    ASSERT_TRUE(platform.openUrl("https://example.com/one"));
    ASSERT_TRUE(platform.openUrl("https://example.com/two"));
    EXPECT_EQ(linesWith("cannot start"), 0);
    // The second launch reaps the first if it has already finished; the second is listed until a frame.
    EXPECT_GE(platform.runningLaunchers(), 1u);
    EXPECT_TRUE(framesUntilReaped(platform)) << "a finished launcher is left as a zombie";
}

TEST_F(PlatformTest, EachLinkSaysWhatBecameOfIt) {
    struct Case {
        bool launchBrowser;
        const char* launcher;
        const char* url;
        LinkResult result;
    };
    const Case cases[] = {
        {false, "true", "https://example.com/", LinkResult::Recorded},
        {true, "true", "https://example.com/", LinkResult::Launched},
        {true, "/nonexistent/eyrie-launcher", "https://example.com/", LinkResult::NoLauncher},
        {true, "true", "ftp://example.com/", LinkResult::Refused},
    };
    for (const Case& c : cases) {
        Platform& platform = install({.applicationIdentifier = "com.eyrie.game",
                                      .launchBrowser = c.launchBrowser,
                                      .launcher = c.launcher});
        EXPECT_EQ(platform.openLink(c.url), c.result) << c.launcher << " " << c.url;
        EXPECT_TRUE(framesUntilReaped(platform));
        EXPECT_TRUE(platform.takeFailedLinks().empty()) << "only a launcher that fails hands its link back";
    }
}

TEST_F(PlatformTest, ALauncherThatFailsHandsItsLinkBackOnceAndSaysSo) {
    Platform& platform =
        install({.applicationIdentifier = "com.eyrie.game", .launchBrowser = true, .launcher = "false"});
    ASSERT_EQ(platform.openLink("https://example.com/one"), LinkResult::Launched);
    ASSERT_TRUE(framesUntilReaped(platform));
    EXPECT_EQ(platform.takeFailedLinks(), std::vector<std::string>{"https://example.com/one"});
    EXPECT_TRUE(platform.takeFailedLinks().empty());
    EXPECT_EQ(linesWith("platform: false could not open https://example.com/one (exit status 1)"), 1);
}

// A stand-in launcher writes the argument it was given; the link arrives whole and unread by any
// shell of ours, however it looks to one.
TEST_F(PlatformTest, TheLinkReachesTheLauncherAsOneUntouchedArgument) {
    // The process id in the folder name keeps test runs going on at the same time out of each
    // other's files.
    const fs::path folder = fs::temp_directory_path() / ("eyrie-platform-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path launcher = folder / "launcher";
    const fs::path received = folder / "received";
    // Nothing in the test creates this file. It would appear only if a shell ran the touch command
    // written inside the link.
    const fs::path marker = folder / "marker";
    {
        // The inner block closes the stream before the launch, so the script is completely
        // written; Linux also refuses to execute a file that is still open for writing.
        std::ofstream script(launcher);
        // The script stores its first argument, a bar and the number of arguments. A link split at
        // a special character would show up as a shorter text or a higher number.
        script << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > '" << received.string() << "'\n";
    }
    fs::permissions(launcher, fs::perms::owner_all);
    // ${IFS} takes the place of a space, which would get the link refused, yet a shell would still
    // expand it into a separator. The rest adds characters a shell treats specially: a semicolon,
    // backquotes, an ampersand, both quotes and a bar.
    const std::string url = "https://example.com/$(touch${IFS}" + marker.string() + ")?a=1;b=`id`&c='\"|";

    Platform& platform = install(
        {.applicationIdentifier = "com.eyrie.game", .launchBrowser = true, .launcher = launcher.string()});
    ASSERT_TRUE(platform.openUrl(url));
    // A reaped launcher has exited, so the file it wrote is complete before it is read.
    ASSERT_TRUE(framesUntilReaped(platform));
    std::ifstream in(received);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, url + "|1");
    EXPECT_FALSE(fs::exists(marker));
    fs::remove_all(folder);
}

// The timeout starts at the system setting. Of the four calls, the first and third repeat the
// current value and stay silent, which leaves two lines in the order of the real changes.
TEST_F(PlatformTest, SleepTimeoutIsLoggedOncePerChange) {
    Platform& platform = install();
    EXPECT_EQ(platform.sleepTimeout(), SleepTimeout::SystemSetting);
    platform.setSleepTimeout(SleepTimeout::SystemSetting);
    EXPECT_TRUE(engine.log().lines().empty()) << "no change, no line";
    platform.setSleepTimeout(SleepTimeout::NeverSleep);
    platform.setSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(platform.sleepTimeout(), SleepTimeout::NeverSleep);
    platform.setSleepTimeout(SleepTimeout::SystemSetting);
    EXPECT_EQ(engine.log().lines(), (std::vector<std::string>{"platform: sleep timeout never sleep",
                                                              "platform: sleep timeout system setting"}));
}

TEST_F(PlatformTest, QuitLogsAndAsksTheEngineToStop) {
    Platform& platform = install();
    EXPECT_FALSE(engine.quitRequested());
    // quit() raises the engine's flag and returns; the process goes on, so the checks after it can
    // run.
    platform.quit();
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(engine.log().lines(), std::vector<std::string>{"platform: quit"});
}

TEST_F(PlatformTest, MotionSensorCallsAreOnlyRecorded) {
    Platform& platform = install();
    EXPECT_FALSE(platform.gyroEnabled());
    platform.setGyroEnabled(true);
    EXPECT_TRUE(platform.gyroEnabled());
    platform.recenterHeadTracking();
    platform.recenterHeadTracking();
    // Each recentre counts, even two in a row with nothing between them, unlike the sleep timeout,
    // where a repeat is dropped.
    EXPECT_EQ(platform.recenterCount(), 2);
    platform.setGyroEnabled(false);
    EXPECT_FALSE(platform.gyroEnabled());
    EXPECT_TRUE(engine.log().lines().empty());
}

// The second install returns the same object with the new identifier, while the link opened and
// the gyro state set before it remain. References held from the first install stay valid.
TEST_F(PlatformTest, InstallingAgainKeepsThePlatformAndTakesTheNewSettings) {
    EXPECT_EQ(Platform::of(engine), nullptr);
    Platform& first = install({.applicationIdentifier = "com.eyrie.first"});
    first.openUrl("https://example.com/");
    first.setGyroEnabled(true);
    Platform& second = install({.applicationIdentifier = "com.eyrie.second"});
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(Platform::of(engine), &first);
    EXPECT_EQ(second.applicationIdentifier(), "com.eyrie.second");
    EXPECT_EQ(second.openedUrls().size(), 1u);
    EXPECT_TRUE(second.gyroEnabled());
}

// The first engine is used and then destroyed at the end of the inner block. The second one must
// show none of its links, timeout, gyro state or recentre count, which proves that the state
// belongs to the engine's platform and not to anything global.
TEST(PlatformRuns, AFreshEngineStartsWithoutAPlatformAndAFreshOneIsEmpty) {
    {
        Engine engine{{.echoLog = false}};
        Platform& platform = installPlatform(engine, {.applicationIdentifier = "com.eyrie.game"});
        platform.openUrl("https://example.com/");
        platform.setSleepTimeout(SleepTimeout::NeverSleep);
        platform.setGyroEnabled(true);
        platform.recenterHeadTracking();
    }
    Engine engine{{.echoLog = false}};
    EXPECT_EQ(Platform::of(engine), nullptr);
    Platform& platform = installPlatform(engine, {});
    EXPECT_TRUE(platform.openedUrls().empty());
    EXPECT_EQ(platform.sleepTimeout(), SleepTimeout::SystemSetting);
    EXPECT_FALSE(platform.gyroEnabled());
    EXPECT_EQ(platform.recenterCount(), 0);
    EXPECT_EQ(platform.applicationIdentifier(), "");
}

}  // namespace
}  // namespace eyrie
