#include "game/services/SceneLoading.h"

#include <cmath>

namespace eyrie::game {

Routine SceneLoading::Load(Instance instance, Ref<Slider> loadingbar, Ref<Label> loadingPercentageText) {
    Engine& engine = Engine::current();
    if (instance.setTimeScaleOne)
        engine.clock().setTimeScale(1.0f);
    auto load = engine.loadSceneAsync(instance.scene);
    if (!load)
        co_return;  // not in the build: the engine has logged it and the current scene stays
    load->setAllowActivation(true);
    co_await Follow(std::move(load), std::move(instance), std::move(loadingbar),
                    std::move(loadingPercentageText));
}

Routine SceneLoading::Follow(std::shared_ptr<SceneLoad> load, Instance instance, Ref<Slider> loadingbar,
                             Ref<Label> loadingPercentageText) {
    while (!load->isDone()) {
        if (load->failed())
            co_return;  // replaced by a later load request: that one's owner shows the progress now
        ShowProgress(load->progress(), loadingbar.get(), loadingPercentageText.get(), instance.suffix);
        co_await nextFrame();
    }
    if (instance.waitAfterDone > 0)
        co_await wait(instance.waitAfterDone);
}

void SceneLoading::ShowProgress(float progress, Slider* loadingbar, Label* loadingPercentageText,
                                std::string_view suffix) {
    ShowValue(std::trunc(progress * 112.0f), loadingbar, loadingPercentageText, suffix);
}

void SceneLoading::FullBar(Slider* loadingbar, Label* loadingPercentageText, std::string_view suffix,
                           Entity* loading) {
    ShowValue(100, loadingbar, loadingPercentageText, suffix);
    if (loading)
        loading->setActive(false);
}

// Whole values read back as plain digits ("56"), so the text never shows a decimal point for them.
void SceneLoading::ShowValue(float value, Slider* loadingbar, Label* loadingPercentageText,
                             std::string_view suffix) {
    if (!loadingbar)
        return;
    loadingbar->setValue(value);
    if (loadingPercentageText)
        loadingPercentageText->text = formatNumber(loadingbar->value()) + std::string(suffix);
}

}  // namespace eyrie::game
