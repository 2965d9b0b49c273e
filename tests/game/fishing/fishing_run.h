// A small fishing scene built in code and registered as "FishingGameplay" over whatever the content
// holds, on a GameplayRun (the real "MainMenu", the pop-up template, ads held). The main camera at the
// origin looks along +Z; "Player" is the eagle with its trigger ball and FishHuntingScript; level n
// (inactive, under "Levels") has its "StartPoint" ahead of the camera and `fishPerLevel[n - 1]` fish
// tagged "Fish" 20 m and more beyond it; the canvas holds the panels, the loading panel, the score and
// fish texts and the results screen; "Level Manager" carries the manager unless `withManager` is off.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/physics.h"
#include "engine/render/camera.h"
#include "engine/ui.h"
#include "game/fishing/FishHuntingLevelManager.h"
#include "game/fishing/FishHuntingScript.h"
#include "game/frontend/FinalGameOver.h"
#include "game/services/FloatingText.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"
#include "tests/game/support/scene_maker.h"

namespace eyrie::testing {

class FishingRun : public GameplayRun {
  protected:
    std::vector<int> fishPerLevel = std::vector<int>(10, 3);
    bool withManager = true;
    game::FishHuntingLevelManager* manager = nullptr;

    void SetUp() override {
        GameplayRun::SetUp();
        engine.registerScene("FishingGameplay", [this](Engine& e, std::vector<std::unique_ptr<Entity>>& roots,
                                                       std::vector<std::string>&) {
            build(e, roots);
            return true;
        });
    }

    // Loads the fishing scene with "Level" `level` in fishing mode; the opening step runs on the
    // first frame.
    void load(int level) {
        store().setInt(game::ProgressKeys::Level, level);
        store().setInt(game::ProgressKeys::Mode, 1);
        start("FishingGameplay");
        manager = game::FishHuntingLevelManager::instance->get();
    }

    Entity& eagle() { return at("Player"); }
    std::string levelPath(int level) { return "Levels/Level " + std::to_string(level); }
    Vec3 startPoint(int level) { return at(levelPath(level) + "/StartPoint").transform().position(); }
    Entity& fish(int level, int k) { return at(levelPath(level) + "/Fish " + std::to_string(k)); }
    // Puts the eagle on `where` for three frames, which hold at least two physics steps.
    void flyTo(const Vec3& where) {
        eagle().transform().setPosition(where);
        engine.runFrames(3);
    }
    // The pop-up words alive, in the order they were made.
    std::vector<std::string> popups() {
        std::vector<std::string> words;
        for (const game::FloatingText* popup : engine.findAll<game::FloatingText>(true)) {
            const Animator* animator = popup->animator.get();
            const Label* label = animator ? animator->entity().get<Label>() : nullptr;
            words.push_back(label ? label->text : "<no label>");
        }
        return words;
    }
    // A trigger ball tagged `tag` at `where`, outside every level.
    Entity& ball(const std::string& name, const std::string& tag, const Vec3& where) {
        Entity& e = engine.createEntity(name);
        e.setTag(tag);
        e.transform().setPosition(where);
        auto& collider = e.add<SphereCollider>();
        collider.isTrigger = true;
        collider.radius = 1;
        return e;
    }

  private:
    void build(Engine& e, std::vector<std::unique_ptr<Entity>>& roots) {
        SceneMaker make(e, roots);
        auto label = [&](const std::string& name, Entity& parent) -> Label& {
            return make(name, &parent).add<Label>();
        };
        auto panel = [&](const std::string& name, Entity& parent) -> Entity& {
            Entity& p = make(name, &parent);
            p.setActive(false);
            return p;
        };

        Entity& camera = make("Main Camera");
        camera.setTag("MainCamera");
        camera.add<Camera>();
        camera.add<SoundSource>();

        Entity& player = make("Player");
        auto& trigger = player.add<SphereCollider>();
        trigger.isTrigger = true;
        trigger.radius = 1.2f;
        player.add<game::FishHuntingScript>();

        Entity& levelsRoot = make("Levels");
        std::vector<game::FishLevelData> levels;
        for (std::size_t n = 1; n <= fishPerLevel.size(); ++n) {
            Entity& level = panel("Level " + std::to_string(n), levelsRoot);
            Entity& start = make("StartPoint", &level);
            const Vec3 spot(10.f * static_cast<float>(n), 5, 40);
            start.transform().setPosition(spot);
            start.transform().setEuler({0, 10.f * static_cast<float>(n), 0});
            game::FishLevelData data{
                .levelno = std::to_string(n), .level = &level, .StartPoint = &start, .fish = {}};
            for (int k = 0; k < fishPerLevel[n - 1]; ++k) {
                Entity& fish = make("Fish " + std::to_string(k), &level);
                fish.setTag("Fish");
                fish.transform().setPosition(spot + Vec3(0, 0, 20.f + 10.f * static_cast<float>(k)));
                auto& body = fish.add<SphereCollider>();
                body.isTrigger = true;
                body.radius = 1;
                data.fish.emplace_back(&fish);
            }
            levels.push_back(std::move(data));
        }

        Entity& canvas = make("Canvas");
        canvas.add<Canvas>();
        Entity& pause = panel("Pause Panel", canvas);
        Entity& complete = panel("Level Complete", canvas);
        Entity& failed = panel("Level Failed", canvas);
        Entity& loading = panel("Loading", canvas);
        auto& bar = make("Bar", &loading).add<Slider>();
        bar.setMaxValue(100);
        Label& percentage = label("Percentage", loading);
        Label& score = label("Score", canvas);
        Label& count = label("Fish Count", canvas);
        Entity& results = panel("Results", canvas);
        auto& screen = results.add<game::FinalGameOver>();
        screen.scoreText = &make("Score Text", &results);
        screen.scoreText->add<Label>();
        screen.objectsCounterText = &make("Counter Text", &results);
        screen.objectsCounterText->add<Label>();

        if (!withManager)
            return;
        auto& m = make("Level Manager").add<game::FishHuntingLevelManager>();
        m.levels = std::move(levels);
        m.pausePanel = &pause;
        m.levelCompleteDialogue = &complete;
        m.levelFailedDialogue = &failed;
        m.loadingbar = &bar;
        m.loading = &loading;
        m.loadingPercentageText = &percentage;
        m.gameOverScript = &results;
        m.player = &player;
        m.scorePointsText = &score;
        m.fishCountText = &count;
    }
};

}  // namespace eyrie::testing
