#include "engine/platform/platform.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

extern char** environ;  // handed on to the launcher, so it finds the user's desktop session

namespace eyrie {

namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// The link as one printable log line: control characters become escapes.
std::string printable(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (isControl(c)) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}

// Why an authority ("host", "host:port", "[::1]:8080") is refused, or empty. User information
// ("user@host") is refused outright: no link of the game needs it, and where it ends is read differently
// by different programs (a browser ends the authority at a backslash, so it takes "http://x\@evil.com"
// to "x"), so the host the log names could be another than the one the browser visits.
std::string authorityRefusal(std::string_view authority) {
    if (authority.find('\\') != std::string_view::npos)
        return "it has a backslash before its path";
    if (authority.find('@') != std::string_view::npos)
        return "it names a user before its host";
    std::string_view host = authority;
    std::string_view afterHost;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos)
            return "its bracketed host has no closing bracket";
        host = authority.substr(1, close - 1);
        afterHost = authority.substr(close + 1);
        if (!afterHost.empty() && !afterHost.starts_with(':'))
            return "it has text after its bracketed host";
    } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        afterHost = authority.substr(colon);
    }
    if (host.empty())
        return "it has no host";
    // An empty port (a colon alone) means the scheme's own, as browsers read it.
    const std::string_view port = afterHost.empty() ? afterHost : afterHost.substr(1);
    if (port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        (!port.empty() && std::stoi(std::string(port)) > 65535))
        return "its port is not a number from 0 to 65535";
    return {};
}

}  // namespace

std::string_view sleepTimeoutName(SleepTimeout timeout) {
    return timeout == SleepTimeout::NeverSleep ? "never sleep" : "system setting";
}

std::string urlRefusal(std::string_view url) {
    if (url.empty())
        return "it is empty";
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ')
            return "it contains a space";
        if (isControl(c))
            return "it contains a control character";
    }
    std::string_view rest;
    if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else
        return "only http and https links are opened";
    return authorityRefusal(rest.substr(0, rest.find_first_of("/?#")));
}

Platform::Platform(Engine& engine, PlatformSettings settings)
    : engine_(engine), settings_(std::move(settings)) {}

Platform::~Platform() {
    // Finished launchers are reaped, quietly (the log may be going too); launchers still running are
    // left to finish on their own.
    for (const Launcher& launcher : launchers_)
        waitpid(launcher.pid, nullptr, WNOHANG);
}

Platform* Platform::of(Engine& engine) {
    return engine.system<Platform>();
}

LinkResult Platform::openLink(std::string_view url) {
    if (const std::string why = urlRefusal(url); !why.empty()) {
        engine_.log().write("platform: refused URL \"" + printable(url) + "\": " + why);
        return LinkResult::Refused;
    }
    std::string link(url);
    engine_.log().info("platform: open URL " + link);
    LinkResult result = LinkResult::Recorded;
    if (settings_.launchBrowser)
        result = launch(link) ? LinkResult::Launched : LinkResult::NoLauncher;
    openedUrls_.push_back(std::move(link));
    return result;
}

// The launcher is started directly, never through a shell, so nothing in the link is interpreted;
// a checked link starts with "http", so it cannot be taken for an option either.
bool Platform::launch(const std::string& url) {
    reapFinished();
    std::string program = settings_.launcher;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        engine_.log().write("platform: cannot start " + program + ": " + std::strerror(error));
        return false;
    }
    launchers_.push_back({child, url});
    return true;
}

// A launcher that exits with a failure found nothing to open the link with (xdg-open says so with
// its exit status when no browser is set up).
void Platform::reapFinished() {
    std::erase_if(launchers_, [this](const Launcher& launcher) {
        int status = 0;
        const pid_t done = waitpid(launcher.pid, &status, WNOHANG);
        if (done == launcher.pid && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            engine_.log().write("platform: " + settings_.launcher + " could not open " + launcher.url +
                                " (exit status " + std::to_string(WEXITSTATUS(status)) + ")");
            failedLinks_.push_back(launcher.url);
        }
        // Gone also when someone else already reaped it (ECHILD): it is no longer ours to wait for.
        return done == launcher.pid || (done < 0 && errno != EINTR);
    });
}

void Platform::setSleepTimeout(SleepTimeout timeout) {
    if (timeout == sleepTimeout_)
        return;
    sleepTimeout_ = timeout;
    engine_.log().info("platform: sleep timeout " + std::string(sleepTimeoutName(timeout)));
}

void Platform::quit() {
    engine_.log().info("platform: quit");
    engine_.requestQuit();
}

void Platform::update() {
    if (!launchers_.empty())
        reapFinished();
}

Platform& installPlatform(Engine& engine, PlatformSettings settings) {
    if (Platform* existing = Platform::of(engine)) {
        existing->setSettings(std::move(settings));
        return *existing;
    }
    return engine.addSystem(std::make_unique<Platform>(engine, std::move(settings)));
}

}  // namespace eyrie
