// A run with the game's real art and clips installed and an empty scene, for the art tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/art.h"
#include "engine/physics.h"
#include "engine/render.h"

namespace eyrie::test {

inline const char* contentFolder() {
    return EYRIE_SOURCE_DIR "/content";
}

struct ArtRun {
    Engine engine;

    ArtRun() {
        engine.log().setEcho(false);
        registerArtTypes();
        registerPhysicsTypes();
        registerAnimationTypes();
        installPhysics(engine);
        installAnimation(engine);
        std::vector<ContentProblem> problems;
        loadAnimationLibrary(engine, contentFolder(), problems);
        installArt(engine, contentFolder(), problems);
        for (const ContentProblem& p : problems)
            ADD_FAILURE() << p.text();
        engine.registerScene("Sky", [](Engine&, auto&, auto&) { return true; });
        engine.loadSceneNow("Sky");
    }

    const TerrainRecipe& island() { return *ArtLibrary::of(engine).terrainRecipe("Island"); }
};

}  // namespace eyrie::test
