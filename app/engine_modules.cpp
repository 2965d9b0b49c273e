/*
 * Sets up a run's engine in two stages, types first and then systems, engine before game in each,
 * and hands the modules' content files to their loaders. prepareEngine is the whole set-up in one
 * call. The load and check functions report through the caller's problem list instead of stopping
 * at the first fault.
 */
#include "app/engine_modules.h"

#include "engine/ads_view.h"
#include "engine/animation.h"
#include "engine/art.h"
#include "engine/gui.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/register_game.h"

namespace eyrie::app {

void registerEngineTypes() {
    registerPhysicsTypes();
    registerAudioTypes();
    registerAnimationTypes();
    registerUiTypes();
    registerRenderTypes();
    registerArtTypes();
}

void installEngineModules(Engine& engine, AudioOutput audio) {
    installPhysics(engine);
    installAudio(engine, audio);
    installAnimation(engine);
    installUi(engine);
    installGui(engine);
    showAdsOnScreen(engine);
}

void prepareEngine(Engine& engine, AudioOutput audio) {
    registerEngineTypes();
    game::registerGame();
    installEngineModules(engine, audio);
    game::installGame(engine);
}

bool loadModuleContent(Engine& engine, const std::filesystem::path& folder,
                       std::vector<ContentProblem>& problems) {
    // A content folder without one of the files simply has no sounds or no clips; a scene that
    // names one is then reported where it names it.
    namespace fs = std::filesystem;
    // Success is judged by whether the shared list grew, so problems left by earlier loaders do
    // not count: 3 entries before and 3 after returns true.
    const std::size_t before = problems.size();
    if (fs::exists(folder / "sounds.json"))
        loadSoundLibrary(engine, folder, problems);
    if (fs::exists(folder / "animations.json"))
        loadAnimationLibrary(engine, folder, problems);
    if (fs::exists(folder / kArtFile))
        installArt(engine, folder, problems);
    return problems.size() == before;
}

void checkModuleContent(Engine& engine, std::vector<ContentProblem>& problems) {
    checkAnimationLibrary(engine, problems);
}

}  // namespace eyrie::app
