// The free-flight challenge on the real "FreeFlight" scene, headless: the controller on the main
// camera, the scene's own lists, and helpers to run to a moment of a phase and to press the screen.
#pragma once

#include "engine/core.h"
#include "game/freeflight/GameLogic.h"
#include "game/freeflight/Points.h"
#include "tests/game/support/gameplay_run.h"

namespace eyrie::testing {

class FreeFlightRun : public GameplayRun {
  protected:
    game::GameLogic* logic = nullptr;

    // Loads the scene; `setUp` changes the controller before its first frame (its opening).
    template <class F>
    void startAt(int phase, bool messageDelay, F setUp) {
        start("FreeFlight");
        logic = engine.findFirst<game::GameLogic>();
        ASSERT_NE(logic, nullptr);
        logic->gameMode = phase;
        logic->GL_Mes_View = messageDelay;
        setUp(*logic);
        engine.frame();  // the phase's first frame: t = 0
        markStart();
    }
    void startAt(int phase, bool messageDelay = false) {
        startAt(phase, messageDelay, [](game::GameLogic&) {});
    }

    // Runs whole frames until `seconds` after the phase's first frame.
    void runTo(double seconds) {
        while (sinceStart() + 1e-9 < seconds)
            engine.frame();
    }
    double sinceStart() { return engine.clock().time() - start_; }
    void markStart() { start_ = engine.clock().time(); }

    void pressScreen() {
        engine.input().feedPointerButton(0, true);
        engine.frame();
    }
    void releaseScreen() {
        engine.input().feedPointerButton(0, false);
        engine.frame();
    }

    // Collects a pickup as the eagle's collider entering its volume does.
    void collect(Entity& pickup) {
        Collider* eagle = at("Player/Main Camera/Eagle").get<SphereCollider>();
        ASSERT_NE(eagle, nullptr);
        game::Points* points = pickup.get<game::Points>();
        ASSERT_NE(points, nullptr) << pickup.path();
        points->onTriggerEnter(*eagle);
    }
    // The gold checkpoint standing now (the copy made at the last waypoint), or null.
    Entity* standingCheckpoint() {
        for (game::Points* points : engine.findAll<game::Points>())
            if (points->gold_bonus)
                return &points->entity();
        return nullptr;
    }
    int goldCheckpoints() {
        int count = 0;
        for (game::Points* points : engine.findAll<game::Points>())
            count += points->gold_bonus ? 1 : 0;
        return count;
    }

  private:
    double start_ = 0;
};

}  // namespace eyrie::testing
