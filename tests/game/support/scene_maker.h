// Builds a scene's objects in code for a registered scene builder: each object is made detached,
// either as a new root of the scene or under a parent, active or not, and goes live with the scene.
//
//   SceneMaker make(engine, roots);
//   Entity& panel = make("Panel", nullptr, false);
//   make("Card", &panel).add<PopInTween>();
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core.h"

namespace eyrie::testing {

class SceneMaker {
  public:
    SceneMaker(Engine& engine, std::vector<std::unique_ptr<Entity>>& roots)
        : engine_(engine), roots_(roots) {}

    Entity& operator()(const std::string& name, Entity* parent = nullptr, bool active = true) {
        Entity* made = nullptr;
        if (!parent) {
            roots_.push_back(engine_.makeDetached(name));
            made = roots_.back().get();
        } else {
            made = &engine_.adopt(engine_.makeDetached(name), parent);
        }
        made->setActive(active);
        return *made;
    }

  private:
    Engine& engine_;
    std::vector<std::unique_ptr<Entity>>& roots_;
};

}  // namespace eyrie::testing
