/*
 * Turns a button press into a scene change: the first press latches, and the bar and text are then
 * driven by a routine started on this component.
 */
#include "game/services/SceneLoader.h"

#include "game/services/AudioScript.h"
#include "game/services/SceneLoading.h"

namespace eyrie::game {

void SceneLoader::LoadScene(const SceneName& scene) {
    if (started_)
        return;
    started_ = true;
    AudioScript::PlayClick();
    if (loading)
        loading->setActive(true);
    startRoutine(SceneLoading::Load({.scene = scene.name, .setTimeScaleOne = true, .suffix = " %"},
                                    loadingbar, loadingPercentageText));
}

// Scene data binds by these strings, as in "method": "LoadScene", so renaming one breaks its
// buttons.
void SceneLoader::reflect(Reflector<SceneLoader>& r) {
    r.field("loading", &SceneLoader::loading);
    r.field("loadingbar", &SceneLoader::loadingbar);
    r.field("loadingPercentageText", &SceneLoader::loadingPercentageText);
    r.method("LoadScene", &SceneLoader::LoadScene);
}

}  // namespace eyrie::game
