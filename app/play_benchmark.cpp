#include "app/play_benchmark.h"

#include <cmath>

#include "app/autopilot.h"
#include "engine/ads.h"
#include "engine/animation.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/services/ProgressKeys.h"

namespace eyrie::app {

namespace {

constexpr const char* kObjectiveOk = "Canvas/Objective Panel/Card/Ok Button";
constexpr const char* kEaglesButton = "Canvas/Main Menu Panel/Eagles Button";
constexpr double kSettle = 1.0;  // seconds a case runs untimed after its set-up (transitions, fades)

// Rounds up to whole frames, so no less than the asked time is simulated: at 0.3 s a frame, 1
// second becomes 4 frames.
void runFor(Engine& engine, double seconds) {
    const auto frames = static_cast<int>(std::ceil(seconds / engine.settings().fixedFrameTime));
    for (int i = 0; i < frames; ++i)
        engine.frame();
}

// Presses a button by its path like a player's click; the reason when it cannot be pressed.
std::optional<std::string> press(Engine& engine, const char* path) {
    Entity* entity = engine.findByPath(path);
    Button* button = entity ? entity->get<Button>() : nullptr;
    // This reason stands when the path finds nothing, the object has no Button or the run has no
    // UI system; click can replace it only when it is reached.
    std::string whyNot = "there is no such button";
    if (button && UiSystem::of(engine) && UiSystem::of(engine)->click(*button, &whyNot))
        return std::nullopt;
    return std::string("cannot press ") + path + ": " + whyNot;
}

// A full-screen ad would be timed instead of the scene: the viewer closes it.
void closeFullScreenAds(Engine& engine) {
    if (AdPlatform* ads = AdPlatform::of(engine); ads && ads->coversScreen())
        ads->backPressed();
}

// A scene without an eagle flies its camera: the drawing camera's ClipAnimation that waits to be
// played (playOnActivate off) plays its default clip, a fixed path. Null when there is none.
ClipAnimation* cameraFlight(Engine& engine) {
    Camera* camera = drawingCamera(engine);
    ClipAnimation* flight = camera ? camera->entity().get<ClipAnimation>() : nullptr;
    return flight && !flight->playOnActivate && !flight->clip.name.empty() ? flight : nullptr;
}

}  // namespace

std::variant<std::vector<PlayCase>, std::string> parsePlayCases(std::string_view list) {
    std::vector<PlayCase> cases;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string_view item = list.substr(start, end - start);
        const std::size_t colon = item.find(':');
        PlayCase playCase{std::string(item.substr(0, colon)), colon == std::string_view::npos
                                                                  ? std::string()
                                                                  : std::string(item.substr(colon + 1))};
        if (playCase.scene.empty())
            return "a scene to time has no name in \"" + std::string(list) + "\"";
        if (!playCase.view.empty() && playCase.view != "flight" && playCase.view != "shop")
            return "\"" + std::string(item) +
                   "\": a scene is timed as it loads, as NAME:flight or as MainMenu:shop";
        if (playCase.view == "shop" && playCase.scene != "MainMenu")
            return "\"" + std::string(item) + "\": only the MainMenu has the eagle shop";
        cases.push_back(std::move(playCase));
        start = end + 1;
    }
    return cases;
}

std::optional<std::string> preparePlayCase(Engine& engine, const PlayCase& playCase) {
    Autopilot* pilot = Autopilot::of(engine);
    if (pilot)
        pilot->setEngaged(false);
    const bool flight = playCase.view == "flight";
    if (flight && playCase.scene == "GamePlay") {
        engine.store().setInt(game::ProgressKeys::Mode, 0);
        engine.store().setInt(game::ProgressKeys::Level, kFlightLevel);
    } else if (flight && playCase.scene == "FishingGameplay") {
        engine.store().setInt(game::ProgressKeys::Mode, 1);
        engine.store().setInt(game::ProgressKeys::Level, kFlightLevel);
    }
    std::vector<std::string> errors;
    if (!engine.loadSceneNow(playCase.scene, &errors))
        return errors.empty() ? "the scene cannot be loaded" : errors.back();
    engine.frame();
    if (flight) {
        // A level that waits behind its objective starts from the objective's OK.
        if (Entity* ok = engine.findByPath(kObjectiveOk); ok && ok->activeInHierarchy()) {
            if (auto why = press(engine, kObjectiveOk))
                return why;
        }
        if (ClipAnimation* path = cameraFlight(engine)) {
            path->Play();
        } else {
            if (!pilot)
                return std::string("no autopilot to fly the eagle");
            pilot->setEngaged(true);
        }
        runFor(engine, kFlightWarmUp);
    } else if (playCase.view == "shop") {
        runFor(engine, kSettle);
        if (auto why = press(engine, kEaglesButton))
            return why;
    }
    closeFullScreenAds(engine);
    runFor(engine, kSettle);
    closeFullScreenAds(engine);
    return std::nullopt;
}

}  // namespace eyrie::app
