// The engine of a headless run of the real content that the autopilot flies: silent audio, ads held
// (none ever shows), an in-memory store. Shared by the benchmarks that time frames of play.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/engine_modules.h"
#include "app/scenes.h"
#include "engine/ads.h"
#include "engine/platform.h"
#include "engine/store.h"

namespace eyrie::bench {

// Readies `engine` for a flown run; false when the content cannot be read.
inline bool prepareAutopilotRun(Engine& engine) {
    app::prepareEngine(engine, AudioOutput::Silent);
    installAds(engine, {.delivery = AdsDelivery::Held, .viewer = AdsViewer::Nobody});
    std::vector<std::string> errors;
    const bool ready =
        !app::setUpScenes(engine, std::filesystem::path(EYRIE_SOURCE_DIR) / "content", errors).empty();
    installPlatform(engine, {.applicationIdentifier = "com.eyrie.game"});
    engine.setStore(ProgressStore::inMemory());
    app::Autopilot::install(engine).setEngaged(true);
    return ready;
}

}  // namespace eyrie::bench
