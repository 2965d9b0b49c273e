#include "app/scenes.h"

namespace eyrie::app {

std::string setUpScenes(Engine& engine) {
    if (engine.buildList().empty()) {
        engine.registerScene(std::string(kEmptySceneName), [](Engine&, std::vector<std::unique_ptr<Entity>>&,
                                                              std::vector<std::string>&) { return true; });
    }
    return engine.buildList().front();
}

}  // namespace eyrie::app
