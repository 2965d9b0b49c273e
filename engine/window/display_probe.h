// Asking an X11 display whether it answers before SDL opens it: SDL's own connection waits forever
// on a display whose socket accepts but never replies (a stopped or wedged X server), so the game
// would hang without a word. The probe sends the connection set-up request and waits a few seconds
// for the first bytes of any reply (a refusal for want of a cookie counts as an answer).
//
//   if (probeX11Display(getenv("DISPLAY"), 5s) == DisplayAnswer::Silent) ... "did not answer"
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace eyrie {

enum class DisplayAnswer {
    Answered,     // the server replied
    Silent,       // connected, but no reply in time
    Unreachable,  // nothing to connect to (no socket, refused, unknown host)
    NotX11,       // the name is not an X11 display name this probe reads: left to SDL
};

// Where an X11 display name points: a local socket (":0", "unix:1.0") or a host's TCP port
// ("example.org:10" is port 6010). Empty `host` means local.
struct X11Address {
    std::string host;
    int number = -1;  // -1: not a display name
};
X11Address parseX11Display(std::string_view name);

DisplayAnswer probeX11Display(std::string_view name, std::chrono::milliseconds timeout);

}  // namespace eyrie
