// Opening one of the game's outbound links with a word to the player, since a desktop may have no
// browser to show anything: a short toast names the page that was opened, or says that no browser
// could be started, at once when the launcher cannot run, or later when it gives up on the link.
//
//   LinkNotice::Open(engine(), url, "our other games");   // "Opened our other games in your browser"
//   LinkNotice::Poll(engine());                           // once a frame, for launchers that gave up
#pragma once

#include <string>
#include <string_view>

#include "engine/core.h"

namespace eyrie::game {

struct LinkNotice {
    static void Open(Engine& engine, const std::string& url, std::string_view page);
    static void Poll(Engine& engine);
};

}  // namespace eyrie::game
