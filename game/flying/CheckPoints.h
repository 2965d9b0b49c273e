// The course, run from the eagle's trigger contacts: checkpoints passed in order (each switches on
// the next, the last switches on the finish point), the finish point that completes the level, and
// in prey levels a fish caught on the way and dropped at the nest, which counts as a course step.
// It scores through the level manager, plays the sounds and effects, switches the hint texts and
// aims the guide arrow at the next target.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core.h"

namespace eyrie::game {

struct LevelsData;

class CheckPoints : public Component {
  public:
    static inline RunStatic<Ref<CheckPoints>> instance;

    std::int32_t count = 0;  // course steps taken; also the index of the next checkpoint
    Ref<Entity> arrow;
    std::int32_t modePref = 0;
    TemplateAsset splashEffect;  // at a checkpoint, the finish point and a catch
    TemplateAsset getPoints;     // at a delivery
    std::int32_t fishNumber = 0;
    bool isCatchPrey = false;
    std::vector<Ref<Entity>> caughtFish;  // per fish number: the fish held in the talons
    std::vector<TemplateAsset> dropFish;  // per fish number: the fish released at the nest
    Ref<Entity> nest;                     // child 0: resting point, child 1: drop marker

    // The object the arrow points at now: checkpoint `count` while there is one, else the finish
    // point (null when the level has neither). The autopilot flies toward it too.
    Entity* nextTarget() const;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void reflect(Reflector<CheckPoints>& r);
    // Content check: the pop-up words' template, which the code loads by name.
    void checkContent(std::vector<std::string>& problems) const;

  private:
    void passCheckpoint(Entity& checkpoint);
    void reachFinish(Entity& finish);
    void catchFish(Entity& fish);
    void deliverFish(const Collider& nestVolume);
    void score();      // 10 more points on the level's score
    void countStep();  // one more course step on the level's count
    void switchOnNextTarget();
    void effect(const TemplateAsset& effectTemplate);
};

}  // namespace eyrie::game
