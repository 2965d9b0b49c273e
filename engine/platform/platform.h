// The device the game runs on, as one engine system of the run. A desktop has no gyroscope or head
// tracker and no screen-sleep timer of its own, so those calls are recorded for the game and the
// window to read. Links are checked before they leave the game: only http and https links with a
// host go out, to the user's browser in a windowed run, and only into the log and the record in a
// headless one.
//
//   Platform& platform = installPlatform(engine, {.applicationIdentifier = "com.eyrie.game"});
//   if (Platform* p = Platform::of(engine)) p->openUrl("https://example.com/");
#pragma once

#include <sys/types.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core.h"

namespace eyrie {

enum class SleepTimeout { NeverSleep, SystemSetting };
std::string_view sleepTimeoutName(SleepTimeout timeout);  // "never sleep", "system setting"

struct PlatformSettings {
    std::string applicationIdentifier;  // e.g. "com.eyrie.game" (from the build settings)
    bool launchBrowser = false;         // a windowed run opens links in the user's browser
    std::string launcher = "xdg-open";  // the program given each link (found on PATH)
};

// Why a link is refused, or empty when it may be opened: http:// or https:// (any case), a
// non-empty host with no user information ("user@") and no backslash before the path, a port (if
// any) from 0 to 65535, and no spaces or control characters anywhere.
std::string urlRefusal(std::string_view url);

// What became of a link handed to openLink.
enum class LinkResult {
    Refused,     // not a link that may leave the game; logged, not recorded
    Recorded,    // logged and recorded; this run starts no browser (headless)
    Launched,    // the launcher was started on it
    NoLauncher,  // the launcher could not be started (logged); the link still counts as opened
};

class Platform : public EngineSystem {
  public:
    Platform(Engine& engine, PlatformSettings settings);
    ~Platform() override;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // The run's platform, or null when none was installed.
    static Platform* of(Engine& engine);

    const PlatformSettings& settings() const { return settings_; }
    void setSettings(PlatformSettings settings) { settings_ = std::move(settings); }
    const std::string& applicationIdentifier() const { return settings_.applicationIdentifier; }

    // ---- links
    // Opens a link that urlRefusal accepts: logs "platform: open URL <url>", records it and, with
    // launchBrowser, starts the launcher on it without waiting. Anything else is refused with one
    // log line and returns false. A launcher that cannot be started logs one line; the link still
    // counts as opened (true), since the game did all it could.
    bool openUrl(std::string_view url) { return openLink(url) != LinkResult::Refused; }
    // The same, saying what became of the link.
    LinkResult openLink(std::string_view url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    // Links whose launcher has since ended in failure (it found no browser), oldest first; each is
    // handed out once.
    std::vector<std::string> takeFailedLinks() { return std::exchange(failedLinks_, {}); }
    // Launchers started and not yet seen to finish (they are reaped every frame).
    std::size_t runningLaunchers() const { return launchers_.size(); }

    // ---- the screen's sleep timer (the window applies it where it can)
    void setSleepTimeout(SleepTimeout timeout);  // logged once per change
    SleepTimeout sleepTimeout() const { return sleepTimeout_; }

    // ---- quitting: logs "platform: quit" and asks the engine to stop
    void quit();

    // ---- motion sensors: none on a desktop, so these are only recorded
    void setGyroEnabled(bool enabled) { gyroEnabled_ = enabled; }
    bool gyroEnabled() const { return gyroEnabled_; }
    void recenterHeadTracking() { ++recenterCount_; }
    int recenterCount() const { return recenterCount_; }

    // ---- engine system
    void update() override;  // reaps finished launchers

  private:
    bool launch(const std::string& url);
    void reapFinished();

    Engine& engine_;
    PlatformSettings settings_;
    std::vector<std::string> openedUrls_;
    struct Launcher {
        pid_t pid;
        std::string url;
    };
    std::vector<Launcher> launchers_;
    std::vector<std::string> failedLinks_;
    SleepTimeout sleepTimeout_ = SleepTimeout::SystemSetting;
    bool gyroEnabled_ = false;
    int recenterCount_ = 0;
};

// Installs the platform for a run. Once per run: a later call gives the installed one the new
// settings and returns it.
Platform& installPlatform(Engine& engine, PlatformSettings settings);

}  // namespace eyrie
