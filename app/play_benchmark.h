// The cases the window benchmark times: a scene as it loads ("MainMenu", "GamePlay" behind its
// objective), a scene flown by the autopilot ("GamePlay:flight" flies level 10 from the objective's
// OK, "FishingGameplay:flight" and any other scene's ":flight" the same way from its first frame; a
// scene whose drawing camera has a ClipAnimation that does not play on activation flies that
// camera along its default clip instead, as the benchmark worlds in bench/worlds do), or
// the main menu's eagle shop ("MainMenu:shop"). A case is set up untimed, with the engine's frames
// running, before its frames are timed.
//
//   auto cases = parsePlayCases("Showcase,GamePlay:flight");   // or the message why not
//   std::optional<std::string> why = preparePlayCase(engine, cases[0]);   // nullopt: ready to time
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core.h"

namespace eyrie::app {

struct PlayCase {
    std::string scene;
    std::string view;  // "", "flight" or "shop"
    std::string label() const { return view.empty() ? scene : scene + ":" + view; }
};

// Comma-separated cases; the message naming a bad one (an empty name, an unknown view).
std::variant<std::vector<PlayCase>, std::string> parsePlayCases(std::string_view list);

// The flying level the ":flight" case of the flying gameplay flies (the longest course).
inline constexpr int kFlightLevel = 10;
// Seconds the autopilot flies before the timing starts, so the eagle is well under way.
inline constexpr double kFlightWarmUp = 3.0;

// Loads the case's scene and brings it to the state to time; the reason when it cannot.
std::optional<std::string> preparePlayCase(Engine& engine, const PlayCase& playCase);

}  // namespace eyrie::app
