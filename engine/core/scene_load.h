// An asynchronous scene load: its progress runs from 0 to 0.9 while the scene is prepared, holds at
// 0.9 until activation is allowed, and the load is done once the new scene has replaced the old one.
#pragma once

#include <string>

namespace eyrie {

class SceneLoad {
  public:
    explicit SceneLoad(std::string scene) : scene_(std::move(scene)) {}

    const std::string& sceneName() const { return scene_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowActivation() const { return allowActivation_; }
    void setAllowActivation(bool allow) { allowActivation_ = allow; }
    // A load that was replaced by a later request, or whose scene could not be built.
    bool failed() const { return failed_; }

  private:
    friend class Engine;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
    bool failed_ = false;
};

}  // namespace eyrie
