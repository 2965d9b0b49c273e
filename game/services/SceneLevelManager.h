// The level manager of this scene, whichever mode it runs. A flying scene carries the flying level
// manager and a fishing scene the fish-hunting one; the results screen and the crash and limit
// handlers serve both, so they ask here instead of naming either class. Each manager enters itself
// when it is created, with the few figures and operations the others use; an entry whose manager is
// gone (an earlier scene's) reads as no manager.
//
//   SceneLevelManager::Enter(*this, {.score = [this] { return scorePoints; }, ...});
//   if (const SceneLevelManager* manager = SceneLevelManager::current()) manager->LevelFailed();
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core.h"

namespace eyrie::game {

class SceneLevelManager {
  public:
    // Why the flight of this scene's level ended in failure, for the results screen to say: dry
    // ground, the bed under water (a lake's, the river's, the sea's), or a stay past the edge.
    enum class FailureCause { None, Ground, WaterBed, LeftIsland };

    // What a manager offers; every one is called only while the manager is alive.
    struct Hooks {
        std::function<std::int32_t()> score;           // the level's score
        std::function<std::int32_t()> count;           // course steps, or fish caught
        std::function<bool()> levelcomplete;           // crashes and limits do nothing once it is set
        std::function<void()> LevelFailed;             // ends the level in failure
        std::function<void()> SpawnPlayerAtPositions;  // puts the eagle back at the level's start
    };

    // Called by a manager when it is created; a later manager replaces the earlier one.
    static void Enter(Component& manager, Hooks hooks);
    // The live manager of this scene, or null when there is none.
    static const SceneLevelManager* current();
    // The crash and limit handlers note the cause just before they fail the level; a new manager
    // starts with none.
    static void NoteFailure(FailureCause cause);
    FailureCause failureCause() const { return failureCause_; }
    // The scene's flight has ended, finished or failed: what guides or warns the eagle has nothing
    // left to say. False where no manager runs (the free flight, the menus).
    static bool FlightOver() {
        const SceneLevelManager* manager = current();
        return manager && (manager->levelcomplete() || manager->failureCause_ != FailureCause::None);
    }

    std::int32_t score() const { return hooks_.score ? hooks_.score() : 0; }
    std::int32_t count() const { return hooks_.count ? hooks_.count() : 0; }
    bool levelcomplete() const { return hooks_.levelcomplete && hooks_.levelcomplete(); }
    void LevelFailed() const {
        if (hooks_.LevelFailed)
            hooks_.LevelFailed();
    }
    void SpawnPlayerAtPositions() const {
        if (hooks_.SpawnPlayerAtPositions)
            hooks_.SpawnPlayerAtPositions();
    }

  private:
    Ref<Component> manager_;  // its liveness guards the hooks, which call into it
    Hooks hooks_;
    FailureCause failureCause_ = FailureCause::None;
};

}  // namespace eyrie::game
